#ifndef ZA_WF_OBJ_FILE_H
#define ZA_WF_OBJ_FILE_H

// The content of one Wavefront OBJ file in memory: vertex, texture-vertex,
// normal and parameter-vertex records, polygonal elements, B-spline surfaces
// and Bezier curves, the groups, the names of the materials in use and the
// material library. Index n of the file (1-based) is entry n - 1 of the
// matching list.
//
// The file object owns every record and group; the group lists of records
// point at groups of the same object. After a read the first group is the
// default group "[ungrouped]". Reading posts its failures on the process-wide
// error chain and keeps what was read before the failing statement.

#include <cstdint>
#include <istream>
#include <vector>

#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"
#include "wavefront/ZaWFCurve.h"
#include "wavefront/ZaWFElement.h"
#include "wavefront/ZaWFGroup.h"
#include "wavefront/ZaWFParamVertex.h"
#include "wavefront/ZaWFSurface.h"
#include "wavefront/ZaWFVertex.h"

class ZaWFObjFile {
 public:
  static constexpr uint64_t kMarker = 0xFDE9;

  ZaWFObjFile() : marker(kMarker) {}
  // A deep copy must re-link every record to the copy's own groups; a
  // member-wise copy would share and twice delete them.
  ZaWFObjFile(const ZaWFObjFile&) = delete;
  ZaWFObjFile& operator=(const ZaWFObjFile&) = delete;
  ~ZaWFObjFile();

  // Deletes every record and group and empties every list; the material
  // library becomes null.
  void clear();
  // No records, and no group but at most the default group.
  bool isEmpty() const;
  // Multiplies the vertices (not texture vertices, normals or parameter
  // vertices) by the factor; 1.0 leaves them untouched.
  void scale(float factor);

  // The first group of that name in list order; null when none.
  ZaWFGroup* findGroup(const ZtStr& name) const;
  // A new group of that name, appended whether or not one exists.
  ZaWFGroup* addGroup(const ZtStr& name);
  void addMaterialName(const ZtStr& name);
  void addVertex(const ZaWFVertex& vertex);
  void addTextureVertex(const ZaWFVertex& vertex);
  void addNormal(const ZaWFVertex& vertex);
  void addElement(const ZaWFElement& element);

  // Reads statements to the end of the stream into a cleared object; with
  // skipNormals the "vn" records are read and dropped. Expects no error
  // pending when it starts.
  void read(std::istream& in, bool skipNormals);
  // Clears the object, then opens and reads the named file; a failed read
  // posts "Unable to read '%s'." on top of the reasons.
  void read(const char* name, bool skipNormals);

  uint64_t marker;
  ZtStr materialLib;
  ZtDArray<ZtStr> materialNames;
  std::vector<ZaWFVertex*> vertices;
  std::vector<ZaWFVertex*> textureVertices;
  std::vector<ZaWFVertex*> normals;
  std::vector<ZaWFParamVertex*> paramVertices;
  std::vector<ZaWFElement*> elements;
  std::vector<ZaWFBSplineSurface*> surfaces;
  std::vector<ZaWFBezierCurve*> curves;
  ZaWFGroupList groups;
};

#endif

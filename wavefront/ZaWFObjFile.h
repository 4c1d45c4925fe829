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
  ~ZaWFObjFile();

  // ---- Copy, merge and writing (ZaWFObjFileWrite.cpp) ----
  // A deep copy of every list, parameter vertices included; the copied
  // records point at the copy's own groups. Assigning an object to itself
  // changes nothing. An allocation failure is posted and stops the copy,
  // keeping what was copied so far.
  ZaWFObjFile(const ZaWFObjFile& other);
  ZaWFObjFile& operator=(const ZaWFObjFile& other);
  // Adds the other's content after this object's own: groups and material
  // names this object lacks, then copies of every record, linked to this
  // object's groups of the same names. Every index of the appended
  // elements, surfaces and curves is shifted past this object's own records
  // of its kind (a corner's 0, "no index given", stays 0). The material
  // library stays this object's. Appending an object to itself doubles its
  // records.
  void append(const ZaWFObjFile& other);
  // Writes the polygonal part as OBJ text: vertices, texture vertices and
  // normals with their groups, then the faces and lines with "usemtl" and
  // group lines where they change. Parameter vertices and free-form
  // geometry are not written. Coordinates have 6 digits after the point;
  // the stream is left in fixed-point notation.
  void write(std::ostream& out) const;
  // Writes the named file through ZtCompOFStream (".gz", ".Z" and ".jpeg"
  // compressed). The file takes the place of an old one only when every
  // byte was written; failures post "Unable to open '%s'." or "Unable to
  // write '%s'." on top of their reasons.
  void write(const ZtStr& name) const;
  // ---- end of copy, merge and writing ----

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

// ---- OBJ text of single records (ZaWFObjFileWrite.cpp) ----
// "g", a blank and the name of each group, and a line feed ("g\n" for an
// empty list).
void ZaWFWriteGroupLine(std::ostream& out, const ZaWFGroupList& groups);
// The vertex's group line and its "v" line, the stream switched to
// fixed-point notation.
void ZaWFWriteVertex(const ZaWFVertex& vertex, std::ostream& out);
// ---- end of OBJ text of single records ----

#endif

#ifndef ZA_WF_ELEMENT_H
#define ZA_WF_ELEMENT_H

// One polygonal element of an OBJ file ("f", "fo" or "l"), and the control
// points of a curve or surface: 1-based indices into the file's vertices,
// and optionally into its texture vertices and normals, one entry of each
// per corner. The texture and normal arrays are either empty or hold one
// entry per corner; a corner that gave no such index while another corner
// did holds 0. Groups are those of the ZaWFObjFile; the element only points
// at them.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <new>

#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"
#include "wavefront/ZaWFGroup.h"

class ZaWFElement {
 public:
  static constexpr uint64_t kMarker = 0x981C;

  // Cut from ZaWFRecordArena.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p, std::size_t size) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;
  // Building in place, as arrays of records do, stays what it always is.
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

  ZaWFElement() : marker(kMarker), vertexCount(0) {}
  ZaWFElement(const ZaWFElement& other);
  ZaWFElement& operator=(const ZaWFElement& other);
  ~ZaWFElement() { marker = 0; }

  // Appends a corner with that vertex index.
  void addVertexIndex(int index);
  // Texture (normal) index of the last corner; the array is sized to the
  // corners first, earlier corners without one holding 0.
  void setTextureIndex(int index);
  void setNormalIndex(int index);
  void setGroups(const ZaWFGroupList& list) { groups = list; }
  void addGroup(ZaWFGroup* group) { groups.push_back(group); }
  // True when one of the element's groups has that name.
  bool inGroup(const ZtStr& name) const;
  // The first vertex index above count (the records that exist), 0 when
  // every index refers to one of them.
  int firstVertexIndexAbove(int count) const;

  // Reads the entries of an element statement up to the end of its line:
  // "v", "v/vt", "v//vn" or "v/vt/vn" each, negative indices counting back
  // from the vertexCount, textureCount and normalCount given; a backslash
  // before the line feed continues the statement on the next line, and the
  // end of input ends it like a line feed. Failures are posted; the element
  // is then left as it was.
  void readIndices(std::istream& in, int vertexCountSoFar, int textureCount, int normalCount);
  // The same reading done on characters in memory: p is where the entries
  // start, and [p, end) holds at least the rest of the line, its line feed
  // included (characters past it may be looked at, never taken). Returns
  // the first character past the line feed, or null, with the element left
  // as it was, when the line holds anything but plain entries that read
  // well, blanks, tabs and carriage returns, or when the element has
  // corners already or gets very many: the stream reading then decides,
  // with its messages.
  const char* parseIndices(const char* p, const char* end, int vertexCountSoFar, int textureCount,
                           int normalCount);

  uint64_t marker;
  ZtStr kind;
  ZtStr material;
  ZtDArray<int> vertexIndices;
  ZtDArray<int> normalIndices;
  ZtDArray<int> textureIndices;
  ZaWFGroupList groups;
  int32_t vertexCount;
};

// Shared by the free-form elements (curves and surfaces) and their blocks.

// False, with the message posted, when a vertex index of the element is not
// below count.
bool ZaWFVertexIndicesExist(const ZaWFElement& element, int count);

// The statements of a free-form element after its indices, up to "end":
// "sp" points (negative ones counting back from pointBase), "parm" values
// handed to takeParm (which posts its own failure and returns false), and,
// where trimAllowed, trimming lines that are passed over. Failures are posted.
void ZaWFReadFreeformBody(std::istream& in, ZaWFElement& element, int pointBase, ZtDArray<int>& specialPoints,
                          bool trimAllowed,
                          bool (*takeParm)(ZaWFElement& element, char direction, const ZtDArray<float>& values));

// The statements a free-form block allows besides its degree and its
// element: group names, a material for the element, technique lines passed
// over. Any other keyword is an error. False, with the error posted, when
// the block has to stop.
bool ZaWFReadBlockStatement(int keyIndex, const char* keyword, std::istream& in, ZaWFGroupTable& groups,
                            ZaWFGroupList& current, ZtStr& blockMaterial);

// Gives the element of a block the groups and material in force there.
void ZaWFTakeBlockContext(ZaWFElement& element, const ZaWFGroupList& current, const ZtStr& blockMaterial);

#endif

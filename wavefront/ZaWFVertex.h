#ifndef ZA_WF_VERTEX_H
#define ZA_WF_VERTEX_H

// One "v", "vt" or "vn" record of an OBJ file: three coordinates (u, v, w
// for texture vertices, the components of a normal), 0 where the statement
// gave none. A geometric vertex also lists the groups in force when it was
// read; the groups belong to the ZaWFObjFile, the vertex only points at them.

#include <cstdint>
#include <istream>

#include "foundation/ZtStr.h"
#include "wavefront/ZaWFGroup.h"

class ZaWFVertex {
 public:
  static constexpr uint64_t kMarker = 0x981AB;

  ZaWFVertex() : x(0), y(0), z(0), marker(kMarker) {}
  ZaWFVertex(float px, float py, float pz) : x(px), y(py), z(pz), marker(kMarker) {}
  ZaWFVertex(const ZaWFVertex& other)
      : x(other.x), y(other.y), z(other.z), marker(kMarker), groups(other.groups) {}
  ZaWFVertex& operator=(const ZaWFVertex& other) {
    x = other.x;
    y = other.y;
    z = other.z;
    groups = other.groups;
    return *this;
  }
  ~ZaWFVertex() { marker = 0; }

  void addGroup(ZaWFGroup* group) { groups.push_back(group); }
  // True when one of the vertex's groups has that name.
  bool inGroup(const ZtStr& name) const;

  float x, y, z;
  uint64_t marker;
  ZaWFGroupList groups;
};

// Reads the one to three numbers of a "v", "vt" or "vn" statement into x, y
// and z (all 0 first). A missing or unreadable first number, or a later one
// that is present but unreadable, posts "Unable to read vertex coordinates.".
// A line feed after the first or second number ends the statement (and is
// consumed); anything after the third stays in the stream.
void ZaWFReadCoordinates(ZaWFVertex& vertex, std::istream& in);
// The same reading with nothing stored.
void ZaWFSkipCoordinates(std::istream& in);
// The same reading done on characters in memory: p is where the numbers of
// the statement start, and [p, lineEnd) holds the rest of its line, line
// feed last. Returns the first character the stream reading would leave,
// with the one to three numbers in out (left as they were beyond those
// given; out may be null), or null, with nothing stored, when the line holds
// anything but plain numbers, blanks, tabs and carriage returns: the stream
// reading then decides, with its messages.
const char* ZaWFParseCoordinates(const char* p, const char* lineEnd, float* out);

#endif

#ifndef ZA_WF_VERTEX_H
#define ZA_WF_VERTEX_H

// One "v", "vt" or "vn" record of an OBJ file: three coordinates (u, v, w
// for texture vertices, the components of a normal), 0 where the statement
// gave none. A geometric vertex also lists the groups in force when it was
// read; the groups belong to the ZaWFObjFile, the vertex only points at them.
//
// ZaWFRecordArena is where the records a reader makes by the hundred
// thousand (vertices, elements and the kinds built on them) live: new and
// delete of those classes cut them from blocks one after the other instead
// of asking the heap for each. A block goes back to the heap when the last
// record cut from it is deleted. Records may be deleted on any thread; each
// thread cuts from a block of its own.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <new>

#include "foundation/ZtStr.h"
#include "wavefront/ZaWFGroup.h"

class ZaWFRecordArena {
 public:
  // Room for a record of size bytes, aligned for any record; null when no
  // block could be had.
  static void* allocate(std::size_t size) noexcept;
  // Gives back the room of a record; size is the one it was allocated with,
  // or 0 when unknown.
  static void release(void* record, std::size_t size) noexcept;
};

class ZaWFVertex {
 public:
  static constexpr uint64_t kMarker = 0x981AB;

  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p, std::size_t size) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;
  // Building in place, as arrays of records do, stays what it always is.
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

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
// the statement start, and [p, end) holds at least the rest of its line,
// its line feed included (characters past it may be looked at, never
// taken). Returns the first character the stream reading would leave, with
// the one to three numbers in out (left as they were beyond those given;
// out may be null), or null, with nothing stored, when the line holds
// anything but plain numbers, blanks, tabs and carriage returns: the stream
// reading then decides, with its messages.
const char* ZaWFParseCoordinates(const char* p, const char* end, float* out);

#endif

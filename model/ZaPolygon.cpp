/*
 * Reads, writes, copies and reverses polygons, keeping the vertices, vertexCount and, for textured
 * polygons, the texture coordinates in step. read expects the type letter to be consumed already,
 * takes the head through ZaReadRecordHead, calls the virtual readVertex for each vertex and then
 * lets ZaCompactVertices drop repeats; write puts out the letter itself. A textured polygon
 * overrides just the letter and the per-vertex steps, so both kinds share one loop. vertexCount
 * mirrors vertices.count(), and whoever resizes the public array directly has to refresh it.
 */
#include "model/ZaPolygon.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "foundation/ZtError.h"

namespace {

// Exchanges two vertices of one array without copying their effects. The
// arrays that hold vertices relocate them bytewise, so a vertex is whole
// wherever its bytes stand.
void ZaSwapVertices(ZaVertex& a, ZaVertex& b)
{
    // The compaction loop often passes the same element twice, and memcpy must not be given
    // overlapping ranges.
    if (&a == &b) return;
    // Raw bytes rather than a ZaVertex, so no constructor or destructor runs and each vertex's
    // effects stay owned exactly once.
    alignas(ZaVertex) unsigned char t[sizeof(ZaVertex)];
    std::memcpy(t, static_cast<void*>(&a), sizeof(ZaVertex));
    std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(ZaVertex));
    std::memcpy(static_cast<void*>(&b), t, sizeof(ZaVertex));
}

// Only the position counts: vertices that differ in other data are still repeats. The comparison
// is exact, so a not-a-number coordinate never matches, not even itself.
bool ZaSamePosition(const ZaVertex& a, const ZaVertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The removal shared by the polygon reader and ZaRemoveDuplicateVertices, in
// one pass: kept vertices gather at the front, the removed ones end up
// behind them and go with one final resize. Returns the number removed.
int ZaCompactVertices(ZtDArray<ZaVertex>& vertices, ZtDArray<ZaTextureCoords>* coords, bool warn)
{
    // Positions A A B A show the course: the second A is skipped, B moves to place 1 and the last
    // A to place 2. That A then equals the first, so kept falls from 3 to 2, removed is 2 and A B
    // remains.
    const int n = vertices.count();
    const int coordCount = coords ? coords->count() : 0;
    int kept = 0;
    int keptCoords = 0;
    int lastKept = -1;
    int removed = 0;
    for (int i = 0; i < n; ++i) {
        if (kept > 0 && ZaSamePosition(vertices[i], vertices[kept - 1])) {
            ++removed;
            if (warn) ZtPostWarning("Duplicate vertex removed in polygon.");
            continue;
        }
        // Places from kept up to i hold removed vertices, so the swap sends one of them back while
        // the kept vertex moves forward. Copying instead would duplicate the effects.
        ZaSwapVertices(vertices[kept], vertices[i]);
        if (i < coordCount) {
            if (keptCoords != i) (*coords)[keptCoords] = (*coords)[i];
            ++keptCoords;
        }
        lastKept = i;
        ++kept;
    }
    // One test is enough: neighbours in the kept run differ, so the vertex before the last cannot
    // equal the first as well.
    if (kept > 0 && ZaSamePosition(vertices[kept - 1], vertices[0])) {
        --kept;
        // The dropped vertex takes a coordinate entry with it only if it had one. With 4 vertices
        // and 3 entries, a last vertex from place 3 has none, and all kept entries stay.
        if (lastKept < coordCount) --keptCoords;
        ++removed;
        if (warn) ZtPostWarning("Duplicate vertex removed in polygon.");
    }
    if (removed == 0) return 0;
    vertices.resize(kept);
    if (coords) {
        // Surplus entries slide down behind the kept ones. keptCoords never passes i, so no entry
        // is overwritten before it is read.
        for (int i = n; i < coordCount; ++i) (*coords)[keptCoords++] = (*coords)[i];
        coords->resize(keptCoords);
    }
    return removed;
}

}  // namespace

// Works on bare arrays, so a caller passing a polygon's vertices must refresh its vertexCount
// afterwards.
bool ZaRemoveDuplicateVertices(ZtDArray<ZaVertex>& vertices, ZtDArray<ZaTextureCoords>* coords)
{
    return ZaCompactVertices(vertices, coords, false) > 0;
}

// ---- ZaPolygon ---------------------------------------------------------------

ZaPolygon::ZaPolygon() : bodyId(-1), materialId(0), marker(kMarker), vertexCount(0), sFlag(0) {}

ZaPolygon::ZaPolygon(const ZaPolygon& other)
    : bodyId(other.bodyId), materialId(other.materialId), marker(kMarker), vertexCount(0),
      sFlag(other.sFlag)
{
    // Sets vertexCount as well, which is why the initialiser can start it at 0.
    setVertices(other.vertices);
}

ZaPolygon& ZaPolygon::operator=(const ZaPolygon& other)
{
    if (this == &other) return *this;
    bodyId = other.bodyId;
    materialId = other.materialId;
    setVertices(other.vertices);
    sFlag = other.sFlag;
    return *this;
}

ZaPolygon::~ZaPolygon()
{
    clear();
    *static_cast<volatile uint64_t*>(&marker) = 0;
}

void ZaPolygon::changeBodyId(int oldId, int newId)
{
    if (bodyId == oldId) bodyId = newId;
    replaceFlex2BodyId(oldId, newId);
}

void ZaPolygon::replaceFlex2BodyId(int oldId, int newId)
{
    for (int i = 0; i < vertices.count(); ++i) vertices[i].replaceFlex2BodyId(oldId, newId);
}

void ZaPolygon::setVertices(const ZtArray<ZaVertex>& v)
{
    // Handing in the polygon's own array skips the copy but still refreshes vertexCount.
    if (&v != &vertices) vertices = v;
    vertexCount = vertices.count();
}

// Not virtual, and it leaves a textured polygon's coordinates alone; read clears those separately.
void ZaPolygon::clear()
{
    bodyId = 0;
    materialId = 0;
    vertices.clear();
    vertexCount = 0;
}

void ZaPolygon::reverseVertices()
{
    const int n = vertices.count();
    // An odd count leaves the middle vertex in place: with 5 vertices, 0 and 4 change places, then
    // 1 and 3.
    for (int i = 0; i < n / 2; ++i) ZaSwapVertices(vertices[i], vertices[n - 1 - i]);
}

void ZaPolygon::reverse()
{
    // Through a plain polygon reference a textured one still turns its
    // coordinates with its vertices.
    if (ZaTexturedPolygon* textured = dynamic_cast<ZaTexturedPolygon*>(this)) {
        textured->reverse();
        return;
    }
    reverseVertices();
}

bool ZaPolygon::readVertex(ZaVertex& vertex, int, std::istream& in)
{
    return vertex.read(in);
}

void ZaPolygon::writeTypeLetter(std::ostream& out) const
{
    if (sFlag != 0) out << 'S';
    out << 'F';
}

bool ZaPolygon::writeVertex(const ZaVertex& vertex, int, std::ostream& out) const
{
    return vertex.write(out);
}

// The ids go straight into the caller's variables, so a failure at the count leaves both already
// changed. A count of 0 is accepted.
bool ZaReadRecordHead(std::istream& in, int& bodyId, int& materialId, int& count, const char* countFailure)
{
    if (!(in >> bodyId)) {
        ZtPostError("Unable to read body id.");
        return false;
    }
    if (!(in >> materialId)) {
        ZtPostError("Unable to read material id.");
        return false;
    }
    if (!(in >> count) || count < 0 || count > kZaMaxRecordVertices) {
        // Passed as an argument, so a percent sign in the text is not taken as a format.
        ZtPostError("%s", countFailure);
        return false;
    }
    return true;
}

bool ZaPolygon::read(std::istream& in)
{
    int n = 0;
    if (!ZaReadRecordHead(in, bodyId, materialId, n, "Unable to read the number of vertices.")) return false;
    ZaTexturedPolygon* textured = dynamic_cast<ZaTexturedPolygon*>(this);
    vertices.clear();
    vertexCount = 0;
    // readVertex only ever lengthens this array, so entries of a longer earlier polygon would
    // otherwise survive the read.
    if (textured) textured->textureCoords.clear();
    for (int i = 0; i < n; ++i) {
        // For 3000 vertices the array grows to 1024, 2048 and then 3000. After a failure it can
        // therefore hold more elements than were read.
        ZaGrowForRecord(vertices, i, n);
        // Updated inside the loop so that the early return below leaves the count matching the
        // array.
        vertexCount = vertices.count();
        if (!readVertex(vertices[i], i, in) || !in) {
            ZtPostError("Unable to read vertex.");
            return false;
        }
    }
    vertexCount = vertices.count();

    ZaCompactVertices(vertices, textured ? &textured->textureCoords : nullptr, true);
    vertexCount = vertices.count();
    // Only a warning: the record was well formed, so the polygon is kept and the read succeeds.
    if (vertexCount <= 2) ZtPostWarning("Degnerate polygon in model.");
    return true;
}

bool ZaPolygon::write(std::ostream& out) const
{
    // Fixed notation stays set on the stream after the call; the textured writeVertex relies on
    // it.
    out.setf(std::ios::fixed, std::ios::floatfield);
    writeTypeLetter(out);
    // The count comes from the array that the loop below walks, not from vertexCount, so head and
    // vertices agree.
    out << "   " << bodyId << "   " << materialId << "   " << vertices.count() << '\n';
    // Flushing brings a failure of the buffered output to light before any vertex is written.
    out.flush();
    if (!out) {
        ZtPostError("Unable to write body id material id and number of vertices.");
        return false;
    }
    for (int i = 0; i < vertices.count(); ++i) {
        if (!writeVertex(vertices[i], i, out) || !out) {
            ZtPostError("Unable to write vertex.");
            return false;
        }
    }
    return true;
}

// ---- ZaTexturedPolygon -------------------------------------------------------

ZaTexturedPolygon::ZaTexturedPolygon() : texturedMarker(kTexturedMarker) {}

ZaTexturedPolygon::ZaTexturedPolygon(const ZaTexturedPolygon& other)
    : ZaPolygon(other), textureCoords(other.textureCoords), texturedMarker(kTexturedMarker)
{
}

ZaTexturedPolygon::ZaTexturedPolygon(const ZaPolygon& polygon, const ZtArray<ZaTextureCoords>& coords)
    : ZaPolygon(polygon), textureCoords(coords), texturedMarker(kTexturedMarker)
{
}

ZaTexturedPolygon& ZaTexturedPolygon::operator=(const ZaTexturedPolygon& other)
{
    if (this == &other) return *this;
    ZaPolygon::operator=(other);
    textureCoords = other.textureCoords;
    return *this;
}

ZaTexturedPolygon::~ZaTexturedPolygon()
{
    textureCoords.clear();
    *static_cast<volatile uint64_t*>(&texturedMarker) = 0;
}

void ZaTexturedPolygon::setTextureCoords(const ZtArray<ZaTextureCoords>& coords)
{
    if (&coords != &textureCoords) textureCoords = coords;
}

void ZaTexturedPolygon::setTextureCoords(const ZaTextureCoords* coords)
{
    // The pointer carries no length, so vertexCount alone decides how many entries are read.
    if (coords == nullptr || vertexCount <= 0) {
        textureCoords.clear();
        return;
    }
    // Gathered apart first: coords may point into this polygon's own array.
    ZtArray<ZaTextureCoords> copy(vertexCount);
    for (int i = 0; i < vertexCount; ++i) copy[i] = coords[i];
    textureCoords = copy;
}

ZaTextureCoords ZaTexturedPolygon::textureCoordsAt(int i) const
{
    if (i >= 0 && i < textureCoords.count()) return textureCoords[i];
    return ZaTextureCoords();
}

void ZaTexturedPolygon::reverse()
{
    const int n = vertices.count();
    // Without this, mirrored places would not match. With 4 vertices and entries a, b the array
    // becomes a, b, (0, 0), (0, 0) and turns into (0, 0), (0, 0), b, a. Entries beyond the
    // vertices are dropped.
    if (textureCoords.count() != n) textureCoords.resize(n);
    // Not ZaPolygon::reverse, which would find the textured type and call back here without end.
    reverseVertices();
    for (int i = 0; i < n / 2; ++i) {
        ZaTextureCoords t = textureCoords[i];
        textureCoords[i] = textureCoords[n - 1 - i];
        textureCoords[n - 1 - i] = t;
    }
}

bool ZaTexturedPolygon::readVertex(ZaVertex& vertex, int index, std::istream& in)
{
    if (index < 0) return false;
    // The reader grows the vertices in steps; the coordinates follow.
    const int needed = index < vertices.count() ? vertices.count() : index + 1;
    // Following the size of the vertex array rather than index + 1 keeps resizes few, and after a
    // complete read leaves one entry per vertex.
    if (textureCoords.count() < needed) textureCoords.resize(needed);
    double u = 0.0, v = 0.0;
    // The pair stands before the vertex, the order in which writeVertex puts them out.
    if (!(in >> u >> v)) return false;
    textureCoords[index].u = static_cast<float>(u);
    textureCoords[index].v = static_cast<float>(v);
    return vertex.read(in);
}

void ZaTexturedPolygon::writeTypeLetter(std::ostream& out) const
{
    if (sFlag != 0) out << 'S';
    out << 'P';
}

bool ZaTexturedPolygon::writeVertex(const ZaVertex& vertex, int index, std::ostream& out) const
{
    out.precision(6);
    // A missing entry is written as (0, 0), because the reader expects a pair in front of every
    // vertex.
    ZaTextureCoords t = textureCoordsAt(index);
    out << double(t.u) << "   " << double(t.v) << "   ";
    return vertex.write(out);
}

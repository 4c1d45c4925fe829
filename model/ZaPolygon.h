// Polygons of the runtime model: a body's faces as vertex lists.
//
// A polygon holds its vertices (each owning its vertex effects), the id of
// the body it belongs to and the id of its material. A textured polygon adds
// one pair of texture coordinates per vertex; where the two arrays differ in
// length, only the shorter run is paired and missing coordinates count as
// (0, 0), never as memory behind an array.
//
// In the object stream a polygon is an 'F' record and a textured polygon a
// 'P' record, preceded by 'S' when sFlag is set. Reading a polygon removes
// repeated vertices with a warning for each and warns about polygons left
// with two vertices or fewer; ZaRemoveDuplicateVertices does the same
// removal silently for other callers.
#ifndef MORLOX_MODEL_ZAPOLYGON_H
#define MORLOX_MODEL_ZAPOLYGON_H

#include <cstdint>
#include <iosfwd>

#include "foundation/ZtArray.h"
#include "model/ZaTextureCoords.h"
#include "model/ZaVertex.h"

// The largest vertex count that a polygon, mesh or flexible-polygon record
// may announce; a larger or negative count marks the record as corrupt.
constexpr int kZaMaxRecordVertices = 1 << 24;

// Makes place i exist in an array that a record reader fills towards total
// elements. The array grows in doubling steps while elements arrive, so a
// count that the stream does not bear out ends in a read error instead of
// one allocation of the announced size.
template <class T>
void ZaGrowForRecord(ZtArray<T>& array, int i, int total)
{
    if (i < array.count()) return;
    long long n = array.count() < 512 ? 1024 : 2LL * array.count();
    if (n > total) n = total;
    if (n <= i) n = static_cast<long long>(i) + 1;
    array.resize(static_cast<int>(n));
}

// The head that polygon and flexible-polygon records share: body id,
// material id and vertex count, the count checked against
// kZaMaxRecordVertices. Failures post their message (countFailure for the
// count) and give false.
bool ZaReadRecordHead(std::istream& in, int& bodyId, int& materialId, int& count, const char* countFailure);

class ZaPolygon
{
public:
    static constexpr uint64_t kMarker = 0x98123;

    ZaPolygon();
    ZaPolygon(const ZaPolygon& other);
    ZaPolygon& operator=(const ZaPolygon& other);
    virtual ~ZaPolygon();

    void setBodyId(int id) { bodyId = id; }
    // The body id changes only when it is oldId; flex2 effects toward oldId
    // are renamed in every vertex whatever the polygon's own body.
    void changeBodyId(int oldId, int newId);
    void replaceFlex2BodyId(int oldId, int newId);
    void setVertices(const ZtArray<ZaVertex>& v);
    // Both ids 0 and no vertices; sFlag stays.
    void clear();
    void reverse();

    // The record after its type letter; ends at the first error.
    bool read(std::istream& in);
    // The whole record, type letter included.
    bool write(std::ostream& out) const;

    // The per-vertex steps of read and write, and the type letter with
    // its 'S' prefix.
    virtual bool readVertex(ZaVertex& vertex, int index, std::istream& in);
    virtual void writeTypeLetter(std::ostream& out) const;
    virtual bool writeVertex(const ZaVertex& vertex, int index, std::ostream& out) const;

    int bodyId;
    int materialId;
    uint64_t marker;
    int vertexCount;
    int sFlag;
    ZtDArray<ZaVertex> vertices;

protected:
    // Reverses vertices i and n-1-i for every i below n/2.
    void reverseVertices();
};

class ZaTexturedPolygon : public ZaPolygon
{
public:
    static constexpr uint64_t kTexturedMarker = 0xff5482;

    ZaTexturedPolygon();
    ZaTexturedPolygon(const ZaTexturedPolygon& other);
    ZaTexturedPolygon(const ZaPolygon& polygon, const ZtArray<ZaTextureCoords>& coords);
    ZaTexturedPolygon& operator=(const ZaTexturedPolygon& other);
    ~ZaTexturedPolygon() override;

    void setTextureCoords(const ZtArray<ZaTextureCoords>& coords);
    // Copies vertexCount entries from coords, which must hold that many; a
    // null pointer leaves the polygon without coordinates.
    void setTextureCoords(const ZaTextureCoords* coords);
    // Vertices and coordinates together. Coordinates are first brought to
    // one per vertex (missing ones as (0, 0)), so that each stays with its
    // vertex.
    void reverse();

    // The coordinates of vertex i, (0, 0) when the array has none for it.
    ZaTextureCoords textureCoordsAt(int i) const;

    bool readVertex(ZaVertex& vertex, int index, std::istream& in) override;
    void writeTypeLetter(std::ostream& out) const override;
    bool writeVertex(const ZaVertex& vertex, int index, std::ostream& out) const override;

    ZtDArray<ZaTextureCoords> textureCoords;
    uint64_t texturedMarker;
};

// Removes each vertex whose x, y and z equal exactly those of the vertex
// kept before it, then the last vertex when it equals the first (a single
// vertex is both). When coords is given its entries follow their vertices
// (entries beyond the vertices stay behind them). Posts nothing; true when
// a vertex was removed.
bool ZaRemoveDuplicateVertices(ZtDArray<ZaVertex>& vertices, ZtDArray<ZaTextureCoords>* coords);

#endif

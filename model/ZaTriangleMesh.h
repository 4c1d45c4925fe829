// Triangle meshes of the runtime model: generalised triangle strips.
//
// A mesh is a vertex sequence with one swap flag per vertex; each vertex
// from the third on closes a triangle with two of the vertices before it,
// and the swap flag decides which two (ZaTriangleStripWalker). A textured
// mesh adds one pair of texture coordinates per vertex in a heap array that
// it owns. Where the vertices, the swap flags and the coordinates differ in
// length, only the shorter run is paired: a missing flag counts as 0 and
// missing coordinates as (0, 0).
//
// In the object stream a mesh is a 'T' record and a textured mesh a 't'
// record. Unlike polygons, meshes keep repeated vertices.
#ifndef MORLOX_MODEL_ZATRIANGLEMESH_H
#define MORLOX_MODEL_ZATRIANGLEMESH_H

#include <iosfwd>
#include <memory>

#include "foundation/ZtArray.h"
#include "model/ZaTextureCoords.h"
#include "model/ZaVertex.h"

class ZaTriangleMesh
{
public:
    ZaTriangleMesh();
    ZaTriangleMesh(const ZaTriangleMesh& other) = default;
    ZaTriangleMesh& operator=(const ZaTriangleMesh& other);
    ~ZaTriangleMesh() = default;

    // The flex2 effects that named the old body id name the new one.
    void setBodyId(int id);
    // The body id changes only when it is oldId; flex2 effects toward oldId
    // are renamed in every vertex whatever the mesh's own body.
    void changeBodyId(int oldId, int newId);

    // The swap flag of vertex i, 0 when the mesh has none for it.
    int swapFlagAt(int i) const { return i >= 0 && i < swapFlags.count() ? swapFlags[i] : 0; }

    // The 'T' record after its letter; ends at the first error.
    bool read(std::istream& in);
    bool write(std::ostream& out) const;

    int bodyId;
    int materialId;
    ZtDArray<ZaVertex> vertices;
    ZtDArray<int> swapFlags;
};

class ZaTexturedTriangleMesh : public ZaTriangleMesh
{
public:
    ZaTexturedTriangleMesh();
    ZaTexturedTriangleMesh(const ZaTexturedTriangleMesh& other);
    // Copies the other mesh's coordinates into an array of its own.
    ZaTexturedTriangleMesh& operator=(const ZaTexturedTriangleMesh& other);
    ~ZaTexturedTriangleMesh() = default;

    // A new array of one entry per vertex, copied from the first entries of
    // coords; entries that coords lacks are (0, 0). False when coords was
    // shorter than the vertices.
    bool setTextureCoords(const ZtArray<ZaTextureCoords>& coords);
    bool setTextureCoords(const ZaTextureCoords* coords, int count);
    // coords must hold one entry per vertex; null removes the coordinates.
    void setTextureCoords(const ZaTextureCoords* coords);
    void clearTextureCoords();

    // The coordinates of vertex i, (0, 0) when the mesh has none for it.
    ZaTextureCoords textureCoordsAt(int i) const;

    // The 't' record after its letter; ends at the first error.
    bool read(std::istream& in);
    bool write(std::ostream& out) const;

    // Null when the mesh has no coordinates; textureCoordCount entries.
    std::unique_ptr<ZaTextureCoords[]> textureCoords;
    int textureCoordCount;
};

// Walks the triangles of a mesh's strip. Each call of next gives the next
// triangle as three vertex positions; a mesh of n vertices has n - 2. Without
// swap flags the triangles are (0, 1, 2), (2, 1, 3), (2, 3, 4), (4, 3, 5) ...
// The walker refers to the mesh, which must outlive it.
class ZaTriangleStripWalker
{
public:
    explicit ZaTriangleStripWalker(const ZaTriangleMesh& m);

    // Writes the current triangle, steps on and returns the flip flag.
    int next(int triangle[3]);
    // The first three entries of t become the current triangle; a shorter
    // array changes nothing.
    void setTriangle(const ZtArray<int>& t);

    const ZaTriangleMesh* mesh;
    int flip;
    int kept[2];
    int position;
};

#endif

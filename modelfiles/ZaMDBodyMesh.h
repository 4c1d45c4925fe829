// The indexed vertex list of one body, as the model data keeps it.
//
// The runtime model stores every vertex inside its polygon or mesh, while
// the model data keeps one VERTICES set per body and refers to vertices by
// number. A ZaMDBodyMesh gathers a body's vertices (with their effects) in
// first-use order, numbered from 0, with an index from position to number,
// and holds the body's faces as polygons of vertex numbers.
//
// While zaMDShareEqualVertices is set, vertices at exactly the same position
// share the number of the first of them; otherwise every vertex added keeps
// a number of its own. A position with a not-a-number coordinate equals no
// other, so such vertices are never shared.
//
// The mesh owns its vertices, normals and polygons; it keeps no reference
// to the body it was made from.
#ifndef ZA_MD_BODY_MESH_H
#define ZA_MD_BODY_MESH_H

#include <map>

#include "foundation/ZtArray.h"
#include "foundation/ZtGrowArray.h"
#include "foundation/ZtList.h"
#include "foundation/geometry/ZtPoint.h"
#include "model/ZaTextureCoords.h"
#include "model/ZaVertex.h"

class ZaBody;
class ZaBone;
class ZaPolygon;
class ZaTexturedPolygon;
class ZaTriangleMesh;
class ZaTexturedTriangleMesh;

// Process-wide: 1 (the start value) shares equal positions, 0 does not.
extern int zaMDShareEqualVertices;

// -1, 0 or 1 for two coordinates: numbers by value (the two zeros alike),
// then every not-a-number, ordered by its bits, so that the order is strict
// and total whatever the input.
int ZaCompareCoordinates(float a, float b);

// Orders positions by x, then y, then z, each by ZaCompareCoordinates.
struct ZaPointLess
{
    bool operator()(const ZtPoint& a, const ZtPoint& b) const;
};

// A face of a body mesh: the numbers of its corners' vertices, the texture
// coordinates of its corners when it is textured (else none) and the
// material id (-1 for none).
class ZaMDMeshPolygon
{
public:
    ZaMDMeshPolygon() : materialId(-1) {}
    // The given number of corner slots (0 each) and the material id.
    explicit ZaMDMeshPolygon(int slots, int material = -1);
    // A slot per corner of the polygon, with its material id.
    explicit ZaMDMeshPolygon(const ZaPolygon& polygon);
    // Two slots and the bone's material id.
    explicit ZaMDMeshPolygon(const ZaBone& bone);

    // (0, 0, 0) until the splitting or the vertex normals set it.
    ZtPoint normal;
    ZtDArray<int> vertexIndices;
    ZtDArray<ZaTextureCoords> textureCoordinates;
    int materialId;
};

class ZaMDBodyMesh
{
public:
    // The polygons, textured polygons, triangle meshes and textured triangle
    // meshes of the body, in that order and in pool order; flexible polygons
    // and bones are left out. The parent id is that of the body's parent, -1
    // when it has none.
    explicit ZaMDBodyMesh(const ZaBody& body);
    // Empty.
    ZaMDBodyMesh(int bodyId, int parentId);
    // The polygons of the other mesh with that material id, with the
    // vertices they use; body and parent id -1.
    ZaMDBodyMesh(const ZaMDBodyMesh& other, int materialId);
    // The six faces of a box around the bone; body and parent id -1.
    explicit ZaMDBodyMesh(const ZaBone& bone);

    // The number of the vertex: that of an exactly equal position while
    // equal vertices are shared, else a new one for a copy of the vertex.
    int vertexIndex(const ZaVertex& vertex);
    // The first number given to exactly that position, -1 when none.
    int findPosition(const ZtPoint& position) const;

    // One mesh polygon per polygon, its corners numbered in order.
    void addPolygon(const ZaPolygon& polygon);
    void addTexturedPolygon(const ZaTexturedPolygon& polygon);
    // The strip's vertices are numbered in strip order, then its triangles
    // become polygons of three corners; a triangle with two corners of the
    // same number is left out.
    void addTriangleMesh(const ZaTriangleMesh& mesh);
    void addTexturedTriangleMesh(const ZaTexturedTriangleMesh& mesh);
    // A copy of the other mesh's polygon, carrying its vertices over; the
    // normal is not copied.
    void copyPolygon(const ZaMDBodyMesh& other, int polygon);

    // Every polygon of more than n corners keeps its first n and hands the
    // rest on to new pieces fanned around its first corner; pieces without
    // area are dropped. A limit below 3 changes nothing. Returns the number
    // of polygons before.
    int splitPolygons(int n);
    // The normal of every polygon and, per vertex, the normalised sum of
    // the normals of the polygons that use it ((0, 0, 0) for a vertex that
    // no polygon uses).
    void computeVertexNormals();

    // Number of each position, holding the first number given to it.
    std::map<ZtPoint, int, ZaPointLess> positionIndex;
    ZtGrowArray<ZaVertex> vertices;
    ZtGrowArray<ZtPoint> vertexNormals;
    ZtGrowArray<ZaMDMeshPolygon> polygons;
    // Per strip added, plain and textured alike in the order added, the
    // number of each of its vertices.
    ZtGrowArray<ZtDArray<int>> stripVertexNumbers;
    int bodyId;
    int parentId;

private:
    void addStrip(const ZaTriangleMesh& mesh, const ZaTexturedTriangleMesh* textured);
};

// A list of body meshes that deletes them, from the last, when it goes.
class ZaMDBodyMeshList : public ZtList<ZaMDBodyMesh*>
{
public:
    ZaMDBodyMeshList() = default;
    ZaMDBodyMeshList(const ZaMDBodyMeshList&) = delete;
    ZaMDBodyMeshList& operator=(const ZaMDBodyMeshList&) = delete;
    ~ZaMDBodyMeshList() { ZtDeleteListElements(*this); }
};

#endif

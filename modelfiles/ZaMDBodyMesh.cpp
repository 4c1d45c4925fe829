/*
 * Turns the polygons, strips and bones of the runtime model into faces that refer to one numbered
 * vertex list. Whatever is added goes through vertexIndex(), which appends to the vertices and
 * keeps positionIndex in step, so a number once given stays valid while the list only grows.
 * splitPolygons() and computeVertexNormals() then work on the polygons gathered so far and leave
 * the vertices alone. Vertex normals are not kept up to date: after adding or splitting,
 * computeVertexNormals() has to run again.
 */
#include "modelfiles/ZaMDBodyMesh.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/geometry/ZtPolygonGeometry.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

// Read on each call of vertexIndex(), so a change takes effect even halfway through filling a
// mesh; numbers given before it stay as they are.
int zaMDShareEqualVertices = 1;

int ZaCompareCoordinates(float a, float b)
{
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (!nanA && !nanB) return a < b ? -1 : (b < a ? 1 : 0);
    // A number sorts before a not-a-number. The bits decide only between two not-a-numbers, and
    // equal bits give 0, so such positions can meet at one key of the map although SamePosition()
    // tells them apart.
    if (nanA != nanB) return nanA ? 1 : -1;
    uint32_t bitsA = 0;
    uint32_t bitsB = 0;
    std::memcpy(&bitsA, &a, sizeof bitsA);
    std::memcpy(&bitsB, &b, sizeof bitsB);
    return bitsA < bitsB ? -1 : (bitsB < bitsA ? 1 : 0);
}

namespace {

// Exactly the same position; not-a-number equals nothing.
bool SamePosition(const ZtPoint& a, const ZtPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

ZtPoint Plus(const ZtPoint& a, const ZtPoint& b)
{
    return ZtPoint(a.x + b.x, a.y + b.y, a.z + b.z);
}

ZtPoint Minus(const ZtPoint& a, const ZtPoint& b)
{
    return ZtPoint(a.x - b.x, a.y - b.y, a.z - b.z);
}

ZtPoint Scaled(const ZtPoint& v, float length)
{
    const float l = ZtVectorLength(v);
    // The negated test also catches a not-a-number length, so such a vector comes back unchanged,
    // as a zero vector does, instead of being divided by its length.
    if (!(l > 0.0f)) return v;
    return ZtPoint(v.x / l * length, v.y / l * length, v.z / l * length);
}

// Looks the corners up by vertex number without checking them, so each index must be below the
// vertex count.
ZtPoint PolygonNormal(const ZtGrowArray<ZaVertex>& vertices, const ZtArray<int>& indices)
{
    ZtArray<ZtPoint> corners(indices.count());
    for (int j = 0; j < indices.count(); ++j) {
        const ZaVertex& v = vertices[indices[j]];
        corners[j] = ZtPoint(v.x, v.y, v.z);
    }
    ZtPoint normal;
    ZtPolygonNormal(normal, corners);
    return normal;
}

} // namespace

bool ZaPointLess::operator()(const ZtPoint& a, const ZtPoint& b) const
{
    int c = ZaCompareCoordinates(a.x, b.x);
    if (c == 0) c = ZaCompareCoordinates(a.y, b.y);
    if (c == 0) c = ZaCompareCoordinates(a.z, b.z);
    return c < 0;
}

ZaMDMeshPolygon::ZaMDMeshPolygon(int slots, int material)
    : vertexIndices(slots > 0 ? slots : 0), materialId(material)
{
}

// Only sizes the corner slots; they stay 0 until addPolygon() or addTexturedPolygon() fills in the
// vertex numbers.
ZaMDMeshPolygon::ZaMDMeshPolygon(const ZaPolygon& polygon)
    : ZaMDMeshPolygon(polygon.vertices.count(), polygon.materialId)
{
}

ZaMDMeshPolygon::ZaMDMeshPolygon(const ZaBone& bone) : ZaMDMeshPolygon(2, bone.materialId) {}

ZaMDBodyMesh::ZaMDBodyMesh(int body, int parent) : bodyId(body), parentId(parent) {}

ZaMDBodyMesh::ZaMDBodyMesh(const ZaBody& body)
    : bodyId(body.id()), parentId(body.parent() != nullptr ? body.parent()->id() : -1)
{
    // Null pool entries are skipped. The order of the four loops also fixes the vertex numbers,
    // since a number is given at first use.
    for (ZaPolygon* p : body.polygons().elements())
        if (p != nullptr) addPolygon(*p);
    for (ZaTexturedPolygon* p : body.texturedPolygons().elements())
        if (p != nullptr) addTexturedPolygon(*p);
    for (ZaTriangleMesh* m : body.triangleMeshes().elements())
        if (m != nullptr) addTriangleMesh(*m);
    for (ZaTexturedTriangleMesh* m : body.texturedTriangleMeshes().elements())
        if (m != nullptr) addTexturedTriangleMesh(*m);
}

ZaMDBodyMesh::ZaMDBodyMesh(const ZaMDBodyMesh& other, int materialId) : bodyId(-1), parentId(-1)
{
    // Vertices are numbered afresh: if the first polygon copied uses vertices 5, 9 and 7 at
    // different positions, they become 0, 1 and 2 here.
    for (int i = 0; i < other.polygons.count(); ++i)
        if (other.polygons[i].materialId == materialId) copyPolygon(other, i);
}

ZaMDBodyMesh::ZaMDBodyMesh(const ZaBone& bone) : bodyId(-1), parentId(-1)
{
    const ZtPoint& p = bone.firstPoint;
    const ZtPoint& q = bone.secondPoint;
    const ZtPoint axis = Minus(q, p);
    const float length = ZtVectorLength(axis);
    ZtPoint c[8];
    // u and w stand at right angles to the axis and to each other, each 0.25 long, so the box has
    // a square cross-section with its corners 0.25 from the bone. This needs an axis with a usable
    // direction, hence the length test.
    if (length >= 1e-5f) {
        const ZtPoint u = Scaled(ZtPerpendicular(axis), 0.25f);
        const ZtPoint w = Scaled(ZtCrossProduct(axis, u), 0.25f);
        const ZtPoint minusU(-u.x, -u.y, -u.z);
        const ZtPoint minusW(-w.x, -w.y, -w.z);
        c[0] = Plus(p, u);
        c[1] = Plus(p, w);
        c[2] = Plus(p, minusU);
        c[3] = Plus(p, minusW);
        c[4] = Plus(q, u);
        c[5] = Plus(q, w);
        c[6] = Plus(q, minusU);
        c[7] = Plus(q, minusW);
    } else {
        // Too short to give a direction, so the box is laid along z instead, with corners 0.625
        // from its middle line and 0.625 beyond the end points. Corners 0 to 3 still belong to the
        // first point and 4 to 7 to the second, so one face table fits both cases.
        const float d = 0.625f;
        c[0] = Plus(p, ZtPoint(d, 0, -d));
        c[1] = Plus(p, ZtPoint(0, d, -d));
        c[2] = Plus(p, ZtPoint(-d, 0, -d));
        c[3] = Plus(p, ZtPoint(0, -d, -d));
        c[4] = Plus(q, ZtPoint(d, 0, d));
        c[5] = Plus(q, ZtPoint(0, d, d));
        c[6] = Plus(q, ZtPoint(-d, 0, d));
        c[7] = Plus(q, ZtPoint(0, -d, d));
    }
    // The end at the first point, the end at the second, then the four sides. Each row runs
    // counter-clockwise seen from outside; reversing one would turn that face inside out.
    static const int faces[6][4] = {{1, 0, 3, 2}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                    {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& face : faces) {
        ZtArray<ZaVertex> corners(4);
        for (int j = 0; j < 4; ++j) corners[j].setPosition(c[face[j]]);
        ZaPolygon polygon;
        polygon.setVertices(corners);
        polygon.materialId = bone.materialId;
        addPolygon(polygon);
    }
}

int ZaMDBodyMesh::vertexIndex(const ZaVertex& vertex)
{
    const ZtPoint position(vertex.x, vertex.y, vertex.z);
    // Serves both search and insertion: it points at the equal key if there is one, else at the
    // place where the new key belongs. When a number is shared, nothing of the vertex passed in is
    // stored; the first vertex stands for both.
    auto it = positionIndex.lower_bound(position);
    if (zaMDShareEqualVertices && it != positionIndex.end() && SamePosition(it->first, position))
        return it->second;
    const int number = vertices.count();
    vertices.append(vertex);
    // Inserts only when no equivalent key is present, so the index keeps the first number. With
    // sharing off, three vertices at one position get 0, 1 and 2 while the index still says 0.
    if (it == positionIndex.end() || ZaPointLess()(position, it->first))
        positionIndex.emplace_hint(it, position, number);
    return number;
}

int ZaMDBodyMesh::findPosition(const ZtPoint& position) const
{
    auto it = positionIndex.find(position);
    // The map can find a not-a-number key with the same bits, which must not count as a match.
    if (it == positionIndex.end() || !SamePosition(it->first, position)) return -1;
    return it->second;
}

void ZaMDBodyMesh::addPolygon(const ZaPolygon& polygon)
{
    ZaMDMeshPolygon face(polygon);
    for (int j = 0; j < polygon.vertices.count(); ++j)
        face.vertexIndices[j] = vertexIndex(polygon.vertices[j]);
    polygons.append(face);
}

void ZaMDBodyMesh::addTexturedPolygon(const ZaTexturedPolygon& polygon)
{
    ZaMDMeshPolygon face(polygon);
    const int n = polygon.vertices.count();
    // One entry per corner: splitPolygons() treats a polygon with fewer as untextured.
    face.textureCoordinates.resize(n);
    for (int j = 0; j < n; ++j) {
        face.vertexIndices[j] = vertexIndex(polygon.vertices[j]);
        face.textureCoordinates[j] = polygon.textureCoordsAt(j);
    }
    polygons.append(face);
}

void ZaMDBodyMesh::addTriangleMesh(const ZaTriangleMesh& mesh)
{
    addStrip(mesh, nullptr);
}

void ZaMDBodyMesh::addTexturedTriangleMesh(const ZaTexturedTriangleMesh& mesh)
{
    addStrip(mesh, &mesh);
}

void ZaMDBodyMesh::addStrip(const ZaTriangleMesh& mesh, const ZaTexturedTriangleMesh* textured)
{
    // Every vertex is numbered once, in strip order, so that the strip can be
    // written back vertex by vertex, also when its triangles collapse or it
    // has fewer than three vertices.
    const int n = mesh.vertices.count();
    ZtDArray<int> numbers(n);
    for (int i = 0; i < n; ++i) numbers[i] = vertexIndex(mesh.vertices[i]);

    // slot holds the strip positions of the two corners carried over, and r picks the one that
    // vertex i replaces. Without swap flags, vertices 0 to 4 give (0, 1, 2), (2, 1, 3) and (2, 3,
    // 4), all wound the same way. A flag at vertex 3 leaves (2, 1, 3) as it is but replaces 2
    // instead of 1, so (3, 1, 4) follows.
    int slot[2] = {0, 1};
    int toggle = 0;
    for (int i = 2; i < n; ++i) {
        const int r = mesh.swapFlagAt(i) == 0 ? toggle : 1 - toggle;
        const int a = numbers[slot[0]];
        const int b = numbers[slot[1]];
        const int c = numbers[i];
        // Compares numbers, not positions: with sharing off, a triangle whose corners coincide
        // still becomes a polygon.
        if (a != b && b != c && a != c) {
            ZaMDMeshPolygon face(3, mesh.materialId);
            face.vertexIndices[0] = a;
            face.vertexIndices[1] = b;
            face.vertexIndices[2] = c;
            if (textured != nullptr) {
                face.textureCoordinates.resize(3);
                face.textureCoordinates[0] = textured->textureCoordsAt(slot[0]);
                face.textureCoordinates[1] = textured->textureCoordsAt(slot[1]);
                face.textureCoordinates[2] = textured->textureCoordsAt(i);
            }
            polygons.append(face);
        }
        // Also done for a triangle left out, or the triangles after it would get wrong corners.
        slot[r] = i;
        toggle = 1 - r;
    }
    stripVertexNumbers.append(numbers);
}

void ZaMDBodyMesh::copyPolygon(const ZaMDBodyMesh& other, int polygon)
{
    // A polygon number out of range is ignored. With sharing off, each corner copied gets a new
    // vertex, even where source polygons used one together.
    if (polygon < 0 || polygon >= other.polygons.count()) return;
    const ZaMDMeshPolygon& source = other.polygons[polygon];
    ZaMDMeshPolygon face(source.vertexIndices.count(), source.materialId);
    face.textureCoordinates = source.textureCoordinates;
    for (int j = 0; j < source.vertexIndices.count(); ++j)
        face.vertexIndices[j] = vertexIndex(other.vertices[source.vertexIndices[j]]);
    polygons.append(face);
}

int ZaMDBodyMesh::splitPolygons(int n)
{
    const int before = polygons.count();
    // Pieces of two corners would never shorten the rest of a polygon.
    if (n < 3) return before;
    // Stops at the old count, as the pieces appended have at most n corners.
    for (int p = 0; p < before; ++p) {
        const int c = polygons[p].vertexIndices.count();
        if (c <= n) continue;
        // Copied: appending pieces may move the polygons.
        const ZtDArray<int> corners = polygons[p].vertexIndices;
        const ZtDArray<ZaTextureCoords> coords = polygons[p].textureCoordinates;
        const bool textured = coords.count() >= c;
        const int material = polygons[p].materialId;
        // Each piece takes corner 0, the last corner used so far and up to n - 2 new ones. With c
        // = 7 and n = 4 the polygon keeps 0 to 3, and the pieces are 0, 3, 4, 5 and 0, 5, 6. Since
        // k < c, m is at least 3 and k moves on each time.
        for (int k = n; k < c;) {
            const int m = c + 2 - k < n ? c + 2 - k : n;
            ZaMDMeshPolygon piece(m, material);
            if (textured) piece.textureCoordinates.resize(m);
            for (int j = 0; j < m; ++j) {
                const int from = j == 0 ? 0 : k - 2 + j;
                piece.vertexIndices[j] = corners[from];
                if (textured) piece.textureCoordinates[j] = coords[from];
            }
            piece.normal = PolygonNormal(vertices, piece.vertexIndices);
            if (piece.normal.x != 0.0f || piece.normal.y != 0.0f || piece.normal.z != 0.0f)
                polygons.append(piece);
            k += m - 2;
        }
        // The shortened polygon keeps its old normal; only the pieces get one here.
        polygons[p].vertexIndices.resize(n);
        if (polygons[p].textureCoordinates.count() > n) polygons[p].textureCoordinates.resize(n);
    }
    return before;
}

void ZaMDBodyMesh::computeVertexNormals()
{
    // Emptied first so that a repeated run sums from zero and not from the previous normals.
    vertexNormals.clear();
    vertexNormals.resize(vertices.count(), ZtPoint());
    for (int p = 0; p < polygons.count(); ++p) {
        ZaMDMeshPolygon& polygon = polygons[p];
        polygon.normal = PolygonNormal(vertices, polygon.vertexIndices);
        for (int j = 0; j < polygon.vertexIndices.count(); ++j) {
            // Summed by vertex number, so polygons blend their normals only where they share a
            // number.
            ZtPoint& sum = vertexNormals[polygon.vertexIndices[j]];
            sum = Plus(sum, polygon.normal);
        }
    }
    for (int i = 0; i < vertexNormals.count(); ++i) {
        const float l = ZtVectorLength(vertexNormals[i]);
        // Normals that cancel out leave a zero sum, which stays zero instead of being divided by
        // 0.
        if (l > 0.0f) vertexNormals[i] = ZtPoint(vertexNormals[i].x / l, vertexNormals[i].y / l,
                                                 vertexNormals[i].z / l);
    }
}

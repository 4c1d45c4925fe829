// The indexed vertex list of a body: sharing of exactly equal positions and
// its switch, positions that are not numbers, strip decomposition with swap
// flags and collapsed triangles, material sub-meshes, splitting of large
// polygons, the box of a bone and the vertex normals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"
#include "modelfiles/ZaMDBodyMesh.h"

namespace {

using Indices = std::vector<int>;

// Corner i takes points[i], so the index lists expected below can be read straight off the
// argument. Material 1 is the default for the tests that do not look at materials.
ZaPolygon MakePolygon(const std::vector<ZtPoint>& points, int material = 1)
{
    ZtArray<ZaVertex> vertices(int(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) vertices[int(i)].setPosition(points[i]);
    ZaPolygon polygon;
    polygon.setVertices(vertices);
    polygon.materialId = material;
    return polygon;
}

// Without swaps the flag array stays at length zero although the mesh has vertices; the strip test
// relies on that for its case without flags. The fixed material 4 lets that test check that the
// triangles inherit it.
ZaTriangleMesh MakeStrip(const std::vector<ZtPoint>& points, const Indices& swaps = {})
{
    ZaTriangleMesh mesh;
    mesh.vertices.resize(int(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) mesh.vertices[int(i)].setPosition(points[i]);
    mesh.swapFlags.resize(int(swaps.size()));
    for (std::size_t i = 0; i < swaps.size(); ++i) mesh.swapFlags[int(i)] = swaps[i];
    mesh.materialId = 4;
    return mesh;
}

Indices Corners(const ZaMDMeshPolygon& polygon)
{
    Indices out;
    for (int j = 0; j < polygon.vertexIndices.count(); ++j) out.push_back(polygon.vertexIndices[j]);
    return out;
}

std::vector<Indices> Faces(const ZaMDBodyMesh& mesh)
{
    std::vector<Indices> out;
    for (int i = 0; i < mesh.polygons.count(); ++i) out.push_back(Corners(mesh.polygons[i]));
    return out;
}

// Points along a line, x = 0, 1, 2, ... and y = x * x, so no three are
// collinear.
std::vector<ZtPoint> Points(int n)
{
    std::vector<ZtPoint> points;
    for (int i = 0; i < n; ++i) points.emplace_back(float(i), float(i * i), 0.0f);
    return points;
}

class BodyMeshTest : public ::testing::Test
{
protected:
    // The switch is a global, and the first test sets it to 0. Without this reset a test running
    // later in the process would get a new number for each repeated position.
    void TearDown() override { zaMDShareEqualVertices = 1; }
};

TEST_F(BodyMeshTest, EqualPositionsShareANumberOnlyWhileSharingIsSet)
{
    const ZtPoint a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
    const ZaPolygon first = MakePolygon({a, b, c});
    const ZaPolygon second = MakePolygon({c, b, d});

    ZaMDBodyMesh shared(1, 0);
    shared.addPolygon(first);
    shared.addPolygon(second);
    EXPECT_EQ(shared.vertices.count(), 4);
    // The first polygon numbered b as 1 and c as 2, so the second reads 2 1 and only d is new and
    // takes 3.
    EXPECT_EQ(Faces(shared), (std::vector<Indices>{{0, 1, 2}, {2, 1, 3}}));

    zaMDShareEqualVertices = 0;
    ZaMDBodyMesh own(1, 0);
    own.addPolygon(first);
    own.addPolygon(second);
    EXPECT_EQ(own.vertices.count(), 6);
    EXPECT_EQ(Faces(own), (std::vector<Indices>{{0, 1, 2}, {3, 4, 5}}));
    // Without sharing the list reads a b c c b d. Here c stands at 2 and 3 and b at 1 and 4, and
    // the search gives the lower number.
    EXPECT_EQ(own.findPosition(c), 2);
    EXPECT_EQ(own.findPosition(b), 1);
    EXPECT_EQ(own.findPosition(ZtPoint(5, 5, 5)), -1);
}

TEST_F(BodyMeshTest, ASharedVertexKeepsTheEffectsOfTheFirst)
{
    ZaMDBodyMesh mesh(1, 0);
    ZaVertex first(1, 2, 3);
    first.addEffect(new ZaVertexFlexEffect(0.5f));
    ZaVertex second(1, 2, 3);
    // The second vertex differs in the kind, number and weight of its effects, so a single flex
    // effect of weight 0.5 can only have come from the first.
    second.addEffect(new ZaVertexFlex2Effect(0.25f, 7));
    second.addEffect(new ZaVertexFlexEffect(0.75f));
    EXPECT_EQ(mesh.vertexIndex(first), 0);
    EXPECT_EQ(mesh.vertexIndex(second), 0);
    ASSERT_EQ(mesh.vertices.count(), 1);
    ASSERT_EQ(mesh.vertices[0].effects.count(), 1);
    const auto* flex = dynamic_cast<const ZaVertexFlexEffect*>(mesh.vertices[0].effects[0]);
    ASSERT_NE(flex, nullptr);
    EXPECT_EQ(flex->weight, 0.5f);
    // The stored effect is another object than the one passed in, so the mesh and the caller's
    // vertex each keep their own.
    EXPECT_NE(mesh.vertices[0].effects[0], first.effects[0]);
}

TEST_F(BodyMeshTest, PositionsThatAreNotNumbersAreNeverShared)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ZaMDBodyMesh mesh(1, 0);
    const std::vector<ZtPoint> points = {
        {nan, 0, 0}, {1, 0, 0}, {nan, 0, 0}, {0, nan, 0}, {1, 0, 0}, {-2, 0, nan}, {-2, 0, 0}, {0, 0, nan},
    };
    std::vector<int> numbers;
    for (const ZtPoint& p : points) numbers.push_back(mesh.vertexIndex(ZaVertex(p.x, p.y, p.z)));
    // The third point has the same bits as the first and still gets the new number 2, while the
    // second (1, 0, 0) goes back to 1. One coordinate that is not a number is enough, whether it
    // is x, y or z.
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 1, 4, 5, 6}));
    EXPECT_EQ(mesh.findPosition(ZtPoint(nan, 0, 0)), -1);
    EXPECT_EQ(mesh.findPosition(ZtPoint(1, 0, 0)), 1);
    EXPECT_EQ(mesh.findPosition(ZtPoint(-2, 0, 0)), 5);

    // The order is strict and total: no point orders before itself, and of
    // two points with different bits exactly one orders first, whichever
    // not-a-number they hold.
    std::vector<ZtPoint> ordered = points;
    // Negation changes only the sign bit and the signalling value has other payload bits, so these
    // two add not-a-numbers that differ in bits from the one above. With a plain < they would all
    // look equal to any number, which would spoil a sorted search.
    ordered.emplace_back(-nan, 0, 0);
    ordered.emplace_back(std::numeric_limits<float>::signaling_NaN(), 0, 0);
    const ZaPointLess less;
    for (const ZtPoint& p : ordered) {
        EXPECT_FALSE(less(p, p));
        for (const ZtPoint& q : ordered) {
            // Bytes are compared because == is false for a not-a-number even against itself. The
            // list also holds repeated points, so two different entries can count as the same.
            const bool same = std::memcmp(&p, &q, sizeof p) == 0;
            EXPECT_EQ(int(less(p, q)) + int(less(q, p)), same ? 0 : 1);
        }
    }
}

TEST_F(BodyMeshTest, StripsBecomeTrianglesBySwapFlags)
{
    struct Case {
        const char* what;
        std::vector<ZtPoint> points;
        Indices swaps;
        std::vector<Indices> triangles;
        Indices numbers;
    };
    std::vector<ZtPoint> collapsed = Points(5);
    // Points 1 and 2 now coincide and share the number 1, so the strip reads 0 1 1 2 3. The
    // triangles 0 1 1 and 1 1 2 repeat a corner and vanish, which leaves 1 2 3.
    collapsed[2] = collapsed[1];
    // Every second triangle has its first two corners exchanged to keep the winding: vertices 1 2
    // 3 become 2 1 3. A flag of 1 at vertex 3 keeps vertex 1 as the pivot, so the last triangle is
    // 3 1 4 instead of 2 3 4.
    const Case cases[] = {
        {"no swap flags", Points(5), {}, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}, {0, 1, 2, 3, 4}},
        {"swap makes a fan", Points(5), {0, 0, 0, 1, 0}, {{0, 1, 2}, {2, 1, 3}, {3, 1, 4}}, {0, 1, 2, 3, 4}},
        {"equal vertices collapse triangles", collapsed, {}, {{1, 2, 3}}, {0, 1, 1, 2, 3}},
        {"two vertices", Points(2), {}, {}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZaMDBodyMesh mesh(1, 0);
        mesh.addTriangleMesh(MakeStrip(c.points, c.swaps));
        EXPECT_EQ(Faces(mesh), c.triangles);
        // A strip gets its list of numbers even when it is too short for a triangle, as with two
        // vertices, and the list keeps the repeats that the triangles lose.
        ASSERT_EQ(mesh.stripVertexNumbers.count(), 1);
        Indices numbers;
        for (int i = 0; i < mesh.stripVertexNumbers[0].count(); ++i)
            numbers.push_back(mesh.stripVertexNumbers[0][i]);
        EXPECT_EQ(numbers, c.numbers);
        for (int i = 0; i < mesh.polygons.count(); ++i) EXPECT_EQ(mesh.polygons[i].materialId, 4);
    }
}

TEST_F(BodyMeshTest, TexturedStripTrianglesTakeTheCoordinatesOfTheirVertices)
{
    const ZaTriangleMesh strip = MakeStrip(Points(4));
    ZaTexturedTriangleMesh textured;
    // The assignment fills only the base part of the textured mesh; its coordinates are set
    // separately, one for each of the four vertices.
    static_cast<ZaTriangleMesh&>(textured) = strip;
    ZtArray<ZaTextureCoords> coords(4);
    for (int i = 0; i < 4; ++i) coords[i] = ZaTextureCoords(float(i) / 10, 1.0f);
    textured.setTextureCoords(coords);

    ZaMDBodyMesh mesh(1, 0);
    mesh.addTexturedTriangleMesh(textured);
    ASSERT_EQ(Faces(mesh), (std::vector<Indices>{{0, 1, 2}, {2, 1, 3}}));
    // This triangle is 2 1 3, so its u values must read 0.2, 0.1, 0.3: the coordinates follow the
    // exchanged corners and not the order of the strip.
    const ZaMDMeshPolygon& second = mesh.polygons[1];
    ASSERT_EQ(second.textureCoordinates.count(), 3);
    EXPECT_EQ(second.textureCoordinates[0], ZaTextureCoords(0.2f, 1.0f));
    EXPECT_EQ(second.textureCoordinates[1], ZaTextureCoords(0.1f, 1.0f));
    EXPECT_EQ(second.textureCoordinates[2], ZaTextureCoords(0.3f, 1.0f));
}

TEST_F(BodyMeshTest, BodyMeshTakesThePoolsInOrderAndTheParentsId)
{
    ZaPolygon polygon = MakePolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1);
    ZaTexturedPolygon textured(MakePolygon({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, 2), ZtArray<ZaTextureCoords>(3));
    ZaTriangleMesh strip = MakeStrip({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});

    ZaBody body;
    body.setId(4);
    // The parts are added in the reverse of the order in which the mesh takes them: polygons, then
    // textured polygons, then strips. The textured polygon shares vertices 0 and 2 with the plain
    // one and adds only 3.
    body.addTriangleMesh(&strip);
    body.addTexturedPolygon(&textured);
    body.addPolygon(&polygon);

    const ZaMDBodyMesh orphan(body);
    EXPECT_EQ(orphan.bodyId, 4);
    EXPECT_EQ(orphan.parentId, -1);
    EXPECT_EQ(Faces(orphan), (std::vector<Indices>{{0, 1, 2}, {0, 3, 2}, {4, 5, 6}}));
    EXPECT_EQ(orphan.polygons[0].materialId, 1);
    EXPECT_EQ(orphan.polygons[1].materialId, 2);
    EXPECT_EQ(orphan.polygons[1].textureCoordinates.count(), 3);
    EXPECT_EQ(orphan.polygons[0].textureCoordinates.count(), 0);

    ZaBody parent;
    parent.setId(2);
    body.setParent(&parent);
    // The parent is read when a mesh is built, so a new mesh is needed here; the one above was
    // made before the body had a parent.
    EXPECT_EQ(ZaMDBodyMesh(body).parentId, 2);

    // The sub-mesh of material 2 carries only the vertices its polygon uses.
    const ZaMDBodyMesh sub(orphan, 2);
    EXPECT_EQ(sub.bodyId, -1);
    // The polygon was 0 3 2 in the full mesh and is numbered afresh from 0. Its second corner, the
    // old vertex 3 at z = 1, becomes vertex 1.
    EXPECT_EQ(Faces(sub), (std::vector<Indices>{{0, 1, 2}}));
    ASSERT_EQ(sub.vertices.count(), 3);
    EXPECT_EQ(sub.vertices[1].z, 1.0f);
    EXPECT_EQ(sub.polygons[0].textureCoordinates.count(), 3);
}

TEST_F(BodyMeshTest, LargePolygonsAreSplitIntoFansAroundTheFirstCorner)
{
    struct Case {
        const char* what;
        int corners;
        int limit;
        std::vector<Indices> faces;
    };
    // Each piece takes corner 0 and starts at the last corner of the piece before. With a limit of
    // 4 the hexagon gives 0 1 2 3 and then 0 3 4 5. A limit below 3 cannot form a polygon and
    // leaves the input whole.
    const Case cases[] = {
        {"square into triangles", 4, 3, {{0, 1, 2}, {0, 2, 3}}},
        {"hexagon into quadrangles", 6, 4, {{0, 1, 2, 3}, {0, 3, 4, 5}}},
        {"heptagon into triangles", 7, 3, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}}},
        {"small enough", 4, 4, {{0, 1, 2, 3}}},
        {"limit of two", 5, 2, {{0, 1, 2, 3, 4}}},
        {"limit below zero", 5, -1, {{0, 1, 2, 3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ZtPoint> ring;
        for (int i = 0; i < c.corners; ++i) {
            const double angle = 2.0 * M_PI * i / c.corners;
            ring.emplace_back(float(std::cos(angle)), float(std::sin(angle)), 0.0f);
        }
        ZaMDBodyMesh mesh(1, 0);
        ZaTexturedPolygon polygon(MakePolygon(ring, 3), ZtArray<ZaTextureCoords>(c.corners));
        // The corners of the ring are all distinct, so vertex number and corner number agree, and
        // u names the vertex a coordinate belongs to after the split.
        for (int i = 0; i < c.corners; ++i) polygon.textureCoords[i] = ZaTextureCoords(float(i), 0.0f);
        mesh.addTexturedPolygon(polygon);
        // The result is 1 for five pieces and also for a polygon left whole, so it does not count
        // pieces.
        EXPECT_EQ(mesh.splitPolygons(c.limit), 1);
        EXPECT_EQ(Faces(mesh), c.faces);
        for (int i = 0; i < mesh.polygons.count(); ++i) {
            const ZaMDMeshPolygon& face = mesh.polygons[i];
            EXPECT_EQ(face.materialId, 3);
            ASSERT_EQ(face.textureCoordinates.count(), face.vertexIndices.count());
            for (int j = 0; j < face.vertexIndices.count(); ++j)
                EXPECT_EQ(face.textureCoordinates[j].u, float(face.vertexIndices[j]));
            // The ring runs counterclockwise seen from positive z, so a split-off piece must face
            // that way too. Face 0 is left out of this check.
            if (i > 0) {
                EXPECT_GT(face.normal.z, 0.0f);
            }
        }
    }

    // The piece 0 2 3 has no area and is dropped.
    ZaMDBodyMesh mesh(1, 0);
    // Corners 0, 2 and 3 lie on the line y = x. Dropping their piece must not end the fan, so 0 3
    // 4 still follows.
    mesh.addPolygon(MakePolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}, {0, 3, 0}}));
    EXPECT_EQ(mesh.splitPolygons(3), 1);
    EXPECT_EQ(Faces(mesh), (std::vector<Indices>{{0, 1, 2}, {0, 3, 4}}));
}

TEST_F(BodyMeshTest, BoneBoxesSurroundTheBone)
{
    ZaBone point;
    point.materialId = 6;
    const ZaMDBodyMesh box(point);
    EXPECT_EQ(box.bodyId, -1);
    EXPECT_EQ(box.parentId, -1);
    ASSERT_EQ(box.polygons.count(), 6);
    ASSERT_EQ(box.vertices.count(), 8);
    // The vertices come as two groups of four, the lower end first, so the first face 0 1 2 3 is
    // the lower end.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(box.vertices[i].z, i < 4 ? -0.625f : 0.625f) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box.polygons[i].materialId, 6);
    EXPECT_EQ(Faces(box)[0], (Indices{0, 1, 2, 3}));

    ZaBone bone;
    bone.firstPoint = ZtPoint(1, 1, 1);
    bone.secondPoint = ZtPoint(1, 1, 5);
    const ZaMDBodyMesh along(bone);
    ASSERT_EQ(along.vertices.count(), 8);
    for (int i = 0; i < 8; ++i) {
        const ZaVertex& v = along.vertices[i];
        // The 0.25 is the distance of a corner from the axis of the bone, not half the length of a
        // side. The box also ends exactly at the two points, without a margin.
        EXPECT_NEAR(std::hypot(v.x - 1.0, v.y - 1.0), 0.25, 1e-6) << i;
        EXPECT_TRUE(v.z == 1.0f || v.z == 5.0f) << i;
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    ZaBone broken;
    // No length or direction can be worked out from this end point, yet the box must still have
    // its six faces.
    broken.secondPoint = ZtPoint(nan, 0, 0);
    EXPECT_EQ(ZaMDBodyMesh(broken).polygons.count(), 6);
}

TEST_F(BodyMeshTest, VertexNormalsAverageThePolygonsThatUseThem)
{
    ZaMDBodyMesh mesh(1, 0);
    mesh.addPolygon(MakePolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    mesh.addPolygon(MakePolygon({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
    // This vertex takes number 4 and belongs to no polygon. Its normal must stay zero; dividing by
    // its zero length would give not-a-numbers.
    mesh.vertexIndex(ZaVertex(9, 9, 9));
    mesh.computeVertexNormals();
    ASSERT_EQ(mesh.vertexNormals.count(), 5);
    // The first polygon faces z and the second y. Vertex 0 lies in both, so its sum (0, 1, 1) has
    // length sqrt(2) and each part becomes about 0.707.
    const float h = float(1.0 / std::sqrt(2.0));
    EXPECT_NEAR(mesh.vertexNormals[0].y, h, 1e-6);
    EXPECT_NEAR(mesh.vertexNormals[0].z, h, 1e-6);
    EXPECT_NEAR(mesh.vertexNormals[2].z, 1.0, 1e-6);
    EXPECT_NEAR(mesh.vertexNormals[3].y, 1.0, 1e-6);
    EXPECT_EQ(mesh.vertexNormals[4].x, 0.0f);
    EXPECT_EQ(mesh.vertexNormals[4].z, 0.0f);
    EXPECT_GT(mesh.polygons[0].normal.z, 0.0f);

    // A second call starts from zero.
    mesh.computeVertexNormals();
    EXPECT_NEAR(mesh.vertexNormals[2].z, 1.0, 1e-6);
}

TEST_F(BodyMeshTest, MeshListDeletesItsMeshes)
{
    ZaMDBodyMeshList list;
    list.append(new ZaMDBodyMesh(1, 0));
    // A null entry counts as an element, hence the 3 below, and must do no harm when the list
    // deletes its meshes at the end of the scope.
    list.append(nullptr);
    list.append(new ZaMDBodyMesh(2, 1));
    EXPECT_EQ(list.count(), 3u);
}

} // namespace

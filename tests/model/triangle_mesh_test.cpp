// Guards triangle meshes and textured triangle meshes: the 'T' and 't'
// records (two blanks between items) written byte for byte and read back,
// repeated vertices kept, read failures with their messages (counts checked
// before they size anything), body-id changes that carry the flex2 effects
// along, copies and assignment of the textured mesh's own coordinate array,
// sources shorter than the vertices, and the strip walker's triangles.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaTriangleMesh.h"
#include "tests/support/FileText.h"
#include "tests/support/Written.h"

namespace {

// Prefixes the name with poly/, so the tests pass bare file names; the returned text still begins
// with the record letter.
std::string Fixture(const char* name)
{
    return FixtureText(std::string("poly/") + name);
}

// Vertices 1 and 2 share the position (1, 0, 0) but only vertex 2 has an effect and a swap flag,
// so merging them or mixing up their indices would change the written text. Vertex 0 keeps its
// default position. Changing a value here means changing triangle_mesh.txt as well.
ZaTriangleMesh SampleMesh()
{
    ZaTriangleMesh mesh;
    mesh.bodyId = 1;
    mesh.materialId = 2;
    mesh.vertices.resize(4);
    mesh.vertices[1].setPosition(ZtPoint(1, 0, 0));
    mesh.vertices[2].setPosition(ZtPoint(1, 0, 0));
    // The effect is handed over as a raw pointer: the vertex owns it from here on, and copying the
    // mesh on return must clone it.
    mesh.vertices[2].addEffect(new ZaVertexFlex2Effect(0.5f, 7));
    mesh.vertices[3].setPosition(ZtPoint(0, 1, 0));
    mesh.swapFlags.resize(4);
    mesh.swapFlags[2] = 1;
    return mesh;
}

// The vertices are sized before the coordinates are set, because setTextureCoords compares the
// source with them: three coordinates for three vertices give true, a shorter source gives false.
ZaTexturedTriangleMesh SampleTexturedMesh()
{
    ZaTexturedTriangleMesh mesh;
    mesh.bodyId = 6;
    mesh.materialId = 0;
    mesh.vertices.resize(3);
    mesh.vertices[1].setPosition(ZtPoint(1, 0, 0));
    mesh.vertices[2].setPosition(ZtPoint(0, 1, -2.5f));
    mesh.swapFlags.resize(3);
    mesh.swapFlags[1] = 1;
    ZtArray<ZaTextureCoords> t(3);
    t[0] = ZaTextureCoords(0.5f, 0.125f);
    t[1] = ZaTextureCoords(1.0f, 0.0f);
    t[2] = ZaTextureCoords(0.0f, 1.0f);
    EXPECT_TRUE(mesh.setTextureCoords(t));
    return mesh;
}

TEST(TriangleMesh, RecordsAreWrittenExactlyAndReadBack)
{
    EXPECT_EQ(Written(SampleMesh()), Fixture("triangle_mesh.txt"));
    EXPECT_EQ(Written(SampleTexturedMesh()), Fixture("textured_triangle_mesh.txt"));

    // substr(1) drops the record letter. read() starts at the body id, so whoever calls it must
    // already have consumed the letter that selects the mesh type.
    std::istringstream in(Fixture("triangle_mesh.txt").substr(1));
    ZaTriangleMesh mesh;
    ASSERT_TRUE(mesh.read(in));
    EXPECT_EQ(Written(mesh), Fixture("triangle_mesh.txt"));

    std::istringstream tin(Fixture("textured_triangle_mesh.txt").substr(1));
    ZaTexturedTriangleMesh textured;
    ASSERT_TRUE(textured.read(tin));
    EXPECT_EQ(textured.textureCoordCount, 3);
    EXPECT_EQ(Written(textured), Fixture("textured_triangle_mesh.txt"));
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST(TriangleMesh, RepeatedVerticesAreKept)
{
    // The header is body 0, material 0 and 3 vertices. Each row is swap flag, x, y, z and the -1
    // that ends the vertex. The first two rows share (1, 1, 1) but differ in their flag, so
    // dropping one would also shift the flags against the vertices.
    std::istringstream in("0 0 3\n0 1 1 1 -1\n1 1 1 1 -1\n0 2 2 2 -1\n");
    ZaTriangleMesh mesh;
    ASSERT_TRUE(mesh.read(in));
    ASSERT_EQ(mesh.vertices.count(), 3);
    EXPECT_EQ(mesh.vertices[1].x, 1.0f);
    ASSERT_EQ(mesh.swapFlags.count(), 3);
    EXPECT_EQ(mesh.swapFlags[1], 1);
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST(TriangleMesh, ReadFailuresPostTheirMessages)
{
    // Each text stops or goes wrong at one step of the read order: body id, material id, count,
    // then for each vertex the texture coordinates (textured only), swap flag and vertex. 50000
    // passes the count check and fails at the second vertex's missing flag, while 1000000000 is
    // refused as a count although a full vertex follows it.
    struct Case {
        const char* what;
        bool textured;
        const char* text;
        const char* message;
    } cases[] = {
        {"no body id", false, "", "Unable to read body id."},
        {"no material id", false, "1", "Unable to read material id."},
        {"no count", true, "1 2 x", "Unable to read the number of vertices."},
        {"negative count", false, "1 2 -1", "Unable to read the number of vertices."},
        {"absurd count", true, "1 2 1000000000 0 0 0 1 2 3 -1", "Unable to read the number of vertices."},
        {"count beyond the data", false, "1 2 50000 0 1 2 3 -1", "Unable to read swap flag."},
        {"swap flag", false, "1 2 1 x", "Unable to read swap flag."},
        {"texture coordinates", true, "1 2 1 0.5", "Unable to read texture coordinates."},
        {"vertex", true, "1 2 1 0.5 0.5 0 1 2", "Unable to read vertex."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        bool ok = true;
        if (c.textured) {
            ZaTexturedTriangleMesh m;
            ok = m.read(in);
            // Whatever was read, the coordinates never outnumber what the
            // mesh can pair them with.
            EXPECT_LE(m.textureCoordCount, m.vertices.count());
        } else {
            ZaTriangleMesh m;
            ok = m.read(in);
        }
        EXPECT_FALSE(ok);
        ASSERT_TRUE(ztErrors.errorPending());
        // Only the newest record is compared: a vertex that fails posts its own message first and
        // the mesh adds "Unable to read vertex." after it.
        EXPECT_STREQ(ztErrors.newest()->text().cStr(), c.message);
        // ztErrors is shared by all cases, so a record left here would satisfy errorPending() in
        // the next one.
        ztErrors.clear();
    }
}

TEST(TriangleMesh, WriteFailureOfTheFirstLine)
{
    std::ostringstream bad;
    // With badbit already set the first insertion fails, so the message for the header line is the
    // one expected, not one for a vertex.
    bad.setstate(std::ios::badbit);
    EXPECT_FALSE(SampleMesh().write(bad));
    ASSERT_TRUE(ztErrors.errorPending());
    EXPECT_STREQ(ztErrors.newest()->text().cStr(), "Unable to write body id material id and number of vertices.");
    ztErrors.clear();
}

TEST(TriangleMesh, BodyIdChangesCarryFlex2EffectsAlong)
{
    // setBodyId takes the mesh's present id as the old one, so oldId is unused in the viaSet rows.
    // With body 7 and target 7, setting 9 changes both; with body 1 and target 7 the effect stays
    // at 7. changeBodyId(7, 4) on body 1 leaves the body alone and moves the effect from 7 to 4.
    struct Case {
        const char* what;
        int initialBody;
        int flexTarget;
        bool viaSet;
        int oldId, newId;
        int body, target;
    } cases[] = {
        {"set renames effects toward the old body", 7, 7, true, 0, 9, 9, 9},
        {"set leaves other effects", 1, 7, true, 0, 9, 9, 7},
        {"change on a foreign id renames effects only", 1, 7, false, 7, 4, 1, 4},
        {"change on the own id", 1, 1, false, 1, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZaTexturedTriangleMesh mesh;
        mesh.bodyId = c.initialBody;
        mesh.vertices.resize(1);
        mesh.vertices[0].addEffect(new ZaVertexFlex2Effect(1.0f, c.flexTarget));
        if (c.viaSet)
            mesh.setBodyId(c.newId);
        else
            mesh.changeBodyId(c.oldId, c.newId);
        EXPECT_EQ(mesh.bodyId, c.body);
        EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(mesh.vertices[0].effects[0])->bodyId, c.target);
    }
}

TEST(TriangleMesh, TexturedCopiesOwnTheirCoordinates)
{
    ZaTexturedTriangleMesh original = SampleTexturedMesh();
    ZaTexturedTriangleMesh copy(original);
    ASSERT_NE(copy.textureCoords.get(), nullptr);
    EXPECT_NE(copy.textureCoords.get(), original.textureCoords.get());
    EXPECT_EQ(Written(copy), Fixture("textured_triangle_mesh.txt"));

    ZaTexturedTriangleMesh assigned;
    assigned = original;
    EXPECT_NE(assigned.textureCoords.get(), original.textureCoords.get());
    // Changing the original after the assignment shows up in the assigned mesh's text if the two
    // still share one array.
    original.textureCoords[0].u = 9.0f;
    EXPECT_EQ(Written(assigned), Fixture("textured_triangle_mesh.txt"));

    // Assigning a mesh without coordinates removes them.
    ZaTexturedTriangleMesh bare;
    assigned = bare;
    EXPECT_EQ(assigned.textureCoords.get(), nullptr);
    EXPECT_EQ(assigned.textureCoordCount, 0);

    ZaTexturedTriangleMesh self = SampleTexturedMesh();
    ZaTexturedTriangleMesh& same = self;
    const ZaTextureCoords* before = self.textureCoords.get();
    // Self-assignment has to keep the same array. Releasing the old coordinates before copying
    // would leave nothing to copy from.
    self = same;
    EXPECT_EQ(self.textureCoords.get(), before);
    EXPECT_EQ(Written(self), Fixture("textured_triangle_mesh.txt"));

    ZaTriangleMesh plain = SampleMesh();
    ZaTriangleMesh& plainSame = plain;
    plain = plainSame;
    EXPECT_EQ(Written(plain), Fixture("triangle_mesh.txt"));
}

TEST(TriangleMesh, ShortSourcesAreNeverReadPast)
{
    ZaTexturedTriangleMesh mesh = SampleTexturedMesh();
    ZtArray<ZaTextureCoords> one(1);
    one[0] = ZaTextureCoords(0.5f, 0.125f);
    // One coordinate for three vertices: entry 0 is taken from the source, entries 1 and 2 become
    // (0, 0) instead of keeping the sample's (1, 0) and (0, 1), and false reports the shortage.
    EXPECT_FALSE(mesh.setTextureCoords(one));
    ASSERT_EQ(mesh.textureCoordCount, 3);
    EXPECT_EQ(mesh.textureCoords[0].u, 0.5f);
    EXPECT_EQ(mesh.textureCoords[1].u, 0.0f);
    EXPECT_EQ(mesh.textureCoords[2].v, 0.0f);

    // Its own array as the source.
    EXPECT_TRUE(mesh.setTextureCoords(mesh.textureCoords.get(), mesh.textureCoordCount));
    // The source was the array being replaced, so its values must be copied before it is released
    // or zeroed.
    EXPECT_EQ(mesh.textureCoords[0].v, 0.125f);

    // Vertices added after the coordinates, and swap flags missing, are
    // written with (0, 0) and flag 0.
    mesh.vertices.resize(4);
    // Now there are 4 vertices, 3 coordinates and 1 swap flag. Vertex 3 lacks both, which is the
    // row searched for below, and vertices 1 and 2 lack only the flag.
    mesh.swapFlags.resize(1);
    std::string text = Written(mesh);
    // The count in the header is that of the vertices, 4, not that of the coordinates, 3; a reader
    // relies on it to know how many rows follow.
    EXPECT_NE(text.find("t  6  0  4\n"), std::string::npos);
    EXPECT_NE(text.find("\n0.000000  0.000000  0  0.000000   0.000000   0.000000   -1\n"), std::string::npos)
        << text;
    EXPECT_EQ(mesh.textureCoordsAt(3).u, 0.0f);
    EXPECT_EQ(mesh.swapFlagAt(3), 0);

    // The cast selects the pointer overload rather than the ZtArray one. A null source removes the
    // array and sets the count to 0 together, so the two stay in step.
    mesh.setTextureCoords(static_cast<const ZaTextureCoords*>(nullptr));
    EXPECT_EQ(mesh.textureCoords.get(), nullptr);
    EXPECT_EQ(mesh.textureCoordCount, 0);
}

TEST(TriangleMesh, StripWalkerYieldsTheStripTriangles)
{
    // Without swaps each step drops the older vertex: {2, 1, 3} loses 1 and becomes {2, 3, 4}. The
    // flag on vertex 3 makes the step after it drop 2 instead, giving {3, 1, 4}. Missing flags
    // count as 0.
    struct Case {
        const char* what;
        std::vector<int> swaps;
        std::vector<std::vector<int>> triangles;
    } cases[] = {
        {"no swaps", {0, 0, 0, 0, 0, 0}, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5}}},
        {"swap at the fourth vertex", {0, 0, 0, 1, 0}, {{0, 1, 2}, {2, 1, 3}, {3, 1, 4}}},
        {"no swap flags at all", {}, {{0, 1, 2}, {2, 1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZaTriangleMesh mesh;
        // A strip of n vertices has n - 2 triangles, so four expected triangles need six vertices.
        int n = static_cast<int>(c.triangles.size()) + 2;
        mesh.vertices.resize(n);
        mesh.swapFlags.resize(static_cast<int>(c.swaps.size()));
        for (size_t i = 0; i < c.swaps.size(); ++i) mesh.swapFlags[int(i)] = c.swaps[i];
        ZaTriangleStripWalker walker(mesh);
        for (const std::vector<int>& expected : c.triangles) {
            // Refilled with -1 for each step, so an entry that next() leaves unwritten cannot pass
            // on the value of the triangle before.
            int t[3] = {-1, -1, -1};
            walker.next(t);
            EXPECT_EQ(std::vector<int>(t, t + 3), expected);
        }
    }

    ZaTriangleMesh mesh;
    ZaTriangleStripWalker walker(mesh);
    ZtArray<int> start(3);
    start[0] = 5;
    start[1] = 6;
    start[2] = 7;
    // The given triangle is returned by the first next() as it stands, even though this mesh has
    // no vertices: the walker hands out indices without checking them against the mesh.
    walker.setTriangle(start);
    int t[3];
    walker.next(t);
    EXPECT_EQ(std::vector<int>(t, t + 3), (std::vector<int>{5, 6, 7}));
    ZtArray<int> shorter(2);
    // An array of fewer than three entries is ignored. The walk goes on from {5, 6, 7} to {7, 6,
    // 8}, the same step as from {0, 1, 2} to {2, 1, 3}.
    walker.setTriangle(shorter);
    walker.next(t);
    EXPECT_EQ(std::vector<int>(t, t + 3), (std::vector<int>{7, 6, 8}));
}

}  // namespace

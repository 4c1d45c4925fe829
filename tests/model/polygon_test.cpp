// Guards polygons and textured polygons: the 'F' and 'P' records written
// byte for byte (with the 'S' prefix) and read back, the removal of repeated
// vertices on reading with its warnings and the degenerate warning, the same
// removal through ZaRemoveDuplicateVertices, read and write failures with
// their messages (counts checked before they size anything), copies and
// self-assignment, body-id changes, reversal, and texture coordinates that
// are fewer than the vertices.
#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaPolygon.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/FileText.h"

namespace {

std::string Fixture(const char* name)
{
    return FixtureText(std::string("poly/") + name);
}

// Sets positions only; tests that need effects add them to the returned array afterwards.
ZtArray<ZaVertex> Vertices(const std::vector<ZtPoint>& points)
{
    ZtArray<ZaVertex> v(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) v[int(i)].setPosition(points[i]);
    return v;
}

std::vector<ZtPoint> Positions(const ZtArray<ZaVertex>& v)
{
    std::vector<ZtPoint> p;
    for (int i = 0; i < v.count(); ++i) p.push_back(ZtPoint(v[i].x, v[i].y, v[i].z));
    return p;
}

// Compares floats exactly, without a tolerance, because the tests must tell a last-bit difference
// from a repeat. Zero and minus zero count as equal under this comparison.
bool SamePoints(const std::vector<ZtPoint>& a, const std::vector<ZtPoint>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
}

std::string Describe(const std::vector<ZtPoint>& p)
{
    std::ostringstream s;
    for (const ZtPoint& q : p) s << "(" << q.x << "," << q.y << "," << q.z << ")";
    return s.str();
}

// The text of a polygon record with the given vertices, without effects.
std::string PolygonRecord(const std::vector<ZtPoint>& points)
{
    std::ostringstream s;
    // Nine significant digits are enough to bring any float back unchanged. With the default six,
    // the value one bit above 1 would be written as 1 and the last-bit case would turn into a
    // repeat.
    s << std::setprecision(9) << "1 0 " << points.size() << "\n";
    // The -1 closes the effect list of the vertex and is needed even when there are no effects.
    for (const ZtPoint& p : points) s << p.x << ' ' << p.y << ' ' << p.z << " -1\n";
    return s.str();
}

// Matches polygon.txt and is reused by the copy, write-failure and body-id tests, which rely on
// body 2, three vertices and the effect toward body 3 on the middle one. A change here has to go
// into the fixture too.
ZaPolygon SamplePolygon()
{
    ZaPolygon p;
    p.bodyId = 2;
    p.materialId = 3;
    ZtArray<ZaVertex> v = Vertices({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    v[1].addEffect(new ZaVertexFlex2Effect(0.5f, 3));
    p.setVertices(v);
    return p;
}

ZaTexturedPolygon SampleTexturedPolygon()
{
    ZaPolygon base;
    base.bodyId = 4;
    base.materialId = 1;
    ZtArray<ZaVertex> v = Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    v[1].addEffect(new ZaVertexFlexEffect(0.25f));
    base.setVertices(v);
    ZtArray<ZaTextureCoords> t(3);
    t[0] = ZaTextureCoords(0.25f, 0.75f);
    t[1] = ZaTextureCoords(1.0f, 0.0f);
    t[2] = ZaTextureCoords(0.0f, 1.0f);
    // Built from a plain polygon plus coordinates, so this constructor is exercised along with the
    // record. The flag is set afterwards and puts the S in front of the P in the fixture.
    ZaTexturedPolygon textured(base, t);
    textured.sFlag = 1;
    return textured;
}

TEST(Polygon, NewPolygonHasTheDocumentedState)
{
    ZaPolygon p;
    EXPECT_EQ(p.bodyId, -1);
    EXPECT_EQ(p.materialId, 0);
    EXPECT_EQ(p.marker, 0x98123u);
    EXPECT_EQ(p.vertexCount, 0);
    EXPECT_EQ(p.sFlag, 0);
    ZaTexturedPolygon t;
    EXPECT_EQ(t.texturedMarker, 0xff5482u);
    // The textured polygon has a marker of its own and keeps the base one unchanged beside it.
    EXPECT_EQ(t.marker, 0x98123u);
}

TEST(Polygon, RecordsAreWrittenExactlyAndReadBack)
{
    ZaPolygon polygon = SamplePolygon();
    std::ostringstream out;
    ASSERT_TRUE(polygon.write(out));
    EXPECT_EQ(out.str(), Fixture("polygon.txt"));

    ZaTexturedPolygon textured = SampleTexturedPolygon();
    std::ostringstream tout;
    ASSERT_TRUE(textured.write(tout));
    EXPECT_EQ(tout.str(), Fixture("textured_polygon.txt"));
    EXPECT_TRUE(TakeTextsOldestFirst().empty());

    // Read back after the letters, as the object-stream reader does.
    std::istringstream in(Fixture("polygon.txt").substr(1));
    ZaPolygon back;
    ASSERT_TRUE(back.read(in));
    std::ostringstream again;
    ASSERT_TRUE(back.write(again));
    EXPECT_EQ(again.str(), Fixture("polygon.txt"));

    // Two letters are dropped here, since this record starts with SP.
    std::istringstream tin(Fixture("textured_polygon.txt").substr(2));
    ZaTexturedPolygon tback;
    // read does not see the letters, so it cannot know about the S. The caller sets the flag, and
    // without it the record written below would start with P alone.
    tback.sFlag = 1;
    ASSERT_TRUE(tback.read(tin));
    std::ostringstream tagain;
    ASSERT_TRUE(tback.write(tagain));
    EXPECT_EQ(tagain.str(), Fixture("textured_polygon.txt"));
    EXPECT_TRUE(TakeTextsOldestFirst().empty());
}

TEST(Polygon, TypeLetterCarriesTheSFlag)
{
    struct Case {
        bool textured;
        int sFlag;
        const char* start;
    } cases[] = {{false, 0, "F   "}, {false, 1, "SF   "}, {true, 0, "P   "}, {true, 7, "SP   "}};
    for (const Case& c : cases) {
        std::ostringstream out;
        if (c.textured) {
            ZaTexturedPolygon p;
            p.sFlag = c.sFlag;
            ASSERT_TRUE(p.write(out));
        } else {
            ZaPolygon p;
            p.sFlag = c.sFlag;
            ASSERT_TRUE(p.write(out));
        }
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        // The flag value 7 shows that any nonzero value gives the S, not just 1.
        EXPECT_EQ(out.str().rfind(c.start, 0), 0u) << out.str();
    }
}

TEST(Polygon, ReadingRemovesRepeatedVerticesWithWarnings)
{
    const ZtPoint a(1, 1, 1), b(2, 2, 2), c(3, 3, 3), d(4, 4, 4);
    const float tiny = 1.0f + 1.1920929e-7f;  // one bit above 1
    const std::string dup = "Duplicate vertex removed in polygon.";
    const std::string degenerate = "Degnerate polygon in model.";
    struct Case {
        const char* what;
        std::vector<ZtPoint> read;
        std::vector<ZtPoint> kept;
        std::vector<std::string> messages;
    } cases[] = {
        {"run shrinks to its first", {a, a, a, b}, {a, b}, {dup, dup, degenerate}},
        {"last equal to first", {a, b, a}, {a, b}, {dup, degenerate}},
        {"kept quadrilateral", {a, b, c, d}, {a, b, c, d}, {}},
        {"runs in the middle and at the end", {a, b, b, c, c, c, d, a}, {a, b, c, d}, {dup, dup, dup, dup}},
        {"last bit differs", {ZtPoint(1, 1, 1), ZtPoint(1, 1, tiny), b}, {ZtPoint(1, 1, 1), ZtPoint(1, 1, tiny), b}, {}},
        {"zero equals minus zero", {ZtPoint(0, 0, 0), ZtPoint(-0.0f, 0, 0), b, c}, {ZtPoint(0, 0, 0), b, c}, {dup}},
        {"single vertex is first and last", {a}, {}, {dup, degenerate}},
        {"no vertices", {}, {}, {degenerate}},
        {"end run equal to first", {a, b, c, a, a}, {a, b, c}, {dup, dup}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        std::istringstream in(PolygonRecord(cs.read));
        ZaPolygon p;
        // Repeats and degenerate results are warnings: reading still succeeds and hands back the
        // shortened polygon.
        ASSERT_TRUE(p.read(in));
        // In a, b, b, c, c, c, d, a one b, two c and the closing a go, which makes four warnings.
        // A single vertex is first and last at once, so it is taken as a repeat of itself and
        // nothing remains.
        EXPECT_TRUE(SamePoints(Positions(p.vertices), cs.kept)) << Describe(Positions(p.vertices));
        EXPECT_EQ(p.vertexCount, p.vertices.count());
        // The order matters as well: one message per removed vertex, then the degenerate warning
        // if fewer than three vertices are left. Taking the texts is expected to empty the queue
        // for the next case.
        EXPECT_EQ(TakeTextsOldestFirst(), cs.messages);
    }
}

TEST(Polygon, TexturedReadingDropsTheCoordinatesOfRemovedVertices)
{
    std::istringstream in(
        "0 0 4\n"
        "0.1 0.1  1 1 1 -1\n"
        "0.2 0.2  1 1 1 -1\n"
        "0.3 0.3  2 2 2 -1\n"
        "0.4 0.4  3 3 3 -1\n");
    ZaTexturedPolygon p;
    ASSERT_TRUE(p.read(in));
    ASSERT_EQ(p.vertices.count(), 3);
    ASSERT_EQ(p.textureCoords.count(), 3);
    // Each line of the record holds u and v ahead of the position. The second vertex repeats the
    // first, so its 0.2 must go with it; dropping the last pair instead would leave 0.1, 0.2, 0.3.
    const float u[] = {0.1f, 0.3f, 0.4f};
    const float x[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.vertices[i].x, x[i]);
        EXPECT_EQ(p.textureCoords[i].u, u[i]);
        EXPECT_EQ(p.textureCoords[i].v, u[i]);
    }
    EXPECT_EQ(TakeTextsOldestFirst(), std::vector<std::string>{"Duplicate vertex removed in polygon."});
}

TEST(Polygon, RemovalKeepsEffectsWithTheirVertices)
{
    std::istringstream in(
        "0 0 4\n"
        "1 1 1 2 0.1 -1\n"
        "1 1 1 2 0.2 -1\n"
        "2 2 2 3 0.3 5 -1\n"
        "3 3 3 2 0.4 -1\n");
    ZaPolygon p;
    // The first two vertices differ only in their effect weight. Position alone decides, so the
    // second is removed together with its 0.2.
    ASSERT_TRUE(p.read(in));
    ASSERT_EQ(p.vertices.count(), 3);
    const float weights[] = {0.1f, 0.3f, 0.4f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(p.vertices[i].effects.count(), 1) << i;
        // Type 2 in the text is a flex effect with a weight, type 3 a flex2 effect with a weight
        // and a body id. Both hold a weight but in separate classes, so the type must be checked
        // before the cast.
        const Za_VertexEffect* e = p.vertices[i].effects[0];
        float w = e->type == Za_VertexEffect::Flex ? static_cast<const ZaVertexFlexEffect*>(e)->weight
                                                   : static_cast<const ZaVertexFlex2Effect*>(e)->weight;
        EXPECT_FLOAT_EQ(w, weights[i]) << i;
    }
    // Takes the expected duplicate warning off the shared queue, which would otherwise reach the
    // next test that checks for an empty one.
    TakeTextsOldestFirst();
}

TEST(Polygon, RemoveDuplicateVerticesIsSilent)
{
    const ZtPoint a(1, 1, 1), b(2, 2, 2), c(3, 3, 3);
    struct Case {
        const char* what;
        std::vector<ZtPoint> in;
        std::vector<ZtPoint> kept;
        bool removed;
    } cases[] = {
        {"one vertex", {a}, {}, true},
        {"empty", {}, {}, false},
        {"nothing repeated", {a, b, c}, {a, b, c}, false},
        {"run", {a, a, b, b, c}, {a, b, c}, true},
        {"closing vertex", {a, b, c, a}, {a, b, c}, true},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        ZtDArray<ZaVertex> v(Vertices(cs.in));
        // Passing nullptr means there are no texture coordinates to keep in step. The result tells
        // whether anything was removed, and this is the only sign, since the function posts no
        // warnings itself.
        EXPECT_EQ(ZaRemoveDuplicateVertices(v, nullptr), cs.removed);
        EXPECT_TRUE(SamePoints(Positions(v), cs.kept)) << Describe(Positions(v));
        EXPECT_FALSE(ztErrors.hasRecords());
    }
}

TEST(Polygon, RemoveDuplicateVerticesPairsOnlyExistingCoordinates)
{
    const ZtPoint a(1, 1, 1), b(2, 2, 2), c(3, 3, 3);
    struct Case {
        const char* what;
        std::vector<ZtPoint> in;
        std::vector<float> coords;
        std::vector<float> kept;
    } cases[] = {
        {"one per vertex", {a, a, b, c}, {0, 1, 2, 3}, {0, 2, 3}},
        {"fewer coordinates", {a, a, b, c, c}, {0, 1, 2}, {0, 2}},
        {"closing vertex beyond the coordinates", {a, b, c, a}, {0, 1}, {0, 1}},
        {"closing vertex with coordinates", {a, b, c, a}, {0, 1, 2, 3}, {0, 1, 2}},
        {"more coordinates stay behind", {a, a, b}, {0, 1, 2, 8, 9}, {0, 2, 8, 9}},
        {"no coordinates", {a, a, b}, {}, {}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        ZtDArray<ZaVertex> v(Vertices(cs.in));
        ZtDArray<ZaTextureCoords> t(static_cast<int>(cs.coords.size()));
        // Each u starts out as a label for its entry, so the values left afterwards tell exactly
        // which entries were dropped.
        for (size_t i = 0; i < cs.coords.size(); ++i) t[int(i)] = ZaTextureCoords(cs.coords[i], 0);
        // A removed vertex takes its coordinate along only if it has one. With a, a, b, c, c and
        // labels 0, 1, 2, vertex 1 drops label 1 and vertex 4 has none to drop, leaving 0 and 2.
        // Labels past the last vertex, such as 8 and 9, move up behind the kept ones.
        EXPECT_TRUE(ZaRemoveDuplicateVertices(v, &t));
        std::vector<float> kept;
        for (int i = 0; i < t.count(); ++i) kept.push_back(t[i].u);
        EXPECT_EQ(kept, cs.kept);
    }
}

// Removing vertex by vertex with a shift each time would take minutes here.
TEST(Polygon, RemovalOfManyRepeatsIsOnePass)
{
    const int pairs = 200000;
    ZtDArray<ZaVertex> v(2 * pairs);
    ZtDArray<ZaTextureCoords> t(2 * pairs);
    for (int i = 0; i < 2 * pairs; ++i) {
        // Integer division gives the positions 0, 0, 1, 1, 2, 2 and so on. The last position
        // differs from the first, so the closing-vertex rule removes nothing here and exactly half
        // remain.
        v[i].setPosition(ZtPoint(float(i / 2), 0, 0));
        t[i] = ZaTextureCoords(float(i), 0);
    }
    // Sits on a vertex that will be removed. No kept vertex may end up with this effect, which
    // would happen if positions were moved up without their effect lists.
    v[1].addEffect(new ZaVertexFlexEffect(0.5f));
    ASSERT_TRUE(ZaRemoveDuplicateVertices(v, &t));
    ASSERT_EQ(v.count(), pairs);
    ASSERT_EQ(t.count(), pairs);
    for (int i = 0; i < pairs; ++i) {
        ASSERT_EQ(v[i].x, float(i));
        // Of each pair the first entry stays, so place i holds the label 2 * i; place 3, for
        // example, comes from entry 6.
        ASSERT_EQ(t[i].u, float(2 * i));
        ASSERT_EQ(v[i].effects.count(), 0) << i;
    }
}

TEST(Polygon, ReadFailuresPostTheirMessages)
{
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"no body id", "x", "Unable to read body id."},
        {"no material id", "1 x", "Unable to read material id."},
        {"no count", "1 2", "Unable to read the number of vertices."},
        {"negative count", "1 2 -3\n", "Unable to read the number of vertices."},
        {"absurd count", "1 2 2000000000\n1 2 3 -1\n", "Unable to read the number of vertices."},
        {"count above int", "1 2 99999999999\n", "Unable to read the number of vertices."},
        {"count beyond the data", "1 2 100000\n1 2 3 -1\n", "Unable to read vertex."},
        {"bad vertex", "1 2 1\n1 2 x -1\n", "Unable to read vertex."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        ZaPolygon p;
        // 2000000000 fits an int but is refused before any array is sized from it, and 99999999999
        // already fails as a number. 100000 is let through, so the failure comes at the second
        // vertex, where the text has run out.
        EXPECT_FALSE(p.read(in));
        ASSERT_TRUE(ztErrors.errorPending());
        EXPECT_STREQ(ztErrors.newest()->text().cStr(), c.message);
        // Even after a failed read the count must agree with the array, since code that loops up
        // to vertexCount would otherwise run past the end.
        EXPECT_EQ(p.vertexCount, p.vertices.count());
        ztErrors.clear();
    }

    // The only line ends after u, so v and the position are missing. The textured reader reports
    // this with the same message as a bad vertex.
    std::istringstream in("1 2 2\n0.5\n");
    ZaTexturedPolygon t;
    EXPECT_FALSE(t.read(in));
    ASSERT_TRUE(ztErrors.errorPending());
    EXPECT_STREQ(ztErrors.newest()->text().cStr(), "Unable to read vertex.");
    ztErrors.clear();
}

TEST(Polygon, WriteFailuresPostTheirMessages)
{
    ZaPolygon p = SamplePolygon();
    std::ostringstream bad;
    bad.setstate(std::ios::badbit);
    EXPECT_FALSE(p.write(bad));
    // Comparing the whole list also shows that writing stops after the header line and adds no
    // vertex message.
    EXPECT_EQ(TakeTextsOldestFirst(),
              std::vector<std::string>{"Unable to write body id material id and number of vertices."});

    // A stream that takes the first line only.
    struct FirstLine : std::streambuf {
        int lines = 0;
        // No buffer area is set up, so each character arrives here. Returning eof makes the stream
        // fail from then on.
        int_type overflow(int_type c) override
        {
            if (lines >= 1) return traits_type::eof();
            // The line feed itself is still accepted, so the header line goes through whole and
            // the failure falls on the first vertex.
            if (c == '\n') ++lines;
            return c;
        }
    } buffer;
    std::ostream out(&buffer);
    EXPECT_FALSE(p.write(out));
    std::vector<std::string> m = TakeTextsOldestFirst();
    ASSERT_FALSE(m.empty());
    // The texts come oldest first, so the last is the polygon's own; messages from deeper calls
    // may stand before it.
    EXPECT_EQ(m.back(), "Unable to write vertex.");
}

TEST(Polygon, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    ZaPolygon original = SamplePolygon();
    original.sFlag = 1;
    ZaPolygon copy(original);
    EXPECT_EQ(copy.bodyId, 2);
    EXPECT_EQ(copy.materialId, 3);
    EXPECT_EQ(copy.sFlag, 1);
    EXPECT_EQ(copy.vertexCount, 3);
    ASSERT_EQ(copy.vertices[1].effects.count(), 1);
    EXPECT_NE(copy.vertices[1].effects[0], original.vertices[1].effects[0]);

    ZaPolygon& same = copy;
    // Must neither empty the vertices nor lose the effect; the texts written by the copy and the
    // original are compared to prove it.
    copy = same;
    std::ostringstream a, b;
    copy.write(a);
    original.write(b);
    EXPECT_EQ(a.str(), b.str());

    ZaTexturedPolygon t = SampleTexturedPolygon();
    ZaTexturedPolygon& tsame = t;
    t = tsame;
    std::ostringstream tout;
    t.write(tout);
    EXPECT_EQ(tout.str(), Fixture("textured_polygon.txt"));

    ZaTexturedPolygon assigned;
    // Assigning to a fresh object must carry the coordinates and the flag as well as the base
    // part, or the text would differ from the fixture.
    assigned = t;
    std::ostringstream aout;
    assigned.write(aout);
    EXPECT_EQ(aout.str(), Fixture("textured_polygon.txt"));

    // setVertices given the polygon's own array keeps it.
    copy.setVertices(copy.vertices);
    EXPECT_EQ(copy.vertexCount, 3);
    // The array passed in is the one being replaced. If the old contents were released before
    // copying, the third vertex would no longer have its x of 7.
    EXPECT_EQ(copy.vertices[2].x, 7.0f);
}

TEST(Polygon, ChangeBodyIdRenamesFlex2ReferencesWhateverTheBody)
{
    ZaPolygon p = SamplePolygon();  // body 2, one flex2 effect toward 3
    // The polygon belongs to body 2, not 3, yet its effect toward body 3 must be renamed to 9.
    // Skipping polygons of other bodies would leave references to an id that is gone.
    p.changeBodyId(3, 9);
    EXPECT_EQ(p.bodyId, 2);
    EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(p.vertices[1].effects[0])->bodyId, 9);
    p.changeBodyId(2, 5);
    EXPECT_EQ(p.bodyId, 5);
    // Sets the owner only, so the effect still points to 9. The call to replaceFlex2BodyId below
    // does the opposite: it changes the effect and leaves the owner at 7.
    p.setBodyId(7);
    EXPECT_EQ(p.bodyId, 7);
    EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(p.vertices[1].effects[0])->bodyId, 9);
    p.replaceFlex2BodyId(9, 1);
    EXPECT_EQ(p.bodyId, 7);
    EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(p.vertices[1].effects[0])->bodyId, 1);
}

TEST(Polygon, ReverseAndClear)
{
    // Covers the empty polygon, a single vertex, and odd and even counts, since an odd count has a
    // middle vertex that must stay where it is.
    for (int n : {0, 1, 2, 3, 4, 5}) {
        ZaTexturedPolygon p;
        std::vector<ZtPoint> points;
        ZtArray<ZaTextureCoords> t(n);
        for (int i = 0; i < n; ++i) {
            points.push_back(ZtPoint(float(i), 0, 0));
            t[i] = ZaTextureCoords(float(i), 0);
        }
        ZtArray<ZaVertex> v = Vertices(points);
        // Marks the first vertex, so that its arrival at n - 1 shows that effects travel with
        // their vertex.
        if (n > 0) v[0].addEffect(new ZaVertexFlexEffect(0.5f));
        p.setVertices(v);
        p.setTextureCoords(t);
        p.reverse();
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(p.vertices[i].x, float(n - 1 - i)) << n;
            EXPECT_EQ(p.textureCoords[i].u, float(n - 1 - i)) << n;
        }
        if (n > 0) {
            EXPECT_EQ(p.vertices[n - 1].effects.count(), 1);
        }
    }

    // Reversed through a plain polygon reference, coordinates go along.
    ZaTexturedPolygon textured = SampleTexturedPolygon();
    ZaPolygon& plain = textured;
    // The call has to reach the textured version although the reference is of the base type.
    // Otherwise only the vertices would turn round and each would be paired with a wrong
    // coordinate.
    plain.reverse();
    EXPECT_EQ(textured.vertices[0].y, 1.0f);
    EXPECT_EQ(textured.textureCoords[0].v, 1.0f);
    EXPECT_EQ(textured.textureCoords[2].u, 0.25f);

    ZaPolygon p = SamplePolygon();
    p.sFlag = 1;
    p.clear();
    // A cleared polygon has body id 0, unlike a new one, which starts at -1.
    EXPECT_EQ(p.bodyId, 0);
    EXPECT_EQ(p.materialId, 0);
    EXPECT_EQ(p.vertexCount, 0);
    EXPECT_TRUE(p.vertices.isEmpty());
}

TEST(Polygon, FewerCoordinatesThanVerticesAreNeverReadPast)
{
    ZaTexturedPolygon p = SampleTexturedPolygon();
    // One coordinate for three vertices, a state that setTextureCoords accepts and that the
    // methods below have to cope with.
    ZtArray<ZaTextureCoords> one(1);
    one[0] = ZaTextureCoords(0.25f, 0.75f);
    p.setTextureCoords(one);

    // Missing coordinates are written as (0, 0).
    std::ostringstream out;
    ASSERT_TRUE(p.write(out));
    std::string text = out.str();
    // This is the second vertex: two zeros for the missing coordinate, its position 1, 0, 0 and
    // then the start of its flex effect, type 2.
    EXPECT_NE(text.find("\n0.000000   0.000000   1.000000   0.000000   0.000000   2"), std::string::npos) << text;
    // Index 2 is a valid vertex but lies past the single coordinate; it and -1 both give zeros
    // instead of reading outside the array.
    EXPECT_EQ(p.textureCoordsAt(2).u, 0.0f);
    EXPECT_EQ(p.textureCoordsAt(-1).u, 0.0f);

    // Reversing brings the coordinates to one per vertex first.
    p.reverse();
    ASSERT_EQ(p.textureCoords.count(), 3);
    // The single entry is first extended to 0.25, 0, 0 and then turned round, so 0.25 ends at
    // index 2 with its vertex. Reversing just the one entry would leave it at index 0.
    EXPECT_EQ(p.textureCoords[2].u, 0.25f);
    EXPECT_EQ(p.textureCoords[0].u, 0.0f);

    // The pointer form copies one entry per vertex.
    ZaTextureCoords three[3] = {{1, 1}, {2, 2}, {3, 3}};
    // No length is passed, so the array must hold at least as many entries as the polygon has
    // vertices, here three.
    p.setTextureCoords(three);
    ASSERT_EQ(p.textureCoords.count(), 3);
    EXPECT_EQ(p.textureCoords[2].v, 3.0f);
    // Source and destination are the same memory. The values must survive, so the old array may
    // not be released or cleared before it has been copied.
    p.setTextureCoords(p.textureCoords.data());
    EXPECT_EQ(p.textureCoords[1].u, 2.0f);
}

}  // namespace

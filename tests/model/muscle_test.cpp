// Guards muscles, flexible vertices and flexible polygons: the 'm' and 'f'
// records written byte for byte and read back, the muscle's name taken from
// at most 79 characters of its line and trimmed, body-id lines (blanks
// passed over, a tab an error, a last line without a line feed read like
// any other), every read and write message, the body-id helpers, copies and
// self-assignment, and the flexible-vertex normal.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaMuscle.h"
#include "tests/support/FileText.h"
#include "tests/support/Written.h"

namespace {

std::string Fixture(const char* name)
{
    return FixtureText(std::string("poly/") + name);
}

// Copies the ids in list order into a vector, so that a test can compare the whole sequence at
// once.
std::vector<int> Ids(const ZaMuscle& m)
{
    std::vector<int> ids;
    for (ZtList<int>::ConstRange r(m.bodyIds); !r.atEnd(); r.next()) ids.push_back(*r);
    return ids;
}

// Looks at the newest record only, so messages posted earlier by inner calls are allowed. The
// queue is shared between tests, and clearing it here keeps the next check from seeing this error.
// A failed ASSERT leaves just this helper, not the calling test.
void ExpectError(const char* message)
{
    ASSERT_TRUE(ztErrors.errorPending()) << message;
    EXPECT_STREQ(ztErrors.newest()->text().cStr(), message);
    ztErrors.clear();
}

TEST(Muscle, RecordIsWrittenExactlyAndReadBack)
{
    ZaMuscle m;
    EXPECT_TRUE(m.name.isNull());
    EXPECT_EQ(m.materialId, -1);
    m.materialId = 4;
    m.name = "biceps";
    m.bodyIds.append(2).append(3);
    EXPECT_EQ(Written(m), Fixture("muscle.txt"));

    // The first character is the record letter. read expects it to be consumed already, so the
    // text starts after it.
    std::istringstream in(Fixture("muscle.txt").substr(1));
    ZaMuscle back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.materialId, 4);
    EXPECT_STREQ(back.name.cStr(), "biceps");
    EXPECT_EQ(Ids(back), (std::vector<int>{2, 3}));
    EXPECT_EQ(Written(back), Fixture("muscle.txt"));

    ZaMuscle empty;
    empty.materialId = 1;
    empty.name = "x";
    // A muscle without bodies still writes its id line, which is then just a line feed. Reading
    // counts on that second line being there.
    EXPECT_EQ(Written(empty), "m 1 x\n\n");
    // The m at the end stands for the start of a following record. If the id line were read by
    // skipping whitespace freely, the reader would run past the line feed and stumble over it.
    std::istringstream ein(" 1 x\n\nm");
    ZaMuscle emptyBack;
    ASSERT_TRUE(emptyBack.read(ein));
    EXPECT_TRUE(Ids(emptyBack).empty());
    EXPECT_EQ(ein.get(), 'm') << "the record ends at its own line feed";
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST(Muscle, ReadingNamesAndBodyLines)
{
    // Two blanks, 96 letters a and zz make 100 characters. The cut at 79 keeps the two blanks and
    // 77 letters, and trimming then leaves 77, which is the expected name. Trimming before cutting
    // would give 79 instead.
    const std::string hundred = "  " + std::string(96, 'a') + "zz";  // 100 characters
    struct Case {
        const char* what;
        std::string text;
        std::string name;
        std::vector<int> ids;
    } cases[] = {
        {"trimmed name", " 7 \t long name  \n 1 2\n", "long name", {1, 2}},
        {"long line cut at 79 characters", " 7" + hundred + "\n  5  6\n", std::string(77, 'a'), {5, 6}},
        {"many blanks between ids", " 7 n\n      4 -1     9\n", "n", {4, -1, 9}},
        {"last line without a line feed", " 7 n\n 4 5", "n", {4, 5}},
        {"ids right at the end of the stream", " 7 n\n", "n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        ZaMuscle m;
        ASSERT_TRUE(m.read(in));
        EXPECT_EQ(std::string(m.name.cStr()), c.name);
        // The id line may be missing altogether: when the stream ends after the name's line feed,
        // the list is empty and reading still succeeds without a message.
        EXPECT_EQ(Ids(m), c.ids);
        EXPECT_FALSE(ztErrors.hasRecords());
    }
}

TEST(Muscle, ReadFailuresPostTheirMessages)
{
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"no material id", " x", "Unable to read material id for muscle data."},
        {"line ends after the id", " 4\n1 2\n", "Unable to read name for muscle data."},
        {"stream ends after the id", " 4", "Unable to read name for muscle data."},
        {"tab in the id line", " 4 n\n 1\t2\n", "Error reading body id for muscle."},
        {"word in the id line", " 4 n\n 1 x\n", "Error reading body id for muscle."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        ZaMuscle m;
        // When the line ends right after the id, reading must fail instead of taking the next
        // line, 1 2, as the name.
        EXPECT_FALSE(m.read(in));
        ExpectError(c.message);
    }
}

TEST(Muscle, BodyIdHelpersAndCopies)
{
    ZaMuscle m;
    m.name = "m";
    m.materialId = 2;
    m.bodyIds.append(1).append(3).append(1);
    EXPECT_TRUE(m.hasBodyId(3));
    EXPECT_FALSE(m.hasBodyId(2));
    // Replaces each occurrence and keeps the order: 1, 3, 1 becomes 8, 3, 8.
    m.replaceBodyId(1, 8);
    EXPECT_EQ(Ids(m), (std::vector<int>{8, 3, 8}));

    ZaMuscle copy(m);
    EXPECT_EQ(Ids(copy), Ids(m));
    EXPECT_EQ(copy.name, m.name);
    EXPECT_EQ(copy.materialId, 2);
    // Changing the copy must leave m as it was, which would fail if the two shared one id list.
    copy.replaceBodyId(3, 4);
    EXPECT_EQ(Ids(m), (std::vector<int>{8, 3, 8}));

    ZaMuscle& same = m;
    // Both sides are the same object. An assignment that emptied its list before copying would
    // lose 8, 3, 8 here.
    m = same;
    EXPECT_EQ(Ids(m), (std::vector<int>{8, 3, 8}));
    EXPECT_STREQ(m.name.cStr(), "m");
}

// Has to stay in step with flexible_polygon.txt, since two tests compare its output with that
// file. The first vertex keeps its initial mode 0 and no effects, the second has mode 1 and one
// effect, so both forms occur.
ZaFlexiblePolygon SampleFlexiblePolygon()
{
    ZaFlexiblePolygon p;
    p.bodyId = 1;
    p.materialId = 2;
    p.otherBodyId = 3;
    p.vertices.resize(2);
    p.vertices[0].setPosition(ZtPoint(0, 1, 2));
    p.vertices[1].setPosition(ZtPoint(3, 4, 5));
    p.vertices[1].mode = 1;
    p.vertices[1].addEffect(new ZaVertexFlex2Effect(0.75f, 3));
    return p;
}

TEST(FlexiblePolygon, RecordIsWrittenExactlyAndReadBack)
{
    ZaFlexiblePolygon fresh;
    EXPECT_EQ(fresh.bodyId + fresh.materialId + fresh.otherBodyId, 0);
    EXPECT_TRUE(fresh.vertices.isEmpty());

    EXPECT_EQ(Written(SampleFlexiblePolygon()), Fixture("flexible_polygon.txt"));
    std::istringstream in(Fixture("flexible_polygon.txt").substr(1));
    ZaFlexiblePolygon back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.bodyId, 1);
    EXPECT_EQ(back.materialId, 2);
    EXPECT_EQ(back.otherBodyId, 3);
    ASSERT_EQ(back.vertices.count(), 2);
    EXPECT_EQ(back.vertices[0].mode, 0);
    EXPECT_EQ(back.vertices[1].mode, 1);
    EXPECT_EQ(Written(back), Fixture("flexible_polygon.txt"));
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST(FlexiblePolygon, ReadAndWriteFailuresPostTheirMessages)
{
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"body id", "", "Unable to read body id."},
        {"material id", "1", "Unable to read material id."},
        {"count", "1 2 x", "Unable to read number of vertices."},
        {"negative count", "1 2 -4 3", "Unable to read number of vertices."},
        {"absurd count", "1 2 1999999999 3", "Unable to read number of vertices."},
        {"other body id", "1 2 1", "Unable to read other body id."},
        {"mode", "1 2 1 3 x", "Unable to read flexible vertex."},
        {"vertex", "1 2 1 3 0 1 2", "Unable to read flexible vertex."},
        {"count beyond the data", "1 2 70000 3 0 1 2 3 -1", "Unable to read flexible vertex."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        ZaFlexiblePolygon p;
        EXPECT_FALSE(p.read(in));
        // The vertex posts its own message first, as the direct read below shows with the mode,
        // and the polygon adds a broader one after it. The newest record is therefore the
        // polygon's. A count of 70000 gets past the count check and fails only at the second
        // vertex, for which there is no data.
        ExpectError(c.message);
    }

    std::istringstream in("x");
    ZaFlexibleVertex v;
    EXPECT_FALSE(v.read(in));
    ExpectError("Unable to read mode.");

    std::ostringstream bad;
    // With badbit set beforehand the very first insertion fails, so the message must be the one
    // for the header line, not one for a vertex.
    bad.setstate(std::ios::badbit);
    EXPECT_FALSE(SampleFlexiblePolygon().write(bad));
    ExpectError("Unable to write body id, material id, numberof vertices, and other body id.");
    EXPECT_FALSE(v.write(bad));
    ExpectError("Unable to write mode.");
}

TEST(FlexiblePolygon, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    ZaFlexiblePolygon original = SampleFlexiblePolygon();
    ZaFlexiblePolygon copy;
    copy = original;
    ASSERT_EQ(copy.vertices.count(), 2);
    EXPECT_EQ(copy.vertices[1].mode, 1);
    ASSERT_EQ(copy.vertices[1].effects.count(), 1);
    // Equal contents are not enough: the copy needs an effect object of its own, or a change
    // through one polygon would show in the other.
    EXPECT_NE(copy.vertices[1].effects[0], original.vertices[1].effects[0]);
    ZaFlexiblePolygon& same = copy;
    copy = same;
    EXPECT_EQ(Written(copy), Fixture("flexible_polygon.txt"));

    ZaFlexibleVertex& v = copy.vertices[1];
    // Both sides name the same array element, so this is a self-assignment of a single vertex. Its
    // effect must survive and must not be doubled.
    v = copy.vertices[1];
    EXPECT_EQ(v.mode, 1);
    EXPECT_EQ(v.effects.count(), 1);
}

TEST(FlexiblePolygon, NormalOfConsecutiveTriples)
{
    struct Case {
        const char* what;
        std::vector<ZtPoint> points;
        ZtPoint normal;
    } cases[] = {
        {"counter-clockwise square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"clockwise triangle", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {"two vertices", {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}},
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZtArray<ZaFlexibleVertex> v(static_cast<int>(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i) v[int(i)].setPosition(c.points[i]);
        // The sign follows the right-hand rule. For the clockwise triangle the first two edges are
        // (0,1,0) and (1,-1,0), and their cross product is (0,0,-1). Fewer than three vertices, or
        // points on one line, give the zero vector instead of a division by zero length.
        ZtPoint n = ZaFlexibleVertexNormal(v);
        EXPECT_FLOAT_EQ(n.x, c.normal.x);
        EXPECT_FLOAT_EQ(n.y, c.normal.y);
        EXPECT_FLOAT_EQ(n.z, c.normal.z);
    }
}

}  // namespace

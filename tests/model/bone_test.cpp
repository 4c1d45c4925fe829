// Bones: the 'B' record is written and read back exactly, each failing
// field names itself, and the prism about the bone has the points and
// bounds that the mass estimate relies on, for a proper and for a
// degenerate bone.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "foundation/ZtError.h"
#include "model/ZaBone.h"
#include "tests/support/ErrorTexts.h"

namespace {

// Exercises a bone's two jobs, its text record (write and read) and the prism laid about its axis
// (prismPoints and boundingBox). The tests get their bones from MakeBone, call one of these
// methods and compare the outcome with literal values. Failures are reported twice, by a false
// return and by a message in the program-wide ztErrors list. The fixture empties that list before
// and after each test, so the newest message belongs to the test that looks at it.
class BoneTest : public ::testing::Test {
  protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

ZaBone MakeBone(int body, int material, ZtPoint a, ZtPoint b)
{
    ZaBone bone;
    bone.bodyId = body;
    bone.materialId = material;
    bone.firstPoint = a;
    bone.secondPoint = b;
    return bone;
}

TEST_F(BoneTest, RecordIsWrittenInFixedNotationAndReadBack)
{
    // All the coordinates are exact in binary and need at most three decimals, so six decimals
    // lose nothing and the exact float comparisons below can hold.
    const ZaBone bone = MakeBone(3, 7, ZtPoint(1.5f, -2.0f, 0.25f), ZtPoint(0.0f, 10.0f, -3.125f));
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(6);
    ASSERT_TRUE(bone.write(out));
    EXPECT_EQ(out.str(),
              "B  3  7\n"
              "1.500000  -2.000000  0.250000  0.000000  10.000000  -3.125000\n");

    // substr(1) drops the leading B: read starts at the body id and would fail on a letter.
    std::istringstream in(out.str().substr(1));
    ZaBone back;
    ASSERT_TRUE(back.read(in));
    EXPECT_FALSE(ztErrors.hasRecords());
    EXPECT_EQ(back.bodyId, 3);
    EXPECT_EQ(back.materialId, 7);
    EXPECT_EQ(back.firstPoint.x, 1.5f);
    EXPECT_EQ(back.firstPoint.y, -2.0f);
    EXPECT_EQ(back.firstPoint.z, 0.25f);
    EXPECT_EQ(back.secondPoint.x, 0.0f);
    EXPECT_EQ(back.secondPoint.y, 10.0f);
    EXPECT_EQ(back.secondPoint.z, -3.125f);
}

TEST_F(BoneTest, ReadingStopsAtTheFirstBadFieldAndNamesIt)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The texts go through the record in field order, each ending early or turning non-numeric one
    // field further on.
    const Case cases[] = {
        {"", "Unable to read body id."},
        {"x 2\n", "Unable to read body id."},
        {"1\n", "Unable to read material id."},
        {"1 two\n", "Unable to read material id."},
        {"1 2\n0 0\n", "Unable to read first bone coordinate."},
        {"1 2\n0 0 z 1 1 1\n", "Unable to read first bone coordinate."},
        {"1 2\n0 0 0 1 1\n", "Unable to read second bone coordinate."},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case. Without this the message of the previous case
        // would still be in the list and the hasNext check would fail.
        ztErrors.clear();
        std::istringstream in(c.text);
        // The starting values are negative and appear in none of the texts, so a kept value can be
        // told from one that was read.
        ZaBone bone = MakeBone(-5, -6, ZtPoint(-7, -7, -7), ZtPoint(-8, -8, -8));
        EXPECT_FALSE(bone.read(in)) << c.text;
        EXPECT_EQ(NewestError(), c.message) << c.text;
        EXPECT_FALSE(ztErrors.newest()->hasNext()) << "one message per failure: " << c.text;
        // The field that failed keeps its old value.
        if (c.message == std::string("Unable to read body id.")) {
            EXPECT_EQ(bone.bodyId, -5) << c.text;
        }
        if (c.message == std::string("Unable to read material id.")) {
            EXPECT_EQ(bone.materialId, -6) << c.text;
        }
        // In "0 0 z" the x coordinate is readable, yet firstPoint.x must stay -7: a point is
        // stored whole or not at all.
        if (c.message == std::string("Unable to read first bone coordinate.")) {
            EXPECT_EQ(bone.firstPoint.x, -7.0f) << c.text;
        }
        if (c.message == std::string("Unable to read second bone coordinate.")) {
            EXPECT_EQ(bone.secondPoint.x, -8.0f) << c.text;
        }
    }
}

TEST_F(BoneTest, WritingToAFailedStreamPostsTheBodyIdMessage)
{
    std::ostringstream out;
    // With badbit set beforehand nothing can be inserted, so write gives up at its first check.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(MakeBone(1, 2, ZtPoint(), ZtPoint()).write(out));
    EXPECT_EQ(NewestError(), "Unable to write body id.");
}

TEST_F(BoneTest, PrismPointsCircleBothEnds)
{
    // The axis runs along z, so the end polygons lie in the planes z = 0 and z = 1. With 4 sides
    // and radius 1 the corners sit on the diagonals, at cos 45 = 0.7071 in x and y.
    const ZaBone bone = MakeBone(1, 1, ZtPoint(0.0f, 0.0f, 0.0f), ZtPoint(0.0f, 0.0f, 1.0f));
    ZtArray<ZtPoint> points;
    bone.prismPoints(points, 4, 1.0f);
    ASSERT_EQ(points.count(), 8);
    const float h = 0.70710678f;
    // The first 4 points circle the first end and the next 4 the second end, in the same angular
    // order, so k and 4 + k are joined by one edge of the prism.
    for (int k = 0; k < 4; ++k) {
        const ZtPoint& low = points[k];
        const ZtPoint& high = points[4 + k];
        EXPECT_NEAR(std::fabs(low.x), h, 1e-5) << k;
        EXPECT_NEAR(std::fabs(low.y), h, 1e-5) << k;
        EXPECT_EQ(low.z, 0.0f) << k;
        EXPECT_EQ(high.x, low.x) << k;
        EXPECT_EQ(high.y, low.y) << k;
        EXPECT_EQ(high.z, 1.0f) << k;
    }
    // The four points are four distinct corners, a quarter turn apart.
    for (int k = 0; k < 4; ++k) {
        // The product is 0 for neighbours such as (h, h) and (-h, h), but 1 for two equal corners,
        // which the absolute values above would let through.
        const ZtPoint& a = points[k];
        const ZtPoint& b = points[(k + 1) % 4];
        EXPECT_NEAR(a.x * b.x + a.y * b.y, 0.0f, 1e-5) << k;
    }
}

TEST_F(BoneTest, DegenerateBoneGetsAPrismAlongZ)
{
    // Both ends coincide, so they give no axis direction. The prism then runs from -1.5 to 1.5
    // along z, and its corners lie 1.5 from the axis although the radius passed is 1.
    const ZaBone bone = MakeBone(1, 1, ZtPoint(), ZtPoint());
    ZtArray<ZtPoint> points;
    bone.prismPoints(points, 6, 1.0f);
    ASSERT_EQ(points.count(), 12);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(points[k].z, -1.5f) << k;
        EXPECT_EQ(points[6 + k].z, 1.5f) << k;
        EXPECT_NEAR(std::hypot(points[k].x, points[k].y), 1.5, 1e-5) << k;
        EXPECT_NEAR(std::hypot(points[6 + k].x, points[6 + k].y), 1.5, 1e-5) << k;
    }

    // 99 lies outside the prism, so a bound that was never set shows up. With 4 sides the corners
    // are on the diagonals: 1.5 * 0.70711 = 1.06066.
    float minX = 99, maxX = 99, minY = 99, maxY = 99, minZ = 99, maxZ = 99;
    bone.boundingBox(minX, maxX, minY, maxY, minZ, maxZ, 4, 1.0f);
    EXPECT_NEAR(minX, -1.06066, 1e-4);
    EXPECT_NEAR(maxX, 1.06066, 1e-4);
    EXPECT_NEAR(minY, -1.06066, 1e-4);
    EXPECT_NEAR(maxY, 1.06066, 1e-4);
    EXPECT_EQ(minZ, -1.5f);
    EXPECT_EQ(maxZ, 1.5f);
}

TEST_F(BoneTest, BoundingBoxOfASlantedBoneHoldsBothEnds)
{
    const ZaBone bone = MakeBone(1, 1, ZtPoint(1.0f, 2.0f, 3.0f), ZtPoint(4.0f, 6.0f, 3.0f));
    float minX, maxX, minY, maxY, minZ, maxZ;
    // With 16 sides some corner is within 11.25 degrees of the z direction, so the bound falls
    // short by at most 0.5 * (1 - cos 11.25) = 0.0096, just inside the 0.01 tolerance.
    bone.boundingBox(minX, maxX, minY, maxY, minZ, maxZ, 16, 0.5f);
    // A radius of 0.5 about an axis in the z = 3 plane: z spans 2.5 to 3.5
    // within the polygon's approximation of the circle.
    EXPECT_NEAR(minZ, 2.5f, 0.01f);
    EXPECT_NEAR(maxZ, 3.5f, 0.01f);
    // The axis direction is (3, 4, 0) / 5, so a full circle of radius 0.5 reaches 0.4 past the
    // ends in x and 0.3 in y. The bounds must therefore lie strictly outside the end points.
    EXPECT_LT(minX, 1.0f);
    EXPECT_GT(maxX, 4.0f);
    EXPECT_LT(minY, 2.0f);
    EXPECT_GT(maxY, 6.0f);
}

TEST_F(BoneTest, NoPointsLeaveTheBoundsAlone)
{
    const ZaBone bone = MakeBone(1, 1, ZtPoint(), ZtPoint(1.0f, 0.0f, 0.0f));
    float minX = 7, maxX = 7, minY = 7, maxY = 7, minZ = 7, maxZ = 7;
    // The bone is proper but 0 sides yield no points, so the caller's values must survive.
    bone.boundingBox(minX, maxX, minY, maxY, minZ, maxZ, 0, 1.0f);
    EXPECT_EQ(minX, 7.0f);
    EXPECT_EQ(maxZ, 7.0f);
}

} // namespace

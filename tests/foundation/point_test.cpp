// Guards the point and vector operations: the row-vector and column-vector
// transforms with their division by w and their left-to-right float sums,
// the operand order of the cross product, the choice of axis for a
// perpendicular, the float tolerance of isEqual and the printed form.
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtMatrix3.h"
#include "foundation/geometry/ZtPoint.h"
#include "tests/support/GeometryElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

ZtCoordSystem MakeCoordSystem(std::vector<float> elements)
{
    ZtCoordSystem m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = elements[i];
    return m;
}

struct TransformCase
{
    const char* name;
    std::vector<float> matrix;
    ZtPoint p;
    ZtPoint rowForm;    // (p, 1) · M / w
    ZtPoint columnForm; // M · (p, 1) / w
};

const float kThreeSevenths = 0x1.b6db6ep-2f;

const TransformCase kTransformCases[] = {
    // Quarter turn about Z (X goes to Y) with a translation along X.
    {"turn and translation",
     {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1},
     ZtPoint(1, 2, 3), ZtPoint(-1, 1, 3), ZtPoint(1, -0.5f, 1.5f)},
    // A non-zero column 3 makes w depend on the point in the row form only.
    {"projective column",
     {2, 0, 0, 1, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1},
     ZtPoint(1, 1, 1), ZtPoint(1, 2, 4), ZtPoint(3, 4, 8)},
    // The sums run left to right in float: 1e8 + 1 is lost before -1e8.
    {"float sum order",
     {1e8f, 0, 0, 0, 1, 1, 0, 0, -1e8f, 0, 1, 0, 1, 0, 0, 1},
     ZtPoint(1, 1, 1), ZtPoint(1, 1, 1), ZtPoint(5e7f, 1, -5e7f)},
    // A true division by w, not a multiplication by its reciprocal.
    {"division by w",
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 7},
     ZtPoint(3, 0, 0), ZtPoint(kThreeSevenths, 0, 0), ZtPoint(kThreeSevenths, 0, 0)},
};

TEST(PointTransform, ByCoordSystemInBothForms)
{
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.name);
        const ZtCoordSystem m = MakeCoordSystem(c.matrix);

        ZtPoint out;
        ZtPointTimesCoordSystem(out, c.p, m);
        EXPECT_EQ(Components(out), Components(c.rowForm));
        ZtCoordSystemTimesPoint(out, m, c.p);
        EXPECT_EQ(Components(out), Components(c.columnForm));

        ZtPoint inPlace = c.p;
        inPlace.transformBy(m);
        EXPECT_EQ(Components(inPlace), Components(c.rowForm));
        inPlace = c.p;
        inPlace.leftMultiply(m);
        EXPECT_EQ(Components(inPlace), Components(c.columnForm));
    }
}

TEST(PointTransform, ZeroWGivesNonFiniteValues)
{
    ZtCoordSystem m;
    m.m[15] = 0;
    ZtPoint p(1, 0, 0);
    p.transformBy(m);
    EXPECT_TRUE(std::isinf(p.x));
    EXPECT_TRUE(std::isnan(p.y)); // 0 / 0
}

TEST(PointTransform, ByMatrix3AsRowAndAsColumn)
{
    ZtMatrix3 a;
    const float elements[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    for (int i = 0; i < 9; ++i)
        a.m[i] = elements[i];

    struct Case
    {
        ZtPoint p;
        ZtPoint row;
        ZtPoint column;
    };
    const Case cases[] = {
        {ZtPoint(1, 0, 0), ZtPoint(1, 2, 3), ZtPoint(1, 4, 7)},
        {ZtPoint(0, 0, 1), ZtPoint(7, 8, 10), ZtPoint(3, 6, 10)},
        {ZtPoint(1, -1, 2), ZtPoint(11, 13, 17), ZtPoint(5, 11, 19)},
    };
    for (const Case& c : cases) {
        ZtPoint out;
        ZtPointTimesMatrix3(out, c.p, a);
        EXPECT_EQ(Components(out), Components(c.row));
        ZtMatrix3TimesPoint(out, a, c.p);
        EXPECT_EQ(Components(out), Components(c.column));

        ZtPoint inPlace = c.p;
        inPlace.transformBy(a);
        EXPECT_EQ(Components(inPlace), Components(c.row));
        inPlace = c.p;
        inPlace.leftMultiply(a);
        EXPECT_EQ(Components(inPlace), Components(c.column));
    }
}

TEST(PointVector, CrossProductKeepsOperandOrderAndMayOverwriteAnInput)
{
    struct Case
    {
        ZtPoint a, b, cross;
    };
    const Case cases[] = {
        {ZtPoint(1, 0, 0), ZtPoint(0, 1, 0), ZtPoint(0, 0, 1)},
        {ZtPoint(0, 1, 0), ZtPoint(1, 0, 0), ZtPoint(0, 0, -1)},
        {ZtPoint(1, 2, 3), ZtPoint(4, 5, 6), ZtPoint(-3, 6, -3)},
        {ZtPoint(2, 0, 0), ZtPoint(4, 0, 0), ZtPoint(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Components(ZtCrossProduct(c.a, c.b)), Components(c.cross));

        ZtPoint out(9, 9, 9);
        EXPECT_EQ(&ZtCrossProductInto(out, c.a, c.b), &out);
        EXPECT_EQ(Components(out), Components(c.cross));

        ZtPoint first = c.a;
        ZtCrossProductInto(first, first, c.b);
        EXPECT_EQ(Components(first), Components(c.cross));
        ZtPoint second = c.b;
        ZtCrossProductInto(second, c.a, second);
        EXPECT_EQ(Components(second), Components(c.cross));
    }
}

TEST(PointVector, DotProductAndLengthInSinglePrecision)
{
    EXPECT_EQ(ZtDotProduct(ZtPoint(1, 2, 3), ZtPoint(4, 5, 6)), 32.0f);
    // Left to right in float the 1 is absorbed by 1e8 before -1e8 cancels it.
    EXPECT_EQ(ZtDotProduct(ZtPoint(1e8f, 1, -1e8f), ZtPoint(1, 1, 1)), 0.0f);

    EXPECT_EQ(ZtVectorLength(ZtPoint(3, 4, 0)), 5.0f);
    EXPECT_EQ(ZtVectorLength(ZtPoint(0, 0, 0)), 0.0f);
    // The float sum of squares rounds differently from a double one; the
    // double path would give 0x1.353eb8p+9.
    EXPECT_EQ(ZtVectorLength(ZtPoint(119.0625f, 52.75f, 604.625f)), 0x1.353eb6p+9f);
}

TEST(PointVector, PerpendicularChoosesAxisWithTiesTowardsX)
{
    struct Case
    {
        ZtPoint v, perpendicular;
    };
    const Case cases[] = {
        {ZtPoint(1, 1, 0), ZtPoint(1, -1, 0)},  // |x| = |y|: Z axis
        {ZtPoint(0, 1, 1), ZtPoint(0, 1, -1)},  // |y| = |z| > |x|: X axis
        {ZtPoint(0, 0, 1), ZtPoint(-1, 0, 0)},  // Y axis
        {ZtPoint(1, 1, 1), ZtPoint(1, -1, 0)},  // all equal: Z axis
        {ZtPoint(0, -2, 1), ZtPoint(0, 1, 2)},  // |y| largest: X axis
        {ZtPoint(1, 2, 3), ZtPoint(-3, 0, 1)},  // |z| largest: Y axis
        {ZtPoint(0, 0, 0), ZtPoint(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const ZtPoint p = ZtPerpendicular(c.v);
        EXPECT_EQ(Components(p), Components(c.perpendicular));
        EXPECT_EQ(ZtDotProduct(p, c.v), 0.0f);
    }
}

TEST(PointCompare, IsEqualUsesTheFloatDifferenceAgainstADoubleBound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        ZtPoint a, b;
        bool equal;
    };
    const Case cases[] = {
        {ZtPoint(0, 0, 0), ZtPoint(0.0002f, 0, 0), false},
        {ZtPoint(0, 0, 0), ZtPoint(0.00005f, 0, 0), true},
        {ZtPoint(0, 0, 0), ZtPoint(0, 0, -0.00005f), true},
        {ZtPoint(0, 0, 0), ZtPoint(0, 0.0002f, 0), false},
        {ZtPoint(0, 0, 0), ZtPoint(0, 0, -0.0002f), false},
        // 0.0001f lies just below the double 0.0001: equal.
        {ZtPoint(0.0001f, 0, 0), ZtPoint(0, 0, 0), true},
        // Exactly the difference exceeds 0.0001, but in float it rounds to
        // 0.0001f, which does not.
        {ZtPoint(0.0001f, 0, 0), ZtPoint(-3e-12f, 0, 0), true},
        {ZtPoint(1000, 2000, 3000), ZtPoint(1000, 2000, 3000.001f), false},
        {ZtPoint(nan, 0, 0), ZtPoint(nan, 0, 0), false},
        {ZtPoint(0, 0, nan), ZtPoint(0, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.isEqual(c.b), c.equal) << c.a << " against " << c.b;
        EXPECT_EQ(c.b.isEqual(c.a), c.equal) << c.b << " against " << c.a;
    }
}

TEST(PointPrint, ComponentsAsDoublesWithTheStreamSettings)
{
    struct Case
    {
        ZtPoint p;
        int precision;
        bool fixed;
        const char* text;
    };
    const Case cases[] = {
        {ZtPoint(1, 2.5f, -3), 6, false, "[ 1  2.5  -3 ]"},
        {ZtPoint(3.14159f, 0, 1e-7f), 3, false, "[ 3.14  0  1e-07 ]"},
        {ZtPoint(1, 2.5f, -3), 2, true, "[ 1.00  2.50  -3.00 ]"},
        // The float's own value, widened, not the decimal it came from.
        {ZtPoint(0.1f, 0, 0), 17, false, "[ 0.10000000149011612  0  0 ]"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        os.precision(c.precision);
        if (c.fixed)
            os << std::fixed;
        os << c.p;
        EXPECT_EQ(os.str(), c.text);
    }
}

TEST(PointConstants, ZeroPointAndNewPointsAreAtTheOrigin)
{
    EXPECT_EQ(Components(ZtZeroPoint), Components(ZtPoint(0, 0, 0)));
    EXPECT_EQ(Components(ZtPoint()), Components(ZtPoint(0, 0, 0)));
    const ZtPoint2D flat;
    EXPECT_EQ(flat.x, 0.0f);
    EXPECT_EQ(flat.y, 0.0f);
    static_assert(sizeof(ZtPoint) == 3 * sizeof(float));
    static_assert(sizeof(ZtPoint2D) == 2 * sizeof(float));
}

} // namespace

// Guards the interpolation of scalars, rotations and coordinate systems:
// the quadratic hits its three samples, rotations turn the shorter way,
// the quadratic rotation passes through its samples, translations follow
// the same curves, column 3 of a result is always (0, 0, 0, 1), and equal
// parameters give non-finite values without a crash.

#include "foundation/geometry/ZtInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/ZtEulerAngles.h"

namespace {

ZtMatrix3 Euler(float x, float y, float z)
{
    const float angles[3] = {x, y, z};
    const int order[3] = {3, 2, 1};
    ZtMatrix3 m;
    ZtEulerToMatrix3(m, angles, order);
    return m;
}

TEST(Interpolation, QuadraticThroughThreePoints)
{
    struct Case {
        float k1, y1, k2, y2, k3, y3, t, expect;
    } cases[] = {
        {0, 0, 1, 1, 2, 4, 3, 9},       {0, 0, 1, 1, 2, 4, 0, 0},     {0, 0, 1, 1, 2, 4, 1, 1},
        {0, 0, 1, 1, 2, 4, 2, 4},       {-1, 5, 0.5f, 2, 4, -3, -1, 5}, {-1, 5, 0.5f, 2, 4, -3, 0.5f, 2},
        {-1, 5, 0.5f, 2, 4, -3, 4, -3}, {1, 3, 2, 3, 3, 3, 7, 3},     {0, 1, 1, 3, 2, 5, 10, 21},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ZtQuadraticInterpolate(c.k1, c.y1, c.k2, c.y2, c.k3, c.y3, c.t), c.expect, 1e-4)
            << c.k1 << " " << c.k2 << " " << c.k3 << " at " << c.t;
    EXPECT_FALSE(std::isfinite(ZtQuadraticInterpolate(1, 0, 1, 1, 2, 4, 0.5f)));
}

TEST(Interpolation, LinearRotation)
{
    const ZtMatrix3 a = Euler(0.2f, -0.5f, 1.0f), b = Euler(1.1f, 0.3f, -0.4f);
    ZtMatrix3 out;
    ZtInterpolateRotationInto(out, a, b, 0);
    EXPECT_TRUE(out.isEqual(a));
    EXPECT_EQ(&ZtInterpolateRotation(out, a, b, 1), &out);
    EXPECT_TRUE(out.isEqual(b));

    // Half-way from the identity to 3.5 radians about +Z is the shorter
    // way: about -1.39 radians.
    ZtInterpolateRotationInto(out, ZtMatrix3(1.0f), Euler(0, 0, 3.5f), 0.5f);
    EXPECT_TRUE(out.isEqual(Euler(0, 0, (3.5f - 6.2831855f) / 2)));

    // Between two rotations about one axis the angle is interpolated.
    ZtInterpolateRotationInto(out, Euler(0.2f, 0, 0), Euler(1.0f, 0, 0), 0.25f);
    EXPECT_TRUE(out.isEqual(Euler(0.4f, 0, 0)));

    // out may be an input.
    ZtMatrix3 same = a;
    ZtInterpolateRotationInto(same, same, b, 1);
    EXPECT_TRUE(same.isEqual(b));
}

TEST(Interpolation, QuadraticRotationPassesThroughItsSamples)
{
    const ZtMatrix3 a = Euler(0.2f, -0.5f, 1.0f), b = Euler(0.6f, -0.1f, 0.7f),
                    c = Euler(1.1f, 0.3f, -0.4f);
    const float k1 = 0, k2 = 1.5f, k3 = 2;
    ZtMatrix3 out;
    ZtQuadraticInterpolateRotationInto(out, a, b, c, k1, k2, k3, k2);
    EXPECT_TRUE(out == b);
    ZtQuadraticInterpolateRotationInto(out, a, b, c, k1, k2, k3, k1);
    EXPECT_TRUE(out.isEqual(a));
    EXPECT_EQ(&ZtQuadraticInterpolateRotation(out, a, b, c, k1, k2, k3, k3), &out);
    EXPECT_TRUE(out.isEqual(c));

    // Evenly spread samples about one axis: the angle follows the parabola.
    ZtQuadraticInterpolateRotationInto(out, Euler(0, 0, 0), Euler(0, 0.5f, 0), Euler(0, 2.0f, 0), 0,
                                       1, 2, 1.5f);
    EXPECT_TRUE(out.isEqual(Euler(0, 1.125f, 0)));

    // Equal parameters make the rotation vector not-a-number, which counts
    // as no turn away from the middle sample.
    ZtQuadraticInterpolateRotationInto(out, a, b, c, 1, 1, 2, 0.5f);
    EXPECT_TRUE(out == b);
}

TEST(Interpolation, CoordSystems)
{
    ZtCoordSystem a(Euler(0.1f, 0.2f, 0.3f), ZtPoint(0, 2, -4));
    ZtCoordSystem b(Euler(0.5f, -0.2f, 0.9f), ZtPoint(2, 6, 0));
    ZtCoordSystem c(Euler(0.8f, -0.4f, 1.2f), ZtPoint(4, 2, 8));
    a.m[3] = 0.5f;  // column 3 of the inputs is ignored
    b.m[15] = 2.0f;

    const ZtCoordSystem mid = ZtInterpolateCoordSystem(a, b, 0.5f);
    ZtMatrix3 ra, rb, expect, got;
    a.getRotation(ra);
    b.getRotation(rb);
    ZtInterpolateRotationInto(expect, ra, rb, 0.5f);
    mid.getRotation(got);
    EXPECT_TRUE(got == expect);
    EXPECT_FLOAT_EQ(mid.m[12], 1);
    EXPECT_FLOAT_EQ(mid.m[13], 4);
    EXPECT_FLOAT_EQ(mid.m[14], -2);
    for (int i : {3, 7, 11})
        EXPECT_EQ(mid.m[i], 0);
    EXPECT_EQ(mid.m[15], 1);

    ZtCoordSystem into = a;
    ZtInterpolateCoordSystemInto(into, into, b, 0.5f);
    EXPECT_TRUE(into == mid);

    const ZtCoordSystem q = ZtQuadraticInterpolateCoordSystem(a, b, c, 0, 1, 2, 1);
    ZtMatrix3 qr;
    q.getRotation(qr);
    EXPECT_TRUE(qr == rb);
    const ZtCoordSystem q3 = ZtQuadraticInterpolateCoordSystem(a, b, c, 0, 1, 2, 3);
    // Translations follow each component's parabola: x through 0, 2, 4,
    // y through 2, 6, 2, z through -4, 0, 8.
    EXPECT_NEAR(q3.m[12], 6, 1e-4);
    EXPECT_NEAR(q3.m[13], -10, 1e-4);
    EXPECT_NEAR(q3.m[14], 20, 1e-4);
    EXPECT_EQ(q3.m[3], 0);
    EXPECT_EQ(q3.m[15], 1);
    ZtCoordSystem qInto;
    ZtQuadraticInterpolateCoordSystemInto(qInto, a, b, c, 0, 1, 2, 3);
    EXPECT_TRUE(qInto == q3);

    const ZtCoordSystem bad = ZtQuadraticInterpolateCoordSystem(a, b, c, 1, 1, 2, 0.5f);
    EXPECT_FALSE(bad.isValid());
}

} // namespace

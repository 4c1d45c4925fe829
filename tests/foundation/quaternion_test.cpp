// Guards quaternions: agreement of the matrix conversions in both
// directions, the Hamilton product and the small component-wise operations,
// rotation of a vector, and spherical interpolation including its ends and
// the missing sign flip between opposite hemispheres.

#include "foundation/geometry/ZtQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry/ZtEulerAngles.h"

namespace {

ZtQuaternion Q(float w, float x, float y, float z)
{
    ZtQuaternion q;
    q.w = w, q.x = x, q.y = y, q.z = z;
    return q;
}

void ExpectQ(const ZtQuaternion& q, float w, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(q.w, w, 1e-5) << what;
    EXPECT_NEAR(q.x, x, 1e-5) << what;
    EXPECT_NEAR(q.y, y, 1e-5) << what;
    EXPECT_NEAR(q.z, z, 1e-5) << what;
}

ZtMatrix3 Euler(float x, float y, float z)
{
    const float angles[3] = {x, y, z};
    const int order[3] = {2, 3, 1};
    ZtMatrix3 m;
    ZtEulerToMatrix3(m, angles, order);
    return m;
}

TEST(Quaternion, MatrixConversionsAgree)
{
    const float triples[][3] = {
        {0, 0, 0}, {0.3f, -1.1f, 2.0f}, {2.8f, 0.2f, -0.4f}, {-1.0f, 1.4f, 3.0f}, {0.1f, 1.5f, 0.1f},
    };
    for (const auto& t : triples) {
        const ZtMatrix3 m = Euler(t[0], t[1], t[2]);
        ZtQuaternion q;
        ZtMatrix3ToQuaternion(m, q);
        EXPECT_NEAR(ZtQuaternionDot(q, q), 1.0f, 1e-5);
        ZtMatrix3 back;
        ZtQuaternionToMatrix3(back, q);
        EXPECT_TRUE(back.isEqual(m)) << t[0] << " " << t[1] << " " << t[2];

        float plain[4];
        ZtMatrix3ToQuaternion(m, plain);
        EXPECT_EQ(plain[0], q.w);
        EXPECT_EQ(plain[1], q.x);
        EXPECT_EQ(plain[2], q.y);
        EXPECT_EQ(plain[3], q.z);
    }

    // A quarter turn about Z.
    const float quarter = 1.5707964f;
    ZtQuaternion q;
    ZtMatrix3ToQuaternion(Euler(0, 0, quarter), q);
    ExpectQ(q, std::cos(quarter / 2), 0, 0, std::sin(quarter / 2), "quarter turn");

    // A zero quaternion is not normalised first: it gives the identity.
    ZtMatrix3 m(3.0f);
    ZtQuaternionToMatrix3(m, Q(0, 0, 0, 0));
    EXPECT_TRUE(m == ZtMatrix3(1.0f));
}

TEST(Quaternion, ProductAndComponentOperations)
{
    struct Case {
        const char* what;
        ZtQuaternion a, b, expect;
    } cases[] = {
        {"i j = k", Q(0, 1, 0, 0), Q(0, 0, 1, 0), Q(0, 0, 0, 1)},
        {"j i = -k", Q(0, 0, 1, 0), Q(0, 1, 0, 0), Q(0, 0, 0, -1)},
        {"i i = -1", Q(0, 1, 0, 0), Q(0, 1, 0, 0), Q(-1, 0, 0, 0)},
        {"general", Q(1, 2, 3, 4), Q(5, 6, 7, 8), Q(-60, 12, 30, 24)},
    };
    for (const Case& c : cases) {
        ZtQuaternion out;
        EXPECT_EQ(&ZtQuaternionMultiply(out, c.a, c.b), &out);
        ExpectQ(out, c.expect.w, c.expect.x, c.expect.y, c.expect.z, c.what);
        // out may be an input
        ZtQuaternion a = c.a;
        ZtQuaternionMultiply(a, a, c.b);
        ExpectQ(a, c.expect.w, c.expect.x, c.expect.y, c.expect.z, c.what);
    }

    const ZtQuaternion q = Q(1, 2, 3, 4), r = Q(0.5f, -1, 0, 2);
    ZtQuaternion out;
    ZtQuaternionConjugate(out, q);
    ExpectQ(out, 1, -2, -3, -4, "conjugate");
    ZtQuaternionNegate(out, q);
    ExpectQ(out, -1, -2, -3, -4, "negate");
    ZtQuaternionScale(out, q, 0.5f);
    ExpectQ(out, 0.5f, 1, 1.5f, 2, "scale");
    ZtQuaternionAdd(out, q, r);
    ExpectQ(out, 1.5f, 1, 3, 6, "add");
    EXPECT_FLOAT_EQ(ZtQuaternionDot(q, r), 6.5f);
}

TEST(Quaternion, RotateVectorMatchesTheMatrix)
{
    const ZtMatrix3 m = Euler(0.7f, -0.2f, 1.9f);
    ZtQuaternion q;
    ZtMatrix3ToQuaternion(m, q);
    const ZtPoint points[] = {{1, 0, 0}, {0, 1, 0}, {0.3f, -2, 5}};
    for (const ZtPoint& p : points) {
        ZtPoint byMatrix, byQuaternion;
        ZtPointTimesMatrix3(byMatrix, p, m);
        ZtQuaternionRotateVector(byQuaternion, p, q);
        EXPECT_NEAR(byQuaternion.x, byMatrix.x, 1e-5);
        EXPECT_NEAR(byQuaternion.y, byMatrix.y, 1e-5);
        EXPECT_NEAR(byQuaternion.z, byMatrix.z, 1e-5);
        ZtPoint same = p;
        ZtQuaternionRotateVector(same, same, q);
        EXPECT_EQ(same.x, byQuaternion.x);
        EXPECT_EQ(same.z, byQuaternion.z);
    }
}

TEST(Quaternion, Slerp)
{
    const ZtQuaternion a = Q(1, 0, 0, 0);
    const ZtQuaternion b = Q(std::cos(0.5f), 0, 0, std::sin(0.5f)); // 1 radian about Z
    struct Case {
        const char* what;
        float t;
        float angle; // of the resulting rotation about Z
    } cases[] = {{"start", 0, 0}, {"end", 1, 1}, {"middle", 0.5f, 0.5f}, {"quarter", 0.25f, 0.25f}};
    for (const Case& c : cases) {
        ZtQuaternion out;
        ZtQuaternionSlerp(out, a, b, c.t);
        ExpectQ(out, std::cos(c.angle / 2), 0, 0, std::sin(c.angle / 2), c.what);
    }

    ZtQuaternion out;
    ZtQuaternionSlerp(out, b, b, 0.3f);
    ExpectQ(out, b.w, b.x, b.y, b.z, "equal inputs");

    // Opposite hemispheres: no sign flip, so the long way round. Half-way
    // from the identity to the negated quaternion of 1 radian is a rotation
    // by pi + 0.5 about Z, where the short way would give 0.5.
    ZtQuaternion minusB;
    ZtQuaternionNegate(minusB, b);
    ZtQuaternionSlerp(out, a, minusB, 0.5f);
    ZtMatrix3 m;
    ZtQuaternionToMatrix3(m, out);
    EXPECT_TRUE(m.isEqual(Euler(0, 0, 3.1415927f + 0.5f)));

    // A dot product rounded beyond 1 gives the first input.
    const ZtQuaternion big = Q(1.0000001f, 0, 0, 0);
    ZtQuaternionSlerp(out, big, big, 0.5f);
    EXPECT_EQ(out.w, big.w);
}

} // namespace

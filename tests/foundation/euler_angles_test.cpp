// Guards Euler angles: the product order of the build for every rotation
// order, decomposition back to the same rotation (all orders, both
// alternative branches around gimbal lock, repeated-axis orders), the
// equivalent triple nearest to a reference in both continuity modes, and
// orders holding codes other than 1 to 3.

#include "foundation/geometry/ZtEulerAngles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/geometry/ZtRotation.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

struct Order {
    int codes[3];
    const char* name;
};

const Order kThreeAxisOrders[] = {
    {{1, 2, 3}, "XYZ"}, {{1, 3, 2}, "XZY"}, {{2, 1, 3}, "YXZ"},
    {{2, 3, 1}, "YZX"}, {{3, 1, 2}, "ZXY"}, {{3, 2, 1}, "ZYX"},
};

const Order kRepeatedOrders[] = {
    {{1, 2, 1}, "XYX"}, {{1, 3, 1}, "XZX"}, {{2, 1, 2}, "YXY"},
    {{2, 3, 2}, "YZY"}, {{3, 1, 3}, "ZXZ"}, {{3, 2, 3}, "ZYZ"},
};

ZtMatrix3 Elementary(int code, float a)
{
    ZtMatrix3 m(1.0f);
    const float c = std::cos(a), s = std::sin(a);
    // Rows of Rx, Ry and Rz as the row-vector convention writes them.
    const float rows[3][9] = {
        {1, 0, 0, 0, c, s, 0, -s, c},
        {c, 0, -s, 0, 1, 0, s, 0, c},
        {c, s, 0, -s, c, 0, 0, 0, 1},
    };
    for (int i = 0; i < 9; ++i)
        m.m[i] = rows[code - 1][i];
    return m;
}

// R(third) · R(second) · R(first) for angles given by position.
ZtMatrix3 Compose(const int order[3], const float byPosition[3])
{
    ZtMatrix3 m = Elementary(order[0], byPosition[0]);
    for (int p = 1; p < 3; ++p) {
        ZtMatrix3 r = Elementary(order[p], byPosition[p]);
        ZtMatrix3 product(1.0f);
        product.setProduct(r, m);
        m = product;
    }
    return m;
}

void ToAxes(float byAxis[3], const int order[3], const float byPosition[3])
{
    for (int p = 0; p < 3; ++p)
        byAxis[order[p] - 1] = byPosition[p];
}

std::string Text(const ZtMatrix3& m)
{
    std::string s;
    for (float v : m.m)
        s += std::to_string(v) + " ";
    return s;
}

TEST(EulerAngles, BuildAppliesTheThirdRotationFirst)
{
    // Order X, Y, Z with X and Y a quarter turn: the point (1, 0, 0) goes
    // through Z (no turn), then Y to (0, 0, -1), then X to (0, 1, 0).
    const float angles[3] = {kHalfPi, kHalfPi, 0};
    const int order[3] = {1, 2, 3};
    ZtMatrix3 m;
    EXPECT_EQ(&ZtEulerToMatrix3(m, angles, order), &m);
    const float expect[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m.m[i], expect[i], 1e-6) << i;

    // Angles are read by axis whatever the order: Z first by 0.5 is the
    // same as a pure Z rotation by 0.5.
    const float zOnly[3] = {0, 0, 0.5f};
    const int zyx[3] = {3, 2, 1};
    ZtEulerToMatrix3(m, zOnly, zyx);
    EXPECT_TRUE(m.isEqual(Elementary(3, 0.5f)));

    for (const Order& o : kThreeAxisOrders) {
        const float byPosition[3] = {0.3f, -1.1f, 2.0f};
        float byAxis[3];
        ToAxes(byAxis, o.codes, byPosition);
        ZtEulerToMatrix3(m, byAxis, o.codes);
        EXPECT_TRUE(m.isEqual(Compose(o.codes, byPosition))) << o.name;
    }
}

TEST(EulerAngles, DecompositionRoundTripsForEveryThreeAxisOrder)
{
    // By position (first, second, third rotation). The second angle covers
    // the plain branch and both sides of the 0.70711 thresholds, up to and
    // including gimbal lock.
    const float triples[][3] = {
        {0.3f, -1.1f, 2.0f}, {0.0f, 0.0f, 0.0f},  {-2.5f, 0.4f, 1.2f},  {1.0f, 0.9273f, -0.6f},
        {0.7f, -0.95f, 0.2f}, {2.9f, 1.3f, -3.0f}, {-0.4f, -1.45f, 2.2f}, {0.5f, kHalfPi, 0.25f},
        {0.5f, -kHalfPi, 0.25f}, {0.0f, kHalfPi, 0.0f},
    };
    for (const Order& o : kThreeAxisOrders) {
        for (const auto& t : triples) {
            float byAxis[3];
            ToAxes(byAxis, o.codes, t);
            ZtMatrix3 m;
            ZtEulerToMatrix3(m, byAxis, o.codes);
            float back[3] = {9, 9, 9};
            ZtMatrix3ToEuler(back, o.codes, m);
            ZtMatrix3 rebuilt;
            ZtEulerToMatrix3(rebuilt, back, o.codes);
            EXPECT_TRUE(rebuilt.isEqual(m)) << o.name << " " << t[1] << "\n"
                                            << Text(m) << "\n" << Text(rebuilt);
            // Away from gimbal lock the angles themselves come back, up to
            // whole turns.
            if (std::fabs(t[1]) < 1.5f) {
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(ZtNearestAngle(back[a], byAxis[a]), byAxis[a], 2e-4)
                        << o.name << " axis " << a;
            }
        }
    }
}

TEST(EulerAngles, HighThresholdBranchForOrderXYZ)
{
    // For X, Y, Z the element m[2][0] is the sine of the Y angle; 0.8 is
    // above the threshold.
    const float byAxis[3] = {0.4f, std::asin(0.8f), -0.7f};
    const int order[3] = {1, 2, 3};
    ZtMatrix3 m;
    ZtEulerToMatrix3(m, byAxis, order);
    ASSERT_NEAR(m.m[6], 0.8f, 1e-6);
    float back[3];
    ZtMatrix3ToEuler(back, order, m);
    ZtMatrix3 rebuilt;
    ZtEulerToMatrix3(rebuilt, back, order);
    EXPECT_TRUE(rebuilt.isEqual(m));
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(back[a], byAxis[a], 1e-5) << a;
}

TEST(EulerAngles, IdentityDecomposesToZero)
{
    for (const Order& o : kThreeAxisOrders) {
        float back[3] = {9, 9, 9};
        ZtMatrix3ToEuler(back, o.codes, ZtMatrix3(1.0f));
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(std::fabs(back[a]), 0.0f) << o.name << " " << a;
    }
}

TEST(EulerAngles, RepeatedAxisOrders)
{
    // First and third rotation share an axis and so one stored angle; the
    // build uses it twice, the decomposition writes the third angle into
    // that slot and leaves the unnamed axis's slot alone.
    struct Case {
        float repeated, middle;
    } cases[] = {{0.4f, 0.9f}, {-1.2f, 2.5f}, {0.3f, 0.1f}, {2.0f, 3.0f}};
    for (const Order& o : kRepeatedOrders) {
        const int i = o.codes[0] - 1, j = o.codes[1] - 1, unnamed = 3 - i - j;
        for (const Case& c : cases) {
            float byAxis[3] = {0, 0, 0};
            byAxis[i] = c.repeated;
            byAxis[j] = c.middle;
            ZtMatrix3 m;
            ZtEulerToMatrix3(m, byAxis, o.codes);
            const float byPosition[3] = {c.repeated, c.middle, c.repeated};
            EXPECT_TRUE(m.isEqual(Compose(o.codes, byPosition))) << o.name;
            float back[3] = {7, 7, 7};
            ZtMatrix3ToEuler(back, o.codes, m);
            EXPECT_EQ(back[unnamed], 7) << o.name;
            // Non-cyclic orders come back negated: the equivalent triple
            // with the middle angle of the other sign.
            const bool cyclic = j == (i + 1) % 3;
            EXPECT_NEAR(back[j], cyclic ? c.middle : -c.middle, 2e-4) << o.name;
            ZtMatrix3 rebuilt;
            ZtEulerToMatrix3(rebuilt, back, o.codes);
            EXPECT_TRUE(rebuilt.isEqual(m)) << o.name << " " << c.repeated << " " << c.middle;
        }
        // With the middle rotation 0 or a half turn the two outer rotations
        // merge and the alternative branches take over: without a middle
        // rotation the merged turn is split evenly, so it rebuilds; at a
        // half turn the split is arbitrary but finite.
        for (float middle : {0.0f, kPi}) {
            float byAxis[3] = {0, 0, 0};
            byAxis[i] = 0.35f;
            byAxis[j] = middle;
            ZtMatrix3 m;
            ZtEulerToMatrix3(m, byAxis, o.codes);
            float back[3] = {0, 0, 0};
            ZtMatrix3ToEuler(back, o.codes, m);
            EXPECT_TRUE(std::isfinite(back[i]) && std::isfinite(back[j])) << o.name;
            if (middle == 0.0f) {
                EXPECT_NEAR(back[i], 0.35f, 1e-6) << o.name;
                ZtMatrix3 rebuilt;
                ZtEulerToMatrix3(rebuilt, back, o.codes);
                EXPECT_TRUE(rebuilt.isEqual(m)) << o.name;
            }
        }
    }
}

TEST(EulerAngles, UnknownAxisCodesAreHarmless)
{
    const float angles[3] = {0.5f, 0.6f, 0.7f};
    const int bad[3] = {0, 4, -1};
    ZtMatrix3 m;
    ZtEulerToMatrix3(m, angles, bad);
    EXPECT_TRUE(m == ZtMatrix3(1.0f));

    // A bad code in the middle contributes no factor.
    const int partly[3] = {1, 9, 3};
    const int plain[3] = {1, 2, 3};
    const float noY[3] = {0.5f, 0.0f, 0.7f};
    ZtMatrix3 expect;
    ZtEulerToMatrix3(m, angles, partly);
    ZtEulerToMatrix3(expect, noY, plain);
    EXPECT_TRUE(m.isEqual(expect));

    float back[3] = {1, 2, 3};
    ZtMatrix3ToEuler(back, bad, ZtMatrix3(1.0f));
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 2);
    EXPECT_EQ(back[2], 3);

    float out[3];
    const float ref[3] = {0, 0, 0};
    ZtNearestEulerAngles(out, ref, angles, bad);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[2], 0.7f);

    // Arrays that are too short give the identity rather than a read past
    // their end.
    ZtArray<float> two;
    two.resize(2);
    two[0] = two[1] = 1.0f;
    ZtArray<int> codes;
    codes.resize(3);
    codes[0] = 1, codes[1] = 2, codes[2] = 3;
    ZtEulerArrayToMatrix3(m, two, codes);
    EXPECT_TRUE(m == ZtMatrix3(1.0f));
}

TEST(EulerAngles, ArrayFormsMatchThePlainForm)
{
    const float angles[3] = {0.3f, -0.2f, 1.7f};
    ZtArray<float> a;
    a.resize(3);
    a[0] = angles[0], a[1] = angles[1], a[2] = angles[2];
    for (const Order& o : kThreeAxisOrders) {
        ZtArray<int> codes;
        codes.resize(3);
        for (int p = 0; p < 3; ++p)
            codes[p] = o.codes[p];
        ZtMatrix3 plain, fromArrays, fromPoint;
        ZtEulerToMatrix3(plain, angles, o.codes);
        ZtEulerArrayToMatrix3(fromArrays, a, codes);
        ZtEulerPointToMatrix3(fromPoint, angles, codes);
        EXPECT_TRUE(plain == fromArrays) << o.name;
        EXPECT_TRUE(plain == fromPoint) << o.name;
    }
}

class ContinuityMode : public ::testing::Test {
protected:
    void SetUp() override { saved = ZtEulerContinuityMode(); }
    void TearDown() override { ZtSetEulerContinuityMode(saved); }
    int saved = 1;
};

TEST_F(ContinuityMode, SettingsStartAtTheirDefaults)
{
    EXPECT_EQ(ZtEulerContinuityMode(), 1);
    EXPECT_EQ(ZtAuxSetting(), 438);
    ZtSetEulerContinuityMode(0);
    EXPECT_EQ(ZtEulerContinuityMode(), 0);
    ZtSetAuxSetting(5);
    EXPECT_EQ(ZtAuxSetting(), 5);
    ZtSetAuxSetting(438);
}

TEST_F(ContinuityMode, NearestTripleByPosition)
{
    struct Case {
        const char* what;
        int mode;
        float ref[3], angles[3], expect[3];
    } cases[] = {
        {"quadrant: flipped", 1, {0, 0, 0}, {3, 2, 3}, {-0.14159f, 1.14159f, -0.14159f}},
        {"distance: flipped", 0, {0, 0, 0}, {3, 2, 3}, {-0.14159f, 1.14159f, -0.14159f}},
        {"quadrant: kept, turns removed", 1, {0, 0, 0}, {0.1f, 0.2f, 7.0f}, {0.1f, 0.2f, 0.71681f}},
        {"distance: kept, turns removed", 2, {0, 0, 0}, {0.1f, 0.2f, 7.0f}, {0.1f, 0.2f, 0.71681f}},
        {"quadrant: both on the boundary", 1, {0, kHalfPi, 0}, {0.5f, kHalfPi, 0.5f},
         {-2.64159f, kHalfPi, -2.64159f}},
        {"quadrant: near a far reference", 1, {6.3f, 0.1f, -6.2f}, {0.1f, 0.1f, 0.1f},
         {6.38319f, 0.1f, -6.18319f}},
        {"distance: nearer given triple kept", 0, {0, kHalfPi, 0}, {0, kHalfPi, 0},
         {0, kHalfPi, 0}},
    };
    for (const Case& c : cases) {
        ZtSetEulerContinuityMode(c.mode);
        float out[3];
        if (c.mode == 1)
            ZtNearestEulerAnglesByQuadrant(out, c.ref, c.angles);
        else
            ZtNearestEulerAnglesByDistance(out, c.ref, c.angles);
        for (int p = 0; p < 3; ++p)
            EXPECT_NEAR(out[p], c.expect[p], 1e-4) << c.what << " " << p;

        ZtArray<float> ref, angles, result;
        ref.resize(3);
        angles.resize(3);
        for (int p = 0; p < 3; ++p)
            ref[p] = c.ref[p], angles[p] = c.angles[p];
        ZtNearestEulerTriple(result, ref, angles);
        ASSERT_EQ(result.count(), 3);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(result[p], out[p]) << c.what << " " << p;
    }
}

TEST_F(ContinuityMode, NearestTripleByAxisKeepsTheRotation)
{
    // The result is read and written by axis, and for three-axis orders it
    // describes the same rotation as the given angles.
    const float refs[][3] = {{0, 0, 0}, {3.0f, -2.0f, 1.0f}, {-6.0f, 2.8f, 6.5f}};
    const float angles[][3] = {{3.0f, 2.0f, 3.0f}, {0.2f, -1.4f, 2.9f}, {-3.0f, 0.5f, 0.1f}};
    for (int mode : {1, 0}) {
        ZtSetEulerContinuityMode(mode);
        for (const Order& o : kThreeAxisOrders)
            for (const auto& r : refs)
                for (const auto& a : angles) {
                    float out[3];
                    ZtNearestEulerAngles(out, r, a, o.codes);
                    ZtMatrix3 given, nearest;
                    ZtEulerToMatrix3(given, a, o.codes);
                    ZtEulerToMatrix3(nearest, out, o.codes);
                    EXPECT_TRUE(given.isEqual(nearest)) << o.name << " mode " << mode;
                    for (int k = 0; k < 3; ++k)
                        EXPECT_LE(std::fabs(out[k] - r[k]), kPi + 1e-5) << o.name;
                }
    }

    // Position p takes the slot of its axis: order Z, X, Y with the triple
    // (3, 2, 2.5) by position.
    ZtSetEulerContinuityMode(1);
    const int zxy[3] = {3, 1, 2};
    const float byAxis[3] = {2.0f, 2.5f, 3.0f};
    const float zero[3] = {0, 0, 0};
    float out[3];
    ZtNearestEulerAngles(out, zero, byAxis, zxy);
    EXPECT_NEAR(out[0], 1.14159f, 1e-4);
    EXPECT_NEAR(out[1], -0.64159f, 1e-4);
    EXPECT_NEAR(out[2], -0.14159f, 1e-4);

    // The output may be the input.
    float inPlace[3] = {2.0f, 2.5f, 3.0f};
    ZtNearestEulerAngles(inPlace, zero, inPlace, zxy);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(inPlace[k], out[k]);

    ZtArray<float> aRef, aAngles, aOut;
    ZtArray<int> aOrder;
    aRef.resize(3), aAngles.resize(3), aOrder.resize(3);
    for (int k = 0; k < 3; ++k)
        aRef[k] = 0, aAngles[k] = byAxis[k], aOrder[k] = zxy[k];
    ZtNearestEulerAngles(aOut, aRef, aAngles, aOrder);
    ASSERT_EQ(aOut.count(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(aOut[k], out[k]);
}

TEST(Angles, NearestAngleAndWrapping)
{
    struct Near {
        float a, ref, expect;
    } nearest[] = {
        {3 * kPi / 2, 0, -kHalfPi}, {-kPi, 0, kPi},      {0.5f, 10.0f, 0.5f + 4 * kPi},
        {1.0f, 1.0f, 1.0f},         {20.0f, 0, 20.0f - 3 * 2 * kPi},
    };
    for (const Near& c : nearest)
        EXPECT_NEAR(ZtNearestAngle(c.a, c.ref), c.expect, 1e-5) << c.a << " near " << c.ref;

    struct Wrap {
        float ref, a, expect;
    } wraps[] = {
        {0, 4.0f, 4.0f - 2 * kPi}, {0, -4.0f, -4.0f + 2 * kPi}, {10, 0, 4 * kPi}, {0, 1.0f, 1.0f},
    };
    for (const Wrap& c : wraps)
        EXPECT_NEAR(ZtWrapAngleNear(c.ref, c.a), c.expect, 1e-5) << c.a << " near " << c.ref;

    // Far away or non-finite angles end instead of stepping forever.
    const float far = ZtWrapAngleNear(0.0f, 1e30f);
    EXPECT_LE(std::fabs(far), kPi);
    EXPECT_LE(std::fabs(ZtWrapAngleNear(1e30f, 0.0f) - 1e30f), 1e24f);
    EXPECT_LE(std::fabs(ZtWrapAngleNear(2e8f, 2e8f + 16) - 2e8f), 16);
    EXPECT_TRUE(std::isinf(ZtWrapAngleNear(0.0f, INFINITY)));
    EXPECT_TRUE(std::isnan(ZtWrapAngleNear(0.0f, NAN)));

    struct Sine {
        float s, c, expect;
    } sines[] = {
        {0.5f, 1, 0.5235988f}, {0.5f, -1, kPi - 0.5235988f}, {2.0f, 1, kHalfPi}, {-2.0f, -1, kPi + kHalfPi},
    };
    for (const Sine& c : sines)
        EXPECT_NEAR(ZtAngleFromSine(c.s, c.c), c.expect, 1e-6) << c.s << " " << c.c;
}

} // namespace

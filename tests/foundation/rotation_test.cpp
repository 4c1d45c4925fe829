// Guards the rotation helpers: post-rotations about the axes and rotations
// about an arbitrary axis (rows versus columns, what happens to the
// translation), reduction to a rotation about one axis, rotation vectors
// (including the shorter-way angle), both orthonormalisations and the text
// of an axis.

#include "foundation/geometry/ZtRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "foundation/geometry/ZtEulerAngles.h"

namespace {

constexpr float kPi = 3.1415927f;

// The elementary rotation about one axis (0 X, 1 Y, 2 Z).
ZtMatrix3 AxisRotation(int axis, float a)
{
    // angles is filled by axis number, not by position in order. For axis 1 the order becomes {2,
    // 3, 1} while the angle sits in angles[1]. The other two angles stay zero, so order only has
    // to be a valid permutation of 1 to 3.
    float angles[3] = {0, 0, 0};
    angles[axis] = a;
    const int order[3] = {axis + 1, (axis + 1) % 3 + 1, (axis + 2) % 3 + 1};
    ZtMatrix3 m;
    ZtEulerToMatrix3(m, angles, order);
    return m;
}

// Each call rebuilds the same matrix from constants, so a test can change one copy and call again
// for the untouched operand, even where it compares with ==.
ZtMatrix3 Sample()
{
    const float angles[3] = {0.3f, -0.8f, 1.9f};
    const int order[3] = {3, 1, 2};
    ZtMatrix3 m;
    ZtEulerToMatrix3(m, angles, order);
    m.m[4] *= 1.5f; // not a pure rotation, so that rows and columns differ
    return m;
}

ZtCoordSystem SampleCoordSystem()
{
    // Elements are stored row by row, four to a row: m[12] to m[14] hold the translation (4, -2,
    // 7), and m[3], m[7], m[11] and m[15] form column 3.
    ZtCoordSystem c(Sample(), ZtPoint(4, -2, 7));
    c.m[3] = 0.5f; // a column 3 that is not (0, 0, 0, 1) must be kept
    return c;
}

// The expected values come from full products with an elementary rotation: Sample · R for the
// post-rotations, R · Sample for the members rotateX, rotateY and rotateZ. Sample is no pure
// rotation and does not commute with R, so a swapped operand order fails.
TEST(Rotation, PostRotationsMixColumns)
{
    void (*post[3])(ZtMatrix3&, float) = {ZtMatrix3PostRotateX, ZtMatrix3PostRotateY,
                                          ZtMatrix3PostRotateZ};
    void (*postCs[3])(ZtCoordSystem&, float) = {ZtCoordSystemPostRotateX, ZtCoordSystemPostRotateY,
                                                ZtCoordSystemPostRotateZ};
    for (int axis = 0; axis < 3; ++axis) {
        const ZtMatrix3 r = AxisRotation(axis, 0.6f);
        ZtMatrix3 m = Sample(), expect;
        post[axis](m, 0.6f);
        expect.setProduct(Sample(), r);
        EXPECT_TRUE(m.isEqual(expect)) << axis;

        // The matrices' own rotations mix rows: R · m.
        ZtMatrix3 pre = Sample();
        if (axis == 0)
            pre.rotateX(0.6f);
        else if (axis == 1)
            pre.rotateY(0.6f);
        else
            pre.rotateZ(0.6f);
        expect.setProduct(r, Sample());
        EXPECT_TRUE(pre.isEqual(expect)) << axis;

        // The coordinate-system form turns the translation too and keeps
        // column 3.
        ZtCoordSystem c = SampleCoordSystem();
        postCs[axis](c, 0.6f);
        // The zero translation matters: the product then turns the translation of the sample
        // without adding an offset to it.
        ZtCoordSystem rc(r, ZtPoint(0, 0, 0));
        ZtCoordSystem expectCs;
        expectCs.setProduct(SampleCoordSystem(), rc);
        for (int i = 0; i < 16; ++i) {
            // i % 4 == 3 picks elements 3, 7, 11 and 15. They are compared exactly and with the
            // source, since a post-rotation must not touch them; the rest, including the
            // translation in 12 to 14, is recomputed and gets a tolerance.
            if (i % 4 == 3)
                EXPECT_EQ(c.m[i], SampleCoordSystem().m[i]) << axis << " " << i;
            else
                EXPECT_NEAR(c.m[i], expectCs.m[i], 1e-5) << axis << " " << i;
        }
    }

    // A positive angle turns a row vector counter-clockwise about +Z.
    ZtMatrix3 m;
    // Relies on a default-constructed matrix being the identity. The row vector (1, 0, 0) then
    // picks out row 0, which is (cos 90°, sin 90°, 0) = (0, 1, 0); a rotation of the opposite
    // sense would give y = -1.
    ZtMatrix3PostRotateZ(m, kPi / 2);
    ZtPoint p;
    ZtPointTimesMatrix3(p, ZtPoint(1, 0, 0), m);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
}

TEST(Rotation, ArbitraryAxis)
{
    // About a coordinate axis it is the elementary rotation.
    const ZtPoint axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        ZtMatrix3 b;
        ZtAxisRotationMatrix3(b, axes[axis], -1.3f);
        EXPECT_TRUE(b.isEqual(AxisRotation(axis, -1.3f))) << axis;
    }

    // About (1, 1, 1) / sqrt 3 by a third of a turn the axes cycle.
    const float k = 1 / std::sqrt(3.0f);
    ZtMatrix3 b;
    ZtAxisRotationMatrix3(b, ZtPoint(k, k, k), 2 * kPi / 3);
    ZtPoint p;
    ZtPointTimesMatrix3(p, ZtPoint(1, 0, 0), b);
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);

    // Pre-rotation works on rows (all four columns), post-rotation on
    // columns (all four rows).
    ZtAxisRotationMatrix3(b, ZtPoint(0.6f, 0, 0.8f), 0.9f);
    ZtCoordSystem pre = SampleCoordSystem(), post = SampleCoordSystem();
    ZtCoordSystemPreRotate(pre, ZtPoint(0.6f, 0, 0.8f), 0.9f);
    ZtCoordSystemPostRotate(post, ZtPoint(0.6f, 0, 0.8f), 0.9f);
    const ZtCoordSystem src = SampleCoordSystem();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Both expectations start as the source element and are replaced only where the
            // rotation reaches. Row 3, the translation, therefore stays as it was under
            // pre-rotation, and column 3 stays as it was under post-rotation.
            float rows = src.m[4 * r + c], cols = src.m[4 * r + c];
            if (r < 3) {
                rows = 0;
                for (int k2 = 0; k2 < 3; ++k2)
                    rows += b.m[3 * r + k2] * src.m[4 * k2 + c];
            }
            if (c < 3) {
                cols = 0;
                for (int k2 = 0; k2 < 3; ++k2)
                    cols += src.m[4 * r + k2] * b.m[3 * k2 + c];
            }
            EXPECT_NEAR(pre.m[4 * r + c], rows, 1e-5) << r << c;
            EXPECT_NEAR(post.m[4 * r + c], cols, 1e-5) << r << c;
        }

    // A zero axis scales by the cosine.
    ZtCoordSystem z;
    // In the axis-angle formula, the terms with the sine and with (1 - cosine) both carry
    // components of the axis, so a zero axis leaves just the cosine on the diagonal. For an angle
    // of 1 that is about 0.5403. m[15] lies in row 3, which pre-rotation leaves alone.
    ZtCoordSystemPreRotate(z, ZtPoint(0, 0, 0), 1.0f);
    EXPECT_NEAR(z.m[0], std::cos(1.0f), 1e-6);
    EXPECT_EQ(z.m[1], 0);
    EXPECT_EQ(z.m[15], 1);
}

TEST(Rotation, KeepAxisRotation)
{
    struct Case {
        ZtAxis axis;
        float angle;
    } cases[] = {{XAxis, 0.7f}, {YAxis, -2.1f}, {ZAxis, 2.9f}, {ZAxis, 0.0f}, {XAxis, -0.3f}};
    for (const Case& c : cases) {
        // The numeric value of ZtAxis doubles as the index that AxisRotation takes, so the
        // enumerators must stay X = 0, Y = 1, Z = 2.
        const int a = static_cast<int>(c.axis);
        // A pure rotation stays what it is.
        ZtMatrix3 m = AxisRotation(a, c.angle);
        ZtMatrix3KeepAxisRotation(m, c.axis);
        EXPECT_TRUE(m.isEqual(AxisRotation(a, c.angle))) << a << " " << c.angle;

        // Small rotations about the other axes fall away.
        ZtMatrix3 noisy = AxisRotation(a, c.angle);
        // The angle about the kept axis is zero, so each case is disturbed about the other two
        // axes alone.
        noisy.rotateX(a == 0 ? 0.0f : 0.05f);
        noisy.rotateY(a == 1 ? 0.0f : -0.04f);
        noisy.rotateZ(a == 2 ? 0.0f : 0.03f);
        ZtMatrix3KeepAxisRotation(noisy, c.axis);
        // The comparisons convert to 0 or 1 and give the unit vector of the kept axis. A rotation
        // about that axis maps the vector onto itself, so the three checks below show that no tilt
        // is left.
        ZtPoint axisPoint(a == 0, a == 1, a == 2);
        ZtPoint turned;
        ZtPointTimesMatrix3(turned, axisPoint, noisy);
        EXPECT_NEAR(turned.x, axisPoint.x, 1e-5) << a;
        EXPECT_NEAR(turned.y, axisPoint.y, 1e-5) << a;
        EXPECT_NEAR(turned.z, axisPoint.z, 1e-5) << a;
        EXPECT_TRUE(noisy.hasUnitRows());
    }
}

TEST(RotationDeathTest, KeepAxisRotationAbortsOnAnUnknownAxis)
{
    ZtMatrix3 m;
    // 3 is the first value past ZAxis. EXPECT_DEATH runs the call in a child process, so the abort
    // does not end the test run.
    EXPECT_DEATH(ZtMatrix3KeepAxisRotation(m, static_cast<ZtAxis>(3)), "");
}

// A rotation vector points along the axis and its length is the angle in radians. Angles above pi
// come back as the shorter turn about the opposite axis: 3.5 about Z becomes 2 pi - 3.5, about
// 2.783, about -Z.
TEST(Rotation, RotationVectors)
{
    struct Case {
        const char* what;
        ZtMatrix3 m;
        float x, y, z;
    } cases[] = {
        {"identity", ZtMatrix3(1.0f), 0, 0, 0},
        {"half radian about Z", AxisRotation(2, 0.5f), 0, 0, 0.5f},
        {"3.5 about Z is the shorter way about -Z", AxisRotation(2, 3.5f), 0, 0, -(2 * kPi - 3.5f)},
        {"about -Y", AxisRotation(1, -1.2f), 0, -1.2f, 0},
        {"about X", AxisRotation(0, 3.0f), 3.0f, 0, 0},
    };
    for (const Case& c : cases) {
        ZtPoint r;
        ZtMatrix3ToRotationVector(c.m, r);
        EXPECT_NEAR(r.x, c.x, 1e-4) << c.what;
        EXPECT_NEAR(r.y, c.y, 1e-4) << c.what;
        EXPECT_NEAR(r.z, c.z, 1e-4) << c.what;
    }

    // The lengths stay below pi (the second is about 2.06), which the round trip needs: a longer
    // vector would come back as the shorter turn the other way. The zero and the tiny vector cover
    // angles where the axis is undefined or nearly so.
    const ZtPoint vectors[] = {{0.3f, -0.4f, 1.2f}, {-2.0f, 0.5f, 0.1f}, {0, 0, 0}, {1e-5f, 0, 0}};
    for (const ZtPoint& v : vectors) {
        ZtMatrix3 m;
        ZtRotationVectorToMatrix3(m, v);
        EXPECT_TRUE(m.hasUnitRows());
        ZtPoint back;
        ZtMatrix3ToRotationVector(m, back);
        EXPECT_NEAR(back.x, v.x, 1e-4);
        EXPECT_NEAR(back.y, v.y, 1e-4);
        EXPECT_NEAR(back.z, v.z, 1e-4);
    }
    // The matrix starts away from the identity, so a zero vector that left the output unwritten
    // would fail. The comparison is exact.
    ZtMatrix3 m(5.0f);
    ZtRotationVectorToMatrix3(m, ZtPoint(0, 0, 0));
    EXPECT_TRUE(m == ZtIdentityMatrix3);
}

TEST(Rotation, Orthonormalisation)
{
    ZtMatrix3 rotation;
    const float angles[3] = {0.4f, 1.1f, -0.9f};
    const int order[3] = {1, 2, 3};
    ZtEulerToMatrix3(rotation, angles, order);

    ZtMatrix3 scaled;
    // Uniform scaling changes the row lengths but keeps the rows at right angles, so
    // orthonormalising has to give back the original rotation and not just some valid one.
    scaled.setScaled(rotation, 1.01f);
    ZtMatrix3 series = scaled;
    EXPECT_EQ(&ZtMatrix3Orthonormalize(series), &series);
    EXPECT_TRUE(series.hasUnitRows());
    EXPECT_TRUE(series.isEqual(rotation));

    ZtMatrix3 drifted = rotation;
    // Changing one element in row 0 and one in row 1 disturbs both the lengths and the right
    // angles. Several rotations lie close to such a matrix, so only the properties are checked,
    // not a particular result.
    drifted.m[1] += 0.01f;
    drifted.m[5] -= 0.008f;
    ZtMatrix3Orthonormalize(drifted);
    EXPECT_TRUE(drifted.hasUnitRows());
    EXPECT_TRUE(drifted.hasOrthogonalRows());

    ZtMatrix3 iterative = scaled;
    iterative.m[2] += 0.02f;
    // The return value is pinned along with the matrix: this input must give exactly 2.
    EXPECT_EQ(ZtMatrix3OrthonormalizeIterative(iterative), 2);
    EXPECT_TRUE(iterative.hasUnitRows());
    EXPECT_TRUE(iterative.hasOrthogonalRows());
    // Unit, orthogonal rows also fit a mirrored matrix; handedness rules that out.
    EXPECT_TRUE(iterative.isRightHanded());

    // The coordinate-system form treats only the rotation block.
    ZtCoordSystem c(scaled, ZtPoint(1, 2, 3));
    c.m[7] = 0.25f;
    EXPECT_EQ(&ZtCoordSystemOrthonormalize(c), &c);
    ZtMatrix3 block;
    c.getRotation(block);
    // Exact equality holds because series came from the same scaled matrix through the matrix
    // form, so both forms must compute the block identically.
    EXPECT_TRUE(block == series);
    EXPECT_EQ(c.m[12], 1);
    EXPECT_EQ(c.m[14], 3);
    EXPECT_EQ(c.m[7], 0.25f);
    EXPECT_EQ(c.m[15], 1);
}

TEST(Rotation, AxisText)
{
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "XAxis"}, {1, "YAxis"}, {2, "ZAxis"}, {7, "ZAxis"}, {-1, "ZAxis"}};
    for (const Case& c : cases) {
        std::ostringstream os;
        // The cast selects the output operator of ZtAxis; a plain int would print as a number.
        // Values other than 0 and 1 print as "ZAxis", so printing tolerates 7 and -1 while
        // ZtMatrix3KeepAxisRotation aborts on 3.
        os << static_cast<ZtAxis>(c.value);
        EXPECT_EQ(os.str(), c.text);
    }
}

} // namespace

namespace {

// Each member form must act exactly as the operation it names, on the same
// axis and with the same operand order.
TEST(Rotation, MemberFormsActAsTheirOperations)
{
    // The lambdas in coordCases capture this axis by reference, so it must outlive that table. Its
    // length is about 1.14 rather than 1, which does no harm here because both forms receive the
    // same vector.
    const ZtPoint axis(0.2f, -1.0f, 0.5f);
    const int order[3] = {2, 3, 1};

    struct MatrixCase {
        const char* name;
        void (*member)(ZtMatrix3&);
        void (*expected)(ZtMatrix3&);
    };
    const MatrixCase matrixCases[] = {
        {"postRotateX", [](ZtMatrix3& m) { m.postRotateX(0.7f); },
         [](ZtMatrix3& m) { ZtMatrix3PostRotateX(m, 0.7f); }},
        {"postRotateY", [](ZtMatrix3& m) { m.postRotateY(0.7f); },
         [](ZtMatrix3& m) { ZtMatrix3PostRotateY(m, 0.7f); }},
        {"postRotateZ", [](ZtMatrix3& m) { m.postRotateZ(0.7f); },
         [](ZtMatrix3& m) { ZtMatrix3PostRotateZ(m, 0.7f); }},
        {"keepAxisRotation", [](ZtMatrix3& m) { m.keepAxisRotation(YAxis); },
         [](ZtMatrix3& m) { ZtMatrix3KeepAxisRotation(m, YAxis); }},
        {"orthonormalize", [](ZtMatrix3& m) { m.orthonormalize(); },
         [](ZtMatrix3& m) { ZtMatrix3Orthonormalize(m); }},
        {"orthonormalizeIterative", [](ZtMatrix3& m) { m.orthonormalizeIterative(); },
         [](ZtMatrix3& m) { ZtMatrix3OrthonormalizeIterative(m); }},
    };
    for (const MatrixCase& c : matrixCases) {
        SCOPED_TRACE(c.name);
        ZtMatrix3 a = Sample(), b = Sample();
        c.member(a);
        c.expected(b);
        EXPECT_TRUE(a == b);
        // Without this check a pair of forms that both did nothing would pass the comparison
        // above.
        EXPECT_FALSE(a == Sample());
    }

    struct CoordCase {
        const char* name;
        // std::function is needed because the preRotate and postRotate lambdas capture axis; a
        // capturing lambda does not convert to the plain function pointers used in MatrixCase.
        std::function<void(ZtCoordSystem&)> member;
        std::function<void(ZtCoordSystem&)> expected;
    };
    const CoordCase coordCases[] = {
        {"postRotateX", [](ZtCoordSystem& m) { m.postRotateX(0.7f); },
         [](ZtCoordSystem& m) { ZtCoordSystemPostRotateX(m, 0.7f); }},
        {"postRotateY", [](ZtCoordSystem& m) { m.postRotateY(0.7f); },
         [](ZtCoordSystem& m) { ZtCoordSystemPostRotateY(m, 0.7f); }},
        {"postRotateZ", [](ZtCoordSystem& m) { m.postRotateZ(0.7f); },
         [](ZtCoordSystem& m) { ZtCoordSystemPostRotateZ(m, 0.7f); }},
        {"preRotate", [&](ZtCoordSystem& m) { m.preRotate(axis, 0.7f); },
         [&](ZtCoordSystem& m) { ZtCoordSystemPreRotate(m, axis, 0.7f); }},
        {"postRotate", [&](ZtCoordSystem& m) { m.postRotate(axis, 0.7f); },
         [&](ZtCoordSystem& m) { ZtCoordSystemPostRotate(m, axis, 0.7f); }},
        {"orthonormalize", [](ZtCoordSystem& m) { m.orthonormalize(); },
         [](ZtCoordSystem& m) { ZtCoordSystemOrthonormalize(m); }},
    };
    for (const CoordCase& c : coordCases) {
        SCOPED_TRACE(c.name);
        ZtCoordSystem a = SampleCoordSystem(), b = SampleCoordSystem();
        c.member(a);
        c.expected(b);
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a == SampleCoordSystem());
    }

    float fromMember[3], fromFunction[3];
    Sample().toEuler(fromMember, order);
    ZtMatrix3ToEuler(fromFunction, order, Sample());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fromMember[i], fromFunction[i]);
    SampleCoordSystem().toEuler(fromMember, order);
    ZtCoordSystemToEuler(fromFunction, order, SampleCoordSystem());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fromMember[i], fromFunction[i]);
}

}  // namespace

/*
 * Builds, applies and cleans up rotations in place on row-major float arrays, with the class
 * members at the end forwarding to the free functions. Turns about a coordinate axis mix two
 * columns directly, while turns about a free axis first build a 3x3 matrix and multiply by it.
 * Reduction to one axis goes through Euler angles, and rotation vectors are read back through a
 * quaternion. Drift is removed either by a power series or by repeated normalising, and the last
 * functions choose among angles that differ by whole turns.
 */
#include "foundation/geometry/ZtRotation.h"

#include <cmath>
#include <cstdlib>

#include "foundation/geometry/ZtEulerAngles.h"
#include "foundation/geometry/ZtQuaternion.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// In double, so that removing many turns at once does not multiply the rounding error of the float
// constant.
constexpr double kTwoPiD = 6.283185307179586;

float* El(ZtMatrix3& m) { return m.m; }
float* El(ZtCoordSystem& m) { return m.m; }

// Mixes two rows (stride 1) or two columns (stride = row length) of a
// row-major block: u' = c u + s v, v' = c v - s u over n elements.
void Mix(float* u, float* v, int n, int stride, float c, float s)
{
    for (int k = 0; k < n; ++k) {
        float& a = u[k * stride];
        float& b = v[k * stride];
        // Both results are computed before either is stored, because each needs the old a and b.
        const float na = c * a + s * b;
        const float nb = c * b - s * a;
        a = na;
        b = nb;
    }
}

// Columns 0 to 2 of `rows` rows of a block whose rows are `width` apart.
void RotateColumns(float* e, int width, int rows, int axis, float angle)
{
    // The sign of s follows the cyclic order of the axes: pairs (1, 2) and (0, 1) take -s, while
    // (0, 2) runs against the cycle and takes +s. A quarter turn about X sends the row (0, 1, 0)
    // to (0, 0, 1).
    const float c = std::cos(angle), s = std::sin(angle);
    switch (axis) {
    case 0: // col1' = c col1 - s col2, col2' = s col1 + c col2
        Mix(e + 1, e + 2, rows, width, c, -s);
        break;
    case 1: // col0' = c col0 + s col2, col2' = c col2 - s col0
        Mix(e, e + 2, rows, width, c, s);
        break;
    default: // col0' = c col0 - s col1, col1' = s col0 + c col1
        Mix(e, e + 1, rows, width, c, -s);
        break;
    }
}

// m becomes m · S, with S the series of (mᵀ m)^(-1/2) up to the ninth power.
void SeriesOrthonormalize(ZtMatrix3& m)
{
    // Binomial coefficients of (1 + E)^(-1/2), each the one before times -(2k - 1) / (2k), as in
    // -0.5 · -3/4 = 0.375.
    static const float coefficients[10] = {
        1.0f,          -0.5f,          0.375f,          -0.3125f,           0.2734375f,
        -0.24609375f,  0.2255859375f,  -0.20947265625f, 0.196380615234375f, -0.1854705810546875f,
    };
    ZtMatrix3 e;
    e.setTransposeOf(m);
    // The destination is also an operand here and in the products below, so setProduct has to cope
    // with that aliasing.
    e.setProduct(e, m);
    e.m[0] -= 1.0f;
    e.m[4] -= 1.0f;
    e.m[8] -= 1.0f;
    // Both start as the term for k = 0, so the loop begins at the first power.
    ZtMatrix3 sum(1.0f), power(1.0f);
    for (int k = 1; k <= 9; ++k) {
        power.setProduct(power, e);
        for (int i = 0; i < 9; ++i)
            sum.m[i] = sum.m[i] + coefficients[k] * power.m[i];
    }
    m.setProduct(m, sum);
}

} // namespace

std::ostream& operator<<(std::ostream& os, ZtAxis axis)
{
    switch (static_cast<int>(axis)) {
    case 0:
        return os << "XAxis";
    case 1:
        return os << "YAxis";
    default:
        return os << "ZAxis";
    }
}

void ZtMatrix3PostRotateX(ZtMatrix3& m, float a) { RotateColumns(El(m), 3, 3, 0, a); }
void ZtMatrix3PostRotateY(ZtMatrix3& m, float a) { RotateColumns(El(m), 3, 3, 1, a); }
void ZtMatrix3PostRotateZ(ZtMatrix3& m, float a) { RotateColumns(El(m), 3, 3, 2, a); }

void ZtCoordSystemPostRotateX(ZtCoordSystem& m, float a) { RotateColumns(El(m), 4, 4, 0, a); }
void ZtCoordSystemPostRotateY(ZtCoordSystem& m, float a) { RotateColumns(El(m), 4, 4, 1, a); }
void ZtCoordSystemPostRotateZ(ZtCoordSystem& m, float a) { RotateColumns(El(m), 4, 4, 2, a); }

void ZtAxisRotationMatrix3(ZtMatrix3& out, const ZtPoint& axis, float a)
{
    const float x = axis.x, y = axis.y, z = axis.z;
    const float c = std::cos(a), s = std::sin(a);
    const float C = 1 - c;
    float* e = El(out);
    // Rodrigues' formula laid out for row vectors: the axis (0, 0, 1) with a quarter turn gives
    // e[1] = 1 and e[3] = -1, so X turns to Y. The axis must have length 1 for the result to be a
    // rotation.
    e[0] = x * x * C + c;
    e[1] = x * y * C + z * s;
    e[2] = x * z * C - y * s;
    e[3] = x * y * C - z * s;
    e[4] = y * y * C + c;
    e[5] = y * z * C + x * s;
    e[6] = x * z * C + y * s;
    e[7] = y * z * C - x * s;
    e[8] = z * z * C + c;
}

void ZtCoordSystemPreRotate(ZtCoordSystem& m, const ZtPoint& axis, float a)
{
    ZtMatrix3 b(1.0f);
    ZtAxisRotationMatrix3(b, axis, a);
    const float* r = El(b);
    float* e = El(m);
    // Each new row combines all three old rows, so the results wait here until the last one is
    // computed. Row 3, the translation, is left alone.
    float rows[12];
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
            rows[4 * i + c] = r[3 * i] * e[c] + r[3 * i + 1] * e[4 + c] + r[3 * i + 2] * e[8 + c];
    for (int i = 0; i < 12; ++i)
        e[i] = rows[i];
}

void ZtCoordSystemPostRotate(ZtCoordSystem& m, const ZtPoint& axis, float a)
{
    ZtMatrix3 b(1.0f);
    ZtAxisRotationMatrix3(b, axis, a);
    const float* r = El(b);
    float* e = El(m);
    for (int row = 0; row < 4; ++row) {
        float* v = e + 4 * row;
        // A new row depends only on its own old values, so three floats of buffer are enough.
        // Column 3 is not touched.
        float n[3];
        for (int c = 0; c < 3; ++c)
            n[c] = v[0] * r[c] + v[1] * r[3 + c] + v[2] * r[6 + c];
        v[0] = n[0];
        v[1] = n[1];
        v[2] = n[2];
    }
}

void ZtMatrix3KeepAxisRotation(ZtMatrix3& m, ZtAxis axis)
{
    // The kept axis comes first in the order. Axes are numbered from 1 here but from 0 in angles,
    // so for YAxis order[0] is 2 and its angle is angles[1].
    int order[3];
    switch (static_cast<int>(axis)) {
    case XAxis:
        order[0] = 1, order[1] = 3, order[2] = 2;
        break;
    case YAxis:
        order[0] = 2, order[1] = 1, order[2] = 3;
        break;
    case ZAxis:
        order[0] = 3, order[1] = 2, order[2] = 1;
        break;
    default:
        std::abort();
    }
    const int keep = static_cast<int>(axis);
    float angles[3] = {0.0f, 0.0f, 0.0f};
    ZtMatrix3ToEuler(angles, order, m);
    const float theta = angles[keep];

    // The same rotation has a second Euler triple, with the first and last angles shifted by half
    // a turn and the middle one mirrored. The two references, at theta and at theta + pi, draw out
    // one candidate near each form.
    float ref1[3] = {0.0f, 0.0f, 0.0f}, ref2[3] = {0.0f, 0.0f, 0.0f};
    ref1[keep] = theta;
    ref2[keep] = theta + kPi;
    float c1[3], c2[3];
    ZtNearestEulerAngles(c1, ref1, angles, order);
    ZtNearestEulerAngles(c2, ref2, angles, order);

    double others1 = 0.0, others2 = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (k == keep)
            continue;
        others1 += std::fabs(static_cast<double>(c1[k]));
        others2 += std::fabs(static_cast<double>(c2[k]));
    }
    // The candidate whose other two angles are smaller loses less when they are zeroed. With sums
    // of 6.2 for c1 and 0.1 for c2, c2 is taken; a tie also takes c2.
    float* chosen = others2 > others1 ? c1 : c2;
    for (int k = 0; k < 3; ++k)
        if (k != keep)
            chosen[k] = 0.0f;
    ZtEulerToMatrix3(m, chosen, order);
}

void ZtRotationVectorToMatrix3(ZtMatrix3& out, const ZtPoint& r)
{
    const float angle = ZtVectorLength(r);
    // The test guards the division, and a length that is not a number also ends in the identity.
    if (angle > 0.0f) {
        ZtPoint axis;
        axis.x = r.x / angle;
        axis.y = r.y / angle;
        axis.z = r.z / angle;
        ZtAxisRotationMatrix3(out, axis, angle);
    } else {
        out.copyFrom(ZtIdentityMatrix3);
    }
}

void ZtMatrix3ToRotationVector(const ZtMatrix3& m, ZtPoint& r)
{
    ZtQuaternion q;
    ZtMatrix3ToQuaternion(m, q);
    ZtPoint v;
    v.x = q.x;
    v.y = q.y;
    v.z = q.z;
    const float n = ZtVectorLength(v);
    // The vector part has length sin(angle / 2) and w is cos(angle / 2), so atan2 recovers the
    // half angle in every quadrant. For n = 0.7071 and w = -0.7071 the angle is 4.7124, which
    // wraps to -1.5708.
    float angle = static_cast<float>(2.0 * std::atan2(static_cast<double>(n), static_cast<double>(q.w)));
    if (angle > kPi)
        angle -= kTwoPi;
    else if (angle < -kPi)
        angle += kTwoPi;
    // A very short vector part is doubled instead of divided by its length, so a zero vector part
    // gives the zero vector.
    if (static_cast<double>(n) > 0.001) {
        r.x = q.x * angle / n;
        r.y = q.y * angle / n;
        r.z = q.z * angle / n;
    } else {
        r.x = 2 * q.x;
        r.y = 2 * q.y;
        r.z = 2 * q.z;
    }
}

ZtMatrix3& ZtMatrix3Orthonormalize(ZtMatrix3& m)
{
    SeriesOrthonormalize(m);
    return m;
}

ZtCoordSystem& ZtCoordSystemOrthonormalize(ZtCoordSystem& m)
{
    // Only the 3x3 rotation block goes through the series, by way of a copy.
    ZtMatrix3 block;
    m.getRotation(block);
    SeriesOrthonormalize(block);
    m.setRotation(block);
    return m;
}

int ZtMatrix3OrthonormalizeIterative(ZtMatrix3& matrix)
{
    float* m = El(matrix);
    const int passes = 2;
    for (int pass = 0; pass < passes; ++pass) {
        for (int r = 0; r < 3; ++r) {
            float* row = m + 3 * r;
            // Row and column lengths are used as divisors, so none may be zero.
            const float len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
            row[0] /= len;
            row[1] /= len;
            row[2] /= len;
        }
        for (int c = 0; c < 3; ++c) {
            const float len = std::sqrt(m[c] * m[c] + m[3 + c] * m[3 + c] + m[6 + c] * m[6 + c]);
            m[c] /= len;
            m[3 + c] /= len;
            m[6 + c] /= len;
        }
        float cof[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Taking the indices cyclically gives each cofactor its sign without a separate
                // factor.
                const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
                cof[3 * r + c] = m[3 * r1 + c1] * m[3 * r2 + c2] - m[3 * r1 + c2] * m[3 * r2 + c1];
            }
        // A rotation equals its own cofactor matrix, so the average leaves it unchanged and pulls
        // a drifted one towards it. This needs a positive determinant, since a mirrored rotation
        // has cofactors of opposite sign that cancel it. All nine cofactors must be ready before
        // any entry changes.
        for (int i = 0; i < 9; ++i)
            m[i] = (m[i] + cof[i]) / 2;
    }
    return passes;
}

float ZtWrapAngleNear(float ref, float a)
{
    if (!std::isfinite(a) || !std::isfinite(ref))
        return a;
    // Far away values are first brought within a turn of ref in double, so
    // that the stepping below does not run for long.
    const double distance = static_cast<double>(a) - ref;
    // fmod keeps the sign of the distance and leaves less than one turn: for ref = 0 and a = 1000
    // it gives 0.9735.
    if (std::fabs(distance) > 64.0 * kTwoPiD)
        a = static_cast<float>(ref + std::fmod(distance, kTwoPiD));
    // Where floats are coarser than a turn a step can leave the value as it
    // was; the stepping ends there.
    while (a > ref + kPi) {
        const float stepped = a - kTwoPi;
        if (stepped == a)
            break;
        a = stepped;
    }
    while (a < ref - kPi) {
        const float stepped = a + kTwoPi;
        if (stepped == a)
            break;
        a = stepped;
    }
    return a;
}

float ZtNearestAngle(float a, float ref)
{
    // Adding 0.5 and taking the floor rounds to the nearest whole turn. For a = 0.5 and ref = 13
    // the quotient is 1.989, so n = 2 and the result is 13.066. The parameters are in the opposite
    // order to ZtWrapAngleNear.
    const float quotient = static_cast<float>(static_cast<double>(ref - a) / kTwoPiD);
    const float n = std::floor(quotient + 0.5f);
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(n) * kTwoPiD);
}

float ZtAngleFromSine(float s, float c)
{
    // Rounding can push a sine just past 1, where asin would give not-a-number.
    if (s > 1.0f)
        s = 1.0f;
    else if (s < -1.0f)
        s = -1.0f;
    const float angle = std::asin(s);
    // The result spans -pi/2 to 3pi/2: s = 0.5 gives 0.5236, or 2.618 when c is negative.
    return c < 0.0f ? kPi - angle : angle;
}

// The member forms of the rotations above.

void ZtMatrix3::postRotateX(float angle) { ZtMatrix3PostRotateX(*this, angle); }
void ZtMatrix3::postRotateY(float angle) { ZtMatrix3PostRotateY(*this, angle); }
void ZtMatrix3::postRotateZ(float angle) { ZtMatrix3PostRotateZ(*this, angle); }
void ZtMatrix3::toEuler(float angles[3], const int order[3]) const
{
    ZtMatrix3ToEuler(angles, order, *this);
}
void ZtMatrix3::keepAxisRotation(ZtAxis axis) { ZtMatrix3KeepAxisRotation(*this, axis); }
ZtMatrix3& ZtMatrix3::orthonormalize() { return ZtMatrix3Orthonormalize(*this); }
int ZtMatrix3::orthonormalizeIterative() { return ZtMatrix3OrthonormalizeIterative(*this); }

void ZtCoordSystem::postRotateX(float angle) { ZtCoordSystemPostRotateX(*this, angle); }
void ZtCoordSystem::postRotateY(float angle) { ZtCoordSystemPostRotateY(*this, angle); }
void ZtCoordSystem::postRotateZ(float angle) { ZtCoordSystemPostRotateZ(*this, angle); }
void ZtCoordSystem::preRotate(const ZtPoint& axis, float angle)
{
    ZtCoordSystemPreRotate(*this, axis, angle);
}
void ZtCoordSystem::postRotate(const ZtPoint& axis, float angle)
{
    ZtCoordSystemPostRotate(*this, axis, angle);
}
void ZtCoordSystem::toEuler(float angles[3], const int order[3]) const
{
    ZtCoordSystemToEuler(angles, order, *this);
}
ZtCoordSystem& ZtCoordSystem::orthonormalize() { return ZtCoordSystemOrthonormalize(*this); }

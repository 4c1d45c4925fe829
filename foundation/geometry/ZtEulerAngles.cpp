/*
 * Builds rotation matrices from Euler angles, recovers the angles from a matrix, and shifts a
 * triple towards a reference triple. Building multiplies one elementary matrix per rotation;
 * recovery reads sines and cosines back from fixed elements of that product, so both depend on the
 * same sign layout. The array overloads check lengths, copy into fixed arrays and pass those on.
 * Nearest searches that take an order regather the angles by position first, and the shared
 * continuityMode selects their method.
 */
#include "foundation/geometry/ZtEulerAngles.h"

#include <cmath>

#include "foundation/geometry/ZtRotation.h"

namespace {

int continuityMode = 1;
int auxSetting = 0666;

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// Matrix elements are compared with this as sines or cosines; it marks roughly 45 degrees from a
// pole, where the extraction switches formulas.
constexpr double kThreshold = 0.70711;

float* El(ZtMatrix3& m) { return m.m; }
const float* El(const ZtMatrix3& m) { return m.m; }

float Atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

bool ValidCode(int code)
{
    return code >= 1 && code <= 3;
}

bool ValidOrder(const int order[3])
{
    return ValidCode(order[0]) && ValidCode(order[1]) && ValidCode(order[2]);
}

// The elementary rotation about the axis of `code` by the angle of that axis;
// an unknown code gives the identity.
void Elementary(ZtMatrix3& out, int code, const float angles[3])
{
    // Resetting all nine elements first lets a caller reuse one work matrix. The angles must not
    // lie inside out, which is written before they are read.
    float* e = El(out);
    for (int i = 0; i < 9; ++i)
        e[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    if (!ValidCode(code))
        return;
    const float a = angles[code - 1];
    const float c = std::cos(a), s = std::sin(a);
    switch (code) {
    case 1: // [[1, 0, 0], [0, c, s], [0, -s, c]]
        e[4] = c;
        e[5] = s;
        e[7] = -s;
        e[8] = c;
        break;
    case 2: // [[c, 0, -s], [0, 1, 0], [s, 0, c]]
        e[0] = c;
        e[2] = -s;
        e[6] = s;
        e[8] = c;
        break;
    default: // [[c, s, 0], [-s, c, 0], [0, 0, 1]]
        e[0] = c;
        e[1] = s;
        e[3] = -s;
        e[4] = c;
        break;
    }
}

// Position p of a triple by axis, for the order.
void ByPosition(float out[3], const float byAxis[3], const int order[3])
{
    for (int p = 0; p < 3; ++p)
        out[p] = byAxis[order[p] - 1];
}

// For three different axes this is the same rotation: the middle sine stays, its cosine changes
// sign, and the two half turns undo that. Slot 1 must therefore be the second rotation. Each
// element reads only its own input, so out may be a.
void Flipped(float out[3], const float a[3])
{
    out[0] = a[0] + kPi;
    out[1] = kPi - a[1];
    out[2] = a[2] + kPi;
}

enum Quadrant { Inner, Outer, Boundary };

// Expects an angle already brought near zero: 6.0 would count as Outer although it equals about
// -0.28. Boundary takes only the exact float values and not-a-number.
Quadrant Classify(float v)
{
    if (std::isnan(v) || v == kHalfPi || v == -kHalfPi)
        return Boundary;
    if (v > -kHalfPi && v < kHalfPi)
        return Inner;
    return Outer;
}

void NearestByMode(float out[3], const float ref[3], const float angles[3])
{
    if (continuityMode == 1)
        ZtNearestEulerAnglesByQuadrant(out, ref, angles);
    else
        ZtNearestEulerAnglesByDistance(out, ref, angles);
}

} // namespace

ZtMatrix3& ZtEulerToMatrix3(ZtMatrix3& out, const float angles[3], const int order[3])
{
    Elementary(out, order[0], angles);
    ZtMatrix3 work(1.0f);
    // Each factor goes on the left: order X, Y, Z gives Rx, then Ry · Rx, then Rz · Ry · Rx. Here
    // out is both operand and destination, which setProduct has to allow.
    for (int p = 1; p < 3; ++p) {
        Elementary(work, order[p], angles);
        out.setProduct(work, out);
    }
    return out;
}

void ZtEulerArrayToMatrix3(ZtMatrix3& out, const ZtArray<float>& angles, const ZtArray<int>& order)
{
    if (angles.count() < 3 || order.count() < 3) {
        out.setDiagonal(1.0f);
        return;
    }
    const float a[3] = {angles[0], angles[1], angles[2]};
    const int o[3] = {order[0], order[1], order[2]};
    ZtEulerToMatrix3(out, a, o);
}

void ZtEulerPointToMatrix3(ZtMatrix3& out, const float angles[3], const ZtArray<int>& order)
{
    // Going through an array leaves the length check on order to the array form.
    ZtArray<float> copy;
    copy.resize(3);
    copy[0] = angles[0];
    copy[1] = angles[1];
    copy[2] = angles[2];
    ZtEulerArrayToMatrix3(out, copy, order);
}

void ZtMatrix3ToEuler(float angles[3], const int order[3], const ZtMatrix3& matrix)
{
    if (!ValidOrder(order))
        return;
    const float* e = El(matrix);
    auto m = [e](int r, int c) { return e[3 * r + c]; };
    const int i = order[0] - 1, j = order[1] - 1, k = order[2] - 1;
    float t1, t2, t3;
    if (i == k) {
        // h is the axis the order does not name: X, Y, X has i = 0 and j = 1, so h = 2; X, Z, X
        // gives h = 1.
        const int h = (i + 1) % 3 != j ? (i + 1) % 3 : (order[2] + 1) % 3;
        const float s = std::sqrt(m(i, j) * m(i, j) + m(i, h) * m(i, h));
        t2 = Atan2(s, m(i, i));
        const double mii = m(i, i);
        if (mii >= kThreshold) {
            // Near t2 = 0 the elements that give t1 shrink with s, but these combinations are (1 +
            // cos t2) times the sine and cosine of t1 + t3, so the sum stays well determined.
            // Deriving t3 from it keeps the rotation right even if t1 is noisy. When s is 0 the
            // sum is halved: d = 1 gives 0.5 and 0.5.
            const float d = Atan2(m(j, h) - m(h, j), m(j, j) + m(h, h));
            t1 = s == 0.0f ? d / 2 : Atan2(m(i, j), -m(i, h));
            t3 = d - t1;
        } else if (!(mii <= -kThreshold)) {
            // Not-a-number fails both threshold tests and ends up here.
            t1 = Atan2(m(i, j), -m(i, h));
            t3 = Atan2(m(j, i), m(h, i));
        } else {
            // Near t2 = pi the well determined quantity is t1 - t3 instead.
            const float d = Atan2(m(j, h) + m(h, j), m(j, j) - m(h, h));
            t1 = s == 0.0f ? d / 2 : Atan2(m(i, j), -m(i, h));
            t3 = t1 - d;
        }
    } else {
        // Row k holds sin t2, -cos t2 · sin t1 and cos t2 · cos t1 in columns i, j, k. The root is
        // thus |cos t2|, which keeps t2 within a quarter turn of zero.
        const float c = std::sqrt(m(k, j) * m(k, j) + m(k, k) * m(k, k));
        t2 = Atan2(m(k, i), c);
        const double mki = m(k, i);
        if (mki >= kThreshold) {
            // The same split as for a repeated axis, now around t2 = pi/2, with both elements
            // scaled by 1 + sin t2.
            const float d = Atan2(m(i, j) + m(j, k), m(j, j) - m(i, k));
            t1 = c == 0.0f ? d / 2 : Atan2(-m(k, j), m(k, k));
            t3 = d - t1;
        } else if (!(mki <= -kThreshold)) {
            t1 = Atan2(-m(k, j), m(k, k));
            t3 = Atan2(-m(j, i), m(i, i));
        } else {
            const float d = Atan2(-(m(i, j) - m(j, k)), m(j, j) + m(i, k));
            t1 = c == 0.0f ? d / 2 : Atan2(-m(k, j), m(k, k));
            t3 = t1 - d;
        }
    }
    // The formulas assume the second axis follows the first cyclically. X, Z, Y has i = 0 and j =
    // 2 rather than 1, which reverses the handedness and so all three signs.
    if (j != (i + 1) % 3) {
        t1 = -t1;
        t2 = -t2;
        t3 = -t3;
    }
    // With a repeated axis the first and last stores hit the same slot, so t3 has to be written
    // last.
    angles[order[0] - 1] = t1;
    angles[order[1] - 1] = t2;
    angles[order[2] - 1] = t3;
}

void ZtCoordSystemToEuler(float angles[3], const int order[3], const ZtCoordSystem& m)
{
    ZtMatrix3 rotation(1.0f);
    m.getRotation(rotation);
    ZtMatrix3ToEuler(angles, order, rotation);
}

void ZtNearestEulerAnglesByDistance(float out[3], const float ref[3], const float angles[3])
{
    float a[3] = {angles[0], angles[1], angles[2]};
    float b[3];
    Flipped(b, a);
    float sums[2] = {0.0f, 0.0f};
    float* candidates[2] = {a, b};
    for (int n = 0; n < 2; ++n) {
        for (int p = 0; p < 3; ++p) {
            candidates[n][p] = ZtWrapAngleNear(ref[p], candidates[n][p]);
            const float diff = candidates[n][p] - ref[p];
            sums[n] = static_cast<float>(static_cast<double>(sums[n]) +
                                         static_cast<double>(diff) * static_cast<double>(diff));
        }
    }
    // A tie keeps the given triple; not-a-number in either sum picks the flipped one. For ref (3,
    // 2, 3) and angles (0, 1, 0) the sums are 19 and about 0.06, so the flip wins.
    const bool flip = sums[1] < sums[0] || std::isnan(sums[0]) || std::isnan(sums[1]);
    const float* chosen = flip ? b : a;
    out[0] = chosen[0];
    out[1] = chosen[1];
    out[2] = chosen[2];
}

void ZtNearestEulerAnglesByQuadrant(float out[3], const float ref[3], const float angles[3])
{
    const Quadrant r = Classify(ZtNearestAngle(ref[1], 0.0f));
    const Quadrant a = Classify(ZtNearestAngle(angles[1], 0.0f));
    // Only the middle angle decides: ref 2.0 is Outer and 1.0 is Inner, so 1.0 becomes about 2.14.
    // A single Boundary leaves the triple unflipped.
    const bool flip = (r == Inner && a == Outer) || (r == Outer && a == Inner) ||
                      (r == Boundary && a == Boundary);
    float chosen[3] = {angles[0], angles[1], angles[2]};
    if (flip)
        Flipped(chosen, chosen);
    for (int p = 0; p < 3; ++p)
        out[p] = ZtNearestAngle(chosen[p], ref[p]);
}

void ZtNearestEulerTriple(ZtArray<float>& out, const ZtArray<float>& ref,
                          const ZtArray<float>& angles)
{
    if (ref.count() < 3 || angles.count() < 3) {
        out = angles;
        return;
    }
    const float r[3] = {ref[0], ref[1], ref[2]};
    const float a[3] = {angles[0], angles[1], angles[2]};
    float result[3];
    NearestByMode(result, r, a);
    // A longer out keeps its elements past the third.
    if (out.count() < 3)
        out.resize(3);
    out[0] = result[0];
    out[1] = result[1];
    out[2] = result[2];
}

void ZtNearestEulerAngles(float out[3], const float ref[3], const float angles[3],
                          const int order[3])
{
    if (!ValidOrder(order)) {
        const float copy[3] = {angles[0], angles[1], angles[2]};
        out[0] = copy[0];
        out[1] = copy[1];
        out[2] = copy[2];
        return;
    }
    float r[3], a[3], result[3];
    // Order Z, X, Y puts the Z angle in position 0, so the methods find the second rotation in
    // slot 1.
    ByPosition(r, ref, order);
    ByPosition(a, angles, order);
    NearestByMode(result, r, a);
    // Scatters back by axis; for a repeated axis the third rotation overwrites the first.
    for (int p = 0; p < 3; ++p)
        out[order[p] - 1] = result[p];
}

void ZtNearestEulerAngles(ZtArray<float>& out, const ZtArray<float>& ref,
                          const ZtArray<float>& angles, const ZtArray<int>& order)
{
    if (ref.count() < 3 || angles.count() < 3 || order.count() < 3) {
        out = angles;
        return;
    }
    const float r[3] = {ref[0], ref[1], ref[2]};
    const float a[3] = {angles[0], angles[1], angles[2]};
    const int o[3] = {order[0], order[1], order[2]};
    // The slot a repeated-axis order does not name keeps out's value, as in
    // the array form; a new out starts from the given angles there.
    float result[3] = {a[0], a[1], a[2]};
    if (out.count() >= 3) {
        result[0] = out[0];
        result[1] = out[1];
        result[2] = out[2];
    }
    ZtNearestEulerAngles(result, r, a, o);
    if (out.count() < 3)
        out.resize(3);
    out[0] = result[0];
    out[1] = result[1];
    out[2] = result[2];
}

void ZtSetEulerContinuityMode(int mode)
{
    continuityMode = mode;
}

int ZtEulerContinuityMode()
{
    return continuityMode;
}

void ZtSetAuxSetting(int value)
{
    auxSetting = value;
}

int ZtAuxSetting()
{
    return auxSetting;
}

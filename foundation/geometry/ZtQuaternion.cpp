/*
 * Converts between quaternions and rotation matrices and does the quaternion algebra, without
 * shared state. A matrix becomes a quaternion through its three Euler angles and two products,
 * while the way back is a direct formula. For unit quaternions the product a ⊗ b turns a point by
 * b first and then by a, which in row-vector matrices is M(b) · M(a).
 */
#include "foundation/geometry/ZtQuaternion.h"

#include <cmath>

#include "foundation/geometry/ZtEulerAngles.h"

namespace {

float* El(ZtMatrix3& m) { return m.m; }

ZtQuaternion Make(float w, float x, float y, float z)
{
    ZtQuaternion q;
    q.w = w;
    q.x = x;
    q.y = y;
    q.z = z;
    return q;
}

} // namespace

void ZtMatrix3ToQuaternion(const ZtMatrix3& m, ZtQuaternion& q)
{
    static const int order[3] = {1, 2, 3};
    float angles[3] = {0.0f, 0.0f, 0.0f};
    // order numbers the axes from 1, but angles is indexed by axis from 0, so angles[0] is the
    // turn about X.
    ZtMatrix3ToEuler(angles, order, m);
    // Each factor holds the cosine and sine of half its angle: a quarter turn about X gives
    // (0.7071, 0.7071, 0, 0).
    const ZtQuaternion qx = Make(std::cos(angles[0] / 2), std::sin(angles[0] / 2), 0.0f, 0.0f);
    const ZtQuaternion qy = Make(std::cos(angles[1] / 2), 0.0f, std::sin(angles[1] / 2), 0.0f);
    const ZtQuaternion qz = Make(std::cos(angles[2] / 2), 0.0f, 0.0f, std::sin(angles[2] / 2));
    ZtQuaternion xy;
    ZtQuaternionMultiply(xy, qx, qy);
    ZtQuaternionMultiply(q, xy, qz);
}

void ZtMatrix3ToQuaternion(const ZtMatrix3& m, float q[4])
{
    ZtQuaternion r;
    ZtMatrix3ToQuaternion(m, r);
    q[0] = r.w;
    q[1] = r.x;
    q[2] = r.y;
    q[3] = r.z;
}

void ZtQuaternionToMatrix3(ZtMatrix3& out, const ZtQuaternion& q)
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    float* e = El(out);
    e[0] = 1 - 2 * (y * y + z * z);
    e[1] = 2 * (x * y + w * z);
    e[2] = 2 * (x * z - w * y);
    e[3] = 2 * (x * y - w * z);
    e[4] = 1 - 2 * (x * x + z * z);
    e[5] = 2 * (y * z + w * x);
    e[6] = 2 * (x * z + w * y);
    e[7] = 2 * (y * z - w * x);
    e[8] = 1 - 2 * (x * x + y * y);
}

ZtQuaternion& ZtQuaternionMultiply(ZtQuaternion& out, const ZtQuaternion& a, const ZtQuaternion& b)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    const float w = a.w * b.w - dot;
    const float x = a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y);
    const float y = a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z);
    const float z = a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x);
    out = Make(w, x, y, z);
    return out;
}

void ZtQuaternionConjugate(ZtQuaternion& out, const ZtQuaternion& q)
{
    // For a unit quaternion this is the inverse rotation.
    out = Make(q.w, -q.x, -q.y, -q.z);
}

void ZtQuaternionNegate(ZtQuaternion& out, const ZtQuaternion& q)
{
    // The negated quaternion has the same matrix, whose entries use only products of two
    // components, but it changes the arc that slerp takes.
    out = Make(-q.w, -q.x, -q.y, -q.z);
}

void ZtQuaternionScale(ZtQuaternion& out, const ZtQuaternion& q, float s)
{
    out = Make(q.w * s, q.x * s, q.y * s, q.z * s);
}

void ZtQuaternionAdd(ZtQuaternion& out, const ZtQuaternion& a, const ZtQuaternion& b)
{
    out = Make(a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z);
}

float ZtQuaternionDot(const ZtQuaternion& a, const ZtQuaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

void ZtQuaternionRotateVector(ZtPoint& out, const ZtPoint& p, const ZtQuaternion& q)
{
    ZtPoint v;
    v.x = q.x;
    v.y = q.y;
    v.z = q.z;
    // Computes p + 2w(v × p) + 2v × (v × p), which expands to the same terms as the matrix of q.
    ZtPoint t = ZtCrossProduct(v, p);
    t.x *= 2;
    t.y *= 2;
    t.z *= 2;
    const ZtPoint vt = ZtCrossProduct(v, t);
    const float x = q.w * t.x + p.x + vt.x;
    const float y = q.w * t.y + p.y + vt.y;
    const float z = q.w * t.z + p.z + vt.z;
    out.x = x;
    out.y = y;
    out.z = z;
}

void ZtQuaternionSlerp(ZtQuaternion& out, const ZtQuaternion& a, const ZtQuaternion& b, float t)
{
    const float c = ZtQuaternionDot(a, b);
    const float s = std::sqrt(1.0f - c * c);
    const float theta = std::acos(c);
    // The negated test also catches the not-a-number that sqrt gives when c is beyond 1. Exactly
    // opposite inputs have s = 0 too and give a.
    if (!(s > 0.0f)) {
        out = a;
        return;
    }
    // For c = 0 and t = 0.5 both weights are sin(0.7854) / 1 = 0.7071, which keeps unit inputs at
    // unit length.
    const float wa = static_cast<float>(std::sin(static_cast<double>((1.0f - t) * theta)) /
                                        static_cast<double>(s));
    const float wb =
        static_cast<float>(std::sin(static_cast<double>(t * theta)) / static_cast<double>(s));
    out = Make(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

#ifndef ZT_QUATERNION_H
#define ZT_QUATERNION_H

// Quaternions (w the scalar part) for rotations of row vectors, with the
// conversions to and from rotation matrices and spherical interpolation.
// Nothing normalises a quaternion behind the caller's back.

#include "foundation/geometry/ZtMatrix3.h"
#include "foundation/geometry/ZtPoint.h"

struct ZtQuaternion {
    float w, x, y, z;
};

// Through the Euler angles of m for the order X, Y, Z: q = qx ⊗ qy ⊗ qz.
void ZtMatrix3ToQuaternion(const ZtMatrix3& m, ZtQuaternion& q);
// The same with the result as w, x, y, z in a plain array.
void ZtMatrix3ToQuaternion(const ZtMatrix3& m, float q[4]);
// The rotation matrix of q; a zero quaternion gives the identity.
void ZtQuaternionToMatrix3(ZtMatrix3& out, const ZtQuaternion& q);

// Hamilton product; out may be a or b.
ZtQuaternion& ZtQuaternionMultiply(ZtQuaternion& out, const ZtQuaternion& a, const ZtQuaternion& b);
void ZtQuaternionConjugate(ZtQuaternion& out, const ZtQuaternion& q);
void ZtQuaternionNegate(ZtQuaternion& out, const ZtQuaternion& q);
void ZtQuaternionScale(ZtQuaternion& out, const ZtQuaternion& q, float s);
void ZtQuaternionAdd(ZtQuaternion& out, const ZtQuaternion& a, const ZtQuaternion& b);
float ZtQuaternionDot(const ZtQuaternion& a, const ZtQuaternion& b);
// p times the matrix of q; out may be p.
void ZtQuaternionRotateVector(ZtPoint& out, const ZtPoint& p, const ZtQuaternion& q);
// From a (t = 0) to b (t = 1) along the great circle, without a sign flip:
// inputs in opposite hemispheres take the longer arc. Equal inputs (or a
// dot product that rounding pushed beyond 1) give a.
void ZtQuaternionSlerp(ZtQuaternion& out, const ZtQuaternion& a, const ZtQuaternion& b, float t);

#endif

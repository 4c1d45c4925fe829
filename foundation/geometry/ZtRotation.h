#ifndef ZT_ROTATION_H
#define ZT_ROTATION_H

// Rotations of matrices and coordinate systems about the coordinate axes and
// about an arbitrary axis, rotation vectors (axis times angle in radians),
// orthonormalisation of a drifted rotation, reduction to a rotation about
// one axis, and angle wrapping. Angles are floats in radians; sines and
// cosines are taken in single precision. Matrices act on row vectors, so
// after m = m · R(a) the rotation R acts on a point after m does.

#include <ostream>

#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtMatrix3.h"
#include "foundation/geometry/ZtPoint.h"

// Any int value may be held; only 0, 1 and 2 name axes.
enum ZtAxis : int { XAxis = 0, YAxis = 1, ZAxis = 2 };

// "XAxis", "YAxis", and "ZAxis" for every other value.
std::ostream& operator<<(std::ostream& os, ZtAxis axis);

// The rotations m = R(a) · m are the matrices' own rotateX, rotateY and
// rotateZ. Here m = m · R(a): the columns are mixed.
void ZtMatrix3PostRotateX(ZtMatrix3& m, float a);
void ZtMatrix3PostRotateY(ZtMatrix3& m, float a);
void ZtMatrix3PostRotateZ(ZtMatrix3& m, float a);

// On columns 0 to 2 of all four rows, so the translation turns too.
void ZtCoordSystemPostRotateX(ZtCoordSystem& m, float a);
void ZtCoordSystemPostRotateY(ZtCoordSystem& m, float a);
void ZtCoordSystemPostRotateZ(ZtCoordSystem& m, float a);

// The rotation about `axis` by a; the axis is used as given, not normalised
// (a zero axis gives cos a times the identity).
void ZtAxisRotationMatrix3(ZtMatrix3& out, const ZtPoint& axis, float a);
// Rows 0 to 2 (all four columns) replaced by B · rows.
void ZtCoordSystemPreRotate(ZtCoordSystem& m, const ZtPoint& axis, float a);
// Columns 0 to 2 (all four rows) replaced by columns · B.
void ZtCoordSystemPostRotate(ZtCoordSystem& m, const ZtPoint& axis, float a);

// m becomes the rotation about one axis that matches it best. An axis other
// than XAxis, YAxis, ZAxis aborts the process.
void ZtMatrix3KeepAxisRotation(ZtMatrix3& m, ZtAxis axis);

// The identity for a zero vector, else the rotation by its length about it.
void ZtRotationVectorToMatrix3(ZtMatrix3& out, const ZtPoint& r);
// Axis times angle, the angle within [-pi, pi].
void ZtMatrix3ToRotationVector(const ZtMatrix3& m, ZtPoint& r);

// The nearest rotation by a truncated series of (m^T m)^(-1/2); converges
// for matrices close to a rotation.
ZtMatrix3& ZtMatrix3Orthonormalize(ZtMatrix3& m);
ZtCoordSystem& ZtCoordSystemOrthonormalize(ZtCoordSystem& m);
// Two passes of row and column normalisation averaged with the cofactors;
// returns the number of passes.
int ZtMatrix3OrthonormalizeIterative(ZtMatrix3& m);

// a plus or minus whole turns until ref - pi <= result <= ref + pi.
float ZtWrapAngleNear(float ref, float a);
// a plus the whole number of turns that brings it nearest to ref; a value
// exactly pi below ref moves to pi above it.
float ZtNearestAngle(float a, float ref);
// asin of s clamped to [-1, 1], mirrored to pi minus it when c < 0.
float ZtAngleFromSine(float s, float c);

#endif

#ifndef ZT_EULER_ANGLES_H
#define ZT_EULER_ANGLES_H

// Euler angles for a rotation order of three axis codes (1 X, 2 Y, 3 Z,
// naming the first, second and third rotation). Angles are stored by axis:
// angles[0] belongs to X, angles[1] to Y, angles[2] to Z, whatever the order.
// Triples "by position" instead hold the first, second and third rotation.
//
// The process-wide continuity mode chooses how an equivalent triple nearest
// to a reference is found: 1 (the start value) by quadrant, anything else by
// distance. A second setting, starting at 0666, is kept beside it for
// callers that want it.
//
// An order holding a code other than 1, 2 or 3 builds no factor for that
// code and is never used to index a matrix: decomposition leaves the angles
// as they were, the nearest-triple search returns the angles unchanged.

#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtMatrix3.h"

// out = R(order[2]) · R(order[1]) · R(order[0]): the third rotation of the
// order acts on a point first.
ZtMatrix3& ZtEulerToMatrix3(ZtMatrix3& out, const float angles[3], const int order[3]);
// Arrays with fewer than three elements give the identity.
void ZtEulerArrayToMatrix3(ZtMatrix3& out, const ZtArray<float>& angles, const ZtArray<int>& order);
void ZtEulerPointToMatrix3(ZtMatrix3& out, const float angles[3], const ZtArray<int>& order);

// The Euler angles of a rotation matrix for the order. For a repeated-axis
// order (X, Y, X) the repeated axis's slot receives the third angle and the
// slot of the axis the order does not name is left untouched.
void ZtMatrix3ToEuler(float angles[3], const int order[3], const ZtMatrix3& m);
// The same for a coordinate system's rotation block.
void ZtCoordSystemToEuler(float angles[3], const int order[3], const ZtCoordSystem& m);

// Of the triples equivalent to `angles` for the order, the one nearest to
// `ref` (both by axis), by the method of the continuity mode. out may be
// angles or ref.
void ZtNearestEulerAngles(float out[3], const float ref[3], const float angles[3],
                          const int order[3]);
void ZtNearestEulerAngles(ZtArray<float>& out, const ZtArray<float>& ref,
                          const ZtArray<float>& angles, const ZtArray<int>& order);

// The two methods on triples by position.
void ZtNearestEulerAnglesByDistance(float out[3], const float ref[3], const float angles[3]);
void ZtNearestEulerAnglesByQuadrant(float out[3], const float ref[3], const float angles[3]);
// The method of the continuity mode on triples by position; arrays shorter
// than three leave out a copy of angles.
void ZtNearestEulerTriple(ZtArray<float>& out, const ZtArray<float>& ref,
                          const ZtArray<float>& angles);

void ZtSetEulerContinuityMode(int mode);
int ZtEulerContinuityMode();
void ZtSetAuxSetting(int value);
int ZtAuxSetting();

#endif

#ifndef ZT_INTERPOLATION_H
#define ZT_INTERPOLATION_H

// Interpolation of scalars, rotations and coordinate systems between known
// samples: linear between two and quadratic through three. Rotations are
// interpolated through rotation vectors relative to one of the samples (so
// the linear form turns the shorter way), translations component by
// component. The samples' rotations are taken to be orthonormal. Equal
// parameters among k1, k2, k3 give infinite or not-a-number results.

#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtMatrix3.h"

// The value at t of the quadratic through (k1, y1), (k2, y2), (k3, y3).
float ZtQuadraticInterpolate(float k1, float y1, float k2, float y2, float k3, float y3, float t);

// a at t = 0, b at t = 1.
void ZtInterpolateRotationInto(ZtMatrix3& out, const ZtMatrix3& a, const ZtMatrix3& b, float t);
ZtMatrix3& ZtInterpolateRotation(ZtMatrix3& out, const ZtMatrix3& a, const ZtMatrix3& b, float t);

// Through a at k1, b at k2 and c at k3.
void ZtQuadraticInterpolateRotationInto(ZtMatrix3& out, const ZtMatrix3& a, const ZtMatrix3& b,
                                        const ZtMatrix3& c, float k1, float k2, float k3, float t);
ZtMatrix3& ZtQuadraticInterpolateRotation(ZtMatrix3& out, const ZtMatrix3& a, const ZtMatrix3& b,
                                          const ZtMatrix3& c, float k1, float k2, float k3,
                                          float t);

// Column 3 of the result is always (0, 0, 0, 1).
void ZtInterpolateCoordSystemInto(ZtCoordSystem& out, const ZtCoordSystem& a,
                                  const ZtCoordSystem& b, float t);
ZtCoordSystem ZtInterpolateCoordSystem(const ZtCoordSystem& a, const ZtCoordSystem& b, float t);
void ZtQuadraticInterpolateCoordSystemInto(ZtCoordSystem& out, const ZtCoordSystem& c1,
                                           const ZtCoordSystem& c2, const ZtCoordSystem& c3,
                                           float k1, float k2, float k3, float t);
ZtCoordSystem ZtQuadraticInterpolateCoordSystem(const ZtCoordSystem& c1, const ZtCoordSystem& c2,
                                                const ZtCoordSystem& c3, float k1, float k2,
                                                float k3, float t);

#endif

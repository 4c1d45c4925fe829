/*
 * Interpolates scalars, rotations and coordinate systems. The coordinate-system functions split
 * each sample into a rotation and a translation, interpolate the two separately and rebuild the
 * result from them. Rotations become rotation vectors relative to a base sample, are weighted
 * there and are then applied to that base. The forms that return a value or a reference only wrap
 * the Into forms.
 */
#include "foundation/geometry/ZtInterpolation.h"

#include "foundation/geometry/ZtRotation.h"

namespace {

// The rotation vector of x · yᵀ: the rotation that carries y to x.
ZtPoint RelativeRotation(const ZtMatrix3& x, const ZtMatrix3& y)
{
    ZtMatrix3 yt(1.0f), rel(1.0f);
    // The transpose serves as the inverse, which holds only while y is orthonormal.
    yt.setTransposeOf(y);
    rel.setProduct(x, yt);
    ZtPoint r;
    ZtMatrix3ToRotationVector(rel, r);
    return r;
}

// out = rotation of r · base; out may be base.
void ApplyRotationVector(ZtMatrix3& out, const ZtPoint& r, const ZtMatrix3& base)
{
    ZtMatrix3 step(1.0f), product(1.0f);
    ZtRotationVectorToMatrix3(step, r);
    product.setProduct(step, base);
    out.copyFrom(product);
}

} // namespace

float ZtQuadraticInterpolate(float k1, float y1, float k2, float y2, float k3, float y3, float t)
{
    // D equals (k1 - k2)(k1 - k3)(k2 - k3), so it is zero when two parameters coincide. For
    // samples (0, 0), (1, 1), (2, 4), D is -2 and the coefficients come out as a = 1, b = 0, c =
    // 0, which is t squared.
    const float D = (k2 * k3 - (k2 + k3 - k1) * k1) * (k2 - k3);
    const float a = ((k2 - k3) * y1 + (k3 - k1) * y2 + (k1 - k2) * y3) / D;
    const float b = ((k3 * k3 - k2 * k2) * y1 + (k1 * k1 - k3 * k3) * y2 + (k2 * k2 - k1 * k1) * y3) / D;
    const float c = ((k2 - k3) * k2 * k3 * y1 + k3 * k1 * (k3 - k1) * y2 + k1 * k2 * (k1 - k2) * y3) / D;
    return a * t * t + b * t + c;
}

void ZtInterpolateRotationInto(ZtMatrix3& out, const ZtMatrix3& a, const ZtMatrix3& b, float t)
{
    // Scaling the vector scales the angle and keeps the axis: if b is 90 degrees from a, t = 0.5
    // turns a by 45. Nothing clamps t, so values outside 0 to 1 extrapolate.
    ZtPoint r = RelativeRotation(b, a);
    r.x *= t;
    r.y *= t;
    r.z *= t;
    ApplyRotationVector(out, r, a);
}

ZtMatrix3& ZtInterpolateRotation(ZtMatrix3& out, const ZtMatrix3& a, const ZtMatrix3& b, float t)
{
    ZtInterpolateRotationInto(out, a, b, t);
    return out;
}

void ZtQuadraticInterpolateRotationInto(ZtMatrix3& out, const ZtMatrix3& a, const ZtMatrix3& b,
                                        const ZtMatrix3& c, float k1, float k2, float k3, float t)
{
    // Both vectors are relative to the middle sample b, whose own vector is therefore zero and
    // needs no weight.
    const ZtPoint rA = RelativeRotation(a, b);
    const ZtPoint rC = RelativeRotation(c, b);
    const float d1 = k1 - k2, d3 = k3 - k2, dt = t - k2;
    // wA is 1 at k1 and 0 at k2 and k3; wC is 1 at k3 and 0 at the other two. With parameters 0,
    // 1, 2 and t = 0.5, D is -2, wA is 0.375 and wC is -0.125.
    const float D = d1 * d3 * (d3 - d1);
    const float wA = d3 * dt * (d3 - dt) / D;
    const float wC = d1 * dt * (dt - d1) / D;
    ZtPoint r;
    r.x = rA.x * wA + rC.x * wC;
    r.y = rA.y * wA + rC.y * wC;
    r.z = rA.z * wA + rC.z * wC;
    ApplyRotationVector(out, r, b);
}

ZtMatrix3& ZtQuadraticInterpolateRotation(ZtMatrix3& out, const ZtMatrix3& a, const ZtMatrix3& b,
                                          const ZtMatrix3& c, float k1, float k2, float k3,
                                          float t)
{
    ZtQuadraticInterpolateRotationInto(out, a, b, c, k1, k2, k3, t);
    return out;
}

void ZtInterpolateCoordSystemInto(ZtCoordSystem& out, const ZtCoordSystem& a,
                                  const ZtCoordSystem& b, float t)
{
    ZtMatrix3 ra(1.0f), rb(1.0f), r(1.0f);
    a.getRotation(ra);
    b.getRotation(rb);
    ZtInterpolateRotationInto(r, ra, rb, t);
    const ZtPoint ta = a.translation(), tb = b.translation();
    ZtPoint tr;
    tr.x = (tb.x - ta.x) * t + ta.x;
    tr.y = (tb.y - ta.y) * t + ta.y;
    tr.z = (tb.z - ta.z) * t + ta.z;
    // out may be a or b: everything is read before it is written.
    out.copyFrom(ZtIdentityCoordSystem);
    out.setRotation(r);
    out.setTranslation(tr);
}

ZtCoordSystem ZtInterpolateCoordSystem(const ZtCoordSystem& a, const ZtCoordSystem& b, float t)
{
    ZtCoordSystem out(ZtIdentityCoordSystem);
    ZtInterpolateCoordSystemInto(out, a, b, t);
    return out;
}

void ZtQuadraticInterpolateCoordSystemInto(ZtCoordSystem& out, const ZtCoordSystem& c1,
                                           const ZtCoordSystem& c2, const ZtCoordSystem& c3,
                                           float k1, float k2, float k3, float t)
{
    ZtMatrix3 r1(1.0f), r2(1.0f), r3(1.0f), r(1.0f);
    c1.getRotation(r1);
    c2.getRotation(r2);
    c3.getRotation(r3);
    ZtQuadraticInterpolateRotationInto(r, r1, r2, r3, k1, k2, k3, t);
    const ZtPoint t1 = c1.translation(), t2 = c2.translation(), t3 = c3.translation();
    ZtPoint tr;
    // The translation uses the same parameters as the rotation, so both reach each sample at the
    // same t.
    tr.x = ZtQuadraticInterpolate(k1, t1.x, k2, t2.x, k3, t3.x, t);
    tr.y = ZtQuadraticInterpolate(k1, t1.y, k2, t2.y, k3, t3.y, t);
    tr.z = ZtQuadraticInterpolate(k1, t1.z, k2, t2.z, k3, t3.z, t);
    // The rotations and translations were copied out above, so out may be one of the samples.
    out.copyFrom(ZtIdentityCoordSystem);
    out.setRotation(r);
    out.setTranslation(tr);
}

ZtCoordSystem ZtQuadraticInterpolateCoordSystem(const ZtCoordSystem& c1, const ZtCoordSystem& c2,
                                                const ZtCoordSystem& c3, float k1, float k2,
                                                float k3, float t)
{
    ZtCoordSystem out(ZtIdentityCoordSystem);
    ZtQuadraticInterpolateCoordSystemInto(out, c1, c2, c3, k1, k2, k3, t);
    return out;
}

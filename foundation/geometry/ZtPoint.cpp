/*
 * Compares, transforms, multiplies and prints points of three floats. The four in-place transforms
 * hand the point itself to a matrix routine as both operand and result. The vector functions work
 * in float and nothing here normalises, so a caller that needs a unit vector must divide by
 * ZtVectorLength itself.
 */
#include "foundation/geometry/ZtPoint.h"

#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtMatrix3.h"

#include <cmath>
#include <ostream>

constinit const ZtPoint ZtZeroPoint;

namespace {

// The difference is taken in float and only its size is widened, so the
// test gives the same answer as the matrix tolerance tests.
bool WithinTolerance(float a, float b)
{
    return static_cast<double>(std::fabs(a - b)) <= 0.0001;
}

} // namespace

bool ZtPoint::isEqual(const ZtPoint& other) const
{
    // The tolerance holds per component and does not chain: 0 matches 0.00008 and that matches
    // 0.00016, yet 0 and 0.00016 differ. Equal infinities also fail, since their difference is
    // not-a-number.
    return WithinTolerance(x, other.x) && WithinTolerance(y, other.y) &&
           WithinTolerance(z, other.z);
}

void ZtPoint::transformBy(const ZtCoordSystem& m)
{
    ZtPointTimesCoordSystem(*this, *this, m);
}

void ZtPoint::leftMultiply(const ZtCoordSystem& m)
{
    ZtCoordSystemTimesPoint(*this, m, *this);
}

void ZtPoint::transformBy(const ZtMatrix3& m)
{
    ZtPointTimesMatrix3(*this, *this, m);
}

void ZtPoint::leftMultiply(const ZtMatrix3& m)
{
    ZtMatrix3TimesPoint(*this, m, *this);
}

ZtPoint ZtCrossProduct(const ZtPoint& a, const ZtPoint& b)
{
    return ZtPoint(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z,
                   a.x * b.y - a.y * b.x);
}

ZtPoint& ZtCrossProductInto(ZtPoint& out, const ZtPoint& a, const ZtPoint& b)
{
    out = ZtCrossProduct(a, b);
    return out;
}

float ZtDotProduct(const ZtPoint& a, const ZtPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float ZtVectorLength(const ZtPoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

ZtPoint ZtPerpendicular(const ZtPoint& v)
{
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    const float az = std::fabs(v.z);
    ZtPoint axis(0.0f, 1.0f, 0.0f);
    // The chosen axis is never that of the largest component, so the product cannot vanish for a
    // non-zero finite direction of ordinary size: (2, 0, 0) takes the z axis and gives (0, -2, 0).
    if (ax >= ay && ax >= az)
        axis = ZtPoint(0.0f, 0.0f, 1.0f);
    else if (ay > ax && ay >= az)
        axis = ZtPoint(1.0f, 0.0f, 0.0f);
    return ZtCrossProduct(v, axis);
}

std::ostream& operator<<(std::ostream& os, const ZtPoint& p)
{
    return os << "[ " << static_cast<double>(p.x) << "  " << static_cast<double>(p.y)
              << "  " << static_cast<double>(p.z) << " ]";
}

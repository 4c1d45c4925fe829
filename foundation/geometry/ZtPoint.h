// Points of the geometry layer.
//
// ZtPoint is three floats x, y, z and nothing else, so an array of points is
// a plain run of floats and derived classes (vertices, vector attributes) add
// their fields behind them. It serves as a position and as a direction.
// Points act as row vectors: a point p placed by a matrix M becomes p · M.
// ZtPoint2D is the two-float point of projected polygons.
#ifndef MORLOX_FOUNDATION_GEOMETRY_ZTPOINT_H
#define MORLOX_FOUNDATION_GEOMETRY_ZTPOINT_H

#include <iosfwd>

class ZtMatrix3;
class ZtCoordSystem;

class ZtPoint
{
public:
    // A new point is at the origin.
    constexpr ZtPoint() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr ZtPoint(float px, float py, float pz) : x(px), y(py), z(pz) {}

    // Each component within 0.0001 of the other's; not-a-number never is.
    bool isEqual(const ZtPoint& other) const;

    // In place: (x, y, z, 1) · m divided by the resulting w.
    void transformBy(const ZtCoordSystem& m);
    // In place: m · (x, y, z, 1) as a column, divided by the resulting w.
    void leftMultiply(const ZtCoordSystem& m);
    // In place: the row vector times m.
    void transformBy(const ZtMatrix3& m);
    // In place: m times the point as a column.
    void leftMultiply(const ZtMatrix3& m);

    float x;
    float y;
    float z;
};

class ZtPoint2D
{
public:
    constexpr ZtPoint2D() : x(0.0f), y(0.0f) {}
    constexpr ZtPoint2D(float px, float py) : x(px), y(py) {}

    float x;
    float y;
};

// The origin, for code that needs a zero point to copy or refer to.
extern const ZtPoint ZtZeroPoint;

ZtPoint ZtCrossProduct(const ZtPoint& a, const ZtPoint& b);
// The cross product written into out (which may be a or b); returns out.
ZtPoint& ZtCrossProductInto(ZtPoint& out, const ZtPoint& a, const ZtPoint& b);
float ZtDotProduct(const ZtPoint& a, const ZtPoint& b);
float ZtVectorLength(const ZtPoint& v);
// A vector perpendicular to v, not normalised: v crossed with the axis that
// lies furthest from v (ties favour x over y and y over z). Zero for zero.
ZtPoint ZtPerpendicular(const ZtPoint& v);

// "[ x  y  z ]", each component as a double with the stream's settings.
std::ostream& operator<<(std::ostream& os, const ZtPoint& p);

#endif

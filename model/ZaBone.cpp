/*
 * Stores a bone as text and builds the points of a prism around it. read expects the stream just
 * past the letter that write puts first. boundingBox rests on prismPoints, so both treat a bone
 * without a usable direction in the same way.
 */
#include "model/ZaBone.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtPointSet.h"

namespace {

bool ReadPoint(std::istream& in, ZtPoint& p)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (!(in >> x >> y >> z))
        return false;
    // The point is assigned only once all three numbers have been read, so a failure leaves it as
    // it was.
    p = ZtPoint(float(x), float(y), float(z));
    return true;
}

ZtPoint Scaled(const ZtPoint& v, float s)
{
    return ZtPoint(v.x * s, v.y * s, v.z * s);
}

ZtPoint Sum(const ZtPoint& a, const ZtPoint& b)
{
    return ZtPoint(a.x + b.x, a.y + b.y, a.z + b.z);
}

// v scaled to length r.
ZtPoint ToLength(const ZtPoint& v, float r)
{
    // The vector must not have zero length, as it is divided by; prismPoints tests the axis before
    // it comes here.
    const float length = ZtVectorLength(v);
    return ZtPoint(v.x / length * r, v.y / length * r, v.z / length * r);
}

} // namespace

bool ZaBone::write(std::ostream& out) const
{
    out << "B  " << bodyId;
    if (!out) {
        ZtPostError("Unable to write body id.");
        return false;
    }
    out << "  " << materialId << '\n';
    if (!out) {
        ZtPostError("Unable to write material id.");
        return false;
    }
    out << double(firstPoint.x) << "  " << double(firstPoint.y) << "  " << double(firstPoint.z);
    if (!out) {
        ZtPostError("Unable to write first bone coordinate.");
        return false;
    }
    out << "  " << double(secondPoint.x) << "  " << double(secondPoint.y) << "  "
        << double(secondPoint.z) << '\n';
    if (!out) {
        ZtPostError("Unable to write second bone coordinate.");
        return false;
    }
    return true;
}

bool ZaBone::read(std::istream& in)
{
    // A failed extraction zeroes its target, so fields are only set from
    // values that were read.
    int value = 0;
    if (!(in >> value)) {
        ZtPostError("Unable to read body id.");
        return false;
    }
    bodyId = value;
    if (!(in >> value)) {
        ZtPostError("Unable to read material id.");
        return false;
    }
    materialId = value;
    if (!ReadPoint(in, firstPoint)) {
        ZtPostError("Unable to read first bone coordinate.");
        return false;
    }
    if (!ReadPoint(in, secondPoint)) {
        ZtPostError("Unable to read second bone coordinate.");
        return false;
    }
    return true;
}

void ZaBone::prismPoints(ZtArray<ZtPoint>& points, int n, float r) const
{
    points.resize(2 * n);
    if (n < 1)
        return;
    ZtPoint p = firstPoint;
    ZtPoint q = secondPoint;
    const ZtPoint axis(q.x - p.x, q.y - p.y, q.z - p.z);
    ZtPoint u;
    ZtPoint w;
    const double length = double(ZtVectorLength(axis));
    // A length that is not a number takes this branch too.
    if (!(length < 1e-5)) {
        // The cross product is at right angles to both the axis and the perpendicular, so u and w
        // span the plane across the bone. Its length depends on its operands, hence the scaling to
        // r.
        const ZtPoint perpendicular = ZtPerpendicular(axis);
        u = ToLength(perpendicular, r);
        w = ToLength(ZtCrossProduct(axis, perpendicular), r);
    } else {
        // With r = 2 the ends move apart by 3 each along z, and u and w also get length 3, so even
        // two equal points give a prism with volume.
        p.z -= 1.5f * r;
        q.z += 1.5f * r;
        u = ZtPoint(1.5f * r, 0.0f, 0.0f);
        w = ZtPoint(0.0f, 1.5f * r, 0.0f);
    }
    const float fullTurn = 6.2831855f;
    for (int k = 0; k < n; ++k) {
        // The half step puts the corners between the directions of u and w: n = 4 gives 45, 135,
        // 225 and 315 degrees.
        const float a = (float(k) + 0.5f) * fullTurn / float(n);
        const ZtPoint offset = Sum(Scaled(u, std::cos(a)), Scaled(w, std::sin(a)));
        points[k] = Sum(p, offset);
        // Points k and n + k share one offset, so they are the two ends of the same side edge.
        points[n + k] = Sum(q, offset);
    }
}

void ZaBone::boundingBox(float& minX, float& maxX, float& minY, float& maxY, float& minZ,
                         float& maxZ, int n, float r) const
{
    // The bounds cover the corners only, not the full circle they lie on, so they depend on n as
    // well as on r.
    ZtArray<ZtPoint> points;
    prismPoints(points, n, r);
    ZtBoundingBox(minX, maxX, minY, maxY, minZ, maxZ, points);
}

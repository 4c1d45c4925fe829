/*
 * Computes normals, containment, closest points, intersections and triangulations for polygons
 * given as corner arrays. Corners that run counter-clockwise as seen from the tip of the normal
 * are the convention shared by the Newell sum and the triangle normal, and the ear test in the
 * triangulation relies on the two agreeing. Planar questions in space are answered by dropping the
 * coordinate with the largest normal component and working in the remaining two. Most degenerate
 * cases are caught by exact comparison with zero, not by a tolerance.
 */
#include "foundation/geometry/ZtPolygonGeometry.h"

#include <cmath>
#include <new>
#include <set>
#include <utility>
#include <vector>

namespace {

ZtPoint Make(float x, float y, float z)
{
    ZtPoint p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

ZtPoint Sub(const ZtPoint& a, const ZtPoint& b)
{
    return Make(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Distance(const ZtPoint& a, const ZtPoint& b)
{
    return ZtVectorLength(Sub(a, b));
}

// Newell's sum over corners given through an index walk; `at(i)` yields
// corner i of the walk.
template <class At>
ZtPoint NewellNormal(int n, At at)
{
    // The sum points along the normal with a length of twice the polygon's area. For (0,0,0),
    // (1,0,0), (0,1,0) it is (0, 0, 1). Every corner contributes, so a collinear or slightly
    // non-planar stretch does not spoil the direction.
    ZtPoint sum = Make(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const ZtPoint& c = at(i);
        const ZtPoint& d = at(i + 1 < n ? i + 1 : 0);
        sum.x += (c.y - d.y) * (c.z + d.z);
        sum.y += (c.z - d.z) * (c.x + d.x);
        sum.z += (c.x - d.x) * (c.y + d.y);
    }
    const float len = ZtVectorLength(sum);
    // Fewer than three corners, or corners whose terms cancel, have no direction and give the zero
    // vector instead of a division by zero.
    if (len == 0.0f)
        return Make(0, 0, 0);
    return Make(sum.x / len, sum.y / len, sum.z / len);
}

bool TriangleHasArea(const ZtPoint& p0, const ZtPoint& p1, const ZtPoint& p2)
{
    return ZtVectorLength(ZtCrossProduct(Sub(p1, p0), Sub(p2, p0))) > 0.0f;
}

bool PointInPolygon2D(const ZtPoint2D* poly, int n, const ZtPoint2D& p)
{
    if (n <= 0)
        return false;
    int count = 0;
    const ZtPoint2D* prev = &poly[n - 1];
    for (int i = 0; i < n; ++i) {
        const ZtPoint2D& c = poly[i];
        // Counts the edges crossed by a ray from p towards larger x. A corner exactly at p.y
        // counts as below, so a ray through a corner is not counted twice by mistake, and a
        // horizontal edge never gets as far as the division by its height. In the unit square, (0,
        // 0.5) comes out inside and (1, 0.5) outside.
        if ((c.y > p.y) != (prev->y > p.y)) {
            if ((c.x - prev->x) * (p.y - prev->y) / (c.y - prev->y) + prev->x > p.x)
                ++count;
        }
        prev = &c;
    }
    return (count & 1) != 0;
}

ZtPoint2D Make2D(float x, float y)
{
    ZtPoint2D p;
    p.x = x;
    p.y = y;
    return p;
}

// The two coordinates that remain when the axis of the normal's largest
// component is dropped, in their natural order.
ZtPoint2D Project(const ZtPoint& p, int dropped)
{
    // Dropping y mirrors the winding, which does not matter to the crossing test because it only
    // looks at parity.
    switch (dropped) {
    case 0:
        return Make2D(p.y, p.z);
    case 1:
        return Make2D(p.x, p.z);
    default:
        return Make2D(p.x, p.y);
    }
}

} // namespace

void ZtPolygonNormal(ZtPoint& out, const ZtArray<ZtPoint>& polygon)
{
    out = NewellNormal(polygon.count(), [&](int i) -> const ZtPoint& { return polygon[i]; });
}

ZtPoint& ZtTriangleNormal(ZtPoint& out, const ZtPoint& p1, const ZtPoint& p2, const ZtPoint& p3)
{
    // Both edges start at p2, in an order that gives the same direction as the Newell sum;
    // swapping them would turn every ear test round. A triangle without area keeps its zero
    // vector.
    ZtPoint n = ZtCrossProduct(Sub(p3, p2), Sub(p1, p2));
    const float len = ZtVectorLength(n);
    if (len > 0.0f) {
        n.x /= len;
        n.y /= len;
        n.z /= len;
    }
    out = n;
    return out;
}

bool ZtTriangleHasArea(const ZtArray<ZtPoint>& triangle)
{
    if (triangle.count() < 3)
        return false;
    return TriangleHasArea(triangle[0], triangle[1], triangle[2]);
}

bool ZtPointInPolygon2D(const ZtArray<ZtPoint2D>& polygon, const ZtPoint2D& p)
{
    // The address of element 0 may only be taken when there is one.
    if (polygon.count() <= 0)
        return false;
    return PointInPolygon2D(&polygon[0], polygon.count(), p);
}

ZtPoint& ZtClosestPointOnSegment(ZtPoint& out, const ZtPoint& a, const ZtPoint& b, const ZtPoint& p)
{
    const ZtPoint d = Sub(b, a);
    const float len2 = ZtDotProduct(d, d);
    if (len2 == 0.0f) {
        out = a;
        return out;
    }
    // t is the position of p's projection along the segment, 0 at a and 1 at b. With a at the
    // origin, b = (4, 0, 0) and p = (3, 2, 0), t is 12 / 16 = 0.75 and the result is (3, 0, 0).
    // Outside that range the end point itself is returned, free of rounding.
    const float t = ZtDotProduct(Sub(p, a), d) / len2;
    if (t < 0.0f)
        out = a;
    else if (t > 1.0f)
        out = b;
    else
        out = Make(a.x + t * d.x, a.y + t * d.y, a.z + t * d.z);
    return out;
}

ZtPoint2D ZtClosestPointOnSegment2D(const ZtPoint2D& a, const ZtPoint2D& b, const ZtPoint2D& p)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    if (len2 == 0.0f)
        return a;
    const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (t < 0.0f)
        return a;
    if (t > 1.0f)
        return b;
    return Make2D(a.x + t * dx, a.y + t * dy);
}

// Weights of the three corners at p, summing to 1; a negative one means p lies beyond the opposite
// edge. A point off the plane is treated as if moved onto it along the dropped axis. The triangle
// must have area, because det is a divisor.
void ZtBarycentricCoordinates(float w[3], const ZtPoint& p, const ZtPoint triangle[3])
{
    ZtPoint n;
    ZtTriangleNormal(n, triangle[0], triangle[1], triangle[2]);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Ties drop X before Y and Y before Z.
    int dropped;
    if (ax >= ay && ax >= az)
        dropped = 0;
    else if (ay >= az)
        dropped = 1;
    else
        dropped = 2;
    auto uv = [dropped](const ZtPoint& q) {
        switch (dropped) {
        case 0:
            return Make2D(q.y, q.z);
        case 1:
            return Make2D(q.z, q.x);
        default:
            return Make2D(q.x, q.y);
        }
    };
    const ZtPoint2D A = uv(triangle[0]), B = uv(triangle[1]), C = uv(triangle[2]), P = uv(p);
    const float e1u = C.x - A.x, e1v = C.y - A.y;
    const float e2u = B.x - C.x, e2v = B.y - C.y;
    const float qu = P.x - C.x, qv = P.y - C.y;
    const float det = e2u * e1v - e2v * e1u;
    // Solves P - C = wA (A - C) + wB (B - C). For A = (0,0), B = (1,0), C = (0,1) and P = (0.25,
    // 0.25), det is 1 and the weights are 0.5, 0.25 and 0.25.
    const float wA = (e2v * qu - e2u * qv) / det;
    const float wB = (e1v * qu - e1u * qv) / det;
    w[0] = wA;
    w[1] = wB;
    w[2] = 1.0f - (wB + wA);
}

bool ZtLinePlaneIntersection(float* t, const ZtPoint& origin, const ZtPoint& direction,
                             const ZtPoint& planePoint, const ZtPoint& planeNormal)
{
    // t is measured in lengths of direction and may be negative, as the whole line counts. The
    // normal need not have unit length, since its scale cancels. From (0, 0, 5) along (0, 0, -2),
    // the plane z = 1 is met at t = 2. A line parallel to the plane, even one lying in it, returns
    // false with t untouched.
    const float d = ZtDotProduct(planePoint, planeNormal);
    const float den = ZtDotProduct(planeNormal, direction);
    if (den == 0.0f)
        return false;
    *t = -(ZtDotProduct(planeNormal, origin) - d) / den;
    return true;
}

bool ZtRayCylinderIntersection(float* t, const ZtPoint& origin, const ZtPoint& direction,
                               const ZtPoint& a, const ZtPoint& b, float radius)
{
    // The segment must have length, since the axis is divided by it.
    const ZtPoint axis = Sub(b, a);
    const float len = ZtVectorLength(axis);
    const ZtPoint u = Make(axis.x / len, axis.y / len, axis.z / len);
    ZtPoint e1 = ZtPerpendicular(u);
    const float e1len = ZtVectorLength(e1);
    e1 = Make(e1.x / e1len, e1.y / e1len, e1.z / e1len);
    const ZtPoint e2 = ZtCrossProduct(u, e1);

    const ZtPoint rel = Sub(origin, a);
    // In this frame x runs along the axis and y, z lie across it, so the cylinder becomes the
    // circle y² + z² = radius² and only the height check needs x.
    const ZtPoint d = Make(ZtDotProduct(u, direction), ZtDotProduct(e1, direction),
                           ZtDotProduct(e2, direction));
    const ZtPoint o = Make(ZtDotProduct(u, rel), ZtDotProduct(e1, rel), ZtDotProduct(e2, rel));

    const double A = double(d.y) * d.y + double(d.z) * d.z;
    const double B = 2.0 * (double(d.y) * o.y + double(d.z) * o.z);
    const double C = double(o.y) * o.y + double(o.z) * o.z - double(radius) * radius;
    // A line that just touches the surface or runs parallel to the axis gives zero here and counts
    // as a miss. For radius 1 around the z axis, from (-3, 0, 5) along (1, 0, 0), A = 1, B = -6
    // and C = 8 give 4, and the nearer root is 2.
    const float disc = float(B * B - 4.0 * A * C);
    if (!(disc > 0.0f))
        return false;

    // Only the nearer root in front of the origin is considered; a hit
    // beyond the segment's ends does not fall back to the farther root.
    float root = float((-B - std::sqrt(double(disc))) / (2.0 * A));
    // The nearer root lies behind an origin inside the cylinder, so the exit point is tried.
    if (!(root > 0.0f))
        root = float((std::sqrt(double(disc)) - B) / (2.0 * A));
    if (!(root > 0.0f))
        return false;
    // The height along the axis must fall strictly between the two ends; the end discs are not
    // tested, so a ray that enters through one can only hit the wall.
    const float h = d.x * root + o.x;
    if (!(h > 0.0f && h < len))
        return false;
    *t = root;
    return true;
}

void ZtTriangulatePolygon(const ZtArray<ZtPoint>& polygon, ZtArray<ZtArray<int>>& triangles)
{
    triangles.clear();
    const int n = polygon.count();
    if (n < 3)
        return;
    // Each clip emits one triangle and removes one corner until two are left, so n corners fill
    // exactly n - 2 entries whether they go by ears or by the fan.
    triangles.resize(n - 2);
    for (int i = 0; i < n - 2; ++i)
        new (&triangles[i]) ZtArray<int>(3);

    // The ring keeps the corners in index order and its start is always the
    // smallest live index, so a walk of the ring from its start meets the
    // corners by increasing index. The best ear of a walk (the shortest
    // diagonal, the first of equals) is therefore the smallest entry of a
    // set ordered by (diagonal, index), and clipping an ear changes only the
    // entries of its two remaining corners.
    std::vector<int> next(n), prev(n);
    for (int i = 0; i < n; ++i) {
        next[i] = i + 1 < n ? i + 1 : 0;
        prev[i] = i > 0 ? i - 1 : n - 1;
    }
    ZtPoint normal;
    ZtPolygonNormal(normal, polygon);

    std::vector<float> diagonal(n, 0.0f);
    std::vector<char> listed(n, 0);
    std::set<std::pair<float, int>> ears;
    auto evaluate = [&](int i) {
        // The old entry must go before diagonal[i] changes, because the set finds it by that
        // stored value. An ear is listed under its first corner i, although the corner it would
        // cut off is j.
        if (listed[i]) {
            ears.erase({diagonal[i], i});
            listed[i] = 0;
        }
        const int j = next[i], k = next[j];
        ZtPoint turn;
        ZtTriangleNormal(turn, polygon[i], polygon[j], polygon[k]);
        if (ZtDotProduct(turn, normal) > 0.0f) {
            const float d = Distance(polygon[i], polygon[k]);
            // A not-a-number key would break the ordering the set depends on.
            if (!std::isnan(d)) {
                diagonal[i] = d;
                listed[i] = 1;
                ears.insert({d, i});
            }
        }
    };
    for (int i = 0; i < n; ++i)
        evaluate(i);

    std::vector<int> ring;
    int start = 0, count = 0, remaining = n;
    auto clip = [&](int i) {
        const int j = next[i], k = next[j];
        triangles[count][0] = i;
        triangles[count][1] = j;
        triangles[count][2] = k;
        // The removed corner may itself head a listed ear, which must not be picked later.
        if (listed[j]) {
            ears.erase({diagonal[j], j});
            listed[j] = 0;
        }
        next[i] = k;
        prev[k] = i;
        ++count;
        --remaining;
        if (j == start)
            start = k;
    };
    while (remaining > 2) {
        if (ears.empty()) {
            // No corner turns the polygon's way: recompute the normal of
            // what is left of the ring and look again.
            ring.clear();
            for (int i = start, c = 0; c < remaining; ++c, i = next[i])
                ring.push_back(i);
            normal = NewellNormal(remaining,
                                  [&](int i) -> const ZtPoint& { return polygon[ring[i]]; });
            for (int i : ring)
                evaluate(i);
        }
        if (ears.empty()) {
            // A ring without any usable corner (collinear corners) is cut as
            // a fan from its start, so that the loop always ends.
            while (remaining > 2)
                clip(start);
            break;
        }
        // In a unit square all four diagonals are equal, so index 0 wins and gives 0, 1, 2; the
        // ring 0, 2, 3 that remains gives 0, 2, 3.
        const int best = ears.begin()->second;
        clip(best);
        if (remaining > 2) {
            // Only these two ears had the removed corner as their second or third point; the
            // others still hold.
            evaluate(prev[best]);
            evaluate(best);
        }
    }
}

ZtPoint& ZtClosestPointOnPolygon(ZtPoint& out, const ZtArray<ZtPoint>& polygon, const ZtPoint& q,
                                 float* signedDistance, int triangle[3])
{
    // out is written before q and the polygon are read, so it must not refer to either. Without a
    // triangle that has area, the result stays at the origin with distance 0 and indices 0, -2,
    // -1.
    out = Make(0, 0, 0);
    float bestDistance = 3.4028235e38f;
    int bestIndex = -1;
    float signedValue = 0.0f;
    const int n = polygon.count();
    for (int i = 2; i < n; ++i) {
        const ZtPoint& p0 = polygon[0];
        const ZtPoint& p1 = polygon[i - 1];
        const ZtPoint& p2 = polygon[i];
        if (!TriangleHasArea(p0, p1, p2))
            continue;
        const ZtPoint corners[3] = {p0, p1, p2};
        const ZtPoint nrm = NewellNormal(3, [&](int k) -> const ZtPoint& { return corners[k]; });
        // s is the signed height of q above the triangle's plane; stepping back by it along the
        // unit normal lands on the plane.
        const float s = ZtDotProduct(nrm, Sub(q, p0));
        const ZtPoint projected = Make(q.x - s * nrm.x, q.y - s * nrm.y, q.z - s * nrm.z);

        const float ax = std::fabs(nrm.x), ay = std::fabs(nrm.y), az = std::fabs(nrm.z);
        int dropped;
        if (ax > ay && ax > az)
            dropped = 0;
        else if (ay > az)
            dropped = 1;
        else
            dropped = 2;
        const ZtPoint2D flat[3] = {Project(p0, dropped), Project(p1, dropped),
                                   Project(p2, dropped)};

        ZtPoint candidate;
        if (PointInPolygon2D(flat, 3, Project(projected, dropped))) {
            candidate = projected;
        } else {
            // With the projection outside, the nearest point lies on the boundary, so the three
            // edges compete, starting from corner p2.
            candidate = p2;
            float nearest = Distance(candidate, q);
            const ZtPoint* edges[3][2] = {{&p2, &p0}, {&p0, &p1}, {&p1, &p2}};
            for (const auto& e : edges) {
                ZtPoint c;
                ZtClosestPointOnSegment(c, *e[0], *e[1], q);
                const float d = Distance(c, q);
                if (d < nearest) {
                    nearest = d;
                    candidate = c;
                }
            }
        }
        const float d = Distance(candidate, q);
        // The strict comparison keeps the earliest triangle of the fan when several are equally
        // near, as along a shared diagonal.
        if (d < bestDistance) {
            out = candidate;
            bestDistance = d;
            bestIndex = i;
            // This is the offset along the normal, not the full distance, when the nearest point
            // is on an edge. For a corner at the origin in the plane z = 0 and q = (-3, 0, 4), the
            // distance is 5 but the value is 4.
            signedValue = ZtDotProduct(nrm, Sub(q, candidate));
        }
    }
    if (triangle) {
        triangle[0] = 0;
        triangle[1] = bestIndex - 1;
        triangle[2] = bestIndex;
    }
    if (signedDistance)
        *signedDistance = signedValue;
    return out;
}

ZtPoint* ZtBoxCorners(ZtArray<ZtPoint>& out, float x0, float y0, float z0, float x1, float y1,
                      float z1)
{
    // A larger array keeps its size, and its elements from 8 on are left alone.
    if (out.count() < 8)
        out.setSize(8);
    // The index bits choose the coordinates: bit 0 takes x1, bit 1 y1 and bit 2 z1, so corner 5 is
    // (x1, y0, z1).
    out[0] = Make(x0, y0, z0);
    out[1] = Make(x1, y0, z0);
    out[2] = Make(x0, y1, z0);
    out[3] = Make(x1, y1, z0);
    out[4] = Make(x0, y0, z1);
    out[5] = Make(x1, y0, z1);
    out[6] = Make(x0, y1, z1);
    out[7] = Make(x1, y1, z1);
    return &out[0];
}

#ifndef ZT_POLYGON_GEOMETRY_H
#define ZT_POLYGON_GEOMETRY_H

// Geometry of polygons given as corner lists (the last corner connects back
// to the first): normals, point-in-polygon in a projected plane, closest
// points, barycentric weights, line/plane and ray/cylinder intersections,
// ear-clipping triangulation and box corners. Nothing here reports errors:
// degenerate input gives the zero normal, false, the segment's first point,
// or floating-point infinities and not-a-number values.

#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtPoint.h"

// Unit normal by Newell's method; the zero vector when the sum has length 0.
void ZtPolygonNormal(ZtPoint& out, const ZtArray<ZtPoint>& polygon);

// (p3 - p2) x (p1 - p2), normalised when its length is above 0.
ZtPoint& ZtTriangleNormal(ZtPoint& out, const ZtPoint& p1, const ZtPoint& p2, const ZtPoint& p3);

// The first three points span an area; false for fewer than three points.
bool ZtTriangleHasArea(const ZtArray<ZtPoint>& triangle);

// Even-odd crossing rule, half open: a point on a left edge is inside, one
// on a right edge outside. False for an empty polygon.
bool ZtPointInPolygon2D(const ZtArray<ZtPoint2D>& polygon, const ZtPoint2D& p);

ZtPoint& ZtClosestPointOnSegment(ZtPoint& out, const ZtPoint& a, const ZtPoint& b, const ZtPoint& p);
ZtPoint2D ZtClosestPointOnSegment2D(const ZtPoint2D& a, const ZtPoint2D& b, const ZtPoint2D& p);

// Weights of the three corners such that p = w0 A + w1 B + w2 C, computed in
// the coordinate plane that the triangle's normal is most aligned with.
void ZtBarycentricCoordinates(float w[3], const ZtPoint& p, const ZtPoint triangle[3]);

// False (t untouched) when the direction is parallel to the plane.
bool ZtLinePlaneIntersection(float* t, const ZtPoint& origin, const ZtPoint& direction,
                             const ZtPoint& planePoint, const ZtPoint& planeNormal);

// A hit on the side of the cylinder of the given radius around the segment
// a-b: the nearer crossing of the ray's line with the endless cylinder when
// it lies in front of the origin, else the farther one; it counts only
// between the segment's ends (the end caps are never hit), and a nearer
// crossing beyond an end does not fall back to the farther one. A ray
// parallel to the axis never hits.
bool ZtRayCylinderIntersection(float* t, const ZtPoint& origin, const ZtPoint& direction,
                               const ZtPoint& a, const ZtPoint& b, float radius);

// n - 2 index triples by ear clipping (none for fewer than three corners).
// Each step clips the ear with the shortest diagonal (the lowest corner of
// equals) among the corners that turn the polygon's way; other corners are
// not tested for lying inside the ear, so the method suits convex and
// mildly concave polygons. A ring that offers no such corner even with its
// own normal (collinear corners) is cut as a fan from its first corner, so
// the result always holds n - 2 triples.
void ZtTriangulatePolygon(const ZtArray<ZtPoint>& polygon, ZtArray<ZtArray<int>>& triangles);

// The point of the polygon's surface nearest to q, through the fan of
// triangles from corner 0. signedDistance (may be null) receives the
// distance along the nearest triangle's normal, triangle (may be null) its
// corner indices; without a triangle of area the result is (0, 0, 0) with the
// triple (0, -2, -1) and a signed distance of 0.
ZtPoint& ZtClosestPointOnPolygon(ZtPoint& out, const ZtArray<ZtPoint>& polygon, const ZtPoint& q,
                                 float* signedDistance, int triangle[3]);

// The eight corners of the box, x varying fastest, then y, then z. An array
// holding fewer than eight points is first grown to eight.
ZtPoint* ZtBoxCorners(ZtArray<ZtPoint>& out, float x0, float y0, float z0, float x1, float y1,
                      float z1);

#endif

// Guards the polygon geometry: Newell normals and triangle normals, the
// half-open point-in-polygon rule, closest points on segments and polygons,
// barycentric weights, the line/plane and ray/cylinder intersections, ear
// clipping (including rings that offer no ear) and the box corners.
// Degenerate input must give the documented defaults, never a crash or an
// endless loop.

#include "foundation/geometry/ZtPolygonGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a 3D ring whose corner indices equal the positions in the list. The index triples
// expected further down rely on that order.
ZtArray<ZtPoint> Poly(std::initializer_list<ZtPoint> corners)
{
    ZtArray<ZtPoint> p;
    p.setSize(static_cast<int>(corners.size()));
    int i = 0;
    for (const ZtPoint& c : corners)
        p[i++] = c;
    return p;
}

// The flat counterpart of Poly. The array is sized once before the loop, because the indexed
// writes do not grow it themselves.
ZtArray<ZtPoint2D> Poly2D(std::initializer_list<ZtPoint2D> corners)
{
    ZtArray<ZtPoint2D> p;
    p.resize(static_cast<int>(corners.size()));
    int i = 0;
    for (const ZtPoint2D& c : corners)
        p[i++] = c;
    return p;
}

// Compares with an absolute tolerance of 1e-5, which suits coordinates of a few units but not
// large ones. A not-a-number coordinate fails, since no comparison with it holds. The text in what
// identifies the table row in the failure message.
void ExpectPoint(const ZtPoint& p, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(p.x, x, 1e-5) << what;
    EXPECT_NEAR(p.y, y, 1e-5) << what;
    EXPECT_NEAR(p.z, z, 1e-5) << what;
}

// Unit square in the plane z = 0, counter-clockwise seen from +Z, so its normal is (0, 0, 1).
// Several tests pick corners by index; reordering them would flip normals and change expected
// triples.
const ZtPoint kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(PolygonGeometry, NewellNormal)
{
    struct Case {
        const char* what;
        ZtArray<ZtPoint> polygon;
        float x, y, z;
    };
    // The non-planar quad shows why the normal is summed over all edges: its x terms are -1 and 1,
    // its y terms -1, 2 and -1, and only z keeps a sum of 8, which normalises to (0, 0, 1). A
    // cross product at a single corner would come out tilted.
    Case cases[] = {
        {"counter-clockwise square", Poly({kSquare[0], kSquare[1], kSquare[2], kSquare[3]}), 0, 0, 1},
        {"clockwise square", Poly({kSquare[3], kSquare[2], kSquare[1], kSquare[0]}), 0, 0, -1},
        {"tilted triangle", Poly({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 1, 0, 0},
        {"non-planar quad", Poly({{0, 0, 0}, {2, 0, 0.5f}, {2, 2, 0}, {0, 2, 0.5f}}), 0, 0, 1},
        {"collinear points", Poly({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), 0, 0, 0},
        {"one point", Poly({{3, 4, 5}}), 0, 0, 0},
        {"no point", ZtArray<ZtPoint>(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no row expects, so the zero rows prove that the function writes
        // its output even for empty or collinear input.
        ZtPoint n(9, 9, 9);
        ZtPolygonNormal(n, c.polygon);
        ExpectPoint(n, c.x, c.y, c.z, c.what);
    }

    ZtPoint n;
    ZtTriangleNormal(n, kSquare[0], kSquare[1], kSquare[2]);
    ExpectPoint(n, 0, 0, 1, "triangle normal");
    // A degenerate triangle is left as computed (zero) rather than divided.
    ZtTriangleNormal(n, kSquare[0], kSquare[0], kSquare[2]);
    ExpectPoint(n, 0, 0, 0, "degenerate triangle normal");

    EXPECT_TRUE(ZtTriangleHasArea(Poly({kSquare[0], kSquare[1], kSquare[2]})));
    EXPECT_FALSE(ZtTriangleHasArea(Poly({{0, 0, 0}, {1, 1, 1}, {3, 3, 3}})));
    EXPECT_FALSE(ZtTriangleHasArea(Poly({kSquare[0], kSquare[1]}))); // too few points
}

TEST(PolygonGeometry, PointInPolygonIsHalfOpen)
{
    const ZtArray<ZtPoint2D> square = Poly2D({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const ZtArray<ZtPoint2D> ell = Poly2D({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // Half-open means that a point on the left edge (x = 0) counts as inside and one on the right
    // edge (x = 1) as outside, so two squares sharing such an edge never both claim the point. For
    // the L shape, (1.5, 1.5) lies in the notch: within the bounding box, yet outside.
    struct Case {
        const ZtArray<ZtPoint2D>* polygon;
        float x, y;
        bool inside;
    } cases[] = {
        {&square, 0.5f, 0.5f, true},  {&square, 1.5f, 0.5f, false}, {&square, 0.0f, 0.5f, true},
        {&square, 1.0f, 0.5f, false}, {&square, 0.5f, -0.1f, false}, {&ell, 1.5f, 1.5f, false},
        {&ell, 0.5f, 1.5f, true},     {&ell, 1.5f, 0.5f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZtPointInPolygon2D(*c.polygon, ZtPoint2D(c.x, c.y)), c.inside)
            << c.x << "," << c.y;
    EXPECT_FALSE(ZtPointInPolygon2D(ZtArray<ZtPoint2D>(), ZtPoint2D(0, 0)));
}

TEST(PolygonGeometry, ClosestPointOnSegment)
{
    // The projection parameter is clamped to 0..1. For p = (3, 1, 0) it is 3 * 2 / 4 = 1.5, which
    // becomes 1 and gives b; for (-1, 1, 0) it is -0.5, which becomes 0 and gives a. With a = b
    // the squared length is zero, so the expected result is that single point.
    struct Case {
        ZtPoint a, b, p, expect;
    } cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {1, 5, 0}, {1, 0, 0}},
        {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 0, 0}},   // beyond b
        {{0, 0, 0}, {2, 0, 0}, {-1, 1, 0}, {0, 0, 0}},  // before a
        {{1, 1, 1}, {1, 1, 1}, {5, 5, 5}, {1, 1, 1}},   // a = b
    };
    for (const Case& c : cases) {
        ZtPoint out;
        EXPECT_EQ(&ZtClosestPointOnSegment(out, c.a, c.b, c.p), &out);
        ExpectPoint(out, c.expect.x, c.expect.y, c.expect.z, "segment");
        // The flat version is held to the same expectations with z dropped. That works because
        // each row has either z = 0 throughout or a = b; a row with a sloping segment would need
        // its own 2D result.
        const ZtPoint2D flat = ZtClosestPointOnSegment2D(ZtPoint2D(c.a.x, c.a.y),
                                                          ZtPoint2D(c.b.x, c.b.y),
                                                          ZtPoint2D(c.p.x, c.p.y));
        EXPECT_NEAR(flat.x, c.expect.x, 1e-6);
        EXPECT_NEAR(flat.y, c.expect.y, 1e-6);
    }
}

TEST(PolygonGeometry, BarycentricWeightsReproduceThePoint)
{
    const ZtPoint xy[3] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
    // All three corners share x = 5, so a solution that looked only at x and y would see a
    // triangle without area. This and the tilted triangle check that the weights do not depend on
    // one fixed projection.
    const ZtPoint yz[3] = {{5, 0, 0}, {5, 2, 0}, {5, 0, 2}};
    const ZtPoint tilted[3] = {{0, 0, 0}, {2, 0, 1}, {0, 2, 3}};
    // The weights of a row must sum to 1, because the point is built from them and has to lie in
    // the triangle's plane. For the yz row, 0.2, 0.5 and 0.3 give the point (5, 1, 0.6), from
    // which the same weights must come back.
    struct Case {
        const ZtPoint* triangle;
        float wa, wb, wc;
    } cases[] = {
        {xy, 1, 0, 0},
        {xy, 0, 1, 0},
        {xy, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f},
        {yz, 0.2f, 0.5f, 0.3f},
        {tilted, 0.6f, 0.1f, 0.3f},
    };
    for (const Case& c : cases) {
        const ZtPoint* t = c.triangle;
        ZtPoint p(c.wa * t[0].x + c.wb * t[1].x + c.wc * t[2].x,
                  c.wa * t[0].y + c.wb * t[1].y + c.wc * t[2].y,
                  c.wa * t[0].z + c.wb * t[1].z + c.wc * t[2].z);
        float w[3];
        ZtBarycentricCoordinates(w, p, t);
        EXPECT_NEAR(w[0], c.wa, 1e-5);
        EXPECT_NEAR(w[1], c.wb, 1e-5);
        EXPECT_NEAR(w[2], c.wc, 1e-5);
    }
    // Collinear corners have no area to divide by. The result is pinned as non-finite rather than
    // as some default, so callers have to test the weights or the triangle before using them.
    const ZtPoint flat[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    float w[3];
    ZtBarycentricCoordinates(w, ZtPoint(1, 0, 0), flat);
    EXPECT_FALSE(std::isfinite(w[0]));
}

TEST(PolygonGeometry, LineMeetsPlane)
{
    // The parameter counts multiples of the direction vector, not distance: from z = 5 with a step
    // of -2 the plane z = 1 is reached at t = 2, although the point has travelled 4 units.
    float t = -7;
    EXPECT_TRUE(ZtLinePlaneIntersection(&t, ZtPoint(1, 1, 5), ZtPoint(0, 0, -2), ZtPoint(0, 0, 1),
                                        ZtPoint(0, 0, 1)));
    EXPECT_FLOAT_EQ(t, 2.0f);
    // A line parallel to the plane must return false and leave t untouched, hence the reset to a
    // value that can be recognised afterwards.
    t = -7;
    EXPECT_FALSE(ZtLinePlaneIntersection(&t, ZtPoint(1, 1, 5), ZtPoint(1, 0, 0), ZtPoint(0, 0, 1),
                                         ZtPoint(0, 0, 1)));
    EXPECT_EQ(t, -7);
}

TEST(PolygonGeometry, RayMeetsCylinderSide)
{
    // The cylinder has radius 1 and runs from z = 0 to z = 10. Only its side counts: the ray
    // parallel to the axis at x = 0.5 would pass through both ends, yet is a miss. From inside,
    // the exit point is reported. The slanted ray reaches x = -1 at t = 3 with z = 4; its
    // direction has length sqrt(2), so t is again in units of the direction.
    const ZtPoint a(0, 0, 0), b(0, 0, 10);
    struct Case {
        const char* what;
        ZtPoint origin, direction;
        bool hit;
        float t;
    } cases[] = {
        {"from outside", {-5, 0, 5}, {1, 0, 0}, true, 4},
        {"beyond the end", {-5, 0, 12}, {1, 0, 0}, false, 0},
        {"from inside", {0, 0, 5}, {1, 0, 0}, true, 1},
        {"hit at exactly two", {-3, 0, 5}, {1, 0, 0}, true, 2},
        {"pointing away", {-5, 0, 5}, {-1, 0, 0}, false, 0},
        {"missing", {-5, 3, 5}, {1, 0, 0}, false, 0},
        {"parallel to the axis", {0.5f, 0, -5}, {0, 0, 1}, false, 0},
        {"slanted through the side", {-4, 0, 1}, {1, 0, 1}, true, 3},
    };
    for (const Case& c : cases) {
        float t = -1;
        EXPECT_EQ(ZtRayCylinderIntersection(&t, c.origin, c.direction, a, b, 1.0f), c.hit) << c.what;
        // On a miss only the return value is checked; what t then holds is left open.
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-5) << c.what;
        }
    }
}

// Writes each triangle as three digits run together, such as "123 013". This is readable only
// while every index is below 10, so larger polygons are checked index by index instead.
std::string Triples(const ZtArray<ZtArray<int>>& triangles)
{
    std::string s;
    for (int i = 0; i < triangles.count(); ++i) {
        if (i)
            s += " ";
        s += std::to_string(triangles[i][0]) + std::to_string(triangles[i][1]) +
             std::to_string(triangles[i][2]);
    }
    return s;
}

TEST(PolygonGeometry, EarClipping)
{
    // The strings fix the order of clipping as well as the set of triangles. A candidate ear is
    // named by its first index: in the triangle, 120 and 201 both have a diagonal of length 1, and
    // 120 wins because it starts at the lower corner. In the dart, 012 has the reflex corner in
    // the middle and is no ear. Rings without an ear come out as a fan from corner 0.
    struct Case {
        const char* what;
        ZtArray<ZtPoint> polygon;
        const char* triples;
    };
    Case cases[] = {
        // The diagonal 1-3 is shorter than 0-2.
        {"convex quad", Poly({{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {0, 1, 0}}), "123 013"},
        // The first corner with the shortest diagonal wins ties.
        {"triangle", Poly({kSquare[0], kSquare[1], kSquare[2]}), "120"},
        {"concave dart", Poly({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 3, 0}}), "123 301"},
        // Two reflex corners; ears are taken shortest diagonal first, and
        // every clip changes the ears of its two neighbours.
        {"concave octagon",
         Poly({{0, 0, 0}, {3, -0.5f, 0}, {6, 0.3f, 0}, {5.2f, 2, 0}, {7, 4.1f, 0}, {3.5f, 3.2f, 0},
               {1.1f, 5, 0}, {1.6f, 2.4f, 0}}),
         "567 345 701 123 357 137"},
        {"two points", Poly({kSquare[0], kSquare[1]}), ""},
        {"empty", ZtArray<ZtPoint>(), ""},
        // No corner ever turns the polygon's way; the ring is still cut.
        {"collinear", Poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), "012 023"},
        {"all equal", Poly({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), "012 023 034"},
    };
    for (const Case& c : cases) {
        ZtArray<ZtArray<int>> triangles;
        ZtTriangulatePolygon(c.polygon, triangles);
        EXPECT_EQ(Triples(triangles), c.triples) << c.what;
    }

    // A hexagon: n - 2 triangles that use every corner and no index twice
    // within a triangle; a second call replaces the first result.
    ZtArray<ZtPoint> hexagon;
    hexagon.setSize(6);
    for (int i = 0; i < 6; ++i)
        hexagon[i] = ZtPoint(std::cos(i * 1.0471976f), std::sin(i * 1.0471976f), 0);
    ZtArray<ZtArray<int>> triangles;
    // The square leaves two triangles in the array. If the next call appended to them, the count
    // would be 6 instead of 4.
    ZtTriangulatePolygon(Poly({kSquare[0], kSquare[1], kSquare[2], kSquare[3]}), triangles);
    ZtTriangulatePolygon(hexagon, triangles);
    ASSERT_EQ(triangles.count(), 4);
    std::set<int> used;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(triangles[i].count(), 3);
        EXPECT_NE(triangles[i][0], triangles[i][1]);
        EXPECT_NE(triangles[i][1], triangles[i][2]);
        for (int k = 0; k < 3; ++k)
            used.insert(triangles[i][k]);
    }
    EXPECT_EQ(used.size(), 6u);
}

TEST(PolygonGeometry, EarClippingOfLargePolygonsIsNotQuadratic)
{
    // A wavy ring of many corners: every corner index is used, every
    // triangle has three different corners, and the work stays far below a
    // walk of the whole ring per ear (which would take minutes here).
    const int n = 100000;
    ZtArray<ZtPoint> ring;
    ring.setSize(n);
    // Even corners lie 0.001 inside the odd ones. The circle itself bulges only about 0.0000002
    // between neighbours, so every even corner is reflex and half the ring offers no ear at first.
    // Since n is even, the alternation also holds where the ring closes.
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831855f * i / n;
        const float r = 100.0f + ((i % 2) ? 0.001f : 0.0f);
        ring[i] = ZtPoint(r * std::cos(a), r * std::sin(a), 0);
    }
    ZtArray<ZtArray<int>> triangles;
    // No time is measured here. Walking the whole shrinking ring for each ear would mean about n *
    // n / 2 = 5 billion corner visits, which would show only as a very long run.
    ZtTriangulatePolygon(ring, triangles);
    ASSERT_EQ(triangles.count(), n - 2);
    std::vector<char> used(n, 0);
    for (int t = 0; t < n - 2; ++t) {
        const ZtArray<int>& c = triangles[t];
        ASSERT_TRUE(c[0] != c[1] && c[1] != c[2] && c[0] != c[2]) << t;
        // The range checks must stop the test on failure, because the index is used right
        // afterwards to write into used.
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(c[k], 0);
            ASSERT_LT(c[k], n);
            used[c[k]] = 1;
        }
    }
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(used[i]) << i;
}

TEST(PolygonGeometry, ClosestPointOnPolygon)
{
    const ZtArray<ZtPoint> square = Poly({kSquare[0], kSquare[1], kSquare[2], kSquare[3]});
    // The polygon is treated as a fan from corner 0, here 0-1-2 and 0-2-3, and the triple names
    // the triangle that was hit. The signed distance is measured to the plane, positive on the
    // normal's side: (2, 0.5, 0) is 1 away from the square but has distance 0. The corner case
    // touches both triangles at corner 0, and the first one is kept.
    struct Case {
        const char* what;
        ZtPoint q;
        ZtPoint expect;
        float signedDistance;
        int second, third;
    } cases[] = {
        {"above the first fan triangle", {0.75f, 0.25f, 2}, {0.75f, 0.25f, 0}, 2, 1, 2},
        {"below the second fan triangle", {0.25f, 0.75f, -1}, {0.25f, 0.75f, 0}, -1, 2, 3},
        {"outside beside an edge", {2, 0.5f, 0}, {1, 0.5f, 0}, 0, 1, 2},
        {"outside beyond a corner", {-1, -1, 1}, {0, 0, 0}, 1, 1, 2},
    };
    for (const Case& c : cases) {
        ZtPoint out(9, 9, 9);
        float sd = 99;
        int triple[3] = {7, 7, 7};
        EXPECT_EQ(&ZtClosestPointOnPolygon(out, square, c.q, &sd, triple), &out);
        ExpectPoint(out, c.expect.x, c.expect.y, c.expect.z, c.what);
        EXPECT_NEAR(sd, c.signedDistance, 1e-5) << c.what;
        EXPECT_EQ(triple[0], 0) << c.what;
        EXPECT_EQ(triple[1], c.second) << c.what;
        EXPECT_EQ(triple[2], c.third) << c.what;
    }

    // Null outputs are allowed.
    ZtPoint out;
    ZtClosestPointOnPolygon(out, square, ZtPoint(0.5f, 0.5f, 1), nullptr, nullptr);
    ExpectPoint(out, 0.5f, 0.5f, 0, "null outputs");

    // Without a triangle of area the defaults come back.
    struct Degenerate {
        const char* what;
        ZtArray<ZtPoint> polygon;
    } degenerate[] = {
        {"two corners", Poly({kSquare[0], kSquare[1]})},
        {"collinear corners", Poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})},
        {"no corner", ZtArray<ZtPoint>()},
    };
    for (const Degenerate& d : degenerate) {
        ZtPoint o(9, 9, 9);
        float sd = 99;
        int triple[3] = {7, 7, 7};
        ZtClosestPointOnPolygon(o, d.polygon, ZtPoint(1, 2, 3), &sd, triple);
        ExpectPoint(o, 0, 0, 0, d.what);
        EXPECT_EQ(sd, 0) << d.what;
        // The point (0, 0, 0) and distance 0 could also be a genuine result. The negative indices
        // are what tells a caller that no triangle was found.
        EXPECT_EQ(triple[1], -2) << d.what;
        EXPECT_EQ(triple[2], -1) << d.what;
    }
}

TEST(PolygonGeometry, BoxCorners)
{
    // The bits of the corner index choose between minimum and maximum: bit 0 for x, bit 1 for y,
    // bit 2 for z. Corner 5 is binary 101, so it takes max x, min y and max z: "4 1 6".
    const char* expect[8] = {"0 1 2", "4 1 2", "0 5 2", "4 5 2", "0 1 6", "4 1 6", "0 5 6", "4 5 6"};
    // Arrays of 0 and 3 points must grow to 8, while one of 10 keeps its size and only its first
    // eight points are checked.
    for (int size : {8, 10, 0, 3}) {
        ZtArray<ZtPoint> box;
        box.setSize(size);
        ZtPoint* first = ZtBoxCorners(box, 0, 1, 2, 4, 5, 6);
        ASSERT_EQ(box.count(), size < 8 ? 8 : size);
        // The returned pointer must refer to the array's storage as it is after any growth, so it
        // is compared with the address taken after the call.
        EXPECT_EQ(first, &box[0]);
        for (int i = 0; i < 8; ++i) {
            char text[64];
            std::snprintf(text, sizeof text, "%g %g %g", box[i].x, box[i].y, box[i].z);
            EXPECT_STREQ(text, expect[i]) << size << " corner " << i;
        }
    }
}

} // namespace

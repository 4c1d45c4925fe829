// Guards the point-set operations: both bounding boxes (start values, empty
// input, not-a-number coordinates), the weighted centroid (including a
// weights array shorter than the points) and the five-point smoothing.

#include "foundation/geometry/ZtPointSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

ZtArray<ZtPoint> Points(std::initializer_list<ZtPoint> list)
{
    ZtArray<ZtPoint> p;
    p.setSize(static_cast<int>(list.size()));
    int i = 0;
    for (const ZtPoint& q : list)
        p[i++] = q;
    return p;
}

struct Box {
    float v[6] = {-7, -7, -7, -7, -7, -7};
};

Box BoundingBox(const ZtArray<ZtPoint>& p)
{
    Box b;
    ZtBoundingBox(b.v[0], b.v[1], b.v[2], b.v[3], b.v[4], b.v[5], p);
    return b;
}

Box PointBounds(const ZtArray<ZtPoint>& p)
{
    Box b;
    ZtPointBounds(b.v[0], b.v[1], b.v[2], b.v[3], b.v[4], b.v[5], p);
    return b;
}

TEST(PointSet, BoundingBoxes)
{
    const float big = 3.4028235e38f;
    struct Case {
        const char* what;
        ZtArray<ZtPoint> points;
        float box[6];    // min x, max x, min y, max y, min z, max z
        float bounds[6];
    };
    Case cases[] = {
        {"single point", Points({{1, 2, 3}}), {1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}},
        {"spread", Points({{1, -2, 3}, {-4, 5, 0}, {2, 0, 9}}), {-4, 2, -2, 5, 0, 9},
         {-4, 2, -2, 5, 0, 9}},
        {"empty", ZtArray<ZtPoint>(), {-7, -7, -7, -7, -7, -7}, {big, -big, big, -big, big, -big}},
    };
    for (const Case& c : cases) {
        const Box b = BoundingBox(c.points), p = PointBounds(c.points);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(b.v[i], c.box[i]) << c.what << " " << i;
            EXPECT_EQ(p.v[i], c.bounds[i]) << c.what << " " << i;
        }
    }

    // A later not-a-number coordinate is passed over by the bounding box but
    // poisons the point bounds of its axis.
    const ZtArray<ZtPoint> withNaN = Points({{1, 1, 1}, {NAN, 3, 0}, {2, 0, 2}});
    const Box b = BoundingBox(withNaN), p = PointBounds(withNaN);
    EXPECT_EQ(b.v[0], 1);
    EXPECT_EQ(b.v[1], 2);
    EXPECT_EQ(b.v[3], 3);
    EXPECT_TRUE(std::isnan(p.v[0]));
    EXPECT_TRUE(std::isnan(p.v[1]));
    EXPECT_EQ(p.v[2], 0);
    EXPECT_EQ(p.v[3], 3);
}

TEST(PointSet, WeightedCentroid)
{
    struct Case {
        const char* what;
        ZtArray<ZtPoint> points;
        std::initializer_list<float> weights;
        float x, y, z;
    };
    Case cases[] = {
        {"two weighted points", Points({{0, 0, 0}, {2, 0, 0}}), {1, 3}, 1.5f, 0, 0},
        {"equal weights", Points({{0, 0, 0}, {2, 4, 0}, {4, 2, 6}}), {2, 2, 2}, 2, 2, 2},
        // Only points that have a weight take part.
        {"fewer weights than points", Points({{0, 0, 0}, {2, 0, 0}, {100, 100, 100}}), {1, 1}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ZtArray<float> w;
        w.resize(static_cast<int>(c.weights.size()));
        int i = 0;
        for (float v : c.weights)
            w[i++] = v;
        ZtPoint out;
        ZtWeightedCentroid(out, c.points, w);
        EXPECT_FLOAT_EQ(out.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(out.y, c.y) << c.what;
        EXPECT_FLOAT_EQ(out.z, c.z) << c.what;
    }
    ZtPoint out;
    ZtWeightedCentroid(out, ZtArray<ZtPoint>(), ZtArray<float>());
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
}

TEST(PointSet, FivePointSmoothing)
{
    struct Case {
        const char* what;
        ZtArray<ZtPoint> in, expect;
    };
    Case cases[] = {
        {"bump", Points({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}}),
         Points({{0, 0, 0}, {1, 0, 0}, {2, 0.25f, 0}, {3, 0, 0}, {4, 0, 0}})},
        {"straight line", Points({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}, {4, 8, 12}, {5, 10, 15}}),
         Points({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}, {4, 8, 12}, {5, 10, 15}})},
        // Each output comes from the unsmoothed input: the spike of 8 at
        // point 3 gives points 2, 3 and 4 the shares 1/2, 1/4 and 1/2 of it;
        // point 5 is one of the last two and stays.
        {"spike", Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 8, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}),
         Points({{0, 0, 0}, {1, 0, 0}, {2, 4, 0}, {3, 2, 0}, {4, 4, 0}, {5, 0, 0}, {6, 0, 0}})},
        {"four points stay", Points({{0, 0, 0}, {1, 5, 0}, {2, -5, 0}, {3, 0, 0}}),
         Points({{0, 0, 0}, {1, 5, 0}, {2, -5, 0}, {3, 0, 0}})},
        {"one point stays", Points({{1, 2, 3}}), Points({{1, 2, 3}})},
        {"empty", ZtArray<ZtPoint>(), ZtArray<ZtPoint>()},
    };
    for (Case& c : cases) {
        ZtSmoothPointSequence(c.in);
        ASSERT_EQ(c.in.count(), c.expect.count()) << c.what;
        for (int i = 0; i < c.in.count(); ++i) {
            EXPECT_FLOAT_EQ(c.in[i].x, c.expect[i].x) << c.what << " " << i;
            EXPECT_FLOAT_EQ(c.in[i].y, c.expect[i].y) << c.what << " " << i;
            EXPECT_FLOAT_EQ(c.in[i].z, c.expect[i].z) << c.what << " " << i;
        }
    }
}

} // namespace

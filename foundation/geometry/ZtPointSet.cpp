/*
 * Reduces point arrays to per-axis bounds or a weighted mean, and smooths point sequences in
 * place. The two bounds functions differ in their starting values and in how they treat
 * not-a-number: Widen ignores it, WidenPoisoned lets it take over the output. Smoothing collects
 * its results in a separate buffer and copies them back at the end.
 */
#include "foundation/geometry/ZtPointSet.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kLargest = 3.4028235e38f;

// Comparisons that a not-a-number coordinate never wins.
void Widen(float& lo, float& hi, float v)
{
    if (v < lo)
        lo = v;
    if (v > hi)
        hi = v;
}

// Comparisons that a not-a-number coordinate always wins; once an output is
// not-a-number it stays so.
void WidenPoisoned(float& lo, float& hi, float v)
{
    // The negated test is true for a smaller value and also for not-a-number, which fails every
    // ordered comparison. The isnan guard then keeps later numbers from replacing it.
    if (!std::isnan(lo) && !(v >= lo))
        lo = v;
    if (!std::isnan(hi) && !(v <= hi))
        hi = v;
}

} // namespace

void ZtBoundingBox(float& minX, float& maxX, float& minY, float& maxY, float& minZ, float& maxZ,
                   const ZtArray<ZtPoint>& points)
{
    const int n = points.count();
    if (n < 1)
        return;
    // Later comparisons against a not-a-number start are all false, so such a coordinate in the
    // first point stays in the result.
    minX = maxX = points[0].x;
    minY = maxY = points[0].y;
    minZ = maxZ = points[0].z;
    for (int i = 1; i < n; ++i) {
        Widen(minX, maxX, points[i].x);
        Widen(minY, maxY, points[i].y);
        Widen(minZ, maxZ, points[i].z);
    }
}

void ZtPointBounds(float& minX, float& maxX, float& minY, float& maxY, float& minZ, float& maxZ,
                   const ZtArray<ZtPoint>& points)
{
    // The range starts inside out, so the first ordinary coordinate moves both its minimum and its
    // maximum.
    minX = minY = minZ = kLargest;
    maxX = maxY = maxZ = -kLargest;
    const int n = points.count();
    for (int i = 0; i < n; ++i) {
        WidenPoisoned(minX, maxX, points[i].x);
        WidenPoisoned(minY, maxY, points[i].y);
        WidenPoisoned(minZ, maxZ, points[i].z);
    }
}

void ZtWeightedCentroid(ZtPoint& out, const ZtArray<ZtPoint>& points, const ZtArray<float>& weights)
{
    const int n = points.count() < weights.count() ? points.count() : weights.count();
    float sx = 0.0f, sy = 0.0f, sz = 0.0f, sw = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float w = weights[i];
        sx += w * points[i].x;
        sy += w * points[i].y;
        sz += w * points[i].z;
        sw += w;
    }
    if (n == 0) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        out.x = out.y = out.z = nan;
        return;
    }
    out.x = sx / sw;
    out.y = sy / sw;
    out.z = sz / sw;
}

void ZtSmoothPointSequence(ZtArray<ZtPoint>& points)
{
    const int n = points.count();
    if (n < 5)
        return;
    // Each point needs its two predecessors unsmoothed, so writing straight into the input would
    // feed results back into the filter.
    std::vector<ZtPoint> work(n);
    work[0] = points[0];
    work[1] = points[1];
    work[n - 2] = points[n - 2];
    work[n - 1] = points[n - 1];
    auto smooth = [](float a, float b, float c, float d, float e) {
        // The terms 2b - a and 2d - e extend the line on either side to the middle point. Evenly
        // spaced values therefore stay put (1, 2, 3, 4, 5 gives 3), while a lone spike 0, 0, 8, 0,
        // 0 drops to 2.
        return ((b + d) * 0.5f + (((2 * b - a) + (2 * d - e)) * 0.5f + c) * 0.5f) * 0.5f;
    };
    for (int i = 2; i <= n - 3; ++i) {
        const ZtPoint &a = points[i - 2], &b = points[i - 1], &c = points[i], &d = points[i + 1],
                      &e = points[i + 2];
        work[i].x = smooth(a.x, b.x, c.x, d.x, e.x);
        work[i].y = smooth(a.y, b.y, c.y, d.y, e.y);
        work[i].z = smooth(a.z, b.z, c.z, d.z, e.z);
    }
    for (int i = 0; i < n; ++i)
        points[i] = work[i];
}

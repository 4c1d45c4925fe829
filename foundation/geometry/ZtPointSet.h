#ifndef ZT_POINT_SET_H
#define ZT_POINT_SET_H

// Operations on whole sets of points: bounding boxes, a weighted centroid
// and a five-point smoothing filter for point sequences.

#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtPoint.h"

// Per-axis minimum and maximum, starting from the first point; later
// coordinates that are not numbers are passed over. An empty array leaves
// the six outputs unchanged.
void ZtBoundingBox(float& minX, float& maxX, float& minY, float& maxY, float& minZ, float& maxZ,
                   const ZtArray<ZtPoint>& points);

// The same starting from the largest float for the minima and its negation
// for the maxima (what an empty array returns); a coordinate that is not a
// number makes that output not-a-number.
void ZtPointBounds(float& minX, float& maxX, float& minY, float& maxY, float& minZ, float& maxZ,
                   const ZtArray<ZtPoint>& points);

// Σ w_i p_i / Σ w_i in float. Points beyond the end of the weights array do
// not take part; without any point the components are not-a-number.
void ZtWeightedCentroid(ZtPoint& out, const ZtArray<ZtPoint>& points, const ZtArray<float>& weights);

// Smooths every point but the first two and the last two with the weights
// -1/8, 1/2, 1/4, 1/2, -1/8, always from the unsmoothed input. Fewer than
// five points stay as they are.
void ZtSmoothPointSequence(ZtArray<ZtPoint>& points);

#endif

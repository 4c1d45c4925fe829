#ifndef ZT_CATMULL_ROM_SPLINE_H
#define ZT_CATMULL_ROM_SPLINE_H

// A spline through control values at increasing knot parameters, used to
// smooth poses between key frames. The spline keeps its own copy of the
// knots and only refers to the caller's controls, which must outlive it
// and hold one value per knot.
//
// Evaluation at t: one control gives itself, two a linear interpolation,
// three the quadratic through them; four or more blend the quadratics
// through neighbouring triples: before the second knot and after the
// second-to-last the quadratic through the end triple alone, between the
// middle knots a linear blend of the quadratics through the triples that
// begin one knot before and at the segment's first knot.

#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtInterpolation.h"

template <class T>
class ZtCatmullRomSpline;

template <>
class ZtCatmullRomSpline<ZtCoordSystem> {
  public:
    ZtCatmullRomSpline(const ZtDArray<float>& knots, const ZtDArray<ZtCoordSystem>* controls)
        : knots_(knots), controls_(controls)
    {
    }
    virtual ~ZtCatmullRomSpline() = default;

    ZtCatmullRomSpline(const ZtCatmullRomSpline&) = delete;
    ZtCatmullRomSpline& operator=(const ZtCatmullRomSpline&) = delete;

    // Called before every evaluation; nothing needs preparing for poses.
    virtual void prepare() {}

    // The pose at t; the identity when there are no controls. Only as many
    // controls as there are knots (and the other way round) are used.
    ZtCoordSystem evaluate(float t)
    {
        prepare();
        const int n = usableCount();
        if (n <= 0)
            return ZtCoordSystem();
        const ZtDArray<ZtCoordSystem>& c = *controls_;
        const ZtArray<float>& k = knots_;
        if (n == 1)
            return c[0];
        if (n == 2)
            return ZtInterpolateCoordSystem(c[0], c[1], segmentWeight(0, t));
        if (n == 3 || t < k[1])
            return quadratic(0, t);
        if (t > k[n - 2])
            return quadratic(n - 3, t);
        int i = 1;
        while (i < n - 3 && t > k[i + 1])
            ++i;
        return ZtInterpolateCoordSystem(quadratic(i - 1, t), quadratic(i, t), segmentWeight(i, t));
    }

    const ZtArray<float>& knots() const { return knots_; }
    const ZtDArray<ZtCoordSystem>* controls() const { return controls_; }

  private:
    int usableCount() const
    {
        if (!controls_)
            return 0;
        return knots_.count() < controls_->count() ? knots_.count() : controls_->count();
    }

    // Where t lies between knots i and i + 1, as a fraction.
    float segmentWeight(int i, float t) const
    {
        const float span = knots_[i + 1] - knots_[i];
        return span != 0.0f ? (t - knots_[i]) / span : 0.0f;
    }

    // The quadratic through the triple that starts at control i.
    ZtCoordSystem quadratic(int i, float t) const
    {
        const ZtDArray<ZtCoordSystem>& c = *controls_;
        return ZtQuadraticInterpolateCoordSystem(c[i], c[i + 1], c[i + 2], knots_[i], knots_[i + 1],
                                                 knots_[i + 2], t);
    }

    ZtArray<float> knots_;
    const ZtDArray<ZtCoordSystem>* controls_;
};

#endif

// Guards the pose spline: which controls each stretch of the knots uses
// (one, two, three, or the blend of neighbouring triples), that the knots
// are the spline's own copy and that the controls are only referred to.

#include "foundation/geometry/ZtCatmullRomSpline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ZtDArray<float> Knots(const std::vector<float>& values)
{
    ZtDArray<float> knots(static_cast<int>(values.size()));
    for (int i = 0; i < knots.count(); ++i)
        knots[i] = values[i];
    return knots;
}

// Controls that only move along x, so each evaluation is a number.
ZtDArray<ZtCoordSystem> Controls(const std::vector<float>& xs)
{
    ZtDArray<ZtCoordSystem> controls(static_cast<int>(xs.size()));
    for (int i = 0; i < controls.count(); ++i) {
        controls[i] = ZtCoordSystem();
        controls[i].setTranslation(ZtPoint(xs[i], 0.0f, 0.0f));
    }
    return controls;
}

TEST(CatmullRomSpline, EachStretchUsesItsControls)
{
    struct Case {
        const char* name;
        std::vector<float> knots;
        std::vector<float> xs;
        float t;
        float expected;
    };
    // With controls 0, 0, 0, 1 at knots 0..3 the quadratic through the
    // first triple is 0 everywhere and the one through the last triple is
    // (t - 1)(t - 2) / 2, so every stretch gives a different value.
    const Case cases[] = {
        {"one control", {2}, {5}, 7.0f, 5.0f},
        {"two controls", {0, 2}, {1, 3}, 0.5f, 1.5f},
        {"three controls", {0, 1, 2}, {0, 1, 4}, 1.5f, 2.25f},
        {"before the second knot", {0, 1, 2, 3}, {0, 0, 0, 1}, 0.5f, 0.0f},
        {"between the middle knots", {0, 1, 2, 3}, {0, 0, 0, 1}, 1.5f, -0.0625f},
        {"after the second-to-last knot", {0, 1, 2, 3}, {0, 0, 0, 1}, 2.5f, 0.375f},
        {"second middle stretch", {0, 1, 2, 3, 4}, {0, 0, 0, 1, 0}, 2.5f, 0.5f * 0.375f + 0.5f * 0.75f},
        {"on a knot", {0, 1, 2, 3}, {0, 0, 0, 1}, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZtDArray<ZtCoordSystem> controls = Controls(c.xs);
        ZtCatmullRomSpline<ZtCoordSystem> spline(Knots(c.knots), &controls);
        EXPECT_NEAR(spline.evaluate(c.t).translation().x, c.expected, 1e-5);
    }
}

TEST(CatmullRomSpline, AQuadraticMotionIsFollowedExactly)
{
    // Every triple of samples of one quadratic gives that quadratic back,
    // so the blend must too, in every stretch.
    std::vector<float> knots, xs;
    for (int i = 0; i < 6; ++i) {
        knots.push_back(float(i));
        xs.push_back(float(i * i));
    }
    const ZtDArray<ZtCoordSystem> controls = Controls(xs);
    ZtCatmullRomSpline<ZtCoordSystem> spline(Knots(knots), &controls);
    for (float t = 0.0f; t <= 5.0f; t += 0.25f)
        EXPECT_NEAR(spline.evaluate(t).translation().x, t * t, 1e-4) << "t = " << t;
}

TEST(CatmullRomSpline, KeepsItsKnotsAndOnlyRefersToTheControls)
{
    ZtDArray<float> knots = Knots({0, 1});
    ZtDArray<ZtCoordSystem> controls = Controls({0, 10});
    ZtCatmullRomSpline<ZtCoordSystem> spline(knots, &controls);
    knots[1] = 100.0f;
    EXPECT_EQ(spline.knots()[1], 1.0f);
    controls[1].setTranslation(ZtPoint(20.0f, 0.0f, 0.0f));
    EXPECT_NEAR(spline.evaluate(0.5f).translation().x, 10.0f, 1e-5);
    EXPECT_EQ(spline.controls(), &controls);
}

TEST(CatmullRomSpline, UnevenCountsUseOnlyWhatBothHave)
{
    const ZtDArray<ZtCoordSystem> controls = Controls({3, 5, 7});
    ZtCatmullRomSpline<ZtCoordSystem> twoKnots(Knots({0, 1}), &controls);
    EXPECT_NEAR(twoKnots.evaluate(0.5f).translation().x, 4.0f, 1e-5);
    ZtCatmullRomSpline<ZtCoordSystem> none(Knots({0, 1}), nullptr);
    EXPECT_TRUE(none.evaluate(0.5f) == ZtCoordSystem());
}

}  // namespace

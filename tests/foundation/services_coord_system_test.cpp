// Guards the translation of a coordinate system along one of its own axes
// picked by number: it must be the full product T · M (so the origin moves
// along the frame's current axis and all four elements of row 3 follow), and
// an axis number outside 0 to 2 must leave the transform untouched.
#include "foundation/geometry/ZtCoordSystem.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A frame that is neither rigid nor affine, so that a mix-up of rows or a
// skipped column shows in the result.
ZtCoordSystem sampleFrame()
{
    ZtCoordSystem m;
    const float values[16] = {0.0f,  2.0f, 0.0f, 0.25f,  //
                              -3.0f, 0.0f, 0.0f, 0.5f,   //
                              0.0f,  0.0f, 4.0f, 0.75f,  //
                              1.0f,  2.0f, 3.0f, 1.0f};
    for (int i = 0; i < 16; ++i)
        m.m[i] = values[i];
    return m;
}

TEST(CoordSystemAxisTranslation, MatchesTheProductWithATranslation)
{
    const struct {
        int axis;
        float d;
    } cases[] = {{0, 1.5f}, {1, -2.0f}, {2, 0.5f}, {0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        ZtCoordSystem moved = sampleFrame();
        moved.preTranslateAxis(c.axis, c.d);

        ZtCoordSystem t;
        t.m[12 + c.axis] = c.d;
        ZtCoordSystem expected;
        ZtMultiplyCoordSystems(expected, t, sampleFrame());
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(moved.m[i], expected.m[i]) << "element " << i;
    }
}

TEST(CoordSystemAxisTranslation, OriginMovesAlongTheFramesOwnAxis)
{
    // The first axis of the sample frame points along world y with length 2.
    ZtCoordSystem moved = sampleFrame();
    moved.preTranslateAxis(0, 1.0f);
    EXPECT_FLOAT_EQ(moved.m[12], 1.0f);
    EXPECT_FLOAT_EQ(moved.m[13], 4.0f);
    EXPECT_FLOAT_EQ(moved.m[14], 3.0f);
}

TEST(CoordSystemAxisTranslation, AxisOutsideTheFrameChangesNothing)
{
    for (int axis : {-1, 3, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(axis);
        ZtCoordSystem moved = sampleFrame();
        moved.preTranslateAxis(axis, 7.0f);
        const ZtCoordSystem original = sampleFrame();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(moved.m[i], original.m[i]) << "element " << i;
    }
}

}  // namespace

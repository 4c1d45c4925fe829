// Guards the homogeneous coordinate: its four values through construction,
// set, get and assignment, the row-vector transform by four row objects
// (w takes part and nothing is divided by it), and the printed form.
#include "foundation/geometry/ZtHomogenCoord.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

std::vector<float> Values(const ZtHomogenCoord& h)
{
    return {h.x, h.y, h.z, h.w};
}

TEST(HomogenCoordValues, ConstructSetGetAndAssign)
{
    EXPECT_EQ(Values(ZtHomogenCoord()), (std::vector<float>{0, 0, 0, 0}));
    const ZtHomogenCoord a(1, 2, 3, 4);
    EXPECT_EQ(Values(a), (std::vector<float>{1, 2, 3, 4}));
    const ZtHomogenCoord copy(a);
    EXPECT_EQ(Values(copy), (std::vector<float>{1, 2, 3, 4}));

    ZtHomogenCoord h;
    h.set(5, 6, 7, 0);
    EXPECT_EQ(Values(h), (std::vector<float>{5, 6, 7, 0}));
    const float in[4] = {-1, -2, -3, -4};
    h.set(in);
    EXPECT_EQ(Values(h), (std::vector<float>{-1, -2, -3, -4}));
    float out[4] = {9, 9, 9, 9};
    a.get(out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 2, 3, 4}));

    EXPECT_EQ(&(h = a), &h);
    EXPECT_EQ(Values(h), (std::vector<float>{1, 2, 3, 4}));
    h = h;
    EXPECT_EQ(Values(h), (std::vector<float>{1, 2, 3, 4}));
}

TEST(HomogenCoordTransform, RowVectorTimesRowsWithoutDivision)
{
    const ZtHomogenCoord rows[4] = {
        ZtHomogenCoord(1, 2, 0, 1),
        ZtHomogenCoord(0, 1, 3, 2),
        ZtHomogenCoord(2, 0, 1, 1),
        ZtHomogenCoord(1, 1, 1, 2),
    };
    struct Case
    {
        ZtHomogenCoord in;
        std::vector<float> out;
    };
    const Case cases[] = {
        {ZtHomogenCoord(1, 0, 0, 0), {1, 2, 0, 1}},   // row 0
        {ZtHomogenCoord(0, 0, 0, 1), {1, 1, 1, 2}},   // w picks row 3
        {ZtHomogenCoord(1, -1, 2, 3), {8, 4, 2, 7}},  // w = 7 is kept, not divided
        {ZtHomogenCoord(0, 0, 0, 0), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ZtHomogenCoord h = c.in;
        h.transform(rows);
        EXPECT_EQ(Values(h), c.out);
    }
}

TEST(HomogenCoordPrint, FourValuesWithTheStreamSettings)
{
    std::ostringstream os;
    os << ZtHomogenCoord(1, 2.5f, -3, 0);
    EXPECT_EQ(os.str(), "[ 1  2.5  -3  0 ]");

    std::ostringstream fixed;
    fixed.precision(1);
    fixed << std::fixed << ZtHomogenCoord(0.25f, 1, 2, 1);
    EXPECT_EQ(fixed.str(), "[ 0.2  1.0  2.0  1.0 ]");
}

} // namespace

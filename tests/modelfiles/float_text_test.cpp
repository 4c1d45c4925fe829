// The fast float text must be the stream's text for every float it accepts;
// whatever it declines is written by the stream itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "modelfiles/ZaMDNumberText.h"

namespace {

std::string StreamText(float value)
{
    std::ostringstream out;
    out << double(value);
    return out.str();
}

float FromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Fails with the value when the fast text differs from the stream's.
void ExpectSame(float value, int& accepted)
{
    char text[ZaMDFloatTextMax];
    int length = ZaMDFloatText(text, value);
    ASSERT_GE(length, 0);
    ASSERT_LE(length, ZaMDFloatTextMax);
    if (length == 0) return;
    ++accepted;
    ASSERT_EQ(std::string(text, size_t(length)), StreamText(value)) << "bits " << std::hex
        << [&] { std::uint32_t b; std::memcpy(&b, &value, sizeof b); return b; }();
}

} // namespace

TEST(FloatText, SpecialValuesAndEdges)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.1f, 100000.0f, 999999.0f, 999999.5f,
                           1000000.0f, 1234567.0f, 0.0001f, 0.00001f, 0.000123456f, 9.999995e-5f,
                           123456.5f, 2.5f, 1e-17f, 1e27f, 1e-30f, 3.4028235e38f, 1.4e-45f,
                           1.17549435e-38f, -123.456f, 0.02f, 0.3f, 99999.95f, 9.9999995f};
    int accepted = 0;
    for (float c : cases) {
        ExpectSame(c, accepted);
        ExpectSame(-c, accepted);
    }
    char text[ZaMDFloatTextMax];
    EXPECT_EQ(ZaMDFloatText(text, inf), 0);
    EXPECT_EQ(ZaMDFloatText(text, -inf), 0);
    EXPECT_EQ(ZaMDFloatText(text, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(ZaMDFloatText(text, -std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_GT(accepted, 30);
}

// Random bit patterns cover every exponent; the neighbours of values with
// six significant digits and a trailing 5 sit on the rounding boundaries.
TEST(FloatText, MatchesStreamOverManyFloats)
{
    std::mt19937 random(20261219);
    int accepted = 0;
    for (int i = 0; i < 400000; ++i) ExpectSame(FromBits(random()), accepted);
    std::uniform_int_distribution<int> mantissa(1000000, 9999999);
    std::uniform_int_distribution<int> exponent(-24, 30);
    for (int i = 0; i < 200000; ++i) {
        int m = mantissa(random) / 10 * 10 + 5;
        float boundary = float(double(m) * std::pow(10.0, double(exponent(random) - 7)));
        float below = std::nextafter(boundary, 0.0f);
        float above = std::nextafter(boundary, std::numeric_limits<float>::infinity());
        ExpectSame(boundary, accepted);
        ExpectSame(below, accepted);
        ExpectSame(above, accepted);
        ExpectSame(-boundary, accepted);
    }
    // Every float of a few common ranges, one after the other.
    for (float start : {0.0099f, 0.99f, 99999.0f, -1.0f}) {
        float v = start;
        for (int i = 0; i < 200000; ++i) {
            ExpectSame(v, accepted);
            v = std::nextafter(v, std::numeric_limits<float>::infinity());
        }
    }
    EXPECT_GT(accepted, 1000000);
}

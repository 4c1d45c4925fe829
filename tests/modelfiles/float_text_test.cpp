// The fast float text must be the stream's text for every float it accepts;
// whatever it declines is written by the stream itself. The text of any
// float (NaN and the infinities too) and the int text are the stream's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

namespace {

std::string StreamText(int value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string AnyText(float value)
{
    char text[ZaMDFloatTextMax];
    int length = ZaMDAnyFloatText(text, value);
    EXPECT_GT(length, 0);
    EXPECT_LE(length, ZaMDFloatTextMax);
    return std::string(text, size_t(length));
}

std::uint32_t BitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// Every kind of float: both zeros, NaNs of either sign and any payload,
// the infinities, the denormals, both ends of the exponent range, and
// values whose sixth digit rounds up into a new leading digit or sits
// exactly half way (those round to even, as the stream does).
TEST(FloatText, AnyFloatIsTheStreamsText)
{
    const std::uint32_t patterns[] = {
        0x00000000u, 0x80000000u,                             // zeros
        0x7fc00000u, 0xffc00000u, 0x7f800001u, 0xff812345u,   // NaNs
        0x7fffffffu, 0x7f800000u, 0xff800000u,                // NaN, infinities
        0x00000001u, 0x80000001u, 0x00000002u, 0x0000abcdu,   // denormals
        0x007fffffu, 0x00800000u, 0x80800000u,                // around the smallest normal
        0x7f7fffffu, 0xff7fffffu, 0x7f7ffffeu,                // the largest
    };
    for (std::uint32_t bits : patterns) {
        float value = FromBits(bits);
        EXPECT_EQ(AnyText(value), StreamText(value)) << std::hex << bits;
    }
    const float values[] = {999999.5f,  9999995.0f, 99999.95f,  0.999999f,   0.9999995f,  9.999995e-5f,
                            0.0001f,    0.00001f,   1e-5f,      123456.5f,   1234565.0f,  1048575.0f,
                            0.125f,     2.5e-10f,   1e38f,      1e-38f,      1e-45f,      3e-45f,
                            100000.0f,  1000000.0f, 999999.0f,  1e10f,       1e-10f,      4.2949673e9f};
    for (float value : values) {
        EXPECT_EQ(AnyText(value), StreamText(value)) << value;
        EXPECT_EQ(AnyText(-value), StreamText(-value)) << -value;
    }
    char text[ZaMDFloatTextMax];
    for (std::uint32_t bits : {0x7fc00000u, 0xffc00000u, 0x7f800000u, 0xff800000u})
        EXPECT_EQ(ZaMDFloatText(text, FromBits(bits)), 0) << std::hex << bits;
}

// Long stretches of consecutive floats with seven or more significant
// digits, where many sit exactly half way at the sixth, and random bit
// patterns of every kind.
TEST(FloatText, AnyFloatOverLongStretchesIsTheStreamsText)
{
    int differences = 0;
    auto check = [&differences](float value) {
        if (AnyText(value) != StreamText(value) && ++differences <= 10)
            ADD_FAILURE() << "bits " << std::hex << BitsOf(value) << ": " << AnyText(value) << " vs "
                          << StreamText(value);
    };
    for (float start : {1048576.0f, 1234000.0f, 0.0009765625f}) {
        float v = start;
        for (int i = 0; i < 200000; ++i, v = std::nextafter(v, 2.0f * start)) check(v);
    }
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) check(FromBits(random()));
    EXPECT_EQ(differences, 0);
}

TEST(IntText, IsTheStreamsText)
{
    std::vector<int> values = {0, 1, -1, 9, 10, -10, 99, 100, 12345, -12345, 99999999, 100000000, -100000000,
                               999999999, 1000000000, -1000000000, 2147483647, -2147483647, -2147483647 - 1};
    for (int tens = 1; tens <= 1000000000; tens *= 10) {
        values.push_back(tens - 1);
        values.push_back(tens);
        values.push_back(-tens);
        if (tens == 1000000000) break;
    }
    std::mt19937 random(11);
    for (int i = 0; i < 100000; ++i) values.push_back(int(random()));
    for (int value : values) {
        char text[ZaMDIntTextMax];
        int length = ZaMDIntText(text, value);
        ASSERT_GT(length, 0);
        ASSERT_LE(length, ZaMDIntTextMax);
        ASSERT_EQ(std::string(text, size_t(length)), StreamText(value));
    }
}

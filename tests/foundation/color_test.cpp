// Guards the colour text: where a scan starts and ends (and how far it got
// when it fails), the exact "#" form of six digits and the "0x" form of any
// length, what may follow a colour, the whole-text rule of ZtColorFromText,
// and the lower-case "#rrggbb" text of a packed colour.
#include "foundation/geometry/ZtFColor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned kUntouched = 0xdeadbeef;
constexpr int kNoStart = -7;

struct ScanCase
{
    const char* text;
    bool found;
    unsigned value; // kUntouched when a failure must leave it alone
    int start;      // kNoStart when no '#' or '0' was reached
    int end;
};

const ScanCase kScanCases[] = {
    {"#FF8000", true, 0xff8000, 0, 7},
    {"  #FF8000  ", true, 0xff8000, 2, 9},
    {"#ff8000\tand more", true, 0xff8000, 0, 7},
    {"#0a0B0c", true, 0x0a0b0c, 0, 7},
    {"0x1F", true, 31, 0, 4},
    {" 0x1f ", true, 31, 1, 5},
    {"\n0xff8000\n", true, 0xff8000, 1, 9},
    {"0x0", true, 0, 0, 3},
    // Only the low 32 bits of a longer number are kept.
    {"0x123456789", true, 0x23456789, 0, 11},
    {"0xffffffff", true, 0xffffffff, 0, 10},
    {"", false, kUntouched, kNoStart, 0},
    {"   ", false, kUntouched, kNoStart, 3},
    {"red", false, kUntouched, kNoStart, 0},
    {" 12", false, kUntouched, kNoStart, 1},
    {"#", false, kUntouched, 0, 1},
    {"#FFF", false, kUntouched, 0, 4},
    {"#FFF 000", false, kUntouched, 0, 4},
    {"#FF80001", false, kUntouched, 0, 8},
    {"#FF8000A", false, kUntouched, 0, 8},
    {"#FF8000z", false, kUntouched, 0, 7},
    {"#GG0000", false, kUntouched, 0, 1},
    {" 0", false, kUntouched, 1, 2},
    {"0x", false, kUntouched, 0, 2},
    {"0x ", false, kUntouched, 0, 2},
    {"0X1F", false, kUntouched, 0, 1},
    {"01F", false, kUntouched, 0, 1},
    {"0x1Fz", false, kUntouched, 0, 4},
};

TEST(ColorScan, FindsTheColourAndReportsWhereTheScanEnded)
{
    for (const ScanCase& c : kScanCases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        unsigned value = kUntouched;
        int start = kNoStart;
        int end = -1;
        EXPECT_EQ(ZtScanColorText(&value, &start, &end, c.text), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(ColorScan, FromTextAcceptsOnlyAWholeColour)
{
    struct Case
    {
        const char* text;
        bool found;
        unsigned value;
    };
    const Case cases[] = {
        {"#FF8000", true, 0xff8000},
        {"0x1F", true, 31},
        {"  #FF8000  ", false, kUntouched},
        {"#FF8000 ", false, kUntouched},
        {" 0x1F", false, kUntouched},
        {"0x1F\n", false, kUntouched},
        {"#FF80", false, kUntouched},
        {"", false, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        unsigned value = kUntouched;
        EXPECT_EQ(ZtColorFromText(&value, c.text), c.found);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ColorText, HashAndSixLowerCaseDigits)
{
    struct Case
    {
        unsigned value;
        const char* text;
    };
    const Case cases[] = {
        {0x0a0b0c, "#0a0b0c"},
        {0xff8000, "#ff8000"},
        {0x000000, "#000000"},
        {0xffffff, "#ffffff"},
        {0x000001, "#000001"},
        {0x100000, "#100000"},
        // Bits above the 24 of the colour are dropped.
        {0xab123456, "#123456"},
    };
    for (const Case& c : cases) {
        const ZtStr text = ZtColorToText(c.value);
        ASSERT_FALSE(text.isNull());
        EXPECT_EQ(std::string(text.cStr()), c.text);

        unsigned back = kUntouched;
        EXPECT_TRUE(ZtColorFromText(&back, text.cStr()));
        EXPECT_EQ(back, c.value & 0xffffffu);
    }
}

TEST(ColorValue, ComponentsAreCopiedIn)
{
    const ZtFColor black;
    EXPECT_EQ(black.red, 0.0f);
    EXPECT_EQ(black.green, 0.0f);
    EXPECT_EQ(black.blue, 0.0f);
    ZtFColor c(0.25f, 0.5f, 1.0f);
    const ZtFColor copy(c);
    EXPECT_EQ(copy.red, 0.25f);
    EXPECT_EQ(copy.green, 0.5f);
    EXPECT_EQ(copy.blue, 1.0f);
    c = ZtFColor(1, 0, 0);
    EXPECT_EQ(c.red, 1.0f);
    EXPECT_EQ(c.green, 0.0f);
}

} // namespace

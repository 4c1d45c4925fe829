// Guards the value line of a system variable: its exact text in both field
// adjustments with 8 significant digits, the stream's own settings left as
// they were, reading back (a last line without a line feed included, a long
// rest of line skipped whole), the exact messages of a mismatched id, an
// unreadable line and a failing stream, and the quiet end of an open list.
#include <gtest/gtest.h>

#include <cmath>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "motion/ZaVar.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/FailingStream.h"

namespace {

// Writes ZaVar values to in-memory streams, reads them back and checks the text, the held value
// and the posted messages. The messages sit in one process-wide chain, which TakeTextsOldestFirst
// also empties, so a case starts without those of the case before. A line is four blanks, the
// value padded to nine characters, a blank, the id padded to three and a line feed. Longer numbers
// widen it: the float nearest 1.5e10 is 15000000512, which at eight digits becomes the thirteen
// characters 1.5000001e+10.
TEST(VarTest, ValueLineText)
{
    struct Case {
        float value;
        int id;
        bool left;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, 1, false, "            0   1\n"},
        {0.5f, 2, false, "          0.5   2\n"},
        {-1.25f, 12, false, "        -1.25  12\n"},
        {3.14159265f, 3, false, "    3.1415927   3\n"},
        {1.5e10f, 4, false, "    1.5000001e+10   4\n"},
        {-2.5e-7f, 5, false, "     -2.5e-07   5\n"},
        {123456.78f, 1000, false, "    123456.78 1000\n"},
        {0.5f, 2, true, "    0.5       2  \n"},
        {-1.25f, 12, true, "    -1.25     12 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ostringstream os;
        if (c.left)
            os << std::left;
        EXPECT_TRUE(ZaVar(c.value).write(os, c.id));
        EXPECT_EQ(os.str(), c.text);
        EXPECT_TRUE(TakeTextsOldestFirst().empty());
    }
}

// The line takes left adjustment and the plus sign from the stream, but not fixed notation or the
// precision of 3, which would have given +0.250.
TEST(VarTest, WritingLeavesTheStreamSettingsAsTheyWere)
{
    std::ostringstream os;
    os << std::fixed << std::left << std::showpos;
    os.precision(3);
    ZaVar(0.25f).write(os, 1);
    EXPECT_EQ(os.precision(), 3);
    EXPECT_EQ(os.flags() & std::ios_base::floatfield, std::ios_base::fixed);
    EXPECT_TRUE(os.flags() & std::ios_base::left);
    EXPECT_TRUE(os.flags() & std::ios_base::showpos);
    os << 1.5;
    EXPECT_EQ(os.str(), "    +0.25     +1 \n+1.500");
}

// The whole line for 0.5 and id 7 has 18 characters: 4 + 9 + 1 + 3 and the line feed. Limits 2 and
// 10 cut into the value's part, the others into what follows it; at 17 only the line feed is lost
// and the write still fails. One message per case shows that writing stops at the first failure.
TEST(VarTest, WriteFailuresStopTheLineWithTheirMessage)
{
    struct Case {
        size_t limit;
        const char* written;
        Messages messages;
    };
    const Case cases[] = {
        {2, "  ", {"Unable to write system variable value."}},
        {10, "          ", {"Unable to write system variable value."}},
        {14, "          0.5 ", {"Unable to write system variable id."}},
        {16, "          0.5   ", {"Unable to write system variable id."}},
        {17, "          0.5   7", {"Unable to write system variable id."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        LimitedBuf buf(c.limit);
        std::ostream os(&buf);
        EXPECT_FALSE(ZaVar(0.5f).write(os, 7));
        EXPECT_EQ(buf.text, c.written);
        EXPECT_EQ(TakeTextsOldestFirst(), c.messages);
    }
}

// The value is stored only once both numbers could be read, so an unreadable id leaves the 9 in
// place. A readable but wrong id also fails the read, yet by then 0.5 is held and the line is
// consumed.
TEST(VarTest, ReadingValueLines)
{
    struct Case {
        const char* text;
        int id;
        bool ok;
        float value;  // the value held afterwards (it starts as 9)
        Messages messages;
        const char* rest;  // what the stream holds after the read
    };
    const Case cases[] = {
        {"          0.5   1\nnext", 1, true, 0.5f, {}, "next"},
        {"    0.5         1  \nnext", 1, true, 0.5f, {}, "next"},
        {"    3.1415927   3", 3, true, 3.1415927f, {}, ""},
        {"  -7 2 and a comment that runs far beyond eighty characters, which must not start a line "
         "of its own\nnext",
         2, true, -7.0f, {}, "next"},
        {"    0.5   5\nnext", 4, false, 0.5f, {"Invalid id for system variable 4."}, "next"},
        {"    abc   1\n", 1, false, 9.0f, {"Error reading file"}, nullptr},
        {"    0.5\n", 1, false, 9.0f, {"Error reading file"}, nullptr},
        {"    0.5   x\n", 1, false, 9.0f, {"Error reading file"}, nullptr},
        {"", 1, false, 9.0f, {"Error reading file"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream is(c.text);
        ZaVar v(9.0f);
        EXPECT_EQ(v.read(is, c.id), c.ok);
        EXPECT_EQ(v.value(), c.value);
        EXPECT_EQ(TakeTextsOldestFirst(), c.messages);
        // A null rest leaves open where an unreadable line leaves the stream. The iterators take
        // raw characters, so a leftover blank or line feed would show in the comparison.
        if (c.rest) {
            is.clear();
            std::string rest((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
            EXPECT_EQ(rest, c.rest);
        }
    }
}

// Given the third argument, read() sets the flag and posts nothing for text that it otherwise
// reports as an error, such as an empty stream or a value without an id.
TEST(VarTest, EndOfAnOpenListIsQuiet)
{
    const char* texts[] = {"", "Results for frame 2\n", "   0.5\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::istringstream is(text);
        ZaVar v(9.0f);
        bool atEnd = false;
        EXPECT_FALSE(v.read(is, 1, &atEnd));
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(v.value(), 9.0f);
        EXPECT_TRUE(TakeTextsOldestFirst().empty());
    }
    // A mismatched id inside such a list is still an error.
    std::istringstream is("  0.5 2\n");
    ZaVar v;
    // Starts as true, so the check below proves that read() itself sets the flag to false.
    bool atEnd = true;
    EXPECT_FALSE(v.read(is, 1, &atEnd));
    EXPECT_FALSE(atEnd);
    EXPECT_EQ(TakeTextsOldestFirst(), Messages{"Invalid id for system variable 1."});
}

// Zeros of either sign are equal and a NaN differs even from itself; comparing the bytes would get
// both wrong.
TEST(VarTest, ValuesCompareAsFloats)
{
    EXPECT_EQ(ZaVar(), ZaVar(0.0f));
    EXPECT_EQ(ZaVar(-0.0f), ZaVar(0.0f));
    EXPECT_NE(ZaVar(NAN), ZaVar(NAN));
    ZaAnalyzedVar analyzed{17, 2.5f};
    EXPECT_EQ(ZaVar(analyzed).value(), 2.5f);
}

}  // namespace

// Guards the readers of value lines: what each reads from the front of the
// text, what it leaves for the next reader, the exact message it posts on
// failure and on which chain, and that a failure consumes nothing but the
// white space it skipped. Also the out-of-range integers that must fail
// rather than wrap, and the blank and comment skipping.
#include "foundation/ZtValueParsers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ZtDoubleLinkedList.h"
#include "foundation/ZtError.h"
#include "foundation/geometry/ZtPoint.h"
#include "tests/support/ErrorTexts.h"

namespace {

// A reader under test: reads from text, posting on the given chain where it
// takes one, and shows what it read as text.
using Reader = std::function<bool(ZtStr& text, ZtError* chain, std::string& shown)>;

template <class T>
std::string Num(T v)
{
    return std::to_string(v);
}

// Pads to six digits so that a colour with leading zero bytes keeps its full width: 0x1234 shows
// as 001234.
std::string Hex(unsigned v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%06x", v);
    return b;
}

// Seventeen significant digits tell any two doubles apart, so a result that is off in its last bit
// fails the comparison. The price is visible in the table, where 1e39 shows as
// 9.9999999999999994e+38.
std::string ShowDouble(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The unnamed parameter marks a reader that takes no chain; its messages are expected on the
// process-wide one. The start value -99 tells an untouched output from a stored 0, and the integer
// readers do store 0 when they fail.
const Reader Int = [](ZtStr& t, ZtError*, std::string& s) {
    int v = -99;
    bool ok = ZtParseInt(t, &v);
    s = Num(v);
    return ok;
};
// The table expects 9223372036854775807 to fit, so these rows rely on a platform where long has 64
// bits.
const Reader Long = [](ZtStr& t, ZtError*, std::string& s) {
    long v = -99;
    bool ok = ZtParseLong(t, &v);
    s = Num(v);
    return ok;
};
const Reader LongTo = [](ZtStr& t, ZtError* c, std::string& s) {
    long v = -99;
    bool ok = ZtParseLongTo(t, &v, c);
    s = Num(v);
    return ok;
};
// Unlike the signed readers, this one honours base prefixes: 010 is 8 here and 10 for Int, and
// 0x1F is 31. A minus sign is refused rather than wrapped to a huge value.
const Reader ULong = [](ZtStr& t, ZtError*, std::string& s) {
    unsigned long v = 99;
    bool ok = ZtParseULong(t, &v);
    s = Num(v);
    return ok;
};
const Reader UInt64 = [](ZtStr& t, ZtError*, std::string& s) {
    uint64_t v = 99;
    bool ok = ZtParseUInt64(t, &v);
    s = Num(v);
    return ok;
};
// Narrower than the reader it sits beside, but it does not refuse wide input: 0x100000001 keeps
// its low 32 bits and gives 1.
const Reader UInt32 = [](ZtStr& t, ZtError*, std::string& s) {
    uint32_t v = 99;
    bool ok = ZtParseUInt32(t, &v);
    s = Num(v);
    return ok;
};
const Reader DoubleTo = [](ZtStr& t, ZtError* c, std::string& s) {
    double v = -99;
    bool ok = ZtParseDoubleTo(t, &v, true, c);
    s = ShowDouble(v);
    return ok;
};
// With the third argument false, a failure posts nothing on either chain, even though one is
// passed. The result and the untouched output are then the only signs of it.
const Reader DoubleQuiet = [](ZtStr& t, ZtError* c, std::string& s) {
    double v = -99;
    bool ok = ZtParseDoubleTo(t, &v, false, c);
    s = ShowDouble(v);
    return ok;
};
// Overflow is the one failing row here that still writes its output: 1e400 returns false but
// leaves infinity behind, so the value must not be used without checking the result.
const Reader Double = [](ZtStr& t, ZtError*, std::string& s) {
    double v = -99;
    bool ok = ZtParseDouble(t, &v, true);
    s = ShowDouble(v);
    return ok;
};
// The float range is enforced and not just the double range: 1e39 is refused and the output stays
// at -99, while the double reader accepts the same text.
const Reader Float = [](ZtStr& t, ZtError*, std::string& s) {
    float v = -99;
    bool ok = ZtParseFloat(t, &v);
    s = ShowDouble(v);
    return ok;
};
// Starting from -9 in all components shows that the point is written as a whole or not at all:
// after "1 2" the 1 and 2 are consumed from the text, but the point still reads -9 -9 -9.
const Reader Point = [](ZtStr& t, ZtError*, std::string& s) {
    ZtPoint p(-9, -9, -9);
    bool ok = ZtParsePoint(t, &p);
    s = ShowDouble(p.x) + " " + ShowDouble(p.y) + " " + ShowDouble(p.z);
    return ok;
};
// Success is signalled by the returned string itself, since an identifier has no output parameter;
// null means failure.
const Reader Identifier = [](ZtStr& t, ZtError* c, std::string& s) {
    ZtStr id = ZtParseIdentifier(t, c);
    s = Text(id);
    return !id.isNull();
};
const Reader Bool = [](ZtStr& t, ZtError*, std::string& s) {
    int v = -99;
    bool ok = ZtParseBool(t, &v);
    s = Num(v);
    return ok;
};
const Reader Color = [](ZtStr& t, ZtError*, std::string& s) {
    unsigned v = 0xabcdef;
    bool ok = ZtParseColor(t, &v);
    s = Hex(v);
    return ok;
};
// The number shown is the enumerator of the rate and not its frames per second: 29.97df gives 4
// and 60 gives 9.
const Reader Rate = [](ZtStr& t, ZtError*, std::string& s) {
    int v = -99;
    bool ok = ZtParseTimecodeRate(t, &v);
    s = Num(v);
    return ok;
};
// The two missing quotes are reported in different places. Without an opening quote the message
// goes to the process-wide chain even when a chain is given, whereas an unclosed string is
// reported on the given one. Both leave the output unchanged.
const Reader DoubleQuoted = [](ZtStr& t, ZtError* c, std::string& s) {
    ZtStr out("unchanged");
    bool ok = ZtParseDoubleQuoted(t, out, c);
    s = Text(out);
    return ok;
};
const Reader SingleQuoted = [](ZtStr& t, ZtError*, std::string& s) {
    ZtStr out("unchanged");
    bool ok = ZtParseSingleQuoted(t, out);
    s = Text(out);
    return ok;
};
// A failed token read overwrites the output with an empty string, unlike the quoted readers, which
// leave it alone.
const Reader Token = [](ZtStr& t, ZtError* c, std::string& s) {
    ZtStr out("unchanged");
    bool ok = ZtParseToken(t, " \t\n\r", out, c);
    s = Text(out);
    return ok;
};
// The stop character stays at the front of the text, so the caller has to consume it before
// reading on; a token read, by contrast, takes its delimiter along.
const Reader UpToComma = [](ZtStr& t, ZtError*, std::string& s) {
    ZtStr out("unchanged");
    bool ok = ZtParseUpTo(t, ',', out);
    s = Text(out);
    return ok;
};
const Reader ExpectEnd = [](ZtStr& t, ZtError* c, std::string& s) {
    s = "";
    return ZtExpectWord(t, "END", c);
};

// One row per call. The value in shown is compared on failure too, which pins down whether a
// failing reader leaves its output, zeroes it or stores something else. Both message lists run
// from the newest record to the oldest.
struct Case {
    const char* name;
    const Reader* reader;
    const char* input;
    bool ok;
    std::string shown;
    const char* rest;  // null: the text must be the null string afterwards
    Messages processWide;
    Messages givenChain;
};

// Several rows catch a shortcut: 4294967338 is 4294967296 + 42 and would read as 42 if cut to 32
// bits, and the boolean 10 must not be taken as 1 with a 0 left over. In the backslash run, three
// backslashes and a quote between the outer quotes pair up as an escaped backslash and an escaped
// quote, so two characters remain.
const Case cases[] = {
    // Integers: one item per call, the rest left for the next.
    {"int first", &Int, " 42 7", true, "42", " 7", {}, {}},
    {"int second", &Int, " 7", true, "7", "", {}, {}},
    {"int stops at text", &Int, "12abc", true, "12", "abc", {}, {}},
    {"int decimal only", &Int, "010", true, "10", "", {}, {}},
    {"int lowest", &Int, "-2147483648", true, "-2147483648", "", {}, {}},
    {"int not a number", &Int, "  abc", false, "0", "abc", {"Invalid integer value."}, {}},
    {"int only blanks", &Int, "   ", false, "0", "", {"Invalid integer value."}, {}},
    {"int above range", &Int, "2147483648 1", false, "0", "2147483648 1",
     {"Invalid integer value."}, {}},
    {"int below range", &Int, "-2147483649", false, "0", "-2147483649",
     {"Invalid integer value."}, {}},
    {"int far out of range", &Int, "4294967338", false, "0", "4294967338",
     {"Invalid integer value."}, {}},
    {"long highest", &Long, "9223372036854775807", true, "9223372036854775807", "", {}, {}},
    {"long overflow", &Long, "9223372036854775808", false, "0", "9223372036854775808",
     {"Invalid integer value."}, {}},
    {"longTo decimal", &LongTo, " 010", true, "10", "", {}, {}},
    {"longTo on given chain", &LongTo, "x", false, "0", "x", {}, {"Invalid integer value."}},
    {"ulong hexadecimal", &ULong, "0x1F z", true, "31", " z", {}, {}},
    {"ulong octal", &ULong, "010", true, "8", "", {}, {}},
    {"ulong highest", &ULong, "18446744073709551615", true, "18446744073709551615", "", {}, {}},
    {"ulong overflow", &ULong, "18446744073709551616", false, "0", "18446744073709551616",
     {"Invalid integer value."}, {}},
    {"ulong negative", &ULong, " -1", false, "0", "-1", {"Invalid integer value."}, {}},
    {"ulong no digits", &ULong, "x1", false, "0", "x1", {"Invalid integer value."}, {}},
    {"uint64 all bits", &UInt64, "0xFFFFFFFFFFFFFFFF", true, "18446744073709551615", "", {}, {}},
    {"uint32 keeps low bits", &UInt32, "0x100000001", true, "1", "", {}, {}},
    {"uint32 highest", &UInt32, "4294967295", true, "4294967295", "", {}, {}},
    {"uint32 bad", &UInt32, "-", false, "0", "-", {"Invalid integer value."}, {}},

    // Floating point.
    {"float", &Float, " 1.5e2x", true, "150", "x", {}, {}},
    {"float empty", &Float, "", false, "-99", "", {"No value given."}, {}},
    {"float blanks", &Float, " \t", false, "-99", "", {"No value given."}, {}},
    {"float letters", &Float, "abc", false, "-99", "abc", {"Invalid floating point value."}, {}},
    {"float inf", &Float, "inf", false, "-99", "inf", {"Invalid floating point value."}, {}},
    {"float nan", &Float, " nan", false, "-99", "nan", {"Invalid floating point value."}, {}},
    {"float beyond float range", &Float, "1e39", false, "-99", "1e39",
     {"Invalid floating point value."}, {}},
    {"double beyond float range", &Double, "1e39", true, "9.9999999999999994e+38", "", {}, {}},
    {"double overflow", &Double, "1e400", false, "inf", "1e400",
     {"Invalid floating point value."}, {}},
    {"doubleTo on given chain", &DoubleTo, "", false, "-99", "", {}, {"No value given."}},
    {"doubleTo quiet", &DoubleQuiet, "abc", false, "-99", "abc", {}, {}},
    {"doubleTo quiet empty", &DoubleQuiet, "", false, "-99", "", {}, {}},

    // Points: components read before the failure stay consumed, the point
    // stays as it was, and the newest message names the component.
    {"point", &Point, "1 2 3 4", true, "1 2 3", " 4", {}, {}},
    {"point missing z", &Point, "1 2", false, "-9 -9 -9", "",
     {"Invalid Z component", "No value given."}, {}},
    {"point bad y", &Point, "1 x 3", false, "-9 -9 -9", "x 3",
     {"Invalid Y component", "Invalid floating point value."}, {}},
    {"point bad x", &Point, "inf 1 1", false, "-9 -9 -9", "inf 1 1",
     {"Invalid X component", "Invalid floating point value."}, {}},

    // Identifiers.
    {"identifier", &Identifier, "_a1 b", true, "_a1", " b", {}, {}},
    {"identifier stops at dash", &Identifier, " a-b", true, "a", "-b", {}, {}},
    {"identifier digit first", &Identifier, "1a", false, "<null>", "1a", {},
     {"Invalid identifier."}},
    {"identifier empty", &Identifier, "  ", false, "<null>", "", {}, {"Expecting identifier."}},

    // Booleans.
    {"bool YES", &Bool, "YES", true, "1", "", {}, {}},
    {"bool off", &Bool, " off,", true, "0", ",", {}, {}},
    {"bool digit", &Bool, "1 2", true, "1", " 2", {}, {}},
    {"bool maybe", &Bool, "maybe", false, "-99", "maybe", {"Invalid boolean value."}, {}},
    {"bool run of digits", &Bool, "10", false, "-99", "10", {"Invalid boolean value."}, {}},
    {"bool empty", &Bool, "", false, "-99", "", {"Invalid boolean value."}, {}},

    // Colours.
    {"color hash", &Color, "  #FF8000 x", true, "ff8000", " x", {}, {}},
    {"color 0x", &Color, "0x1234", true, "001234", "", {}, {}},
    {"color five digits", &Color, "#12345", false, "abcdef", "#12345", {"Invalid color value."}, {}},
    {"color glued text", &Color, "#123456x", false, "abcdef", "#123456x",
     {"Invalid color value."}, {}},
    {"color word", &Color, "red", false, "abcdef", "red", {"Invalid color value."}, {}},

    // Timecode rates.
    {"rate drop frame", &Rate, " 29.97df 5", true, "4", " 5", {}, {}},
    {"rate 23.976", &Rate, "23.976", true, "0", "", {}, {}},
    {"rate 60", &Rate, "60\n", true, "9", "\n", {}, {}},
    {"rate unknown", &Rate, "31", false, "-99", "31", {"Unsupported timecode rate."}, {}},
    {"rate case matters", &Rate, "29.97DF", false, "-99", "29.97DF",
     {"Unsupported timecode rate."}, {}},
    {"rate empty", &Rate, "", false, "-99", "", {"Unsupported timecode rate."}, {}},

    // Quoted strings: an escaped quote, an escaped backslash, the closing
    // quote consumed; the missing quotes on their own chains.
    {"quoted escaped quote", &DoubleQuoted, "\"a\\\"b\"", true, "a\"b", "", {}, {}},
    {"quoted escaped backslash", &DoubleQuoted, "\"a\\\\\" rest", true, "a\\", " rest", {}, {}},
    {"quoted other backslash kept", &DoubleQuoted, "\"x\\ny\"", true, "x\\ny", "", {}, {}},
    {"quoted backslash run", &DoubleQuoted, "\"\\\\\\\"\"", true, "\\\"", "", {}, {}},
    {"quoted empty", &DoubleQuoted, "  \"\"x", true, "", "x", {}, {}},
    {"quoted unterminated", &DoubleQuoted, " \"abc", false, "unchanged", "\"abc", {},
     {"No closing '\"' found."}},
    {"quoted escaped last quote", &DoubleQuoted, "\"abc\\\"", false, "unchanged", "\"abc\\\"", {},
     {"No closing '\"' found."}},
    {"quoted no opening", &DoubleQuoted, "abc\"", false, "unchanged", "abc\"",
     {"'\"' expected."}, {}},
    {"single quoted", &SingleQuoted, "'it\\'s' x", true, "it's", " x", {}, {}},
    {"single unterminated", &SingleQuoted, "'abc", false, "unchanged", "'abc",
     {"No closing ''' found."}, {}},

    // Tokens: the delimiter after the token goes with it; a token that ends
    // the text leaves the null string.
    {"token", &Token, "  abc def", true, "abc", "def", {}, {}},
    {"token ends text", &Token, "abc", true, "abc", nullptr, {}, {}},
    {"token none", &Token, " \t ", false, "", nullptr, {}, {"Expecting token."}},

    // Up to a character, and an expected word.
    {"up to", &UpToComma, "a,b", true, "a", ",b", {}, {}},
    {"up to at front", &UpToComma, ",b", true, "", ",b", {}, {}},
    {"up to missing", &UpToComma, "ab", false, "unchanged", "ab", {"',' expected."}, {}},
    {"expect word", &ExpectEnd, "  END x", true, "", " x", {}, {}},
    {"expect word differs", &ExpectEnd, " ENX", false, "", "ENX", {}, {"'END' expected."}},
    {"expect word short text", &ExpectEnd, "EN", false, "", "EN", {}, {"'END' expected."}},
};

class ZtValueParsersTest : public ::testing::Test {
protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

TEST_F(ZtValueParsersTest, EachReaderReadsConsumesAndReports)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() runs once for the whole table and not per row, so without this the messages of
        // one row would be counted against the next.
        ztErrors.clear();
        ZtError given;
        ZtStr text(c.input);
        std::string shown;
        EXPECT_EQ((*c.reader)(text, &given, shown), c.ok);
        EXPECT_EQ(shown, c.shown);
        // A null rest asks for the null string, not an empty one. The two differ in the table: a
        // token that ends the text leaves null, while a number that ends it leaves an empty text.
        EXPECT_EQ(Text(text), c.rest ? c.rest : "<null>");
        // Both chains are compared in full, so a message posted on the wrong one fails twice: once
        // as missing and once as unexpected.
        EXPECT_EQ(TextsOf(ztErrors), c.processWide);
        EXPECT_EQ(TextsOf(given), c.givenChain);
    }
}

TEST_F(ZtValueParsersTest, ChainTakingReadersUseTheProcessWideChainWhenGivenNone)
{
    ZtStr text("1a");
    EXPECT_TRUE(ZtParseIdentifier(text, nullptr).isNull());
    EXPECT_EQ(TextsOf(ztErrors), Messages{"Invalid identifier."});
}

// Each reader has to leave the text where the next can start, blanks in between included. ASSERT
// is used because after one failed read the later ones would stand at the wrong item and only add
// misleading failures. The rate 24 comes back as enumerator 1, and 0x10 as 16.
TEST_F(ZtValueParsersTest, ConsecutiveReadsWalkALine)
{
    ZtStr line("  \"Left Arm\" 1.5 -2 3e1  #00ff00 yes 24 name_2 0x10");
    ZtStr name;
    ZtPoint p;
    unsigned rgb = 0;
    int flag = 0;
    int rate = 0;
    ASSERT_TRUE(ZtParseDoubleQuoted(line, name, nullptr));
    ASSERT_TRUE(ZtParsePoint(line, &p));
    ASSERT_TRUE(ZtParseColor(line, &rgb));
    ASSERT_TRUE(ZtParseBool(line, &flag));
    ASSERT_TRUE(ZtParseTimecodeRate(line, &rate));
    ZtStr id = ZtParseIdentifier(line, nullptr);
    uint32_t n = 0;
    ASSERT_TRUE(ZtParseUInt32(line, &n));
    EXPECT_EQ(Text(name), "Left Arm");
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, -2.0f);
    EXPECT_EQ(p.z, 30.0f);
    EXPECT_EQ(rgb, 0x00ff00u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(rate, 1);
    EXPECT_EQ(Text(id), "name_2");
    EXPECT_EQ(n, 16u);
    EXPECT_EQ(Text(line), "");
    EXPECT_FALSE(ztErrors.hasRecords());
}

// The overload that takes the value by reference reads from a const text, so nothing is consumed,
// not even the leading blank. Calling it in a loop would read the same number again and again.
TEST_F(ZtValueParsersTest, IntegerOfAConstTextLeavesItAlone)
{
    const ZtStr text(" 12 rest");
    int v = 0;
    EXPECT_TRUE(ZtParseInt(text, v));
    EXPECT_EQ(v, 12);
    EXPECT_EQ(Text(text), " 12 rest");
    EXPECT_FALSE(ZtParseInt(ZtStr("x"), v));
    EXPECT_EQ(TextsOf(ztErrors), Messages{"Invalid integer value."});
}

// Removing the backslash shortens the string. If that were done in a buffer both handles share,
// the second handle would change as well, so its full original text is checked after the read.
TEST_F(ZtValueParsersTest, QuotedReadOfASharedTextLeavesTheOtherHandle)
{
    ZtStr text("\"a\\\"b\" c");
    ZtStr other(text);
    ZtStr out;
    ASSERT_TRUE(ZtParseDoubleQuoted(text, out, nullptr));
    EXPECT_EQ(Text(out), "a\"b");
    EXPECT_EQ(Text(other), "\"a\\\"b\" c");
}

TEST_F(ZtValueParsersTest, PointListReadsUntilTheTextEnds)
{
    struct ListCase {
        const char* input;
        bool ok;
        // Coordinates of the points left in the list, three per point. On failure the points
        // completed earlier remain: "1 2 3 4" keeps the first one and fails on the Y of the
        // second. Trailing blanks do not start another point.
        std::vector<float> coords;
        Messages messages;
    } listCases[] = {
        {"1 2 3  4 5 6  ", true, {1, 2, 3, 4, 5, 6}, {}},
        {"  ", true, {}, {}},
        {"", true, {}, {}},
        {"1 2 3 4", false, {1, 2, 3}, {"Invalid Y component", "No value given."}},
        {"1 2 3 x", false, {1, 2, 3}, {"Invalid X component", "Invalid floating point value."}},
    };
    for (const ListCase& c : listCases) {
        SCOPED_TRACE(c.input);
        ztErrors.clear();
        ZtDoubleLinkedList list;
        ZtStr text(c.input);
        EXPECT_EQ(ZtParsePointList(text, &list), c.ok);
        std::vector<float> coords;
        for (ZtDLListNode* n = list.head(); n; n = n->next) {
            ZtPoint* p = static_cast<ZtPoint*>(n->data);
            coords.insert(coords.end(), {p->x, p->y, p->z});
            // The list holds plain pointers to points, and this test frees each one itself after
            // copying its coordinates. That applies to failed reads too, since they can leave
            // points in the list.
            delete p;
        }
        EXPECT_EQ(coords, c.coords);
        EXPECT_EQ(TextsOf(ztErrors), c.messages);
    }
}

TEST_F(ZtValueParsersTest, IdentifierLengthLooksAtTheVeryFront)
{
    // No blanks are skipped here, so " a" has length 0, unlike the identifier reader, which
    // accepts leading blanks. The byte 0xe9 ends the name; where char is signed it is negative and
    // must not be handed unconverted to the ctype functions.
    const std::pair<const char*, int> lengths[] = {
        {"ab1_ c", 4}, {" a", 0}, {"9a", 0}, {"_", 1}, {"", 0}, {"a\xe9", 1},
    };
    for (const auto& [text, n] : lengths) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ZtIdentifierLength(ZtStr(text)), n);
    }
}

TEST_F(ZtValueParsersTest, SkippingBlanksCommentsAndLines)
{
    struct SkipCase {
        const char* input;
        bool comments;
        // When set, skipping stops in front of a line break, or in front of the carriage return
        // that precedes it. A comment still takes its own line end along, so "# c\n\n x" leaves
        // the second break and the x.
        bool keepLineBreaks;
        const char* rest;
    } skipCases[] = {
        {"  # c\n  # d\n x y", true, false, "x y"},
        {"  # c\n x", false, false, "# c\n x"},
        {" \t\nabc", false, true, "\nabc"},
        {" \t\r\nabc", false, true, "\r\nabc"},
        {"# c\n\n x", true, true, "\n x"},
        {"  #only a comment", true, false, ""},
        {"\v\f x", true, false, "x"},
        {"", true, false, ""},
    };
    for (const SkipCase& c : skipCases) {
        SCOPED_TRACE(c.input);
        ZtStr text(c.input);
        ZtSkipBlanksAndComments(text, c.comments, c.keepLineBreaks);
        EXPECT_EQ(Text(text), c.rest);
        // The shorter function has no switch for line breaks and always skips them, so it is
        // comparable just for the rows that do not keep them.
        if (!c.keepLineBreaks) {
            ZtStr again(c.input);
            ZtSkipBlanks(again, c.comments);
            EXPECT_EQ(Text(again), c.rest);
        }
    }

    // Without a line break the whole text counts as the first line, so dropping it leaves nothing,
    // and dropping from an empty text does no harm.
    const std::pair<const char*, const char*> lines[] = {
        {"a\nb\nc", "b\nc"}, {"ab", ""}, {"\n", ""}, {"", ""},
    };
    for (const auto& [input, rest] : lines) {
        SCOPED_TRACE(input);
        ZtStr text(input);
        ZtDropFirstLine(text);
        EXPECT_EQ(Text(text), rest);
    }
}

TEST_F(ZtValueParsersTest, OptionsAreDashWordsThatAreNoNumbers)
{
    // A leading dash alone does not make an option, because negative numbers such as -1.5 are
    // values. A bare "-" or "--" is no number and does count as one, while empty and null words do
    // not.
    const std::pair<const char*, bool> words[] = {
        {"-v", true}, {"-by_tex", true}, {"-", true}, {"-1.5", false}, {"-2", false},
        {"v", false}, {"", false}, {"--", true},
    };
    for (const auto& [word, option] : words) {
        SCOPED_TRACE(word);
        EXPECT_EQ(ZtLooksLikeOption(ZtStr(word)), option);
    }
    EXPECT_FALSE(ZtLooksLikeOption(ZtStr()));
}

}  // namespace

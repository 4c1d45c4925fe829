// Guards the string handle: sharing and copy on write (a change never shows
// through another handle), the exact-size buffers (text, zero byte, padding to
// a multiple of 4), the null string as distinct from the empty string,
// comparison, search and number parsing, the editing operations, formatting
// through a fixed buffer and reading lines and words from streams.
#include "foundation/ZtStr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

uint32_t RefCount(const ZtStr& s)
{
    return s.rep() ? s.rep()->refCount() : 0;
}

TEST(ZtStrNull, NullIsDistinctFromEmpty)
{
    ZtStr null;
    ZtStr fromNullPtr(static_cast<const char*>(nullptr));
    ZtStr empty("");
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(fromNullPtr.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.length(), 0);

    EXPECT_TRUE(null == fromNullPtr);
    EXPECT_FALSE(null != fromNullPtr);
    EXPECT_FALSE(null == empty);
    EXPECT_TRUE(null != empty);
    EXPECT_FALSE(empty == null);

    EXPECT_TRUE(null == static_cast<const char*>(nullptr));
    EXPECT_FALSE(null == "");
    EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
    EXPECT_TRUE(empty == "");
    EXPECT_TRUE(static_cast<const char*>(nullptr) == null);
    EXPECT_TRUE("" != null);
    EXPECT_TRUE("" == empty);

    ZtStr s("abc");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.isNull());
    s = "";
    EXPECT_FALSE(s.isNull());
    s.release();
    EXPECT_TRUE(s.isNull());
}

TEST(ZtStrSharing, CopiesShareUntilOneChanges)
{
    ZtStr a("hello world");
    EXPECT_EQ(RefCount(a), 1u);
    ZtStr b(a);
    EXPECT_EQ(RefCount(a), 2u);
    EXPECT_EQ(a.cStr(), b.cStr());
    ZtStr c;
    c = a;
    EXPECT_EQ(RefCount(a), 3u);

    b.setChar(0, 'J');
    EXPECT_STREQ(b.cStr(), "Jello world");
    EXPECT_STREQ(a.cStr(), "hello world");
    EXPECT_STREQ(c.cStr(), "hello world");
    EXPECT_EQ(RefCount(a), 2u);
    EXPECT_EQ(RefCount(b), 1u);

    c.release();
    EXPECT_EQ(RefCount(a), 1u);
}

// Every editing operation on a copy must leave the original's text alone.
TEST(ZtStrSharing, EveryEditUnsharesFirst)
{
    struct Edit {
        const char* name;
        void (*apply)(ZtStr&);
    };
    const Edit edits[] = {
        {"setChar", [](ZtStr& s) { s.setChar(1, 'X'); }},
        {"appendChars", [](ZtStr& s) { s.appendChars(2, '!'); }},
        {"prependChars", [](ZtStr& s) { s.prependChars(2, '>'); }},
        {"setLength grow", [](ZtStr& s) { s.setLength(20); }},
        {"truncate", [](ZtStr& s) { s.truncate(3); }},
        {"insert", [](ZtStr& s) { s.insert(2, "ZZ"); }},
        {"insertChar", [](ZtStr& s) { s.insertChar(0, 'q'); }},
        {"append", [](ZtStr& s) { s += "tail"; }},
        {"appendPadded", [](ZtStr& s) { s.appendPadded("x", 4); }},
        {"erase front", [](ZtStr& s) { s.erase(0, 2); }},
        {"erase middle", [](ZtStr& s) { s.erase(3, 2); }},
        {"eraseChar", [](ZtStr& s) { s.eraseChar(5); }},
        {"replaceAt shorter", [](ZtStr& s) { s.replaceAt(1, 3, "-"); }},
        {"replaceAt longer", [](ZtStr& s) { s.replaceAt(1, 1, "-----"); }},
        {"replaceFirst same", [](ZtStr& s) { s.replaceFirst("pha", "PHA"); }},
        {"replaceFirst other", [](ZtStr& s) { s.replaceFirst("pha", "P"); }},
        {"removeFirst", [](ZtStr& s) { s.removeFirst("beta"); }},
        {"replaceAll same", [](ZtStr& s) { s.replaceAll("a", "A"); }},
        {"replaceAll other", [](ZtStr& s) { s.replaceAll("a", "aa"); }},
        {"trimLeft", [](ZtStr& s) { s.trimLeft(); }},
        {"trimRight", [](ZtStr& s) { s.trimRight(); }},
        {"removeWhitespace", [](ZtStr& s) { s.removeWhitespace(); }},
        {"toLower", [](ZtStr& s) { s.toLower(); }},
        {"toUpper", [](ZtStr& s) { s.toUpper(); }},
        {"extractLine", [](ZtStr& s) { s.extractLine(); }},
        {"extractToken", [](ZtStr& s) { s.extractToken(" "); }},
        {"removeCommonIndent", [](ZtStr& s) { s.removeCommonIndent(); }},
        {"format", [](ZtStr& s) { s.format("%d", 42); }},
        {"appendFormat", [](ZtStr& s) { s.appendFormat("%d", 42); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        const char* text = "  alpha beta\n  gamma  ";
        ZtStr original(text);
        ZtStr copy(original);
        const char* before = original.cStr();
        e.apply(copy);
        EXPECT_STREQ(original.cStr(), text);
        EXPECT_EQ(original.cStr(), before);
        // A suffix view shares the buffer too.
        ZtStr base(text);
        ZtStr view = base.right(base.length() - 1);
        e.apply(view);
        EXPECT_STREQ(base.cStr(), text);
    }
}

TEST(ZtStrSharing, SelfAssignmentChangesNothing)
{
    ZtStr a("abc");
    const char* before = a.cStr();
    ZtStr& ref = a;
    a = ref;
    EXPECT_EQ(a.cStr(), before);
    EXPECT_EQ(RefCount(a), 1u);
    a = a.cStr();
    EXPECT_EQ(a.cStr(), before);
    EXPECT_STREQ(a.cStr(), "abc");
}

TEST(ZtStrSharing, AssignOwnTail)
{
    ZtStr a("abcdef");
    const ZtStrRep* rep = a.rep();
    a = a.cStr() + 2;  // the exact tail: only start moves
    EXPECT_EQ(a.rep(), rep);
    EXPECT_EQ(a.start(), 2u);
    EXPECT_STREQ(a.cStr(), "cdef");

    // A shorter piece of its own text must be copied before the buffer goes.
    ZtStr b("abcdef");
    b.assign(b.cStr() + 1, 3);
    EXPECT_STREQ(b.cStr(), "bcd");
    EXPECT_EQ(b.length(), 3);
    EXPECT_EQ(b.start(), 0u);
}

// A buffer holds size (text + zero) raised to a multiple of 4 and no more: an
// append reallocates exactly when that multiple changes. The old buffer is
// freed only after the new one exists, so a changed pointer means a new buffer.
TEST(ZtStrBuffer, ReallocatesOnlyWhenTheMultipleOfFourChanges)
{
    struct Case {
        const char* start;
        const char* append;
        bool moves;
    };
    const Case cases[] = {
        {"", "a", false},     // size 1 -> 2, both in 4 bytes
        {"ab", "c", false},   // size 3 -> 4
        {"abc", "d", true},   // size 4 -> 5: a 4-byte buffer becomes 8
        {"abcd", "efg", false},  // size 5 -> 8
        {"abcd", "efgh", true},  // size 5 -> 9
        {"abcdefg", "h", true},  // size 8 -> 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "+" + c.append);
        ZtStr s(c.start);
        const char* before = s.cStr();
        s += c.append;
        EXPECT_EQ(s.cStr() != before, c.moves);
        EXPECT_EQ(s.rep()->size(), std::strlen(c.start) + std::strlen(c.append) + 1);
        EXPECT_EQ(std::string(s.cStr()), std::string(c.start) + c.append);
    }
    EXPECT_EQ(ZtStrRep::allocationFor(4), 4u);
    EXPECT_EQ(ZtStrRep::allocationFor(5), 8u);
}

TEST(ZtStrBuffer, SetSizeCopiesOnlyTheOldText)
{
    ZtStrRep rep("ab");
    rep.setSize(40);  // grows: only "ab" and a zero byte come over
    EXPECT_STREQ(rep.data(), "ab");
    EXPECT_EQ(rep.size(), 40u);
    rep.setLength(1);
    EXPECT_STREQ(rep.data(), "a");
    EXPECT_EQ(rep.length(), 1u);
    rep.adjustLength(2);
    EXPECT_EQ(rep.length(), 3u);
    EXPECT_EQ(rep.data()[3], '\0');

    ZtStrRep copy(rep);
    EXPECT_EQ(copy.refCount(), 0u);
    EXPECT_EQ(copy.length(), 3u);
    copy = "xyz!";
    EXPECT_STREQ(copy.data(), "xyz!");
    copy = copy.data() + 1;  // from its own buffer
    EXPECT_STREQ(copy.data(), "yz!");
    copy.freeBuffer();
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(copy.size(), 0u);
}

TEST(ZtStrAccess, LengthSizeIndexAndDup)
{
    ZtStr s("hello");
    EXPECT_EQ(s.length(), 5);
    EXPECT_EQ(s.sizeFromStart(), 6);
    ZtStr tail = s.right(2);
    EXPECT_EQ(tail.sizeFromStart(), 3);
    EXPECT_TRUE(s.isValidIndex(0));
    EXPECT_TRUE(s.isValidIndex(4));
    EXPECT_FALSE(s.isValidIndex(5));
    EXPECT_FALSE(s.isValidIndex(-1));
    char* copy = s.dup();
    EXPECT_STREQ(copy, "hello");
    EXPECT_NE(copy, s.cStr());
    delete[] copy;

    ZtStr withLength("abcdef", 3);
    EXPECT_STREQ(withLength.cStr(), "abc");
    EXPECT_TRUE(ZtStr(nullptr, 3).isNull());
}

TEST(ZtStrCompare, OrderingAndPrefixes)
{
    ZtStr a("abc"), b("abd");
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(b >= a);
    EXPECT_TRUE(a < "abd");
    EXPECT_TRUE("abb" < a);
    EXPECT_TRUE(a >= "abc");
    EXPECT_TRUE("abc" <= a);
    EXPECT_TRUE("b" > a);
    EXPECT_LT(a.compare("abd"), 0);
    EXPECT_EQ(a.compareN("abz", 2), 0);
    EXPECT_NE(a.compareN("abz", 3), 0);
    EXPECT_EQ(ZtStr("abcdef").comparePrefix("abc"), 0);
    EXPECT_NE(ZtStr("ab").comparePrefix("abc"), 0);
    EXPECT_TRUE(ZtStr("file.obj").endsWith(".obj"));
    EXPECT_TRUE(ZtStr("file.obj").endsWith(""));
    EXPECT_FALSE(ZtStr("obj").endsWith("x.obj"));
    EXPECT_FALSE(ZtStr("file.obj").endsWith(".OBJ"));
}

TEST(ZtStrCompare, NoCase)
{
    struct Case {
        const char* text;
        const char* other;
        int expected;
    };
    const Case cases[] = {
        {"abc", "ABC", 0}, {"abc", "ABCD", -1}, {"abd", "ABC", 1}, {"ABCD", "abc", 1},
        {"", "", 0},       {"a_b", "A_B", 0},   {"a", "b", -1},    {"[", "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " vs " + c.other);
        EXPECT_EQ(ZtStr(c.text).compareNoCase(c.other), c.expected);
    }
    EXPECT_EQ(ZtStr("Vertices").comparePrefixNoCase("VERT"), 0);
    EXPECT_EQ(ZtStr("Ve").comparePrefixNoCase("VERT"), -1);
    EXPECT_EQ(ZtStr("abcX").compareNoCaseN("ABCy", 3), 0);
    EXPECT_EQ(ZtStr("abc").compareNoCaseN("xyz", 0), 0);
}

TEST(ZtStrSearch, FindCountAndTokens)
{
    ZtStr s("a.b.c.d");
    int i = -1;
    EXPECT_TRUE(s.findChar('.', &i));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(s.findChar('x'));
    EXPECT_TRUE(s.findLastChar('.', &i));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(s.lastIndexOf('.'), 5);
    EXPECT_EQ(s.lastIndexOf('x'), 0x7fffffff);
    EXPECT_TRUE(s.findNthChar('.', 2, &i));
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(s.findNthChar('.', 4));
    EXPECT_FALSE(s.findNthChar('.', 0));
    EXPECT_EQ(s.countChar('.'), 3);
    EXPECT_TRUE(s.findString("c.d", &i));
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(s.findString("dd"));

    // Indices count from the handle's own start.
    ZtStr view = s.right(3);
    EXPECT_TRUE(view.findChar('.', &i));
    EXPECT_EQ(i, 1);

    ZtStr line("  \tword1 , word2");
    const char* begin;
    const char* end;
    EXPECT_TRUE(line.nextToken(" \t,", begin, end));
    EXPECT_EQ(std::string(begin, end), "word1");
    ZtStr blanks(" \t ");
    EXPECT_FALSE(blanks.nextToken(" \t", begin, end));
    EXPECT_EQ(begin, nullptr);
    EXPECT_EQ(*end, '\0');
}

TEST(ZtStrParse, Integers)
{
    struct Case {
        const char* text;
        bool ok;
        long value;
    };
    const Case longs[] = {
        {"12", true, 12},     {" 12", true, 12}, {"-7", true, -7}, {"+3", true, 3},
        {"12 ", false, 12},   {"12a", false, 12}, {"", false, 0},  {"a", false, 0},
        {"99999999999999999999", false, LONG_MAX},
    };
    for (const Case& c : longs) {
        SCOPED_TRACE(c.text);
        long v = -1;
        EXPECT_EQ(ZtStr(c.text).toLong(v), c.ok);
        EXPECT_EQ(v, c.value);
    }
    const Case ints[] = {
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"4294967297", false, 0},  // would cut to 1
        {"99999999999999999999", false, 0},
        {"42", true, 42},
        {"4x", false, 4},
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.text);
        int v = -1;
        bool ok = ZtStr(c.text).toInt(v);
        EXPECT_EQ(ok, c.ok);
        if (c.ok || c.value) {
            EXPECT_EQ(v, c.value);
        }
    }
    struct HexCase {
        const char* text;
        bool ok;
        unsigned value;
    };
    const HexCase hexes[] = {
        {"ff", true, 0xff},           {"0x1A", true, 0x1a}, {"FFFFFFFF", true, 0xffffffffu},
        {"100000000", false, 0},      {"fg", false, 0xf},   {"", false, 0},
        {"-1", false, 0xffffffffu},
    };
    for (const HexCase& c : hexes) {
        SCOPED_TRACE(c.text);
        unsigned v = 7;
        EXPECT_EQ(ZtStr(c.text).toHexInt(v), c.ok);
        if (c.ok || c.value) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(ZtStrParse, FloatingPoint)
{
    struct Case {
        const char* text;
        bool allowNonFinite;
        bool ok;
    };
    const Case cases[] = {
        {"1.5", false, true},  {" -2e3", false, true}, {"1.5x", false, false},
        {"", false, false},    {"inf", false, false},  {"inf", true, true},
        {"nan", false, false}, {"nan", true, true},    {"1e999", false, false},
        {"1e999", true, true}, {"1.5 ", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double d = -1;
        EXPECT_EQ(ZtStr(c.text).toDouble(d, c.allowNonFinite), c.ok);
        double e = -1;
        EXPECT_EQ(ZtStr(c.text).toDouble(&e, c.allowNonFinite), c.ok);
        float f = -1;
        EXPECT_EQ(ZtStr(c.text).toFloat(f, c.allowNonFinite), c.ok);
    }
    double d = 0;
    EXPECT_TRUE(ZtStr("0.25").toDouble(d));
    EXPECT_EQ(d, 0.25);
    float f = 0;
    EXPECT_TRUE(ZtStr("0.5").toFloat(f));
    EXPECT_EQ(f, 0.5f);
    // Finite as a double but not as a float.
    EXPECT_FALSE(ZtStr("1e300").toFloat(f));
    EXPECT_TRUE(std::isinf(f));
    EXPECT_TRUE(ZtStr("1e300").toFloat(f, true));
}

TEST(ZtStrParse, Words)
{
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    const Case cases[] = {
        {"yes", true, true},  {"On", true, true},    {"TRUE", true, true},  {"1", true, true},
        {"no", true, false},  {"off", true, false},  {"False", true, false}, {"0", true, false},
        {"Yes ", false, false}, {"2", false, false}, {" 1", false, false},  {"01", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool initial : {false, true}) {
            bool v = initial;
            EXPECT_EQ(ZtStr(c.text).toBool(v), c.ok);
            EXPECT_EQ(v, c.ok ? c.value : initial);
        }
    }
}

TEST(ZtStrFormat, FormatsThroughAFixedBuffer)
{
    ZtStr s;
    s.format("%s-%03d", "id", 7);
    EXPECT_STREQ(s.cStr(), "id-007");
    s.appendFormat("/%.2f", 1.5);
    EXPECT_STREQ(s.cStr(), "id-007/1.50");

    std::string big(2000, 'x');
    s.format("%s", big.c_str());
    EXPECT_EQ(s.length(), 1023);
    EXPECT_EQ(std::string(s.cStr()), big.substr(0, 1023));

    ZtStr t("head:");
    t.appendFormat("%s", big.c_str());
    EXPECT_EQ(t.length(), 5 + 1023);

    // Formatting its own text into itself.
    ZtStr self("abc");
    self.format("<%s>", self.cStr());
    EXPECT_STREQ(self.cStr(), "<abc>");
}

}  // namespace

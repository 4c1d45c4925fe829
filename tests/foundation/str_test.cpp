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
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives 0 for the null string, which has no rep, so 0 means no buffer at all and 1 means a single
// owner.
uint32_t RefCount(const ZtStr& s)
{
    return s.rep() ? s.rep()->refCount() : 0;
}

// Null means the handle has no text, empty means it has text of length 0. The two compare unequal
// in either operand order, whether the other side is a handle or a C string, and a null C string
// matches only the null handle.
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

    // One handle goes from text to null, to empty, and back to null by release(). Assigning a null
    // pointer therefore drops the text and does not leave "" behind.
    ZtStr s("abc");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.isNull());
    s = "";
    EXPECT_FALSE(s.isNull());
    s.release();
    EXPECT_TRUE(s.isNull());
}

// The reference count is the evidence here: 1 for a fresh string, 2 after copy construction, 3
// after copy assignment. The pointer check in between shows that a copy reads the very same
// characters, not an equal duplicate.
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

    // The write makes b leave the group first: the shared count falls from 3 to 2, b starts its
    // own buffer with count 1, and a and c go on sharing the old text.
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
    // The lambdas capture nothing, so they convert to plain function pointers. The name reaches
    // the failure message through SCOPED_TRACE.
    struct Edit {
        const char* name;
        void (*apply)(ZtStr&);
    };
    // The sample text below has something for these edits to work on: blanks at both ends for the
    // trims, a line feed for extractLine, "pha" and "beta" to find, and a common indent of two. A
    // new row needs the same care, since an edit that finds nothing to change would pass without
    // showing that it unshares. The "same" and "other" rows split replacements of equal length
    // from those that change the length.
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
        // Comparing the address as well as the text shows that the original keeps its buffer: it
        // is the edited copy that has to move away.
        const char* before = original.cStr();
        e.apply(copy);
        EXPECT_STREQ(original.cStr(), text);
        EXPECT_EQ(original.cStr(), before);
        // A suffix view shares the buffer too.
        ZtStr base(text);
        // This view begins one character into the buffer of base, so the edit must unshare from
        // the view's own start. The check is again on base, whose text must not change.
        ZtStr view = base.right(base.length() - 1);
        e.apply(view);
        EXPECT_STREQ(base.cStr(), text);
    }
}

TEST(ZtStrSharing, UnshareCopiesOnlyWhenShared)
{
    ZtStr a("0123456789");
    // The last 4 of 10 characters begin at index 6. With the copy made next, three handles use one
    // buffer, and two of them have start 6.
    ZtStr view = a.right(4);  // shares, with its own start
    ZtStr copy(view);
    EXPECT_EQ(copy.start(), view.start());
    EXPECT_EQ(RefCount(a), 3u);

    // Unsharing takes along only the visible text: "6789" and its zero byte make size 5, and start
    // returns to 0 because the six characters in front stay behind. The old buffer loses one
    // owner, from 3 to 2.
    copy.unshare();
    EXPECT_NE(copy.rep(), a.rep());
    EXPECT_EQ(copy.start(), 0u);
    EXPECT_EQ(RefCount(copy), 1u);
    EXPECT_EQ(RefCount(a), 2u);
    EXPECT_STREQ(copy.cStr(), "6789");
    EXPECT_EQ(copy.rep()->size(), 5u);

    // The only owner keeps its buffer and its start.
    a.release();
    // Releasing a leaves view as the sole owner, so unshare() has nothing to separate from. The
    // six dead characters stay in the buffer and start stays 6.
    const ZtStrRep* rep = view.rep();
    view.unshare();
    EXPECT_EQ(view.rep(), rep);
    EXPECT_EQ(view.start(), 6u);
    EXPECT_STREQ(view.cStr(), "6789");
}

TEST(ZtStrSharing, SelfAssignmentChangesNothing)
{
    ZtStr a("abc");
    const char* before = a.cStr();
    ZtStr& ref = a;
    a = ref;
    EXPECT_EQ(a.cStr(), before);
    EXPECT_EQ(RefCount(a), 1u);
    // The source pointer is the handle's own buffer. Letting go of that buffer before looking at
    // the source would leave the pointer dangling, so the assignment must recognise its own text
    // and keep it.
    a = a.cStr();
    EXPECT_EQ(a.cStr(), before);
    EXPECT_STREQ(a.cStr(), "abc");
}

TEST(ZtStrSharing, AssignOwnTail)
{
    ZtStr a("abcdef");
    const ZtStrRep* rep = a.rep();
    // The tail ends at the same zero byte as the whole string, so no copy is needed: the buffer
    // stays, and start goes from 0 to 2.
    a = a.cStr() + 2;  // the exact tail: only start moves
    EXPECT_EQ(a.rep(), rep);
    EXPECT_EQ(a.start(), 2u);
    EXPECT_STREQ(a.cStr(), "cdef");

    // A shorter piece of its own text must be copied before the buffer goes.
    ZtStr b("abcdef");
    // Moving start cannot express this piece, because "bcd" needs a zero byte where the shared
    // buffer has 'e'. The result is therefore a copy with start 0.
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
        // After the append this address may belong to a freed buffer, so it is compared but never
        // read. The handle is the sole owner, which rules out unsharing as a cause of a move.
        const char* before = s.cStr();
        s += c.append;
        EXPECT_EQ(s.cStr() != before, c.moves);
        // The reported size is text plus zero byte, without the padding: "abc" + "d" gives 5
        // although 8 bytes are allocated.
        EXPECT_EQ(s.rep()->size(), std::strlen(c.start) + std::strlen(c.append) + 1);
        EXPECT_EQ(std::string(s.cStr()), std::string(c.start) + c.append);
    }
    EXPECT_EQ(ZtStrRep::allocationFor(4), 4u);
    EXPECT_EQ(ZtStrRep::allocationFor(5), 8u);
}

// Works on the buffer class directly, with no handle in between, so the sizes are set by hand and
// the reference count stays out of play.
TEST(ZtStrBuffer, SetSizeCopiesOnlyTheOldText)
{
    ZtStrRep rep("ab");
    // The size is now 40 while the text still ends after two characters. The size counts the bytes
    // in use by request, so here it says nothing about where the zero byte is.
    rep.setSize(40);  // grows: only "ab" and a zero byte come over
    EXPECT_STREQ(rep.data(), "ab");
    EXPECT_EQ(rep.size(), 40u);
    // setLength takes the new length itself, adjustLength a difference: 1 + 2 gives 3, with the
    // zero byte written at index 3. The two characters gained in between are not checked, so their
    // content is not promised here.
    rep.setLength(1);
    EXPECT_STREQ(rep.data(), "a");
    EXPECT_EQ(rep.length(), 1u);
    rep.adjustLength(2);
    EXPECT_EQ(rep.length(), 3u);
    EXPECT_EQ(rep.data()[3], '\0');

    // Copying a buffer copies its text but not its owners: the count is 0 because no handle holds
    // the new one.
    ZtStrRep copy(rep);
    EXPECT_EQ(copy.refCount(), 0u);
    EXPECT_EQ(copy.length(), 3u);
    copy = "xyz!";
    EXPECT_STREQ(copy.data(), "xyz!");
    // Source and destination overlap, as the pointer is one character into the buffer being
    // assigned. The result "yz!" is right only if the old text is read before it is overwritten or
    // freed.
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
    // sizeFromStart() counts what this handle shows plus the zero byte, so the two-character view
    // gives 3 even though the shared buffer has size 6.
    ZtStr tail = s.right(2);
    EXPECT_EQ(tail.sizeFromStart(), 3);
    EXPECT_TRUE(s.isValidIndex(0));
    EXPECT_TRUE(s.isValidIndex(4));
    EXPECT_FALSE(s.isValidIndex(5));
    EXPECT_FALSE(s.isValidIndex(-1));
    // dup() hands the caller a separate array allocated with new[], hence the delete[] below.
    char* copy = s.dup();
    EXPECT_STREQ(copy, "hello");
    EXPECT_NE(copy, s.cStr());
    delete[] copy;

    // The count cuts the source to its first three characters. With a null pointer the count is
    // ignored and the result is the null string, not three blanks.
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
    // Here only the sign or zero matters, unlike the case-blind comparisons below, which are
    // checked for exact values.
    EXPECT_LT(a.compare("abd"), 0);
    EXPECT_EQ(a.compareN("abz", 2), 0);
    EXPECT_NE(a.compareN("abz", 3), 0);
    // The argument sets how many characters count, so text after the prefix is ignored. A text
    // shorter than the prefix differs: "ab" ends where "abc" still has 'c'.
    EXPECT_EQ(ZtStr("abcdef").comparePrefix("abc"), 0);
    EXPECT_NE(ZtStr("ab").comparePrefix("abc"), 0);
    EXPECT_TRUE(ZtStr("file.obj").endsWith(".obj"));
    EXPECT_TRUE(ZtStr("file.obj").endsWith(""));
    // A suffix longer than the text has to be refused before any comparison, since it would begin
    // in front of the first character.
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
    // The results are exactly -1, 0 or 1. The row with "[" fixes the direction of folding: '[' is
    // 91, 'A' is 65 and 'a' is 97, so the result 1 requires folding to upper case. Folding to
    // lower case would give -1 and sort differently.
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
    // A count of 0 compares nothing and so reports equality for any two texts used here.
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
    // Not found is reported as the largest 32-bit int, not as -1, so a test for a negative index
    // would miss it.
    EXPECT_EQ(s.lastIndexOf('x'), 0x7fffffff);
    // Occurrences count from 1: the second dot is at index 3. Occurrence 0 does not exist, and
    // neither does a fourth, as the text has three dots.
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
    // The token comes back as a half-open range of pointers into the line's own text, with no copy
    // and no zero byte after it. The pointers therefore hold only as long as that buffer does.
    EXPECT_TRUE(line.nextToken(" \t,", begin, end));
    EXPECT_EQ(std::string(begin, end), "word1");
    ZtStr blanks(" \t ");
    EXPECT_FALSE(blanks.nextToken(" \t", begin, end));
    // With no token, begin is null, but end still points to the zero byte of the text and can be
    // read.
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
    // The value is stored even when the result is false: "12a" gives false and 12, and a number
    // too large gives LONG_MAX. Leading blanks are accepted but a trailing one is not, so success
    // means that the number runs to the end of the text.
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
    // Values that fit a long but not an int must fail too. Where long has 64 bits, 4294967297
    // (2^32 + 1) parses well and would become 1 if simply cut to 32 bits, so the range needs its
    // own check.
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
        // A failing row with value 0 leaves the stored number unchecked, so these tests make no
        // promise about v after a range error. The row "4x" does check that the digits read so far
        // are stored.
        if (c.ok || c.value) {
            EXPECT_EQ(v, c.value);
        }
    }
    struct HexCase {
        const char* text;
        bool ok;
        unsigned value;
    };
    // Eight hex digits fill 32 bits, so "FFFFFFFF" is the largest value accepted and a ninth digit
    // fails. A minus sign also fails, though the wrapped value is still stored. As in the table
    // above, failing rows with value 0 do not check what was stored.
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
    // "1e999" is beyond the range of a double and turns into infinity, so it follows the same
    // switch as a written "inf": refused by default, accepted with allowNonFinite. Trailing
    // characters fail in either mode.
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
        // The overload taking a pointer must agree with the one taking a reference, and toFloat
        // must agree with both on these texts.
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
    // The whole text must be one of the known words in any case. Blanks on either side are not
    // skipped, unlike in the number parsers, and "01" is not read as a number.
    const Case cases[] = {
        {"yes", true, true},  {"On", true, true},    {"TRUE", true, true},  {"1", true, true},
        {"no", true, false},  {"off", true, false},  {"False", true, false}, {"0", true, false},
        {"Yes ", false, false}, {"2", false, false}, {" 1", false, false},  {"01", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both starting values are needed: a failed call must leave v alone, and with just one
        // start a wrong store of that same value would go unseen.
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
    // The output is cut to 1023 characters, which leaves room for the zero byte in a buffer of
    // 1024. Longer text has to be appended by other means.
    s.format("%s", big.c_str());
    EXPECT_EQ(s.length(), 1023);
    EXPECT_EQ(std::string(s.cStr()), big.substr(0, 1023));

    ZtStr t("head:");
    // The limit applies to the formatted piece, not to the whole string, so the five characters
    // already present come on top.
    t.appendFormat("%s", big.c_str());
    EXPECT_EQ(t.length(), 5 + 1023);

    // Formatting its own text into itself.
    ZtStr self("abc");
    // The argument points into the string being replaced. It works because the result is complete
    // in the fixed buffer before the old text is given up.
    self.format("<%s>", self.cStr());
    EXPECT_STREQ(self.cStr(), "<abc>");
}


TEST(ZtStrParts, CopiesOfParts)
{
    ZtStr abc("abc");
    // Each result is a live handle, so the suffix results keep sharing the buffer of abc while the
    // table exists.
    struct Case {
        const char* name;
        ZtStr result;
        const char* expected;  // null: the null string
    };
    // Ranges outside the text have set results. Too few or no characters give the empty string,
    // never null. Asking left or mid for too many pads with blanks, so mid(1, 4) of "abc" is "bc"
    // and two blanks. A count of 0 separates two lookalikes: mid(2, 0) returns the whole string,
    // substr(2, 0) the empty one.
    const Case cases[] = {
        {"right(2)", abc.right(2), "bc"},
        {"right(0)", abc.right(0), ""},
        {"right(-1)", abc.right(-1), ""},
        {"right(3)", abc.right(3), "abc"},
        {"dropLeft(1)", abc.dropLeft(1), "bc"},
        {"dropLeft(3)", abc.dropLeft(3), ""},
        {"left(2)", abc.left(2), "ab"},
        {"left(0)", abc.left(0), ""},
        {"left(5)", abc.left(5), "abc  "},
        {"dropRight(1)", abc.dropRight(1), "ab"},
        {"mid(1, 1)", abc.mid(1, 1), "b"},
        {"mid(1, 4)", abc.mid(1, 4), "bc  "},
        {"mid(2, 0)", abc.mid(2, 0), "abc"},
        {"substr(2, 0)", abc.substr(2, 0), ""},
        {"substr(1, 2)", abc.substr(1, 2), "bc"},
        {"erased(1, 1)", abc.erased(1, 1), "ac"},
        {"firstToken", ZtStr(" ,one, two").firstToken(" ,"), "one"},
        {"firstToken of delimiters", ZtStr(" , ").firstToken(" ,"), nullptr},
        {"firstToken of null", ZtStr().firstToken(" "), nullptr},
        {"firstToken to end", ZtStr("word").firstToken(" "), "word"},
        {"C string + string", "x" + abc, "xabc"},
        {"string + string", abc + abc, "abcabc"},
        {"string + C string", abc + "!", "abc!"},
        {"empty + empty", ZtStr("") + "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The null rows must leave the loop here, since strlen and the string comparison below
        // need a real expected text.
        if (!c.expected) {
            EXPECT_TRUE(c.result.isNull());
            continue;
        }
        ASSERT_FALSE(c.result.isNull());
        EXPECT_STREQ(c.result.cStr(), c.expected);
        EXPECT_EQ(c.result.length(), int(std::strlen(c.expected)));
    }
    EXPECT_STREQ(abc.cStr(), "abc");
    // Suffix views share the buffer instead of copying.
    ZtStr r = abc.right(2);
    EXPECT_EQ(r.rep(), abc.rep());
    EXPECT_EQ(r.cStr(), abc.cStr() + 1);
    EXPECT_EQ(abc.dropLeft(1).rep(), abc.rep());
}

TEST(ZtStrEdit, InPlaceEdits)
{
    struct Case {
        const char* name;
        const char* start;
        void (*apply)(ZtStr&);
        const char* expected;
    };
    // In the rows using the string's own text, the source lies in the buffer being moved or
    // replaced: inserting "abc" into itself at 1 must give a + abc + bc. replaceAll goes on behind
    // the text it has put in: "aaaa" with "aa" to "ba" gives "baba", whereas searching from the
    // new 'a' would give "bbaa", and the growing row would never finish. Case changes touch ASCII
    // letters only, so the bytes above 127 stay.
    const Case cases[] = {
        {"setChar", "abc", [](ZtStr& s) { s.setChar(2, 'Z'); }, "abZ"},
        {"appendChars", "ab", [](ZtStr& s) { s.appendChars(3, '-'); }, "ab---"},
        {"appendChars none", "ab", [](ZtStr& s) { s.appendChars(0, '-'); }, "ab"},
        {"prependChars", "ab", [](ZtStr& s) { s.prependChars(2, '>'); }, ">>ab"},
        {"prependChars none", "ab", [](ZtStr& s) { s.prependChars(-1, '>'); }, "ab"},
        {"setLength pads", "ab", [](ZtStr& s) { s.setLength(4); }, "ab  "},
        {"setLength cuts", "abcdefgh", [](ZtStr& s) { s.setLength(2); }, "ab"},
        {"truncate", "abcdef", [](ZtStr& s) { s.truncate(4); }, "abcd"},
        {"insert middle", "abef", [](ZtStr& s) { s.insert(2, "cd"); }, "abcdef"},
        {"insert front", "cd", [](ZtStr& s) { s.insert(0, "ab"); }, "abcd"},
        {"insert counted", "ad", [](ZtStr& s) { s.insert(1, "bcxyz", 2); }, "abcd"},
        {"insertChar", "ac", [](ZtStr& s) { s.insertChar(1, 'b'); }, "abc"},
        {"append", "ab", [](ZtStr& s) { s += "cdefghijk"; }, "abcdefghijk"},
        {"append itself", "abc", [](ZtStr& s) { s += s.cStr(); }, "abcabc"},
        {"append its tail", "abcd", [](ZtStr& s) { s += s.cStr() + 2; }, "abcdcd"},
        {"insert itself", "abc", [](ZtStr& s) { s.insert(1, s.cStr()); }, "aabcbc"},
        {"appendPadded pads", "x", [](ZtStr& s) { s.appendPadded("ab", 4); }, "xab  "},
        {"appendPadded cuts", "x", [](ZtStr& s) { s.appendPadded("abcdef", 3); }, "xabc"},
        {"erase middle", "abcdef", [](ZtStr& s) { s.erase(2, 2); }, "abef"},
        {"erase end", "abcdef", [](ZtStr& s) { s.erase(4, 2); }, "abcd"},
        {"erase front", "abcdef", [](ZtStr& s) { s.erase(0, 4); }, "ef"},
        {"eraseChar", "abc", [](ZtStr& s) { s.eraseChar(1); }, "ac"},
        {"replaceAt shorter", "abcdef", [](ZtStr& s) { s.replaceAt(1, 3, "X"); }, "aXef"},
        {"replaceAt longer", "abc", [](ZtStr& s) { s.replaceAt(1, 1, "XYZW"); }, "aXYZWc"},
        {"replaceAt equal", "abc", [](ZtStr& s) { s.replaceAt(0, 3, "xyz"); }, "xyz"},
        {"replaceAt own text", "abcd", [](ZtStr& s) { s.replaceAt(0, 1, s.cStr() + 1); }, "bcdbcd"},
        {"replaceFirst same", "a.b.c", [](ZtStr& s) { s.replaceFirst(".", "/"); }, "a/b.c"},
        {"replaceFirst longer", "a.b.c", [](ZtStr& s) { s.replaceFirst(".", "::"); }, "a::b.c"},
        {"replaceFirst missing", "abc", [](ZtStr& s) { s.replaceFirst("x", "y"); }, "abc"},
        {"removeFirst", "a--b--c", [](ZtStr& s) { s.removeFirst("--"); }, "ab--c"},
        {"replaceAll same", "aaa", [](ZtStr& s) { s.replaceAll("a", "b"); }, "bbb"},
        {"replaceAll growing", "abab", [](ZtStr& s) { s.replaceAll("ab", "abab"); }, "abababab"},
        {"replaceAll shrinking", "x--y--z", [](ZtStr& s) { s.replaceAll("--", "+"); }, "x+y+z"},
        {"replaceAll to empty", "a b c", [](ZtStr& s) { s.replaceAll(" ", ""); }, "abc"},
        {"replaceAll same no rescan", "aaaa", [](ZtStr& s) { s.replaceAll("aa", "ba"); }, "baba"},
        {"trimLeft", " \t\r\nab ", [](ZtStr& s) { s.trimLeft(); }, "ab "},
        {"trimLeft keeps line ends", "  \nx", [](ZtStr& s) { s.trimLeft(true); }, "\nx"},
        {"trimRight", " ab \t\r\n", [](ZtStr& s) { s.trimRight(); }, " ab"},
        {"trimRight all blank", " \t ", [](ZtStr& s) { s.trimRight(); }, ""},
        {"removeWhitespace", " a b\tc\n", [](ZtStr& s) { s.removeWhitespace(); }, "abc"},
        {"toLower", "AbC-9\xC9", [](ZtStr& s) { s.toLower(); }, "abc-9\xC9"},
        {"toUpper", "aBc-9\xE9", [](ZtStr& s) { s.toUpper(); }, "ABC-9\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtStr s(c.start);
        c.apply(s);
        EXPECT_STREQ(s.cStr(), c.expected);
        EXPECT_EQ(s.length(), int(std::strlen(c.expected)));
        // The size covers the dead prefix as well: start, then the text, then one zero byte. An
        // edit that changes the length without updating the size fails here even if the text looks
        // right.
        EXPECT_EQ(s.rep()->size(), std::strlen(c.expected) + 1 + s.start());
        // The same edit on a suffix view (the dead prefix stays in the buffer).
        ZtStr base(std::string("####").append(c.start).c_str());
        // Dropping the four filler characters gives the view start 4, and releasing base makes it
        // the sole owner. The edit then runs in place behind a dead prefix, a path that a shared
        // view would leave by unsharing first.
        ZtStr view = base.dropLeft(4);
        base.release();
        c.apply(view);
        EXPECT_STREQ(view.cStr(), c.expected);
    }
}

// Erasing at the front moves start while the buffer is shared or the dead
// prefix stays under half; anywhere else the tail moves in an own buffer.
TEST(ZtStrEdit, EraseMovesStartOnlyAtTheFront)
{
    ZtStr s("0123456789abcdefghij");  // size 21: half is 10
    const ZtStrRep* rep = s.rep();
    s.erase(0, 3);
    EXPECT_EQ(s.rep(), rep);
    EXPECT_EQ(s.start(), 3u);
    EXPECT_STREQ(s.cStr(), "3456789abcdefghij");
    s.erase(0, 6);  // start + count = 9: still under half
    EXPECT_EQ(s.start(), 9u);
    EXPECT_STREQ(s.cStr(), "9abcdefghij");
    s.erase(0, 1);  // would reach half: the text moves home
    EXPECT_EQ(s.start(), 0u);
    EXPECT_STREQ(s.cStr(), "abcdefghij");
    // The ten erased characters are gone from the buffer: 21 - 10 leaves 11, ten characters and
    // the zero byte.
    EXPECT_EQ(s.rep()->size(), 11u);

    // Shared: only start moves, however much is erased, and the other
    // handle keeps its text.
    ZtStr a("0123456789");
    ZtStr b(a);
    // Half of this buffer is 5, so a sole owner would move the text home after erasing 8. A shared
    // buffer must not do that, because the move would overwrite what a still reads.
    b.erase(0, 8);
    EXPECT_EQ(b.rep(), a.rep());
    EXPECT_STREQ(b.cStr(), "89");
    EXPECT_STREQ(a.cStr(), "0123456789");

    // Anywhere but the front a shared string gets its own buffer.
    ZtStr c(a);
    c.erase(1, 2);
    EXPECT_NE(c.rep(), a.rep());
    EXPECT_STREQ(c.cStr(), "03456789");
    EXPECT_STREQ(a.cStr(), "0123456789");

    // Erasing the first character of a shared string leaves the other intact.
    ZtStr d(a);
    d.eraseChar(0);
    EXPECT_STREQ(d.cStr(), "123456789");
    EXPECT_STREQ(a.cStr(), "0123456789");

    // A string cut from the front many times stays whole and compact.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += char('a' + i % 26);
    ZtStr cut(text.c_str());
    // Start can reach 499 in a buffer of size 1001; the 500th cut moves the text home and leaves
    // size 501, with a new half of 250. Because a move comes only after about half the buffer is
    // cut, the characters moved add up to roughly the original length instead of growing with its
    // square.
    for (int i = 1; i <= 999; ++i) {
        cut.erase(0, 1);
        ASSERT_EQ(std::string(cut.cStr()), text.substr(size_t(i)));
        ASSERT_LE(cut.start(), cut.rep()->size() / 2);
    }
}

TEST(ZtStrExtract, Lines)
{
    ZtStr s("abc");
    // Without a line feed the whole text is the line, and the source becomes null. Null is thus
    // the sign that nothing is left.
    EXPECT_STREQ(s.extractLine().cStr(), "abc");
    EXPECT_TRUE(s.isNull());

    s = "\nabc";
    ZtStr line = s.extractLine();
    EXPECT_FALSE(line.isNull());
    EXPECT_STREQ(line.cStr(), "");
    EXPECT_STREQ(s.cStr(), "abc");

    // The line feed separates lines here: "a\n" gives "a" and then one more empty line before the
    // source turns null. readLine treats the same text differently, since there a final line feed
    // starts no further line.
    s = "a\n";
    EXPECT_STREQ(s.extractLine().cStr(), "a");
    EXPECT_FALSE(s.isNull());
    EXPECT_STREQ(s.cStr(), "");
    line = s.extractLine();
    EXPECT_FALSE(line.isNull());
    EXPECT_STREQ(line.cStr(), "");
    EXPECT_TRUE(s.isNull());
    EXPECT_TRUE(s.extractLine().isNull());

    ZtStr text("one\ntwo\n\nthree");
    // This second handle keeps the buffer shared during the loop, so extraction must advance
    // without writing into the text.
    ZtStr copy(text);
    std::vector<std::string> lines;
    // The loop must test for null, as an empty remainder still holds one empty line. The extracted
    // temporary lives until push_back has made its std::string, so the pointer stays valid long
    // enough.
    while (!text.isNull())
        lines.push_back(text.extractLine().cStr());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
    EXPECT_STREQ(copy.cStr(), "one\ntwo\n\nthree");
}

TEST(ZtStrExtract, Tokens)
{
    // Leading delimiters are skipped, then the token and one character behind it are removed,
    // which leaves "b" and not " b".
    ZtStr s(" a b");
    EXPECT_STREQ(s.extractToken(" ").cStr(), "a");
    EXPECT_STREQ(s.cStr(), "b");
    EXPECT_STREQ(s.extractToken(" ").cStr(), "b");
    EXPECT_TRUE(s.isNull());
    EXPECT_TRUE(s.extractToken(" ").isNull());

    s = "a";
    EXPECT_STREQ(s.extractToken(" ").cStr(), "a");
    EXPECT_TRUE(s.isNull());

    // With nothing but delimiters there is no token: the result is null and the source is used up
    // as well.
    s = "   ";
    EXPECT_TRUE(s.extractToken(" ").isNull());
    EXPECT_TRUE(s.isNull());

    // Only the one character after the token goes with it.
    s = "x,,y";
    EXPECT_STREQ(s.extractToken(",").cStr(), "x");
    EXPECT_STREQ(s.cStr(), ",y");
    // The comma left in front is skipped as a leading delimiter, so an empty field between two
    // delimiters is never reported.
    EXPECT_STREQ(s.extractToken(",").cStr(), "y");
    EXPECT_TRUE(s.isNull());

    // Many tokens from one long line.
    std::string line;
    for (int i = 0; i < 2000; ++i)
        line += std::to_string(i) + " ";
    ZtStr all(line.c_str());
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(all.extractToken(" "), std::to_string(i).c_str());
    // The blank after the last token went with it: empty, not yet null.
    EXPECT_FALSE(all.isNull());
    EXPECT_EQ(all.length(), 0);
    EXPECT_TRUE(all.extractToken(" ").isNull());
    EXPECT_TRUE(all.isNull());
}

TEST(ZtStrEdit, RemoveCommonIndent)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Indents of 4, 6 and 4 lose 4 each. Blank lines do not lower the common indent; those at the
    // top are removed, those further down stay. Indents are matched character by character, with
    // no width given to a tab: two blanks and a tab against three blanks share only the two
    // blanks, and a blank against a tab shares nothing.
    const Case cases[] = {
        {"    a\n      b\n    c", "a\n  b\nc"},
        {"\n\n  a\n\n  b\n", "a\n\nb\n"},
        {"  a\nb", "  a\nb"},
        {"\t\ta\n\t\tb", "a\nb"},
        {"  \ta\n  \tb", "a\nb"},
        {"  a\n\tb", "  a\n\tb"},
        {"  \ta\n   b", "\ta\n b"},
        {"", ""},
        {"\n\n", ""},
        {"x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZtStr s(c.text);
        s.removeCommonIndent();
        // Text made only of line feeds ends up empty, but it must not turn into the null string.
        ASSERT_FALSE(s.isNull());
        EXPECT_STREQ(s.cStr(), c.expected);
    }
}

// Reads until readLine gives null, which must come together with a failed stream. The stored
// handles share their buffers with line, so each further read also shows that earlier results are
// not overwritten.
std::vector<ZtStr> ReadLines(const std::string& input)
{
    std::istringstream in(input);
    std::vector<ZtStr> lines;
    // The starting text must be replaced by the first read; for empty input it has to become null,
    // or the word would show up as a line.
    ZtStr line("sentinel");
    // The limit ends the loop even if null never comes, so that such an error fails the test and
    // does not hang it.
    for (int guard = 0; guard < 10000; ++guard) {
        line.readLine(in);
        if (line.isNull())
            break;
        lines.push_back(line);
    }
    EXPECT_TRUE(in.fail());
    return lines;
}

// Lines are read in pieces of at most 255 characters; the text of a line must
// not depend on where those pieces end.
TEST(ZtStrStream, ReadLineAcrossPieces)
{
    // 600 characters take three pieces: 255, 255 and 90. The letters repeat every 23, which does
    // not divide 255, so pieces in the wrong order do not match.
    std::string longLine;
    for (int i = 0; i < 600; ++i)
        longLine += char('A' + i % 23);
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> expected;
    };
    // A final line feed ends the last line and starts no new one. One carriage return is dropped
    // when it stands right before the line feed or at the end of the input; anywhere else it
    // belongs to the line.
    std::vector<Case> cases = {
        {"plain", "one\ntwo\n", {"one", "two"}},
        {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
        {"last line without line feed", "one\ntwo", {"one", "two"}},
        {"last line with cr only", "one\ntwo\r", {"one", "two"}},
        {"empty lines", "\n\nx\n\n", {"", "", "x", ""}},
        {"empty crlf line", "\r\nx", {"", "x"}},
        {"empty input", "", {}},
        {"cr inside a line", "a\rb\n", {"a\rb"}},
        {"600 characters", longLine + "\nnext\n", {longLine, "next"}},
        {"600 characters crlf", longLine + "\r\nnext", {longLine, "next"}},
        {"600 characters at the end", longLine, {longLine}},
    };
    // Lines whose length puts a piece boundary at or next to the line end or
    // at a carriage return inside the line.
    for (int n : {254, 255, 256, 509, 510, 511}) {
        std::string body = longLine.substr(0, size_t(n));
        cases.push_back({"length", body + "\n" + body + "\r\nz", {body, body, "z"}});
        cases.push_back({"length no lf", body, {body}});
        cases.push_back({"length crlf eof", body + "\r\n", {body}});
        std::string withCr = body;
        // For n = 255 the carriage return is the last character of a full piece. Whether to drop
        // it depends on what the next piece begins with: "tail" follows, so it must be kept.
        withCr[size_t(n - 1)] = '\r';
        cases.push_back({"cr at piece end", withCr + "tail\n", {withCr + "tail"}});
        // Only the carriage return next to the line feed goes; the one before it stays in the
        // line, even when the boundary falls between them.
        cases.push_back({"cr cr lf", body + "\r\r\nq", {body + "\r", "q"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.input.size()) + " bytes)");
        std::vector<ZtStr> lines = ReadLines(c.input);
        ASSERT_EQ(lines.size(), c.expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_FALSE(lines[i].isNull());
            EXPECT_EQ(std::string(lines[i].cStr(), size_t(lines[i].length())), c.expected[i]) << "line " << i;
        }
    }
}

TEST(ZtStrStream, ReadLineStreamState)
{
    std::istringstream in("a\n\nlast");
    ZtStr line;
    line.readLine(in);
    EXPECT_STREQ(line.cStr(), "a");
    EXPECT_TRUE(in.good());
    line.readLine(in);
    EXPECT_FALSE(line.isNull());
    EXPECT_STREQ(line.cStr(), "");
    EXPECT_TRUE(in.good());
    // The last line has no line feed, but characters were read, so the stream does not fail yet.
    // The next call finds nothing, returns null and sets the failure; later calls keep returning
    // null.
    line.readLine(in);
    EXPECT_STREQ(line.cStr(), "last");
    EXPECT_FALSE(in.fail());
    line.readLine(in);
    EXPECT_TRUE(line.isNull());
    EXPECT_TRUE(in.fail());
    line.readLine(in);
    EXPECT_TRUE(line.isNull());
}

TEST(ZtStrStream, ReadLineFromFixture)
{
    // The macro is a string literal joined with the path at compile time. Binary mode lets
    // carriage returns reach readLine on platforms whose text mode would remove them.
    std::ifstream in(MORLOX_TEST_DATA "/str/mixed_lines.txt", std::ios::binary);
    // Stops here because a stream that did not open would look like an empty file in the loop
    // below.
    ASSERT_TRUE(in.is_open());
    std::vector<std::string> got;
    ZtStr line;
    while (!line.readLine(in).isNull())
        got.push_back(line.cStr());
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second with cr", "", "\tindented",
                                             "last without line feed"}));
}

TEST(ZtStrStream, ReadWord)
{
    std::istringstream in("  word next");
    ZtStr w("old");
    // Leading blanks are skipped and the old text is replaced. The blank that ends the word stays
    // in the stream, so the following getline begins with it.
    w.readWord(in);
    EXPECT_STREQ(w.cStr(), "word");
    EXPECT_EQ(in.peek(), ' ');
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, " next");

    std::istringstream last(" tail");
    ZtStr t;
    last >> t;
    EXPECT_STREQ(t.cStr(), "tail");
    // Reaching the end right after the word leaves the stream good, unlike the standard extraction
    // into a std::string, which would set eof here.
    EXPECT_TRUE(last.good());
    // With nothing left the string becomes empty, not null, and the stream gets both fail and eof.
    // A loop over words must therefore test the stream, whereas a loop over lines tests for null.
    last >> t;
    EXPECT_FALSE(t.isNull());
    EXPECT_STREQ(t.cStr(), "");
    EXPECT_TRUE(last.fail());
    EXPECT_TRUE(last.eof());

    // A failed stream leaves the string alone.
    ZtStr kept("kept");
    last >> kept;
    EXPECT_STREQ(kept.cStr(), "kept");

    std::string longWord(700, 'w');
    std::istringstream big(longWord + "\nx");
    ZtStr b;
    b.readWord(big);
    EXPECT_EQ(b.length(), 700);
    EXPECT_EQ(std::string(b.cStr()), longWord);
    // The line feed left over from the long word counts as leading whitespace and is skipped.
    b.readWord(big);
    EXPECT_STREQ(b.cStr(), "x");
    EXPECT_TRUE(big.good());
}

TEST(ZtStrStream, ReadUntilAndPrint)
{
    std::istringstream in("key=value");
    ZtStr s;
    // The delimiter is not stored and not consumed, so the caller has to remove the '=' before
    // reading the value.
    s.readUntil(in, 10, '=');
    EXPECT_STREQ(s.cStr(), "key");
    EXPECT_EQ(in.peek(), '=');

    std::istringstream limited("abcdef");
    // The count includes the zero byte, so 4 allows three characters, and 'd' is still unread.
    s.readUntil(limited, 4, '=');
    EXPECT_STREQ(s.cStr(), "abc");
    EXPECT_EQ(limited.peek(), 'd');

    std::ostringstream out;
    // Printing begins at the handle's own start, so a suffix view writes "ne" and not the whole
    // shared text.
    ZtStr("one").right(2).print(out);
    ZtStr("").print(out);
    ZtStr(" two").print(out);
    EXPECT_EQ(out.str(), "ne two");
}

}  // namespace

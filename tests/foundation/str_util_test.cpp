// String utilities: the case-insensitive comparison and its sign rules, the
// bounded copies (never past the destination, always ended by a zero), the
// trailing number of names, the natural order of names with numbers, and
// "$" references in paths: expansion (bounded, DEL characters kept) and
// contraction (only at a directory boundary, never by an empty value).

#include "foundation/ZtStrUtil.h"
#include "tests/support/MapEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A positive result means the second string sorts later: the value is the second character minus
// the first at the place where they differ, the reverse of strcmp. Case decides only whether two
// characters match, so "ABD" against "abc" gives 'c' - 'D' = 99 - 68 = 31.
TEST(StrUtil, CaseInsensitiveComparisonReturnsTheCharacterDifference)
{
    struct Case {
        const char* a;
        const char* b;
        int n;  // -1: ZtStrCaseCmp
        int expected;
    };
    const Case cases[] = {
        {"abc", "ABC", -1, 0},
        {"abc", "abd", -1, 1},
        {"abc", "ab", -1, -'c'},
        {"ab", "abc", -1, 'c'},
        {"ABD", "abc", -1, 'c' - 'D'},  // the characters themselves, not upper-cased
        {"a", "\xe9", -1, -23 - 'a'},    // a signed 8-bit character
        {"", "", -1, 0},
        {"abcX", "ABCy", 3, 0},
        {"abcX", "ABCy", 4, 'y' - 'X'},
        {"ab", "AB", 10, 0},
        {"a", "b", 0, 0},
        {"a", "b", -5, 'b' - 'a'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b + " / " + std::to_string(c.n));
        // Because -1 selects the unbounded function, the row with -5 is the one that covers a
        // negative count: it compares as if there were no limit, while a count of 0 makes the
        // strings equal.
        if (c.n == -1)
            EXPECT_EQ(ZtStrCaseCmp(c.a, c.b), c.expected);
        else
            EXPECT_EQ(ZtStrNCaseCmp(c.a, c.b, c.n), c.expected);
    }
}

TEST(StrUtil, CharacterSearchAndTrimming)
{
    const char* text = "a/b/c";
    EXPECT_EQ(ZtStrRChr(text, '/'), text + 3);
    EXPECT_EQ(ZtStrRChr(text, 'x'), nullptr);
    EXPECT_EQ(ZtStrRChr("", '/'), nullptr);
    // Unlike strrchr, a search for the zero character finds nothing instead of returning the
    // terminator.
    EXPECT_EQ(ZtStrRChr(text, '\0'), nullptr);

    struct Case {
        const char* in;
        const char* leading;
        const char* both;
    };
    const Case cases[] = {
        {"  \t x y \n", "x y \n", "x y"},
        {"xy", "xy", "xy"},
        {" \r\n\f\v", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char a[32];
        char b[32];
        std::strcpy(a, c.in);
        std::strcpy(b, c.in);
        // The result is the buffer itself, so the remaining text has to be moved to its front; a
        // pointer advanced past the blanks would fail here.
        EXPECT_EQ(ZtStrTrimLeading(a), a);
        EXPECT_STREQ(a, c.leading);
        EXPECT_EQ(ZtStrTrim(b), b);
        EXPECT_STREQ(b, c.both);
    }
}

TEST(StrUtil, CopiesStayInsideTheDestinationAndEndWithZero)
{
    struct Case {
        std::size_t size;
        const char* source;
        long n;  // -1: ZtStrCopy
        std::string expected;  // the whole 12-byte buffer afterwards
    };
    // A zero inside a literal would end the text when it is converted to std::string, so the zeros
    // are joined in as a string of length one.
    const std::string z(1, '\0');
    // ZtStrNCopy fills up to n with zeros and then ends the text: "abc" with n = 5 writes three
    // letters, two fill zeros and the terminator, leaving 6 of the 12 bytes as '#'. A null source
    // acts like an empty one. ZtStrCopy writes a single zero and no fill, and a size of 0 leaves
    // the buffer untouched.
    const Case cases[] = {
        {8, "abcdefghij", 20, "abcdefg" + z + "####"},
        {8, "abc", 5, "abc" + z + z + z + "######"},
        {8, "abcdef", 3, "abc" + z + "########"},
        {1, "abc", 5, z + "###########"},
        {0, "abc", 5, "############"},
        {8, nullptr, 5, z + z + z + z + z + z + "######"},
        {4, "abcdef", -1, "abc" + z + "########"},
        {8, "ab", -1, "ab" + z + "#########"},
        {1, "ab", -1, z + "###########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + (c.source ? c.source : "(null)") + " " + std::to_string(c.n));
        char buffer[12];
        // The filler makes each byte that was written visible, including a write past c.size,
        // which may be smaller than the real buffer.
        std::memset(buffer, '#', sizeof buffer);
        char* result = c.n < 0 ? ZtStrCopy(buffer, c.size, c.source)
                               : ZtStrNCopy(buffer, c.size, c.source, std::size_t(c.n));
        EXPECT_EQ(result, buffer);
        EXPECT_EQ(std::string(buffer, sizeof buffer), c.expected);
    }

    char small[6];
    // As with snprintf, the result is the length of the full text "abc-42", not the 5 characters
    // stored, so a result of at least the size means the text was cut.
    EXPECT_EQ(ZtSNPrintf(small, sizeof small, "%s-%d", "abc", 42), 6);
    EXPECT_STREQ(small, "abc-4");

    // A null start is accepted, and the result must replace the old pointer because growing may
    // move the block. The caller releases it with std::free.
    char* grown = ZtStrAppendRealloc(nullptr, "ab");
    grown = ZtStrAppendRealloc(grown, "cd");
    grown = ZtStrAppendRealloc(grown, "");
    EXPECT_STREQ(grown, "abcd");
    std::free(grown);
    char* copy = ZtStrDup("text");
    EXPECT_STREQ(copy, "text");
    std::free(copy);
    EXPECT_EQ(ZtStrDup(nullptr), nullptr);
}

TEST(StrUtil, TrailingNumbers)
{
    struct Case {
        const char* name;
        const char* base;
        int number;
        const char* incremented;
    };
    // A name without a usable number counts as number 1, so "body" is followed by "body2". Leading
    // zeros are not kept: "x09" splits into "x" and 9 and becomes "x10". The largest int still
    // splits, and its increment must not wrap.
    const Case cases[] = {
        {"body", "body", 1, "body2"},
        {"body1", "body", 1, "body2"},
        {"x09", "x", 9, "x10"},
        {"x0", "x", 0, "x1"},
        {"a1b22", "a1b", 22, "a1b23"},
        {"7", "", 7, "8"},
        {"", "", 1, "2"},
        {"x2147483647", "x", 2147483647, "x2147483648"},
        // Too large for a number: the digits stay part of the name.
        {"a99999999999", "a99999999999", 1, "a999999999992"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtStr base;
        int number = -1;
        ZtSplitTrailingNumber(base, number, ZtStr(c.name));
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(ZtIncrementTrailingNumber(ZtStr(c.name)), c.incremented);
    }

    int index = -1;
    EXPECT_TRUE(ZtFindFirstDigit(ZtStr("ab3c4"), index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(ZtFindFirstDigit(ZtStr("abc"), index));

    long value = 0;
    int consumed = 0;
    EXPECT_TRUE(ZtParseLeadingInt("123abc", value, consumed));
    EXPECT_EQ(value, 123);
    EXPECT_EQ(consumed, 3);
    EXPECT_TRUE(ZtParseLeadingInt("-5x", value, consumed));
    // The sign belongs to the number, so it is included in the count of consumed characters.
    EXPECT_EQ(value, -5);
    EXPECT_EQ(consumed, 2);
    EXPECT_FALSE(ZtParseLeadingInt("99999999999999999999999", value, consumed));
}

TEST(StrUtil, NaturalOrderComparesEmbeddedNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Numbers are compared by value when the texts before them agree: "a2b" precedes "a10b"
    // because 2 < 10. For "ab1" and "a1" the digits start at different places, so 'b' (98) against
    // '1' (49) decides. A result of 0 does not mean identical strings, as "a01" and "a1" show.
    const Case cases[] = {
        {"frame9", "frame10", -1},
        {"a2b", "a10b", -1},
        {"a10", "a9z", 1},
        {"abc", "abd", -1},
        {"same", "same", 0},
        {"a1b2", "a1b10", -1},
        {"a1b", "a1", 1},
        {"img", "img1", -1},
        {"x10", "y2", -1},          // the texts before the numbers decide
        {"ab1", "a1", 1},           // digits at different places: byte order
        {"a01", "a1", 0},           // the same numbers with nothing behind
        {"n99999999999999999999", "n5", 1},  // too large to parse: byte order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        int forward = ZtNaturalCompare(c.a, c.b);
        // The swapped call goes through the ZtStr overload, so one row checks both overloads and
        // that exchanging the arguments flips the sign.
        int backward = ZtNaturalCompare(ZtStr(c.b), ZtStr(c.a));
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
    }
    std::vector<std::string> names{"f10", "f9", "f100", "f1", "f2", "e5"};
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return ZtNaturalCompare(x.c_str(), y.c_str()) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"e5", "f1", "f2", "f9", "f10", "f100"}));
}

TEST(StrUtil, ExpansionOfReferences)
{
    MapEnv env{{"HOME", "/home/u/"}, {"A", "/a"},      {"B", "b"},   {"C", "$A/c"}, {"SELF", "$SELF"},
               {"GROW", "$GROW/g"},   {"EMPTY", ""},     {"ROOT", "/"}};
    struct Case {
        const char* in;
        bool trim;
        const char* expected;
    };
    // A substituted value is searched again: "$C/x" becomes "$A/c/x" and then "/a/c/x". A name
    // runs to a slash, blank, tab, newline or the end, which is why "$A$B" first looks up "A$B".
    // Unknown names stay as written. Trimming drops the slashes at the end of the value, so "/"
    // turns into nothing and "$ROOT/x" gives "/x".
    const Case cases[] = {
        {"$HOME/data", true, "/home/u/data"},
        {"$HOME/data", false, "/home/u//data"},
        {"$UNDEFINED_VAR/x", true, "$UNDEFINED_VAR/x"},
        {"$A/$B", true, "/a/b"},
        {"$A$B", true, "$Ab"},  // "A$B" is one name; then "$B" is found
        {"$C/x", true, "/a/c/x"},
        {"$A b\t$B\n", true, "/a b\tb\n"},
        {"cost$", true, "cost$"},
        {"a\x7f$A/\x7f", true, "a\x7f/a/\x7f"},
        {"$UNDEFINED\x7f/$A", true, "$UNDEFINED\x7f//a"},
        {"$EMPTY/x", true, "/x"},
        {"$ROOT/x", true, "/x"},
        {"$ROOT/x", false, "//x"},
        {"no references", true, "no references"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        ZtStr s(c.in);
        ZtStr copy = c.trim ? ZtExpandedEnvVars(s, env) : ZtExpandedEnvVarsKeepSlashes(s, env);
        EXPECT_EQ(s, c.in) << "the expanded copy changed its source";
        EXPECT_EQ(copy, c.expected);
        if (c.trim)
            ZtExpandEnvVars(s, env);
        else
            ZtExpandEnvVarsKeepSlashes(s, env);
        EXPECT_EQ(s, c.expected);
    }

    // A value that refers to itself ends after a bounded number of steps.
    ZtStr self("$SELF/x");
    EXPECT_EQ(ZtExpandEnvVars(self, env), "$SELF/x");
    ZtStr grow("$GROW");
    ZtExpandEnvVars(grow, env);
    std::string expected = "$GROW";
    // Each step turns "$GROW" into "$GROW/g", so the number of "/g" parts equals the number of
    // substitutions made; after two steps the text is "$GROW/g/g".
    for (int i = 0; i < ZtMaxEnvSubstitutions; ++i)
        expected += "/g";
    EXPECT_EQ(std::string(grow.cStr()), expected);

    ZtStr null;
    EXPECT_TRUE(ZtExpandEnvVars(null, env).isNull());
}

TEST(StrUtil, ExpansionReadsTheProcessEnvironmentByDefault)
{
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    std::string value(path);
    // ZtExpandedEnvVars drops slashes at the end of a value, so the expected text must lose them
    // as well. ZtExpandEnvVarsKeepSlashes below is compared with the unchanged variable.
    while (!value.empty() && value.back() == '/')
        value.pop_back();
    EXPECT_EQ(std::string(ZtExpandedEnvVars(ZtStr("$PATH/x")).cStr()), value + "/x");
    ZtStr s("$PATH");
    EXPECT_EQ(std::string(ZtExpandEnvVarsKeepSlashes(s).cStr()), std::string(path));
}

TEST(StrUtil, ContractionOnlyAtADirectoryBoundary)
{
    struct Case {
        const char* path;
        const char* value;  // null: undefined
        const char* expected;
    };
    // Slashes at the end of the value are ignored, and a run of slashes after the match becomes
    // one, or none at the end of the path. "/database/x" is left alone because the match with
    // "/data" ends in the middle of a name. The value "/" has nothing left without its slash and
    // so counts as empty.
    const Case cases[] = {
        {"/data/models/a.mdl", "/data/", "$V/models/a.mdl"},
        {"/data/models/a.mdl", "/data", "$V/models/a.mdl"},
        {"/data", "/data/", "$V"},
        {"/data/", "/data", "$V"},
        {"/data//x", "/data", "$V/x"},
        {"/other/x", "/data", "/other/x"},
        {"/database/x", "/data", "/database/x"},
        {"/dat", "/data", "/dat"},
        {"/x", "", "/x"},
        {"/x", "/", "/x"},
        {"/x", nullptr, "/x"},
        {"rel/x", "rel", "$V/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with " + (c.value ? c.value : "(undefined)"));
        MapEnv env{};
        if (c.value != nullptr)
            env.set("V", c.value);
        bool shouldContract = std::strcmp(c.path, c.expected) != 0;
        ZtStr path(c.path);
        EXPECT_EQ(ZtContractEnvVars(path, ZtStr("V"), env), shouldContract);
        EXPECT_EQ(path, c.expected);

        // Starting from the opposite answer proves that the call writes the flag in both outcomes.
        bool contracted = !shouldContract;
        EXPECT_EQ(ZtContractedEnvVars(ZtStr(c.path), ZtStr("V"), &env, &contracted), c.expected);
        EXPECT_EQ(contracted, shouldContract);

        // What was contracted expands to the same place.
        if (shouldContract) {
            // Contraction also tidies slashes, so the original must be tidied before comparing:
            // "/data//x" contracts to "$V/x", which expands to "/data/x". Erasing one slash and
            // searching again reduces longer runs too.
            std::string original(c.path);
            while (original.size() > 1 && original.back() == '/')
                original.pop_back();
            std::string::size_type dup;
            while ((dup = original.find("//")) != std::string::npos)
                original.erase(dup, 1);
            EXPECT_EQ(std::string(ZtExpandedEnvVars(path, env).cStr()), original);
        }
    }
}

} // namespace

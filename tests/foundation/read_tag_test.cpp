// Guards the entry reader of the text formats: value entries with their
// continuation lines, blocks with nesting, comments and line ends, the exact
// syntax messages (never reading a name from the input as a format), the
// caller's loop seeing every entry up to the true end of input, blocks and
// lines of any size read through small pieces, and every byte value kept.
#include "foundation/ZtReadTag.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "tests/support/ErrorTexts.h"

namespace {

// What one successful call of the reader delivered. isValue is true for a "tag: value" entry and
// false for a block, whose value is then the text between its braces.
struct Entry {
    std::string tag;
    std::string value;
    bool isValue;
    // Comparing all three members lets whole vectors of entries be checked in one expectation,
    // order and count included.
    bool operator==(const Entry& o) const
    {
        return tag == o.tag && value == o.value && isValue == o.isValue;
    }
};

// GoogleTest finds this operator through the namespace of Entry and uses it to print a mismatch;
// the brackets make leading and trailing blanks visible.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << (e.isValue ? "value " : "block ") << '[' << e.tag << "] [" << e.value << ']';
}

// Result of a complete run. After an error ok is false, but the entries read before it stay, so a
// test can check how far the reader got.
struct Outcome {
    std::vector<Entry> entries;
    bool ok = true;
};

// The loop every reader of a format runs: false is an error, true at the
// end of input is the end, anything else an entry.
Outcome ReadAll(std::istream& in)
{
    Outcome out;
    // Bounds the number of calls, so that a reader which stops consuming input makes the test fail
    // instead of hanging it.
    for (int guard = 0; guard < 10000; ++guard) {
        ZtStr tag;
        ZtStr value;
        bool isValue = true;
        if (!ZtReadTag(in, tag, value, &isValue)) {
            out.ok = false;
            return out;
        }
        // Must come after the call and before the entry is stored: at the end of input the call
        // also returns true, with nothing new in tag and value. It also means that a last line
        // without a line feed, as in "A: 1\nB: 2", has to be delivered with eof still clear;
        // otherwise entry B would be lost here.
        if (in.eof())
            return out;
        out.entries.push_back({Text(tag), Text(value), isValue});
    }
    ADD_FAILURE() << "the reader does not come to an end";
    return out;
}

// Takes a std::string rather than a C string, so input holding a zero byte reaches the stream at
// full length.
Outcome ReadAll(const std::string& text)
{
    std::istringstream in(text);
    return ReadAll(in);
}

// The error chain is shared by the whole process. Clearing it on both sides keeps records of
// earlier tests out of the comparisons and leaves none behind for later ones.
class ZtReadTagTest : public ::testing::Test {
protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

// One row of the table: the input, whether the loop ends without an error, the entries delivered
// up to that point, and the exact texts on the error chain.
struct Case {
    const char* name;
    std::string input;
    bool ok;
    std::vector<Entry> entries;
    Messages messages;  // newest first
};

// In a value entry the blanks at both ends go and a continuing backslash is dropped while its line
// feed stays: "a \", "   b" becomes "a \n   b". In a block, lines lose their leading blanks but
// keep trailing ones, a comment line shrinks to an empty line, and backslashes and inner braces
// stay, because the text is meant to be read again. So "  X: 1", "  # comment", "  SUB {" gives
// "X: 1\n\nSUB {\n".
const Case cases[] = {
    {"value trimmed", "  NAME :  abc  \n", true, {{"NAME", "abc", true}}, {}},
    {"first colon separates", "TIME: 12:30\n", true, {{"TIME", "12:30", true}}, {}},
    {"backslash continues", "LIST: a \\\n   b\nNEXT: 1\n", true,
     {{"LIST", "a \n   b", true}, {"NEXT", "1", true}}, {}},
    {"continuation taken raw", "A: x\\\n# not a comment\\\n  y  \n", true,
     {{"A", "x\n# not a comment\n  y", true}}, {}},
    {"backslash on the last line", "A: 1\nB: x \\", true,
     {{"A", "1", true}, {"B", "x", true}}, {}},
    {"backslash before the last line feed", "B: x \\\n", true, {{"B", "x", true}}, {}},
    {"hash inside a value", "A: 1 # note\n", true, {{"A", "1 # note", true}}, {}},
    {"last line without line feed", "A: 1\nB: 2", true,
     {{"A", "1", true}, {"B", "2", true}}, {}},
    {"empty tag and value", ":\n", true, {{"", "", true}}, {}},
    {"carriage returns", "A: 1\r\n\r\n  # c\r\nB: 2\r\n", true,
     {{"A", "1", true}, {"B", "2", true}}, {}},
    {"only blanks and comments", "\n   \n# c\n\t# d\n", true, {}, {}},
    {"empty input", "", true, {}, {}},

    {"nested block", "SECTION {\n  X: 1\n  # comment\n  SUB {\n    Y: 2\n  }\n}\nNEXT: 3\n", true,
     {{"SECTION", "X: 1\n\nSUB {\nY: 2\n}\n", false}, {"NEXT", "3", true}}, {}},
    {"comment after the head", "S { # c\n}\n", true, {{"S", "", false}}, {}},
    {"colon test comes first", "SECTION {x:y}\n", true, {{"SECTION {x", "y}", true}}, {}},
    {"value with an opening brace nests", "S {\nA: {\nB: 1\n}\n}\nC: 2\n", true,
     {{"S", "A: {\nB: 1\n}\n", false}, {"C", "2", true}}, {}},
    {"brace followed by text opens nothing", "S {\nA { x\nB: 1\n}\nC: 2\n", true,
     {{"S", "A { x\nB: 1\n", false}, {"C", "2", true}}, {}},
    {"brace, blanks and a comment nest", "S {\n  A {  # c\n  }\n}\n", true,
     {{"S", "A {  # c\n}\n", false}}, {}},
    {"comment after an inner brace is raw", "S {\n  A {  # c \\\n  }\n}\n}\n", true,
     {{"S", "A {  # c \\\n  }\n}\n", false}}, {}},
    {"comment after a closing brace", "S {\nA: 1\n}   # done\nB: 2\n", true,
     {{"S", "A: 1\n", false}, {"B", "2", true}}, {}},
    {"closing line without line feed", "S {\nA: 1\n}", true, {{"S", "A: 1\n", false}}, {}},
    {"closing line last with line feed", "S {\nA: 1\n}\n", true, {{"S", "A: 1\n", false}}, {}},
    {"empty block takes two lines", "S {\n}\n", true, {{"S", "", false}}, {}},
    {"block lines with carriage returns", "S {\r\n  A: 1\r\n  T {\r\n  }\r\n}\r\nB: 2\r\n",
     true, {{"S", "A: 1\nT {\n}\n", false}, {"B", "2", true}}, {}},
    {"continued line inside a block is raw",
     "S {\n  A: x \\\n   } { # kept\n  B: 1\n}\n", true,
     {{"S", "A: x \\\n   } { # kept\nB: 1\n", false}}, {}},
    {"continued raw line continues again", "S {\n  A: \\\n  b \\\n  c\n}\n", true,
     {{"S", "A: \\\n  b \\\n  c\n", false}}, {}},
    {"backslash before a carriage return", "S {\r\n  A: x \\\r\n  B: 1\r\n}\r\n", true,
     {{"S", "A: x \\\r\nB: 1\n", false}}, {}},
    {"backslash escapes no brace", "S {\n  A: a\\b\\{\n}\n}\n", true,
     {{"S", "A: a\\b\\{\n}\n", false}}, {}},
    {"tabs are blanks", "S {\n\t\tA: 1\t\n\t}\t\n", true, {{"S", "A: 1\t\n", false}}, {}},

    // Errors: the message, and the entries read before it.
    {"no separator", "A: 1\n  junk line \n", false, {{"A", "1", true}},
     {"No ':' or '{' following tag 'junk line '."}},
    {"text after the head", "S { x\n}\n", false, {}, {"Invalid characters trailing '{' for 'S'."}},
    {"closing brace on the head line", "S {}\n", false, {},
     {"Invalid characters trailing '{' for 'S'."}},
    {"text after a closing brace", "S {\n} x\n", false, {},
     {"Invalid character ('x') trailing '}' for 'S'."}},
    {"two closing braces", "S {\n}}\n", false, {},
     {"Invalid character ('}') trailing '}' for 'S'."}},
    {"block open at the end", "S {\nA: 1\n", false, {},
     {"Hit end of file without reading '}' for tag S"}},
    {"inner block open at the end", "S {\nT {\n}\n", false, {},
     {"Hit end of file without reading '}' for tag S"}},
    {"block open on its head line", "S {", false, {},
     {"Hit end of file without reading '}' for tag S"}},
    {"block ends inside a raw line", "S {\n  A: \\\n", false, {},
     {"Hit end of file without reading '}' for tag S"}},
    {"names are never formats", "  %s%n%d junk\n", false, {},
     {"No ':' or '{' following tag '%s%n%d junk'."}},
    {"tag with percent signs", "%s%n {\n} %\n", false, {},
     {"Invalid character ('%') trailing '}' for '%s%n'."}},
    {"tag with percent signs at the end", "%n%s {\n", false, {},
     {"Hit end of file without reading '}' for tag %n%s"}},
};

TEST_F(ZtReadTagTest, EntriesAndMessages)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture clears only once per test, so each row needs its own clearing or it would
        // see the messages of the row before.
        ztErrors.clear();
        Outcome out = ReadAll(c.input);
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.entries, c.entries);
        // Compares the complete chain, so a row that succeeds also proves that nothing was posted,
        // not even a warning.
        EXPECT_EQ(TextsOf(ztErrors), c.messages);
    }
}

TEST_F(ZtReadTagTest, EndOfInputLeavesTheOutputsAndShowsOnTheStream)
{
    std::istringstream in("# only a comment\n");
    // Preset texts show whether the call touched its outputs; empty strings could not tell "left
    // alone" from "set to empty".
    ZtStr tag("old tag");
    ZtStr value("old value");
    bool isValue = true;
    EXPECT_TRUE(ZtReadTag(in, tag, value, &isValue));
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(Text(tag), "old tag");
    EXPECT_EQ(Text(value), "old value");
}

TEST_F(ZtReadTagTest, NothingBehindTheClosingLineIsRead)
{
    std::istringstream in("S {\n  A: 1\n}\nrest of the file\n");
    ZtStr tag;
    ZtStr value;
    ASSERT_TRUE(ZtReadTag(in, tag, value, nullptr));
    std::string rest;
    // With a zero byte as delimiter, which this input does not contain, getline takes everything
    // left, line feeds included. Characters the reader had fetched ahead and kept to itself would
    // be missing here.
    std::getline(in, rest, '\0');
    EXPECT_EQ(rest, "rest of the file\n");
}

// A stream whose source fails: the stream takes the throw as a bad state.
struct BrokenSource : std::streambuf {
    // With the default exception mask, istream catches the throw and sets badbit. Returning
    // end-of-file instead would look like an ordinary end of input, which is the very confusion
    // this test rules out.
    int_type underflow() override { throw 1; }
};

TEST_F(ZtReadTagTest, ABrokenStreamIsAnErrorNotTheEnd)
{
    BrokenSource source;
    std::istream in(&source);
    ZtStr tag;
    ZtStr value;
    EXPECT_FALSE(ZtReadTag(in, tag, value, nullptr));
    EXPECT_EQ(TextsOf(ztErrors), Messages{"Error reading input stream."});
}

TEST_F(ZtReadTagTest, BlockTextIsReadAgainAsEntries)
{
    // B's value continues on the unindented line "3", which tests that the backslash survives two
    // levels of block text and takes effect only when B itself is read.
    std::istringstream in("OUTER {\n  A: 1\n  INNER {\n    B: 2 \\\n3\n  }\n}\n");
    ZtStr tag;
    ZtStr value;
    bool isValue = true;
    ASSERT_TRUE(ZtReadTag(in, tag, value, &isValue));
    EXPECT_FALSE(isValue);
    Outcome inner = ReadAll(Text(value));
    EXPECT_TRUE(inner.ok);
    // An assertion, not an expectation, because the next lines index the vector.
    ASSERT_EQ(inner.entries.size(), 2u);
    EXPECT_EQ(inner.entries[0], (Entry{"A", "1", true}));
    EXPECT_EQ(inner.entries[1], (Entry{"INNER", "B: 2 \\\n3\n", false}));
    Outcome innermost = ReadAll(inner.entries[1].value);
    ASSERT_EQ(innermost.entries.size(), 1u);
    EXPECT_EQ(innermost.entries[0], (Entry{"B", "2 \n3", true}));
}

TEST_F(ZtReadTagTest, LargeBlocksAndLongLinesComeOutWhole)
{
    // Line lengths around the reader's piece size and the chunk size, each
    // line closing a nested level so that a brace split from its line end
    // would show.
    std::string input = "BIG {\n";
    std::string expected;
    // In the input the brace stands at offset n + 3: two blanks, n letters and one blank come
    // first. For n = 75 that is offset 78, the last place in a piece of 79 characters counted from
    // the line start, so its line feed falls into the next piece. The range covers the lengths on
    // both sides of this.
    for (int n = 70; n <= 90; ++n) {
        std::string line = std::string(size_t(n), 'a') + " {";
        input += "  " + line + "\n" + "}\n";
        // The expected text omits the two leading blanks that the input line has.
        expected += line + "\n}\n";
    }
    // These lines are added without blanks in front, so input and expected text are the same; 3000
    // is longer than two chunks of 1024.
    for (int n : {500, 1023, 1024, 1025, 3000}) {
        std::string line = "K: " + std::string(size_t(n), 'x');
        input += line + "\n";
        expected += line + "\n";
    }
    std::string longComment = "#" + std::string(300, 'c') + "\n";
    input += longComment;
    // All that remains of the 301-character comment is its line feed.
    expected += "\n";
    // The blanks and the comment behind the closing brace are longer than several pieces. If only
    // the first piece were skipped, the remainder would be taken for the start of the next entry
    // instead of NEXT.
    input += "}" + std::string(200, ' ') + longComment + "NEXT: 1\n";
    Outcome out = ReadAll(input);
    EXPECT_TRUE(out.ok);
    ASSERT_EQ(out.entries.size(), 2u);
    EXPECT_EQ(out.entries[0].value.size(), expected.size());
    EXPECT_EQ(out.entries[0], (Entry{"BIG", expected, false}));
    EXPECT_EQ(out.entries[1], (Entry{"NEXT", "1", true}));
}

TEST_F(ZtReadTagTest, EveryByteValueIsKeptInABlock)
{
    std::string line = "V: ";
    for (int b = 1; b <= 255; ++b)
        if (b != '\n' && b != '\r')
            line += char(b);
    // The zero byte is followed by another character, so a line cut off at the zero would come out
    // shorter.
    line += char(0);
    line += "z";
    // A line holding only byte 0xff checks that it is not mistaken for the end of input: as a
    // signed char it equals -1, the value next() returns at the end.
    Outcome out = ReadAll("BYTES {\n" + line + "\n\xff\n}\n");
    EXPECT_TRUE(out.ok);
    ASSERT_EQ(out.entries.size(), 1u);
    EXPECT_EQ(out.entries[0].value, line + "\n\xff\n");
}

TEST_F(ZtReadTagTest, FixtureFileReadsEntryByEntry)
{
    // Binary mode keeps the platform from translating line ends before the reader sees them.
    std::ifstream in(MORLOX_TEST_DATA "/tag/entries.txt", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    Outcome out = ReadAll(in);
    EXPECT_TRUE(out.ok);
    const std::vector<Entry> expected = {
        {"VERSION", "2.00", true},
        {"BODY", "NAME: Left Arm\nPARENT: GLOBAL\n\nMATERIAL {\nCOLOR: #ff8000\n}\n"
                 "NOTE: two \\\n   lines\n", false},
        {"LAST", "x", true},
    };
    EXPECT_EQ(out.entries, expected);
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST(ZtTagLineReader, PiecesHoldAtMost79CharactersOfALine)
{
    std::string line(300, 'q');
    // Offsets 78 and 79 are the 79th and 80th characters, so with a full first piece the two
    // braces fall on either side of the boundary.
    line[78] = '{';
    line[79] = '}';
    std::istringstream in(line + "\nend");
    ZtTagLineReader reader(in);
    std::string gathered;
    for (;;) {
        // The constructor has already loaded the first piece, so the loop looks at the buffer
        // before it calls fill(). With full pieces the 301 characters arrive as 79, 79, 79 and 64.
        int piece = int(reader.limit - reader.buffer);
        ASSERT_LE(piece, 79);
        // An empty piece would add nothing, and the loop would never reach the line feed.
        ASSERT_GT(piece, 0);
        gathered.append(reader.buffer, size_t(piece));
        if (gathered.back() == '\n') {
            // The piece was copied straight from the buffer without next(), so it has to be marked
            // as used; otherwise next() would deliver it a second time.
            reader.cursor = reader.limit;
            break;
        }
        reader.fill();
    }
    EXPECT_EQ(gathered, line + "\n");
    std::string rest;
    for (int c = reader.next(); c != -1; c = reader.next())
        rest += char(c);
    EXPECT_EQ(rest, "end");
    // Asking again after the end must still give -1.
    EXPECT_EQ(reader.next(), -1);
}

TEST(ZtTagLineReader, RawLinesAndSkippedComments)
{
    // stored is what lands in the chunk buffer, end the character that ended the line (-1 at the
    // end of input), and after what the reader still delivers. In "a\", CR, LF, "b" the backslash
    // covers only the carriage return, which is stored; the line feed then ends the line.
    struct RawCase {
        const char* input;
        const char* stored;
        int end;
        const char* after;
    } rawCases[] = {
        {"abc\ndef", "abc", '\n', "def"},
        {"a\\\nb\\\nc\rx", "a\\\nb\\\nc", '\r', "x"},
        {"a\\\r\nb", "a\\\r", '\n', "b"},
        {"a\\b", "a\\b", -1, ""},
        {"", "", -1, ""},
    };
    for (const RawCase& c : rawCases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        ZtTagLineReader reader(in);
        ZtChunkBuffer chunks;
        // The caller passes in the first character, already taken from the reader. The line end is
        // returned but not stored.
        EXPECT_EQ(ZtReadRawLine(reader.next(), reader, chunks), c.end);
        // Sized beforehand because copyTo writes into memory supplied by the caller.
        std::string stored(size_t(chunks.length()), '\0');
        chunks.copyTo(stored.data());
        EXPECT_EQ(stored, c.stored);
        std::string after;
        for (int ch = reader.next(); ch != -1; ch = reader.next())
            after += char(ch);
        EXPECT_EQ(after, c.after);
    }

    // first is the character at which skipping stops. A comment is skipped up to its line end,
    // which is returned rather than swallowed, so the caller still sees that the line is over.
    struct SkipCase {
        const char* input;
        int first;
    } skipCases[] = {
        {" \t x", 'x'}, {"  # comment\ny", '\n'}, {"#", -1}, {"\r\n", '\r'}, {"", -1},
    };
    for (const SkipCase& c : skipCases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        ZtTagLineReader reader(in);
        EXPECT_EQ(ZtSkipBlanksAndComment(reader.next(), reader), c.first);
    }
}

TEST(ZtChunkBuffer, CollectsAcrossBlocksAndCopiesOnce)
{
    // Sizes at and next to the limits of a 1024-character block, plus the empty buffer and an
    // exact multiple.
    for (int n : {0, 1, 1023, 1024, 1025, 2500, 4096}) {
        SCOPED_TRACE(n);
        ZtChunkBuffer chunks;
        std::string expected;
        for (int i = 0; i < n; ++i) {
            // 26 does not divide 1024, so a block that is lost, repeated or swapped shifts the
            // letters and shows in the comparison.
            char c = char('a' + i % 26);
            chunks.put(c);
            expected += c;
        }
        EXPECT_EQ(chunks.length(), n);
        int blocks = 0;
        for (ZtChunkBuffer::Block* b = chunks.first; b; b = b->next)
            ++blocks;
        // An empty buffer already owns one block. A full block gets a successor only when another
        // character arrives: 1024 gives 2047 / 1024 = 1, and 1025 gives 2048 / 1024 = 2.
        EXPECT_EQ(blocks, n == 0 ? 1 : (n + 1023) / 1024);

        ZtStr text("<>");
        // A copy made before the insertion must keep the old text, whether or not the two strings
        // share storage.
        ZtStr shared(text);
        text.insertChunks(1, chunks);
        EXPECT_EQ(Text(text), "<" + expected + ">");
        EXPECT_EQ(Text(shared), "<>");

        ZtStr fromNull;
        // The same chunks go in a second time, so the first insertion must not have emptied them;
        // the target here is a string that was never given a text.
        fromNull.insertChunks(0, chunks);
        EXPECT_EQ(Text(fromNull), expected);
    }
}

}  // namespace

// The OBJ reader: statements and their records, the index syntax of
// elements, groups and their states, materials, the exact messages of every
// failure with their order on the chain, whole-line skipping, the last
// statement without a line feed, numbers read exactly as the stream's
// extraction reads them, named files, and real files as exporters write them.

#include "wavefront/ZaWFObjFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"

namespace {

using Texts = std::vector<std::string>;

// Walks from the newest record through next(), so index 0 holds the message posted last, the
// outermost context, and the cause follows it. The texts are copied into std::string, so the
// result outlives a clear of ztErrors.
Texts ChainTexts()
{
    Texts texts;
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next())
        texts.push_back(r->text().cStr());
    return texts;
}

// Reads the text and returns the messages posted, newest first.
Texts Read(ZaWFObjFile& file, const std::string& text, bool skipNormals = false)
{
    // The list is cleared before the read so that older records cannot show up in the result, and
    // again after the texts are copied, so a caller can run many reads in a loop.
    ztErrors.clear();
    std::istringstream in(text);
    file.read(in, skipNormals);
    Texts texts = ChainTexts();
    ztErrors.clear();
    return texts;
}

// Copies the array into a std::vector, which the test macros can compare and print. An empty array
// gives an empty vector, which the index tests write as {}.
std::vector<int> Ints(const ZtDArray<int>& a)
{
    return std::vector<int>(a.data(), a.data() + a.count());
}

// Shows a null name as "<null>" to keep it apart from the empty name "", which is a real group
// name here: two blanks in a row in a "g" statement produce one.
std::vector<std::string> Names(const ZaWFGroupList& groups)
{
    std::vector<std::string> names;
    for (const ZaWFGroup* g : groups)
        names.push_back(g->name.isNull() ? "<null>" : g->name.cStr());
    return names;
}

// MORLOX_TEST_DATA has to be defined by the build as the directory that holds samples/ and
// exporters/.
std::string Data(const char* name)
{
    return std::string(MORLOX_TEST_DATA) + "/" + name;
}

// ztErrors is shared by all tests in the process. Clearing it on both sides keeps records out of
// the next test, which matters for tests that call file.read() directly instead of going through
// Read().
class ObjReadTest : public ::testing::Test {
 protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

TEST_F(ObjReadTest, FailuresPostTheirMessagesInOrder)
{
    // Three vertices make the indices 1 to 3 and -1 to -3 valid, so in the rows built on this text
    // the entry under test is what fails. With three vertices -4 would resolve to 3 + 1 - 4 = 0,
    // one before the first.
    const std::string v3 = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        std::string text;
        Texts chain;  // newest first
        bool skipNormals = false;
    };
    // A failing index check while an entry is read quotes the index as written ("-4", "0"), while
    // the later check of the whole element prints it counted from zero: "f 1 2 3" with two
    // vertices reports 2, and "f 1 5 1" reports 4. "vn q" fails even with skipNormals, so dropped
    // normals are still parsed. A line feed after "1/1/" ends the entry; it is not passed over to
    // take the 2 on the next line as the normal.
    const Case cases[] = {
        {"v\n", {"Unable to read vertex.", "Unable to read vertex coordinates."}},
        {"v x 1 2\n", {"Unable to read vertex.", "Unable to read vertex coordinates."}},
        {"v 1 y\n", {"Unable to read vertex.", "Unable to read vertex coordinates."}},
        {"v 1 2 1e\n", {"Unable to read vertex.", "Unable to read vertex coordinates."}},
        {"v 1e999 0 0\n", {"Unable to read vertex.", "Unable to read vertex coordinates."}},
        {"v", {"Unable to read vertex.", "Unable to read vertex coordinates."}},
        {"vt\n", {"Unable to read texture coordinate.", "Unable to read vertex coordinates."}},
        {"vn\n", {"Unable to read normal.", "Unable to read vertex coordinates."}},
        {"vn q\n", {"Unable to read normal.", "Unable to read vertex coordinates."}, true},
        {"vp\n", {"Unable to read parameter space vertex.", "Unable to read vertex coordinates."}},
        {"vp u\n", {"Unable to read parameter space vertex.", "Unable to read vertex coordinates."}},
        {v3 + "f 1 x 2\n",
         {"Unable to read element.", "Illegal character 'x' encountered in element entry."}},
        {v3 + "f 1 +2 3\n",
         {"Unable to read element.", "Illegal character '+' encountered in element entry."}},
        {v3 + "f 1 2 3 # closing\n",
         {"Unable to read element.", "Illegal character '#' encountered in element entry."}},
        {v3 + "f 1 2 99999999999\n",
         {"Unable to read element.", "Unable to read vertex index for element."}},
        {v3 + "f 1 2 -\n", {"Unable to read element.", "Unable to read vertex index for element."}},
        {v3 + "f 1 2 -4\n", {"Unable to read element.", "Invalid vertex index \"-4\"."}},
        {v3 + "f 0 1 2\n", {"Unable to read element.", "Invalid vertex index \"0\"."}},
        {v3 + "f 1/a 2 3\n", {"Unable to read element.", "Error reading element"}},
        {v3 + "f 1/ 2 3\n", {"Unable to read element.", "Error reading element"}},
        {v3 + "f 1/- 2 3\n",
         {"Unable to read element.", "Unable to read texture coordinate index for element."}},
        {v3 + "f 1/0 2 3\n", {"Unable to read element.", "Invalid texture index \"0\"."}},
        {v3 + "vt 0 0\nf 1/-2 2 3\n", {"Unable to read element.", "Invalid texture index \"-2\"."}},
        {v3 + "f 1//x 2 3\n",
         {"Unable to read element.", "Unable to read normal coordinate index for element."}},
        {v3 + "f 1// x 3\n",
         {"Unable to read element.", "Unable to read normal coordinate index for element."}},
        {v3 + "f 1 2 3//\r\n",
         {"Unable to read element.", "Unable to read normal coordinate index for element."}},
        {v3 + "f 1/1/\n2 3\n",
         {"Unable to read element.", "Unable to read normal coordinate index for element."}},
        {v3 + "f 1//-1 2 3\n", {"Unable to read element.", "Invalid normal index \"-1\"."}},
        {v3 + "f 1 \\ 2 3\n",
         {"Unable to read element.", "Illegal character '\\' encountered in element entry."}},
        {v3 + "l 1 \\x\n",
         {"Unable to read element.", "Illegal character '\\' encountered in element entry."}},
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n",
         {"Unable to read face element from group [ungrouped].",
          "Element references coordinate index 2, which does not exist."}},
        {"g arm leg\nv 0 0 0\nf 1 5 1\n",
         {"Unable to read face element from groups arm leg.",
          "Element references coordinate index 4, which does not exist."}},
        {"usemtl\nf 1 2 3\n", {"Unable to read material name."}},
        {"usemtl   \t\r\n", {"Unable to read material name."}},
        {"mtllib", {"Unable to read material library name."}},
        {"cstype", {"Unable to read cstype params."}},
        {"cstype taylor\ndeg 3\n", {"Invalid keyword encountered."}},
        {"cstype\ndeg 3\n", {"Invalid keyword encountered."}},
        {"", {"No supported OBJ format keywords encountered."}},
        {"# only a comment\n\n   \n", {"No supported OBJ format keywords encountered."}},
        {"g\n", {"No supported OBJ format keywords encountered."}},
        {"g [ungrouped]\ns 1\no thing\n", {"No supported OBJ format keywords encountered."}},
    };
    // A fresh file for each row keeps vertices and groups of one row from making indices valid in
    // the next. Comparing whole chains also catches an extra or a missing record, and the text is
    // printed to identify the row.
    for (const Case& c : cases) {
        ZaWFObjFile file;
        EXPECT_EQ(Read(file, c.text, c.skipNormals), c.chain) << c.text;
    }
}

TEST_F(ObjReadTest, KeywordsAndTheirTable)
{
    // The position in this list is the index ZaWFKeywordIndex must return, so the order matters. A
    // keyword added here also needs the bound of the loop below raised from 22.
    const char* const table[] = {"v",    "vn",   "vt",    "vp",    "g",    "f",    "fo",   "#",
                                 "usemtl", "mtllib", "l", "cstype", "deg", "surf", "parm", "end",
                                 "stech", "ctech", "curv", "curv2", "sp",   "trim"};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(ZaWFKeywordIndex(table[i]), i) << table[i];
    // Matching is exact and case sensitive. "o" and "s" are ordinary OBJ statements but have no
    // entry, so they come back as unknown, the same as a misspelt word.
    for (const char* other : {"", "V", "F", "o", "s", "usemt", "curv3", "mtl", "##"})
        EXPECT_EQ(ZaWFKeywordIndex(other), kZaWFUnknownKeyword) << other;

    struct Case {
        const char* text;
        const char* keyword;
        const char* rest;
    };
    // At most six characters are taken, the length of "usemtl", and the rest stays in the stream:
    // "usemtlred" splits into "usemtl" and "red", "abcdefghij" into "abcdef" and "ghij". A blank
    // or line end in first place gives an empty keyword and is itself left unread.
    const Case cases[] = {
        {"v 1 2", "v", " 1 2"},
        {"usemtlred", "usemtl", "red"},
        {"cstypes", "cstype", "s"},
        {"abcdefghij", "abcdef", "ghij"},
        {" v 1", "", " v 1"},
        {"\tv", "", "\tv"},
        {"\r\n", "", "\r\n"},
        {"end", "end", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        char keyword[kZaWFKeywordSize];
        ZaWFReadKeyword(in, keyword);
        EXPECT_STREQ(keyword, c.keyword) << c.text;
        // Texts such as "end" run out while the keyword is read, which can leave state bits set.
        // With those set, getline would extract nothing, whatever was left.
        in.clear();
        std::string rest;
        // The '\0' delimiter does not occur in the texts, so getline takes everything that is
        // left, line feeds included. The "\r\n" row depends on that.
        std::getline(in, rest, '\0');
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST_F(ObjReadTest, FreeFormKeywordsOutsideABlockAreRejected)
{
    for (const char* keyword :
         {"deg", "surf", "parm", "end", "stech", "ctech", "curv", "curv2", "sp", "trim"}) {
        ZaWFObjFile file;
        // The vertex before the keyword must be kept and the one after it must never be reached,
        // so a count of 1 shows that the read stopped exactly at the keyword.
        std::string text = std::string("v 0 0 0\n") + keyword + " 1 2\nv 1 1 1\n";
        EXPECT_EQ(Read(file, text), Texts{"Invalid keyword encountered."}) << keyword;
        EXPECT_EQ(file.vertices.size(), 1u) << keyword;
    }
}

TEST_F(ObjReadTest, FailureKeepsWhatWasReadBefore)
{
    ZaWFObjFile file;
    // The first face is complete and stays. The second breaks off at 'x' after one good corner and
    // must not leave a partial element behind, and the vertex after it is not read.
    Texts chain = Read(file, "v 0 0 0\nv 1 0 0\nf 1 2 1\nf 1 x\nv 5 5 5\n");
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(file.vertices.size(), 2u);
    EXPECT_EQ(file.elements.size(), 1u);
}

TEST_F(ObjReadTest, VertexRecords)
{
    // Coordinates that are not given read as 0: "v 7" becomes (7, 0, 0) and "vt 0.5" becomes (0.5,
    // 0, 0). A fourth number after "v" is accepted without an error.
    ZaWFObjFile file;
    EXPECT_TRUE(Read(file,
                     "v 1 2 3\n"
                     "v 4 5 6 0.5\n"
                     "v 7\n"
                     "vt 0.5\n"
                     "vt 0.25 0.75\n"
                     "vn 0 0 1\n"
                     "vp 0.1 0.2\n"
                     "vp 0.3\n")
                    .empty());
    ASSERT_EQ(file.vertices.size(), 3u);
    EXPECT_EQ(file.vertices[1]->x, 4.0f);
    EXPECT_EQ(file.vertices[1]->z, 6.0f);
    EXPECT_EQ(file.vertices[2]->x, 7.0f);
    EXPECT_EQ(file.vertices[2]->y, 0.0f);
    ASSERT_EQ(file.textureVertices.size(), 2u);
    EXPECT_EQ(file.textureVertices[0]->x, 0.5f);
    EXPECT_EQ(file.textureVertices[0]->y, 0.0f);
    EXPECT_EQ(file.textureVertices[0]->z, 0.0f);
    // Vertices are entered in the current group, as the last check of this test shows, but texture
    // vertices carry no groups.
    EXPECT_TRUE(file.textureVertices[0]->groups.empty());
    ASSERT_EQ(file.normals.size(), 1u);
    EXPECT_EQ(file.normals[0]->z, 1.0f);
    ASSERT_EQ(file.paramVertices.size(), 2u);
    // The count records how many numbers the statement gave, which is how a y of 0 that was
    // written differs from one that was filled in, as in "vp 0.3".
    EXPECT_EQ(file.paramVertices[0]->count, 2);
    EXPECT_EQ(file.paramVertices[0]->y, 0.2f);
    EXPECT_EQ(file.paramVertices[1]->count, 1);
    EXPECT_EQ(file.paramVertices[1]->y, 0.0f);
    EXPECT_EQ(Names(file.vertices[0]->groups), std::vector<std::string>{"[ungrouped]"});
}

TEST_F(ObjReadTest, NumbersAreReadAsTheStreamReadsADouble)
{
    // Each text against the float its double, as the stream reads it,
    // narrows to. The last one lies just above the midpoint of two floats but
    // reads as a double that is the midpoint itself, so it narrows to the
    // even neighbour: reading it as a float directly gives the other one.
    struct Case {
        const char* text;
        float expected;
    };
    // The last row is 1 + 2^-24 plus a tiny excess. Doubles near 1 are 2^-52 apart, so the excess
    // is lost, and the tie between 1 and 1 + 2^-23 goes to the even float, 1. In the "1e-50" row
    // the double is not zero but is too small for a float, so it narrows to 0.
    const Case cases[] = {
        {"1.5", 1.5f},
        {"-.25", -0.25f},
        {"+2", 2.0f},
        {"1.", 1.0f},
        {"1E2", 100.0f},
        {"-0", -0.0f},
        {"2.5e-1", 0.25f},
        {"0.1", float(0.1)},
        {"00012", 12.0f},
        {"1e-50", 0.0f},
        {"1.00000005960464477539062501", 1.0f},
    };
    for (const Case& c : cases) {
        ZaWFObjFile file;
        // The number is given twice so that it is read once with a blank after it and once with
        // the line feed after it.
        Texts chain = Read(file, std::string("v ") + c.text + " " + c.text + "\n");
        ASSERT_TRUE(chain.empty()) << c.text;
        ASSERT_EQ(file.vertices.size(), 1u);
        EXPECT_EQ(file.vertices[0]->x, c.expected) << c.text;
        // -0.0f == 0.0f holds, so the comparison above cannot tell whether "-0" kept its sign.
        EXPECT_EQ(std::signbit(file.vertices[0]->x), std::signbit(c.expected)) << c.text;
        EXPECT_EQ(file.vertices[0]->y, c.expected) << c.text;
    }
}

// A locale that reads numbers exactly like the classic one but is another
// locale object, so the readers must take the stream's own extraction.
std::locale LookAlikeLocale()
{
    // The locale takes ownership of the facet: a numpunct built with the default reference count
    // of 0 is deleted together with the last locale that holds it.
    return std::locale(std::locale::classic(), new std::numpunct<char>);
}

// Runs the given reader on one stream and operator>> on another over the same text. The two must
// agree on success, on the value, on the state bits and on how many characters were consumed,
// since the statement readers go on from wherever the number ended.
template <class T, class Read>
void ExpectSameAsExtraction(const std::string& text, Read read)
{
    std::istringstream fast(text);
    std::istringstream slow(text);
    slow.imbue(LookAlikeLocale());
    T a{}, b{};
    bool okFast = read(fast, a);
    slow >> b;
    EXPECT_EQ(okFast, !slow.fail()) << text;
    // Values are compared when both reads succeeded; after a failure the result, the state and the
    // position are what must agree.
    if (okFast && !slow.fail()) {
        // memcmp compares the bits, so -0 against 0 or a difference in the last digit counts as a
        // mismatch, which == or a tolerance could hide.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << text << ": " << a << " vs " << b;
    }
    // This includes eofbit: operator>> sets it when the number runs up to the end of the text, as
    // in "1", but not in "2.5\n", where a character stops it.
    EXPECT_EQ(fast.rdstate(), slow.rdstate()) << text;
    // Without the clear both getline calls would fail on a stream that has reached its end or
    // failed, and two empty rests would compare equal even if the positions differed.
    fast.clear();
    slow.clear();
    std::string restFast, restSlow;
    std::getline(fast, restFast, '\0');
    std::getline(slow, restSlow, '\0');
    EXPECT_EQ(restFast, restSlow) << text;
}

TEST_F(ObjReadTest, NumberReadersMatchTheStreamExtraction)
{
    // Besides malformed exponents and signs, the list has values at the edges of a double:
    // 9007199254740993 is 2^53 + 1 and has no exact double, 4.9e-324 rounds to the smallest
    // subnormal, and 1.7976931348623159e308 lies just beyond the largest finite value, while the
    // entry before it is that value.
    const char* const doubles[] = {
        "1", "-1", "+1", "1.", ".5", "-.5", "0", "-0", "00.5", "000", "0001.25", "1e5", "1E-5",
        "1e", "1e+", "1e-", "1ex", "1.5e3.2", "..5", ".", "-", "+", "-.", "+-1", "e5", "0e", "0e1",
        "1.2.3", "12abc", "1e400", "-1e400", "1e-400", "4.9e-324", "0x1A", "1/2", "3//4",
        "123456789012345678901234567890", "0.000000000000000000000000000000000000000000001",
        "1.00000005960464477539062501", "-0.0e-0", "5e+07 8", "2.5\n", "7 ", "1e5e5", ".e5",
        "0.e1", "-00", "9007199254740993", "1.7976931348623157e308", "1.7976931348623159e308"};
    for (const char* text : doubles) {
        ExpectSameAsExtraction<double>(text, [](std::istream& in, double& v) {
            return ZaWFReadDouble(in, v);
        });
    }
    // The 32-bit limits appear with their neighbours one step outside. The last text has 29 digits
    // but the value 12, so a reader may not decide on overflow by counting digits. "007" must read
    // as decimal 7.
    const char* const ints[] = {
        "0", "7", "-7", "+7", "007", "-0", "2147483647", "2147483648", "-2147483648",
        "-2147483649", "99999999999999999999999", "-99999999999999999999999", "-", "+", "+-1",
        "1/2", "12 3", "5\n", "3.5", "1e3", "0x10", "00000000000000000000000000012"};
    for (const char* text : ints) {
        ExpectSameAsExtraction<int>(text, [](std::istream& in, int& v) {
            return ZaWFReadInt(in, v);
        });
    }
}

TEST_F(ObjReadTest, ElementIndexForms)
{
    // Three vertices, three texture vertices and three normals, so the same indices 1 to 3 and -1
    // to -3 are valid in all three positions of a corner.
    const std::string head =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\n";
    struct Case {
        const char* entries;
        std::vector<int> v, t, n;
    };
    // Indices are stored counted from one, with negative ones already resolved against the number
    // of records read so far: -1 of three becomes 3 + 1 - 1 = 3. The texture and normal lists are
    // either empty or as long as the vertex list, so one corner with an index makes the others 0:
    // "1 2//2 3" gives normals {0, 2, 0}. In "1// 2 3" the first corner takes 2 as its normal,
    // which leaves two corners, 1 and 3.
    const Case cases[] = {
        {"1 2 3", {1, 2, 3}, {}, {}},
        {"-1 -2 -3", {3, 2, 1}, {}, {}},
        {"1/1 2/2 3/3", {1, 2, 3}, {1, 2, 3}, {}},
        {"1//3 2//2 3//1", {1, 2, 3}, {}, {3, 2, 1}},
        {"1/2/3 2/3/1 3/1/2", {1, 2, 3}, {2, 3, 1}, {3, 1, 2}},
        {"-3/-1/-2 -2/-2/-1 -1/-3/-3", {1, 2, 3}, {3, 2, 1}, {2, 3, 1}},
        // Corners that give no texture (normal) index read 0.
        {"1/1 2 3/3", {1, 2, 3}, {1, 0, 3}, {}},
        {"1 2//2 3", {1, 2, 3}, {}, {0, 2, 0}},
        {"1\t2\r3", {1, 2, 3}, {}, {}},
        // Blanks before a normal index pass as the stream's extraction
        // passes them; the number after them is that corner's normal.
        {"1// 2 3", {1, 3}, {}, {2, 0}},
        {"1/1/\t3 2/2/3 3/3/3", {1, 2, 3}, {1, 2, 3}, {3, 3, 3}},
        {"1 2 \\\n 3", {1, 2, 3}, {}, {}},
        {"1 2 \\\r\n 3", {1, 2, 3}, {}, {}},
        {"1 2 3 1 2 3 1 2 3 1 2 3 1 2 3 1 2 3", {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3},
         {}, {}},
    };
    for (const Case& c : cases) {
        ZaWFObjFile file;
        ASSERT_TRUE(Read(file, head + "f " + c.entries + "\n").empty()) << c.entries;
        ASSERT_EQ(file.elements.size(), 1u) << c.entries;
        const ZaWFElement& e = *file.elements[0];
        EXPECT_EQ(e.vertexCount, int(c.v.size())) << c.entries;
        EXPECT_EQ(Ints(e.vertexIndices), c.v) << c.entries;
        EXPECT_EQ(Ints(e.textureIndices), c.t) << c.entries;
        EXPECT_EQ(Ints(e.normalIndices), c.n) << c.entries;
        EXPECT_EQ(e.kind, "f");
    }
}

TEST_F(ObjReadTest, KindsAndRangeOfElements)
{
    ZaWFObjFile file;
    // A line is not checked against the vertices; "fo" reads as a face.
    ASSERT_TRUE(Read(file, "v 0 0 0\nl 1 9\nv 1 0 0\nv 1 1 0\nfo 1 2 3\n").empty());
    ASSERT_EQ(file.elements.size(), 2u);
    EXPECT_EQ(file.elements[0]->kind, "l");
    // Index 9 is kept as written although the file never has more than three vertices, so code
    // that uses "l" elements must check the range itself.
    EXPECT_EQ(Ints(file.elements[0]->vertexIndices), (std::vector<int>{1, 9}));
    EXPECT_EQ(file.elements[1]->kind, "f");
    EXPECT_EQ(file.elements[1]->marker, ZaWFElement::kMarker);
}

TEST_F(ObjReadTest, LastStatementWithoutLineFeedIsRead)
{
    struct Case {
        const char* text;
        size_t vertices, elements;
    };
    // The end of the input ends a statement just as a line feed does. "v 1 0" still fills z with
    // 0, and a backslash with nothing after it ends the face without an error.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3", 3, 1},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2 3", 3, 1},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0", 3, 0},
        {"v 0 0 0\nv 1 0", 2, 0},
        {"v 0 0 0\n# closing", 1, 0},
        {"v 0 0 0\nl 1 1", 1, 1},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 \\", 3, 1},
    };
    for (const Case& c : cases) {
        ZaWFObjFile file;
        EXPECT_TRUE(Read(file, c.text).empty()) << c.text;
        EXPECT_EQ(file.vertices.size(), c.vertices) << c.text;
        EXPECT_EQ(file.elements.size(), c.elements) << c.text;
    }
}

TEST_F(ObjReadTest, SkippedLinesAreSkippedWhole)
{
    // The long run puts the hidden statements far behind the start of the line, so a skip that
    // gave up after a limited number of characters would resume inside the line and read them.
    const std::string tail(200, 'x');
    const std::string hidden = " v 9 9 9 f 1 1 1 usemtl hidden g hidden ";
    // A line that begins with a blank or a tab has an empty keyword, so " v 9 9 9" is skipped like
    // a comment and not read as an indented vertex.
    const std::string lines[] = {
        "# " + tail + hidden + tail,
        "o " + tail + hidden,
        "s 1" + tail + hidden,
        "unknownkeyword " + tail + hidden,
        " v 9 9 9" + tail,
        "\tv 9 9 9",
        "#v 9 9 9",
    };
    for (const std::string& line : lines) {
        ZaWFObjFile file;
        EXPECT_TRUE(Read(file, line + "\nv 1 2 3\n").empty()) << line;
        ASSERT_EQ(file.vertices.size(), 1u) << line;
        EXPECT_EQ(file.vertices[0]->x, 1.0f);
        // The hidden text would leave a trace in one of these counts: a second vertex, a material
        // name or a second group. The one group expected is the default one.
        EXPECT_EQ(file.materialNames.count(), 0) << line;
        EXPECT_EQ(file.groups.size(), 1u) << line;
    }
}

TEST_F(ObjReadTest, SkipNormalsDropsThem)
{
    ZaWFObjFile file;
    ASSERT_TRUE(Read(file, "v 0 0 0\nvn 0 0 1\nvn 1\nf 1//2\n", true).empty());
    EXPECT_TRUE(file.normals.empty());
    EXPECT_EQ(file.vertices.size(), 1u);
    ASSERT_EQ(file.elements.size(), 1u);
    // The face keeps its normal index 2 although normals is empty, so after a read with
    // skipNormals the normal indices must not be used to look into that list.
    EXPECT_EQ(Ints(file.elements[0]->normalIndices), std::vector<int>{2});
}

TEST_F(ObjReadTest, GroupsAndTheirStates)
{
    // Names are separated by single blanks: a tab stays part of a name, and two blanks between
    // names give an empty name between them. Blanks before the first name and after the last add
    // none, so "g  a\tb  c " gives exactly "a\tb", "" and "c".
    ZaWFObjFile file;
    ASSERT_TRUE(Read(file,
                     "v 0 0 0\n"          // v0 [ungrouped]
                     "f 1 1 1\n"          // e0 [ungrouped]
                     "g arm leg\n"
                     "v 0 0 0\n"          // v1 arm leg
                     "f 1 1 1\n"          // e1 arm leg
                     "v 0 0 0\n"          // v2 arm leg: after g, no fallback
                     "g leg\n"
                     "f 1 1 1\n"          // e2 leg (the group found again)
                     "g\n"
                     "f 1 1 1\n"          // e3 [ungrouped]
                     "g  a\tb  c \n"
                     "v 0 0 0\n")         // v3: "a\tb", "", "c"
                    .empty());
    // Groups stand in the order of their first mention, after the default group. The second "g
    // leg" and the bare "g" add nothing, as they select groups that already exist.
    EXPECT_EQ(Names(file.groups), (std::vector<std::string>{"[ungrouped]", "arm", "leg", "a\tb",
                                                            "", "c"}));
    EXPECT_EQ(Names(file.vertices[0]->groups), std::vector<std::string>{"[ungrouped]"});
    EXPECT_EQ(Names(file.vertices[1]->groups), (std::vector<std::string>{"arm", "leg"}));
    EXPECT_EQ(Names(file.vertices[2]->groups), (std::vector<std::string>{"arm", "leg"}));
    EXPECT_EQ(Names(file.vertices[3]->groups), (std::vector<std::string>{"a\tb", "", "c"}));
    EXPECT_EQ(Names(file.elements[0]->groups), std::vector<std::string>{"[ungrouped]"});
    EXPECT_EQ(Names(file.elements[1]->groups), (std::vector<std::string>{"arm", "leg"}));
    // Compares pointers, not names: a second group that was also called "leg" would pass a
    // comparison by name.
    EXPECT_EQ(file.elements[2]->groups[0], file.groups[2]);
    EXPECT_EQ(Names(file.elements[3]->groups), std::vector<std::string>{"[ungrouped]"});
    EXPECT_TRUE(file.elements[1]->inGroup("leg"));
}

TEST_F(ObjReadTest, VerticesAfterElementsFallBackToTheDefaultGroup)
{
    // Without "g" or "usemtl" the state runs vertex data, elements, vertex
    // data; each change makes the default group current again.
    ZaWFObjFile file;
    ASSERT_TRUE(Read(file, "v 0 0 0\nf 1 1 1\nv 0 0 0\nf 1 1 1\nusemtl m\nv 0 0 0\nf 1 1 1\n")
                    .empty());
    for (const ZaWFVertex* v : file.vertices)
        EXPECT_EQ(Names(v->groups), std::vector<std::string>{"[ungrouped]"});
    // Returning to the default group reuses the existing object and does not append another one.
    EXPECT_EQ(file.groups.size(), 1u);
}

TEST_F(ObjReadTest, Materials)
{
    ZaWFObjFile file;
    ASSERT_TRUE(Read(file,
                     "mtllib first.mtl\n"
                     "mtllib  a.mtl b.mtl  \r\n"
                     "v 0 0 0\n"
                     "f 1 1 1\n"
                     "usemtl skin trailing words\n"
                     "f 1 1 1\n"
                     "usemtl cloth\n"
                     "usemtl skin\n"
                     "f 1 1 1\n"
                     "usemtlred\n"
                     "f 1 1 1\n")
                    .empty());
    // The last "mtllib" replaces the earlier one. All of its text with the outer blanks and the
    // carriage return removed is one string, so two library names stay joined by their blank.
    EXPECT_EQ(file.materialLib, "a.mtl b.mtl");
    // Names are listed once, in the order of first use, whether or not an element uses them:
    // "skin" is selected twice and "cloth" has no face. Unlike "mtllib", "usemtl" takes just the
    // first word, so "trailing words" is dropped.
    ASSERT_EQ(file.materialNames.count(), 3);
    EXPECT_EQ(file.materialNames[0], "skin");
    EXPECT_EQ(file.materialNames[1], "cloth");
    EXPECT_EQ(file.materialNames[2], "red");
    ASSERT_EQ(file.elements.size(), 4u);
    // A face before the first "usemtl" has a null material, which is not the same as an empty
    // name.
    EXPECT_TRUE(file.elements[0]->material.isNull());
    EXPECT_EQ(file.elements[1]->material, "skin");
    EXPECT_EQ(file.elements[2]->material, "skin");
    EXPECT_EQ(file.elements[3]->material, "red");
}

TEST_F(ObjReadTest, CancelStopsTheRead)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "v 1 2 3\n";
    int asked = 0;
    // The lambda has no captures, so it reaches the counter through the data pointer that is
    // passed to it.
    ztCancelHook = [](void* data) {
        ++*static_cast<int*>(data);
        return true;
    };
    ztCancelHookData = &asked;
    ZaWFObjFile file;
    Texts chain = Read(file, text);
    // The hook is global and its data points at a local variable, so both are reset before any
    // check, ahead of the end of this function.
    ztCancelHook = nullptr;
    ztCancelHookData = nullptr;
    EXPECT_EQ(chain, Texts{"Canceled."});
    // The first answer of true must end the read without asking again.
    EXPECT_EQ(asked, 1);
    // Every line is two statements: the vertex and the end of its line.
    EXPECT_EQ(file.vertices.size(), 25u);
}

TEST_F(ObjReadTest, NamedFiles)
{
    std::string dir = ::testing::TempDir() + "obj_read_test";
    // An existing directory is no error here, which matters when an earlier run ended at a failed
    // ASSERT and never reached remove_all.
    std::filesystem::create_directories(dir);
    std::string good = dir + "/good.obj";
    std::string bad = dir + "/bad.obj";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(good) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::ofstream(bad) << "v 0 0 0\nf 1 2\n";

    ZaWFObjFile file;
    file.read(good.c_str(), false);
    EXPECT_FALSE(ZtErrorPending());
    EXPECT_EQ(file.vertices.size(), 3u);
    // A second read starts from a cleared object.
    file.read(good.c_str(), false);
    EXPECT_EQ(file.vertices.size(), 3u);
    EXPECT_EQ(file.groups.size(), 1u);

    file.read(bad.c_str(), false);
    Texts chain = ChainTexts();
    ASSERT_GE(chain.size(), 2u);
    // Reading by name puts one more record on top of the chain that a stream read gives, naming
    // the file, so the face message moves to index 1.
    EXPECT_EQ(chain[0], "Unable to read '" + bad + "'.");
    EXPECT_EQ(chain[1], "Unable to read face element from group [ungrouped].");
    ztErrors.clear();

    std::string missing = dir + "/missing.obj";
    file.read(missing.c_str(), false);
    chain = ChainTexts();
    EXPECT_TRUE(ZtErrorPending());
    ASSERT_FALSE(chain.empty());
    // A file that cannot be opened is reported without the "Unable to read '...'" record, which is
    // how it differs from a file that was opened and failed.
    EXPECT_EQ(chain[0].find("Unable to read '"), std::string::npos);
    // The object is cleared even when the file cannot be opened, so nothing from the previous read
    // of bad.obj remains in it.
    EXPECT_TRUE(file.vertices.empty());
    ztErrors.clear();

    // A compressed file whose program fails is no silent end of input.
    std::string broken = dir + "/broken.obj.gz";
    std::ofstream(broken, std::ios::binary) << "\x1f\x8b\x08\x00garbage that gunzip rejects";
    file.read(broken.c_str(), false);
    chain = ChainTexts();
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain[0], "Unable to read '" + broken + "'.");
    ztErrors.clear();
    std::filesystem::remove_all(dir);
}

TEST_F(ObjReadTest, CompressedFiles)
{
    // Found under its own name, and under the name without ".gz".
    for (const std::string& name : {Data("exporters/compressed_strip.obj.gz"),
                                   Data("exporters/compressed_strip.obj")}) {
        ZaWFObjFile file;
        file.read(name.c_str(), false);
        // Comparing with an empty chain, instead of asking whether an error is pending, prints the
        // messages when the read fails.
        EXPECT_EQ(ChainTexts(), Texts{}) << name;
        EXPECT_EQ(file.vertices.size(), 6u) << name;
        EXPECT_EQ(file.elements.size(), 4u) << name;
        ztErrors.clear();
    }
}

TEST_F(ObjReadTest, ExporterStyleFiles)
{
    struct Case {
        const char* name;
        size_t vertices, textures, normals, elements, groups, materials;
    };
    // The group counts include the default group, so 1 means that the file adds none of its own.
    // The other counts are the number of records in each file and change if the data files are
    // edited.
    const Case cases[] = {
        {"samples/cube.obj", 8, 0, 0, 12, 2, 0},
        {"samples/color.obj", 8, 0, 0, 6, 2, 0},           // colours after xyz; no final line feed
        {"samples/cube_materials.obj", 8, 0, 0, 6, 2, 3},
        {"samples/primitives.obj", 8, 0, 0, 4, 1, 0},      // negative indices, "l", "p" skipped
        {"samples/teapot.obj", 3241, 1588, 3242, 3200, 2, 0},
        {"exporters/blender_cube.obj", 8, 14, 6, 6, 1, 1},
        {"exporters/crlf_quad.obj", 4, 4, 1, 1, 2, 1},
        {"exporters/negative_strip.obj", 6, 0, 1, 4, 2, 0},
        {"exporters/no_final_newline.obj", 3, 3, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        ZaWFObjFile file;
        ztErrors.clear();
        file.read(Data(c.name).c_str(), false);
        EXPECT_EQ(ChainTexts(), Texts{}) << c.name;
        EXPECT_EQ(file.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(file.textureVertices.size(), c.textures) << c.name;
        EXPECT_EQ(file.normals.size(), c.normals) << c.name;
        EXPECT_EQ(file.elements.size(), c.elements) << c.name;
        EXPECT_EQ(file.groups.size(), c.groups) << c.name;
        EXPECT_EQ(file.materialNames.count(), int(c.materials)) << c.name;
    }
}

}  // namespace

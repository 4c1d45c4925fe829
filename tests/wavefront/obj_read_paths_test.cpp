// The OBJ reader parses statements it finds whole in the stream's buffer in
// place, and reads plain decimals without the C library. Whatever it reads
// that way must come out exactly as the stream extraction reads it: the same
// records bit for bit, the same messages in the same order, the same stream
// state and the same characters left. The reference is the same reader on a
// stream whose locale reads like the classic one but is another object, so
// that every statement and number takes the stream's own extraction.

#include "wavefront/ZaWFObjFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"

namespace {

std::locale LookAlikeLocale()
{
    return std::locale(std::locale::classic(), new std::numpunct<char>);
}

std::string Bits(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", unsigned(u));
    return text;
}

std::string Ints(const ZtDArray<int>& a)
{
    std::string s = "[";
    for (int i = 0; i < a.count(); ++i)
        s += (i ? " " : "") + std::to_string(a[i]);
    return s + "]";
}

std::string Groups(const ZaWFGroupList& groups)
{
    std::string s = "{";
    for (const ZaWFGroup* g : groups)
        s += (g == nullptr ? std::string("<none>") : g->name.isNull() ? "<null>" : g->name.cStr()) + ";";
    return s + "}";
}

std::string Text(const ZtStr& s)
{
    return s.isNull() ? "<null>" : std::string("'") + s.cStr() + "'";
}

// Everything a read leaves in the object, one record a line.
std::string Describe(const ZaWFObjFile& file)
{
    std::string d = "lib " + Text(file.materialLib) + "\nmaterials";
    for (int i = 0; i < file.materialNames.count(); ++i)
        d += " " + Text(file.materialNames[i]);
    d += "\ngroups " + Groups(file.groups) + "\n";
    auto vertices = [&d](const char* what, const std::vector<ZaWFVertex*>& list) {
        for (const ZaWFVertex* v : list)
            d += std::string(what) + " " + Bits(v->x) + " " + Bits(v->y) + " " + Bits(v->z) + " " +
                 Groups(v->groups) + "\n";
    };
    vertices("v", file.vertices);
    vertices("vt", file.textureVertices);
    vertices("vn", file.normals);
    for (const ZaWFParamVertex* v : file.paramVertices)
        d += "vp " + Bits(v->x) + " " + Bits(v->y) + " " + Bits(v->z) + "\n";
    for (const ZaWFElement* e : file.elements)
        d += Text(e->kind) + " " + std::to_string(e->vertexCount) + " " + Ints(e->vertexIndices) + " " +
             Ints(e->textureIndices) + " " + Ints(e->normalIndices) + " " + Text(e->material) + " " +
             Groups(e->groups) + "\n";
    d += "surfaces " + std::to_string(file.surfaces.size()) + " curves " +
         std::to_string(file.curves.size()) + "\n";
    return d;
}

std::string Chain()
{
    std::string s;
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next())
        s += std::string("  ") + r->text().cStr() + "\n";
    ztErrors.clear();
    return s;
}

// The object, the messages, the stream state and what is left unread.
std::string ReadThrough(std::istream& in, bool skipNormals)
{
    ztErrors.clear();
    ZaWFObjFile file;
    file.read(in, skipNormals);
    std::string result = Describe(file) + "chain\n" + Chain();
    result += "state " + std::to_string(int(in.rdstate())) + "\n";
    in.clear();
    std::string rest;
    std::getline(in, rest, '\0');
    return result + "rest '" + rest + "'\n";
}

void ExpectSameAsExtraction(const std::string& text, bool skipNormals = false)
{
    std::istringstream direct(text);
    std::istringstream reference(text);
    reference.imbue(LookAlikeLocale());
    std::string a = ReadThrough(direct, skipNormals);
    std::string b = ReadThrough(reference, skipNormals);
    EXPECT_EQ(a, b) << "input:\n" << text;
}

class ObjReadPathsTest : public ::testing::Test {
 protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

const std::string kHead = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\nvn 0 1 0\n";

TEST_F(ObjReadPathsTest, NumbersOfEveryForm)
{
    // Plain decimals, exponents, leading zeros and plus signs, values that
    // overflow or flush to zero, denormals, digit strings too long for one
    // exact division, halfway cases, and texts that are no number at all.
    const char* const numbers[] = {
        "0", "-0", "+0", "1", "-1", "+1", "0.5", "-0.00000", "00012.50", "000.000", ".5", "-.5",
        "5.", "+.5", "0.01273", "123456.789012", "0.1234567890123456789", "1234567890123456789",
        "12345678901234567890", "9007199254740992", "9007199254740993", "9007199254740995.0",
        "0.30000000000000004", "1.00000005960464477539062501", "3.4028235e38", "3.4028236e38",
        "1234567", "12345678", "123456789", "1234567.8", "12345678.9", "0.1234567", "0.12345678",
        "0.123456789", "-00000000.00000000", "1234567812345678", "12345678123456789",
        "0.1234567812345678", "0.12345678123456789", "1234567890123456789.5", "123456789.123456789",
        "1e5", "1E-5", "2.5e+3", "-0.0e-0", "1e22", "1e23", "1e-22", "1e-23", "7e-46", "1e-310",
        "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
        "1e-400", "-1e-400", "1e400", "-1e400", "1.7976931348623157e308",
        "1.7976931348623159e308", "0.000000000000000000000000000000000000000000001",
        "100000000000000000000000000000000000000000000000000000000000000000000001",
        "0.0000000000000000000000000000000000000000000000000000000000000000000000001",
        "1e", "1e+", "1e-", "1ex", "1.5e3.2", "1e5e5", ".e5", "0e", "0e1", "0.e1", "..5", ".",
        "-", "+", "-.", "+-1", "e5", "1.2.3", "12abc", "0x1A", "inf", "nan", "1,5"};
    // Each number near the end of the text and with more lines after it,
    // so that it is read both character by character and in blocks.
    const std::string after = "\nv 5 6 7\nv 5 6 7\n";
    for (const char* n : numbers) {
        std::string t = n;
        ExpectSameAsExtraction("v " + t + " " + t + " " + t + "\n");
        ExpectSameAsExtraction("v " + t + " " + t + " " + t + after);
        ExpectSameAsExtraction("vt " + t + "\nvt 1 " + t + after);
        ExpectSameAsExtraction("vn " + t + " 0 " + t + after, true);
        ExpectSameAsExtraction("v 1 2 " + t);
    }
}

TEST_F(ObjReadPathsTest, LinesOfEveryShape)
{
    const std::string lines[] = {
        "v 1 2 3\n", "v 1 2 3 4\n", "v 1 2\n", "v 1\n", "v\n", "v \n", "v 1 2 3x\n",
        "v 1 2 3f 1 2 3\n", "v 1-2-3\n", "v 1.5.5 2\n", "v\t1\t2\t3\t\n", "v 1 2 3\r\n",
        "v 1 2\r\n", "v  1   2   3   \n", "v 1 \\\n 2 3\n", "v 1\v2 3\n", "v 1\f2\n",
        "v \xa0" "1 2 3\n", "vt 0.5 0.5\n", "vt 0.5\r\n", "vn 0 0 1\n", "vp 0.5 0.25\n",
        "f 1 2 3\n", "f 1/1 2/2 3/1\n", "f 1//1 2//2 3//1\n", "f 1/1/1 2/2/2 3/1/2\n",
        "f -1 -2 -3\n", "f -1/-1 -2/-2 -3/-1\n", "f 1 2 3\r\n", "f 1\t2\r3\n", "f 1 2 3 \n",
        "f 1// 2 3\n", "f 1/1/\t2 2 3\n", "f 1//+2 2 3\n", "f 1 2 \\\n 3\n", "f 1 2 \\\r\n 3\n",
        "f 1 2 \\ 3\n", "f 1 x 2\n", "f 1 +2 3\n", "f 1 2 3 # note\n", "f 1 2 99999999999\n",
        "f 1 2 2147483648\n", "f 1 2 -2147483648\n", "f 1 2 000000000000000003\n",
        "f 00000001 2 3\n", "f 1 2 0000000003\n", "f 1 2 00000000003\n", "f 1 2 3/00000001\n",
        "f 1/000000002/00000001 2 3\n", "f 1 2 2147483647\n", "f 1 2 12345678\n",
        "f 1 2 123456789\n", "f 1 2 -0000000003\n",
        "f 1 2 -\n", "f 1 2 -4\n", "f 0 1 2\n", "f 1/a 2 3\n", "f 1/ 2 3\n", "f 1/- 2 3\n",
        "f 1/0 2 3\n", "f 1/-3 2 3\n", "f 1//x 2 3\n", "f 1 2 3//\r\n", "f 1//-1 2 3\n",
        "f 1 2 4\n", "f\n", "f \n", "fo 1 2 3\n", "l 1 9\n", "l 1 2 \\x\n", "f 1 2 3\v\n",
        "f 1\xe9 2 3\n", std::string("f 1 2 3\0 4\n", 10), "# comment\n", "#comment\n", "\n", "\r\n", "   \n",
        "\tv 1 2 3\n", " f 1 2 3\n", "\vv 1 2 3\n", "\xa0v 1 2 3\n", "s 1\n", "o thing\n",
        "unknownkeyword 1 2\n", "vx 1 2 3\n", "g arm leg\n", "g\n", "usemtl red\n",
        "usemtl\n", "mtllib lib.mtl\n", "deg 3\n", "cstype bezier\n", "v 1 2 3",
        "f 1 2 3", "f 1/1 2/2 3", "f 1 2 3 \\", "f 1 2 3//"};
    for (const std::string& line : lines) {
        ExpectSameAsExtraction(kHead + line + "v 5 6 7\nf 1 2 3\n");
        ExpectSameAsExtraction(kHead + line);
        ExpectSameAsExtraction(line + kHead);
    }
    // Faces with more corners than fit on the stack.
    std::string many = "f";
    for (int i = 0; i < 200; ++i)
        many += " " + std::to_string(i % 3 + 1) + "/" + std::to_string(i % 2 + 1);
    ExpectSameAsExtraction(kHead + many + "\n" + many + " x\n");
}

// A fixed-seed stream of statements put together from pieces that are
// mostly well formed, so that reads get far before an error, if any.
std::string RandomText(std::mt19937& random)
{
    const char* const keywords[] = {"v", "v", "v", "vt", "vt", "vn", "f", "f", "f", "l", "fo",
                                    "#", "g a", "usemtl m", "", " ", "s", "vx"};
    const char* const numbers[] = {"0", "1", "-1", "0.5", "-0.25", "+2", "00012.5", "1e3", "2.5E-2",
                                   ".5", "5.", "0.01273", "123.456789", "1e400", "1e-400", "x", "-",
                                   "1e", "9007199254740993", "0.30000000000000004"};
    const char* const entries[] = {"1", "2", "3", "-1", "-2", "1/1", "2/2", "3/1", "1//1", "2//2",
                                   "1/1/1", "-1/-1/-1", "0", "9", "1/", "1//", "a", "+1", "1/x"};
    const char* const gaps[] = {" ", " ", " ", "  ", "\t", " \r", " \\\n", " \\\r\n"};
    const char* const ends[] = {"\n", "\n", "\n", "\n", "\r\n", " \n", "\t\n"};
    auto pick = [&random](const auto& list) {
        return list[random() % (sizeof list / sizeof list[0])];
    };
    std::string text;
    int lines = 4 + int(random() % 40);
    for (int i = 0; i < lines; ++i) {
        std::string keyword = pick(keywords);
        text += keyword;
        bool face = keyword == "f" || keyword == "l" || keyword == "fo";
        // Now and then a piece of any kind: a statement that may fail.
        auto odd = [&random]() { return random() % 40 == 0; };
        int count = odd() ? int(random() % 2) : 1 + int(random() % 4);
        for (int k = 0; k < count; ++k) {
            text += face || odd() ? pick(gaps) : gaps[random() % 6];
            text += face ? (odd() ? pick(entries) : entries[random() % 12])
                         : (odd() ? pick(numbers) : numbers[random() % 13]);
        }
        if (random() % 50 == 0)
            break;  // the last line without its line feed
        text += pick(ends);
    }
    return text;
}

TEST_F(ObjReadPathsTest, RandomStatementsReadAsTheExtractionReadsThem)
{
    std::mt19937 random(20261219);
    for (int i = 0; i < 3000; ++i) {
        std::string text = kHead + RandomText(random);
        ExpectSameAsExtraction(text, i % 5 == 0);
        if (HasFailure())
            break;
    }
}

// Well-formed statements only, so that a long text reads to its end.
std::string GoodText(std::mt19937& random, size_t size)
{
    const char* const numbers[] = {"0", "1", "-1", "0.5", "-0.25", "+2", "00012.5", "1e3",
                                   "2.5E-2", ".5", "5.", "0.01273", "123.456789", "1e-400",
                                   "9007199254740993", "0.30000000000000004", "-0.00000"};
    const char* const gaps[] = {" ", " ", " ", "  ", "\t"};
    auto pick = [&random](const auto& list) {
        return std::string(list[random() % (sizeof list / sizeof list[0])]);
    };
    std::string text;
    int v = 0, vt = 0, vn = 0;
    while (text.size() < size) {
        int kind = int(random() % 8);
        if (kind < 3) {
            const char* keyword = kind == 0 ? "v" : kind == 1 ? "vt" : "vn";
            (kind == 0 ? v : kind == 1 ? vt : vn) += 1;
            text += keyword;
            for (int k = 0, n = 1 + int(random() % 3); k < n; ++k)
                text += pick(gaps) + pick(numbers);
        } else if (kind < 6 && v > 0) {
            text += "f";
            int form = int(random() % 4);
            for (int k = 0, n = 3 + int(random() % 3); k < n; ++k) {
                int a = 1 + int(random() % unsigned(v));
                text += (random() % 9 ? pick(gaps) : std::string(" \\\n")) +
                        (random() % 2 ? std::to_string(a) : std::to_string(a - v - 1));
                if ((form == 1 || form == 3) && vt > 0)
                    text += "/" + std::to_string(1 + int(random() % unsigned(vt)));
                else if (form >= 2)
                    text += "/";
                if (form >= 2 && vn > 0)
                    text += "/" + std::to_string(1 + int(random() % unsigned(vn)));
                else if (form >= 2)
                    text.resize(text.size() - (form == 2 ? 1 : 0));
            }
        } else if (kind == 6) {
            text += random() % 2 ? "# a comment" : "g part" + std::to_string(random() % 3);
        } else {
            text += "usemtl m" + std::to_string(random() % 3);
        }
        text += random() % 4 ? "\n" : "\r\n";
    }
    return text;
}

TEST_F(ObjReadPathsTest, NamedFilesAcrossBufferBoundaries)
{
    // Long enough that statements straddle every refill of the file's
    // buffer; read once through the named file and once through the
    // reference stream.
    std::mt19937 random(7);
    std::string text = kHead + GoodText(random, 300000);
    std::string dir = ::testing::TempDir() + "obj_read_paths_test";
    std::filesystem::create_directories(dir);
    std::string path = dir + "/big.obj";
    std::ofstream(path, std::ios::binary) << text;

    ZaWFObjFile named;
    named.read(path.c_str(), false);
    std::string chain = Chain();
    EXPECT_EQ(chain, "");
    std::string a = Describe(named) + chain;
    std::istringstream reference(text);
    reference.imbue(LookAlikeLocale());
    ZaWFObjFile streamed;
    streamed.read(reference, false);
    std::string b = Describe(streamed) + Chain();
    EXPECT_GT(named.vertices.size(), 1000u);
    EXPECT_GT(named.elements.size(), 1000u);
    EXPECT_EQ(a, b);
    std::filesystem::remove_all(dir);
}

TEST_F(ObjReadPathsTest, RecordsLiveAndDieOnAnyThread)
{
    // Records made on one thread are deleted on another, while both threads
    // keep making and deleting records of their own.
    std::string text = kHead;
    for (int i = 0; i < 3000; ++i)
        text += "v 1 2 3\nvt 0.5 0.5\nf 1/1 2/2 3/1\n";
    auto readOne = [&text]() {
        auto file = std::make_unique<ZaWFObjFile>();
        std::istringstream in(text);
        file->read(in, false);
        return file;
    };
    std::unique_ptr<ZaWFObjFile> fromMain = readOne();
    std::unique_ptr<ZaWFObjFile> fromWorker;
    std::thread worker([&]() {
        fromWorker = readOne();
        fromMain.reset();
        for (int i = 0; i < 3; ++i)
            readOne();
    });
    for (int i = 0; i < 3; ++i)
        readOne();
    worker.join();
    ASSERT_TRUE(fromWorker);
    EXPECT_EQ(fromWorker->elements.size(), 3000u);
    EXPECT_EQ(fromWorker->elements.back()->vertexIndices[2], 3);
    ZaWFElement* copy = new ZaWFElement(*fromWorker->elements[5]);
    fromWorker.reset();
    EXPECT_EQ(copy->textureIndices[1], 2);
    delete copy;
}

TEST_F(ObjReadPathsTest, RecordsAreMadeAndFreedAsAnyObject)
{
    // Every way of making a record: plain and nothrow new, derived kinds,
    // arrays that build records in place, and standard containers.
    ZaWFVertex* v = new ZaWFVertex(1, 2, 3);
    ZaWFVertex* w = new (std::nothrow) ZaWFVertex(*v);
    ZaWFParamVertex* pv = new ZaWFParamVertex;
    ZaWFElement* e = new ZaWFElement;
    e->addVertexIndex(7);
    ZtDArray<ZaWFVertex> inPlace(3);
    inPlace[2] = *w;
    ZtDArray<ZaWFElement> elements(2);
    elements[1] = *e;
    std::vector<ZaWFVertex> plain(2, *v);
    auto owned = std::make_unique<ZaWFElement>(*e);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(v, w);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(e) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(inPlace[2].z, 3.0f);
    EXPECT_EQ(elements[1].vertexIndices[0], 7);
    EXPECT_EQ(plain[1].y, 2.0f);
    EXPECT_EQ(owned->vertexCount, 1);
    EXPECT_EQ(pv->marker, ZaWFVertex::kMarker);
    delete v;
    delete w;
    delete pv;
    delete e;
}

}  // namespace

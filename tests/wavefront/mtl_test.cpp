// The MTL material library: the character-level reader with its twelve
// keywords and the exact messages of malformed statements, colours of
// exactly three numbers, map options and "refl", skipping of whole lines,
// the array of materials (no empty entries whatever the count), copies that
// own their materials, the writer's exact text and a read of the written
// text, reading and writing named files with the messages on top, and the
// default library path in child processes with environments of their own.

#include "wavefront/ZaWFMaterialLib.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"

using namespace std::string_literals;

namespace {

// A null string and an empty one compare differently here: null gives "<null>", empty gives "".
// The explicit std::string on one branch makes both branches of the conditional the same type.
std::string Show(const ZtStr& s)
{
    return s.isNull() ? "<null>" : std::string(s.cStr());
}

// "%g" keeps six significant digits, so the float nearest 0.1 prints as "0.1" and 1e-3 as "0.001".
// Expected strings can therefore be written as in the MTL text, but two values that differ past
// the sixth digit look equal.
std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// An unset colour gives an empty string. Describe tests isNull() before it calls this, so an unset
// colour leaves no bare "Ka=" in its line.
std::string Color(const ZtNullable<ZtFColor>& c)
{
    if (c.isNull())
        return "";
    return Number(c.value().red) + "," + Number(c.value().green) + "," + Number(c.value().blue);
}

// One material in one line: its name and every field that is set.
std::string Describe(const ZaWFMaterial& m)
{
    // The fields come out in this fixed order, whatever order the statements had. A text with
    // map_Kd before Ns is still expected as "a Ns=1 map_Kd=x", so a new field here must also go
    // into the expected strings at its place.
    std::string out = Show(m.name);
    if (!m.ambient.isNull())
        out += " Ka=" + Color(m.ambient);
    if (!m.diffuse.isNull())
        out += " Kd=" + Color(m.diffuse);
    if (!m.specular.isNull())
        out += " Ks=" + Color(m.specular);
    if (!m.shininess.isNull())
        out += " Ns=" + Number(m.shininess.value());
    if (!m.alpha.isNull())
        out += " d=" + Number(m.alpha.value());
    if (!m.textureMap.isNull())
        out += " map_Kd=" + Show(m.textureMap);
    if (!m.alphaMap.isNull())
        out += " map_d=" + Show(m.alphaMap);
    if (!m.reflectionMap.isNull())
        out += " refl=" + Show(m.reflectionMap);
    return out;
}

// Every material, "; " between them. A null entry shows as "<null entry>".
std::string Describe(const ZaWFMaterialLib& lib)
{
    std::string out;
    for (int i = 0; i < lib.materials.count(); ++i) {
        if (i > 0)
            out += "; ";
        out += lib.materials[i] != nullptr ? Describe(*lib.materials[i]) : "<null entry>";
    }
    return out;
}

// The process-wide chain newest first as "E text" / "W text", " | " between.
std::string TakeMessages()
{
    // Newest first puts the message of the outer step before the cause it wraps, as in "Unable to
    // read ..." followed by "Unable to read data from ...". The chain is emptied at the end, so a
    // second call without new errors gives "".
    std::string out;
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next()) {
        if (!out.empty())
            out += " | ";
        out += std::string(r->isError() ? "E " : "W ") + r->text().cStr();
    }
    ztErrors.clear();
    return out;
}

std::string ReadWhole(const std::string& path)
{
    // Binary mode hands over the bytes untranslated, which the byte-for-byte comparisons of
    // written files depend on. A file that cannot be opened gives the same empty string as an
    // empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DataPath(const char* name)
{
    return std::string(MORLOX_TEST_DATA) + "/mtl/" + name;
}

// A directory of its own for one test, removed with all its contents when the object goes out of
// scope. A copy would hold the same path and delete it under the other object, so keep it as a
// plain local variable that outlives every use of its files.
class TempDir {
  public:
    TempDir()
    {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/za_mtl_testXXXXXX";
        path_ = mkdtemp(tmpl) ? tmpl : "";
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& path() const { return path_; }
    std::string file(const char* name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The stream is a local, so it is flushed and closed on return and the caller can stat or read the
// file at once. An existing file is truncated.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// One text to read, with the expected result in the forms of Describe and TakeMessages. The text
// is a std::string and not a pointer so that it can hold a zero byte.
struct ReadCase {
    const char* what;
    std::string text;
    const char* materials;
    const char* messages;
};

// The materials are compared even when a message is expected, because what was read before a
// failure has to stay in the library. EXPECT instead of ASSERT lets the remaining cases of a table
// run after a mismatch.
void ExpectReads(const ReadCase& c)
{
    ztErrors.clear();
    ZaWFMaterialLib lib;
    std::istringstream in(c.text);
    lib.read(in);
    EXPECT_EQ(Describe(lib), c.materials) << c.what;
    EXPECT_EQ(TakeMessages(), c.messages) << c.what;
}

TEST(ZaWFMaterialLibRead, StatementsAndTheirValues)
{
    // No case in this table may leave a message: statements that are not kept, indented lines and
    // values in front of the first newmtl are passed over silently. The case with the zero byte
    // needs the s suffix, since building a std::string from a plain literal would end the text
    // right after "Kd".
    const ReadCase cases[] = {
        {"every kept statement",
         "newmtl skin\nKa 0.1 0.2 0.3\nKd 1 0.5 0\nKs 0.9 0.9 0.9\nNs 96\nd 0.5\n"
         "map_Kd skin.png\nmap_d alpha.png\nrefl -type sphere chrome.rfl\n",
         "skin Ka=0.1,0.2,0.3 Kd=1,0.5,0 Ks=0.9,0.9,0.9 Ns=96 d=0.5 map_Kd=skin.png "
         "map_d=alpha.png refl=chrome.rfl",
         ""},
        {"empty input", "", "", ""},
        {"comments and blank lines only", "# nothing\n\n   \n#\n", "", ""},
        {"colours outside 0 to 1 stay as read", "newmtl a\nKd -1 2.5 1e-3\n", "a Kd=-1,2.5,0.001", ""},
        {"the second colour wins", "newmtl a\nKd 1 0 0\nKd 0 1 0\n", "a Kd=0,1,0", ""},
        {"a later value replaces an earlier one", "newmtl a\nNs 1\nNs 2\nd 0.1\nd 0.2\nmap_Kd x\nmap_Kd y\n",
         "a Ns=2 d=0.2 map_Kd=y", ""},
        {"indented statements are skipped",
         "newmtl a\n  Kd 1 0 0\n\tKs 1 1 1\n \tNs 5\nd 0.5\n", "a d=0.5", ""},
        {"statements not kept are skipped",
         "newmtl a\nillum 2\nTf 1 1 1\nNi 1.5\nTr 0.1\nKe 1 1 1\nKd 1 1 1\n", "a Kd=1,1,1", ""},
        {"other map kinds are skipped",
         "newmtl a\nmap_Ka amb.png\nmap_Ks spec.png\nmap_bump -bm 1 n.png\nbump n.png\ndisp d.png\n"
         "map_Kd t.png\n",
         "a map_Kd=t.png", ""},
        {"the spectral and xyz forms give no colour and no message",
         "newmtl a\nKa spectral file.rfl 1.0\nKd XyZ 1 1 1\nKs SPECTRAL s.rfl\nNs 3\n", "a Ns=3", ""},
        {"a material named twice stays twice", "newmtl a\nKd 1 0 0\nnewmtl b\nnewmtl a\nKd 0 0 1\n",
         "a Kd=1,0,0; b; a Kd=0,0,1", ""},
        {"the last line without a line feed", "newmtl a\nd 0.25", "a d=0.25", ""},
        {"a last map name without a line feed", "newmtl a\nmap_Kd t.png", "a map_Kd=t.png", ""},
        {"a last reflection without a line feed", "newmtl a\nrefl -type cube_top r.rfl",
         "a refl=r.rfl", ""},
        {"carriage returns end words and lines", "newmtl a\r\nKd 1 0 0\r\nrefl -type sphere r.rfl \r\n",
         "a Kd=1,0,0 refl=r.rfl", ""},
        {"statements before the first material are dropped",
         "Kd 1 0 0\nNs 4\nmap_Kd t.png\nrefl x r.rfl\nnewmtl a\n", "a", ""},
        {"the rest of a statement's line is skipped", "newmtl a b c\nKd 1 1 1 1 # four\nNs 2 3\n",
         "a Kd=1,1,1 Ns=2", ""},
        {"a zero byte inside a keyword keeps it from matching", "newmtl a\nKd\0 1 1 1\nNs 1\n"s,
         "a Ns=1", ""},
    };
    for (const ReadCase& c : cases)
        ExpectReads(c);
}

TEST(ZaWFMaterialLibRead, KeywordsAreTheirFirstSixCharacters)
{
    // "newmtl" and "map_Kd" are six characters long and need no blank after them. In "map_Kdx
    // tex.png" the keyword ends before the x, the name is read as "x", and " tex.png" goes with
    // the skipped rest of the line.
    const ReadCase cases[] = {
        {"a letter glued to map_Kd is the map name", "newmtl a\nmap_Kdx tex.png\nNs 1\n",
         "a Ns=1 map_Kd=x", ""},
        {"a word glued to newmtl is the name", "newmtlfoo bar\nKd 1 1 1\n", "foo Kd=1,1,1", ""},
        {"keywords compare case-sensitively", "newmtl a\nkd 1 0 0\nKD 1 0 0\nNS 3\nMap_Kd t\n", "a", ""},
    };
    for (const ReadCase& c : cases)
        ExpectReads(c);
}

TEST(ZaWFMaterialLibRead, MapOptions)
{
    // The option decides how many numbers go before the name: two for -s and -mm, three for -o,
    // one for -bm. So "-s 1 2 3 tex.png" uses up 1 and 2 and takes "3" as the name, while "-o 0
    // 0.5 1 alpha.png" reaches alpha.png. A missing or unreadable number is an error and leaves
    // the map unset.
    const ReadCase cases[] = {
        {"-s with two numbers", "newmtl a\nmap_Kd -s 1 2 tex.png\n", "a map_Kd=tex.png", ""},
        {"-s with three numbers takes the third", "newmtl a\nmap_Kd -s 1 2 3 tex.png\nNs 1\n",
         "a Ns=1 map_Kd=3", ""},
        {"-o with three numbers", "newmtl a\nmap_d -o 0 0.5 1 alpha.png\n", "a map_d=alpha.png", ""},
        {"-bm with one number", "newmtl a\nmap_Kd -bm 0.25 b.png\n", "a map_Kd=b.png", ""},
        {"-mm with two numbers", "newmtl a\nmap_d -mm 0 1 m.png\n", "a map_d=m.png", ""},
        {"an option not understood is the name", "newmtl a\nmap_Kd -clamp on tex.png\n",
         "a map_Kd=-clamp", ""},
        {"only one option is understood", "newmtl a\nmap_Kd -s 1 1 -o 0 0 0 tex.png\n",
         "a map_Kd=-o", ""},
        {"an option with a word for a number", "newmtl a\nmap_Kd -s one 1 tex.png\n", "a",
         "E Unable to read texture attribute."},
        {"an option at the end of input", "newmtl a\nmap_d -mm 0", "a",
         "E Unable to read dissolve attribute."},
    };
    for (const ReadCase& c : cases)
        ExpectReads(c);
}

TEST(ZaWFMaterialLibRead, Reflection)
{
    // The name is what follows the last blank, once trailing blanks and tabs are cut. A tab does
    // not separate words: "-type sphere<tab>chrome.rfl" gives "sphere<tab>chrome.rfl", and
    // "refl<tab>chrome.rfl" has no blank at all, which is an error.
    const ReadCase cases[] = {
        {"projection options are dropped", "newmtl a\nrefl -type sphere -mm 0 1 chrome.rfl\n",
         "a refl=chrome.rfl", ""},
        {"the name alone", "newmtl a\nrefl chrome.rfl\nNs 2\n", "a Ns=2 refl=chrome.rfl", ""},
        {"trailing blanks and tabs are dropped", "newmtl a\nrefl -type sphere chrome.rfl \t \n",
         "a refl=chrome.rfl", ""},
        {"a tab before the last word is part of the name", "newmtl a\nrefl -type sphere\tchrome.rfl\n",
         "a refl=sphere\tchrome.rfl", ""},
        {"only a tab before the name", "newmtl a\nrefl\tchrome.rfl\nNs 2\n", "a",
         "E Invalid reflection parameters."},
        {"nothing after refl", "newmtl a\nrefl\nNs 2\n", "a", "E Invalid reflection parameters."},
    };
    for (const ReadCase& c : cases)
        ExpectReads(c);
}

TEST(ZaWFMaterialLibRead, MalformedStatementsStopWithTheirMessage)
{
    // For colours the first word decides the message: if it is present but not a number in float
    // range it is an unknown keyword, while a missing first number or a bad later one is "Unable
    // to read data". The material whose statement fails stays in the library. At the end of input,
    // "Kd" with nothing behind it is dropped silently, but "Ks " with a blank already counts as a
    // statement and fails.
    const ReadCase cases[] = {
        {"newmtl without a name", "newmtl", "", "E Unable to read material name."},
        {"newmtl with only blanks", "newmtl a\nnewmtl  \n \n", "a", "E Unable to read material name."},
        {"one number for a colour", "newmtl a\nKd 0.5\nKs 1 1 1\n", "a",
         "E Unable to read data from diffuse attribute section."},
        {"two numbers for a colour", "newmtl a\nKa 0.5 0.5\nnewmtl b\n", "a",
         "E Unable to read data from ambient attribute section."},
        {"a colour at the end of input", "newmtl a\nKs ", "a",
         "E Unable to read data from specular attribute section."},
        {"a name for a colour", "newmtl a\nKd red 0 0\n", "a",
         "E Unknown keyword 'red' in the diffuse attribute section."},
        {"a number with a tail", "newmtl a\nKs 1x 0 0\n", "a",
         "E Unknown keyword '1x' in the specular attribute section."},
        {"an infinite first number", "newmtl a\nKd inf 0 0\n", "a",
         "E Unknown keyword 'inf' in the diffuse attribute section."},
        {"a first number too large for a float", "newmtl a\nKd 1e39 0 0\n", "a",
         "E Unknown keyword '1e39' in the diffuse attribute section."},
        {"a later number too large for a float", "newmtl a\nKa 0 1e39 0\n", "a",
         "E Unable to read data from ambient attribute section."},
        {"a word for shininess", "newmtl a\nNs high\n", "a", "E Unable to read shininess attribute."},
        {"shininess too large for a float", "newmtl a\nNs 1e300\n", "a",
         "E Unable to read shininess attribute."},
        {"alpha just above what the largest float is written as", "newmtl a\nd 3.40284e38\n", "a",
         "E Unable to read alpha attribute."},
        {"alpha at the end of input", "newmtl a\nd\n", "a", "E Unable to read alpha attribute."},
        {"a word for alpha", "newmtl a\nd opaque\n", "a", "E Unable to read alpha attribute."},
        {"map_Kd at the end of input", "newmtl a\nmap_Kd  \n", "a", "E Unable to read texture attribute."},
        {"map_d at the end of input", "newmtl a\nmap_d ", "a", "E Unable to read dissolve attribute."},
        {"reading stops at the first failure", "newmtl a\nKd x 0 0\nnewmtl b\nKd 1 1 1\n", "a",
         "E Unknown keyword 'x' in the diffuse attribute section."},
        {"values read before the failure stay", "newmtl a\nKd 1 1 1\nnewmtl b\nNs 5\nd ?\nnewmtl c\n",
         "a Kd=1,1,1; b Ns=5", "E Unable to read alpha attribute."},
        {"a failure before the first material", "Kd 1 0\nnewmtl a\n", "",
         "E Unable to read data from diffuse attribute section."},
        {"a keyword cut off by the end of input is dropped", "newmtl a\nKd", "a", ""},
        {"a statement keyword cut off by the end of input", "newmtl a\nrefl", "a", ""},
    };
    for (const ReadCase& c : cases)
        ExpectReads(c);
}

TEST(ZaWFMaterialLibRead, SkippedLinesAreSkippedWhole)
{
    // The skipped lines hold statements far from their start; none of them
    // may be read.
    std::string pad(80, 'x');
    // Much longer than a line buffer of usual size, so skipping in pieces has to go on until the
    // line feed. If it stopped early, the remainder would be read as a new statement and "newmtl
    // b" would show up as a second material.
    std::string longPad(200000, ' ');
    // In the last case the padding is glued to the third number, as "1xxx...". That number is
    // still read as 1 and its tail skipped, whereas a first number with a tail, such as "1x", is
    // refused as an unknown keyword.
    const ReadCase cases[] = {
        {"a comment with a statement after 80 characters", "newmtl a\n#" + pad + "Kd 1 0 0\n", "a", ""},
        {"an unknown keyword with a statement after 80 characters",
         "newmtl a\nKe" + pad + "newmtl b\n", "a", ""},
        {"an indented line with a statement far out", "newmtl a\n" + longPad + "newmtl b\nNs 2\n",
         "a Ns=2", ""},
        {"illum with a long tail", "newmtl a\nillum 2" + longPad + "d 0.5\nd 0.75\n", "a d=0.75", ""},
        {"the tail of a statement's line", "newmtl a\nKd 1 1 1" + pad + " Ns 7\n", "a Kd=1,1,1", ""},
    };
    for (const ReadCase& c : cases)
        ExpectReads(c);
}

TEST(ZaWFMaterialLibRead, ArrayHoldsExactlyTheMaterialsRead)
{
    // The array grows in steps while reading; afterwards it holds exactly
    // the materials, in file order, without an empty entry, whether reading
    // ended well or stopped on a failure.
    for (int count : {1, 24, 25, 26, 50, 51, 77}) {
        // The counts lie on and around 25 and 50, with 1 and 77 as a short and a long list. Each
        // is read once to the end and once with a failure, so that both ways out of the reader
        // have to leave the array at its exact size.
        for (bool failing : {false, true}) {
            std::string text;
            for (int i = 0; i < count; ++i)
                text += "newmtl m" + std::to_string(i) + "\nKd 1 1 1\n";
            // "Ns none" belongs to the last material and fails there, so the count is unchanged.
            // "late" stands behind the failure and would raise the count by one if reading went
            // on.
            if (failing)
                text += "Ns none\nnewmtl late\n";
            ztErrors.clear();
            ZaWFMaterialLib lib;
            std::istringstream in(text);
            lib.read(in);
            // ASSERT, because the loop below indexes up to count and must not run on a shorter
            // array.
            ASSERT_EQ(lib.materials.count(), count) << count << (failing ? " failing" : "");
            for (int i = 0; i < count; ++i) {
                ASSERT_NE(lib.materials[i], nullptr) << i;
                EXPECT_EQ(Show(lib.materials[i]->name), "m" + std::to_string(i));
            }
            EXPECT_EQ(TakeMessages(), failing ? "E Unable to read shininess attribute." : "");
        }
    }
}

TEST(ZaWFMaterialLibRead, ReadingAgainAppendsBehindTheMaterialsHeld)
{
    // The same library takes both reads with no clear() between them, so the second text adds to
    // the first: a stays at index 0 and b follows at index 1.
    ZaWFMaterialLib lib;
    std::istringstream first("newmtl a\nKd 1 0 0\n");
    lib.read(first);
    // Values in front of the second text's first material must not land in
    // the material already held.
    std::istringstream second("Kd 0 1 0\nnewmtl b\n");
    lib.read(second);
    EXPECT_EQ(Describe(lib), "a Kd=1,0,0; b");
    EXPECT_EQ(TakeMessages(), "");
}

TEST(ZaWFMaterialLibRead, ColorStatementOnItsOwn)
{
    // A result of 0 stands for two outcomes: a spectral or xyz form, which is passed over without
    // a message, and a malformed statement, which leaves an error. A caller has to look at the
    // pending errors to tell them apart.
    struct Case {
        const char* text;
        int result;
        const char* color;  // the three floats afterwards
        const char* rest;   // what is left in the stream
        const char* messages;
    };
    // In " 0.25\nKs 1 1 1\n" the search for the second number crosses the line feed and stops at
    // "Ks", so the rest starts with the next statement. After a good colour the line feed is still
    // in the stream, and skipping the rest of the line is left to the caller.
    const Case cases[] = {
        {" 0.25 0.5 1\nnext", 1, "0.25,0.5,1", "\nnext", ""},
        {" Spectral file.rfl 2\n", 0, "-1,-1,-1", " file.rfl 2\n", ""},
        {" xyz 1 1 1\n", 0, "-1,-1,-1", " 1 1 1\n", ""},
        {" 0.25\nKs 1 1 1\n", 0, "-1,-1,-1", "Ks 1 1 1\n", "E Unable to read data from diffuse attribute section."},
        {" nan 0 0\n", 0, "-1,-1,-1", " 0 0\n", "E Unknown keyword 'nan' in the diffuse attribute section."},
        {"   \n", 0, "-1,-1,-1", "", "E Unable to read data from diffuse attribute section."},
    };
    for (const Case& c : cases) {
        ztErrors.clear();
        std::istringstream in(c.text);
        // Starting at -1 makes an untouched result visible. The case with the single number 0.25
        // still expects -1 for red, so the three floats may be stored only once all of them have
        // been read.
        float r = -1, g = -1, b = -1;
        EXPECT_EQ(ZaWFReadMtlColor("diffuse", in, &r, &g, &b), c.result) << c.text;
        EXPECT_EQ(Number(r) + "," + Number(g) + "," + Number(b), c.color) << c.text;
        in.clear();
        // The stream buffer iterator takes every character, blanks and line feeds included, where
        // the >> operator would skip them. The extra parentheses keep the line from being parsed
        // as a function declaration.
        std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rest, c.rest) << c.text;
        EXPECT_EQ(TakeMessages(), c.messages) << c.text;
    }
}

TEST(ZaWFMaterialLibRead, FileWrittenByAModellingTool)
{
    ZaWFMaterialLib lib;
    // Messages are checked before the materials, so a file that could not be opened shows up by
    // its error text first. Fields a material does not set are absent from the expected text and
    // do not appear as defaults.
    lib.read(DataPath("exported.mtl").c_str());
    EXPECT_EQ(TakeMessages(), "");
    EXPECT_EQ(Describe(lib),
              "body_skin Ka=0.05,0.04,0.03 Kd=0.8,0.62,0.51 Ks=0.15,0.15,0.15 Ns=32 d=1 "
              "map_Kd=textures/skin_diffuse.png; "
              "hair Kd=0.1,0.07,0.05 Ns=10 d=0.85 map_d=textures/hair_alpha.png refl=textures/studio.rfl; "
              "eye_glass Ks=1,1,1 Ns=200");
}

TEST(ZaWFMaterialLibRead, SampleLibraries)
{
    struct Case {
        const char* file;
        const char* materials;
    };
    // The material names are the same in all five files and four files are called cube.mtl, so the
    // colour alone shows which file was read. A path that lost its directory would give white
    // instead of red, green or blue.
    const Case cases[] = {
        {"samples/cube.mtl", "foo Kd=1,1,1; bar Kd=1,1,1; baz Kd=1,1,1"},
        {"samples/yellow.mtl", "foo Kd=1,1,0; bar Kd=1,1,0; baz Kd=1,1,0"},
        {"samples/red/cube.mtl", "foo Kd=1,0,0; bar Kd=1,0,0; baz Kd=1,0,0"},
        {"samples/green/cube.mtl", "foo Kd=0,1,0; bar Kd=0,1,0; baz Kd=0,1,0"},
        {"samples/blue/cube.mtl", "foo Kd=0,0,1; bar Kd=0,0,1; baz Kd=0,0,1"},
    };
    for (const Case& c : cases) {
        ZaWFMaterialLib lib;
        lib.read(DataPath(c.file).c_str());
        EXPECT_EQ(Describe(lib), c.materials) << c.file;
        EXPECT_EQ(TakeMessages(), "") << c.file;
    }
}

TEST(ZaWFMaterialLibFind, FirstWholeCaseSensitiveMatch)
{
    ZaWFMaterialLib lib;
    std::istringstream in("newmtl skin\nNs 1\nnewmtl Skin\nNs 2\nnewmtl skin\nNs 3\nnewmtl skinny\n");
    lib.read(in);
    // The lines below index up to 3, so a wrong count has to end the test here.
    ASSERT_EQ(lib.materials.count(), 4);
    // Pointers are compared, not names: find returns the material held by the library. "skin"
    // occurs at 0 and 2, and the first one wins. "ski" finds nothing although three of the names
    // contain it in some case or as a beginning.
    EXPECT_EQ(lib.find("skin"), lib.materials[0]);
    EXPECT_EQ(lib.find("Skin"), lib.materials[1]);
    EXPECT_EQ(lib.find("skinny"), lib.materials[3]);
    EXPECT_EQ(lib.find("ski"), nullptr);
    EXPECT_EQ(lib.find("SKIN"), nullptr);
    EXPECT_EQ(lib.find(""), nullptr);
    EXPECT_EQ(ZaWFMaterialLib().find("skin"), nullptr);
}

ZaWFMaterialLib TwoMaterials()
{
    ZaWFMaterialLib lib;
    std::istringstream in("newmtl a\nKd 1 0 0\nmap_Kd a.png\nnewmtl b\nd 0.5\n");
    lib.read(in);
    // These three are set by hand because the text came from a string stream. They differ from the
    // empty state, so the copy tests can see which of them travel: name and modTime do, baseDir
    // does not.
    lib.name = "lib.mtl";
    lib.modTime = 1234;
    lib.baseDir = "/models";
    return lib;
}

TEST(ZaWFMaterialLibCopy, CopiesOwnTheirMaterials)
{
    ZaWFMaterialLib source = TwoMaterials();
    ZaWFMaterialLib copy(source);
    EXPECT_EQ(Describe(copy), "a Kd=1,0,0 map_Kd=a.png; b d=0.5");
    EXPECT_EQ(Show(copy.name), "lib.mtl");
    EXPECT_EQ(copy.modTime, 1234);
    EXPECT_TRUE(copy.baseDir.isNull());
    ASSERT_EQ(copy.materials.count(), 2);
    // Different addresses show that the copy has materials of its own. The two edits that follow
    // then have to leave the source as it was; with shared materials, Describe(source) would lose
    // Kd and show "changed".
    EXPECT_NE(copy.materials[0], source.materials[0]);
    copy.materials[0]->diffuse.setNull();
    copy.materials[1]->name = "changed";
    EXPECT_EQ(Describe(source), "a Kd=1,0,0 map_Kd=a.png; b d=0.5");
}

TEST(ZaWFMaterialLibCopy, AssignmentReplacesMaterialsAndKeepsBaseDir)
{
    ZaWFMaterialLib source = TwoMaterials();
    ZaWFMaterialLib target;
    // Three old materials against two in the source: if the assignment overwrote entries without
    // shrinking the array, "old3" would still be listed at the end.
    std::istringstream in("newmtl old1\nnewmtl old2\nnewmtl old3\n");
    target.read(in);
    target.baseDir = "/target";
    target = source;
    EXPECT_EQ(Describe(target), "a Kd=1,0,0 map_Kd=a.png; b d=0.5");
    EXPECT_EQ(Show(target.name), "lib.mtl");
    EXPECT_EQ(target.modTime, 1234);
    EXPECT_EQ(Show(target.baseDir), "/target");
    EXPECT_NE(target.materials[1], source.materials[1]);

    // Assigning an empty library empties the target.
    target = ZaWFMaterialLib();
    // The temporary has no materials and a null name, and both have to arrive: assignment takes
    // over the empty state too instead of keeping the old name.
    EXPECT_EQ(target.materials.count(), 0);
    EXPECT_TRUE(target.name.isNull());
}

TEST(ZaWFMaterialLibCopy, SelfAssignmentChangesNothing)
{
    ZaWFMaterialLib lib = TwoMaterials();
    // The address is kept to show that self-assignment leaves the materials in place. An
    // assignment that first cleared the target would destroy its own source, and one that cloned
    // first would give equal text at a new address.
    ZaWFMaterial* first = lib.materials[0];
    ZaWFMaterialLib& alias = lib;
    lib = alias;
    EXPECT_EQ(Describe(lib), "a Kd=1,0,0 map_Kd=a.png; b d=0.5");
    EXPECT_EQ(lib.materials[0], first);
    EXPECT_EQ(Show(lib.baseDir), "/models");
}

TEST(ZaWFMaterialLibEdit, ClearAndAppend)
{
    ZaWFMaterialLib lib = TwoMaterials();
    // clear() resets the materials, the name and the time, but keeps baseDir, just as assignment
    // does. Code that reuses a library for another directory has to set baseDir itself.
    lib.clear();
    EXPECT_EQ(lib.materials.count(), 0);
    EXPECT_TRUE(lib.name.isNull());
    EXPECT_EQ(lib.modTime, 0);
    EXPECT_EQ(Show(lib.baseDir), "/models");

    ZaWFMaterial m;
    EXPECT_EQ(Describe(m), "<null>");
    m.name = "new";
    m.shininess = 8.0f;
    // append stores a copy, which is why m can be renamed and appended again: the first entry
    // keeps "new". The shininess of 8 is never reset in m, so both entries have it.
    lib.append(m);
    m.name = "second";
    lib.append(m);
    EXPECT_EQ(Describe(lib), "new Ns=8; second Ns=8");
    EXPECT_NE(lib.materials[0], &m);
}

// The library to write is built by reading input, so a case covers the reader as well; a text that
// did not read cleanly shows up in the message check.
struct WriteCase {
    const char* what;
    std::string input;  // MTL text read into the library that is written
    const char* written;
};

TEST(ZaWFMaterialLibWrite, ExactText)
{
    // The writer has its own order: Ka, Kd, Ks, Ns, d, map_Kd, map_d, refl, with an empty line
    // between materials and none after the last. Numbers get six significant digits, so
    // 0.123456789 becomes 0.123457. -3.40283e38 is just outside the float range but is taken as
    // the largest float and written as -3.40282e+38, while 3.40284e38 is refused by the reader.
    const WriteCase cases[] = {
        {"an empty library writes nothing", "", ""},
        {"ambient only, then a bare material", "newmtl a\nKa 0.2 0.2 0.2\nnewmtl b\n",
         "newmtl a\nKa 0.2 0.2 0.2\n\nnewmtl b\n"},
        {"ambient before diffuse, then specular, shininess, alpha",
         "newmtl m\nd 0.75\nNs 12.5\nKs 0.5 0.5 0.5\nKd 1 1 1\nKa 0 0 0\n",
         "newmtl m\nKa 0 0 0\nKd 1 1 1\nKs 0.5 0.5 0.5\nNs 12.5\nd 0.75\n"},
        {"six significant digits", "newmtl m\nKd 0.123456789 123456789 -0.000001\n",
         "newmtl m\nKd 0.123457 1.23457e+08 -1e-06\n"},
        {"the largest floats, as written, read back as the largest float",
         "newmtl m\nNs 3.4028235e38\nd -3.40283e38\n", "newmtl m\nNs 3.40282e+38\nd -3.40282e+38\n"},
        {"map names, the reflection's options dropped",
         "newmtl m\nrefl -type sphere r.rfl\nmap_d -s 1 1 a.png\nmap_Kd t.png\n",
         "newmtl m\nmap_Kd t.png\nmap_d a.png\nrefl r.rfl\n"},
    };
    for (const WriteCase& c : cases) {
        ZaWFMaterialLib lib;
        std::istringstream in(c.input);
        lib.read(in);
        std::ostringstream out;
        lib.write(out);
        EXPECT_EQ(out.str(), c.written) << c.what;
        EXPECT_EQ(TakeMessages(), "") << c.what;
    }
}

TEST(ZaWFMaterialLibWrite, WrittenTextReadsBackEqual)
{
    // All three files have to give the same materials after one round of writing and reading.
    // Equal text is asked of written.mtl alone, which is already in the writer's own order and
    // number format.
    for (const char* file : {"written.mtl", "exported.mtl", "samples/cube.mtl"}) {
        ZaWFMaterialLib lib;
        lib.read(DataPath(file).c_str());
        std::ostringstream out;
        lib.write(out);
        ZaWFMaterialLib again;
        std::istringstream in(out.str());
        again.read(in);
        EXPECT_EQ(Describe(again), Describe(lib)) << file;
        EXPECT_EQ(TakeMessages(), "") << file;
        if (std::string(file) == "written.mtl") {
            EXPECT_EQ(out.str(), ReadWhole(DataPath(file)));
        }
    }
}

TEST(ZaWFMaterialLibWrite, NamesThatWouldNotReadBackAreRefused)
{
    // A null name and an empty one give the same message, with nothing between the quotes. Blanks
    // and tabs are refused because newmtl takes a single word: "two words" would come back as
    // "two".
    struct Case {
        ZtStr name;
        const char* messages;
    };
    const Case cases[] = {
        {ZtStr(), "E Invalid material name \"\"."},
        {ZtStr(""), "E Invalid material name \"\"."},
        {ZtStr("two words"), "E Invalid material name \"two words\"."},
        {ZtStr("tab\there"), "E Invalid material name \"tab\there\"."},
    };
    for (const Case& c : cases) {
        ZaWFMaterialLib lib;
        ZaWFMaterial good;
        good.name = "good";
        // The same good material stands before and behind the bad one. The expected output holds
        // it once, so writing stops at the bad name, and it leaves neither the Kd line of the bad
        // material nor the empty line that would separate it.
        lib.append(good);
        ZaWFMaterial bad;
        bad.name = c.name;
        bad.diffuse = ZtFColor(1, 1, 1);
        lib.append(bad);
        lib.append(good);
        std::ostringstream out;
        lib.write(out);
        EXPECT_EQ(out.str(), "newmtl good\n") << Show(c.name);
        EXPECT_EQ(TakeMessages(), c.messages) << Show(c.name);
    }
}

TEST(ZaWFMaterialLibWrite, MapNamesThatWouldNotReadBackAreLeftOut)
{
    // A name with a blank would be cut, an option word would take the
    // numbers and the name after it.
    ZaWFMaterial m;
    m.name = "m";
    // "with blank.png" would be read back as "with". Unlike a bad material name, an unusable map
    // name is no error: the statement is left out without a message and the rest of the material
    // is still written.
    m.textureMap = "with blank.png";
    m.alphaMap = "-mm";
    m.reflectionMap = "ok.rfl";
    ZaWFMaterialLib lib;
    lib.append(m);
    std::ostringstream out;
    lib.write(out);
    EXPECT_EQ(out.str(), "newmtl m\nrefl ok.rfl\n");
    EXPECT_EQ(TakeMessages(), "");
}

TEST(ZaWFMaterialLibFile, ReadRecordsNameAndTime)
{
    TempDir dir;
    std::string path = dir.file("lib.mtl");
    WriteFile(path, "newmtl a\nKd 1 1 1\n");
    // The time is taken after the file was written and closed, and nothing touches it afterwards,
    // so modTime has to match it exactly.
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);

    ZaWFMaterialLib lib;
    lib.read(path.c_str());
    EXPECT_EQ(TakeMessages(), "");
    EXPECT_EQ(Describe(lib), "a Kd=1,1,1");
    // The name is the path as it was passed, directory included. baseDir is not derived from it
    // and stays null.
    EXPECT_EQ(Show(lib.name), path);
    EXPECT_EQ(lib.modTime, st.st_mtime);
    EXPECT_TRUE(lib.baseDir.isNull());
}

TEST(ZaWFMaterialLibFile, ReadFailuresAndTheirMessages)
{
    TempDir dir;
    std::string bad = dir.file("bad.mtl");
    WriteFile(bad, "newmtl a\nKd 1 1 1\nnewmtl b\nKs 1\n");
    std::string missing = dir.file("missing.mtl");
    struct Case {
        std::string path;
        const char* materials;
        std::string messages;
        bool stamped;  // a modification time was recorded
    };
    // The malformed file gives two messages, the outer one with the path and then the cause, and
    // keeps what was read, including the b whose Ks failed. A missing file also gives two, a
    // directory only one. These texts put the path in double quotes, while a failed write uses
    // single quotes.
    const Case cases[] = {
        {bad, "a Kd=1,1,1; b",
         "E Unable to read \"" + bad + "\". | E Unable to read data from specular attribute section.", true},
        {missing, "", "E Unable to open \"" + missing + "\". | E File does not exist.", false},
        {dir.path(), "", "E " + dir.path() + " is a directory.", false},
    };
    for (const Case& c : cases) {
        ZaWFMaterialLib lib;
        lib.read(c.path.c_str());
        EXPECT_EQ(Describe(lib), c.materials) << c.path;
        EXPECT_EQ(TakeMessages(), c.messages) << c.path;
        // Name and time are recorded even when the contents turn out malformed, so a set modTime
        // does not mean that the read succeeded. For the other two cases neither field is checked.
        if (c.stamped) {
            EXPECT_EQ(Show(lib.name), c.path);
            EXPECT_NE(lib.modTime, 0);
        }
    }
}

TEST(ZaWFMaterialLibFile, WriteCreatesTheFile)
{
    TempDir dir;
    std::string path = dir.file("out.mtl");
    ZaWFMaterialLib lib;
    // written.mtl is in the writer's own format, so reading it and writing it out has to reproduce
    // it byte for byte, here through a file that did not exist before.
    lib.read(DataPath("written.mtl").c_str());
    lib.write(path.c_str());
    EXPECT_EQ(TakeMessages(), "");
    EXPECT_EQ(ReadWhole(path), ReadWhole(DataPath("written.mtl")));
}

TEST(ZaWFMaterialLibFile, FailedWriteLeavesTheOldFile)
{
    TempDir dir;
    std::string path = dir.file("out.mtl");
    WriteFile(path, "newmtl old\n");
    ZaWFMaterialLib lib;
    ZaWFMaterial m;
    m.name = "fine";
    lib.append(m);
    // The valid material comes first, so the failure happens after part of the text could already
    // have been produced. The old contents must survive all the same, which rules out truncating
    // the target before every material has been accepted.
    m.name = "not fine";
    lib.append(m);
    lib.write(path.c_str());
    EXPECT_EQ(TakeMessages(), "E Unable to write '" + path + "'. | E Invalid material name \"not fine\".");
    EXPECT_EQ(ReadWhole(path), "newmtl old\n");

    // With a missing directory the failure is reported by its own message, without the "Unable to
    // write" line around it that an invalid material name gets.
    std::string nowhere = dir.file("no/such/dir/out.mtl");
    lib.write(nowhere.c_str());
    std::string messages = TakeMessages();
    EXPECT_NE(messages.find("does not exist."), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Unable to write"), std::string::npos) << messages;
}

// What a child process printed on its two output streams, and its exit code. The status is -1 if
// the child did not exit normally, for instance after a signal, and 127 if the probe could not be
// started.
struct ProbeResult {
    std::string out;
    std::string err;
    int status;
};

// Runs a probe with exactly the given environment.
ProbeResult RunProbe(const char* name, const std::vector<std::string>& args,
                     const std::vector<std::string>& env)
{
    // mkstemp fills in the X characters in place, so these are writable arrays, and they hold the
    // real names for the reads and the unlinks further down.
    char outName[] = "/tmp/za_mtl_outXXXXXX";
    char errName[] = "/tmp/za_mtl_errXXXXXX";
    int out = mkstemp(outName);
    int err = mkstemp(errName);
    std::string probe = std::string(MORLOX_PROBE_DIR) + "/" + name;
    // The vector stores bare pointers into probe, args and env, so those strings must stay alive
    // and unchanged until execve. The casts are needed because execve takes char* although it does
    // not modify the strings.
    std::vector<char*> argv{const_cast<char*>(probe.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Both argument arrays are built before the fork, so the child calls nothing but dup2, execve
    // and _exit, and allocates no memory.
    pid_t pid = fork();
    if (pid == 0) {
        // Output goes to files rather than pipes, so the parent can simply wait: a child with a
        // lot of output never blocks on a full pipe.
        dup2(out, 1);
        dup2(err, 2);
        // envp replaces the whole environment. HOME and the library variables of the shell that
        // runs the tests do not reach the probe, so a case that lists no HOME really has none.
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve failed. _exit skips the exit handlers and the flush of stdio
        // buffers inherited from the test process, which would otherwise print its pending output
        // twice.
        _exit(127);
    }
    int raw = 0;
    // The child has to end before its files are read, or the output could be incomplete.
    waitpid(pid, &raw, 0);
    close(out);
    close(err);
    ProbeResult result{ReadWhole(outName), ReadWhole(errName), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
    unlink(outName);
    unlink(errName);
    return result;
}

TEST(ZaWFDefaultMaterialLibPath, VariableHomeAndBaseDirectory)
{
    // One home with a default.mtl and one without, since with no variable set the outcome depends
    // on whether that file exists. Both directories must outlive the probe runs below.
    TempDir withFile;
    WriteFile(withFile.file("default.mtl"), "newmtl a\n");
    TempDir withoutFile;
    const std::string homeWith = "HOME=" + withFile.path();
    const std::string homeWithout = "HOME=" + withoutFile.path();
    struct Case {
        const char* what;
        std::vector<std::string> env;
        bool quenta;
        std::string path;
    };
    // A slash in the variable's value decides: "lib.mtl" has none and becomes /home/u/lib.mtl,
    // while "libs/lib.mtl" stays as it is. Without the variable, default.mtl under HOME is used if
    // it exists, otherwise the one in the base directory, which is returned whether or not the
    // file is there. In Quenta mode WF_MTL_LIB is not a fallback: with only that one set, the
    // result is /opt/qu/default.mtl.
    const Case cases[] = {
        {"a name is taken under HOME", {"HOME=/home/u", "WF_MTL_LIB=lib.mtl"}, false, "/home/u/lib.mtl"},
        {"a relative path stays as it is", {"HOME=/home/u", "WF_MTL_LIB=libs/lib.mtl"}, false, "libs/lib.mtl"},
        {"an absolute path stays as it is", {"HOME=/home/u", "WF_MTL_LIB=/opt/lib.mtl"}, false, "/opt/lib.mtl"},
        {"a trailing slash counts as a path", {"HOME=/home/u", "WF_MTL_LIB=libs/"}, false, "libs/"},
        {"an empty value gives HOME and a slash", {"HOME=/home/u", "WF_MTL_LIB="}, false, "/home/u/"},
        {"a path needs no HOME", {"WF_MTL_LIB=/opt/lib.mtl"}, false, "/opt/lib.mtl"},
        {"no variable, default.mtl under HOME", {homeWith, "VARDO_DIR=/opt/app"}, false,
         withFile.path() + "/default.mtl"},
        {"no variable, nothing under HOME: the base directory", {homeWithout, "VARDO_DIR=/opt/app"}, false,
         "/opt/app/default.mtl"},
        {"the base directory with its own slash", {homeWithout, "ORV_DIR=/opt/orv/"}, false,
         "/opt/orv/default.mtl"},
        {"the base directory under HOME", {homeWithout}, false,
         withoutFile.path() + "/Documents/vardo/default.mtl"},
        {"Quenta mode reads its own variable", {"HOME=/home/u", "WF_MTL_LIB=w.mtl", "QU_MTL_LIB=q.mtl"}, true,
         "/home/u/q.mtl"},
        {"outside Quenta mode its variable is ignored",
         {"HOME=/home/u", "WF_MTL_LIB=w.mtl", "QU_MTL_LIB=q.mtl"}, false, "/home/u/w.mtl"},
        {"Quenta mode without its variable", {homeWithout, "WF_MTL_LIB=w.mtl", "QU_DIR=/opt/qu"}, true,
         "/opt/qu/default.mtl"},
    };
    for (const Case& c : cases) {
        ProbeResult r = RunProbe("mtl_default_path", c.quenta ? std::vector<std::string>{"quenta"}
                                                              : std::vector<std::string>{},
                                 c.env);
        // The exit status is checked before the text, so a probe that could not be started shows
        // up as 127 first. The probe ends its path with a line feed, which the expected text has
        // to include.
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, c.path + "\n") << c.what;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

TEST(ZaWFDefaultMaterialLibPath, UndefinedHomeEndsTheProcess)
{
    // Both environments need HOME: the first to complete a bare file name, the second to look for
    // default.mtl there before the base directory is tried, so VARDO_DIR does not help. A value
    // with a slash gets by without HOME, as the table above shows.
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{"WF_MTL_LIB=lib.mtl"}, std::vector<std::string>{"VARDO_DIR=/opt/app"}}) {
        ProbeResult r = RunProbe("mtl_default_path", {}, env);
        // A status of 1 is the probe's own exit, distinct from 127 for a failed start and -1 for
        // an abnormal end. No path may be printed before the process ends.
        EXPECT_EQ(r.status, 1) << env[0];
        EXPECT_EQ(r.out, "") << env[0];
        EXPECT_EQ(r.err, "Environment variable 'HOME' not defined.\n") << env[0];
    }
}

}  // namespace

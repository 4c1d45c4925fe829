// Guards materials, textures and texture coordinates: the 'M' record and the
// texture image specification written byte for byte (fixtures) and read
// back equal, the reader's name rules, codes, version check and messages,
// the writer's messages when the stream fails, the escaping of texture file
// names, deep copies by kind, attribute comparison, the search for an equal
// material, the two fixed materials and the marker words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaMaterial.h"
#include "model/ZaTexture.h"
#include "model/ZaTextureCoords.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/FailingStream.h"
#include "tests/support/FileText.h"
#include "tests/support/Written.h"

namespace {

std::string Fixture(const char* name)
{
    // Names are given relative to the material/ directory, so a test passes just "textured.txt"
    // and the prefix is added here.
    return FixtureText(std::string("material/") + name);
}

// Reads an 'M' record whose letter is given; the letter is consumed first,
// as the object-stream reader does.
bool ReadRecord(ZaMaterial& m, const std::string& text, float version = 1.3f)
{
    std::istringstream in(text);
    char letter = 0;
    in >> letter;
    // This is EXPECT, not ASSERT, because the fatal macros return without a value and so do not
    // compile in a function that returns bool.
    EXPECT_EQ(letter, 'M');
    // The version goes in before read() because the reader checks it when it meets a texture: the
    // same code 100 is refused at 1.0 and accepted at 1.1.
    m.version = version;
    return m.read(in);
}

// The error list ztErrors outlives a single test, and the tests compare whole message lists.
// Clearing it on both sides keeps leftovers of an earlier test out of those comparisons and leaves
// nothing for the next one.
class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

TEST_F(MaterialTest, FixedMaterialsWriteTheirRecordsExactly)
{
    ZaMaterial bone;
    ZaMakeBoneMaterial(bone, 2);
    EXPECT_EQ(bone.name, ZaBoneMaterialName());
    EXPECT_EQ(bone.id, 2);
    EXPECT_FALSE(bone.transparent);
    EXPECT_EQ(Written(bone), Fixture("bone_material.txt"));

    ZaMaterial grey;
    ZaMakeDefaultMaterial(grey, 5);
    EXPECT_EQ(grey.name, ZaDefaultMaterialName());
    EXPECT_EQ(Written(grey), Fixture("default_material.txt"));

    EXPECT_STREQ(ZaBoneMaterialName().cStr(), "bone_material");
    EXPECT_STREQ(ZaDefaultMaterialName().cStr(), "default_material");
    // The two fixed materials must differ in their attributes, otherwise the search test further
    // down could not tell bone from grey.
    EXPECT_FALSE(bone.attributesEqual(grey));
}

TEST_F(MaterialTest, FixedMaterialsHoldTheNearestFloats)
{
    ZaMaterial grey;
    ZaMakeDefaultMaterial(grey, 1);
    ASSERT_EQ(grey.attributes.count(), 6u);
    // Kinds run from 0 to 5 without a gap and follow the order in which the maker appends the
    // attributes, unlike the type ids, which skip 6.
    const int kinds[6] = {0, 1, 2, 3, 4, 5};
    int i = 0;
    for (ZtList<Za_MatAttr*>::Range r(grey.attributes); !r.atEnd(); r.next(), ++i)
        EXPECT_EQ((*r)->kind, kinds[i]);
    // Indexing the list yields a cell that itself holds a Za_MatAttr pointer, hence the two
    // dereferences. The cast to a reference throws if the attribute at that place is of another
    // branch, so a wrong order fails the test instead of reading the wrong fields.
    const Za_MatRGBAttr& ambient = dynamic_cast<const Za_MatRGBAttr&>(**grey.attributes[1]);
    // EXPECT_EQ compares floats without tolerance, so the stored value must be the very float the
    // literal 0.1402f stands for. A value reached by rounding arithmetic could miss it by one bit.
    EXPECT_EQ(ambient.red, 0.1402f);
    EXPECT_EQ(ambient.green, 0.1429f);
    EXPECT_EQ(ambient.blue, 0.1429f);
    EXPECT_EQ(dynamic_cast<const Za_MatFAttr&>(**grey.attributes[4]).value, 60.0f);

    // The makers append to what the material already holds.
    ZaMakeBoneMaterial(grey, 3);
    // Six attributes from the default maker plus six from the bone maker give 12, while the name
    // is replaced. Code that wants a plain bone material has to start from an empty one.
    EXPECT_EQ(grey.attributes.count(), 12u);
    EXPECT_EQ(grey.name, "bone_material");
}

TEST_F(MaterialTest, EveryWrittenRecordReadsBackEqual)
{
    std::vector<std::unique_ptr<ZaMaterial>> materials;
    materials.push_back(std::make_unique<ZaMaterial>());
    ZaMakeBoneMaterial(*materials.back(), 2);
    materials.push_back(std::make_unique<ZaMaterial>());
    ZaMakeDefaultMaterial(*materials.back(), 5);

    auto textured = std::make_unique<ZaMaterial>();
    textured->id = 9;
    textured->name = "skin";
    ZaMatDiffuseAttr* d = textured->newDiffuseAttr();
    d->red = 0.25f;
    d->green = 0.5f;
    d->blue = 1.0f;
    textured->newAlphaAttr()->value = 0.4f;
    textured->textures.resize(2);
    textured->textures[0].fileName = "skin.tif";
    // After C++ unescaping the name is C:\maps\"face".tif, with two backslashes and two quotes.
    // The writer has to escape all four for the name to survive the trip.
    textured->textures[1].fileName = "C:\\maps\\\"face\".tif";
    textured->transparent = true;
    EXPECT_EQ(Written(*textured), Fixture("textured.txt"));
    materials.push_back(std::move(textured));

    auto plain = std::make_unique<ZaMaterial>();
    plain->name = "m";
    // The smallest record: the id right-aligned in four columns, two blanks, the name, and the end
    // code 0 on its own line. No line appears for transparency when the flag is off.
    EXPECT_EQ(Written(*plain), "M   0  m\n0\n");
    materials.push_back(std::move(plain));

    for (const auto& m : materials) {
        SCOPED_TRACE(m->name.cStr());
        std::string text = Written(*m);
        ZaMaterial back;
        ASSERT_TRUE(ReadRecord(back, text));
        // A successful read must also be a silent one. Taking the texts empties the list as well,
        // which is what lets loops like this compare per material.
        EXPECT_TRUE(TakeTextsNewestFirst().empty());
        EXPECT_EQ(back.id, m->id);
        EXPECT_EQ(back.name, m->name);
        EXPECT_TRUE(back.attributesEqual(*m));
        ASSERT_EQ(back.textures.count(), m->textures.count());
        for (int i = 0; i < m->textures.count(); ++i) EXPECT_TRUE(back.textures[i] == m->textures[i]);
        // Writing the material that was read back and comparing the text catches differences that
        // the field checks above do not look at, such as a changed layout caused by a wrongly
        // restored value.
        EXPECT_EQ(Written(back), text);
    }
}

// One record with the version it is read under and the complete list of messages expected. Newest
// first means the outer step stands before its cause: "Unable to read texture data." precedes
// "Explicit texture images not implemented."
struct ReadCase {
    const char* what;
    const char* text;
    float version;
    bool ok;
    std::vector<std::string> messages;  // newest first
};

TEST_F(MaterialTest, ReaderNamesCodesAndMessages)
{
    // The near misses matter most here. "M 7" followed by a line feed has an empty name and is
    // accepted, while "M 4" at the end of input has no name line and fails. Version 1.1 is itself
    // accepted for textures, so the limit is inclusive. A failing record reports its first bad
    // step and reading stops there, which is why most failures carry a single message.
    const std::vector<ReadCase> cases = {
        {"blanks leave the name", "M 3   my mat  \n0\n", 1.3f, true, {}},
        {"tab inside the name", "M 3 a\tb\n0\n", 1.3f, true, {}},
        {"empty name", "M 7\n0\n", 1.3f, true, {}},
        {"blank name", "M 7    \n0\n", 1.3f, true, {}},
        {"no id", "M x\n0\n", 1.3f, false, {"Unable to read id."}},
        {"no name line", "M 4", 1.3f, false, {"Unable to read material name."}},
        {"no end code", "M 4 m\n", 1.3f, false, {"Unable to read material attribute type."}},
        {"code 6", "M 4 m\n6 1\n0\n", 1.3f, false, {"Unknown material attribute 6."}},
        {"short emission", "M 4 m\n1 0.1 0.2\n", 1.3f, false,
         {"Unable to read material emission attribute."}},
        {"bad ambient", "M 4 m\n2 0.1 x 0.3\n0\n", 1.3f, false,
         {"Unable to read material ambient attribute."}},
        {"short diffuse", "M 4 m\n3\n", 1.3f, false, {"Unable to read material diffuse attribute."}},
        {"short specular", "M 4 m\n4 1 1\n", 1.3f, false,
         {"Unable to read material specular attribute."}},
        {"short shininess", "M 4 m\n5\n", 1.3f, false,
         {"Unable to read material shininess attribute."}},
        {"short alpha", "M 4 m\n7 z\n", 1.3f, false, {"Unable to read material alpha attribute."}},
        {"texture before 1.10", "M 4 m\n100 1 \"x.tif\" -1\n0\n", 1.0f, false,
         {"The data file version (1.00) does not support textures. Support for textures began "
          "with version 1.10."}},
        {"texture at 1.10", "M 4 m\n100 1 \"x.tif\" -1\n0\n", 1.1f, true, {}},
        {"explicit image", "M 4 m\n100 2\n[\n]\n-1\n0\n", 1.3f, false,
         {"Unable to read texture data.", "Explicit texture images not implemented."}},
        {"transparent 0", "M 4 m\n101 0\n0\n", 1.3f, true, {}},
        {"transparent 5", "M 4 m\n101 5\n0\n", 1.3f, true, {}},
        {"short transparency", "M 4 m\n101\n", 1.3f, false,
         {"Unable to read material transparency."}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZaMaterial m;
        EXPECT_EQ(ReadRecord(m, c.text, c.version), c.ok);
        // The whole list is compared, so an extra message fails the case just as a missing one
        // does. For the accepted records the expected list is empty.
        EXPECT_EQ(TakeTextsNewestFirst(), c.messages);
    }
}

TEST_F(MaterialTest, ReaderResults)
{
    ZaMaterial m;
    ASSERT_TRUE(ReadRecord(m, "M 3   my mat  \n0\n"));
    // Blanks are dropped inside the name as well as around it, so "  my mat  " becomes "mymat". A
    // name with blanks set in code therefore does not read back unchanged.
    EXPECT_EQ(m.name, "mymat");
    EXPECT_EQ(m.id, 3);

    ZaMaterial unnamed;
    ASSERT_TRUE(ReadRecord(unnamed, "M 7\n0\n"));
    // A record with an empty name line gets a name built from its id: id 7 gives "material_7".
    EXPECT_EQ(unnamed.name, "material_7");

    ZaMaterial notTransparent;
    ASSERT_TRUE(ReadRecord(notTransparent, "M 1 a\n101 0\n0\n"));
    EXPECT_FALSE(notTransparent.transparent);
    ZaMaterial transparent;
    // Any nonzero number tried here switches the flag on, and the number itself is not kept: 5 is
    // read, and 1 is written back.
    ASSERT_TRUE(ReadRecord(transparent, "M 1 a\n101 5\n0\n"));
    EXPECT_TRUE(transparent.transparent);
    EXPECT_EQ(Written(transparent), "M   1  a\n101 1\n0\n");

    // Attributes are made by code: 7 is alpha (kind 5), 5 shininess (kind 4).
    ZaMaterial coded;
    ASSERT_TRUE(ReadRecord(coded, "M 1 a\n7 0.5\n5 8\n4 0.1 0.2 0.3\n1 1 1 1\n0\n"));
    ASSERT_EQ(coded.attributes.count(), 4u);
    // For codes 1 to 5 the kind is the code minus one. Code 7 breaks that pattern and maps to kind
    // 5, because code 6 is not in use. The order in the list is the order in the file, not sorted
    // by kind.
    const int kinds[4] = {5, 4, 3, 0};
    const int typeIds[4] = {7, 5, 4, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((*coded.attributes[i])->kind, kinds[i]);
        EXPECT_EQ((*coded.attributes[i])->typeId(), typeIds[i]);
    }

    // A failed texture stays appended; what was read before stays too.
    ZaMaterial failed;
    EXPECT_FALSE(ReadRecord(failed, "M 1 a\n3 1 1 1\n100 1 \"x.tif\" -1\n100 2\n"));
    // The messages are drained unchecked, since this part is about what the material holds after
    // the failure. A caller that gets false must expect a partly filled material, here one
    // attribute and two textures.
    TakeTextsNewestFirst();
    EXPECT_EQ(failed.attributes.count(), 1u);
    ASSERT_EQ(failed.textures.count(), 2);
    EXPECT_EQ(failed.textures[0].fileName, "x.tif");
    EXPECT_EQ(failed.textures[1].imageKind, ZaTexture::ExplicitImage);

    // Only the M record is consumed.
    std::istringstream in("4 a\n0\nM 5 b\n0\n");
    // The text starts behind the letter, so ReadRecord does not fit and the version is set by
    // hand.
    ZaMaterial first;
    first.version = 1.3f;
    ASSERT_TRUE(first.read(in));
    char letter = 0;
    in >> letter;
    // The extraction skips white space, so this holds whether or not the line feed behind the end
    // code was consumed. What it rules out is the reader taking anything of the next record.
    EXPECT_EQ(letter, 'M');
}

// The stream accepts limit characters and then fails; message is the newest error expected for
// that cut.
struct WriteFailure {
    size_t limit;
    std::string message;
};

TEST_F(MaterialTest, WriterNamesTheStepWhereTheStreamFailed)
{
    ZaMaterial m;
    ZaMakeDefaultMaterial(m, 5);
    m.textures.resize(1);
    m.textures[0].fileName = "t.tif";
    const std::string full = Written(m);
    // The limits below are offsets into this text, so the header is pinned first. It is 24
    // characters long with its line feed, which puts the first attribute line at offset 24.
    ASSERT_EQ(full.find("M   5  default_material\n"), 0u);

    // Characters accepted before the stream fails: "M   5" is 5; each
    // attribute line starts with its one-digit type id.
    std::vector<WriteFailure> cases = {
        {0, "Unable to write id."},
        {3, "Unable to write id."},
        {5, "Unable to write material name."},
    };
    const char* names[6] = {"emission", "ambient", "diffuse", "specular", "shininess", "alpha"};
    // Each attribute line yields two cuts. For emission, limit 24 refuses the type id itself, and
    // limit 25 lets the single digit through and refuses the data behind it. The step at the end
    // of the loop moves to the character after the next line feed. Were a type id ever two digits
    // long, line + 1 would cut inside the id and name the wrong step.
    size_t line = full.find('\n') + 1;
    for (const char* n : names) {
        cases.push_back({line, std::string("Unable to write ") + n + " attribute type."});
        cases.push_back({line + 1, std::string("Unable to write ") + n + " attribute data."});
        line = full.find('\n', line) + 1;
    }
    const size_t texture = full.find("100 ");
    // One character of the code 100 gets through, so the failure happens inside the texture's own
    // write and the material adds its message on top.
    cases.push_back({texture + 1, "Unable to write texture data."});
    // Everything but the last line feed is accepted, so the failure falls on the end line.
    cases.push_back({full.size() - 1, "Unable to write end of material record."});

    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.limit);
        LimitedBuf buf(c.limit);
        std::ostream out(&buf);
        EXPECT_FALSE(m.write(out));
        std::vector<std::string> messages = TakeTextsNewestFirst();
        ASSERT_FALSE(messages.empty());
        // Only the newest message is compared, because a nested step such as the texture may have
        // left its own message below it.
        EXPECT_EQ(messages.front(), c.message);
        // What got out must be an exact prefix of the full record: nothing is written out of
        // order, and nothing is added after the failure.
        EXPECT_EQ(buf.text, full.substr(0, c.limit));
    }
}

TEST_F(MaterialTest, NameWithLineFeedIsRefusedBeforeTheNameIsWritten)
{
    // The name ends at the line feed in the file, so writing this one would leave "lines" where
    // the reader expects an attribute code.
    ZaMaterial m;
    m.name = "two\nlines";
    std::ostringstream out;
    EXPECT_FALSE(m.write(out));
    EXPECT_EQ(TakeTextsNewestFirst(), (std::vector<std::string>{"Unable to write material name.",
                                                         "A material name holding a line feed "
                                                         "cannot be written."}));
    // Only the name is checked for absence. The id is written before it, so the stream need not be
    // empty after the refusal.
    EXPECT_EQ(out.str().find("two"), std::string::npos);
}

struct TextureReadCase {
    const char* what;
    const char* text;  // what follows the code 100
    bool ok;
    const char* fileName;  // nullptr: null name
    std::vector<std::string> messages;
};

TEST_F(MaterialTest, TextureImageSpecificationIsRead)
{
    // The first character after the specification that is not white space becomes the delimiter,
    // so single quotes work as well as double ones. A backslash takes the next character
    // literally, except that a line feed ends the name even when escaped. Numbers after the name
    // are skipped up to -1. If that -1 is missing the read fails, yet the file name is already
    // stored, as the "no end of parameters" case shows.
    const std::vector<TextureReadCase> cases = {
        {"plain", " 1 \"skin.tif\"\n-1\n", true, "skin.tif", {}},
        {"escapes", "1 \"a\\\"b\" -1", true, "a\"b", {}},
        {"escaped backslash", "1 \"a\\\\b\" -1", true, "a\\b", {}},
        {"other delimiter", "1 'x y.tif' -1", true, "x y.tif", {}},
        {"name on the next line", "1\n  \"n.tif\" -1", true, "n.tif", {}},
        {"empty name", "1 \"\" -1", true, "", {}},
        {"parameters skipped", "1 \"x.tif\" 7 9 -1", true, "x.tif", {}},
        {"unterminated", "1 \"abc\n-1\n", false, nullptr, {"Unterminated texture file name."}},
        {"escaped line feed", "1 \"abc\\\n\" -1\n", false, nullptr,
         {"Unterminated texture file name."}},
        {"end of input in name", "1 \"abc", false, nullptr,
         {"Unable to read texture file name.", "Unable to read character."}},
        {"end of input before name", "1  ", false, nullptr,
         {"Unable to read texture file name.", "Unable to read character."}},
        {"no end of parameters", "1 \"x.tif\" 7", false, "x.tif",
         {"Unable to read texture parameter type."}},
        {"explicit", "2\n[\n]\n-1\n", false, nullptr, {"Explicit texture images not implemented."}},
        {"unknown", "3 \"x\" -1", false, nullptr, {"Unknown texture image specification."}},
        {"no specification", "x", false, nullptr, {"Unable to read texture image specification."}},
    };
    for (const TextureReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZaTexture t;
        std::istringstream in(c.text);
        EXPECT_EQ(t.read(in), c.ok);
        EXPECT_EQ(TakeTextsNewestFirst(), c.messages);
        // An empty name and a null name are different results: "" between delimiters gives an
        // empty string, while a name that could not be read leaves the null string.
        if (c.fileName)
            EXPECT_EQ(t.fileName, c.fileName);
        else
            EXPECT_TRUE(t.fileName.isNull());
        // Both stay at their defaults even in the case with parameters 7 and 9, so skipped
        // parameters are not stored.
        EXPECT_EQ(t.type, 0);
        EXPECT_EQ(t.unit, -1);
    }
}

struct TextureWriteCase {
    const char* fileName;
    const char* text;
};

TEST_F(MaterialTest, TextureNamesAreEscapedSoTheyReadBack)
{
    // The literals are escaped twice, once for C++ and once for the file. The name a\b is written
    // with two backslashes. In the trailing backslash case an unescaped one would swallow the
    // closing quote, and the reader would find the name unterminated.
    const std::vector<TextureWriteCase> cases = {
        {"skin.tif", "100 1 \"skin.tif\"\n-1\n"},
        {"dir/with blank.tif", "100 1 \"dir/with blank.tif\"\n-1\n"},
        {"a\\b", "100 1 \"a\\\\b\"\n-1\n"},
        {"say \"hi\"", "100 1 \"say \\\"hi\\\"\"\n-1\n"},
        {"trailing\\", "100 1 \"trailing\\\\\"\n-1\n"},
        {"", "100 1 \"\"\n-1\n"},
    };
    for (const TextureWriteCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        ZaTexture t;
        t.fileName = c.fileName;
        std::ostringstream out;
        ASSERT_TRUE(t.write(out));
        EXPECT_EQ(out.str(), c.text);

        std::istringstream in(out.str());
        // The writer puts out the code 100, but read() starts behind it, so the code is consumed
        // here just as the material reader has to do.
        int code = 0;
        in >> code;
        ASSERT_EQ(code, 100);
        ZaTexture back;
        ASSERT_TRUE(back.read(in));
        EXPECT_TRUE(back == t);
    }

    ZaTexture explicitImage;
    explicitImage.imageKind = ZaTexture::ExplicitImage;
    std::ostringstream out;
    ASSERT_TRUE(explicitImage.write(out));
    EXPECT_EQ(out.str(), "100 2\n[\n  EXPLICIT IMAGE OUTPUT NOT IMPLEMENTED\n]\n-1\n");
    EXPECT_TRUE(TakeTextsNewestFirst().empty());
}

TEST_F(MaterialTest, TextureWriterFailures)
{
    ZaTexture lineFeed;
    lineFeed.fileName = "a\nb";
    std::ostringstream out;
    EXPECT_FALSE(lineFeed.write(out));
    // The name is checked before the first character goes out, so not even the code 100 is left in
    // the stream.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(TakeTextsNewestFirst(), (std::vector<std::string>{
                                  "Unable to write texture file name.",
                                  "A texture file name holding a line feed cannot be written."}));

    ZaTexture t;
    t.fileName = "x";
    ZaTexture e;
    e.imageKind = ZaTexture::ExplicitImage;
    struct Case {
        const ZaTexture* texture;
        size_t limit;
        const char* message;
    };
    // The limits are counted in the written text. For t, "100 " is 4 characters, so the
    // specification number is refused under the file name message, and the name line with its line
    // feed ends at 10, just before -1. For e, "100 2" with its line feed is 6, so the bracket is
    // the first character refused.
    const Case cases[] = {
        {&t, 0, "Unable to write texture type id."},
        {&t, 4, "Unable to write texture file name."},
        {&t, 10, "Unable to write end of texture image specification."},
        {&e, 6, "Unable to write explicit texture image data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LimitedBuf buf(c.limit);
        std::ostream limited(&buf);
        EXPECT_FALSE(c.texture->write(limited));
        EXPECT_EQ(TakeTextsNewestFirst(), std::vector<std::string>{c.message});
    }

    // A kind that the writer does not know is refused before any output, and the message carries
    // the number.
    ZaTexture odd;
    odd.imageKind = 3;
    std::ostringstream none;
    EXPECT_FALSE(odd.write(none));
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(TakeTextsNewestFirst(), std::vector<std::string>{"Unknown texture image kind 3."});
}

TEST_F(MaterialTest, TextureCopyAndEquality)
{
    ZaTexture a;
    // The kind in memory is not the number in the file: a texture with the default kind 0 is
    // written with specification 1.
    EXPECT_EQ(a.imageKind, 0);
    EXPECT_EQ(a.type, 0);
    EXPECT_EQ(a.unit, -1);
    EXPECT_TRUE(a.fileName.isNull());
    EXPECT_TRUE(a.alphaOverrideImage.isNull());

    a.imageKind = 0;
    a.type = ZaTexture::CubeEnv;
    a.unit = 4;
    a.fileName = "f.tif";
    a.alphaOverrideImage = "alpha.tif";
    ZaTexture b(a);
    EXPECT_TRUE(b == a);
    ZaTexture c;
    c = a;
    EXPECT_TRUE(c == a);
    // Self-assignment must leave both strings intact; an assignment that released the target's
    // strings first would lose them.
    c = c;
    EXPECT_TRUE(c == a);

    // Each step changes one field of a fresh copy, so a field left out of the comparison shows up
    // as exactly one failing line.
    ZaTexture d = a;
    d.type = 1;
    EXPECT_FALSE(d == a);
    d = a;
    d.unit = -1;
    EXPECT_FALSE(d == a);
    d = a;
    d.alphaOverrideImage.release();
    EXPECT_FALSE(d == a);
    d = a;
    d.fileName = "";
    EXPECT_FALSE(d == a) << "an empty name is not the null name";
    d = a;
    d.imageKind = 1;
    EXPECT_TRUE(d != a);
}

TEST_F(MaterialTest, AddAttributeCopiesByKind)
{
    ZaMaterial m;
    // addAttribute returns the last attribute of the list, or null if the list is empty. Kinds 9
    // and -1 add nothing, and since nothing was there before, the result is null.
    EXPECT_EQ(m.addAttribute(ZaMatShininessAttr(9, 1.0f)), nullptr) << "empty list";
    EXPECT_EQ(m.addAttribute(ZaMatDiffuseAttr(-1)), nullptr);

    struct Case {
        std::unique_ptr<Za_MatAttr> source;
        int typeId;
    };
    std::vector<Case> cases;
    // The class made follows the kind, whatever the source's class.
    cases.push_back({std::make_unique<ZaMatSpecularAttr>(0, 0.1f, 0.2f, 0.3f), 1});
    cases.push_back({std::make_unique<ZaMatEmissionAttr>(1, 0.4f, 0.5f, 0.6f), 2});
    cases.push_back({std::make_unique<ZaMatEmissionAttr>(2, 0.7f, 0.8f, 0.9f), 3});
    cases.push_back({std::make_unique<ZaMatEmissionAttr>(3, 1.0f, 0.0f, 1.0f), 4});
    cases.push_back({std::make_unique<ZaMatAlphaAttr>(4, 20.0f), 5});
    cases.push_back({std::make_unique<ZaMatShininessAttr>(5, 0.5f), 7});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        Za_MatAttr* added = m.addAttribute(*c.source);
        ASSERT_NE(added, nullptr);
        // The material gets an attribute of its own; the source stays with the caller, whose
        // unique_ptr deletes it.
        EXPECT_NE(added, c.source.get());
        EXPECT_EQ(added->kind, c.source->kind);
        EXPECT_EQ(added->typeId(), c.typeId);
        float a[4] = {}, b[4] = {};
        float* endA = added->pack(a);
        float* endB = c.source->pack(b);
        // Equal lengths show that both are of the same branch: 4 floats for a colour, 2 for a
        // scalar. The comparison starts at index 1 because index 0 is the type id, which may
        // differ: a specular source (4) with kind 0 becomes an emission attribute (1).
        ASSERT_EQ(endA - a, endB - b);
        for (int i = 1; i < endA - a; ++i) EXPECT_EQ(a[i], b[i]);
    }
    Za_MatAttr* last = *m.attributes[5];
    // A refused kind returns the previous last attribute, not null. The result alone does not tell
    // a caller whether something was added; the count does.
    EXPECT_EQ(m.addAttribute(ZaMatDiffuseAttr(6)), last);
    // A kind that does not suit the attribute's branch adds nothing.
    EXPECT_EQ(m.addAttribute(ZaMatDiffuseAttr(4)), last);
    EXPECT_EQ(m.addAttribute(ZaMatAlphaAttr(1, 1.0f)), last);
    EXPECT_EQ(m.attributes.count(), 6u);

    ZaMaterial fresh;
    struct New {
        Za_MatAttr* attribute;
        int kind;
        int typeId;
    };
    // Initialisers in braces are evaluated from left to right, so the attributes are appended in
    // the order listed, and the loop can compare them by index.
    const New made[] = {
        {fresh.newEmissionAttr(), 0, 1}, {fresh.newAmbientAttr(), 1, 2},
        {fresh.newDiffuseAttr(), 2, 3},  {fresh.newSpecularAttr(), 3, 4},
        {fresh.newShininessAttr(), 4, 5}, {fresh.newAlphaAttr(), 5, 7},
    };
    int i = 0;
    for (const New& n : made) {
        EXPECT_EQ(n.attribute, *fresh.attributes[i++]);
        EXPECT_EQ(n.attribute->kind, n.kind);
        EXPECT_EQ(n.attribute->typeId(), n.typeId);
        // The array is filled with ones so that a zero found after pack() must have been written
        // by it. This checks that new attributes start with zero values.
        float packed[4] = {1, 1, 1, 1};
        float* end = n.attribute->pack(packed);
        for (float* p = packed + 1; p < end; ++p) EXPECT_EQ(*p, 0.0f);
    }
}

TEST_F(MaterialTest, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    ZaMaterial source;
    ZaMakeBoneMaterial(source, 4);
    source.version = 1.2f;
    source.transparent = true;
    source.textures.resize(1);
    source.textures[0].fileName = "bone.tif";

    ZaMaterial copy(source);
    EXPECT_EQ(copy.marker, ZaMaterial::kMarker);
    EXPECT_EQ(copy.id, 4);
    EXPECT_EQ(copy.name, "bone_material");
    EXPECT_EQ(copy.version, 1.2f);
    EXPECT_TRUE(copy.transparent);
    EXPECT_TRUE(copy.attributesEqual(source));
    ASSERT_EQ(copy.textures.count(), 1);
    EXPECT_TRUE(copy.textures[0] == source.textures[0]);
    // Different addresses show that the copy has its own attributes. Shared ones would be deleted
    // twice when both materials are destroyed.
    for (int i = 0; i < 6; ++i) EXPECT_NE(*copy.attributes[i], *source.attributes[i]);

    // Changing the copy leaves the source alone.
    dynamic_cast<Za_MatRGBAttr&>(**copy.attributes[1]).red = 0.0f;
    EXPECT_FALSE(copy.attributesEqual(source));

    ZaMaterial assigned;
    ZaMakeDefaultMaterial(assigned, 8);
    assigned = source;
    // Assignment replaces the six default attributes, so the count is 6 and not 12. The makers, in
    // contrast, append.
    EXPECT_EQ(assigned.attributes.count(), 6u);
    EXPECT_TRUE(assigned.attributesEqual(source));
    EXPECT_EQ(assigned.id, 4);

    const std::string before = Written(assigned);
    ZaMaterial& self = assigned;
    // A plain clear-then-copy would empty the source here, since both are the same object. The
    // text and the count together show that nothing was lost or doubled.
    assigned = self;
    EXPECT_EQ(Written(assigned), before);
    EXPECT_EQ(assigned.attributes.count(), 6u);
}

TEST_F(MaterialTest, ClearKeepsTexturesVersionAndTransparency)
{
    ZaMaterial m;
    ZaMakeBoneMaterial(m, 3);
    m.version = 1.3f;
    m.transparent = true;
    m.textures.resize(1);
    // clear() does not lead back to the state of a new material. Code that reuses one has to reset
    // the textures, the version and the flag itself if they should not carry over.
    m.clear();
    EXPECT_EQ(m.id, 0);
    EXPECT_TRUE(m.name.isNull());
    EXPECT_EQ(m.attributes.count(), 0u);
    EXPECT_EQ(m.textures.count(), 1);
    EXPECT_EQ(m.version, 1.3f);
    EXPECT_TRUE(m.transparent);
}

TEST_F(MaterialTest, AttributesEqualComparesFlagKindsAndExactValues)
{
    ZaMaterial a;
    ZaMakeDefaultMaterial(a, 1);
    ZaMaterial b(a);
    // Id, name and textures play no part in attributesEqual: b differs in all three and still
    // counts as equal.
    b.id = 2;
    b.name = "other";
    b.textures.resize(3);
    EXPECT_TRUE(a.attributesEqual(b));

    // Each change is applied to a fresh copy of a. The lambdas capture nothing, so they convert to
    // plain function pointers.
    struct Change {
        const char* what;
        void (*apply)(ZaMaterial&);
    };
    const Change changes[] = {
        {"transparent", [](ZaMaterial& m) { m.transparent = true; }},
        {"one more", [](ZaMaterial& m) { m.newAlphaAttr()->value = 1.0f; }},
        {"one less", [](ZaMaterial& m) {
             // removeLast() hands over the cell and no longer owns it. The attribute and the cell
             // are separate allocations, so both are deleted, the attribute first because its
             // pointer is kept in the cell.
             Za_MatAttr** cell = m.attributes.removeLast();
             delete *cell;
             delete cell;
         }},
        {"a colour", [](ZaMaterial& m) { dynamic_cast<Za_MatRGBAttr&>(**m.attributes[3]).blue = 0.2f; }},
        {"a scalar", [](ZaMaterial& m) { dynamic_cast<Za_MatFAttr&>(**m.attributes[4]).value = 61.0f; }},
        {"a kind", [](ZaMaterial& m) { (*m.attributes[2])->kind = 1; }},
        {"NaN", [](ZaMaterial& m) {
             dynamic_cast<Za_MatFAttr&>(**m.attributes[5]).value =
                 std::numeric_limits<float>::quiet_NaN();
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ZaMaterial changed(a);
        c.apply(changed);
        EXPECT_FALSE(a.attributesEqual(changed));
        // Both directions are needed for "one more" and "one less": a comparison that walked just
        // one of the lists would accept the longer one from one side.
        EXPECT_FALSE(changed.attributesEqual(a));
    }

    ZaMaterial withNaN;
    withNaN.newShininessAttr()->value = std::numeric_limits<float>::quiet_NaN();
    // A NaN is unequal to itself, so this material does not even equal itself. A shortcut that
    // compares addresses first would break this.
    EXPECT_FALSE(withNaN.attributesEqual(withNaN));

    // The same attributes in another order are unequal.
    ZaMaterial ab, ba;
    ab.newAmbientAttr();
    ab.newDiffuseAttr();
    ba.newDiffuseAttr();
    ba.newAmbientAttr();
    EXPECT_FALSE(ab.attributesEqual(ba));
}

TEST_F(MaterialTest, FindEqualMaterialTakesTheFirstMatch)
{
    ZaMaterial bone, grey, greyTextured, greyOtherTexture;
    ZaMakeBoneMaterial(bone, 1);
    ZaMakeDefaultMaterial(grey, 2);
    ZaMakeDefaultMaterial(greyTextured, 3);
    greyTextured.textures.resize(1);
    greyTextured.textures[0].fileName = "a.tif";
    ZaMakeDefaultMaterial(greyOtherTexture, 4);
    greyOtherTexture.textures.resize(1);
    greyOtherTexture.textures[0].fileName = "b.tif";

    // The list holds the addresses of local objects, and the search returns one of these pointers
    // rather than a copy. The material with b.tif is placed before the one with a.tif, so the
    // search has to go on past a material whose attributes match but whose texture does not.
    ZtList<ZaMaterial*> list;
    list.append(&bone);
    list.append(&grey);
    list.append(&greyOtherTexture);
    list.append(&greyTextured);

    ZaMaterial wanted;
    ZaMakeDefaultMaterial(wanted, 99);
    wanted.textures.resize(1);
    wanted.textures[0].fileName = "a.tif";

    // Without textures the first grey material wins, though it has none and wanted has one. With
    // textures, grey and the b.tif material are passed over and the fourth entry is found. The ids
    // 99 and 3 differ, so the id does not count.
    EXPECT_EQ(ZaFindEqualMaterial(list, wanted, false), &grey);
    EXPECT_EQ(ZaFindEqualMaterial(list, wanted, true), &greyTextured);
    wanted.textures[0].fileName = "c.tif";
    EXPECT_EQ(ZaFindEqualMaterial(list, wanted, true), nullptr);
    // Transparency belongs to the attribute comparison, so the flag alone rules out every entry
    // even when textures are ignored.
    wanted.transparent = true;
    EXPECT_EQ(ZaFindEqualMaterial(list, wanted, false), nullptr);
    ZtList<ZaMaterial*> empty;
    EXPECT_EQ(ZaFindEqualMaterial(empty, bone, false), nullptr);
}

TEST_F(MaterialTest, TextureCoords)
{
    ZaTextureCoords zero;
    EXPECT_EQ(zero.u, 0.0f);
    EXPECT_EQ(zero.v, 0.0f);
    ZaTextureCoords uv(0.25f, 0.75f);
    EXPECT_EQ(uv.u, 0.25f);
    EXPECT_EQ(uv.v, 0.75f);
    ZaTextureCoords copy(uv);
    EXPECT_TRUE(copy == uv);
    zero = uv;
    EXPECT_TRUE(zero == uv);
    EXPECT_FALSE(ZaTextureCoords(0.25f, 0.5f) == uv);
    // The coordinates are compared as floats, not as bytes or by address, so a NaN makes an object
    // unequal to itself.
    ZaTextureCoords nan(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_FALSE(nan == nan);
}

// The marker as the constructor left it and as the destructor left it; the
// object is built and destroyed in storage of the test's own.
template <class T, class Make>
std::pair<uint64_t, uint64_t> MarkerLife(Make make)
{
    // The test owns the bytes, so they remain after the destructor has run. The buffer takes the
    // alignment of T because the object is built in it by placement new.
    alignas(T) unsigned char storage[sizeof(T)];
    T* object = make(storage);
    // The offset is taken while the object is alive, so that afterwards the marker can be found
    // from the storage alone, without going through the object.
    const size_t offset =
        reinterpret_cast<unsigned char*>(&object->marker) - storage;
    uint64_t alive = object->marker;
    object->~T();
    // Starting from 1 makes sure that a zero in the result comes from the storage and not from
    // this variable. Eight bytes are copied, so the marker has to be a 64-bit field.
    uint64_t dead = 1;
    std::memcpy(&dead, storage + offset, sizeof dead);
    return {alive, dead};
}

TEST_F(MaterialTest, MarkersAreSetByEveryConstructorAndClearedByTheDestructor)
{
    ZaMaterial material;
    // The sources of the copies get a zero marker. A copy constructor that took the marker over
    // from its source would then show 0 instead of the value of its class.
    material.marker = 0;
    ZaTexture texture;
    texture.marker = 0;
    ZaTextureCoords coords;
    coords.marker = 0;

    using Life = std::pair<uint64_t, uint64_t>;
    const std::pair<const char*, Life> lives[] = {
        {"material", MarkerLife<ZaMaterial>([](void* p) { return new (p) ZaMaterial(); })},
        {"material copy",
         MarkerLife<ZaMaterial>([&](void* p) { return new (p) ZaMaterial(material); })},
        {"texture", MarkerLife<ZaTexture>([](void* p) { return new (p) ZaTexture(); })},
        {"texture copy", MarkerLife<ZaTexture>([&](void* p) { return new (p) ZaTexture(texture); })},
        {"coords", MarkerLife<ZaTextureCoords>([](void* p) { return new (p) ZaTextureCoords(); })},
        {"coords uv",
         MarkerLife<ZaTextureCoords>([](void* p) { return new (p) ZaTextureCoords(1.0f, 2.0f); })},
        {"coords copy",
         MarkerLife<ZaTextureCoords>([&](void* p) { return new (p) ZaTextureCoords(coords); })},
    };
    // The values stand in the order of the table above: two for the material, two for the texture,
    // three for the coordinates. A new entry there needs its value at the same place here.
    const uint64_t expected[] = {0xff0972, 0xff0972, 0x9827a, 0x9827a, 0x97819, 0x97819, 0x97819};
    for (size_t i = 0; i < std::size(lives); ++i) {
        SCOPED_TRACE(lives[i].first);
        EXPECT_EQ(lives[i].second.first, expected[i]);
        EXPECT_EQ(lives[i].second.second, 0u);
    }

    // Assignment keeps the target's own marker.
    ZaTexture target;
    // The source's marker is still 0 from above, so an assignment that copied all fields would
    // wipe out the target's marker.
    target = texture;
    EXPECT_EQ(target.marker, ZaTexture::kMarker);
}

}  // namespace

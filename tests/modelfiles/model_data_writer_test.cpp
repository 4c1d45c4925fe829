// The text model-data writer: model data built here is written and compared
// byte for byte with files written by hand; sections and lines that carry
// nothing are left out; numbers have six significant digits in the shortest
// form; and a stream that fails anywhere, or a required name that is null,
// leaves the precise reason first and each enclosing section's message on
// top of it.

#include <gtest/gtest.h>

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"
#include "modelfiles/ZaModelDataCache.h"
#include "modelfiles/ZaModelDataWriter.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/FailingStream.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

namespace {

// The name is taken relative to the writer folder of the test data, so "full.mdl" is read from
// /writer/full.mdl under MORLOX_TEST_DATA. The bytes come back as one string, which the tests
// compare whole or search for offsets.
std::string ReadFixture(const char* name)
{
    return ReadWhole(std::string(MORLOX_TEST_DATA) + "/writer/" + name);
}

// getline drops the line feed, so "a\n" and "a" both give the single line "a". The result is fit
// for naming a line in a message or picking one out, not for deciding whether two texts are equal.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Equal texts, or the first line that differs and the whole written text.
testing::AssertionResult SameText(const std::string& expected, const std::string& actual)
{
    // The whole strings decide the outcome, so a lone final line feed or a trailing space counts
    // as a difference. The splitting below serves just the failure message.
    if (expected == actual) return testing::AssertionSuccess();
    std::vector<std::string> e = Lines(expected);
    std::vector<std::string> a = Lines(actual);
    // The index stops at the end of the shorter text. If one text is a prefix of the other, that
    // side prints "(end)"; if they differ in nothing but the final line feed, both sides do.
    size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i]) ++i;
    return testing::AssertionFailure() << "first difference at line " << i + 1 << ":\n  expected: "
                                       << (i < e.size() ? "\"" + e[i] + "\"" : "(end)")
                                       << "\n  written:  " << (i < a.size() ? "\"" + a[i] + "\"" : "(end)")
                                       << "\nwritten text:\n"
                                       << actual;
}

// The coordinate system stays at its defaults, which the writer shows as a zero translation and
// rotation with the order Z Y X. The id is always set here; a test that wants no ID line has to
// null it afterwards.
ZaMDBody MakeBody(const char* name, const char* parent, int id)
{
    ZaMDBody body;
    body.name = name;
    body.parentName = parent;
    body.id = id;
    return body;
}

// Two bodies, one material with two textures, one slider group, one vertex
// set with one EFFECTS block, one geometry with a full and an empty group.
ZaModelData MakeFullModel()
{
    // Other tests lean on the order in which things are added here: they reach for bodies[1],
    // textures[1] or materialGroups[1] by index and search full.mdl for values set below. A change
    // here has to be matched in that file and in those tests.
    ZaModelData md;
    md.addBody(MakeBody("Head", "GLOBAL", 1));
    ZaMDBody smile = MakeBody("smile", "Head", 2);
    smile.coordinateSystem.translation = ZtPoint(1.5f, -2.0f, 0.25f);
    smile.coordinateSystem.rotation = ZtPoint(0.0f, 3.14159265f, 0.0f);
    // The order 3, 1, 2 is written as "Z X Y". It differs from the default "Z Y X" that Head gets,
    // so a search for " Z X Y" lands in this body and not in the first one.
    smile.coordinateSystem.rotationOrder[0] = 3;
    smile.coordinateSystem.rotationOrder[1] = 1;
    smile.coordinateSystem.rotationOrder[2] = 2;
    md.addBody(smile);

    ZaMDMaterial skin;
    skin.name = "skin";
    skin.diffuse = ZaMDColor(0.8f, 0.6f, 0.5f);
    skin.shininess = 20.0f;
    skin.alpha = 0.5f;
    // The first texture carries an override image, a unit and a type, the second nothing but a
    // name, so one material covers both the fullest and the shortest TEXTURE section.
    skin.textures.resize(2);
    skin.textures[0].name = "/tex/skin.png";
    skin.textures[0].alphaOverrideImage = "/tex/skin_a.png";
    skin.textures[0].unit = 2;
    skin.textures[0].type = ZaMDTexture::Environment2D;
    skin.textures[1].name = "face.png";
    md.addMaterial(skin);

    ZaMDSliderGroup group;
    group.name = "default";
    ZtArray<ZtStr> sliders(2);
    sliders[0] = "smile";
    sliders[1] = "blink";
    group.setSliders(sliders);
    md.addSliderGroup(group);

    ZaMDVertices set;
    set.name = ZaMDVerticesName("Head");
    set.coordinates.resize(4);
    set.coordinates[1] = ZtPoint(1.0f, 0.0f, 0.0f);
    set.coordinates[2] = ZtPoint(0.0f, 1.0f, 0.0f);
    // The three numbers cover rounding and both signs of exponent: 1234567 becomes 1.23457e+06 and
    // -1e-5 becomes -1e-05, while 0.1 stays as it is. The first one also marks a place where the
    // stream is made to fail.
    set.coordinates[3] = ZtPoint(1234567.0f, 0.1f, -1e-5f);
    ZaMDVEffects block;
    ZaMDBlendVEffects blend;
    blend.sliderGroup = "default";
    blend.sliderName = "smile";
    blend.vectors.resize(2);
    // The last member is an integer that ends the line, so the second vector is written as "0.125
    // 0 -1 3". The flex weights below follow the same pattern with one number in front: "0.25 4".
    blend.vectors[0] = {0.0f, 0.5f, 0.0f, 2};
    blend.vectors[1] = {0.125f, 0.0f, -1.0f, 3};
    block.addBlendEffect(blend);
    ZaMDFlexVEffects flex;
    flex.body = "Head";
    flex.weights.resize(2);
    flex.weights[0] = {1.0f, 1};
    flex.weights[1] = {0.25f, 4};
    block.addFlexEffect(flex);
    set.addEffects(block);
    md.addVertices(set);

    ZaMDGeometry geometry;
    geometry.body = "Head";
    geometry.verticesName = "Head_vertices";
    geometry.textureCoordinates.resize(3);
    // Setting one member in each of two entries gives the pairs 0 0, 1 0 and 0 1. The last pair is
    // the line just before the first MATERIAL_GROUP, which the failing-stream test looks for.
    geometry.textureCoordinates[1].u = 1.0f;
    geometry.textureCoordinates[2].v = 1.0f;
    ZaMDMaterialGroup full;
    full.material = "skin";
    full.bones.resize(1);
    full.bones[0] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    const int triangle[] = {1, 2, 3};
    const int strip[] = {1, 2, 3, 4};
    const ZaMDTVertexIndex corners[] = {{1, 1}, {2, 2}, {3, 3}};
    // A textured corner is written as its two indices with a slash between, so this strip starts
    // "2/1 3/2". Its pairs are unequal, unlike the polygon's 1/1 2/2 3/3, which shows a swapped
    // order and gives the strip a text of its own to search for.
    const ZaMDTVertexIndex stripCorners[] = {{2, 1}, {3, 2}, {4, 3}};
    full.polygons.addSequence(triangle, 3);
    full.triangleStrips.addSequence(strip, 4);
    full.texturedPolygons.addSequence(corners, 3);
    full.texturedTriangleStrips.addSequence(stripCorners, 3);
    geometry.addMaterialGroup(full);
    // With the bodies not external, a group without primitives is still written, holding just its
    // MATERIAL line. It is also the group whose material a later test nulls.
    ZaMDMaterialGroup empty;
    empty.material = "skin";
    geometry.addMaterialGroup(empty);
    md.addGeometry(geometry);
    return md;
}

// External bodies and materials: what depends on them is left out.
ZaModelData MakeExternalModel()
{
    ZaModelData md;
    md.bodiesExternal = true;
    md.materialsExternal = true;
    md.combineVertexNormals = false;
    // Names and scales all differ from the defaults, which are 1 INCHES and 1 RADIANS. The angle
    // scale has more digits than are written: 57.2957795 comes out as 57.2958.
    md.lengthUnit = "METERS";
    md.lengthScale = 0.0254f;
    md.angleUnit = "DEGREES";
    md.angleScale = 57.2957795f;
    md.addBody(MakeBody("Arm", "GLOBAL", 1));
    ZaMDMaterial skin;
    skin.name = "skin";
    md.addMaterial(skin);
    // A set with neither a name nor coordinates. Writing it must not raise an error, since the
    // test that uses this model expects no error records at all.
    md.addVertices(ZaMDVertices());

    ZaMDGeometry arm;
    arm.body = "Arm";
    ZaMDMaterialGroup bones;
    bones.material = "skin";
    // The bones are to be dropped because the bodies are external, while the triangle keeps this
    // group and its geometry in the text. Without the triangle the whole Arm geometry would go
    // too.
    bones.bones.resize(1);
    const int triangle[] = {1, 2, 3};
    bones.polygons.addSequence(triangle, 3);
    arm.addMaterialGroup(bones);
    ZaMDMaterialGroup empty;
    empty.material = "empty";
    arm.addMaterialGroup(empty);
    md.addGeometry(arm);
    // This geometry has a group, but one without primitives. With external bodies that leaves
    // nothing to write, so the geometry itself is left out and not just its group.
    ZaMDGeometry leg;
    leg.body = "Leg";
    leg.addMaterialGroup(empty);
    md.addGeometry(leg);

    ZaMDInclude include;
    include.fileName = "/models/arm.mdl";
    include.bodyIdOffset = 100;
    include.bodyNameSuffix = "_L";
    md.addInclude(include);
    // The same record is filled again for a second include. All three members are set anew, so
    // nothing of the first one carries over; the negative offset and the empty suffix are the edge
    // cases.
    include.fileName = "hand.mdl";
    include.bodyIdOffset = -5;
    include.bodyNameSuffix = "";
    md.addInclude(include);
    return md;
}

// The error list is neither cleared nor checked here. A caller that wants to know whether writing
// went well clears ztErrors before the call and looks at it afterwards.
std::string Written(const ZaModelData& md)
{
    std::ostringstream out;
    ZaWriteModelData(md, out);
    return out.str();
}

TEST(ModelDataWriterTest, ModelDataIsWrittenAsTheHandWrittenFiles)
{
    // The error list is shared by the whole program, so it is emptied first. The single check at
    // the end then covers both models: leaving a section out must not count as an error.
    ztErrors.clear();
    EXPECT_TRUE(SameText(ReadFixture("full.mdl"), Written(MakeFullModel())));
    EXPECT_TRUE(SameText(ReadFixture("external.mdl"), Written(MakeExternalModel())));
    EXPECT_FALSE(ztErrors.hasRecords());
}

// Each flag governs its own sections: external bodies drop the BODY
// sections, the bones and every geometry or group without primitives;
// external materials drop only the MATERIAL sections.
TEST(ModelDataWriterTest, EachExternalFlagLeavesOutOnlyWhatDependsOnIt)
{
    // There is no ID line because the body built in the loop never gets an id. The zero
    // translation and rotation and the order Z Y X are written all the same, although they are
    // defaults.
    const std::string body = "BODY {\n  NAME: B\n  COORDINATE_SYSTEM {\n    TRANSLATION: 0 0 0\n"
                             "    ROTATION: 0 0 0 Z Y X\n  }\n  PARENT_NAME: GLOBAL\n}\n";
    const std::string material = "MATERIAL {\n  NAME: m\n}\n";
    const std::string withBones = "GEOMETRY {\n  BODY: B\n  MATERIAL_GROUP {\n    MATERIAL: m\n"
                                  "    BONES {\n      0 0 0 1 1 1\n    }\n    POLYGONS {\n      1 2 3\n    }\n  }\n"
                                  "  MATERIAL_GROUP {\n    MATERIAL: m\n  }\n}\nGEOMETRY {\n  BODY: E\n}\n";
    // Compared with the text above, three things are gone: the BONES block, the group without
    // primitives and the geometry E. The group with the triangle stays.
    const std::string withoutBones = "GEOMETRY {\n  BODY: B\n  MATERIAL_GROUP {\n    MATERIAL: m\n"
                                     "    POLYGONS {\n      1 2 3\n    }\n  }\n}\n";
    struct Case {
        bool bodiesExternal;
        bool materialsExternal;
        std::string expected;
    };
    const std::string units = "UNITS {\n  LENGTH: 1 INCHES\n  ANGLE: 1 RADIANS\n}\n";
    // The four rows are all combinations of the two flags. They also fix the order of the text:
    // the EXTERNAL lines come before UNITS, and BODIES before MATERIALS when both are there.
    const Case cases[] = {
        {false, false, units + body + material + withBones},
        {true, false, "BODIES: EXTERNAL\n" + units + material + withoutBones},
        {false, true, "MATERIALS: EXTERNAL\n" + units + body + withBones},
        {true, true, "BODIES: EXTERNAL\nMATERIALS: EXTERNAL\n" + units + withoutBones},
    };
    for (const Case& c : cases) {
        ZaModelData md;
        md.bodiesExternal = c.bodiesExternal;
        md.materialsExternal = c.materialsExternal;
        ZaMDBody b;
        b.name = "B";
        b.parentName = "GLOBAL";
        md.addBody(b);
        ZaMDMaterial m;
        m.name = "m";
        md.addMaterial(m);
        ZaMDGeometry geometry;
        geometry.body = "B";
        ZaMDMaterialGroup group;
        group.material = "m";
        group.bones.resize(1);
        group.bones[0] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
        const int triangle[] = {1, 2, 3};
        group.polygons.addSequence(triangle, 3);
        geometry.addMaterialGroup(group);
        ZaMDMaterialGroup empty;
        empty.material = "m";
        geometry.addMaterialGroup(empty);
        md.addGeometry(geometry);
        ZaMDGeometry bare;
        bare.body = "E";
        md.addGeometry(bare);
        // Cleared after the model is built, so that the check below speaks for the writing alone.
        ztErrors.clear();
        EXPECT_TRUE(SameText("Orv Graphic Model File\nv2.00\n" + c.expected, Written(md)))
            << c.bodiesExternal << " " << c.materialsExternal;
        EXPECT_FALSE(ztErrors.hasRecords());
    }
}

TEST(ModelDataWriterTest, BodySectionsCarryTheRotationOrderAsLetters)
{
    struct Case {
        std::vector<int> order;
        bool withId;
        const char* rotationLine;
    };
    // 1, 2 and 3 stand for X, Y and Z. A value outside that range is skipped and does not end the
    // list: {2, 7, 1} gives "Y X", and three times -1 leaves the line with no letters. The row
    // without an id expects the ID line to vanish, not to show a zero.
    const Case cases[] = {
        {{3, 2, 1}, true, "    ROTATION: 0 0 0 Z Y X"},
        {{3, 1, 2}, true, "    ROTATION: 0 0 0 Z X Y"},
        {{1, 2, 3}, false, "    ROTATION: 0 0 0 X Y Z"},
        {{-1, -1, -1}, true, "    ROTATION: 0 0 0"},
        {{2, 7, 1}, true, "    ROTATION: 0 0 0 Y X"},
    };
    for (const Case& c : cases) {
        ZaMDBody body = MakeBody("b", "GLOBAL", 4);
        if (!c.withId) body.id.setNull();
        for (int i = 0; i < 3; ++i) body.coordinateSystem.rotationOrder[i] = c.order[size_t(i)];
        std::ostringstream out;
        // A section can be written on its own, without the file header, so the expected text
        // starts straight at "BODY {".
        body.write(out);
        std::string expected = std::string("BODY {\n  NAME: b\n") + (c.withId ? "  ID: 4\n" : "") +
                               "  COORDINATE_SYSTEM {\n    TRANSLATION: 0 0 0\n" + c.rotationLine +
                               "\n  }\n  PARENT_NAME: GLOBAL\n}\n";
        EXPECT_TRUE(SameText(expected, out.str())) << c.rotationLine;
    }
    // A new body record writes the default order.
    ZaMDBody fresh = MakeBody("n", "GLOBAL", 1);
    std::ostringstream out;
    fresh.write(out);
    EXPECT_NE(out.str().find("\n    ROTATION: 0 0 0 Z Y X\n"), std::string::npos);
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST(ModelDataWriterTest, TextureLinesAppearOnlyWhenTheyCarrySomething)
{
    struct Case {
        int type;
        int unit;
        const char* alpha;
        const char* lines;
    };
    // Units -1 and 0 are both left out, and so is the type line for 0 and for the unknown 5. A
    // null override image gives no line, but an empty one does, with the space after the colon
    // kept. The lines come in the fixed order image, unit, type.
    const Case cases[] = {
        {0, -1, nullptr, ""},
        {0, 0, nullptr, ""},
        {2, 1, nullptr, "    UNIT: 1\n    TYPE: CUBE_ENV\n"},
        {1, -1, "a.png", "    ALPHA_OVERRIDE_IMAGE: a.png\n    TYPE: 2D_ENV\n"},
        {5, 3, "", "    ALPHA_OVERRIDE_IMAGE: \n    UNIT: 3\n"},
    };
    for (const Case& c : cases) {
        ZaMDTexture texture;
        texture.name = "t.png";
        texture.type = c.type;
        texture.unit = c.unit;
        texture.alphaOverrideImage = c.alpha;
        std::ostringstream out;
        texture.write(out);
        EXPECT_TRUE(SameText(std::string("  TEXTURE {\n    NAME: t.png\n") + c.lines + "  }\n", out.str()));
    }
}

TEST(ModelDataWriterTest, NumbersHaveSixSignificantDigitsInTheShortestForm)
{
    struct Case {
        float value;
        const char* text;
    };
    // The rows sit on both sides of the switch to exponent form, as with %g: 100000 stays plain
    // while 1e6 becomes 1e+06, and 0.0001 stays plain while 1e-5 becomes 1e-05. Rounding to six
    // digits turns 123.456789 into 123.457, and negative zero keeps its sign.
    const Case cases[] = {
        {1.0f, "1"},          {0.5f, "0.5"},     {1234567.0f, "1.23457e+06"}, {100000.0f, "100000"},
        {1e6f, "1e+06"},      {0.1f, "0.1"},     {1.0f / 3.0f, "0.333333"},   {-0.0f, "-0"},
        {1e-5f, "1e-05"},     {0.0001f, "0.0001"}, {-2.5e-7f, "-2.5e-07"},     {123.456789f, "123.457"},
    };
    for (const Case& c : cases) {
        ZaMDFlexVEffects flex;
        flex.body = "b";
        flex.weights.resize(1);
        flex.weights[0] = {c.value, 7};
        std::ostringstream out;
        flex.write(out);
        // The weight is the fourth line of the effect, after its opening lines. The effect is
        // indented for its place inside EFFECTS and VERTICES even when written alone, hence the
        // eight spaces; the 7 is the fixed integer that closes the line.
        std::string line = Lines(out.str())[3];
        EXPECT_EQ(line, std::string("        ") + c.text + " 7") << c.text;
    }
}

TEST(ModelDataWriterTest, NestedIncludeIsIndentedByTwo)
{
    // The suffix is left unset, and its line still appears with nothing after the space. A new
    // include therefore has an empty suffix, which is allowed, and not a null one, which makes the
    // writing fail.
    ZaMDInclude include;
    include.fileName = "sub.mdl";
    include.bodyIdOffset = 3;
    std::ostringstream out;
    include.writeNested(out);
    EXPECT_TRUE(SameText("  INCLUDE {\n    FILE_NAME: sub.mdl\n    BODY_ID_OFFSET: 3\n    BODY_NAME_SUFFIX: \n  }\n",
                         out.str()));
}

// Runs in a child process of its own whose environment names the data
// directory (the parent test below starts it); skipped anywhere else.
TEST(ModelDataWriterDataDirTest, FileNamesUnderTheDataDirectoryUseItsVariable)
{
    if (std::getenv("MORLOX_MD_DATA_DIR_CHILD") == nullptr) GTEST_SKIP() << "runs as a child process";
    ZaMDMaterial material;
    material.name = "skin";
    material.textures.resize(3);
    // With the variable set to /data/dir/, the names cover a file below the directory, the
    // directory itself, a neighbour that merely starts with the same letters, and a relative path.
    // The first two are shortened; /data/directory must stay, so a match has to end at a whole
    // path component.
    material.textures[0].name = "/data/dir/tex/skin.png";
    material.textures[0].alphaOverrideImage = "/data/dir/";
    material.textures[1].name = "/data/directory/skin.png";
    material.textures[2].name = "tex/skin.png";
    std::ostringstream out;
    material.write(out);
    EXPECT_TRUE(SameText("MATERIAL {\n  NAME: skin\n"
                         "  TEXTURE {\n    NAME: $VARDO_DATA_DIR/tex/skin.png\n"
                         "    ALPHA_OVERRIDE_IMAGE: $VARDO_DATA_DIR\n  }\n"
                         "  TEXTURE {\n    NAME: /data/directory/skin.png\n  }\n"
                         "  TEXTURE {\n    NAME: tex/skin.png\n  }\n}\n",
                         out.str()));
    // The variable's name goes into the text alone; the model keeps the full path it was given.
    EXPECT_STREQ(material.textures[0].name.cStr(), "/data/dir/tex/skin.png");

    ZaMDInclude include;
    include.fileName = "/data/dir/models/arm.mdl";
    std::ostringstream nested;
    include.write(nested);
    EXPECT_TRUE(SameText("INCLUDE {\n  FILE_NAME: $VARDO_DATA_DIR/models/arm.mdl\n  BODY_ID_OFFSET: 0\n"
                         "  BODY_NAME_SUFFIX: \n}\n",
                         nested.str()));
}

// Runs one test of this program again in a child with exactly the given
// environment; the child's own output, above, tells what differs.
void ExpectPassesInChild(const char* test, std::vector<std::string> env)
{
    // argv takes pointers to non-const characters, so the path is a writable array and not a
    // literal. On Linux /proc/self/exe leads to the running test program wherever it was built.
    char self[] = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + test;
    char* argv[] = {self, filter.data(), nullptr};
    // The pointers lead into the strings of env, which is this function's own copy, so they hold
    // until the spawn as long as env is not changed after the loop. The null pointer at the end is
    // what tells the child where its environment stops.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // No file actions are given, so the child shares this process's output and its messages show
    // up in the same log.
    ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit status means something only after a normal exit; a child ended by a signal is
    // caught here first.
    ASSERT_TRUE(WIFEXITED(status));
    // A skipped test also exits with 0. The environment passed in must therefore hold the variable
    // the child test looks for, or this would pass without anything having been checked.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's output above tells what differs";
}

TEST(ModelDataWriterDataDirTest, ChildWithADataDirectoryPasses)
{
    if (std::getenv("MORLOX_MD_DATA_DIR_CHILD") != nullptr) GTEST_SKIP() << "this is the child";
    // The child gets just the listed variables and inherits none, so PATH has to be handed on by
    // hand, with a plain default if this process has none.
    std::string path = std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    // The directory is given with a slash at its end on purpose of the comparison: the child
    // expects $VARDO_DATA_DIR/tex/skin.png with one slash, and the bare variable for the directory
    // itself.
    ExpectPassesInChild("ModelDataWriterDataDirTest.FileNamesUnderTheDataDirectoryUseItsVariable",
                        {"MORLOX_MD_DATA_DIR_CHILD=1", "VARDO_DATA_DIR=/data/dir/", "LANG=C", path});
}

TEST(ModelDataWriterTest, AStreamThatFailsLeavesTheReasonUnderEachSection)
{
    const std::string full = ReadFixture("full.mdl");
    // The lists run from the oldest message to the newest, so the reason comes first and the
    // outermost section last. Inside COORDINATE_SYSTEM the reason reads "Error writing file."
    // instead of "Unable to write file.".
    const std::vector<std::string> file = {"Unable to write file."};
    const std::vector<std::string> body = {"Unable to write file.", "Unable to write BODY section."};
    const std::vector<std::string> coords = {"Error writing file.", "Unable to write COORDINATE_SYSTEM section.",
                                             "Unable to write BODY section."};
    const std::vector<std::string> group = {"Unable to write file.", "Unable to write MATERIAL_GROUP section.",
                                            "Unable to write GEOMETRY section."};
    struct Case {
        const char* marker;  // the stream fails two bytes into the first occurrence
        std::vector<std::string> errors;
    };
    // The rows go from the header down to the deepest sections. A section that is already closed
    // adds no message: PARENT_NAME follows COORDINATE_SYSTEM, so a failure there names BODY alone.
    // The long marker with "0 1" picks the last texture coordinate, where no group is open yet.
    const Case cases[] = {
        {"v2.00", file},
        {"  LENGTH", file},
        {"  NAME: Head", body},
        {"    TRANSLATION: 1.5", coords},
        {" Z X Y\n", coords},
        {"  PARENT_NAME: Head", body},
        {"    TYPE: 2D_ENV", {"Unable to write file.", "Unable to write MATERIAL section."}},
        {"    blink", {"Unable to write file.", "Unable to write SLIDER_GROUP section."}},
        {"    1.23457e+06", {"Unable to write file.", "Unable to write VERTICES section."}},
        {"        0.125 0 -1 3",
         {"Unable to write file.", "Unable to write BLEND effect.", "Unable to write EFFECTS section.",
          "Unable to write VERTICES section."}},
        {"        0.25 4",
         {"Unable to write file.", "Unable to write FLEX effect.", "Unable to write EFFECTS section.",
          "Unable to write VERTICES section."}},
        {"    0 1\n  }\n  MATERIAL_GROUP", {"Unable to write file.", "Unable to write GEOMETRY section."}},
        {"      0 0 0 0 1 0", group},
        {"      2/1 3/2", group},
    };
    for (const Case& c : cases) {
        size_t at = full.find(c.marker);
        ASSERT_NE(at, std::string::npos) << c.marker;
        ztErrors.clear();
        // The stream takes everything before the marker and two characters of it. For "v2.00" the
        // first line takes 23 characters with its line feed, so the limit is 25 and the text ends
        // in "v2".
        LimitedBuf buffer(at + 2);
        std::ostream out(&buffer);
        ZaWriteModelData(MakeFullModel(), out);
        EXPECT_EQ(TakeTextsOldestFirst(), c.errors) << c.marker;
        // Nothing may be lost before the limit or slip through after it. The offsets come from the
        // fixture, so this holds only while the model and full.mdl agree.
        EXPECT_EQ(buffer.text, full.substr(0, at + 2)) << c.marker;
    }
}

TEST(ModelDataWriterTest, ANameThatIsNullOrBreaksTheLineFailsItsSection)
{
    const std::vector<std::string> body = {"Unable to write file.", "Unable to write BODY section."};
    const std::vector<std::string> sliders = {"Unable to write file.", "Unable to write SLIDER_GROUP section."};
    const std::vector<std::string> material = {"Unable to write file.", "Unable to write MATERIAL section."};
    const std::vector<std::string> group = {"Unable to write file.", "Unable to write MATERIAL_GROUP section.",
                                            "Unable to write GEOMETRY section."};
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        // Each one spoils a single name in the model it is given.
        void (*clear)(ZaModelData&);
        std::vector<std::string> errors;
    };
    // A null name adds no message of its own beneath the usual ones, whereas a line break is named
    // first, with the offending text quoted. A carriage return counts as a break as well as a line
    // feed. The unit names lie in no section with a message, so they leave just the one line.
    const Case cases[] = {
        {"body parent", [](ZaModelData& md) { md.bodies[1]->parentName.release(); }, body},
        {"body name", [](ZaModelData& md) { md.bodies[0]->name.release(); }, body},
        {"slider group name", [](ZaModelData& md) { md.sliderGroups[0]->name.release(); }, sliders},
        {"slider name", [](ZaModelData& md) { md.sliderGroups[0]->sliders[1].release(); }, sliders},
        {"material name", [](ZaModelData& md) { md.materials[0]->name.release(); }, material},
        {"texture name", [](ZaModelData& md) { md.materials[0]->textures[1].name.release(); }, material},
        {"blend slider",
         [](ZaModelData& md) { (*(*md.vertices[0]->effects[0])->blendEffects[0])->sliderName.release(); },
         {"Unable to write file.", "Unable to write BLEND effect.", "Unable to write EFFECTS section.",
          "Unable to write VERTICES section."}},
        {"flex body", [](ZaModelData& md) { (*(*md.vertices[0]->effects[0])->flexEffects[0])->body.release(); },
         {"Unable to write file.", "Unable to write FLEX effect.", "Unable to write EFFECTS section.",
          "Unable to write VERTICES section."}},
        {"geometry body", [](ZaModelData& md) { md.geometries[0]->body.release(); },
         {"Unable to write file.", "Unable to write GEOMETRY section."}},
        {"group material", [](ZaModelData& md) { (*md.geometries[0]->materialGroups[1])->material.release(); },
         group},
        {"unit names", [](ZaModelData& md) { md.lengthUnit.release(); }, {"Unable to write file."}},
        {"line break in a body name", [](ZaModelData& md) { md.bodies[1]->name = "smile\nBODIES: EXTERNAL"; },
         {"Name \"smile\nBODIES: EXTERNAL\" contains a line break.", "Unable to write file.",
          "Unable to write BODY section."}},
        {"line break in a texture name", [](ZaModelData& md) { md.materials[0]->textures[0].name = "a\rb.png"; },
         {"Name \"a\rb.png\" contains a line break.", "Unable to write file.", "Unable to write MATERIAL section."}},
        {"include suffix",
         [](ZaModelData& md) {
             // The full model has no includes, so one is added first and given a valid file name;
             // the suffix is then the one thing wrong with it. No section message follows for an
             // include at the top level.
             md.addInclude(ZaMDInclude());
             md.includes[0]->fileName = "a.mdl";
             md.includes[0]->bodyNameSuffix.release();
         },
         {"Unable to write file."}},
    };
    for (const Case& c : cases) {
        // A fresh model for every row, since the change made by the previous one would otherwise
        // fail first and hide the row's own messages.
        ZaModelData md = MakeFullModel();
        c.clear(md);
        ztErrors.clear();
        std::ostringstream out;
        ZaWriteModelData(md, out);
        EXPECT_EQ(TakeTextsOldestFirst(), c.errors) << c.what;
    }
}

TEST(ModelDataWriterTest, WritingLeavesTheModelDataAsItWas)
{
    ZaModelData md = MakeFullModel();
    // Writing twice shows that the first pass changed nothing the text depends on. The counts
    // below add that both bodies and both groups, the empty one included, are still in place.
    std::string first = Written(md);
    EXPECT_EQ(Written(md), first);
    EXPECT_EQ(md.bodies.count(), 2);
    EXPECT_EQ(md.geometries[0]->materialGroups.count(), 2u);
}

void WriteFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps the bytes as given. The stream is closed when the function returns, so the
    // content is in the file before the caller goes on.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(ModelDataWriterFileTest, FileHoldsTheTextAndRefreshesTheCurrentCache)
{
    TempDir dir;
    std::string path = dir / "model.mdl";
    WriteFile(path, "old content\n");
    ZaDefaultModelDataCache cache;
    // The cache is a local object, so the current pointer is reset right after the write and
    // before any check that could leave the test early.
    ZaModelDataCache::setCurrent(&cache);
    ztErrors.clear();
    ZaWriteModelDataFile(MakeFullModel(), path.c_str());
    ZaModelDataCache::setCurrent(nullptr);
    EXPECT_FALSE(ztErrors.hasRecords());
    EXPECT_TRUE(SameText(ReadFixture("full.mdl"), ReadWhole(path)));
    // The model file must be the single entry: whatever was used on the way to replacing the old
    // content may not be left behind.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"model.mdl"});
    // The test puts nothing into the cache itself, yet the path must now lead to a model with the
    // two bodies just written.
    ZaModelData* cached = cache.find(path.c_str());
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->bodies.count(), 2);
}

TEST(ModelDataWriterFileTest, CompressedByTheNameEnding)
{
    TempDir dir;
    std::string path = dir / "model.mdl.gz";
    ztErrors.clear();
    ZaWriteModelDataFile(MakeFullModel(), path.c_str());
    EXPECT_FALSE(ztErrors.hasRecords());
    std::string raw = ReadWhole(path);
    ASSERT_GE(raw.size(), 2u);
    // The two bytes that open every gzip file. The cast matters where char is signed: 0x8b would
    // otherwise be compared as -117.
    EXPECT_EQ((unsigned char)raw[0], 0x1f);
    EXPECT_EQ((unsigned char)raw[1], 0x8b);
    // Read back through the decompressing stream, the text must equal the same fixture as the
    // uncompressed file, so the ending changes the packing and nothing else.
    ZtCompIFStream in(path.c_str());
    ASSERT_FALSE(in.fail());
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(SameText(ReadFixture("full.mdl"), text.str()));
}

TEST(ModelDataWriterFileTest, FailuresLeaveTheOldFileInPlace)
{
    TempDir dir;
    std::string path = dir / "model.mdl";
    WriteFile(path, "old content\n");

    // An older error: nothing is opened.
    ztErrors.clear();
    // An error that is already pending makes the call give up at opening. The old message stays
    // beneath, and the new one names the path.
    ZtPostError("Earlier failure.");
    ZaWriteModelDataFile(MakeFullModel(), path.c_str());
    EXPECT_EQ(TakeTextsOldestFirst(), (std::vector<std::string>{"Earlier failure.", "Unable to open '" + path + "'."}));
    EXPECT_EQ(ReadWhole(path), "old content\n");

    // A section that fails half way: the partial text never replaces the file.
    ZaModelData md = MakeFullModel();
    // The bodies and materials come before the geometries in the text, so a good part has been
    // produced by the time the null name is met. No clearing is needed here: the messages were
    // taken out above, and a leftover one would stop the call at opening again.
    md.geometries[0]->body.release();
    ZaWriteModelDataFile(md, path.c_str());
    EXPECT_EQ(TakeTextsOldestFirst(), (std::vector<std::string>{"Unable to write file.", "Unable to write GEOMETRY section.",
                                                      "Unable to write '" + path + "'."}));
    EXPECT_EQ(ReadWhole(path), "old content\n");

    std::string gz = dir / "model.gz";
    WriteFile(gz, "old content\n");
    ZaWriteModelDataFile(md, gz.c_str());
    EXPECT_EQ(TakeTextsOldestFirst(), (std::vector<std::string>{"Unable to write file.", "Unable to write GEOMETRY section.",
                                                      "Unable to write '" + gz + "'."}));
    EXPECT_EQ(ReadWhole(gz), "old content\n");
    std::vector<std::string> entries = dir.Entries();
    // A directory lists its entries in no particular order, so they are sorted before the
    // comparison. The two names alone show that neither failed write, plain or compressed, left
    // anything beside the old files.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"model.gz", "model.mdl"}));
}

// Runs in a child process whose PATH finds a gzip that reads everything
// and then fails (the parent test below makes it); skipped anywhere else.
TEST(ModelDataWriterCompressorTest, AFailedCompressorKeepsTheOldFile)
{
    // The variable does two jobs: it marks the child, and its value is the directory to write in,
    // the one that also holds the failing gzip.
    const char* dir = std::getenv("MORLOX_MD_GZIP_CHILD");
    if (dir == nullptr) GTEST_SKIP() << "runs as a child process";
    std::string path = std::string(dir) + "/model.gz";
    WriteFile(path, "old content\n");
    ztErrors.clear();
    ZaWriteModelDataFile(MakeFullModel(), path.c_str());
    std::vector<std::string> errors = TakeTextsOldestFirst();
    ASSERT_FALSE(errors.empty());
    // Only the newest message is fixed. What lies beneath it is left open, apart from the list not
    // being empty.
    EXPECT_EQ(errors.back(), "Unable to write '" + path + "'.");
    EXPECT_EQ(ReadWhole(path), "old content\n");
}

TEST(ModelDataWriterCompressorTest, ChildWithAFailingCompressorPasses)
{
    if (std::getenv("MORLOX_MD_GZIP_CHILD") != nullptr) GTEST_SKIP() << "this is the child";
    TempDir dir;
    std::string script = dir / "gzip";
    // The script reads its whole input before it fails, so the writer meets no broken pipe and the
    // exit status 1 is the one sign of trouble. That status has to be noticed before the old file
    // is replaced.
    WriteFile(script, "#!/bin/sh\ncat >/dev/null\nexit 1\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    // The temporary directory comes first in PATH so that its gzip is found before the real one;
    // the system directories stay for the script's cat. The directory lives until the child has
    // been waited for.
    ExpectPassesInChild("ModelDataWriterCompressorTest.AFailedCompressorKeepsTheOldFile",
                        {"MORLOX_MD_GZIP_CHILD=" + dir.path(), "PATH=" + dir.path() + ":/usr/bin:/bin", "LANG=C"});
}

TEST(ModelDataWriterFileTest, AFileThatCannotBeCreatedIsNamedOnTop)
{
    TempDir dir;
    std::string path = dir / "missing/model.mdl";
    ztErrors.clear();
    ZaWriteModelDataFile(MakeFullModel(), path.c_str());
    std::vector<std::string> errors = TakeTextsOldestFirst();
    ASSERT_GE(errors.size(), 2u);
    // The reason must name the directory that is not there, but its exact wording is left open;
    // the message on top is compared in full.
    EXPECT_NE(errors.front().find(dir / "missing"), std::string::npos) << errors.front();
    EXPECT_EQ(errors.back(), "Unable to open '" + path + "'.");
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(ModelDataWriterFileTest, AFullDeviceIsReportedAsAFailedWrite)
{
    // On Linux /dev/full can be opened but refuses every write for lack of space. The failure thus
    // comes after the opening, and the top message must say "write" and not "open". Where the
    // device does not exist, the test is skipped.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ztErrors.clear();
    ZaWriteModelDataFile(MakeFullModel(), "/dev/full");
    std::vector<std::string> errors = TakeTextsOldestFirst();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors.back(), "Unable to write '/dev/full'.");
}

}  // namespace

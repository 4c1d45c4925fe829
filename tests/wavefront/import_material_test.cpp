// Material import: library materials become runtime materials and MATERIAL
// records once, in order of first use; names the library lacks fall back to
// "default_material" and are reported together after the import, by the
// thread that imported; map names are resolved against the library's base
// directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "model/ZaMatAttr.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "modelfiles/ZaModelData.h"
#include "wavefront/ZaImportMaterial.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

// Gives the recorded errors and warnings as one string, oldest first: the walk starts at the
// newest record, so each text goes in front of what was gathered before. The prefix tells warnings
// from errors, and the closing bar lets an expected string hold several messages. An empty result
// means nothing was recorded.
std::string Messages()
{
    std::string all;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        all = std::string(r->isWarning() ? "W:" : "E:") + r->text().cStr() + "|" + all;
    return all;
}

// Only "skin" and "eyes" exist here. The tests count on "lips", "nose" and "default_material"
// being absent from this library.
const char* const kLibrary =
    "newmtl skin\n"
    "Kd 0.8 0.6 0.5\n"
    "newmtl eyes\n"
    "Kd 1 1 1\n";

// A skin whose faces name the materials in turn ("-" for none).
void MakeSkin(ZaWFSkinFile& skin, const std::string& faces, const char* library)
{
    // Three distinct vertices are enough for "f 1 2 3" to survive as a polygon, while "f 1 2" is
    // dropped as degenerate.
    std::istringstream in("v 0 0 0\nv 1 0 0\nv 1 1 0\n" + faces);
    skin.read(in, false);
    // A null library leaves the skin's library as the skin reader left it, which is the case of an
    // OBJ file that names none.
    if (library) {
        std::istringstream lib(library);
        skin.library.read(lib);
        // The library is parsed from a string, so its name and base directory have to be given by
        // hand. The name is quoted in the expected warnings.
        skin.library.name = "/lib/faces.mtl";
        skin.library.baseDir = "/data/faces";
    }
}

class ImportMaterialTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    // Puts the fixture back to one body and no records. Looping tests call it for each case
    // because SetUp runs only once per test; without it, the materials and groups of one case
    // would show up in the next.
    void Reset()
    {
        model.clear();
        data.clear();
        // Body 1 hangs from system 0, so that system is added first.
        model.addReferenceSystemZero();
        ZtCoordSystem identity;
        identity.setDiagonal(1.0f);
        model.addBody(1, 0, "head", identity);
        ztErrors.clear();
    }
    void TearDown() override
    {
        ztErrors.clear();
        // The suppression setting is global and outlives the fixture. A test that stops at a
        // failed ASSERT while the warning is off would otherwise silence the tests after it.
        ZaSuppressMissingMaterialWarning(false);
    }

    // Imports the faces into body 1 of the fixture's model and data and returns only the messages
    // of that import. Model and data are kept between calls, so calling twice without Reset
    // imports on top of the first result.
    std::string Import(const std::string& faces, const char* library)
    {
        ZaWFSkinFile skin;
        MakeSkin(skin, faces, library);
        // Reading must not leave an error pending. Whatever reading recorded is then cleared, so
        // that it can't mix with the import's messages.
        EXPECT_FALSE(ZtErrorPending()) << Messages();
        ztErrors.clear();
        ZaImportSkinBody(model, data, 1, skin, true, false, 1.0f);
        std::string messages = Messages();
        ztErrors.clear();
        return messages;
    }

    std::string RecordNames() const
    {
        std::string names;
        for (int i = 0; i < data.materials.count(); ++i)
            names += std::string(data.materials[i]->name.cStr()) + ";";
        return names;
    }

    // The import targets a single body, so only the first geometry is looked at. When all faces
    // were dropped there is no geometry, and the early return keeps index 0 from being used on an
    // empty list.
    std::string GroupNames() const
    {
        std::string names;
        if (data.geometries.count() == 0) return names;
        for (ZtList<ZaMDMaterialGroup*>::Range r(data.geometries[0]->materialGroups); !r.atEnd();
             r.next())
            names += std::string((*r)->material.cStr()) + ";";
        return names;
    }

    ZaModel model;
    ZaModelData data;
};

TEST_F(ImportMaterialTest, MissingNamesFallBackAndAreReportedTogether)
{
    // The expected records and groups are names in order, each closed by a semicolon. In the
    // second case "lips" is used by two faces but listed once in the warning, and both misses
    // share one group with the default material.
    struct Case {
        const char* faces;
        const char* library;
        const char* records;
        const char* groups;
        const char* messages;
    } cases[] = {
        {"f 1 2 3\nusemtl skin\nf 1 2 3\n", kLibrary, "default_material;skin;",
         "default_material;skin;", ""},
        {"usemtl lips\nf 1 2 3\nusemtl skin\nf 1 2 3\nusemtl nose\nf 1 2 3\nusemtl lips\nf 1 2 3\n",
         kLibrary, "default_material;skin;", "default_material;skin;",
         "W:Material library \"/lib/faces.mtl\" does not contain the following materials: lips, "
         "nose.\nUsing material \"default_material\" (gray).|"},
        {"usemtl lips\nf 1 2 3\n", kLibrary, "default_material;", "default_material;",
         "W:Material library \"/lib/faces.mtl\" does not contain the material named \"lips\".\n"
         "Using material \"default_material\" (gray).|"},
        // Without a library every name is the default material, silently.
        {"usemtl lips\nf 1 2 3\nusemtl skin\nf 1 2 3\n", nullptr, "default_material;",
         "default_material;", ""},
        // A missing name on a face dropped as degenerate is not looked up.
        {"usemtl lips\nf 1 2\nusemtl eyes\nf 1 2 3\n", kLibrary, "eyes;", "eyes;", ""},
    };
    for (const Case& c : cases) {
        Reset();
        EXPECT_EQ(Import(c.faces, c.library), c.messages) << c.faces;
        EXPECT_EQ(RecordNames(), c.records) << c.faces;
        EXPECT_EQ(GroupNames(), c.groups) << c.faces;
        // Reporting empties the list of names, so nothing is left for the next import to report
        // again. In the cases without a warning nothing was collected at all.
        EXPECT_EQ(ZaMissingMaterialNames().count(), 0u) << c.faces;
    }
}

// Each face lands in the group of its own name, however the names come
// and go, and the misses are listed in the order they first happen.
TEST_F(ImportMaterialTest, EachFaceLandsInTheGroupOfItsName)
{
    // Groups are written as name and polygon count, so "skin:3;eyes:1;" means the third and fourth
    // faces went back to the first group instead of opening a new one. An empty "missing" means no
    // message is expected.
    struct Case {
        const char* faces;
        const char* groups;
        const char* missing;
    } cases[] = {
        {"usemtl skin\nf 1 2 3\nusemtl eyes\nf 1 2 3\nusemtl skin\nf 1 2 3\nf 1 2 3\n",
         "skin:3;eyes:1;", ""},
        // A face without a name, then a miss, then the default's own name
        // (found among the model's materials, so no miss), then a miss.
        {"f 1 2 3\nusemtl lips\nf 1 2 3\nusemtl default_material\nf 1 2 3\nusemtl nose\n"
         "f 1 2 3\nusemtl lips\nf 1 2 3\n",
         "default_material:5;", "following materials: lips, nose."},
        // The default's name first: missing from the library, it is a miss.
        {"usemtl default_material\nf 1 2 3\nusemtl lips\nf 1 2 3\nusemtl eyes\nf 1 2 3\n"
         "usemtl default_material\nf 1 2 3\n",
         "default_material:3;eyes:1;", "following materials: default_material, lips."},
        {"usemtl eyes\nf 1 2 3\nusemtl lips\nf 1 2 3\nusemtl eyes\nf 1 2 3\nusemtl skin\n"
         "f 1 2 3\nusemtl lips\nf 1 2 3\n",
         "eyes:2;default_material:2;skin:1;", "material named \"lips\"."},
    };
    for (const Case& c : cases) {
        Reset();
        std::string messages = Import(c.faces, kLibrary);
        std::string groups;
        for (ZtList<ZaMDMaterialGroup*>::Range r(data.geometries[0]->materialGroups); !r.atEnd();
             r.next())
            groups += std::string((*r)->material.cStr()) + ":" +
                      std::to_string((*r)->polygons.sequenceCount()) + ";";
        EXPECT_EQ(groups, c.groups) << c.faces;
        // A fragment of the warning is enough here: it fixes the names, their order and the
        // singular or plural wording.
        if (*c.missing)
            EXPECT_NE(messages.find(c.missing), std::string::npos) << messages;
        else
            EXPECT_EQ(messages, "") << c.faces;
    }
}

// Each thread keeps its own missing names; whether the warning is
// suppressed is one setting for all threads.
TEST_F(ImportMaterialTest, MissingNamesBelongToTheImportingThread)
{
    // With the warning off, the names stay in the list after the import, which is what lets this
    // test look at them.
    ZaSuppressMissingMaterialWarning(true);
    EXPECT_EQ(Import("usemtl lips\nf 1 2 3\n", kLibrary), "");
    std::string seenThere;
    std::string messagesThere;
    // The thread builds its own model and data, so nothing of the fixture is touched from here.
    // The list of names must be read inside the thread, since the same call made outside gives the
    // calling thread's list; the results are copied into plain strings for the checks below.
    std::thread other([&]() {
        ZaWFSkinFile skin;
        MakeSkin(skin, "usemtl nose\nf 1 2 3\n", kLibrary);
        ZaModel otherModel;
        otherModel.addReferenceSystemZero();
        ZtCoordSystem identity;
        identity.setDiagonal(1.0f);
        otherModel.addBody(1, 0, "head", identity);
        ZaModelData otherData;
        ZaImportSkinBody(otherModel, otherData, 1, skin, true, false, 1.0f);
        for (ZtList<ZtStr>::ConstRange r(ZaMissingMaterialNames()); !r.atEnd(); r.next())
            seenThere += std::string((*r).cStr()) + ";";
        messagesThere = Messages();
    });
    // Only after the join may the two strings be read, as the thread writes them.
    other.join();
    EXPECT_EQ(seenThere, "nose;");
    EXPECT_EQ(messagesThere, "");
    // "nose" must not have arrived here. The count is asserted because the next line indexes the
    // list.
    ASSERT_EQ(ZaMissingMaterialNames().count(), 1u);
    EXPECT_TRUE(*ZaMissingMaterialNames()[0] == "lips");
    ZaSuppressMissingMaterialWarning(false);
    // This face names no material, so the "lips" in the warning can only be left from the
    // suppressed import above. "nose" is absent because it belongs to the other thread.
    EXPECT_EQ(Import("f 1 2 3\n", kLibrary),
              "W:Material library \"/lib/faces.mtl\" does not contain the material named "
              "\"lips\".\nUsing material \"default_material\" (gray).|");
}

TEST_F(ImportMaterialTest, RecordsAreAddedOnceAcrossImports)
{
    // The first 19 characters are exactly the expected text, enough to show that a library warning
    // was given without repeating all of it.
    EXPECT_EQ(Import("f 1 2 3\nusemtl lips\nf 1 2 3\n", kLibrary).substr(0, 19),
              "W:Material library ");
    // The name missed again: it is reported after this import too.
    EXPECT_NE(Import("usemtl lips\nf 1 2 3\nusemtl eyes\nf 1 2 3\n", kLibrary), "");
    // The second import finds the default material already present and adds only "eyes", so both
    // the records and the model's materials stand at two.
    EXPECT_EQ(RecordNames(), "default_material;eyes;");
    EXPECT_EQ(model.materials.count(), 2u);
    EXPECT_EQ(GroupNames(), "default_material;eyes;");
}

TEST_F(ImportMaterialTest, SuppressedWarningKeepsTheNames)
{
    ZaSuppressMissingMaterialWarning(true);
    EXPECT_EQ(Import("usemtl lips\nf 1 2 3\n", kLibrary), "");
    EXPECT_EQ(ZaMissingMaterialNames().count(), 1u);
    ZaSuppressMissingMaterialWarning(false);
    // "lips" comes first although this import meets "nose" first: it was kept from the suppressed
    // import, and missing it again doesn't list it twice.
    EXPECT_EQ(Import("usemtl nose\nf 1 2 3\nusemtl lips\nf 1 2 3\n", kLibrary),
              "W:Material library \"/lib/faces.mtl\" does not contain the following materials: "
              "lips, nose.\nUsing material \"default_material\" (gray).|");
}

TEST(ConvertWFMaterialTest, AttributesAndTextures)
{
    ztErrors.clear();
    ZaWFMaterial source;
    source.name = "skin";
    source.diffuse = ZtFColor(0.8f, 0.6f, 0.5f);
    source.specular = ZtFColor(0.1f, 0.2f, 0.3f);
    source.ambient = ZtFColor(0.2f, 0.2f, 0.2f);
    source.alpha = 0.5f;
    source.shininess = 20.0f;
    ZaMaterial material;
    ZaConvertWFMaterial(material, source, 7, "/data/faces");
    EXPECT_EQ(material.id, 7);
    EXPECT_TRUE(material.name == "skin");
    std::string kinds;
    // The kinds are joined without a separator, so the string checks both which attributes were
    // made and their order in the list.
    for (ZtList<Za_MatAttr*>::Range r(material.attributes); !r.atEnd(); r.next())
        kinds += std::to_string((*r)->kind);
    EXPECT_EQ(kinds, "23154");
    EXPECT_EQ(material.textures.count(), 0);

    // A null map name means the map isn't set, and a null alphaImage means no alpha image is
    // expected. The third case shows that an alpha map is not taken over when there is only a
    // reflection map; the fourth shows that the texture map wins over the reflection map, with a
    // warning.
    struct Case {
        const char* texture;
        const char* reflection;
        const char* alpha;
        int type;
        const char* file;
        const char* alphaImage;
        const char* messages;
    } cases[] = {
        {"maps/skin.tif", nullptr, nullptr, 0, "/data/faces/maps/skin.tif", nullptr, ""},
        {"skin.tif", nullptr, "mask.tif", 0, "/data/faces/skin.tif", "/data/faces/mask.tif", ""},
        {nullptr, "env.tif", "mask.tif", 1, "/data/faces/env.tif", nullptr, ""},
        {"skin.tif", "env.tif", nullptr, 0, "/data/faces/skin.tif", nullptr,
         "W:Material 'skin' contains both a texture map and a reflection map.  The reflection map "
         "will be ignored.|"},
    };
    for (const Case& c : cases) {
        // Only the name and the maps are set, so the check for zero attributes below shows that
        // untouched colours, alpha and shininess produce none.
        ZaWFMaterial maps;
        maps.name = "skin";
        if (c.texture) maps.textureMap = c.texture;
        if (c.reflection) maps.reflectionMap = c.reflection;
        if (c.alpha) maps.alphaMap = c.alpha;
        ZaMaterial converted;
        ZaConvertWFMaterial(converted, maps, 1, "/data/faces");
        EXPECT_EQ(Messages(), c.messages);
        ztErrors.clear();
        EXPECT_EQ(converted.attributes.count(), 0u);
        // Asserted, because the next line takes a reference to the first texture.
        ASSERT_EQ(converted.textures.count(), 1);
        const ZaTexture& t = converted.textures[0];
        EXPECT_EQ(t.imageKind, 0);
        EXPECT_EQ(t.type, c.type);
        EXPECT_EQ(t.unit, -1);
        EXPECT_STREQ(t.fileName.cStr(), c.file);
        if (c.alphaImage)
            EXPECT_STREQ(t.alphaOverrideImage.cStr(), c.alphaImage);
        else
            EXPECT_EQ(t.alphaOverrideImage.length(), 0);
    }
}

TEST(ResolveMapPathTest, RelativeNamesResolveAgainstTheBase)
{
    const char* home = std::getenv("HOME");
    // Building a std::string from a null pointer is undefined, so the test stops here when the
    // variable isn't set.
    ASSERT_NE(home, nullptr);
    // The table below keeps a pointer into this string, so it has to live as long as the cases.
    const std::string inHome = std::string(home) + "/skin.tif";
    struct Case {
        const char* name;
        const char* base;
        const char* path;
    } cases[] = {
        {"maps/skin.tif", "/data/faces", "/data/faces/maps/skin.tif"},
        {"maps/skin.tif", "/data/faces/", "/data/faces/maps/skin.tif"},
        {"../maps/skin.tif", "/data/faces", "/data/maps/skin.tif"},
        {"./skin.tif", "/data/faces", "/data/faces/skin.tif"},
        {"/abs/skin.tif", "/data/faces", "/abs/skin.tif"},
        // Variables are expanded first; the result is absolute.
        {"$HOME/skin.tif", "/data/faces", inHome.c_str()},
        {"maps/skin.tif", nullptr, "maps/skin.tif"},
    };
    // A null base is passed as an empty ZtStr, and the relative name then comes back unchanged.
    for (const Case& c : cases)
        EXPECT_STREQ(ZaResolveMapPath(c.name, c.base ? ZtStr(c.base) : ZtStr()).cStr(), c.path)
            << c.name;
}

}  // namespace

// Skin import into one body: OBJ files imported into model data and written
// with the model-data writer must match hand-written files byte for byte;
// a second skin appends to the body's geometry; a body without faces gets no
// records; an existing vertex set keeps its effects; texture coordinates are
// shared by exact value with the two zeros equal and NaN never shared, the
// values a geometry already holds included.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "model/ZaModel.h"
#include "modelfiles/ZaModelData.h"
#include "modelfiles/ZaModelDataWriter.h"
#include "wavefront/ZaImportMaterial.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

// The macro comes from the build and must expand to a string. This path also ends up in the
// written files and in the warnings, so the expectations have to allow for it.
const std::string kDir = std::string(MORLOX_TEST_DATA) + "/import";

// A file that can't be opened gives an empty string rather than an error, so a lost expectation
// file shows up as a failed comparison.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces each occurrence of "from". The search goes on behind the inserted text, so a
// replacement that contains "from" is not replaced again. "from" must not be empty, because an
// empty string is found at each position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Written(const ZaModelData& data)
{
    std::ostringstream out;
    ZaWriteModelData(data, out);
    return out.str();
}

// The id is what ZaImportSkin looks the body up by; the name is what the names of its geometry and
// vertex set are tied to.
void AddBody(ZaModelData& data, const char* name, int id)
{
    ZaMDBody body;
    body.name = name;
    body.id = id;
    body.parentName = "GLOBAL";
    data.addBody(body);
}

// Oldest message first, as each older record is put in front. Messages end with a newline here.
std::string Messages()
{
    std::string all;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        all = std::string(r->isWarning() ? "W:" : "E:") + r->text().cStr() + "\n" + all;
    return all;
}

class ImportSkinTest : public ::testing::Test {
  protected:
    // Messages() returns all that is recorded, so records left by an earlier test would break the
    // comparisons.
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }

    // Imports one file of the test directory into body 1. A failed ASSERT leaves only this helper,
    // not the calling test, which then goes on with unchanged data.
    void Import(ZaModelData& data, const char* objName, float scale)
    {
        ZaWFSkinFile skin;
        // load() returns true on failure, hence ASSERT_FALSE.
        ASSERT_FALSE(skin.load((kDir + "/" + objName).c_str(), false)) << Messages();
        ZaImportSkin(data, 1, skin, true, false, scale);
    }
};

TEST_F(ImportSkinTest, WrittenModelDataMatchesTheHandWrittenFiles)
{
    ZaModelData data;
    AddBody(data, "head", 1);
    Import(data, "faces.obj", 2.0f);
    // The written records contain the full directory of the test data, which differs between
    // machines. It is swapped for the marker that the expected file holds.
    EXPECT_EQ(Replace(Written(data), kDir, "@DIR@"), ReadFile(kDir + "/faces.md"));
    EXPECT_EQ(Messages(), "W:Material library \"" + kDir +
                              "/faces.mtl\" does not contain the material named \"lips\".\n"
                              "Using material \"default_material\" (gray).\n");

    // A second skin appends its vertices, reuses the groups, materials and
    // equal texture coordinates, and adds no MATERIAL record.
    ztErrors.clear();
    // This goes into the same data on purpose: the expected file describes the result of both
    // imports, the first at scale 2 and this one at scale 1.
    Import(data, "more.obj", 1.0f);
    EXPECT_EQ(Replace(Written(data), kDir, "@DIR@"), ReadFile(kDir + "/two.md"));
    EXPECT_EQ(Messages(), "");
}

TEST_F(ImportSkinTest, SkinWithoutFacesAddsNoRecords)
{
    ZaModelData data;
    AddBody(data, "head", 1);
    Import(data, "vertices_only.obj", 1.0f);
    EXPECT_EQ(data.vertices.count(), 0);
    EXPECT_EQ(data.geometries.count(), 0);
    EXPECT_EQ(data.materials.count(), 0);
}

TEST_F(ImportSkinTest, ExistingVertexSetKeepsItsEffects)
{
    ZaModelData data;
    AddBody(data, "head", 1);
    // The set exists before the body has a geometry, so the import can only find it by its name.
    ZaMDVertices set;
    set.name = "head_vertices";
    set.coordinates.resize(1);
    set.coordinates[0] = ZtPoint(9, 9, 9);
    ZaMDVEffects effects;
    ZaMDBlendVEffects blend;
    blend.sliderGroup = "face";
    blend.sliderName = "smile";
    effects.addBlendEffect(blend);
    set.addEffects(effects);
    data.addVertices(set);

    Import(data, "more.obj", 1.0f);
    ASSERT_EQ(data.vertices.count(), 1);
    const ZaMDVertices& stored = *data.vertices[0];
    // The old point at 9,9,9 is gone. The file brings three vertices and the count is three, so
    // the coordinates were replaced while the effects checked below stayed.
    ASSERT_EQ(stored.coordinates.count(), 3);
    EXPECT_EQ(stored.coordinates[2].x, 3.0f);
    EXPECT_EQ(stored.coordinates[2].y, 3.0f);
    ASSERT_EQ(stored.effects.count(), 1u);
    EXPECT_EQ((*stored.effects[0])->blendEffects.count(), 1u);
    ASSERT_EQ(data.geometries.count(), 1);
    EXPECT_TRUE(data.geometries[0]->verticesName == "head_vertices");
}

TEST_F(ImportSkinTest, LocalCoordinatesLandInTheBodysFrame)
{
    ZaModel model;
    model.addReferenceSystemZero();
    ZtCoordSystem shifted;
    shifted.setDiagonal(1.0f);
    // Elements 12 and 13 hold the x and y of the body's origin, so the body sits at 10,20,0.
    shifted.m[12] = 10.0f;
    shifted.m[13] = 20.0f;
    model.addBody(1, 0, "head", shifted);

    ZaWFSkinFile skin;
    ASSERT_FALSE(skin.load((kDir + "/more.obj").c_str(), false)) << Messages();
    ZaModelData data;
    // The result is read straight from the context, so this test needs no store().
    ZaSkinImportContext context("head", data);
    int handed = ZaImportSkinElements(model, context, skin, 1, nullptr, true, nullptr, nullptr,
                                      true, false, 1.0f);
    EXPECT_EQ(handed, 2);
    ASSERT_EQ(context.vertices.size(), 3u);
    // The file's vertex 3,0,0 becomes -7,-20,0, since the body's origin is subtracted from it.
    EXPECT_EQ(context.vertices[1].x, 3.0f - 10.0f);
    EXPECT_EQ(context.vertices[1].y, -20.0f);
    EXPECT_EQ(context.vertices[1].z, 0.0f);
}

TEST_F(ImportSkinTest, GroupAndMarksSelectTheElements)
{
    ZaModel model;
    model.addReferenceSystemZero();
    ZtCoordSystem identity;
    identity.setDiagonal(1.0f);
    model.addBody(1, 0, "head", identity);
    ZaWFSkinFile skin;
    ASSERT_FALSE(skin.load((kDir + "/faces.obj").c_str(), false)) << Messages();
    ZaWFGroup* head = skin.findGroup("head");
    ASSERT_NE(head, nullptr);

    ZaModelData data;
    ZaSkinImportContext context("head", data);
    ZtDArray<int> marks;
    // There is one mark per element, under the element's own index, so the array is sized and
    // zeroed before the call.
    marks.setSizeFill(int(skin.elements.size()), 0);
    int handed = ZaImportSkinElements(model, context, skin, 1, head, false, &marks, nullptr, true,
                                      false, 1.0f);
    // Every face is in "head"; the line element is neither counted nor marked.
    int lines = 0;
    for (size_t i = 0; i < skin.elements.size(); ++i) {
        bool line = skin.elements[i]->kind == "l";
        // The bool adds one for each line element.
        lines += line;
        EXPECT_EQ(marks[int(i)], line ? 0 : 1) << i;
    }
    EXPECT_EQ(lines, 1);
    // The returned count must agree with the marks: all elements but the one line.
    EXPECT_EQ(handed, int(skin.elements.size()) - 1);
}

TEST(SkinImportContextTest, TextureCoordinatesAreSharedByExactValue)
{
    ZaModelData data;
    ZaSkinImportContext context("head", data);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // All cases go through one context, so their order matters: each new value takes the next
    // number. 0.2500001 and 0.25 are different floats, so the last pair shows that there is no
    // tolerance.
    struct Case {
        float u, v;
        int number;
    } cases[] = {
        {0.0f, 0.0f, 1},   {-0.0f, 0.0f, 1}, {0.0f, -0.0f, 1}, {0.5f, 0.25f, 2},
        {0.25f, 0.5f, 3},  {0.5f, 0.25f, 2}, {nan, 0.0f, 4},   {nan, 0.0f, 5},
        {0.0f, nan, 6},    {0.5f, 0.2500001f, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(context.textureNumber(c.u, c.v), c.number) << c.u << "," << c.v;
    // Ten lookups leave seven stored pairs: three were repeats, and the two equal NaN pairs were
    // stored separately.
    EXPECT_EQ(context.textureCoords.size(), 7u);
}

// Many pairs through the table, against a plain map of the pairs with the
// zeros made one: repeats near and far apart, both zeros, NaNs, and enough
// keys to make the table grow several times.
TEST(SkinImportContextTest, TextureNumbersMatchAPlainMapOfThePairs)
{
    ZaModelData data;
    ZaSkinImportContext context("head", data);
    std::map<std::pair<float, float>, int> reference;
    int next = 0;
    uint32_t seed = 12345;
    auto random = [&seed]() {
        // A fixed seed and unsigned wrap-around give the same sequence on each run, so a failure
        // can be repeated. The lowest bits are shifted out because they repeat after short periods
        // in this kind of generator.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int k = 0; k < 20000; ++k) {
        // 300 values on each axis allow 90000 pairs, so 20000 draws bring many different pairs and
        // also repeats.
        float u = float(random() % 300) / 7.0f;
        float v = float(random() % 300) / 11.0f;
        if (k % 97 == 0) u = -0.0f;
        if (k % 89 == 0) v = 0.0f;
        if (k % 1000 == 500) u = nan;
        int expected;
        // NaN pairs are kept out of the map, since a NaN has no place in its ordering. Each one
        // simply takes the next number.
        if (std::isnan(u) || std::isnan(v)) {
            expected = ++next;
        } else {
            auto key = std::make_pair(u == 0.0f ? 0.0f : u, v == 0.0f ? 0.0f : v);
            auto found = reference.find(key);
            // Only a pair not seen before advances the counter.
            expected = found != reference.end() ? found->second : (reference[key] = ++next);
        }
        // Stops at the first difference, because one wrong number would shift those after it.
        ASSERT_EQ(context.textureNumber(u, v), expected) << k << ": " << u << "," << v;
    }
    EXPECT_EQ(context.textureCoords.size(), size_t(next));
}

// A value the geometry holds twice is found under its later number, as a
// second import has always found it.
TEST(SkinImportContextTest, RepeatedGeometryValueKeepsItsLastNumber)
{
    ZaModelData data;
    ZaMDGeometry geometry;
    geometry.body = "head";
    geometry.textureCoordinates.resize(4);
    // Numbers are index plus one. The pair 0.5,0.5 is held at index 0 and 2 and is found as 3; the
    // second pair is held at 1 and 3, with differently signed zeros, and is found as 4.
    geometry.textureCoordinates[0] = ZaTextureCoords(0.5f, 0.5f);
    geometry.textureCoordinates[1] = ZaTextureCoords(-0.0f, 1.0f);
    geometry.textureCoordinates[2] = ZaTextureCoords(0.5f, 0.5f);
    geometry.textureCoordinates[3] = ZaTextureCoords(0.0f, 1.0f);
    data.addGeometry(geometry);

    ZaSkinImportContext context("head", data);
    EXPECT_EQ(context.textureNumber(0.5f, 0.5f), 3);
    EXPECT_EQ(context.textureNumber(-0.0f, 1.0f), 4);
    // The repeated values still occupy their places, so the first new pair gets 5.
    EXPECT_EQ(context.textureNumber(0.25f, 0.5f), 5);
    EXPECT_EQ(context.textureCoords.size(), 5u);
}

TEST(SkinImportContextTest, StartsFromTheBodysGeometry)
{
    ZaModelData data;
    ZaMDVertices set;
    // A name not derived from the body's: the set is reached through the geometry's verticesName.
    set.name = "v";
    set.coordinates.resize(2);
    data.addVertices(set);
    ZaMDGeometry geometry;
    geometry.body = "head";
    geometry.verticesName = "v";
    geometry.textureCoordinates.resize(2);
    geometry.textureCoordinates[0] = ZaTextureCoords(0.5f, 0.5f);
    geometry.textureCoordinates[1] = ZaTextureCoords(1.0f, 0.0f);
    ZaMDMaterialGroup group;
    group.material = "skin";
    geometry.addMaterialGroup(group);
    data.addGeometry(geometry);

    ZaSkinImportContext context("head", data);
    EXPECT_EQ(context.geometry, data.geometries[0]);
    EXPECT_EQ(context.vertices.size(), 2u);
    // The pair is held at index 1, so it is found as 2, and the unknown pair after it gets 3.
    EXPECT_EQ(context.textureNumber(1.0f, 0.0f), 2);
    EXPECT_EQ(context.textureNumber(0.0f, 1.0f), 3);
    EXPECT_EQ(context.materialGroup("skin").group, *data.geometries[0]->materialGroups[0]);
    // OBJ vertices are always new to the body.
    EXPECT_EQ(context.vertexNumber(1, ZtPoint(0, 0, 0)), 3);
    // A new name adds its group to the geometry at once, without a store().
    context.materialGroup("eyes");
    EXPECT_EQ(data.geometries[0]->materialGroups.count(), 2u);
}

TEST_F(ImportSkinTest, MissingBodyIsAnErrorAndAddsNothing)
{
    ZaModelData data;
    AddBody(data, "head", 1);
    ZaWFSkinFile skin;
    ASSERT_FALSE(skin.load((kDir + "/more.obj").c_str(), false)) << Messages();
    // Only id 1 exists. The error must come before any record is made, as the counts below show.
    ZaImportSkin(data, 2, skin, true, false, 1.0f);
    EXPECT_EQ(Messages(), "E:There is no body with the id 2 to import the skin into.\n");
    EXPECT_EQ(data.vertices.count(), 0);
    EXPECT_EQ(data.geometries.count(), 0);
    EXPECT_EQ(data.materials.count(), 0);
}

TEST(ReplaceAffixesTest, PrefixesAndSuffixesExchanged)
{
    // An old affix that isn't found leaves its end of the name alone, so "arm_geo" gets no "L_".
    // An empty old affix counts as found, so the new one is simply added. The prefix goes first:
    // "geo" without "g" is "eo", too short for the suffix "geo", which therefore stays unreplaced.
    struct Case {
        const char* name;
        const char* oldPrefix;
        const char* newPrefix;
        const char* oldSuffix;
        const char* newSuffix;
        const char* result;
    } cases[] = {
        {"l_arm_geo", "l_", "L_", "_geo", "", "L_arm"},
        {"arm_geo", "l_", "L_", "_geo", "_g", "arm_g"},
        {"l_arm", "", "x_", "", "_y", "x_l_arm_y"},
        {"l_arm", "l_", "", "arm", "leg", "leg"},
        // A suffix longer than what is left of the name is not there.
        {"ab", "", "", "abc", "x", "ab"},
        {"", "", "p", "", "s", "ps"},
        {"geo", "g", "", "geo", "x", "eo"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(
            ZaReplaceAffixes(c.name, c.oldPrefix, c.newPrefix, c.oldSuffix, c.newSuffix).cStr(),
            c.result)
            << c.name;
}

}  // namespace

// Model data turned into a runtime model: bodies with their ids, parents and
// transforms, the refusals that keep the body tree sound (bad or taken ids,
// parents not yet there), materials with their attributes, textures and
// fresh ids, the search for an equal material, and the geometry with its
// vertex effects, repeated corners, bones and checked indices.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtEulerAngles.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaMDSliderGroup.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"
#include "modelfiles/ZaConvertModelData.h"
#include "modelfiles/ZaModelData.h"

namespace {

// The texts of the process-wide chain, oldest first, each prefixed by "E "
// or "W "; the chain is emptied.
std::vector<std::string> TakeMessages()
{
    std::vector<std::string> texts;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        texts.insert(texts.begin(), std::string(r->isError() ? "E " : "W ") + r->text().cStr());
    ztErrors.clear();
    return texts;
}

ZaMDBody MakeBody(const char* name, const char* parent)
{
    ZaMDBody body;
    body.name = name;
    body.parentName = parent;
    return body;
}

ZaMDBody MakeBody(const char* name, const char* parent, int id)
{
    ZaMDBody body = MakeBody(name, parent);
    body.id = id;
    return body;
}

ZaMDMaterial MakeMaterial(const char* name)
{
    ZaMDMaterial material;
    material.name = name;
    return material;
}

class ConvertTest : public ::testing::Test
{
protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

// ---------------------------------------------------------------- bodies

TEST_F(ConvertTest, BodiesTakeRunningOrExplicitIdsAndFindTheirParents)
{
    ZaModelData data;
    data.combineVertexNormals = false;
    data.addBody(MakeBody("torso", "GLOBAL"));
    data.addBody(MakeBody("neck", "torso", 7));
    data.addBody(MakeBody("head", "neck"));
    data.addBody(MakeBody("hip", "global", 3));
    data.addBody(MakeBody("tail", "ReferenceSystemZero"));
    data.addBody(MakeBody("left arm", "Global"));
    data.addBody(MakeBody("hand", "left arm"));

    ZaModel model;
    EXPECT_TRUE(ZaConvertModelDataBodies(data, model));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(model.combineVertexNormals, 0);

    struct Expected {
        int id;
        const char* name;
        int parentId;
    };
    const Expected expected[] = {
        {0, "ReferenceSystemZero", -1}, {1, "torso", 0}, {7, "neck", 1}, {8, "head", 7},
        {3, "hip", 0},                  {4, "tail", 0},  {5, "left arm", 0}, {6, "hand", 5},
    };
    ASSERT_EQ(model.bodies.count(), 9);
    EXPECT_EQ(model.bodies[2], nullptr);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const ZaBody* body = model.bodies[e.id];
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->id(), e.id);
        EXPECT_STREQ(body->name().cStr(), e.name);
        EXPECT_EQ(body->parentId(), e.parentId);
        EXPECT_EQ(body->scale(), 1.0f);
        if (e.parentId >= 0) {
            EXPECT_EQ(body->parent(), model.bodies[e.parentId]);
        }
    }
}

TEST_F(ConvertTest, BodyTransformIsTheRotationOfItsAnglesAndItsTranslation)
{
    ZaMDBody record = MakeBody("arm", "GLOBAL");
    record.coordinateSystem.translation = ZtPoint(1.0f, 2.0f, 3.0f);
    record.coordinateSystem.rotation = ZtPoint(0.3f, -0.2f, 1.1f);
    record.coordinateSystem.rotationOrder[0] = 1;
    record.coordinateSystem.rotationOrder[1] = 3;
    record.coordinateSystem.rotationOrder[2] = 2;

    ZtCoordSystem transform;
    ZaConvertModelDataCoordSystem(record, transform);

    ZtMatrix3 rotation;
    const float angles[3] = {0.3f, -0.2f, 1.1f};
    ZtEulerPointToMatrix3(rotation, angles, record.coordinateSystem.rotationOrder);
    ZtCoordSystem expected(rotation, ZtPoint(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(transform == expected);

    ZaModelData data;
    data.addBody(record);
    ZaModel model;
    ZaConvertModelDataBodies(data, model);
    ASSERT_EQ(model.bodies.count(), 2);
    EXPECT_TRUE(model.bodies[1]->transform() == expected);
    EXPECT_TRUE(model.bodies[0]->transform() == ZtIdentityCoordSystem);
}

TEST_F(ConvertTest, DataWithoutBodiesGivesTheRootWithMaterialsAndSliderGroups)
{
    ZaModelData data;
    data.addMaterial(MakeMaterial("skin"));
    ZaMDSliderGroup group;
    group.name = "face";
    ZtArray<ZtStr> sliders(2);
    sliders[0] = "smile";
    sliders[1] = "blink";
    group.setSliders(sliders);
    data.addSliderGroup(group);

    ZaModel model;
    EXPECT_TRUE(ZaConvertModelDataBodies(data, model));
    ASSERT_EQ(model.bodies.count(), 1);
    EXPECT_STREQ(model.bodies[0]->name().cStr(), "ReferenceSystemZero");
    EXPECT_EQ(model.bodies[0]->parentId(), -1);
    EXPECT_EQ(model.combineVertexNormals, 1);
    ASSERT_EQ(model.materials.count(), 1u);
    EXPECT_STREQ((*model.materials[0])->name.cStr(), "skin");
    EXPECT_EQ((*model.materials[0])->id, 1);
    ASSERT_EQ(model.sliderGroups.count(), 1u);
    const ZaMDSliderGroup* copy = *model.sliderGroups[0];
    EXPECT_STREQ(copy->name.cStr(), "face");
    ASSERT_EQ(copy->sliders.count(), 2);
    EXPECT_EQ(copy->findSlider("blink"), 1);
}

// Each case: the bodies, the messages, and how many bodies (root included)
// stand in the model afterwards.
TEST_F(ConvertTest, RefusedBodiesEndTheConversionOfBodies)
{
    struct Case {
        const char* what;
        std::vector<ZaMDBody> bodies;
        std::vector<std::string> messages;
        int bodiesAfter;
    };
    const Case cases[] = {
        {"parent after child",
         {MakeBody("a", "GLOBAL"), MakeBody("c", "b"), MakeBody("b", "a"), MakeBody("d", "a")},
         {"E Body \"c\" specifies a parent body, \"b\", that does not exist."},
         2},
        {"id 0 would displace the root",
         {MakeBody("a", "GLOBAL", 0), MakeBody("b", "GLOBAL")},
         {"E Body \"a\" has the id 0, which is not a valid body id."},
         1},
        {"negative id",
         {MakeBody("a", "GLOBAL"), MakeBody("b", "a", -4), MakeBody("c", "a")},
         {"E Body \"b\" has the id -4, which is not a valid body id."},
         2},
        {"id already taken",
         {MakeBody("a", "GLOBAL", 5), MakeBody("b", "GLOBAL", 2), MakeBody("c", "GLOBAL", 5),
          MakeBody("d", "GLOBAL")},
         {"E Body \"c\" has the id 5, which body \"a\" already has."},
         3},
        {"running id runs into a taken one",
         {MakeBody("a", "GLOBAL", 2), MakeBody("b", "GLOBAL", 1), MakeBody("c", "GLOBAL")},
         {"E Body \"c\" has the id 2, which body \"a\" already has."},
         3},
        {"null parent name", {MakeBody("a", nullptr)},
         {"E Body \"a\" specifies a parent body, \"\", that does not exist."},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZaModelData data;
        for (const ZaMDBody& b : c.bodies) data.addBody(b);
        ZaModel model;
        EXPECT_FALSE(ZaConvertModelDataBodies(data, model));
        EXPECT_EQ(TakeMessages(), c.messages);
        int stored = 0;
        for (int i = 0; i < model.bodies.count(); ++i)
            if (model.bodies[i] != nullptr) ++stored;
        EXPECT_EQ(stored, c.bodiesAfter);
        ASSERT_GE(model.bodies.count(), 1);
        EXPECT_STREQ(model.bodies[0]->name().cStr(), "ReferenceSystemZero");
    }
}

TEST_F(ConvertTest, ParentOfARepeatedNameIsTheBodyOfLowestId)
{
    ZaModelData data;
    data.addBody(MakeBody("twin", "GLOBAL", 9));
    data.addBody(MakeBody("twin", "GLOBAL", 4));
    data.addBody(MakeBody("child", "twin", 20));
    ZaModel model;
    EXPECT_TRUE(ZaConvertModelDataBodies(data, model));
    ASSERT_EQ(model.bodies.count(), 21);
    EXPECT_EQ(model.bodies[20]->parentId(), 4);
}

TEST_F(ConvertTest, ManyBodiesAndMaterialsConvertInOrder)
{
    // A chain of bodies, each the parent of the next, and as many materials:
    // every parent and every free id is found without walking the model.
    const int n = 3000;
    ZaModelData data;
    ZtGrowArray<ZaMDBody*> bodies;
    ZtGrowArray<ZaMDMaterial*> materials;
    for (int i = 0; i < n; ++i) {
        ZtStr name, parent;
        name.format("b%d", i);
        parent.format("b%d", i - 1);
        bodies.append(new ZaMDBody(MakeBody(name.cStr(), i == 0 ? "GLOBAL" : parent.cStr())));
        materials.append(new ZaMDMaterial(MakeMaterial(name.cStr())));
    }
    ZaMDHandOver(data.bodies, bodies);
    ZaMDHandOver(data.materials, materials);
    ZaModel model;
    EXPECT_TRUE(ZaConvertModelDataBodies(data, model));
    ASSERT_EQ(model.bodies.count(), n + 1);
    EXPECT_EQ(model.bodies[n]->parentId(), n - 1);
    EXPECT_EQ((*model.materials[n - 1])->id, n);
}

// -------------------------------------------------------------- materials

TEST_F(ConvertTest, MaterialRecordBecomesAttributesInKindOrderAndTextures)
{
    ZaMDMaterial record = MakeMaterial("glass");
    record.specular = ZaMDColor(0.7f, 0.8f, 0.9f);
    record.alpha = 0.5f;
    record.emission = ZaMDColor(0.1f, 0.2f, 0.3f);
    record.shininess = 12.0f;
    record.textures.resize(2);
    record.textures[0].name = "wood.jpg";
    record.textures[0].alphaOverrideImage = "mask.jpg";
    record.textures[0].type = ZaMDTexture::Environment2D;
    record.textures[0].unit = 3;
    record.textures[1].name = "sky.jpg";
    record.textures[1].type = ZaMDTexture::CubeEnvironment;

    const ZaMaterial material = ZaConvertModelDataMaterial(record);
    EXPECT_STREQ(material.name.cStr(), "glass");
    EXPECT_EQ(material.id, 0);
    EXPECT_TRUE(material.transparent);

    struct Attr {
        int kind;
        int typeId;
        float a, b, c;
    };
    const Attr expected[] = {
        {0, ZaMatEmissionAttr::kTypeId, 0.1f, 0.2f, 0.3f},
        {3, ZaMatSpecularAttr::kTypeId, 0.7f, 0.8f, 0.9f},
        {4, ZaMatShininessAttr::kTypeId, 12.0f, 0, 0},
        {5, ZaMatAlphaAttr::kTypeId, 0.5f, 0, 0},
    };
    ASSERT_EQ(material.attributes.count(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Za_MatAttr* attr = *material.attributes[i];
        EXPECT_EQ(attr->kind, expected[i].kind);
        EXPECT_EQ(attr->typeId(), expected[i].typeId);
        if (const auto* rgb = dynamic_cast<const Za_MatRGBAttr*>(attr)) {
            EXPECT_EQ(rgb->red, expected[i].a);
            EXPECT_EQ(rgb->green, expected[i].b);
            EXPECT_EQ(rgb->blue, expected[i].c);
        } else {
            EXPECT_EQ(static_cast<const Za_MatFAttr*>(attr)->value, expected[i].a);
        }
    }

    ASSERT_EQ(material.textures.count(), 2);
    EXPECT_STREQ(material.textures[0].fileName.cStr(), "wood.jpg");
    EXPECT_STREQ(material.textures[0].alphaOverrideImage.cStr(), "mask.jpg");
    EXPECT_EQ(material.textures[0].type, ZaTexture::Env2D);
    EXPECT_EQ(material.textures[0].unit, -1);
    EXPECT_EQ(material.textures[0].imageKind, 0);
    EXPECT_TRUE(material.textures[1].alphaOverrideImage.isNull());
    EXPECT_EQ(material.textures[1].type, ZaTexture::CubeEnv);
}

TEST_F(ConvertTest, TransparencyFollowsAlphaBelowOne)
{
    struct Case {
        bool set;
        float alpha;
        bool transparent;
    };
    const Case cases[] = {{false, 0.0f, false}, {true, 0.5f, true}, {true, 1.0f, false}, {true, 0.0f, true}};
    for (const Case& c : cases) {
        ZaMDMaterial record = MakeMaterial("m");
        if (c.set) record.alpha = c.alpha;
        EXPECT_EQ(ZaConvertModelDataMaterial(record).transparent, c.transparent) << c.alpha;
        EXPECT_EQ(ZaConvertModelDataMaterial(record).attributes.count(), c.set ? 1u : 0u);
    }
}

TEST_F(ConvertTest, MaterialsTakeFreeIdsAndHonourTheFlags)
{
    ZaModelData data;
    data.addMaterial(MakeMaterial("bone_material"));
    data.addMaterial(MakeMaterial("red"));
    data.addMaterial(MakeMaterial("blue"));
    data.addMaterial(MakeMaterial("green"));

    struct Case {
        bool includeBone;
        bool skipExisting;
        std::vector<std::pair<std::string, int>> added;
    };
    const Case cases[] = {
        {true, false, {{"bone_material", 2}, {"red", 4}, {"blue", 5}, {"green", 6}}},
        {false, false, {{"red", 2}, {"blue", 4}, {"green", 5}}},
        {true, true, {{"bone_material", 2}, {"blue", 4}, {"green", 5}}},
        {false, true, {{"blue", 2}, {"green", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.includeBone) + std::to_string(c.skipExisting));
        ZaModel model;
        ZaMaterial one;
        one.id = 1;
        one.name = "red";
        model.addMaterial(one);
        ZaMaterial three;
        three.id = 3;
        three.name = "black";
        model.addMaterial(three);

        EXPECT_TRUE(ZaConvertModelDataMaterials(data, model, c.includeBone, c.skipExisting));
        ASSERT_EQ(model.materials.count(), 2 + c.added.size());
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            const ZaMaterial* m = *model.materials[int(i) + 2];
            EXPECT_EQ(m->name.cStr(), c.added[i].first);
            EXPECT_EQ(m->id, c.added[i].second);
        }
    }
}

TEST_F(ConvertTest, EqualMaterialIsFoundByAttributesAndOptionallyTextures)
{
    ZaMDMaterial plain = MakeMaterial("plain");
    plain.diffuse = ZaMDColor(1.0f, 0.0f, 0.0f);
    ZaMDMaterial textured = MakeMaterial("textured");
    textured.diffuse = ZaMDColor(1.0f, 0.0f, 0.0f);
    textured.textures.resize(1);
    textured.textures[0].name = "a.jpg";
    ZaMDMaterial other = MakeMaterial("other");
    other.diffuse = ZaMDColor(0.0f, 1.0f, 0.0f);

    ZaModelData empty;
    EXPECT_TRUE(ZaFindEqualModelDataMaterial(empty, plain, true).isNull());

    ZaModelData data;
    data.addMaterial(other);
    data.addMaterial(plain);
    data.addMaterial(textured);

    ZaMDMaterial wanted = MakeMaterial("wanted");
    wanted.diffuse = ZaMDColor(1.0f, 0.0f, 0.0f);
    wanted.textures.resize(1);
    wanted.textures[0].name = "a.jpg";
    EXPECT_STREQ(ZaFindEqualModelDataMaterial(data, wanted, false).cStr(), "plain");
    EXPECT_STREQ(ZaFindEqualModelDataMaterial(data, wanted, true).cStr(), "textured");
    wanted.diffuse = ZaMDColor(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(ZaFindEqualModelDataMaterial(data, wanted, false).isNull());
}

} // namespace

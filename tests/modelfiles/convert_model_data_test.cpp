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
    // The chain is walked from the newest record back, so each text is put in front of the earlier
    // ones to restore the order of posting. The texts are copied into strings before the chain is
    // cleared.
    std::vector<std::string> texts;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        texts.insert(texts.begin(), std::string(r->isError() ? "E " : "W ") + r->text().cStr());
    ztErrors.clear();
    return texts;
}

// The id keeps the default of the record, which the conversion reads as a request for a running
// number.
ZaMDBody MakeBody(const char* name, const char* parent)
{
    ZaMDBody body;
    body.name = name;
    body.parentName = parent;
    return body;
}

// An id set here counts as explicit whatever its value, so 0 and negative numbers reach the
// conversion and can be refused.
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
    // The chain outlives a test. Clearing it first keeps foreign messages out of TakeMessages, and
    // clearing it again afterwards keeps this test's messages from the next one.
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

// ---------------------------------------------------------------- bodies

TEST_F(ConvertTest, BodiesTakeRunningOrExplicitIdsAndFindTheirParents)
{
    // A body without an id takes the id of the body before it plus one, not the highest so far
    // plus one: head follows neck (7) as 8, but tail follows hip (3) as 4.
    ZaModelData data;
    data.combineVertexNormals = false;
    data.addBody(MakeBody("torso", "GLOBAL"));
    data.addBody(MakeBody("neck", "torso", 7));
    data.addBody(MakeBody("head", "neck"));
    // The name for the root is matched without regard to case, and the root's own name works as
    // well, as the next body shows.
    data.addBody(MakeBody("hip", "global", 3));
    data.addBody(MakeBody("tail", "ReferenceSystemZero"));
    data.addBody(MakeBody("left arm", "Global"));
    data.addBody(MakeBody("hand", "left arm"));
    // The form in which model data written from a model names the body.
    data.addBody(MakeBody("finger", "left_arm", 9));
    // An exact name wins over the written form of another.
    data.addBody(MakeBody("left_arm", "hand"));
    // At this point both "left arm" (5) and "left_arm" (10) exist, so nail must go to 10. The
    // finger came before the exact name was there and therefore hangs on 5.
    data.addBody(MakeBody("nail", "left_arm"));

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
        {9, "finger", 5},               {10, "left_arm", 6}, {11, "nail", 10},
    };
    // The array is indexed by id, so the highest id 11 makes 12 slots. No body asked for or
    // reached the id 2, and its slot stays null.
    ASSERT_EQ(model.bodies.count(), 12);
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
            // The parent is kept both as an id and as a pointer, and the two must name the same
            // body.
            EXPECT_EQ(body->parent(), model.bodies[e.parentId]);
        }
    }
}

TEST_F(ConvertTest, BodyTransformIsTheRotationOfItsAnglesAndItsTranslation)
{
    ZaMDBody record = MakeBody("arm", "GLOBAL");
    record.coordinateSystem.translation = ZtPoint(1.0f, 2.0f, 3.0f);
    record.coordinateSystem.rotation = ZtPoint(0.3f, -0.2f, 1.1f);
    // The order 1 3 2 departs from the plain 1 2 3. With three different angles, a conversion that
    // ignored the order would produce another matrix.
    record.coordinateSystem.rotationOrder[0] = 1;
    record.coordinateSystem.rotationOrder[1] = 3;
    record.coordinateSystem.rotationOrder[2] = 2;

    ZtCoordSystem transform;
    ZaConvertModelDataCoordSystem(record, transform);

    ZtMatrix3 rotation;
    const float angles[3] = {0.3f, -0.2f, 1.1f};
    ZtEulerPointToMatrix3(rotation, angles, record.coordinateSystem.rotationOrder);
    ZtCoordSystem expected(rotation, ZtPoint(1.0f, 2.0f, 3.0f));
    // The comparison is exact and has no tolerance, so the conversion must arrive at the very same
    // floats as the Euler function called here with the same angles and order.
    EXPECT_TRUE(transform == expected);

    ZaModelData data;
    data.addBody(record);
    ZaModel model;
    ZaConvertModelDataBodies(data, model);
    ASSERT_EQ(model.bodies.count(), 2);
    EXPECT_TRUE(model.bodies[1]->transform() == expected);
    // The transform of the record goes to its own body only; the root stays at the identity.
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
    // The step for bodies does more than bodies: it makes the root even when the data has none,
    // and it also carries over the materials, the slider groups and the flag for the normals.
    EXPECT_TRUE(ZaConvertModelDataBodies(data, model));
    ASSERT_EQ(model.bodies.count(), 1);
    EXPECT_STREQ(model.bodies[0]->name().cStr(), "ReferenceSystemZero");
    EXPECT_EQ(model.bodies[0]->parentId(), -1);
    EXPECT_EQ(model.combineVertexNormals, 1);
    // The list hands out pointers to its slots, and each slot holds a pointer itself, hence the
    // double dereference here and further down.
    ASSERT_EQ(model.materials.count(), 1u);
    EXPECT_STREQ((*model.materials[0])->name.cStr(), "skin");
    EXPECT_EQ((*model.materials[0])->id, 1);
    ASSERT_EQ(model.sliderGroups.count(), 1u);
    const ZaMDSliderGroup* copy = *model.sliderGroups[0];
    EXPECT_STREQ(copy->name.cStr(), "face");
    ASSERT_EQ(copy->sliders.count(), 2);
    // The search gives the position within the group, so the order of the sliders has to survive
    // the copy.
    EXPECT_EQ(copy->findSlider("blink"), 1);
}

// Each case: the bodies, the messages, and how many bodies (root included)
// stand in the model afterwards.
TEST_F(ConvertTest, RefusedBodiesEndTheConversionOfBodies)
{
    // The bodies are given in data order, which matters because a parent is looked for only among
    // the bodies already converted.
    struct Case {
        const char* what;
        std::vector<ZaMDBody> bodies;
        std::vector<std::string> messages;
        int bodiesAfter;
    };
    // The first refusal ends the loop. In the first case c names b, which comes later, so only the
    // root and a stand in the model; b and d would have been valid but are not tried. In the last
    // two running-id cases the count is the root plus the two bodies before the clash.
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
        // The slots cannot simply be counted: a body with id 5 stretches the array to six slots,
        // of which only three are filled in that case.
        int stored = 0;
        for (int i = 0; i < model.bodies.count(); ++i)
            if (model.bodies[i] != nullptr) ++stored;
        EXPECT_EQ(stored, c.bodiesAfter);
        ASSERT_GE(model.bodies.count(), 1);
        EXPECT_STREQ(model.bodies[0]->name().cStr(), "ReferenceSystemZero");
    }
}

TEST_F(ConvertTest, AModelThatHasARootKeepsIt)
{
    ZaModel model;
    // Slot 0 is taken before the conversion starts, so the root it wants to make has no place. The
    // call must fail without replacing the existing body and without adding a to it.
    model.addBody(0, -1, "world", ZtIdentityCoordSystem);
    ZaModelData data;
    data.addBody(MakeBody("a", "GLOBAL"));
    EXPECT_FALSE(ZaConvertModelDataBodies(data, model));
    EXPECT_EQ(TakeMessages().size(), 1u);
    ASSERT_EQ(model.bodies.count(), 1);
    EXPECT_STREQ(model.bodies[0]->name().cStr(), "world");
}

TEST_F(ConvertTest, ParentOfARepeatedNameIsTheBodyOfLowestId)
{
    ZaModelData data;
    // The twin with id 9 comes first in the data and the one with id 4 second, so the test tells a
    // search by id from a search by order of entry. The child must get 4.
    data.addBody(MakeBody("twin", "GLOBAL", 9));
    data.addBody(MakeBody("twin", "GLOBAL", 4));
    data.addBody(MakeBody("child", "twin", 20));
    ZaModel model;
    EXPECT_TRUE(ZaConvertModelDataBodies(data, model));
    // The highest id is 20, so there are 21 slots although only four bodies stand in them.
    ASSERT_EQ(model.bodies.count(), 21);
    EXPECT_EQ(model.bodies[20]->parentId(), 4);
}

TEST_F(ConvertTest, ManyBodiesAndMaterialsConvertInOrder)
{
    // A chain of bodies, each the parent of the next, and as many materials:
    // every parent and every free id is found without walking the model.
    const int n = 3000;
    ZaModelData data;
    // The records are collected in growing arrays and passed to the data in one step, instead of
    // being added one at a time through addBody and addMaterial.
    ZtGrowArray<ZaMDBody*> bodies;
    ZtGrowArray<ZaMDMaterial*> materials;
    for (int i = 0; i < n; ++i) {
        ZtStr name, parent;
        name.format("b%d", i);
        parent.format("b%d", i - 1);
        // Body i names body i - 1 as its parent, and b0 hangs on the root. The text "b-1"
        // formatted for i = 0 is not used.
        bodies.append(new ZaMDBody(MakeBody(name.cStr(), i == 0 ? "GLOBAL" : parent.cStr())));
        materials.append(new ZaMDMaterial(MakeMaterial(name.cStr())));
    }
    ZaMDHandOver(data.bodies, bodies);
    ZaMDHandOver(data.materials, materials);
    ZaModel model;
    EXPECT_TRUE(ZaConvertModelDataBodies(data, model));
    ASSERT_EQ(model.bodies.count(), n + 1);
    // Ids start at 1 because the root has 0, so b2999 has the id 3000 and its parent the id 2999.
    EXPECT_EQ(model.bodies[n]->parentId(), n - 1);
    EXPECT_EQ((*model.materials[n - 1])->id, n);
}

// -------------------------------------------------------------- materials

TEST_F(ConvertTest, MaterialRecordBecomesAttributesInKindOrderAndTextures)
{
    ZaMDMaterial record = MakeMaterial("glass");
    // The fields are filled in another order than their kinds, so the list expected below shows
    // that the conversion sorts by kind and not by order of assignment.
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
    // A converted material has no id of its own yet; it gets one only when it is added to a model,
    // where the free ids are known.
    EXPECT_EQ(material.id, 0);
    EXPECT_TRUE(material.transparent);

    struct Attr {
        int kind;
        int typeId;
        float a, b, c;
    };
    // A field that was not set gives no attribute, so the kinds 1 and 2 are missing from the
    // sequence 0 3 4 5. For the attributes with one value only a is compared.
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
        // The cast tells the colour attributes from those holding a single float. The two that
        // fail it here are shininess and alpha, and both keep their number in value.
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
    // The unit 3 of the record is not carried over; the texture starts with -1, which names no
    // unit.
    EXPECT_EQ(material.textures[0].unit, -1);
    EXPECT_EQ(material.textures[0].imageKind, 0);
    // An override image that was not given stays a null string, so code that reads it can tell it
    // from a name.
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
    // The first case holds a 0 that is never assigned: an unset alpha means opaque and gives no
    // attribute. An alpha set to 1 is opaque too, but still leaves its attribute, so the count
    // differs between the two.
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
    // The model starts with the ids 1 and 3 in use, so the first new material takes the gap 2 and
    // the next continues at 4. Skipping goes by name: "red" is already there and is left out,
    // while without the flag a second "red" is added under its own id. A material left out uses up
    // no id.
    const Case cases[] = {
        {true, false, {{"bone_material", 2}, {"red", 4}, {"blue", 5}, {"green", 6}}},
        {false, false, {{"red", 2}, {"blue", 4}, {"green", 5}}},
        {true, true, {{"bone_material", 2}, {"blue", 4}, {"green", 5}}},
        {false, true, {{"blue", 2}, {"green", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.includeBone) + std::to_string(c.skipExisting));
        // Each case needs a fresh model, because the materials added by one case would occupy ids
        // and names in the next.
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
            // New materials are appended behind the two that were there, hence the offset of 2.
            const ZaMaterial* m = *model.materials[int(i) + 2];
            EXPECT_EQ(m->name.cStr(), c.added[i].first);
            EXPECT_EQ(m->id, c.added[i].second);
        }
    }
}

TEST_F(ConvertTest, EqualMaterialIsFoundByAttributesAndOptionallyTextures)
{
    // The first two records share their diffuse colour and differ only in name and textures, so
    // the search has to look at the textures to tell them apart.
    ZaMDMaterial plain = MakeMaterial("plain");
    plain.diffuse = ZaMDColor(1.0f, 0.0f, 0.0f);
    ZaMDMaterial textured = MakeMaterial("textured");
    textured.diffuse = ZaMDColor(1.0f, 0.0f, 0.0f);
    textured.textures.resize(1);
    textured.textures[0].name = "a.jpg";
    ZaMDMaterial other = MakeMaterial("other");
    other.diffuse = ZaMDColor(0.0f, 1.0f, 0.0f);

    ZaModelData empty;
    // Finding nothing gives a null string and not an error.
    EXPECT_TRUE(ZaFindEqualModelDataMaterial(empty, plain, true).isNull());

    ZaModelData data;
    data.addMaterial(other);
    data.addMaterial(plain);
    data.addMaterial(textured);

    ZaMDMaterial wanted = MakeMaterial("wanted");
    wanted.diffuse = ZaMDColor(1.0f, 0.0f, 0.0f);
    wanted.textures.resize(1);
    wanted.textures[0].name = "a.jpg";
    // Both "plain" and "textured" have the wanted colour, and the first in data order is taken.
    // The name "wanted" occurs in no record, so names play no part in the comparison.
    EXPECT_STREQ(ZaFindEqualModelDataMaterial(data, wanted, false).cStr(), "plain");
    // Now "plain" drops out because it has no texture, and the search goes on to the next
    // candidate instead of giving up.
    EXPECT_STREQ(ZaFindEqualModelDataMaterial(data, wanted, true).cStr(), "textured");
    wanted.diffuse = ZaMDColor(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(ZaFindEqualModelDataMaterial(data, wanted, false).isNull());
}


// --------------------------------------------------------------- geometry

// Bodies torso (id 1, under the root), arm (id 2, under torso) and hand (id
// 3, under arm), the materials skin and nail, and arm's vertex set of six
// points at x = 0 ... 5 (vertex number n at x = n - 1).
class GeometryTest : public ConvertTest
{
protected:
    // The parts stay in members until convert() puts them together, so a test can add polygons,
    // effects or bones first. The group uses "nail", the second material, and polygons made from
    // it therefore carry the material id 2.
    GeometryTest()
    {
        data.addBody(MakeBody("torso", "GLOBAL"));
        data.addBody(MakeBody("arm", "torso"));
        data.addBody(MakeBody("hand", "arm"));
        data.addMaterial(MakeMaterial("skin"));
        data.addMaterial(MakeMaterial("nail"));
        vertices.name = "arm_vertices";
        vertices.coordinates.resize(6);
        for (int i = 0; i < 6; ++i) vertices.coordinates[i] = ZtPoint(float(i), 0.0f, 0.0f);
        geometry.body = "arm";
        geometry.verticesName = "arm_vertices";
        group.material = "nail";
    }

    // Adds the vertex set, the group and the geometry, then converts.
    bool convert()
    {
        // A test calls this once, after it has filled the parts; a second call would add the same
        // vertex set and geometry to the data again.
        data.addVertices(vertices);
        geometry.addMaterialGroup(group);
        data.addGeometry(geometry);
        return ZaConvertModelDataToModel(data, model);
    }

    void addPolygon(std::vector<int> numbers)
    {
        // The numbers count from 1, as in the model data, while the arrays they point into count
        // from 0.
        group.polygons.addSequence(numbers.data(), int(numbers.size()));
    }

    ZaModelData data;
    ZaMDVertices vertices;
    ZaMDGeometry geometry;
    ZaMDMaterialGroup group;
    ZaModel model;
};

// In this fixture x is the vertex number minus one, so the list shows which vertices a face kept
// and in what order.
std::vector<float> Xs(const ZtArray<ZaVertex>& vertices)
{
    std::vector<float> xs;
    for (int i = 0; i < vertices.count(); ++i) xs.push_back(vertices[i].x);
    return xs;
}

TEST_F(GeometryTest, PolygonsLoseRepeatedCornersAndDegenerateOnesAreDropped)
{
    addPolygon({1, 2, 2, 3}); // A B B C
    addPolygon({1, 2, 1});    // A B A
    addPolygon({4, 5, 6, 4}); // last equals first
    addPolygon({3, 4, 5, 6});
    EXPECT_TRUE(convert());
    // The first polygon loses its second B and posts one warning. The second loses its last
    // corner, which equals the first, is left with two corners and posts two. The third posts one
    // and keeps three corners, and the last is silent. Warnings do not turn the result into a
    // failure.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                  "W Duplicate vertex coordinates in polygon removed.",
                                  "W Duplicate vertex coordinates in polygon removed.",
                                  "W Degenerate polygon removed",
                                  "W Duplicate vertex coordinates in polygon removed.",
                              }));
    const ZaBody& arm = *model.bodies[2];
    ASSERT_EQ(arm.polygons().count(), 3);
    EXPECT_EQ(Xs(arm.polygons()[0]->vertices), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(Xs(arm.polygons()[1]->vertices), (std::vector<float>{3, 4, 5}));
    EXPECT_EQ(Xs(arm.polygons()[2]->vertices), (std::vector<float>{2, 3, 4, 5}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(arm.polygons()[i]->bodyId, 2);
        EXPECT_EQ(arm.polygons()[i]->materialId, 2);
        // The count is stored beside the array and must be that of the shortened polygon, not of
        // the corners given.
        EXPECT_EQ(arm.polygons()[i]->vertexCount, arm.polygons()[i]->vertices.count());
    }
    // The model lists the polygons of its bodies as well, and the dropped one must not appear
    // there either.
    EXPECT_EQ(model.polygons.size(), 3u);
}

TEST_F(GeometryTest, TexturedPolygonsCarryTheirCoordinatesThroughTheRemoval)
{
    geometry.textureCoordinates.resize(3);
    geometry.textureCoordinates[0] = ZaTextureCoords(0.1f, 0.2f);
    geometry.textureCoordinates[1] = ZaTextureCoords(0.3f, 0.4f);
    geometry.textureCoordinates[2] = ZaTextureCoords(0.5f, 0.6f);
    // Each pair is a vertex number and a texture coordinate number, both counted from 1. Corners
    // two and three share vertex 2 but differ in coordinate. The removal goes by position and
    // keeps the earlier corner, so coordinate 2 stays, and the coordinates kept are 3, 2 and 1.
    const ZaMDTVertexIndex corners[] = {{1, 3}, {2, 2}, {2, 1}, {3, 1}};
    group.texturedPolygons.addSequence(corners, 4);
    // Vertex 1 closes the polygon again with another coordinate. That does not save it: the corner
    // is removed, two are left, and the polygon is dropped.
    const ZaMDTVertexIndex flat[] = {{1, 1}, {2, 2}, {1, 3}};
    group.texturedPolygons.addSequence(flat, 3);
    EXPECT_TRUE(convert());
    // The last text ends with a full stop here, unlike its counterpart for plain polygons, so the
    // two cannot be compared with one shared string.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                  "W Duplicate vertex coordinates in polygon removed.",
                                  "W Duplicate vertex coordinates in polygon removed.",
                                  "W Degenerate polygon removed.",
                              }));
    const ZaBody& arm = *model.bodies[2];
    ASSERT_EQ(arm.texturedPolygons().count(), 1);
    const ZaTexturedPolygon& p = *arm.texturedPolygons()[0];
    EXPECT_EQ(Xs(p.vertices), (std::vector<float>{0, 1, 2}));
    ASSERT_EQ(p.textureCoords.count(), 3);
    EXPECT_EQ(p.textureCoords[0], ZaTextureCoords(0.5f, 0.6f));
    EXPECT_EQ(p.textureCoords[1], ZaTextureCoords(0.3f, 0.4f));
    EXPECT_EQ(p.textureCoords[2], ZaTextureCoords(0.1f, 0.2f));
}

TEST_F(GeometryTest, StripsKeepRepeatedVerticesAndGetZeroSwapFlags)
{
    // In a strip a repeated vertex has a purpose: it makes flat triangles that let the strip
    // change direction. The removal of repeated corners must therefore not touch it.
    const int strip[] = {1, 2, 2, 3, 1};
    group.triangleStrips.addSequence(strip, 5);
    geometry.textureCoordinates.resize(1);
    geometry.textureCoordinates[0] = ZaTextureCoords(0.5f, 0.25f);
    // Two vertices make no triangle, yet the strip is kept as it is. Both corners use the single
    // coordinate, which is stored once for each.
    const ZaMDTVertexIndex textured[] = {{4, 1}, {5, 1}};
    group.texturedTriangleStrips.addSequence(textured, 2);
    EXPECT_TRUE(convert());
    EXPECT_TRUE(TakeMessages().empty());
    const ZaBody& arm = *model.bodies[2];
    ASSERT_EQ(arm.triangleMeshes().count(), 1);
    const ZaTriangleMesh& mesh = *arm.triangleMeshes()[0];
    EXPECT_EQ(Xs(mesh.vertices), (std::vector<float>{0, 1, 1, 2, 0}));
    // The model data has no swap flags, so the conversion supplies one zero for each vertex,
    // repeated ones included.
    ASSERT_EQ(mesh.swapFlags.count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mesh.swapFlags[i], 0);
    EXPECT_EQ(mesh.bodyId, 2);
    EXPECT_EQ(mesh.materialId, 2);
    ASSERT_EQ(arm.texturedTriangleMeshes().count(), 1);
    const ZaTexturedTriangleMesh& tmesh = *arm.texturedTriangleMeshes()[0];
    EXPECT_EQ(Xs(tmesh.vertices), (std::vector<float>{3, 4}));
    ASSERT_EQ(tmesh.textureCoordCount, 2);
    EXPECT_EQ(tmesh.textureCoords[1], ZaTextureCoords(0.5f, 0.25f));
}

TEST_F(GeometryTest, EffectsReachEveryCornerInBlockOrder)
{
    ZaMDVEffects first;
    // The torso is the parent of the arm, so this target gives the flex effect that holds only a
    // weight; the other targets give the kind that also names a body.
    ZaMDFlexVEffects toParent;
    toParent.body = "torso";
    toParent.weights.resize(3);
    // An entry is a weight followed by a vertex number counted from 1. The numbers 7 and 0 lie
    // just outside the six points on either side.
    toParent.weights[0] = {0.25f, 1};
    toParent.weights[1] = {0.5f, 7}; // outside the set: dropped
    toParent.weights[2] = {0.75f, 0}; // outside the set: dropped
    first.addFlexEffect(toParent);
    ZaMDFlexVEffects toHand;
    toHand.body = "hand";
    toHand.weights.resize(1);
    toHand.weights[0] = {0.125f, 1};
    first.addFlexEffect(toHand);
    ZaMDBlendVEffects blend;
    blend.sliderGroup = "face";
    blend.sliderName = "smile";
    blend.vectors.resize(2);
    // The first three values are the displacement and the last is the vertex number.
    blend.vectors[0] = {1.0f, 2.0f, 3.0f, 1};
    blend.vectors[1] = {4.0f, 5.0f, 6.0f, 99}; // dropped
    first.addBlendEffect(blend);
    vertices.addEffects(first);
    // A second block shows that the blocks are applied one after the other: its effect must come
    // behind all those of the first, although it is a flex effect as well.
    ZaMDVEffects second;
    ZaMDFlexVEffects toRoot;
    // The root is not the direct parent of the arm, so it is stored with its id. That id is 0,
    // which must count as a real target and not as none.
    toRoot.body = "ReferenceSystemZero";
    toRoot.weights.resize(1);
    toRoot.weights[0] = {1.0f, 1};
    second.addFlexEffect(toRoot);
    vertices.addEffects(second);

    addPolygon({1, 2, 3});
    // The same vertices in reverse order put vertex 1 at another corner, so an effect attached by
    // corner position instead of vertex number would show.
    addPolygon({3, 2, 1});
    EXPECT_TRUE(convert());
    // The entries with the numbers 7, 0 and 99 are dropped silently, unlike a bad number in a
    // polygon, which is an error.
    EXPECT_TRUE(TakeMessages().empty());

    const ZaBody& arm = *model.bodies[2];
    ASSERT_EQ(arm.polygons().count(), 2);
    // Vertex 1 is corner 0 of the first polygon and corner 2 of the second;
    // each corner owns its own clones.
    const ZaVertex& a = arm.polygons()[0]->vertices[0];
    const ZaVertex& b = arm.polygons()[1]->vertices[2];
    for (const ZaVertex* v : {&a, &b}) {
        ASSERT_EQ(v->effects.count(), 4);
        const auto* flex = dynamic_cast<const ZaVertexFlexEffect*>(v->effects[0]);
        ASSERT_NE(flex, nullptr);
        EXPECT_EQ(flex->weight, 0.25f);
        const auto* flex2 = dynamic_cast<const ZaVertexFlex2Effect*>(v->effects[1]);
        ASSERT_NE(flex2, nullptr);
        EXPECT_EQ(flex2->weight, 0.125f);
        EXPECT_EQ(flex2->bodyId, 3);
        const auto* shape = dynamic_cast<const ZaVertexBlendEffect*>(v->effects[2]);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->dx, 1.0f);
        EXPECT_EQ(shape->dz, 3.0f);
        EXPECT_STREQ(shape->sliderGroup.cStr(), "face");
        EXPECT_STREQ(shape->sliderName.cStr(), "smile");
        const auto* root = dynamic_cast<const ZaVertexFlex2Effect*>(v->effects[3]);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->bodyId, 0);
    }
    EXPECT_NE(a.effects[0], b.effects[0]);
    EXPECT_EQ(arm.polygons()[0]->vertices[1].effects.count(), 0);
    // Vertex 3 has no effects, also where it follows vertex 1's place.
    EXPECT_EQ(arm.polygons()[1]->vertices[0].effects.count(), 0);
}

TEST_F(GeometryTest, BonesOnlyWhenAsked)
{
    // The six numbers are the first point and then the second, so z of the first is 3 and x of the
    // second is 4.
    ZaMDBone bone = {1, 2, 3, 4, 5, 6};
    group.bones.resize(1);
    group.bones[0] = bone;
    addPolygon({1, 2, 3});

    // The data is put together by hand because it is converted twice, into two models; convert()
    // would add the parts and convert in one go.
    data.addVertices(vertices);
    geometry.addMaterialGroup(group);
    data.addGeometry(geometry);
    ZaModel without;
    // The bodies have to be converted first, since the geometry finds its body and material by
    // name in the model.
    EXPECT_TRUE(ZaConvertModelDataBodies(data, without));
    // The last argument leaves out the bones only; the polygon of the same group is still added.
    // The combined call below includes the bones.
    EXPECT_TRUE(ZaConvertModelDataGeometry(data, without, false));
    EXPECT_EQ(without.bodies[2]->bones().count(), 0);
    EXPECT_EQ(without.bodies[2]->polygons().count(), 1);

    EXPECT_TRUE(ZaConvertModelDataToModel(data, model));
    ASSERT_EQ(model.bodies[2]->bones().count(), 1);
    const ZaBone& b = *model.bodies[2]->bones()[0];
    EXPECT_EQ(b.bodyId, 2);
    EXPECT_EQ(b.materialId, 2);
    EXPECT_EQ(b.firstPoint.z, 3.0f);
    EXPECT_EQ(b.secondPoint.x, 4.0f);
    EXPECT_EQ(model.bodies[2]->polygons().count(), 1);
}

// Each case spoils the data in one way; the conversion posts the message,
// keeps what it added before and converts nothing after.
TEST_F(ConvertTest, GeometryFailuresPostTheirMessageAndEndTheConversion)
{
    // The hook receives the shared vertex set, the second geometry and its first group before they
    // are added to the data. A plain function pointer is enough because the lambdas capture
    // nothing.
    struct Case {
        const char* what;
        void (*spoil)(ZaMDVertices&, ZaMDGeometry&, ZaMDMaterialGroup&);
        std::string message;
        int polygonsAfter;
    };
    // An unspoiled run would give four polygons: one from the first geometry, two from the second
    // and one from the third. The result is 1 when the second fails before its first polygon, and
    // 2 when the good triangle at the head of the spoiled group was added before the bad entry was
    // met.
    const Case cases[] = {
        {"missing body",
         [](ZaMDVertices&, ZaMDGeometry& g, ZaMDMaterialGroup&) { g.body = "leg"; },
         "E GEOMETRY section specifies a body, \"leg\", that does not exist.", 1},
        {"missing material",
         [](ZaMDVertices&, ZaMDGeometry&, ZaMDMaterialGroup& m) { m.material = "gold"; },
         "E MATERIAL_GROUP specifies a material, \"gold\", that does not exist.", 1},
        {"missing flex target",
         [](ZaMDVertices& v, ZaMDGeometry&, ZaMDMaterialGroup&) {
             ZaMDVEffects block;
             ZaMDFlexVEffects flex;
             // The effect has no weights at all, and the missing body is still reported: the
             // target is looked up before any entry is read.
             flex.body = "tail";
             block.addFlexEffect(flex);
             v.addEffects(block);
         },
         "E A flexible vertex effect on body \"arm\" flexes to a non-existing body \"tail\".",
         0}, // both geometries share the spoiled set
        {"vertex number past the set",
         [](ZaMDVertices&, ZaMDGeometry&, ZaMDMaterialGroup& m) {
             // The set has three points, so 4 is the first number beyond its end.
             const int bad[] = {1, 2, 4};
             m.polygons.addSequence(bad, 3);
         },
         "E GEOMETRY section of body \"arm\" refers to vertex 4, outside its 3 vertices.", 2},
        {"vertex number 0 in a strip",
         [](ZaMDVertices&, ZaMDGeometry&, ZaMDMaterialGroup& m) {
             // Numbers start at 1, so 0 must be refused and not be turned into index -1. The count
             // of 2 shows that the group's polygons are converted before its strips.
             const int bad[] = {1, 0, 2};
             m.triangleStrips.addSequence(bad, 3);
         },
         "E GEOMETRY section of body \"arm\" refers to vertex 0, outside its 3 vertices.", 2},
        {"texture coordinate past the table",
         [](ZaMDVertices&, ZaMDGeometry&, ZaMDMaterialGroup& m) {
             // The vertex numbers are all valid here; only the coordinate number 2 is outside the
             // table of one entry. The two tables are checked separately and have their own
             // messages.
             const ZaMDTVertexIndex bad[] = {{1, 1}, {2, 2}, {3, 1}};
             m.texturedPolygons.addSequence(bad, 3);
         },
         "E GEOMETRY section of body \"arm\" refers to texture coordinate 2, outside its 1 texture "
         "coordinates.", 2},
        {"no vertex set",
         [](ZaMDVertices&, ZaMDGeometry& g, ZaMDMaterialGroup&) { g.verticesName = "leg_vertices"; },
         "E GEOMETRY section of body \"arm\" has polygons, but its vertex set, \"leg_vertices\", does "
         "not exist.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZaModelData data;
        data.addBody(MakeBody("arm", "GLOBAL"));
        data.addMaterial(MakeMaterial("skin"));
        ZaMDVertices vertices;
        vertices.name = "arm_vertices";
        vertices.coordinates.resize(3);
        vertices.coordinates[1] = ZtPoint(1, 0, 0);
        vertices.coordinates[2] = ZtPoint(0, 1, 0);
        ZaMDGeometry geometry;
        geometry.body = "arm";
        geometry.verticesName = "arm_vertices";
        geometry.textureCoordinates.resize(1);
        ZaMDMaterialGroup good;
        good.material = "skin";
        const int triangle[] = {1, 2, 3};
        good.polygons.addSequence(triangle, 3);
        // This copy is taken before the hook runs, so it keeps the valid names. It still refers to
        // the vertex set by name and therefore shares any damage done to that.
        ZaMDGeometry first = geometry;
        first.addMaterialGroup(good);
        data.addGeometry(first);

        ZaMDMaterialGroup group = good;
        c.spoil(vertices, geometry, group);
        geometry.addMaterialGroup(group);
        // A good group follows the spoiled one in the same geometry. Were the conversion to go on
        // after the failure, its triangle would raise the count.
        geometry.addMaterialGroup(good);
        data.addGeometry(geometry);
        data.addGeometry(first);
        // The set goes into the data after the geometries that name it; it is looked up during the
        // conversion, so the order of adding does not matter.
        data.addVertices(vertices);

        ZaModel model;
        EXPECT_FALSE(ZaConvertModelDataToModel(data, model));
        // Exactly one message is expected: a failure that was reported again by the callers, or
        // followed by a further attempt, would add more.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
        // What the geometries before the failure added stays; nothing after
        // it is added.
        EXPECT_EQ(model.bodies[1]->polygons().count(), c.polygonsAfter);
    }
}

TEST_F(ConvertTest, NoGeometryAfterFailedBodiesAndErrorsAreNotHiddenByWarnings)
{
    ZaModelData data;
    data.addBody(MakeBody("arm", "leg"));
    data.addMaterial(MakeMaterial("skin"));
    ZaMDVertices vertices;
    vertices.name = "arm_vertices";
    // The three points are left at their default and coincide, so the triangle built on them would
    // post warnings as soon as it was converted.
    vertices.coordinates.resize(3);
    data.addVertices(vertices);
    ZaMDGeometry geometry;
    // The root exists even after the bodies have failed, so this geometry could be converted. The
    // absence of its warnings proves that the step was skipped and did not merely fail to find its
    // body.
    geometry.body = "ReferenceSystemZero";
    geometry.verticesName = "arm_vertices";
    ZaMDMaterialGroup group;
    group.material = "skin";
    const int flat[] = {1, 2, 3};
    group.polygons.addSequence(flat, 3);
    geometry.addMaterialGroup(group);
    data.addGeometry(geometry);

    ZaModel model;
    EXPECT_FALSE(ZaConvertModelDataToModel(data, model));
    // Only the parent error: the degenerate triangle on the root was never
    // looked at.
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"E Body \"arm\" specifies a parent body, \"leg\", that does not exist."});
    EXPECT_TRUE(model.polygons.empty());

    // A warning posted on top of an error does not make the call a success.
    ZaModelData late;
    // This data has no bodies, so the step for bodies succeeds with the root alone and the flat
    // triangle is now reached.
    ZaMDVertices lateVertices = vertices;
    late.addVertices(lateVertices);
    late.addMaterial(MakeMaterial("skin"));
    late.addGeometry(geometry);
    // The second geometry names a body that does not exist, so the call ends with an error after
    // the first has posted only warnings.
    ZaMDGeometry missing;
    missing.body = "nobody";
    late.addGeometry(missing);
    ZaModel other;
    EXPECT_FALSE(ZaConvertModelDataToModel(late, other));
    // Two corners of the triangle are removed, but the removal is reported once for the polygon,
    // followed by the warning that it was dropped.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                  "W Duplicate vertex coordinates in polygon removed.",
                                  "W Degenerate polygon removed",
                                  "E GEOMETRY section specifies a body, \"nobody\", that does not exist.",
                              }));

    // An error already pending before the call is not the call's failure.
    ZtPostError("earlier");
    ZaModelData plain;
    ZaModel third;
    // The result must depend on what this call posts and not on whether the chain holds an error;
    // the old one is still there and is cleared by TearDown.
    EXPECT_TRUE(ZaConvertModelDataToModel(plain, third));
}

} // namespace

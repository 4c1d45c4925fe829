// A runtime model written into model data: the records each body, material
// and element becomes (checked against a hand-written file), references to
// bodies with blanks, bodies with bones or flexible polygons only, sharing
// of equal vertices and its switch, vertices that are not numbers, elements
// whose material is missing, and round trips from model data to a model and
// back that give the same records.

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaMDSliderGroup.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"
#include "modelfiles/ZaConvertModel.h"
#include "modelfiles/ZaConvertModelData.h"
#include "modelfiles/ZaMDBodyMesh.h"
#include "modelfiles/ZaModelData.h"
#include "modelfiles/ZaModelDataWriter.h"

namespace {

// Compares need the fixture byte for byte, so the file is opened in binary mode and line endings
// stay as stored. The check is an EXPECT because a gtest ASSERT can't be used in a function that
// returns a value; for a file that can't be opened the result is empty text, and the caller's
// comparison then fails too.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(MORLOX_TEST_DATA) + "/conv/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ztErrors is global, so a record left there by an earlier step, such as the conversion, fails the
// check here as well. A test that expects messages has to take them with TakeMessages before it
// calls this.
std::string Written(const ZaModelData& data)
{
    std::ostringstream out;
    ZaWriteModelData(data, out);
    EXPECT_FALSE(ztErrors.hasRecords());
    return out.str();
}

// Walks the list from its newest record and puts each text in front of those before it, so the
// list order is turned round: records met as 3, 2, 1 come out as 1, 2, 3. The log is emptied at
// the end, so a second call gives messages reported since the first.
std::vector<std::string> TakeMessages()
{
    std::vector<std::string> texts;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        texts.insert(texts.begin(), std::string(r->isError() ? "E " : "W ") + r->text().cStr());
    ztErrors.clear();
    return texts;
}

// Sets positions alone; a test that needs effects adds them to the vertices afterwards.
ZtArray<ZaVertex> Vertices(const std::vector<ZtPoint>& points)
{
    ZtArray<ZaVertex> vertices(int(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) vertices[int(i)].setPosition(points[i]);
    return vertices;
}

// The material id is stored unchecked, which lets a test refer to a material that the model does
// not have.
ZaPolygon MakePolygon(const std::vector<ZtPoint>& points, int material)
{
    ZaPolygon polygon;
    polygon.setVertices(Vertices(points));
    polygon.materialId = material;
    return polygon;
}

ZaMaterial MakeMaterial(int id, const char* name)
{
    ZaMaterial material;
    material.id = id;
    material.name = name;
    return material;
}

// The root and, under it, the given bodies (id, parent id, name).
struct BodySpec {
    int id;
    // 0 is the root that AddBodies makes first.
    int parent;
    const char* name;
};

// The root comes first because bodies with parent 0 hang under it. The lists in these tests name a
// parent ahead of its children; keep that order when adding bodies.
void AddBodies(ZaModel& model, const std::vector<BodySpec>& bodies)
{
    model.addReferenceSystemZero();
    for (const BodySpec& b : bodies) model.addBody(b.id, b.parent, b.name, ZtIdentityCoordSystem);
}

// The message log and the sharing switch are globals that outlive a test. Both are reset around
// each test so that the result does not depend on which tests ran before.
class ConvertModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override
    {
        ztErrors.clear();
        // Puts back the value the tests expect to find, even when a test stopped early at a failed
        // ASSERT.
        zaMDShareEqualVertices = 1;
    }
};

// One model touching every kind of record; the expected file is written by
// hand.
TEST_F(ConvertModelTest, ModelBecomesTheRecordsOfTheExpectedFile)
{
    ZaModel model;
    model.combineVertexNormals = 0;
    model.lengthUnits = "METERS";
    model.lengthScale = 0.0254f;
    // Id 4 is left out on purpose of the numbering: bodies are indexed by id, so the array has six
    // places, 0 to 5, and the conversion has to step over the one without a body. The blank in
    // "left arm" exercises the references written with "_".
    AddBodies(model, {{1, 0, "torso"}, {2, 1, "left arm"}, {3, 2, "hand"}, {5, 1, "head"}});
    ZtCoordSystem moved = ZtIdentityCoordSystem;
    moved.setTranslation(ZtPoint(1.5f, -2.0f, 0.25f));
    model.bodies[5]->setTransform(moved);

    ZaMaterial skin = MakeMaterial(4, "skin");
    skin.addAttribute(ZaMatDiffuseAttr(2, 0.5f, 0.25f, 1.0f));
    skin.addAttribute(ZaMatAlphaAttr(5, 0.75f));
    // A second diffuse attribute for the same material. The record has a single diffuse color, so
    // the expected file also fixes what becomes of the two.
    skin.addAttribute(ZaMatDiffuseAttr(2, 0.8f, 0.6f, 0.5f));
    skin.textures.resize(1);
    skin.textures[0].fileName = "skin.png";
    skin.textures[0].type = ZaTexture::Env2D;
    skin.textures[0].unit = 3;
    model.addMaterial(skin);
    model.addMaterial(MakeMaterial(9, "bone"));

    ZaMDSliderGroup group;
    group.name = "face";
    ZtArray<ZtStr> sliders(1);
    sliders[0] = "smile";
    group.setSliders(sliders);
    ZtArray<ZaMDSliderGroup*> groups(1);
    groups[0] = &group;
    model.setSliderGroups(groups);

    // Two triangles on the arm sharing an edge; corner A flexes to the
    // arm's parent and to the head, and A, B and C move with the smile.
    const ZtPoint a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
    ZaPolygon first = MakePolygon({a, b, c}, 4);
    // The flex to the head (id 5) is added before the one to the parent, the torso (id 1). The
    // conversion writes effects in body-id order, so the order of adding must not show in the
    // records.
    first.vertices[0].addEffect(new ZaVertexFlex2Effect(0.25f, 5));
    first.vertices[0].addEffect(new ZaVertexFlexEffect(0.5f));
    // The displacement's y is the corner's index: A gets (0, 0, 0), B (0, 1, 0) and C (0, 2, 0). A
    // therefore has a blend effect whose displacement is zero.
    for (int i = 0; i < 3; ++i)
        first.vertices[i].addEffect(new ZaVertexBlendEffect(0.0f, float(i), 0.0f, "face", "smile"));
    model.addPolygon(2, first);
    // C and B are met again here without the effects they have in the first polygon. With sharing
    // on they reuse the first polygon's vertices, and those carry the effects.
    model.addPolygon(2, MakePolygon({c, b, d}, 4));
    ZaTexturedPolygon textured(MakePolygon({b, d, ZtPoint(2, 0, 0)}, 4), ZtArray<ZaTextureCoords>(3));
    // Corners 0 and 2 get equal texture coordinates, while corner 1 keeps what the array's element
    // starts with.
    textured.textureCoords[0] = ZaTextureCoords(0.5f, 0.5f);
    textured.textureCoords[2] = ZaTextureCoords(0.5f, 0.5f);
    model.addTexturedPolygon(2, textured);
    ZaTriangleMesh strip;
    // The strip begins at D, a position the polygons already use, so sharing reaches across kinds
    // of elements and across materials.
    strip.vertices = Vertices({d, ZtPoint(2, 1, 0), ZtPoint(2, 2, 0), ZtPoint(3, 3, 0)});
    strip.swapFlags.resize(4);
    strip.swapFlags[3] = 1;
    strip.materialId = 9;
    model.addTriangleMesh(2, strip);

    // The bone belongs to the hand, which has no polygons, so this body's geometry rests on the
    // bone alone.
    ZaBone bone;
    bone.bodyId = 3;
    bone.materialId = 9;
    bone.secondPoint = ZtPoint(0, 0, 2);
    model.addBone(bone);

    ZaModelData data;
    // A group already in the target must give way to the model's groups; if it stayed, the written
    // text would differ from the expected file.
    ZaMDSliderGroup stale;
    stale.name = "old";
    data.addSliderGroup(stale);
    ZaConvertModelToModelData(data, model, 1);
    const std::string expected = ReadFixture("model.mdl");
    EXPECT_EQ(Written(data), expected);
    EXPECT_EQ(zaMDShareEqualVertices, 1);
    EXPECT_TRUE(TakeMessages().empty());

    // Read back, the references with "_" find the bodies with blanks, and
    // the model gives the same records again; the units are not carried.
    ZaModel back;
    EXPECT_TRUE(ZaConvertModelDataToModel(data, back));
    EXPECT_TRUE(TakeMessages().empty());
    // An ASSERT, since the next line indexes the array. Six places again mean that the highest id,
    // 5, came through the round trip.
    ASSERT_EQ(back.bodies.count(), 6);
    EXPECT_EQ(back.bodies[3]->parentId(), 2);
    back.lengthUnits = model.lengthUnits;
    back.lengthScale = model.lengthScale;
    // A fresh target is needed: materials are appended to those already present, so converting
    // into the first one again would not give the same file.
    ZaModelData again;
    ZaConvertModelToModelData(again, back, 1);
    EXPECT_EQ(Written(again), expected);
}

// The root gets no body record, and with no other body there are no vertices or geometries. Slider
// groups and units are replaced from the model all the same, even by an empty list, whereas
// materials are added behind those already there.
TEST_F(ConvertModelTest, ModelWithOnlyTheRootStillReplacesGroupsAndUnits)
{
    ZaModel model;
    model.addReferenceSystemZero();
    model.angleUnits = "DEGREES";
    model.angleScale = 57.2958f;
    model.addMaterial(MakeMaterial(1, "plain"));

    ZaModelData data;
    ZaMDSliderGroup stale;
    stale.name = "old";
    data.addSliderGroup(stale);
    ZaMDMaterial kept;
    kept.name = "kept";
    data.addMaterial(kept);
    ZaConvertModelToModelData(data, model, 1);

    EXPECT_EQ(data.bodies.count(), 0);
    EXPECT_EQ(data.vertices.count(), 0);
    EXPECT_EQ(data.geometries.count(), 0);
    EXPECT_EQ(data.sliderGroups.count(), 0);
    EXPECT_STREQ(data.angleUnit.cStr(), "DEGREES");
    // Exact comparison is right here: both sides come from the same float constant, with no
    // arithmetic between.
    EXPECT_EQ(data.angleScale, 57.2958f);
    ASSERT_EQ(data.materials.count(), 2);
    EXPECT_STREQ(data.materials[0]->name.cStr(), "kept");
    EXPECT_STREQ(data.materials[1]->name.cStr(), "plain");
}

// Bones carry their own end points and need no vertices record, so the spine's geometry names
// none. A body with flexible polygons gets a vertices record, here an empty one, and a geometry
// that refers to it but has no material groups.
TEST_F(ConvertModelTest, BodiesWithBonesOrFlexiblePolygonsOnly)
{
    ZaModel model;
    AddBodies(model, {{1, 0, "spine"}, {2, 0, "skirt"}});
    model.addMaterial(MakeMaterial(1, "bone"));
    ZaBone bone;
    bone.bodyId = 1;
    bone.materialId = 1;
    model.addBone(bone);
    ZaFlexiblePolygon* flexible = new ZaFlexiblePolygon;
    flexible->bodyId = 2;
    // The same object is entered in the model's list and in the body's list; bodyId must agree
    // with the body it is added to.
    model.flexiblePolygons.push_back(flexible);
    model.bodies[2]->addFlexiblePolygon(flexible);

    ZaModelData data;
    ZaConvertModelToModelData(data, model, 1);
    ASSERT_EQ(data.vertices.count(), 1);
    // The skirt is the second body but has the first vertices record, because the spine has none.
    // An index into vertices is therefore not an index into geometries.
    EXPECT_STREQ(data.vertices[0]->name.cStr(), "skirt_vertices");
    EXPECT_EQ(data.vertices[0]->coordinates.count(), 0);
    EXPECT_EQ(data.vertices[0]->effects.count(), 0u);
    ASSERT_EQ(data.geometries.count(), 2);
    EXPECT_STREQ(data.geometries[0]->body.cStr(), "spine");
    EXPECT_TRUE(data.geometries[0]->verticesName.isNull());
    ASSERT_EQ(data.geometries[0]->materialGroups.count(), 1u);
    EXPECT_EQ((*data.geometries[0]->materialGroups[0])->bones.count(), 1);
    EXPECT_STREQ(data.geometries[1]->verticesName.cStr(), "skirt_vertices");
    EXPECT_EQ(data.geometries[1]->materialGroups.count(), 0u);
}

// Each case: the share flag, and the coordinates' x values and polygons
// written for two triangles sharing the corners at x = 1 and x = 2.
TEST_F(ConvertModelTest, SharingDecidesWhetherEqualPositionsShareANumber)
{
    struct Case {
        int share;
        // Listed in the order of the vertex numbers, so xs[0] belongs to number 1.
        std::vector<float> xs;
        std::vector<int> polygons;
        // The number the flex weight must refer to, counted from 1; 0 means that no effect may be
        // written at all.
        int flexVertex;
    };
    // The corners arrive as a, b, cc, then cc, b, d. Shared, cc and b are found again as 3 and 2
    // and d becomes 4. Not shared, the second triangle gets 4, 5 and 6, so its b, the corner with
    // the flex effect, is number 5. In the shared case that effect is dropped, since number 2
    // stands for the first triangle's b.
    const Case cases[] = {
        {1, {0, 1, 2, 3}, {1, 2, 3, 3, 2, 4}, 0},
        {0, {0, 1, 2, 2, 1, 3}, {1, 2, 3, 4, 5, 6}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        ZaModel model;
        AddBodies(model, {{1, 0, "arm"}});
        model.addMaterial(MakeMaterial(1, "skin"));
        const ZtPoint a(0, 0, 0), b(1, 0, 0), cc(2, 1, 0), d(3, 0, 0);
        ZaPolygon first = MakePolygon({a, b, cc}, 1);
        ZaPolygon second = MakePolygon({cc, b, d}, 1);
        // A shared vertex is the first one met, without effects; without
        // sharing every vertex keeps its own.
        second.vertices[1].addEffect(new ZaVertexFlexEffect(0.5f));
        model.addPolygon(1, first);
        model.addPolygon(1, second);

        ZaModelData data;
        ZaConvertModelToModelData(data, model, c.share);
        // The share argument holds for this call alone: after a conversion with 0 the global
        // switch must still read 1.
        EXPECT_EQ(zaMDShareEqualVertices, 1);
        ASSERT_EQ(data.vertices.count(), 1);
        std::vector<float> xs;
        for (int i = 0; i < data.vertices[0]->coordinates.count(); ++i)
            xs.push_back(data.vertices[0]->coordinates[i].x);
        EXPECT_EQ(xs, c.xs);
        const ZaMDMaterialGroup& group = **data.geometries[0]->materialGroups[0];
        // The indices of all sequences lie in one flat array, so two triangles give six numbers.
        // They are copied into a vector to be compared, and printed on failure, as a whole.
        EXPECT_EQ(std::vector<int>(group.polygons.indices.data(),
                                   group.polygons.indices.data() + group.polygons.indices.count()),
                  c.polygons);
        if (c.flexVertex == 0) {
            EXPECT_EQ(data.vertices[0]->effects.count(), 0u);
            continue;
        }
        ASSERT_EQ(data.vertices[0]->effects.count(), 1u);
        const ZaMDFlexVEffects& flex = **(*data.vertices[0]->effects[0])->flexEffects[0];
        ASSERT_EQ(flex.weights.count(), 1);
        EXPECT_EQ(flex.weights[0].index, c.flexVertex);
    }
}

// NaN compares unequal to itself, so such a vertex matches no earlier one, even with sharing on.
// The first triangle gives 1, 2, 3; in the second, (1, 0, 0) is found as 2, the NaN corner becomes
// 4 and (0, 1, 0) becomes 5.
TEST_F(ConvertModelTest, VerticesThatAreNotNumbersKeepNumbersOfTheirOwn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ZaModel model;
    AddBodies(model, {{1, 0, "arm"}});
    model.addMaterial(MakeMaterial(1, "skin"));
    model.addPolygon(1, MakePolygon({{nan, 0, 0}, {1, 0, 0}, {nan, 0, 0}}, 1));
    model.addPolygon(1, MakePolygon({{1, 0, 0}, {nan, 0, 0}, {0, 1, 0}}, 1));
    ZaModelData data;
    ZaConvertModelToModelData(data, model, 1);
    const ZaMDMaterialGroup& group = **data.geometries[0]->materialGroups[0];
    EXPECT_EQ(std::vector<int>(group.polygons.indices.data(),
                               group.polygons.indices.data() + group.polygons.indices.count()),
              (std::vector<int>{1, 2, 3, 2, 4, 5}));
    EXPECT_EQ(data.vertices[0]->coordinates.count(), 5);
}

TEST_F(ConvertModelTest, ElementsOfAMissingMaterialAreLeftOutWithAWarning)
{
    ZaModel model;
    AddBodies(model, {{1, 0, "arm"}});
    model.addMaterial(MakeMaterial(1, "skin"));
    // The polygon with the unknown id comes first, so the later check that group 0 is "skin" also
    // shows that no empty group was left for id 7.
    model.addPolygon(1, MakePolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 7));
    model.addPolygon(1, MakePolygon({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 1));
    ZaModelData data;
    ZaConvertModelToModelData(data, model, 1);
    // Comparing the whole list checks the number of messages too: one warning, and no error.
    // Taking them also empties the log.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                  "W Body \"arm\" uses the material id 7, which no material of the model "
                                  "has; its elements of that material are not written."});
    ASSERT_EQ(data.geometries[0]->materialGroups.count(), 1u);
    const ZaMDMaterialGroup& group = **data.geometries[0]->materialGroups[0];
    EXPECT_STREQ(group.material.cStr(), "skin");
    EXPECT_EQ(group.polygons.sequenceCount(), 1);
}

// Each textured corner in the records is a pair of a vertex number and a texture coordinate
// number, and the latter needs an entry to name. With no coordinates given, a single entry (0, 0)
// is written and the three corners share it as number 1.
TEST_F(ConvertModelTest, TexturedElementsWithoutCoordinatesStillNameAnEntry)
{
    ZaModel model;
    AddBodies(model, {{1, 0, "arm"}});
    model.addMaterial(MakeMaterial(1, "skin"));
    model.addTexturedPolygon(1, ZaTexturedPolygon(MakePolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1),
                                                  ZtArray<ZaTextureCoords>()));
    ZaModelData data;
    ZaConvertModelToModelData(data, model, 1);
    ASSERT_EQ(data.geometries[0]->textureCoordinates.count(), 1);
    EXPECT_EQ(data.geometries[0]->textureCoordinates[0], ZaTextureCoords(0, 0));
    const ZaMDMaterialGroup& group = **data.geometries[0]->materialGroups[0];
    ASSERT_EQ(group.texturedPolygons.indices.count(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(group.texturedPolygons.indices[j].vertex, j + 1);
        EXPECT_EQ(group.texturedPolygons.indices[j].textureCoordinate, 1);
    }
}

// Converts body 2 alone. Its parent is named although the torso gets no record, and of the
// materials it uses, only those whose name the target lacks are added: "skin" is there already,
// "nail" is new, and "unused" stays out.
TEST_F(ConvertModelTest, OneBodyWithWhatItNeeds)
{
    ZaModel model;
    AddBodies(model, {{1, 0, "torso"}, {2, 1, "arm"}});
    model.addMaterial(MakeMaterial(1, "skin"));
    model.addMaterial(MakeMaterial(2, "nail"));
    model.addMaterial(MakeMaterial(3, "unused"));
    model.addPolygon(2, MakePolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 2));
    model.addPolygon(2, MakePolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1));

    ZaModelData data;
    ZaMDMaterial present;
    present.name = "skin";
    data.addMaterial(present);
    // Sharing is off, so the two triangles on the same three positions give six coordinates; with
    // sharing they would give three.
    ZaConvertBodyWithGeometryToModelData(data, model, 2, 0);
    EXPECT_EQ(zaMDShareEqualVertices, 1);
    ASSERT_EQ(data.bodies.count(), 1);
    EXPECT_STREQ(data.bodies[0]->parentName.cStr(), "torso");
    ASSERT_EQ(data.materials.count(), 2);
    EXPECT_STREQ(data.materials[1]->name.cStr(), "nail");
    ASSERT_EQ(data.vertices.count(), 1);
    EXPECT_EQ(data.vertices[0]->coordinates.count(), 6);
    ASSERT_EQ(data.geometries.count(), 1);
    EXPECT_EQ(data.geometries[0]->materialGroups.count(), 2u);

    // The model has no body 9, so the count of body records stays as it was.
    ZaConvertBodyWithGeometryToModelData(data, model, 9, 1);
    EXPECT_EQ(data.bodies.count(), 1);
}

TEST_F(ConvertModelTest, ABodyGivenByPointerIsItsRecordAndNullAddsNothing)
{
    ZaModel model;
    AddBodies(model, {{1, 0, "torso"}, {2, 1, "arm"}});
    ZaModelData byPointer, byReference;
    // The cast picks the overload that takes a pointer to the base class; the line after it calls
    // the one that takes a reference, and both must give the same record.
    ZaConvertBodyToModelData(byPointer, static_cast<const ZaGenericBody*>(model.findBody("arm")));
    ZaConvertBodyToModelData(byReference, *model.findBody("arm"));
    ASSERT_EQ(byPointer.bodies.count(), 1);
    EXPECT_STREQ(byPointer.bodies[0]->name.cStr(), byReference.bodies[0]->name.cStr());
    EXPECT_STREQ(byPointer.bodies[0]->parentName.cStr(), "torso");
    ZaConvertBodyToModelData(byPointer, static_cast<const ZaGenericBody*>(nullptr));
    EXPECT_EQ(byPointer.bodies.count(), 1);
}

// Model data in the form the conversion writes (vertices numbered in first
// use, effects in body-id and vertex order, groups in first use) comes back
// record for record through a runtime model.
TEST_F(ConvertModelTest, ModelDataComesBackThroughARuntimeModel)
{
    const std::string original = ReadFixture("round_trip.mdl");
    // The fixture is written as the writer writes; rebuild it as records.
    ZaModelData data;
    data.combineVertexNormals = true;
    ZaMDBody torso;
    torso.name = "torso";
    torso.id = 1;
    torso.parentName = "GLOBAL";
    data.addBody(torso);
    ZaMDBody arm;
    arm.name = "arm";
    // The ids leave a gap between 1 and 4. The flex effects below follow the same numbering: torso
    // (1) ahead of hand (5).
    arm.id = 4;
    arm.parentName = "torso";
    arm.coordinateSystem.translation = ZtPoint(0, 2.5f, -1);
    arm.coordinateSystem.rotation = ZtPoint(0, 0, 0.5f);
    data.addBody(arm);
    ZaMDBody hand;
    hand.name = "hand";
    hand.id = 5;
    hand.parentName = "arm";
    data.addBody(hand);

    ZaMDMaterial skin;
    skin.name = "skin";
    skin.diffuse = ZaMDColor(0.8f, 0.6f, 0.5f);
    skin.alpha = 0.5f;
    data.addMaterial(skin);
    ZaMDMaterial nail;
    nail.name = "nail";
    nail.specular = ZaMDColor(1, 1, 1);
    nail.shininess = 20;
    nail.textures.resize(1);
    nail.textures[0].name = "nail.png";
    nail.textures[0].type = ZaMDTexture::CubeEnvironment;
    data.addMaterial(nail);

    ZaMDSliderGroup group;
    group.name = "face";
    ZtArray<ZtStr> sliders(2);
    sliders[0] = "smile";
    sliders[1] = "blink";
    group.setSliders(sliders);
    data.addSliderGroup(group);

    ZaMDVertices vertices;
    vertices.name = "arm_vertices";
    vertices.coordinates.resize(8);
    const float xs[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                            {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}};
    for (int i = 0; i < 8; ++i) vertices.coordinates[i] = ZtPoint(xs[i][0], xs[i][1], xs[i][2]);
    ZaMDVEffects effects;
    ZaMDFlexVEffects toTorso;
    toTorso.body = "torso";
    toTorso.weights.resize(2);
    // A weight is followed by its vertex number, counted from 1. Vertex 3 is weighted here and
    // again for the hand, so one runtime vertex has to carry two flex effects and return each to
    // its own record.
    toTorso.weights[0] = {0.5f, 1};
    toTorso.weights[1] = {0.25f, 3};
    effects.addFlexEffect(toTorso);
    ZaMDFlexVEffects toHand;
    toHand.body = "hand";
    toHand.weights.resize(1);
    toHand.weights[0] = {0.75f, 3};
    effects.addFlexEffect(toHand);
    // Vertex 2 moves with "smile" and vertex 5 with "blink", which gives two records of one vector
    // each, in vertex order. The last member of the vector is the vertex number.
    for (int v : {2, 5}) {
        ZaMDBlendVEffects blend;
        blend.sliderGroup = "face";
        blend.sliderName = v == 2 ? "smile" : "blink";
        blend.vectors.resize(1);
        blend.vectors[0] = {0.125f, float(v), -1, v};
        effects.addBlendEffect(blend);
    }
    vertices.addEffects(effects);
    data.addVertices(vertices);

    ZaMDGeometry geometry;
    geometry.body = "arm";
    geometry.verticesName = "arm_vertices";
    geometry.textureCoordinates.resize(3);
    // The three entries are in the order in which the first textured triangle uses them. The
    // textured strip then names them as 3, 2, 1, which must find the same entries and add none.
    geometry.textureCoordinates[0] = ZaTextureCoords(0, 0);
    geometry.textureCoordinates[1] = ZaTextureCoords(1, 0);
    geometry.textureCoordinates[2] = ZaTextureCoords(0, 1);
    ZaMDMaterialGroup nailGroup;
    nailGroup.material = "nail";
    nailGroup.bones.resize(1);
    nailGroup.bones[0] = {0, 0, 0, 0, 1, 0};
    // First uses must count upwards through the whole geometry, or the conversion would renumber
    // the vertices: these polygons bring in 1 to 4, the textured triangle 5 and 6, and the strip 7
    // and 8.
    const int p1[] = {1, 2, 3}, p2[] = {3, 2, 4};
    nailGroup.polygons.addSequence(p1, 3);
    nailGroup.polygons.addSequence(p2, 3);
    geometry.addMaterialGroup(nailGroup);
    ZaMDMaterialGroup skinGroup;
    skinGroup.material = "skin";
    const ZaMDTVertexIndex t1[] = {{4, 1}, {5, 2}, {6, 3}};
    skinGroup.texturedPolygons.addSequence(t1, 3);
    const int s1[] = {5, 6, 7, 8};
    skinGroup.triangleStrips.addSequence(s1, 4);
    const ZaMDTVertexIndex s2[] = {{6, 3}, {7, 2}, {8, 1}};
    skinGroup.texturedTriangleStrips.addSequence(s2, 3);
    geometry.addMaterialGroup(skinGroup);
    data.addGeometry(geometry);

    // The hand has a bone and nothing else, so verticesName stays unset and no vertices record is
    // added for it.
    ZaMDGeometry handGeometry;
    handGeometry.body = "hand";
    ZaMDMaterialGroup handGroup;
    handGroup.material = "nail";
    handGroup.bones.resize(1);
    handGroup.bones[0] = {1, 2, 3, 4, 5, 6};
    handGeometry.addMaterialGroup(handGroup);
    data.addGeometry(handGeometry);

    // Checks the hand-built records against the fixture before any conversion, so that a mismatch
    // further down points to the conversion and not to this setup.
    EXPECT_EQ(Written(data), original);

    ZaModel model;
    EXPECT_TRUE(ZaConvertModelDataToModel(data, model));
    ZaModelData back;
    // Sharing must be on. The elements use 16 corners over 8 distinct positions; without sharing,
    // each use would get a number of its own and the text would differ.
    ZaConvertModelToModelData(back, model, 1);
    EXPECT_EQ(Written(back), original);

    // And once more from the model data that came back.
    ZaModel again;
    // Starts from the converted records rather than the hand-built ones, so a difference that does
    // not show in the written text but affects the next conversion can still come to light.
    EXPECT_TRUE(ZaConvertModelDataToModel(back, again));
    ZaModelData twice;
    ZaConvertModelToModelData(twice, again, 1);
    EXPECT_EQ(Written(twice), original);
}

} // namespace

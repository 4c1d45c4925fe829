// The model container: a new and a cleared model hold nothing (not even
// the root) while units, scales, version and combine flag survive a clear;
// clearing and destroying delete every owned object exactly once, whatever
// the bodies' pools point at and wherever the body array has gaps; a body
// of 200,000 polygons is built in linear time; allocation checks post
// their message.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "foundation/ZtError.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaLight.h"
#include "model/ZaLightingModel.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "model/ZaMuscle.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"
#include "modelfiles/ZaMDSliderGroup.h"

namespace {

int deaths = 0;

struct CountedPolygon : ZaPolygon {
    ~CountedPolygon() override { ++deaths; }
};
struct CountedTexturedPolygon : ZaTexturedPolygon {
    ~CountedTexturedPolygon() override { ++deaths; }
};
struct CountedMuscle : ZaMuscle {
    ~CountedMuscle() override { ++deaths; }
};
struct CountedLight : ZaLight {
    ~CountedLight() override { ++deaths; }
};
struct CountedLightingModel : ZaLightingModel {
    ~CountedLightingModel() override { ++deaths; }
};
struct CountedBody : ZaBody {
    ~CountedBody() override { ++deaths; }
};

// Puts a body with the given id and parent into the model, linked.
ZaBody* PlaceBody(ZaModel& model, ZaBody* body, int id, int parentId, const char* name)
{
    if (model.bodies.count() <= id)
        model.bodies.resize(id + 1);
    body->setId(id);
    body->setParentId(parentId);
    body->setName(name);
    model.bodies[id] = body;
    if (parentId >= 0) {
        body->setParent(model.bodies[parentId]);
        model.bodies[parentId]->addChild(body);
    }
    return body;
}

// A model with a root, a body 1 holding one element of every bodily kind
// (each listed in the model and in the body's pool), a gap at id 2, a body
// 3, and one muscle, light, lighting model, material and slider group.
// Every destruction the test can observe adds to deaths.
void Fill(ZaModel& model)
{
    PlaceBody(model, new CountedBody, 0, -1, "ReferenceSystemZero");
    ZaBody* body = PlaceBody(model, new CountedBody, 1, 0, "torso");
    PlaceBody(model, new CountedBody, 3, 1, "arm");

    auto* polygon = new CountedPolygon;
    polygon->bodyId = 1;
    polygon->vertices.resize(3);
    polygon->vertexCount = 3;
    model.polygons.push_back(polygon);
    body->addPolygon(polygon);
    auto* textured = new CountedTexturedPolygon;
    textured->bodyId = 1;
    model.texturedPolygons.push_back(textured);
    body->addTexturedPolygon(textured);
    auto* bone = new ZaBone;
    bone->bodyId = 1;
    model.bones.push_back(bone);
    body->addBone(bone);
    auto* flexible = new ZaFlexiblePolygon;
    flexible->bodyId = 1;
    model.flexiblePolygons.push_back(flexible);
    body->addFlexiblePolygon(flexible);
    auto* mesh = new ZaTriangleMesh;
    mesh->bodyId = 1;
    mesh->vertices.resize(4);
    model.triangleMeshes.push_back(mesh);
    body->addTriangleMesh(mesh);
    auto* texturedMesh = new ZaTexturedTriangleMesh;
    texturedMesh->bodyId = 1;
    model.texturedTriangleMeshes.push_back(texturedMesh);
    body->addTexturedTriangleMesh(texturedMesh);
    body->trimPools();

    model.muscles.push_back(new CountedMuscle);
    model.lights.append(new CountedLight);
    model.lightingModels.append(new CountedLightingModel);
    model.materials.append(new ZaMaterial);
    auto* group = new ZaMDSliderGroup;
    group->name = "default";
    model.sliderGroups.append(group);
}

// Bodies 3, elements 2 (polygon, textured polygon), muscle, light, lighting
// model.
constexpr int kCountedObjects = 8;

class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ztErrors.clear();
        deaths = 0;
    }
    void TearDown() override { ztErrors.clear(); }
};

TEST_F(ModelTest, NewModelIsEmpty)
{
    ZaModel model;
    EXPECT_EQ(model.marker, 0x985e1b);
    EXPECT_EQ(model.version, 0.0f);
    EXPECT_EQ(model.combineVertexNormals, 1);
    EXPECT_EQ(model.bodies.count(), 0);
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.lightingModels.count(), 0u);
    EXPECT_EQ(model.lights.count(), 0u);
    EXPECT_EQ(model.materials.count(), 0u);
    EXPECT_EQ(model.sliderGroups.count(), 0u);
    EXPECT_TRUE(model.polygons.empty());
    EXPECT_TRUE(model.bones.empty());
    EXPECT_TRUE(model.texturedPolygons.empty());
    EXPECT_TRUE(model.flexiblePolygons.empty());
    EXPECT_TRUE(model.triangleMeshes.empty());
    EXPECT_TRUE(model.texturedTriangleMeshes.empty());
    EXPECT_TRUE(model.muscles.empty());
    EXPECT_EQ(model.lengthUnits, "INCHES");
    EXPECT_EQ(model.lengthScale, 1.0f);
    EXPECT_EQ(model.angleUnits, "RADIANS");
    EXPECT_EQ(model.angleScale, 1.0f);
}

TEST_F(ModelTest, ClearDeletesEverythingOnceAndKeepsTheSettings)
{
    ZaModel model;
    Fill(model);
    model.version = 1.3f;
    model.combineVertexNormals = 0;
    model.lengthUnits = "CENTIMETERS";
    model.lengthScale = 2.54f;
    model.angleUnits = "DEGREES";
    model.angleScale = 57.0f;

    model.clear();
    EXPECT_EQ(deaths, kCountedObjects);
    EXPECT_EQ(model.bodies.count(), 0);
    EXPECT_TRUE(model.isEmpty());
    EXPECT_TRUE(model.polygons.empty());
    EXPECT_TRUE(model.bones.empty());
    EXPECT_TRUE(model.texturedPolygons.empty());
    EXPECT_TRUE(model.flexiblePolygons.empty());
    EXPECT_TRUE(model.triangleMeshes.empty());
    EXPECT_TRUE(model.texturedTriangleMeshes.empty());
    EXPECT_TRUE(model.muscles.empty());
    EXPECT_EQ(model.lights.count(), 0u);
    EXPECT_EQ(model.lightingModels.count(), 0u);
    EXPECT_EQ(model.materials.count(), 0u);
    EXPECT_EQ(model.sliderGroups.count(), 0u);
    EXPECT_EQ(model.version, 1.3f);
    EXPECT_EQ(model.combineVertexNormals, 0);
    EXPECT_EQ(model.lengthUnits, "CENTIMETERS");
    EXPECT_EQ(model.lengthScale, 2.54f);
    EXPECT_EQ(model.angleUnits, "DEGREES");
    EXPECT_EQ(model.angleScale, 57.0f);

    // A cleared model is filled and cleared again like a new one.
    Fill(model);
    model.clear();
    EXPECT_EQ(deaths, 2 * kCountedObjects);
    model.clear();
    EXPECT_EQ(deaths, 2 * kCountedObjects);
}

TEST_F(ModelTest, DestructionDeletesEveryElementOnce)
{
    {
        ZaModel model;
        Fill(model);
    }
    EXPECT_EQ(deaths, kCountedObjects);
}

TEST_F(ModelTest, NullEntriesAreSkipped)
{
    ZaModel model;
    Fill(model);
    model.bodies.resize(8);  // trailing gaps after the gap at 2
    model.polygons.push_back(nullptr);
    model.muscles.push_back(nullptr);
    model.lights.append(nullptr);
    model.materials.append(nullptr);
    model.clear();
    EXPECT_EQ(deaths, kCountedObjects);
}

TEST_F(ModelTest, DeleteVectorElementsEmptiesTheVector)
{
    std::vector<ZaPolygon*> polygons{new CountedPolygon, nullptr, new CountedTexturedPolygon};
    ZaDeleteVectorElements(polygons);
    EXPECT_TRUE(polygons.empty());
    EXPECT_EQ(deaths, 2);
}

TEST_F(ModelTest, AllocationCheckPostsOnlyForNull)
{
    int object = 0;
    EXPECT_EQ(ZaCheckAllocation(&object), 1);
    EXPECT_FALSE(ztErrors.hasRecords());
    EXPECT_EQ(ZaCheckAllocation(nullptr), 0);
    ASSERT_TRUE(ztErrors.errorPending());
    EXPECT_EQ(std::string(ztErrors.newest()->text().cStr()), "Memory allocation error.");
}

TEST_F(ModelTest, ABodyOfManyPolygonsIsBuiltInLinearTime)
{
    constexpr int kPolygons = 200000;
    ZaModel model;
    PlaceBody(model, new ZaBody, 0, -1, "ReferenceSystemZero");
    ZaBody* body = PlaceBody(model, new ZaBody, 1, 0, "skin");
    std::vector<ZaPolygon*> made(kPolygons);
    for (ZaPolygon*& polygon : made) {
        polygon = new ZaPolygon;
        polygon->bodyId = 1;
    }

    // As the model adds an element: into its list, into the body's pool,
    // then the pools are trimmed.
    const auto start = std::chrono::steady_clock::now();
    for (ZaPolygon* polygon : made) {
        model.polygons.push_back(polygon);
        body->addPolygon(polygon);
        body->trimPools();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 0.5) << "adding and trimming must not copy the pool each time";
    EXPECT_EQ(body->polygons().count(), kPolygons);
    EXPECT_EQ(body->polygons().slots(), kPolygons);
    EXPECT_EQ(model.polygons.size(), std::size_t(kPolygons));
    EXPECT_EQ(body->polygons()[kPolygons - 1], made.back());
}

} // namespace

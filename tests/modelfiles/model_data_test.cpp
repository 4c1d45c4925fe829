// Model data records and their operations: defaults of the container and of
// every record, deep copies that keep null entries in place, finders that
// tell null names and ids apart, adders that copy, removal that keeps the
// order of the rest, renaming, collecting, the slider index, texture-
// coordinate removal, the walks and the point reader.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "modelfiles/ZaModelData.h"
#include "tests/support/ErrorTexts.h"

namespace {

// Small containers are built by hand with the Make helpers, then checked for what an operation
// leaves behind: values, order, null entries and, by comparing pointers, whether records are
// shared. The helpers return records by value and the adders store copies, so a test can change or
// reuse its local record after adding it. Sequences unpacks an index list into nested vectors for
// comparison, and RecordingVisitor turns a walk into one line of text. Tests that judge error
// texts share the global ztErrors and clear it before the calls they check.
ZaMDBody MakeBody(const char* name, const char* parent, int id)
{
    ZaMDBody body;
    body.name = name;
    body.parentName = parent;
    body.id = id;
    return body;
}

ZaMDMaterialGroup MakeGroup(const char* material)
{
    ZaMDMaterialGroup group;
    group.material = material;
    return group;
}

ZaMDGeometry MakeGeometry(const char* body, const char* vertices)
{
    ZaMDGeometry geometry;
    geometry.body = body;
    geometry.verticesName = vertices;
    return geometry;
}

// Each point's x is its own index, so three points are (0,0,0), (1,0,0) and (2,0,0), and a
// misplaced point can be told from its value.
ZaMDVertices MakeVertices(const char* name, int points)
{
    ZaMDVertices set;
    set.name = name;
    set.coordinates.resize(points);
    for (int i = 0; i < points; ++i) set.coordinates[i] = ZtPoint(float(i), 0.0f, 0.0f);
    return set;
}

// The list returns a pointer to the start of sequence k and writes its length to n. The values are
// copied out, so the result stays valid when the list changes later.
std::vector<std::vector<int>> Sequences(const ZaMDIndexList& list)
{
    std::vector<std::vector<int>> result;
    for (int k = 0; k < list.sequenceCount(); ++k) {
        int n = 0;
        const int* s = list.sequence(k, &n);
        result.emplace_back(s, s + n);
    }
    return result;
}

TEST(ModelDataTest, NewContainerAndRecordsHoldTheirDefaults)
{
    ZaModelData md;
    EXPECT_FALSE(md.bodiesExternal);
    EXPECT_FALSE(md.materialsExternal);
    EXPECT_TRUE(md.combineVertexNormals);
    EXPECT_STREQ(md.lengthUnit.cStr(), "INCHES");
    EXPECT_STREQ(md.angleUnit.cStr(), "RADIANS");
    EXPECT_EQ(md.lengthScale, 1.0f);
    EXPECT_EQ(md.angleScale, 1.0f);
    EXPECT_TRUE(md.isEmpty());

    ZaMDBody body;
    EXPECT_TRUE(body.name.isNull());
    EXPECT_TRUE(body.parentName.isNull());
    EXPECT_TRUE(body.id.isNull());
    EXPECT_EQ(body.coordinateSystem.translation.x, 0.0f);
    EXPECT_EQ(body.coordinateSystem.rotation.z, 0.0f);
    ASSERT_EQ(body.coordinateSystem.rotationOrder.count(), 3);
    EXPECT_EQ(body.coordinateSystem.rotationOrder[0], 3);
    EXPECT_EQ(body.coordinateSystem.rotationOrder[1], 2);
    EXPECT_EQ(body.coordinateSystem.rotationOrder[2], 1);

    ZaMDIndexList list;
    // An index list holds one offset more than it has sequences, starting with a single 0. One
    // offset therefore means no sequences, and three sequences need four offsets.
    ASSERT_EQ(list.offsets.count(), 1);
    EXPECT_EQ(list.offsets[0], 0u);
    EXPECT_EQ(list.sequenceCount(), 0);
    ZaMDTIndexList textured;
    EXPECT_EQ(textured.offsets.count(), 1);
}

TEST(ModelDataTest, ClearNullsTheUnitNamesAndKeepsScalesAndFlags)
{
    ZaModelData md;
    md.lengthScale = 2.5f;
    md.materialsExternal = true;
    md.addBody(MakeBody("a", "GLOBAL", 1));
    md.addVertices(MakeVertices("a_vertices", 2));
    md.addInclude(ZaMDInclude());
    md.clear();
    // A cleared container is not the same as a new one: the unit names become null instead of
    // going back to "INCHES" and "RADIANS", while scales and flags keep their last values. Code
    // that reuses a cleared container has to set the units itself if it needs them.
    EXPECT_TRUE(md.lengthUnit.isNull());
    EXPECT_TRUE(md.angleUnit.isNull());
    EXPECT_EQ(md.lengthScale, 2.5f);
    EXPECT_TRUE(md.materialsExternal);
    EXPECT_TRUE(md.isEmpty());
}

TEST(ModelDataTest, DeepCopiesKeepNullEntriesAndShareNothing)
{
    ZaModelData md;
    md.addBody(MakeBody("a", "GLOBAL", 1));
    md.bodies.resize(2);  // a null entry behind the body
    // The new body goes behind the null entry and does not fill it, so the array holds "a", null,
    // "b" and the copy must have three entries.
    md.addBody(MakeBody("b", "a", 2));
    ZaMDVertices set = MakeVertices("a_vertices", 3);
    ZaMDVEffects block;
    ZaMDBlendVEffects blend;
    blend.sliderGroup = "default";
    blend.sliderName = "smile";
    blend.vectors.resize(1);
    // The last member is the vertex index, checked as 2 in the copy and changed to 9 there later.
    blend.vectors[0] = {0.5f, 0.0f, 0.0f, 2};
    block.addBlendEffect(blend);
    block.flexEffects.append(nullptr);
    set.addEffects(block);
    set.effects.append(nullptr);
    md.addVertices(set);
    ZaMDGeometry geometry = MakeGeometry("a", "a_vertices");
    geometry.addMaterialGroup(MakeGroup("skin"));
    geometry.materialGroups.append(nullptr);
    md.addGeometry(geometry);
    md.lengthUnit = "METERS";

    ZaModelData copy(md);
    ASSERT_EQ(copy.bodies.count(), 3);
    EXPECT_STREQ(copy.bodies[0]->name.cStr(), "a");
    EXPECT_EQ(copy.bodies[1], nullptr);
    EXPECT_STREQ(copy.bodies[2]->parentName.cStr(), "a");
    EXPECT_NE(copy.bodies[0], md.bodies[0]);
    EXPECT_STREQ(copy.lengthUnit.cStr(), "METERS");

    ZaMDVertices* copiedSet = copy.vertices[0];
    // Indexing a ZtList gives a pointer to the stored element, so an entry that is itself a
    // pointer needs one more dereference than in the arrays. Here the list has two entries, and it
    // is the second entry that is null, not the result of the indexing.
    ASSERT_EQ(copiedSet->effects.count(), 2u);
    EXPECT_EQ(*copiedSet->effects[1], nullptr);
    ZaMDVEffects* copiedBlock = *copiedSet->effects[0];
    // The pointers are compared at every level, block, blend effect and material group, because a
    // copy that went only one level deep would still pass the checks on values.
    EXPECT_NE(copiedBlock, *md.vertices[0]->effects[0]);
    ASSERT_EQ(copiedBlock->flexEffects.count(), 1u);
    EXPECT_EQ(*copiedBlock->flexEffects[0], nullptr);
    ZaMDBlendVEffects* copiedBlend = *copiedBlock->blendEffects[0];
    EXPECT_NE(copiedBlend, *(*md.vertices[0]->effects[0])->blendEffects[0]);
    EXPECT_EQ(copiedBlend->vectors[0].index, 2);

    ZaMDGeometry* copiedGeometry = copy.geometries[0];
    ASSERT_EQ(copiedGeometry->materialGroups.count(), 2u);
    EXPECT_EQ(*copiedGeometry->materialGroups[1], nullptr);
    EXPECT_NE(*copiedGeometry->materialGroups[0], *md.geometries[0]->materialGroups[0]);

    // Changing the copy leaves the source alone.
    copy.bodies[0]->name = "changed";
    copiedBlend->vectors[0].index = 9;
    EXPECT_STREQ(md.bodies[0]->name.cStr(), "a");
    EXPECT_EQ((*(*md.vertices[0]->effects[0])->blendEffects[0])->vectors[0].index, 2);

    // Assignment replaces what the target held.
    ZaModelData other;
    // The source has no materials, so a count of 0 after the assignment shows that the target's
    // own records are dropped and not merged with the new ones.
    other.addMaterial(ZaMDMaterial());
    other = md;
    EXPECT_EQ(other.materials.count(), 0);
    EXPECT_EQ(other.bodies.count(), 3);
}

TEST(ModelDataTest, SelfAssignmentChangesNothing)
{
    ZaModelData md;
    md.addBody(MakeBody("a", "GLOBAL", 1));
    md.addVertices(MakeVertices("a_vertices", 2));
    // The record must survive at the same address. An assignment that cleared the target before
    // copying would destroy its own source here and leave nothing to copy.
    ZaMDBody* body = md.bodies[0];
    ZaModelData& alias = md;
    md = alias;
    ASSERT_EQ(md.bodies.count(), 1);
    EXPECT_EQ(md.bodies[0], body);
    EXPECT_STREQ(md.lengthUnit.cStr(), "INCHES");
    EXPECT_EQ(md.vertices[0]->coordinates.count(), 2);

    ZaMDVertices& set = *md.vertices[0];
    ZaMDVertices& setAlias = set;
    set = setAlias;
    EXPECT_EQ(set.coordinates.count(), 2);
    EXPECT_STREQ(set.name.cStr(), "a_vertices");
}

TEST(ModelDataTest, MaterialGroupResetAndCopy)
{
    ZaMDMaterialGroup group = MakeGroup("skin");
    const int triangle[] = {1, 2, 3};
    group.polygons.addSequence(triangle, 3);
    group.triangleStrips.addSequence(triangle, 3);
    const ZaMDTVertexIndex corners[] = {{1, 1}, {2, 2}, {3, 3}};
    group.texturedPolygons.addSequence(corners, 3);
    group.bones.resize(1);

    // The copy is taken before the reset, so its contents checked at the end show that the two
    // groups share no index storage.
    ZaMDMaterialGroup copy(group);
    group.reset();
    EXPECT_TRUE(group.material.isNull());
    EXPECT_EQ(group.bones.count(), 0);
    for (const ZtDArray<unsigned long>* offsets :
         {&group.polygons.offsets, &group.triangleStrips.offsets, &group.texturedPolygons.offsets,
          &group.texturedTriangleStrips.offsets}) {
        // Reset returns a list to its starting state, one offset of 0, and not to an empty offsets
        // array. The rule of one offset more than sequences holds for an empty list too.
        ASSERT_EQ(offsets->count(), 1);
        EXPECT_EQ((*offsets)[0], 0u);
    }
    EXPECT_EQ(group.polygons.indices.count(), 0);
    EXPECT_FALSE(group.hasPrimitives());

    // The copy holds three sequences and one bone entry, which together make the expected 4. Its
    // nine corners are not counted one by one.
    EXPECT_EQ(copy.elementCount(), 4);
    EXPECT_TRUE(copy.hasPrimitives());
    EXPECT_EQ(Sequences(copy.polygons), (std::vector<std::vector<int>>{{1, 2, 3}}));
}

TEST(ModelDataTest, FindersTellNullNamesAndIdsApart)
{
    ZaModelData md;
    ZaMDBody unnamed;
    unnamed.parentName = "GLOBAL";
    md.addBody(unnamed);
    md.addBody(MakeBody("a", "GLOBAL", -3));
    md.addBody(MakeBody("b", "a", 4));
    md.addBody(MakeBody("b", "a", 5));

    // For bodies a null name is a valid key and finds the first body without a name. Vertices and
    // geometries behave differently: further down, a null name finds nothing there, although
    // unnamed records are present.
    EXPECT_EQ(md.findBody(ZtStr()), md.bodies[0]);
    // Two bodies are named "b"; the earlier one in the container wins.
    EXPECT_EQ(md.findBody("b"), md.bodies[2]);
    EXPECT_EQ(md.findBody("c"), nullptr);
    // The unnamed body has a null id, which must not be taken for id 0. Negative ids are ordinary
    // keys, as the next lookup shows.
    EXPECT_EQ(md.findBodyById(0), nullptr);
    EXPECT_EQ(md.findBodyById(-3), md.bodies[1]);
    EXPECT_EQ(md.findBodyById(5), md.bodies[3]);
    EXPECT_EQ(md.maxBodyId(), 5);

    ZtList<ZaMDBody*> children;
    md.findChildBodies(children, "a");
    ASSERT_EQ(children.count(), 2u);
    EXPECT_EQ(*children[0], md.bodies[2]);
    EXPECT_EQ(*children[1], md.bodies[3]);

    ZaModelData negative;
    negative.addBody(MakeBody("x", "GLOBAL", -3));
    negative.addBody(unnamed);
    // The largest id never falls below 0: with just -3 and a null id present the result is 0, not
    // -3.
    EXPECT_EQ(negative.maxBodyId(), 0);

    md.addVertices(ZaMDVertices());
    md.addVertices(MakeVertices("a_vertices", 1));
    EXPECT_EQ(md.findVertices(ZtStr()), nullptr);
    EXPECT_EQ(md.findVertices("a_vertices"), md.vertices[1]);

    md.addGeometry(ZaMDGeometry());
    md.addGeometry(MakeGeometry("a", "a_vertices"));
    md.addGeometry(MakeGeometry("b", nullptr));
    md.addGeometry(MakeGeometry("a", nullptr));
    ZtList<ZaMDGeometry*> found;
    md.findGeometries(found, "a");
    // Matches are appended in container order. The entry with a null body and the one for "b" are
    // passed over, which leaves indices 1 and 3.
    ASSERT_EQ(found.count(), 2u);
    EXPECT_EQ(*found[0], md.geometries[1]);
    EXPECT_EQ(*found[1], md.geometries[3]);
    ZtList<ZaMDGeometry*> none;
    md.findGeometries(none, ZtStr());
    EXPECT_EQ(none.count(), 0u);

    ZaMDMaterial skin;
    skin.name = "skin";
    md.addMaterial(skin);
    EXPECT_EQ(md.findMaterial("skin"), md.materials[0]);
    EXPECT_EQ(md.findMaterial("bone"), nullptr);
}

TEST(ModelDataTest, AddersStoreCopiesAndLeaveTheArgument)
{
    ZaModelData md;
    ZaMDBody body = MakeBody("a", "GLOBAL", 7);
    ZaMDBody noId = MakeBody("b", "a", 0);
    // MakeBody has set the id to 0, which is a real id, so it has to be nulled explicitly to stand
    // for a missing one.
    noId.id.setNull();
    md.addBody(body);
    md.addBody(noId);
    body.name = "changed";
    EXPECT_STREQ(md.bodies[0]->name.cStr(), "a");
    EXPECT_EQ(md.bodies[0]->id.value(), 7);
    EXPECT_TRUE(md.bodies[1]->id.isNull());

    ZaMDMaterial material;
    material.name = "skin";
    material.diffuse = ZaMDColor(0.5f, 0.25f, 1.0f);
    material.textures.resize(1);
    material.textures[0].name = "skin.png";
    material.textures[0].type = 2;
    material.textures[0].unit = 3;
    md.addMaterial(material);
    // The change is made after adding, so the stored name shows that the texture array was copied
    // along with the material and is not shared.
    material.textures[0].name = "other.png";
    const ZaMDMaterial& stored = *md.materials[0];
    EXPECT_TRUE(stored.ambient.isNull());
    EXPECT_EQ(stored.diffuse.value().green, 0.25f);
    EXPECT_STREQ(stored.textures[0].name.cStr(), "skin.png");
    EXPECT_TRUE(stored.textures[0].alphaOverrideImage.isNull());
    EXPECT_EQ(stored.textures[0].type, 2);
    EXPECT_EQ(stored.textures[0].unit, 3);

    ZaMDVertices set = MakeVertices("a_vertices", 2);
    ZaMDVEffects block;
    ZaMDFlexVEffects flex;
    flex.body = "a";
    block.addFlexEffect(flex);
    set.addEffects(block);
    // The flex effect has been copied into the block, the block into the set, and now the set into
    // the container. Changing the effect held by the local set must therefore not reach the stored
    // one.
    md.addVertices(set);
    (*(*set.effects[0])->flexEffects[0])->body = "changed";
    EXPECT_STREQ((*(*md.vertices[0]->effects[0])->flexEffects[0])->body.cStr(), "a");

    ZaMDInclude include;
    include.fileName = "arm.mdl";
    include.bodyIdOffset = 100;
    md.addInclude(include);
    EXPECT_EQ(md.includes[0]->bodyIdOffset, 100);
    EXPECT_EQ(md.includes.count(), 1);
}

TEST(ModelDataTest, SliderIndexListsTheNamesInAscendingOrder)
{
    struct Case {
        std::vector<const char*> names;
        std::vector<int> order;
    };
    // Entry i of the order is the slider index of the i-th name in ascending order. For b, c, a
    // the sorted names a, b, c sit at 2, 0 and 1. The comparison is case-sensitive with capitals
    // first: Z, a, B, b sorts as B, Z, a, b, which gives 2, 0, 1, 3.
    const Case cases[] = {
        {{"b", "c", "a"}, {2, 0, 1}},
        {{}, {}},
        {{"smile"}, {0}},
        {{"Z", "a", "B", "b"}, {2, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        ZtArray<ZtStr> names(int(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) names[int(i)] = c.names[i];
        ZaMDSliderGroup group;
        group.setSliders(names);
        ASSERT_EQ(group.sliders.count(), int(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_STREQ(group.sliders[int(i)].cStr(), c.names[i]);
            EXPECT_EQ(group.nameOrder[int(i)], c.order[i]);
            EXPECT_EQ(group.findSlider(c.names[i]), int(i));
        }
        // The two absent names try the ends of the search: "d" sorts behind the last name of the
        // first and last cases, and the empty name sorts before any other. The case without
        // sliders must also return -1.
        EXPECT_EQ(group.findSlider("d"), -1);
        EXPECT_EQ(group.findSlider(""), -1);
    }
    // The result is exactly -1, 0 or 1. strcmp promises no more than the sign, so its value cannot
    // simply be passed on.
    EXPECT_EQ(ZaMDCompareNames("a", "b"), -1);
    EXPECT_EQ(ZaMDCompareNames("b", "a"), 1);
    EXPECT_EQ(ZaMDCompareNames("a", "a"), 0);
}

TEST(ModelDataTest, SetSliderGroupsReplacesEveryGroup)
{
    ZaModelData md;
    ZaMDSliderGroup old;
    old.name = "old";
    md.addSliderGroup(old);
    // Leaves a null entry behind "old", so replacing the groups also has to cope with an empty
    // slot.
    md.sliderGroups.resize(2);

    ZtArray<ZaMDSliderGroup> groups(2);
    groups[0].name = "default";
    groups[1].name = "eyes";
    md.setSliderGroups(groups);
    ASSERT_EQ(md.sliderGroups.count(), 2);
    EXPECT_STREQ(md.sliderGroups[0]->name.cStr(), "default");
    EXPECT_STREQ(md.sliderGroups[1]->name.cStr(), "eyes");

    // Built from the model data's own groups.
    ZtArray<ZaMDSliderGroup> own(1);
    // This is a copy by value, so the new list does not depend on the group records that the next
    // call replaces.
    own[0] = *md.sliderGroups[1];
    md.setSliderGroups(own);
    ASSERT_EQ(md.sliderGroups.count(), 1);
    EXPECT_STREQ(md.sliderGroups[0]->name.cStr(), "eyes");
}

TEST(ModelDataTest, RemovalDeletesEveryMatchAndKeepsTheOrderOfTheRest)
{
    ZaModelData md;
    for (const char* name : {"a_vertices", "b_vertices", "a_vertices", "c_vertices"})
        md.addVertices(MakeVertices(name, 1));
    md.vertices.resize(5);  // a trailing null entry
    md.removeVertices("a_vertices");
    // Five entries shrink to two: both matches go, and so does the null entry. Unlike copying,
    // removal does not keep empty slots.
    ASSERT_EQ(md.vertices.count(), 2);
    EXPECT_STREQ(md.vertices[0]->name.cStr(), "b_vertices");
    EXPECT_STREQ(md.vertices[1]->name.cStr(), "c_vertices");

    for (const char* body : {"a", "b", "a"}) md.addGeometry(MakeGeometry(body, nullptr));
    md.removeGeometry("a");
    ASSERT_EQ(md.geometries.count(), 1);
    EXPECT_STREQ(md.geometries[0]->body.cStr(), "b");
    md.removeGeometry("none");
    EXPECT_EQ(md.geometries.count(), 1);

    // Several names in one pass: the same as removing them one by one.
    for (const char* body : {"c", "a", "d", "c", "e"}) md.addGeometry(MakeGeometry(body, nullptr));
    ZtList<ZtStr> names;
    for (const char* body : {"c", "a", "none"}) names.append(ZtStr(body));
    // The array holds b, c, a, d, c, e at this point. Both "c" entries and "a" go in one pass,
    // "none" matches nothing and is ignored, and b, d, e remain in their old order.
    ZaMDDeleteListed(md.geometries, names);
    ASSERT_EQ(md.geometries.count(), 3);
    EXPECT_STREQ(md.geometries[0]->body.cStr(), "b");
    EXPECT_STREQ(md.geometries[1]->body.cStr(), "d");
    EXPECT_STREQ(md.geometries[2]->body.cStr(), "e");
    ZaMDDeleteListed(md.geometries, ZtList<ZtStr>());
    EXPECT_EQ(md.geometries.count(), 3);

    md.addInclude(ZaMDInclude());
    md.deleteIncludes();
    EXPECT_EQ(md.includes.count(), 0);
    md.deleteMeshes();
    EXPECT_EQ(md.geometries.count(), 0);
    EXPECT_EQ(md.vertices.count(), 0);

    ZaMDVertices set = MakeVertices("x", 1);
    set.addEffects(ZaMDVEffects());
    set.deleteEffects();
    EXPECT_EQ(set.effects.count(), 0u);
    EXPECT_EQ(set.coordinates.count(), 1);
}

TEST(ModelDataTest, RenamingMaterialsReachesGroupsOfAbsentMaterials)
{
    ZaModelData md;
    ZaMDMaterial skin;
    skin.name = "skin";
    md.addMaterial(skin);
    ZaMDGeometry geometry = MakeGeometry("a", nullptr);
    geometry.addMaterialGroup(MakeGroup("skin"));
    geometry.addMaterialGroup(MakeGroup("ghost"));
    geometry.addMaterialGroup(MakeGroup("hair"));
    md.addGeometry(geometry);

    md.renameMaterial("skin", "skin_L");
    // No material record is named "ghost", yet the group that refers to it must be renamed. The
    // rename cannot stop when the material lookup fails.
    md.renameMaterial("ghost", "ghost_L");
    EXPECT_STREQ(md.materials[0]->name.cStr(), "skin_L");
    const ZtList<ZaMDMaterialGroup*>& groups = md.geometries[0]->materialGroups;
    EXPECT_STREQ((*groups[0])->material.cStr(), "skin_L");
    EXPECT_STREQ((*groups[1])->material.cStr(), "ghost_L");
    EXPECT_STREQ((*groups[2])->material.cStr(), "hair");

    ZaMDVEffects block;
    ZaMDFlexVEffects flex;
    flex.body = "arm";
    block.addFlexEffect(flex);
    flex.body = "leg";
    block.addFlexEffect(flex);
    ZaMDBlendVEffects blend;
    blend.sliderGroup = "arm";
    block.addBlendEffect(blend);
    // The blend effect's slider group has the same text as the renamed body but is no body name,
    // so it must stay "arm". A body without an entry in the map, here "leg", keeps its name.
    ZaMDRenameMap renames{{ZtStr("arm"), ZtStr("arm_L")}};
    block.renameBodies(renames);
    EXPECT_STREQ((*block.flexEffects[0])->body.cStr(), "arm_L");
    EXPECT_STREQ((*block.flexEffects[1])->body.cStr(), "leg");
    EXPECT_STREQ((*block.blendEffects[0])->sliderGroup.cStr(), "arm");
}

TEST(ModelDataTest, CollectingAndPruningMaterials)
{
    ZaModelData md;
    for (const char* name : {"bone", "skin", "hair", "eyes"}) {
        ZaMDMaterial material;
        material.name = name;
        // "skin" gets two textures and the other three get one each, five in total. With the name
        // already in the array, collecting must give six, which shows that repeated names are
        // kept.
        material.textures.resize(name[0] == 's' ? 2 : 1);
        for (int t = 0; t < material.textures.count(); ++t) material.textures[t].name = "shared.png";
        md.addMaterial(material);
    }
    ZaMDGeometry first = MakeGeometry("a", nullptr);
    first.addMaterialGroup(MakeGroup("skin"));
    first.addMaterialGroup(MakeGroup("eyes"));
    first.addMaterialGroup(MakeGroup("skin"));
    ZaMDGeometry second = MakeGeometry("b", nullptr);
    second.addMaterialGroup(MakeGroup("lost"));
    second.addMaterialGroup(MakeGroup("eyes"));
    md.addGeometry(first);
    md.addGeometry(second);

    ZtList<ZtStr> used;
    // Names already in the list stay in front and are not added again. The groups then give skin,
    // eyes, skin from the first geometry and lost, eyes from the second, so only skin and lost are
    // new. "lost" is collected although it has no material record.
    used.append("eyes");
    md.collectUsedMaterialNames(used);
    ASSERT_EQ(used.count(), 3u);
    EXPECT_STREQ(used[0]->cStr(), "eyes");
    EXPECT_STREQ(used[1]->cStr(), "skin");
    EXPECT_STREQ(used[2]->cStr(), "lost");

    ZtArray<ZtStr> textures(1);
    textures[0] = "first.png";
    md.collectTextureNames(textures);
    EXPECT_EQ(textures.count(), 6);
    EXPECT_STREQ(textures[0].cStr(), "first.png");
    EXPECT_STREQ(textures[5].cStr(), "shared.png");

    // Materials that no group uses, "bone" and "hair", are deleted. The rest keep their container
    // order, so "skin" comes before "eyes", and "lost" does not get a record.
    md.pruneMaterials();
    ASSERT_EQ(md.materials.count(), 2);
    EXPECT_STREQ(md.materials[0]->name.cStr(), "skin");
    EXPECT_STREQ(md.materials[1]->name.cStr(), "eyes");
    EXPECT_FALSE(md.hasNoRecords());
}

TEST(ModelDataTest, TexturedSequencesBecomePlainOnes)
{
    ZaMDMaterialGroup group = MakeGroup("skin");
    const int plain[] = {0, 1, 2};
    group.polygons.addSequence(plain, 3);
    const ZaMDTVertexIndex corners[] = {{3, 0}, {4, 1}, {5, 2}};
    group.texturedPolygons.addSequence(corners, 3);
    const ZaMDTVertexIndex strip[] = {{6, 0}, {7, 1}, {8, 2}, {9, 3}};
    group.texturedTriangleStrips.addSequence(strip, 4);
    group.texturedTriangleStrips.addSequence(corners, 3);

    ZaMDGeometry geometry = MakeGeometry("a", nullptr);
    geometry.textureCoordinates.resize(4);
    geometry.addMaterialGroup(group);
    // The conversion has to step over a null group.
    geometry.materialGroups.append(nullptr);
    geometry.removeTextureCoordinates();
    EXPECT_EQ(geometry.textureCoordinates.count(), 0);
    const ZaMDMaterialGroup& result = **geometry.materialGroups[0];
    // Converted sequences go behind the plain ones already there, and just the first index of each
    // pair, the vertex, is kept: {3,0}, {4,1}, {5,2} becomes 3, 4, 5. Sequence boundaries survive,
    // so the strips of four and three corners are not joined.
    EXPECT_EQ(Sequences(result.polygons), (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(Sequences(result.triangleStrips), (std::vector<std::vector<int>>{{6, 7, 8, 9}, {3, 4, 5}}));
    EXPECT_EQ(result.texturedPolygons.offsets.count(), 1);
    EXPECT_EQ(result.texturedPolygons.indices.count(), 0);
    EXPECT_EQ(result.texturedTriangleStrips.offsets.count(), 1);
    // The last offset must equal the number of indices, since it marks the end of the last
    // sequence. Two polygons of three corners give offsets 0, 3, 6 and six indices.
    EXPECT_EQ(result.polygons.offsets[result.polygons.offsets.count() - 1],
              (unsigned long)result.polygons.indices.count());
}

// Each callback appends one token ending in a blank, so comparing a single string checks the
// visits, their order and their number at once. One class serves both visitor interfaces, and a
// test uses a fresh object for each walk because the log is not cleared.
class RecordingVisitor : public ZaMDVisitor, public ZaMDPrimitiveVisitor {
  public:
    void visit(ZaMDBody& body, ZaMDVertices& set) override
    {
        log += body.name + ":" + set.name;
        log.appendFormat("/%d ", set.coordinates.count());
    }
    void visit(ZaMDBody& body, ZaMDGeometry& geometry) override
    {
        // A null vertices name is logged as "-", which keeps it apart from a name that merely
        // matches no set.
        log += body.name + ":" + (geometry.verticesName.isNull() ? ZtStr("-") : geometry.verticesName) + " ";
    }
    void visit(ZaMDBody& body, ZaMDMaterialGroup& group) override { log += body.name + ":" + group.material + " "; }
    void polygon(const int* s, int n) override { add("p", s[0], n); }
    void texturedPolygon(const ZaMDTVertexIndex* s, int n) override { add("tp", s[0].vertex, n); }
    void triangleStrip(const int* s, int n) override { add("s", s[0], n); }
    void texturedTriangleStrip(const ZaMDTVertexIndex* s, int n) override { add("ts", s[0].vertex, n); }
    // A polygon 1, 2, 3 is logged as "p1/3": the kind, the first vertex and the number of corners.
    void add(const char* kind, int first, int n) { log.appendFormat("%s%d/%d ", kind, first, n); }
    ZtStr log = "";
};

TEST(ModelDataTest, WalksFollowBodyAndGeometryOrder)
{
    ZaModelData md;
    md.addBody(MakeBody("a", "GLOBAL", 1));
    // The walks must pass over this null body.
    md.bodies.resize(2);
    md.addBody(MakeBody("b", "a", 2));
    md.addVertices(MakeVertices("a_vertices", 1));
    md.addVertices(MakeVertices("b_vertices", 2));
    md.addVertices(MakeVertices("a_vertices", 3));  // the first of a name counts
    // The geometry of "b" is added first, yet the walks go by body order, so those of "a" come
    // first, in container order among themselves. The geometry naming "missing" and the one with a
    // null name are still visited by the geometry walk, but add nothing to the vertices walk.
    ZaMDGeometry gb = MakeGeometry("b", "b_vertices");
    gb.addMaterialGroup(MakeGroup("hair"));
    md.addGeometry(gb);
    ZaMDGeometry ga = MakeGeometry("a", "a_vertices");
    ga.addMaterialGroup(MakeGroup("skin"));
    ga.addMaterialGroup(MakeGroup("eyes"));
    md.addGeometry(ga);
    md.addGeometry(MakeGeometry("a", "missing"));
    md.addGeometry(MakeGeometry("a", nullptr));

    RecordingVisitor vertices;
    md.forEachBodyVertices(vertices);
    EXPECT_STREQ(vertices.log.cStr(), "a:a_vertices/1 b:b_vertices/2 ");
    RecordingVisitor geometries;
    md.forEachBodyGeometry(geometries);
    EXPECT_STREQ(geometries.log.cStr(), "a:a_vertices a:missing a:- b:b_vertices ");
    RecordingVisitor groups;
    md.forEachBodyMaterialGroup(groups);
    EXPECT_STREQ(groups.log.cStr(), "a:skin a:eyes b:hair ");

    ZaMDMaterialGroup group = MakeGroup("skin");
    const int tri[] = {1, 2, 3};
    const int quad[] = {4, 5, 6, 7};
    const ZaMDTVertexIndex corners[] = {{8, 1}, {9, 2}, {10, 3}};
    // The sequences are added in a different order from the one they are visited in. Within a
    // group the visitor gets polygons, textured polygons, strips and textured strips, whatever the
    // order of adding.
    group.triangleStrips.addSequence(quad, 4);
    group.texturedTriangleStrips.addSequence(corners, 3);
    group.texturedPolygons.addSequence(corners, 3);
    group.polygons.addSequence(tri, 3);
    group.polygons.addSequence(quad, 4);
    ZaMDGeometry geometry;
    geometry.addMaterialGroup(group);
    geometry.addMaterialGroup(MakeGroup("empty"));
    // The geometry already holds its own copy, so the first group keeps its polygons. The second
    // group is empty and logs nothing, and the third starts with "tp8/3" because its polygons are
    // gone.
    group.polygons.reset();
    geometry.addMaterialGroup(group);
    RecordingVisitor primitives;
    geometry.visitPrimitives(primitives);
    EXPECT_STREQ(primitives.log.cStr(), "p1/3 p4/4 tp8/3 s4/4 ts8/3 tp8/3 s4/4 ts8/3 ");
    EXPECT_TRUE(geometry.hasPrimitives());
    EXPECT_FALSE(MakeGeometry("x", nullptr).hasPrimitives());
}

TEST(ModelDataTest, GatheredRecordsAndSequencesAreHandedOverOnce)
{
    ZaModelData md;
    md.addBody(MakeBody("first", "GLOBAL", 1));
    ZtGrowArray<ZaMDBody*> gathered;
    for (int i = 0; i < 3000; ++i) {
        ZtStr name;
        name.format("b%d", i);
        // The gathered array holds raw pointers to new records. Handing over moves them behind the
        // existing body and empties the array, so each record has one owner. Ids run from 2 to
        // 3001, which makes 3001 the largest.
        gathered.append(new ZaMDBody(MakeBody(name.cStr(), "first", i + 2)));
    }
    ZaMDHandOver(md.bodies, gathered);
    EXPECT_EQ(gathered.count(), 0);
    ASSERT_EQ(md.bodies.count(), 3001);
    EXPECT_STREQ(md.bodies[0]->name.cStr(), "first");
    EXPECT_STREQ(md.bodies[3000]->name.cStr(), "b2999");
    EXPECT_EQ(md.maxBodyId(), 3001);

    ZaMDIndexList list;
    const int triangle[] = {1, 2, 3};
    list.addSequence(triangle, 3);
    const int more[] = {4, 5, 6, 7, 8, 9, 10};
    const int lengths[] = {4, 3};
    // The lengths 4 and 3 cut the seven indices into two sequences behind the existing one, so the
    // offsets become 0, 3, 7, 10. The caller's lengths must add up to the indices it supplies. A
    // count of 0 adds no sequence.
    list.appendSequences(more, lengths, 2);
    EXPECT_EQ(Sequences(list), (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10}}));
    EXPECT_EQ(list.offsets.count(), 4);
    EXPECT_EQ(list.indices.count(), 10);
    list.appendSequences(more, lengths, 0);
    EXPECT_EQ(list.sequenceCount(), 3);
}

TEST(ModelDataTest, BodyErrorsNameTheBody)
{
    ztErrors.clear();
    ZaMDBody unnamed;
    unnamed.postError("Missing parent");
    // The name contains printf conversions and must come out in the message character by
    // character. For a body without a name, the part naming the body is left out; the closing full
    // stop is added either way.
    ZaMDBody named = MakeBody("%s%n", "GLOBAL", 1);
    named.postError("Missing parent");
    EXPECT_EQ(TakeTextsOldestFirst(), (std::vector<std::string>{"Missing parent.", "Missing parent for body \"%s%n\"."}));
    EXPECT_STREQ(ZaMDVerticesName("Head").cStr(), "Head_vertices");
}

TEST(ModelDataTest, FlexWeightsWithARepeatedVertexAreNotDistinct)
{
    struct Case {
        std::vector<int> indices;
        bool distinct;
    };
    // In 3, 1, 3 the equal vertices are not neighbours, so comparing adjacent entries in the given
    // order would miss them. With no weight or a single one, the vertices count as distinct.
    const Case cases[] = {{{}, true}, {{1}, true}, {{3, 1, 2}, true}, {{3, 1, 3}, false}, {{5, 5}, false}};
    for (const Case& c : cases) {
        ZaMDFlexVEffects flex;
        flex.weights.resize(int(c.indices.size()));
        for (size_t i = 0; i < c.indices.size(); ++i) flex.weights[int(i)] = {1.0f, c.indices[i]};
        EXPECT_EQ(flex.hasDistinctVertices(), c.distinct) << c.indices.size();
    }
}

TEST(ModelDataTest, PointReaderTellsTheEndFromAMissingCoordinate)
{
    struct Case {
        const char* text;
        int result;
        const char* error;  // null: none
    };
    // A result of 0 means that no point was read, and the error list tells a plain end from a
    // broken point. Reading "1" runs into the end of the text and counts as the end, without an
    // error. In "1\n" the number stops at the newline, the stream is not yet at its end, and the
    // failed second read is reported as a missing Y. In "1 2" the missing Z is reported although
    // the text has ended.
    const Case cases[] = {
        {"1 2 3", 1, nullptr},
        {"", 0, nullptr},
        {"   \n", 0, nullptr},
        {"1", 0, nullptr},
        {"1 2", 0, "Error reading Z coordinate."},
        {"1\n", 0, "Error reading Y coordinate."},
        {"x 2 3", 0, "Error reading X coordinate."},
        {"1 y 3", 0, "Error reading Y coordinate."},
    };
    for (const Case& c : cases) {
        ztErrors.clear();
        std::istringstream in(c.text);
        ZtPoint point;
        EXPECT_EQ(ZaMDReadPoint(in, point), c.result) << c.text;
        std::vector<std::string> errors = TakeTextsOldestFirst();
        if (c.error)
            EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.text;
        else
            EXPECT_TRUE(errors.empty()) << c.text;
    }

    std::string text;
    for (int i = 0; i < 2500; ++i) text += std::to_string(i) + " 0.5 -1\n";
    std::istringstream in(text);
    // The set starts with three points, and 2500 after reading, not 2503, shows that the read
    // points replace the old ones. The newline behind the last point must not be taken for an
    // unfinished point, so no error may be pending at the end.
    ZaMDVertices set = MakeVertices("a_vertices", 3);
    ZaMDReadPoints(set, in);
    ASSERT_EQ(set.coordinates.count(), 2500);
    EXPECT_EQ(set.coordinates[2499].x, 2499.0f);
    EXPECT_EQ(set.coordinates[0].y, 0.5f);
    EXPECT_EQ(set.coordinates[7].z, -1.0f);
    EXPECT_FALSE(ztErrors.errorPending());
}

}  // namespace

// Materials, lights and slider groups of a model: free and largest material
// ids, lookups by name and id, used and unused materials over all seven
// element kinds, removal of unused materials with renumbering that never
// gives two materials one id, and the replacement and removal of slider
// groups.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaLight.h"
#include "model/ZaMDSliderGroup.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "model/ZaMuscle.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

namespace {

// Only id and name are set, so two materials made here differ in nothing else. The lookup by
// attributes further down depends on that.
ZaMaterial Material(int id, const char* name)
{
    ZaMaterial m;
    m.id = id;
    m.name = name;
    return m;
}

void AddMaterials(ZaModel& model, const std::vector<int>& ids)
{
    for (int id : ids)
        model.addMaterial(Material(id, ("m" + std::to_string(id)).c_str()));
}

std::vector<int> Ids(const ZtList<ZaMaterial*>& list)
{
    std::vector<int> out;
    for (ZtList<ZaMaterial*>::ConstRange r(list); !r.atEnd(); r.next())
        out.push_back((*r)->id);
    return out;
}

std::vector<ZtStr> Names(const ZtList<ZaMaterial*>& list)
{
    std::vector<ZtStr> out;
    for (ZtList<ZaMaterial*>::ConstRange r(list); !r.atEnd(); r.next())
        out.push_back((*r)->name);
    return out;
}

// A model with body 1 and one element of each kind; the element of kind k
// (polygon, bone, textured polygon, flexible polygon, muscle, triangle mesh,
// textured triangle mesh) uses material ids[k].
void AddElements(ZaModel& model, const std::vector<int>& ids)
{
    // Body 1 has to exist before the elements are added, since they are filed under its id.
    model.addReferenceSystemZero();
    model.addBody(1, 0, "b", ZtIdentityCoordSystem);
    ZaPolygon p;
    p.bodyId = 1;
    p.materialId = ids[0];
    model.addPolygon(1, p);
    ZaBone bone;
    bone.bodyId = 1;
    bone.materialId = ids[1];
    model.addBone(bone);
    ZaTexturedPolygon tp;
    tp.bodyId = 1;
    tp.materialId = ids[2];
    model.addTexturedPolygon(1, tp);
    ZaFlexiblePolygon fp;
    fp.bodyId = 1;
    fp.materialId = ids[3];
    std::vector<ZaFlexiblePolygon*> fps{&fp};
    model.setBodyFlexiblePolygons(1, fps);
    // A muscle goes directly into the model's list and gets no body id, which is why a query by
    // body cannot reach its material.
    auto* muscle = new ZaMuscle;
    muscle->materialId = ids[4];
    model.muscles.push_back(muscle);
    ZaTriangleMesh mesh;
    mesh.bodyId = 1;
    mesh.materialId = ids[5];
    model.addTriangleMesh(1, mesh);
    ZaTexturedTriangleMesh tmesh;
    tmesh.bodyId = 1;
    tmesh.materialId = ids[6];
    model.addTexturedTriangleMesh(1, tmesh);
}

std::vector<int> ElementMaterials(const ZaModel& model)
{
    // The order must match the ids taken by AddElements, as the tests compare the two position by
    // position. Reading entry 0 needs at least one element of each kind.
    return {model.polygons[0]->materialId,         model.bones[0]->materialId,
            model.texturedPolygons[0]->materialId, model.flexiblePolygons[0]->materialId,
            model.muscles[0]->materialId,          model.triangleMeshes[0]->materialId,
            model.texturedTriangleMeshes[0]->materialId};
}

TEST(ModelMaterials, FreeAndLargestIds)
{
    struct Case {
        // The free id is the smallest positive one not in use, whatever the list order: {4, 2, 1}
        // gives 3, and the duplicate in {2, 2, 1} does not disturb the search. The largest id
        // never falls below 0, so an empty model and {-3, -1} both give 0.
        std::vector<int> ids;
        int unused;
        int max;
    } cases[] = {
        {{1, 2, 4}, 3, 4}, {{1, 2, 3}, 4, 3}, {{}, 1, 0},     {{5}, 1, 5},
        {{4, 2, 1}, 3, 4}, {{-3, -1}, 1, 0},  {{0, 2}, 1, 2}, {{2, 2, 1}, 3, 2},
    };
    for (const Case& c : cases) {
        ZaModel model;
        AddMaterials(model, c.ids);
        EXPECT_EQ(model.unusedMaterialId(), c.unused) << ::testing::PrintToString(c.ids);
        EXPECT_EQ(model.maxMaterialId(), c.max) << ::testing::PrintToString(c.ids);
    }
}

TEST(ModelMaterials, LookupsTakeTheFirstInListOrder)
{
    ZaModel model;
    model.addMaterial(Material(3, "skin"));
    model.addMaterial(Material(1, "skin"));
    model.addMaterial(Material(3, "hair"));
    EXPECT_EQ(model.findMaterial("skin")->id, 3);
    // Two materials have id 3; the one added first, "skin", is found.
    EXPECT_EQ(model.findMaterial(3)->name, "skin");
    // Names are compared with regard to case.
    EXPECT_EQ(model.findMaterial("Skin"), nullptr);
    EXPECT_EQ(model.findMaterial(7), nullptr);
    // The cast selects the lookup by name; a null name finds nothing.
    EXPECT_EQ(model.findMaterial(static_cast<const char*>(nullptr)), nullptr);
    // Neither id 9 nor the name "other" occurs in the model, so the match rests on the remaining
    // attributes. They are equal in all three materials, and the first in the list supplies the 3.
    EXPECT_EQ(model.findMaterialId(Material(9, "other"), false), 3);  // equal attributes
    ZaModel empty;
    // 0 reports that no material matched.
    EXPECT_EQ(empty.findMaterialId(Material(9, "other"), false), 0);

    ZaMaterial original = Material(4, "kept");
    ZaMaterial* copy = model.addMaterial(original);
    ASSERT_NE(copy, &original);
    EXPECT_EQ(copy->id, 4);
    EXPECT_EQ(copy->name, "kept");
}

TEST(ModelMaterials, EveryElementKindMakesAMaterialUsed)
{
    for (int kind = 0; kind < 7; ++kind) {
        ZaModel model;
        AddMaterials(model, {1, 2});
        std::vector<int> ids(7, 1);
        // Material 2 is used by this one element only. If its kind were left out of the search, 2
        // would turn up among the unused ones.
        ids[kind] = 2;
        AddElements(model, ids);
        ZtList<ZaMaterial*> used, unused;
        model.partitionMaterials(used, unused);
        EXPECT_EQ(Ids(used), (std::vector<int>{1, 2})) << kind;
        EXPECT_EQ(unused.count(), 0u) << kind;
    }
    ZaModel model;
    // Ids out of order show that results follow the list: the unused ones come back as 3, 2, not
    // sorted.
    AddMaterials(model, {3, 1, 2});
    AddElements(model, {1, 1, 1, 1, 1, 1, 1});
    ZtList<ZaMaterial*> used, unused;
    model.usedMaterials(used);
    model.unusedMaterials(unused);
    EXPECT_EQ(Ids(used), (std::vector<int>{1}));
    EXPECT_EQ(Ids(unused), (std::vector<int>{3, 2}));
}

TEST(ModelMaterials, BodyMaterialsIgnoreMuscles)
{
    ZaModel model;
    AddMaterials(model, {1, 2, 3});
    // Position 3 is the flexible polygon with material 3, position 4 the muscle with material 2.
    // Material 2 must therefore be absent from the result although the model uses it.
    AddElements(model, {1, 1, 1, 3, 2, 1, 1});
    ZtList<ZaMaterial*> used;
    model.bodyMaterials(used, 1);
    EXPECT_EQ(Ids(used), (std::vector<int>{1, 3}));
    ZtList<ZaMaterial*> none;
    // An id beyond the body array and a negative one both leave the list empty instead of being
    // used as an index.
    model.bodyMaterials(none, 5);
    model.bodyMaterials(none, -1);
    EXPECT_EQ(none.count(), 0u);
}

TEST(ModelMaterials, RemovingUnusedMaterials)
{
    struct Case {
        const char* what;
        std::vector<int> materials;  // ids in list order
        std::vector<int> elements;   // per kind
        // New ids are given from 1 upwards in order of the old ids, while the list keeps its
        // order. In "high ids" 8 is removed and 4, 7, 9 become 1, 2, 3, so the list 7, 9, 4 reads
        // 2, 3, 1. If nothing is removed, gaps such as those in 1, 3, 5 stay even with renumber
        // set.
        bool renumber;
        std::vector<int> materialsAfter;
        std::vector<int> elementsAfter;
    } cases[] = {
        {"all used, gaps stay", {1, 3, 5}, {1, 3, 5, 1, 3, 5, 1}, true, {1, 3, 5}, {1, 3, 5, 1, 3, 5, 1}},
        {"middle unused", {1, 2, 3}, {3, 3, 3, 3, 3, 3, 1}, true, {1, 2}, {2, 2, 2, 2, 2, 2, 1}},
        {"without renumbering", {1, 2, 3}, {3, 3, 3, 3, 3, 3, 1}, false, {1, 3}, {3, 3, 3, 3, 3, 3, 1}},
        {"list order against id order", {3, 1, 2}, {3, 1, 3, 1, 3, 1, 3}, true, {2, 1},
         {2, 1, 2, 1, 2, 1, 2}},
        {"high ids", {7, 9, 4, 8}, {9, 4, 9, 4, 9, 4, 7}, true, {2, 3, 1}, {3, 1, 3, 1, 3, 1, 2}},
    };
    for (const Case& c : cases) {
        ZaModel model;
        AddMaterials(model, c.materials);
        AddElements(model, c.elements);
        model.removeUnusedMaterials(c.renumber);
        EXPECT_EQ(Ids(model.materials), c.materialsAfter) << c.what;
        // The elements must follow their material to its new id. In "middle unused" material 3
        // becomes 2, and so do the six elements that used it.
        EXPECT_EQ(ElementMaterials(model), c.elementsAfter) << c.what;
    }
}

TEST(ModelMaterials, RenumberedMaterialsKeepTheirNames)
{
    ZaModel model;
    AddMaterials(model, {3, 1, 6});
    AddElements(model, {3, 1, 3, 1, 3, 1, 3});
    model.removeUnusedMaterials(true);
    // Ids alone would not show whether two materials had changed places. The names do: m3 now has
    // id 2, m1 keeps 1, and m6 is gone.
    EXPECT_EQ(Names(model.materials), (std::vector<ZtStr>{"m3", "m1"}));
    EXPECT_EQ(Ids(model.materials), (std::vector<int>{2, 1}));
}

TEST(ModelMaterials, BuiltInMaterialsAndTextureNames)
{
    ZaModel model;
    ZaAddDefaultMaterial(model, 4);
    ZaAddBoneMaterial(model, 5);
    EXPECT_EQ(model.findMaterial("default_material")->id, 4);
    EXPECT_EQ(model.findMaterial("bone_material")->id, 5);

    ZaMaterial textured = Material(6, "t");
    textured.textures.resize(2);
    textured.textures[0].fileName = "a.rgb";
    textured.textures[1].fileName = "b.rgb";
    model.addMaterial(textured);
    // Shrinking to one texture keeps "a.rgb", so the second material repeats a name already
    // present in the first.
    textured.textures.resize(1);
    model.addMaterial(textured);
    ZtList<ZtStr> names;
    model.collectTextureFileNames(names);
    std::vector<ZtStr> got;
    for (ZtList<ZtStr>::Range r(names); !r.atEnd(); r.next())
        got.push_back(*r);
    // Names come in material order, then texture order, and the repeated "a.rgb" is kept. The two
    // built-in materials contribute none.
    EXPECT_EQ(got, (std::vector<ZtStr>{"a.rgb", "b.rgb", "a.rgb"}));
}

TEST(ModelMaterials, LightsAreCopiedAndRemoved)
{
    ZaModel model;
    ZaLight light;
    EXPECT_EQ(model.addLight(light), 1);
    // Adding the same light again is not refused; it gives a second entry.
    EXPECT_EQ(model.addLight(light), 1);
    EXPECT_EQ(model.lights.count(), 2u);
    EXPECT_NE(*model.lights[0], &light);
    model.removeAllLights();
    EXPECT_EQ(model.lights.count(), 0u);
}

ZaMDSliderGroup Group(const char* name, const char* slider)
{
    ZaMDSliderGroup g;
    g.name = name;
    g.sliders.resize(1);
    g.sliders[0] = slider;
    g.nameOrder.resize(1);
    g.nameOrder[0] = 0;
    return g;
}

std::vector<ZtStr> GroupNames(const ZaModel& model)
{
    std::vector<ZtStr> out;
    // Joining name and slider tells the two groups called "face" apart.
    for (ZtList<ZaMDSliderGroup*>::ConstRange r(model.sliderGroups); !r.atEnd(); r.next())
        out.push_back((*r)->name + ":" + (*r)->sliders[0]);
    return out;
}

TEST(ModelMaterials, SliderGroupsAreReplacedFoundAndRemoved)
{
    ZaModel model;
    ZaMDSliderGroup face = Group("face", "smile"), body = Group("body", "bend"),
                    faceToo = Group("face", "frown");
    // Gives the model a group beforehand, so the next call is seen to replace the old contents:
    // four groups would remain if it appended.
    ZtList<ZaMDSliderGroup*> first;
    first.append(&body);
    model.setSliderGroups(first);

    ZtArray<ZaMDSliderGroup*> groups(3);
    groups[0] = &face;
    groups[1] = &body;
    groups[2] = &faceToo;
    model.setSliderGroups(groups);
    EXPECT_EQ(GroupNames(model), (std::vector<ZtStr>{"face:smile", "body:bend", "face:frown"}));
    // The model holds its own copy, not the caller's object.
    EXPECT_NE(model.findSliderGroup("face"), &face);
    EXPECT_EQ(model.findSliderGroup("face")->sliders[0], "smile");
    EXPECT_EQ(model.findSliderGroup("arm"), nullptr);

    model.removeSliderGroup("face");
    // Only the first group of that name goes; "face:frown" stays.
    EXPECT_EQ(GroupNames(model), (std::vector<ZtStr>{"body:bend", "face:frown"}));
    model.removeSliderGroup("arm");
    EXPECT_EQ(model.sliderGroups.count(), 2u);

    // Source and target are the same list, so the number of groups to copy must be fixed
    // beforehand; a loop running to the end of the growing list would not finish. Two groups
    // become four.
    model.addSliderGroups(model.sliderGroups);  // its own groups, once more
    EXPECT_EQ(GroupNames(model),
              (std::vector<ZtStr>{"body:bend", "face:frown", "body:bend", "face:frown"}));
    // Emptying the target first would destroy the groups still to be copied, so this case has to
    // leave the list alone.
    model.setSliderGroups(model.sliderGroups);  // its own groups: nothing changes
    EXPECT_EQ(model.sliderGroups.count(), 4u);
}

}  // namespace

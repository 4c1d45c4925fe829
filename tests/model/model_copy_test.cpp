// Copying a model and moving a body tree into another model: an assignment
// is a deep copy that keeps the target's units, empties a model when the
// source is empty and files every copied element into its body's pool; the
// move takes the subtree's bodies and elements across, matches materials by
// name without ever letting moved elements share an id with a different
// target material, and drops flex effects toward bodies left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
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

ZtCoordSystem Shift(float x, float y, float z)
{
    ZtCoordSystem t = ZtIdentityCoordSystem;
    t.setTranslation(ZtPoint(x, y, z));
    return t;
}

ZaPolygon Triangle(int bodyId, int materialId, int flexTo = -1)
{
    ZaPolygon p;
    p.bodyId = bodyId;
    p.materialId = materialId;
    // The first corner is left as a default vertex; only the other two are given coordinates.
    ZtArray<ZaVertex> v(3);
    v[1] = ZaVertex(1, 0, 0);
    v[2] = ZaVertex(0, 1, 0);
    if (flexTo >= 0) v[0].addEffect(new ZaVertexFlex2Effect(0.5f, flexTo));
    p.setVertices(v);
    return p;
}

ZaMaterial Material(int id, const char* name)
{
    ZaMaterial m;
    m.id = id;
    m.name = name;
    return m;
}

// Root 0; 1 under the root; 3 under 1 with children 4 and 5; 2 under the
// root. Every body has a polygon whose material id is 10 + its id, and one
// element of each other bodily kind on bodies 1 and 4.
void Build(ZaModel& model)
{
    // Parents come before their children, since addBody links only to a parent that is already
    // stored. The three shifts lie on different axes, so the world position of body 4 is (1, 2,
    // 3), and an ancestor left out shows up as a zero.
    model.addReferenceSystemZero();
    model.addBody(1, 0, "one", Shift(1, 0, 0));
    model.addBody(3, 1, "three", Shift(0, 2, 0));
    model.addBody(4, 3, "four", Shift(0, 0, 3));
    model.addBody(5, 3, "five", ZtIdentityCoordSystem);
    model.addBody(2, 0, "two", ZtIdentityCoordSystem);
    for (int id = 1; id <= 5; ++id)
        model.addPolygon(id, Triangle(id, 10 + id));
    // Body 1 stays behind and body 4 goes along when the subtree of 3 is moved, so a move has to
    // split each of these kinds: one element goes and one stays.
    for (int id : {1, 4}) {
        ZaTexturedPolygon tp;
        tp.bodyId = id;
        model.addTexturedPolygon(id, tp);
        ZaTriangleMesh mesh;
        mesh.bodyId = id;
        model.addTriangleMesh(id, mesh);
        ZaTexturedTriangleMesh tmesh;
        tmesh.bodyId = id;
        model.addTexturedTriangleMesh(id, tmesh);
        ZaBone bone;
        bone.bodyId = id;
        model.addBone(bone);
        ZaFlexiblePolygon fp;
        fp.bodyId = id;
        std::vector<ZaFlexiblePolygon*> fps{&fp};
        model.setBodyFlexiblePolygons(id, fps);
    }
    model.muscles.push_back(new ZaMuscle);
    // Ids and names run in parallel, 11 with "mat11" up to 15 with "mat15", matching the ids the
    // polygons use. A material that arrives under another id or name can thus be traced back.
    for (int id = 11; id <= 15; ++id)
        model.addMaterial(Material(id, ("mat" + std::to_string(id)).c_str()));
    model.addLight(ZaLight());
    auto* group = new ZaMDSliderGroup;
    group->name = "face";
    model.sliderGroups.append(group);
}

// The accessor comes in as a pointer to a member function of ZaBody, so one check serves every
// kind of element. It is false if an element's body id differs from its slot, or if list and pools
// do not hold the same pointers the same number of times.
template <class T>
bool PoolsAgree(const ZaModel& model, const std::vector<T*>& list,
                const ZaElementPool<T>& (ZaBody::*pool)() const)
{
    std::multiset<const T*> inPools, inList(list.begin(), list.end());
    for (int i = 0; i < model.bodies.count(); ++i) {
        if (model.bodies[i] == nullptr) continue;
        for (const T* e : (model.bodies[i]->*pool)().elements()) {
            if (e->bodyId != i) return false;
            inPools.insert(e);
        }
    }
    return inPools == inList;
}

// Fits only models in which each body except the one in slot 0 is linked to a parent. A body left
// unlinked on purpose would fail here.
void ExpectConsistent(const ZaModel& model)
{
    EXPECT_TRUE(PoolsAgree(model, model.polygons, &ZaBody::polygons));
    EXPECT_TRUE(PoolsAgree(model, model.texturedPolygons, &ZaBody::texturedPolygons));
    EXPECT_TRUE(PoolsAgree(model, model.flexiblePolygons, &ZaBody::flexiblePolygons));
    EXPECT_TRUE(PoolsAgree(model, model.triangleMeshes, &ZaBody::triangleMeshes));
    EXPECT_TRUE(PoolsAgree(model, model.texturedTriangleMeshes, &ZaBody::texturedTriangleMeshes));
    EXPECT_TRUE(PoolsAgree(model, model.bones, &ZaBody::bones));
    for (int i = 1; i < model.bodies.count(); ++i) {
        const ZaBody* b = model.bodies[i];
        if (b == nullptr) continue;
        // A failed ASSERT leaves only this function; the calling test carries on.
        ASSERT_NE(b->parent(), nullptr) << i;
        EXPECT_EQ(b->parent()->id(), b->parentId());
        // Counts how often the parent lists the body, so that both a missing back link and a
        // double entry are found.
        int seen = 0;
        for (int c = 0; c < b->parent()->childCount(); ++c)
            seen += b->parent()->child(c) == b;
        EXPECT_EQ(seen, 1) << i;
    }
}

class ModelCopy : public ::testing::Test {
protected:
    // The error list outlives a test, so it is emptied before and after each one.
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

TEST_F(ModelCopy, AssignmentIsADeepCopyKeepingTheTargetsUnits)
{
    ZaModel source;
    Build(source);
    source.version = 1.2f;
    source.combineVertexNormals = 0;
    source.lengthUnits = "METERS";
    source.lengthScale = 2.0f;

    ZaModel target;
    target.angleUnits = "DEGREES";
    // Assignment carries over version and combineVertexNormals but not the units: the target still
    // has its default "INCHES" and 1.0 and the "DEGREES" set above, although the source says
    // "METERS" and 2.0.
    target = source;
    EXPECT_EQ(target.lengthUnits, "INCHES");
    EXPECT_EQ(target.lengthScale, 1.0f);
    EXPECT_EQ(target.angleUnits, "DEGREES");
    EXPECT_EQ(target.version, 1.2f);
    EXPECT_EQ(target.combineVertexNormals, 0);
    ASSERT_EQ(target.bodies.count(), 6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(target.bodies[i], nullptr);
        EXPECT_NE(target.bodies[i], source.bodies[i]);
        EXPECT_EQ(target.bodies[i]->name(), source.bodies[i]->name());
        EXPECT_EQ(target.bodies[i]->transform().translation().y, source.bodies[i]->transform().translation().y);
    }
    // Children stand in id order.
    EXPECT_EQ(target.bodies[0]->child(0)->id(), 1);
    EXPECT_EQ(target.bodies[0]->child(1)->id(), 2);
    EXPECT_EQ(target.polygons.size(), 5u);
    EXPECT_NE(target.polygons[0], source.polygons[0]);
    // Read through the body's pool and not through the model's list: 13 is the material Build
    // gives the polygon of body 3, so the copy was filed under the right body.
    EXPECT_EQ(target.bodies[3]->polygons()[0]->materialId, 13);
    EXPECT_EQ(target.muscles.size(), 1u);
    EXPECT_EQ(target.materials.count(), 5u);
    EXPECT_NE(*target.materials[0], *source.materials[0]);
    EXPECT_EQ(target.lights.count(), 1u);
    ASSERT_EQ(target.sliderGroups.count(), 1u);
    EXPECT_EQ((*target.sliderGroups[0])->name, "face");
    ExpectConsistent(target);

    // Copy construction differs from assignment here: a new model has no units of its own to keep
    // and takes those of the source.
    ZaModel copied(source);
    EXPECT_EQ(copied.lengthUnits, "METERS");
    EXPECT_EQ(copied.lengthScale, 2.0f);
    EXPECT_EQ(copied.bodies.count(), 6);
    ExpectConsistent(copied);
}

TEST_F(ModelCopy, ACopyMakesOnlyTheLinksTheSourceHas)
{
    ZaModel source;
    source.addReferenceSystemZero();
    // In the source, 4 hangs under 3, while 3 merely stores parent id 4. A copy that linked by the
    // stored ids alone would also put 3 under 4 and close a loop.
    source.addBody(3, 4, "early", ZtIdentityCoordSystem);  // 4 not there yet: unlinked
    source.addBody(4, 3, "late", ZtIdentityCoordSystem);
    ZaModel copy(source);
    EXPECT_EQ(copy.bodies[3]->parent(), nullptr);
    EXPECT_EQ(copy.bodies[3]->parentId(), 4);
    EXPECT_EQ(copy.bodies[4]->parent(), copy.bodies[3]);
    EXPECT_EQ(copy.bodies[4]->childCount(), 0);
    ZtList<ZaBody*> leaves;
    // Starting at 3 the walk goes down to 4 and ends there, which it could not do if the two were
    // each other's children.
    copy.collectSubtreeLeafBodies(leaves, copy.bodies[3]);
    EXPECT_EQ(leaves.count(), 1u);
}

TEST_F(ModelCopy, AssigningAnEmptyModelEmptiesAndSelfAssignmentKeeps)
{
    ZaModel model;
    Build(model);
    model.version = 1.3f;
    model.combineVertexNormals = 0;
    ZaModel& same = model;
    // Source and target are the same object here. An assignment that emptied its target before
    // copying would lose the bodies and polygons checked below.
    model = same;
    EXPECT_EQ(model.bodies.count(), 6);
    EXPECT_EQ(model.polygons.size(), 5u);
    ExpectConsistent(model);

    // The plain settings go back to the values of a new model too, version 0 and
    // combineVertexNormals 1, and not just the lists.
    model = ZaModel();
    EXPECT_EQ(model.bodies.count(), 0);
    EXPECT_TRUE(model.polygons.empty());
    EXPECT_TRUE(model.muscles.empty());
    EXPECT_EQ(model.materials.count(), 0u);
    EXPECT_EQ(model.lights.count(), 0u);
    EXPECT_EQ(model.sliderGroups.count(), 0u);
    EXPECT_EQ(model.version, 0.0f);
    EXPECT_EQ(model.combineVertexNormals, 1);
}

TEST_F(ModelCopy, MovingASubtreeIntoAModelWithOnlyItsRoot)
{
    ZaModel source;
    Build(source);
    ZaModel target;
    target.addReferenceSystemZero();
    // Remembered before the move, to show afterwards that the target received this very object and
    // not a copy of it.
    ZaBody* three = source.bodies[3];

    source.moveBodyTree(target, 3, false);
    EXPECT_FALSE(ztErrors.hasRecords());
    ASSERT_EQ(target.bodies.count(), 6);
    EXPECT_EQ(target.bodies[3], three);
    EXPECT_NE(target.bodies[4], nullptr);
    EXPECT_NE(target.bodies[5], nullptr);
    // The source keeps its six slots although the last three are now empty; the move does not cut
    // them off as removeBody does.
    EXPECT_EQ(source.bodies.count(), 6);
    for (int i = 3; i <= 5; ++i)
        EXPECT_EQ(source.bodies[i], nullptr) << i;
    // Its old parent, body 1, stays in the source, so the top of the moved subtree is placed under
    // the target's root as the last child.
    EXPECT_EQ(three->parentId(), 0);
    EXPECT_EQ(three->parent(), target.bodies[0]);
    EXPECT_EQ(target.bodies[0]->child(target.bodies[0]->childCount() - 1), three);
    EXPECT_EQ(source.bodies[1]->childCount(), 0);

    EXPECT_EQ(target.polygons.size(), 3u);
    EXPECT_EQ(source.polygons.size(), 2u);
    // The loop runs over pointers to the body id of the first element of each kind. Of the two
    // that Build makes, the one on body 4 must have come across.
    for (auto* kind : {&target.texturedPolygons[0]->bodyId, &target.triangleMeshes[0]->bodyId,
                       &target.texturedTriangleMeshes[0]->bodyId, &target.bones[0]->bodyId,
                       &target.flexiblePolygons[0]->bodyId})
        EXPECT_EQ(*kind, 4);
    EXPECT_EQ(source.texturedPolygons.size(), 1u);
    EXPECT_EQ(source.muscles.size(), 1u);
    EXPECT_TRUE(target.muscles.empty());
    // The materials of bodies 3 to 5 came along under their names and ids.
    EXPECT_EQ(target.materials.count(), 3u);
    EXPECT_EQ(target.findMaterial("mat13")->id, 13);
    // Materials are copied and not taken away, because bodies left in the source may use the same
    // ones.
    EXPECT_EQ(source.materials.count(), 5u);
    ExpectConsistent(source);
    ExpectConsistent(target);
}

TEST_F(ModelCopy, MovedMaterialsAreMatchedByName)
{
    // A material of the same name is used as it stands if its id is not 0, so the polygon changes
    // from 15 to 40 and nothing is added. If the id is 0, a new material is added under the first
    // free suffix: "mat15_2" is taken, so it becomes "mat15_3".
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> targetMaterials;
        int elementId;         // what body 5's polygon uses afterwards
        const char* nameThere; // name of the target material it names
        unsigned count;        // materials of the target afterwards
    } cases[] = {
        {"name with non-zero id", {{40, "mat15"}}, 40, "mat15", 1},
        {"name with id 0 and a taken suffix", {{0, "mat15"}, {7, "mat15_2"}}, 15, "mat15_3", 3},
        {"name missing", {{7, "other"}}, 15, "mat15", 2},
        {"name missing, id taken", {{15, "other"}}, 1, "mat15", 2},
        {"id 0 and id taken", {{0, "mat15"}, {15, "x"}, {1, "y"}}, 2, "mat15_2", 4},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since the move takes body 5 out of the source.
        ZaModel source;
        Build(source);
        ZaModel target;
        target.addReferenceSystemZero();
        for (const auto& [id, name] : c.targetMaterials)
            target.addMaterial(Material(id, name));
        source.moveBodyTree(target, 5, false);
        const ZaPolygon* moved = target.bodies[5]->polygons()[0];
        // An added material keeps its id 15 if the target has that free. If not it gets a small
        // free one: 1 when only 15 is taken, and 2 when 0, 1 and 15 are.
        EXPECT_EQ(moved->materialId, c.elementId) << c.what;
        ASSERT_NE(target.findMaterial(c.elementId), nullptr) << c.what;
        EXPECT_EQ(target.findMaterial(c.elementId)->name, c.nameThere) << c.what;
        EXPECT_EQ(target.materials.count(), c.count) << c.what;
        // The new id and name apply to the target's copy only; the source's own material must stay
        // as it was.
        EXPECT_EQ(source.findMaterial(15)->name, "mat15") << c.what;
    }
}

TEST_F(ModelCopy, TwoMovedMaterialsNeverShareAnId)
{
    ZaModel source;
    Build(source);
    ZaModel target;
    target.addReferenceSystemZero();
    target.addMaterial(Material(14, "taken"));
    // The target's material 14 is another material: the moved material 14
    // must arrive under a free id, not merge into it.
    target.addMaterial(Material(1, "a"));
    // With 1 and 2 in use as well, the search for a free id has to go past them. The id it finds
    // must also differ from those of the moved materials 13 and 15.
    target.addMaterial(Material(2, "b"));
    source.moveBodyTree(target, 3, false);
    std::set<int> ids;
    for (int id = 3; id <= 5; ++id)
        ids.insert(target.bodies[id]->polygons()[0]->materialId);
    // Bodies 3, 4 and 5 used three different materials, so fewer than three ids here would mean
    // that two of them had been merged.
    EXPECT_EQ(ids.size(), 3u);
    for (int id : ids) {
        ASSERT_NE(target.findMaterial(id), nullptr);
        EXPECT_NE(target.findMaterial(id)->name, "taken");
    }
}

TEST_F(ModelCopy, MovingToWorldAccumulatesTheAncestors)
{
    ZaModel source;
    Build(source);
    ZaModel target;  // no root yet
    // The target has no body at all, so the move must create the root before it can attach body 4.
    // With the last argument true, the transforms of bodies 3 and 1, which stay behind, are worked
    // into that of body 4.
    source.moveBodyTree(target, 4, true);
    ASSERT_NE(target.bodies[0], nullptr);
    EXPECT_EQ(target.bodies[0]->name(), "ReferenceSystemZero");
    const ZtPoint t = target.bodies[4]->transform().translation();
    EXPECT_EQ(t.x, 1.0f);
    EXPECT_EQ(t.y, 2.0f);
    EXPECT_EQ(t.z, 3.0f);
}

TEST_F(ModelCopy, FlexEffectsTowardBodiesLeftBehindAreRemovedWithOneWarning)
{
    ZaModel source;
    Build(source);
    // Whether an effect survives depends on its target and not on its owner: all three polygons
    // move, but bodies 1 and 2 do not exist in the target, while body 3 does.
    source.addPolygon(4, Triangle(4, 14, 1));  // flexes to body 1, which stays
    source.addPolygon(4, Triangle(4, 14, 2));  // and to body 2
    source.addPolygon(5, Triangle(5, 15, 3));  // to body 3, which moves too
    ZaModel target;
    target.addReferenceSystemZero();
    source.moveBodyTree(target, 3, false);
    // The polygons made by Build have no effects, so the sum counts just the three added here, of
    // which one must remain.
    int effects = 0;
    for (const ZaPolygon* p : target.polygons)
        effects += p->vertices[0].effects.count();
    EXPECT_EQ(effects, 1);
    ASSERT_TRUE(ztErrors.warningPending());
    EXPECT_EQ(ztErrors.newest()->text(),
              "Removed invalid vertex effects that were flexing to bodies that do not exist.");
    // Two effects were removed, yet there is a single warning for the whole move and not one for
    // each.
    EXPECT_FALSE(ztErrors.newest()->hasNext());
}

TEST_F(ModelCopy, RefusedMovesChangeNothing)
{
    // In the second case body 3 itself would fit; the clash is with its child 5. The ids of the
    // whole subtree therefore have to be checked before the first body is moved.
    struct Case {
        const char* what;
        int bodyId;
        int targetBody;  // a body the target has besides its root, -1 for none
    } cases[] = {
        {"missing body", 9, -1},
        {"id taken in the target", 3, 5},
        {"the root", 0, -1},
    };
    for (const Case& c : cases) {
        // Without this, the error of an earlier case would satisfy the check for a pending error
        // in the next.
        ztErrors.clear();
        ZaModel source;
        Build(source);
        ZaModel target;
        target.addReferenceSystemZero();
        if (c.targetBody >= 0) target.addBody(c.targetBody, 0, "there", ZtIdentityCoordSystem);
        source.moveBodyTree(target, c.bodyId, false);
        EXPECT_TRUE(ztErrors.errorPending()) << c.what;
        EXPECT_EQ(source.polygons.size(), 5u) << c.what;
        EXPECT_NE(source.bodies[3], nullptr) << c.what;
        EXPECT_TRUE(target.polygons.empty()) << c.what;
        ExpectConsistent(source);
    }
}

TEST_F(ModelCopy, SubtreeIdsAndWorldTransform)
{
    ZaModel model;
    Build(model);
    ZaFlexiblePolygon fp;
    fp.bodyId = 4;
    fp.materialId = 99;  // flexible polygons are not looked at
    std::vector<ZaFlexiblePolygon*> fps{&fp};
    model.setBodyFlexiblePolygons(4, fps);
    std::set<int> bodyIds, materialIds;
    // Starts below every valid id, so that the first body visited already raises it.
    int highest = -1;
    ZaCollectSubtreeIds(*model.bodies[3], bodyIds, highest, materialIds);
    EXPECT_EQ(bodyIds, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(highest, 5);
    // 13 to 15 come from the polygons of the three bodies. The 0 comes from other elements on body
    // 4, for which Build sets no material, and 99 is missing because it is on a flexible polygon.
    EXPECT_EQ(materialIds, (std::set<int>{0, 13, 14, 15}));

    ZtCoordSystem world = ZtIdentityCoordSystem;
    ZaAccumulateWorldTransform(world, *model.bodies[4]);
    EXPECT_EQ(world.translation().x, 1.0f);
    EXPECT_EQ(world.translation().y, 2.0f);
    EXPECT_EQ(world.translation().z, 3.0f);
    // Reset because the function adds to the transform it is given; the result for body 4 would
    // otherwise still be in it. For the root nothing is added, so the identity remains.
    world = ZtIdentityCoordSystem;
    ZaAccumulateWorldTransform(world, *model.bodies[0]);
    EXPECT_EQ(world.translation().x, 0.0f);
}

}  // namespace

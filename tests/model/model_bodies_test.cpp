// Bodies and elements of a model: adding bodies links them under their
// parents and refuses ids that are taken; renumbering carries every
// reference to the old id along (elements, flex effects of other bodies,
// children, bones, flexible polygons, muscles) and trims or grows the body
// array; removal hands children to the parent; the per-body operations keep
// the order of the model's lists and the pools in step with them; the
// body tree is written depth first, linked after reading and copied into a
// body tree.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "model/ZaBody.h"
#include "model/ZaBodyTree.h"
#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaModel.h"
#include "model/ZaMuscle.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

namespace {

// Each test runs on its own fixture object and so on a new model, but ztErrors is shared by all
// tests. It is cleared on both sides of a test, so that a record left by one cannot satisfy or
// break an assertion in the next.
class ModelBodies : public ::testing::Test {
protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }

    // Returns whatever addBody returns, which is nullptr when the id is refused. Tests that go on
    // to use the pointer must therefore pass a free, valid id.
    ZaBody* add(int id, int parentId, const char* name)
    {
        return model.addBody(id, parentId, name, ZtIdentityCoordSystem);
    }

    // A polygon of the body with material 0 whose first vertex flexes to
    // the given body (none when negative).
    static ZaPolygon polygon(int bodyId, int marker, int flexTo = -1)
    {
        ZaPolygon p;
        p.bodyId = bodyId;
        // The marker travels in the material id, so markers() can recognise a polygon after the
        // model has filed its own copy of it.
        p.materialId = marker;
        ZtArray<ZaVertex> v(3);
        v[0] = ZaVertex(0, 0, 0);
        v[1] = ZaVertex(1, 0, 0);
        v[2] = ZaVertex(0, 1, 0);
        // Body 0 is a legal flex target, so only a negative number means no effect.
        if (flexTo >= 0) v[0].addEffect(new ZaVertexFlex2Effect(0.5f, flexTo));
        p.setVertices(v);
        return p;
    }

    // The cast is unchecked: the first vertex must carry at least one effect, and the first of
    // them must be a ZaVertexFlex2Effect, as polygon() builds it when flexTo is given.
    static int flexTarget(const ZaPolygon& p)
    {
        return static_cast<const ZaVertexFlex2Effect*>(p.vertices[0].effects[0])->bodyId;
    }

    // Keeps the order of the list, so comparing the result with a literal vector checks the order
    // as well as the content.
    static std::vector<int> markers(const std::vector<ZaPolygon*>& list)
    {
        std::vector<int> out;
        for (const ZaPolygon* p : list)
            out.push_back(p->materialId);
        return out;
    }

    // The model's polygon list and every pool agree: each polygon once in
    // the pool of its body.
    void expectPoolsAgree()
    {
        // Multisets of pointers compare identity and number: a polygon filed twice in a pool, or
        // present in the list but in no pool, makes the two sides differ. The order is not
        // compared.
        std::multiset<const ZaPolygon*> inPools;
        for (int i = 0; i < model.bodies.count(); ++i) {
            if (model.bodies[i] == nullptr) continue;
            for (const ZaPolygon* p : model.bodies[i]->polygons().elements()) {
                // The slot index stands for the body's id here, so this also catches a polygon
                // that sits in the right pool but still carries an old body id.
                EXPECT_EQ(p->bodyId, i);
                inPools.insert(p);
            }
        }
        std::multiset<const ZaPolygon*> inList(model.polygons.begin(), model.polygons.end());
        EXPECT_EQ(inPools, inList);
    }

    ZaModel model;
};

TEST_F(ModelBodies, RootAndBodiesWithGapsAreLinkedUnderStoredParents)
{
    ZaBody* root = model.addReferenceSystemZero();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(model.bodies.count(), 1);
    EXPECT_EQ(root->name(), "ReferenceSystemZero");
    EXPECT_EQ(root->parentId(), -1);
    EXPECT_EQ(root->parent(), nullptr);

    ZaBody* one = add(1, 0, "one");
    // Storing id 5 grows the array from 2 to 6 slots and leaves 2, 3 and 4 empty. The unknown
    // parent is no error: the body stays unlinked but remembers parent id 3.
    ZaBody* five = add(5, 3, "five");  // parent 3 is not stored yet
    EXPECT_EQ(model.bodies.count(), 6);
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(model.bodies[i], nullptr) << i;
    EXPECT_EQ(one->parent(), root);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0), one);
    EXPECT_EQ(five->parent(), nullptr);
    EXPECT_EQ(five->parentId(), 3);
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST_F(ModelBodies, AddingOntoATakenOrInvalidIdChangesNothing)
{
    model.addReferenceSystemZero();
    ZaBody* one = add(1, 0, "one");
    // The first two ids are taken, the others are outside the valid range. The array needs id + 1
    // slots, so 2147483647 would overflow the count, and 1 << 30 shows that the limit lies well
    // below that.
    struct Case {
        int id;
        const char* message;
    } cases[] = {
        {1, "Body id 1 is already in use."},
        {0, "Body id 0 is already in use."},
        {-2, "Body id -2 is not a valid body id."},
        {2147483647, "Body id 2147483647 is not a valid body id."},
        {1 << 30, "Body id 1073741824 is not a valid body id."},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the pending error and the newest text belong to this id
        // and not to the one before.
        ztErrors.clear();
        EXPECT_EQ(add(c.id, 0, "intruder"), nullptr) << c.id;
        ASSERT_TRUE(ztErrors.errorPending()) << c.id;
        EXPECT_EQ(ztErrors.newest()->text(), c.message);
        // The refusal has to come before any change: the array has not grown, slot 1 still holds
        // the first body, and the root has not gained the intruder as a child.
        EXPECT_EQ(model.bodies.count(), 2);
        EXPECT_EQ(model.bodies[1], one);
        EXPECT_EQ(model.bodies[0]->childCount(), 1);
    }
}

TEST_F(ModelBodies, FindBodyGivesTheLowestIdOfTheName)
{
    model.addReferenceSystemZero();
    // Id 4 is added before id 2, so a search by order of insertion would give the wrong body; the
    // search has to go by slot. "Arm" and "ar" show that case counts and that a prefix is no
    // match.
    add(4, 0, "arm");
    ZaBody* two = add(2, 0, "arm");
    add(3, 0, "Arm");
    EXPECT_EQ(model.findBody("arm"), two);
    EXPECT_EQ(model.findBody("leg"), nullptr);
    EXPECT_EQ(model.findBody("ar"), nullptr);
    EXPECT_EQ(model.findBody(nullptr), nullptr);
}

TEST_F(ModelBodies, RenumberingCarriesEveryReferenceAlong)
{
    model.addReferenceSystemZero();
    add(1, 0, "other");
    ZaBody* three = add(3, 0, "three");
    ZaBody* child = add(4, 3, "child");
    model.addPolygon(3, polygon(3, 1));
    // This polygon belongs to body 1 and refers to body 3 only through its vertex effect. Going
    // through the pool of the renumbered body alone would miss it.
    model.addPolygon(1, polygon(1, 2, 3));  // another body's vertex flexes to 3
    ZaTriangleMesh mesh;
    mesh.bodyId = 1;
    mesh.vertices.resize(1);
    mesh.vertices[0].addEffect(new ZaVertexFlex2Effect(1.0f, 3));
    model.addTriangleMesh(1, mesh);
    ZaBone bone;
    bone.bodyId = 3;
    model.addBone(bone);
    // The flexible polygon and the muscle are put straight into the model's lists and into no
    // body's pool, so the new id can reach them only through those lists.
    auto* flexible = new ZaFlexiblePolygon;
    flexible->bodyId = 3;
    flexible->otherBodyId = 1;
    model.flexiblePolygons.push_back(flexible);
    auto* muscle = new ZaMuscle;
    muscle->bodyIds.append(1);
    muscle->bodyIds.append(3);
    model.muscles.push_back(muscle);

    // Going from 3 to 7 grows the array from 5 to 8 slots. The body object itself stays the same
    // and only changes its slot.
    model.setBodyId(3, 7);
    EXPECT_FALSE(ztErrors.hasRecords());
    EXPECT_EQ(model.bodies.count(), 8);
    EXPECT_EQ(model.bodies[3], nullptr);
    EXPECT_EQ(model.bodies[7], three);
    EXPECT_EQ(three->id(), 7);
    // The child keeps its own id 4; only its stored parent id moves along. Otherwise it would name
    // the slot that is now empty.
    EXPECT_EQ(child->parentId(), 7);
    EXPECT_EQ(model.polygons[0]->bodyId, 7);
    EXPECT_EQ(model.polygons[1]->bodyId, 1);
    EXPECT_EQ(flexTarget(*model.polygons[1]), 7);
    EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(model.triangleMeshes[0]->vertices[0].effects[0])->bodyId,
              7);
    EXPECT_EQ(model.bones[0]->bodyId, 7);
    EXPECT_EQ(flexible->bodyId, 7);
    // A flexible polygon holds two body ids, and each is replaced only if it equals the old id.
    // Here 3 becomes 7 and 1 stays.
    EXPECT_EQ(flexible->otherBodyId, 1);
    EXPECT_TRUE(muscle->hasBodyId(7));
    EXPECT_FALSE(muscle->hasBodyId(3));
    expectPoolsAgree();
}

TEST_F(ModelBodies, RenumberingTrimsOrGrowsTheBodyArray)
{
    model.addReferenceSystemZero();
    add(1, 0, "a");
    add(6, 0, "b");
    // The array ends at the highest id in use: with ids 0, 1 and 6 it has 7 slots, after 6 becomes
    // 3 it has 4, and after 3 becomes 10 it has 11.
    model.setBodyId(6, 3);
    EXPECT_EQ(model.bodies.count(), 4);
    model.setBodyId(3, 10);
    EXPECT_EQ(model.bodies.count(), 11);
    EXPECT_EQ(model.bodies[10]->name(), "b");
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST_F(ModelBodies, RenumberingOntoATakenOrInvalidIdChangesNothing)
{
    model.addReferenceSystemZero();
    ZaBody* one = add(1, 0, "a");
    ZaBody* two = add(2, 0, "b");
    model.addPolygon(2, polygon(2, 0));
    // The invalid id is tried first. Its record is not cleared before the second attempt, but
    // newest() gives the latest record, so the second text is still checked on its own.
    model.setBodyId(2, 1 << 30);
    EXPECT_EQ(ztErrors.newest()->text(), "Body id 1073741824 is not a valid body id.");
    EXPECT_EQ(model.bodies.count(), 3);
    model.setBodyId(2, 1);
    ASSERT_TRUE(ztErrors.errorPending());
    EXPECT_EQ(ztErrors.newest()->text(), "Body id 1 is already in use.");
    EXPECT_EQ(model.bodies[1], one);
    EXPECT_EQ(model.bodies[2], two);
    // The body, its slot and its polygon must all still say 2. A refusal halfway through the
    // renumbering would leave them disagreeing.
    EXPECT_EQ(two->id(), 2);
    EXPECT_EQ(model.polygons[0]->bodyId, 2);
    expectPoolsAgree();
}

TEST_F(ModelBodies, SwappingIdsExchangesSlotsAndElements)
{
    model.addReferenceSystemZero();
    ZaBody* one = add(1, 0, "a");
    ZaBody* two = add(2, 0, "b");
    model.addPolygon(1, polygon(1, 11));
    model.addPolygon(2, polygon(2, 22));
    // setBodyId refuses a taken id, so exchanging two bodies needs an operation of its own. The
    // elements follow their bodies: the polygon marked 11 ends up with body id 2, in the pool of
    // the body now in slot 2.
    model.swapBodyIds(1, 2);
    EXPECT_EQ(model.bodies[1], two);
    EXPECT_EQ(model.bodies[2], one);
    EXPECT_EQ(one->id(), 2);
    expectPoolsAgree();
    // Id 9 lies beyond the three slots of the array, so the swap has to check the range before it
    // looks at the slot.
    model.swapBodyIds(1, 9);  // a missing body: nothing happens
    EXPECT_EQ(model.bodies[1], two);
}

TEST_F(ModelBodies, RemovingABodyHandsItsChildrenToItsParent)
{
    model.addReferenceSystemZero();
    ZaBody* first = add(1, 0, "first");
    ZaBody* middle = add(2, 0, "middle");
    ZaBody* c1 = add(3, 2, "c1");
    ZaBody* c2 = add(4, 2, "c2");
    ZaBody* last = add(5, 0, "last");
    ZaBone bone;
    bone.bodyId = 2;
    model.addBone(bone);
    // The same local bone is filed a second time under another id. Only the bone of body 2 may go
    // when that body is removed.
    bone.bodyId = 1;
    model.addBone(bone);

    model.removeBody(middle);
    ZaBody* root = model.bodies[0];
    // The children are appended at the end and do not take the place of the removed body: first,
    // middle, last becomes first, last, c1, c2.
    ASSERT_EQ(root->childCount(), 4);
    EXPECT_EQ(root->child(0), first);
    EXPECT_EQ(root->child(1), last);
    EXPECT_EQ(root->child(2), c1);
    EXPECT_EQ(root->child(3), c2);
    EXPECT_EQ(c1->parentId(), 0);
    EXPECT_EQ(c2->parent(), root);
    // The slot is emptied and not closed up, because the index of a slot is the id of its body and
    // the later bodies must keep theirs.
    EXPECT_EQ(model.bodies[2], nullptr);
    ASSERT_EQ(model.bones.size(), 1u);
    EXPECT_EQ(model.bones[0]->bodyId, 1);

    // Removing 5 and then 4 leaves c1 in slot 3 as the highest body, so four slots remain. The
    // empty slot 2 stays, as it is not at the end.
    model.removeBody(last);
    model.removeBody(c2);
    EXPECT_EQ(model.bodies.count(), 4);  // trailing empty slots cut
    model.removeBody(root);              // the root stays
    EXPECT_EQ(model.bodies[0], root);
}

TEST_F(ModelBodies, ExtractKeepsBothOrdersAndLeavesOthersAlone)
{
    model.addReferenceSystemZero();
    add(1, 0, "a");
    add(2, 0, "b");
    add(3, 0, "c");
    // The index in this array is also the marker, so body 2 owns markers 1, 3 and 4, and body 1
    // owns 0, 2 and 5.
    const int owners[] = {1, 2, 1, 2, 2, 1};
    for (int i = 0; i < 6; ++i)
        model.addPolygon(owners[i], polygon(owners[i], i));

    std::vector<ZaPolygon*> out;
    // Body 3 exists but has no polygons: nothing comes out, and the list must not be reordered on
    // the way.
    model.extractPolygons(out, 3);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(markers(model.polygons), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    model.extractPolygons(out, 2);
    EXPECT_EQ(markers(out), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(markers(model.polygons), (std::vector<int>{0, 2, 5}));
    // Extracting leaves the pools: put the polygons back before checking.
    model.polygons.insert(model.polygons.end(), out.begin(), out.end());
    expectPoolsAgree();
}

TEST_F(ModelBodies, PerBodyRemoveAddAndSet)
{
    model.addReferenceSystemZero();
    add(1, 0, "a");
    add(2, 0, "b");
    model.addPolygon(1, polygon(1, 10));
    model.addPolygon(2, polygon(2, 20));
    model.addPolygon(1, polygon(1, 11));

    // Ids above the array and below zero are ignored, so a caller need not check for the body
    // first.
    model.removePolygons(99);
    model.removePolygons(-1);
    EXPECT_EQ(model.polygons.size(), 3u);

    model.removePolygons(1);
    EXPECT_EQ(markers(model.polygons), (std::vector<int>{20}));
    EXPECT_TRUE(model.bodies[1]->polygons().isEmpty());

    // Both polygons carry body id 5, which this model does not have. They are accepted because the
    // id passed to addPolygons replaces theirs in the copies, while the originals on the stack
    // keep 5.
    ZaPolygon a = polygon(5, 30, 5);
    ZaPolygon b = polygon(5, 31);
    std::vector<ZaPolygon*> given{&a, &b};
    model.addPolygons(1, given);  // copies take the body's id
    EXPECT_EQ(markers(model.polygons), (std::vector<int>{20, 30, 31}));
    EXPECT_EQ(model.bodies[1]->polygons().count(), 2);
    EXPECT_EQ(a.bodyId, 5);
    expectPoolsAgree();

    ZaTriangleMesh mesh;
    mesh.bodyId = 5;
    mesh.vertices.resize(1);
    // The effect flexes to the mesh's own body, 5. When the copy is given body id 2 the effect has
    // to change with it, or it would point at a body the model does not have.
    mesh.vertices[0].addEffect(new ZaVertexFlex2Effect(1.0f, 5));
    std::vector<ZaTriangleMesh*> meshes{&mesh};
    model.addTriangleMeshes(2, meshes);  // a mesh's own flex effects follow its id
    ASSERT_EQ(model.triangleMeshes.size(), 1u);
    EXPECT_EQ(model.triangleMeshes[0]->bodyId, 2);
    EXPECT_EQ(static_cast<ZaVertexFlex2Effect*>(model.triangleMeshes[0]->vertices[0].effects[0])->bodyId,
              2);

    // Takes marker 20 out first, so that the pool is empty and the single polygon found afterwards
    // can only be the one given to setBodyPolygons.
    model.removePolygons(2);
    ZaPolygon c = polygon(2, 40);
    std::vector<ZaPolygon*> replacement{&c};
    model.setBodyPolygons(2, replacement);
    EXPECT_EQ(model.bodies[2]->polygons().count(), 1);
    EXPECT_EQ(model.bodies[2]->polygons()[0]->materialId, 40);
    expectPoolsAgree();
}

TEST_F(ModelBodies, ElementsForAMissingBodyAreRefused)
{
    model.addReferenceSystemZero();
    // Nothing may be left half added: the call gives nullptr, and the model's list stays empty
    // just as there is no pool to file into.
    EXPECT_EQ(model.addPolygon(3, polygon(3, 0)), nullptr);
    EXPECT_EQ(ztErrors.newest()->text(), "Body id 3 does not name a body of the model.");
    ZaBone bone;
    bone.bodyId = 3;
    model.addBone(bone);
    EXPECT_TRUE(model.polygons.empty());
    EXPECT_TRUE(model.bones.empty());
}

TEST_F(ModelBodies, RemovingAllGeometryKeepsBonesAndMuscles)
{
    model.addReferenceSystemZero();
    add(1, 0, "a");
    model.addPolygon(1, polygon(1, 0));
    ZaTexturedPolygon textured;
    textured.bodyId = 1;
    model.addTexturedPolygon(1, textured);
    ZaTriangleMesh mesh;
    mesh.bodyId = 1;
    model.addTriangleMesh(1, mesh);
    ZaTexturedTriangleMesh texturedMesh;
    texturedMesh.bodyId = 1;
    model.addTexturedTriangleMesh(1, texturedMesh);
    ZaFlexiblePolygon flexible;
    flexible.bodyId = 1;
    std::vector<ZaFlexiblePolygon*> flexibles{&flexible};
    model.setBodyFlexiblePolygons(1, flexibles);
    ZaBone bone;
    bone.bodyId = 1;
    model.addBone(bone);
    // The muscle is put directly into the model's list and belongs to no pool, so only a removal
    // that touches this list could lose it.
    model.muscles.push_back(new ZaMuscle);

    model.removeAllGeometry();
    const ZaBody& body = *model.bodies[1];
    // The body still has its bone at this point, so bones do not count as geometry for
    // hasGeometry().
    EXPECT_FALSE(body.hasGeometry());
    EXPECT_TRUE(model.polygons.empty());
    EXPECT_TRUE(model.texturedPolygons.empty());
    EXPECT_TRUE(model.flexiblePolygons.empty());
    EXPECT_TRUE(model.triangleMeshes.empty());
    EXPECT_TRUE(model.texturedTriangleMeshes.empty());
    EXPECT_EQ(body.bones().count(), 1);
    EXPECT_EQ(model.muscles.size(), 1u);

    // Both places must be emptied, the model's list and the body's pool, or the pool would keep
    // pointers to bones that are no longer in the model.
    model.removeAllBones();
    EXPECT_TRUE(model.bones.empty());
    EXPECT_TRUE(body.bones().isEmpty());
}

TEST_F(ModelBodies, LeavesAndNamesOfTheTree)
{
    ZtList<ZaBody*> leaves;
    std::set<ZtStr> names;
    model.collectLeafBodies(leaves);
    model.collectBodyNames(names);
    EXPECT_EQ(leaves.count(), 0u);
    EXPECT_TRUE(names.empty());

    model.addReferenceSystemZero();
    model.collectLeafBodies(leaves);
    ASSERT_EQ(leaves.count(), 1u);  // a lone root is its own leaf
    // Emptied so that the lone root cannot turn up among the leaves collected next.
    leaves.clear();

    add(1, 0, "hip");
    add(2, 1, "leg");
    add(3, 1, "arm");
    add(4, 2, "foot");
    add(5, 0, "arm");
    model.collectLeafBodies(leaves);
    std::vector<int> ids;
    for (ZtList<ZaBody*>::Range r(leaves); !r.atEnd(); r.next())
        ids.push_back((*r)->id());
    // Depth first with children in the order they were added: the root goes to 1, then 2 and its
    // leaf 4, back to 3, and last to 5. Sorted ids would read 3, 4, 5.
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 5}));

    model.collectBodyNames(names);
    // Bodies 3 and 5 share the name "arm", which the set holds once. The root's name is not
    // collected, whereas a subtree collection does include the body it starts from.
    EXPECT_EQ(names, (std::set<ZtStr>{"arm", "foot", "hip", "leg"}));
    names.clear();
    model.collectSubtreeBodyNames(names, model.bodies[2]);
    EXPECT_EQ(names, (std::set<ZtStr>{"foot", "leg"}));
}

// The names of the 'X' records of a written stream, in order.
std::vector<std::string> WrittenNames(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // A record starts with a line that is exactly three blanks and an X; the name is on the
        // following line behind one leading character, which substr drops. An X line at the end of
        // the text without a name line adds nothing.
        if (line == "   X" && std::getline(in, line)) names.push_back(line.substr(1));
    }
    return names;
}

TEST_F(ModelBodies, BodiesAreWrittenDepthFirstWithoutTheRoot)
{
    std::ostringstream none;
    // The same stream takes both writes, with no root and with only a root, and must still be
    // empty after them. Neither case is an error.
    model.writeBodies(none);  // no root at all
    model.addReferenceSystemZero();
    model.writeBodies(none);
    EXPECT_EQ(none.str(), "");
    EXPECT_FALSE(ztErrors.hasRecords());

    add(1, 0, "one");
    add(2, 1, "two");
    add(3, 1, "three");
    add(4, 0, "four");
    // An error pending from before is no failure of the write.
    ZtPostError("An error from before.");
    std::ostringstream out;
    model.writeBodies(out);
    EXPECT_EQ(WrittenNames(out.str()), (std::vector<std::string>{"one", "two", "three", "four"}));
    // The old record is still the newest, so the write neither stopped because of it nor posted
    // anything on top of it.
    EXPECT_EQ(ztErrors.newest()->text(), "An error from before.");
}

TEST_F(ModelBodies, AFailedBodyWriteStopsWithOneMessage)
{
    model.addReferenceSystemZero();
    add(1, 0, "one");
    add(2, 1, "two");
    add(3, 0, "three");
    std::ostringstream out;
    // With badbit set from the start, the very first output fails, which is that of body "one".
    out.setstate(std::ios::badbit);
    model.writeBodies(out);
    ASSERT_TRUE(ztErrors.errorPending());
    EXPECT_EQ(ztErrors.newest()->text(), "Unable to write body.");
    ASSERT_TRUE(ztErrors.newest()->hasNext());
    // The chain is exactly two records long: the general message and below it the cause. Bodies
    // "two" and "three" add nothing, so the walk ends at the first failure and does not report
    // again on the way up.
    const ZtErrorRecord* cause = ztErrors.newest()->next();
    EXPECT_EQ(cause->text(), "Unable to write name and id.");
    EXPECT_FALSE(cause->hasNext());
}

TEST_F(ModelBodies, LinkingAfterReading)
{
    // Bodies stored the way the reader stores them: in their slots, unlinked.
    model.bodies.resize(6);
    // Indexed by body id. Slot 2 is never filled, so its entry is not used: body 4 names the empty
    // slot 2, and body 3 names 9, beyond the six slots.
    const int parents[] = {-1, 0, 1, 9, 2, 1};
    for (int id : {0, 1, 3, 4, 5}) {
        ZaBody body;
        body.setId(id);
        body.setParentId(parents[id]);
        model.bodies[id] = new ZaBody(body);
    }
    model.linkBodies();
    ZaBody* root = model.bodies[0];
    ZaBody* one = model.bodies[1];
    EXPECT_EQ(root->parent(), nullptr);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0), one);
    // Only body 5 hangs under 1.
    ASSERT_EQ(one->childCount(), 1);
    EXPECT_EQ(one->child(0), model.bodies[5]);
    EXPECT_EQ(model.bodies[3]->parent(), nullptr);  // parent id beyond the array
    EXPECT_EQ(model.bodies[4]->parent(), nullptr);  // parent slot empty
    // A parent that cannot be found just leaves the body unlinked, without a record. Parent chains
    // that loop are treated differently and post an error.
    EXPECT_FALSE(ztErrors.hasRecords());
}

TEST_F(ModelBodies, LinkingRefusesParentChainsThatLoop)
{
    model.bodies.resize(7);
    // 2 and 3 name each other, 4 hangs below the loop, 5 names itself.
    const int parents[] = {-1, 0, 3, 2, 3, 5, 1};
    for (int id = 0; id < 7; ++id) {
        ZaBody body;
        body.setId(id);
        body.setParentId(parents[id]);
        model.bodies[id] = new ZaBody(body);
    }
    model.linkBodies();
    EXPECT_TRUE(ztErrors.errorPending());
    // Body 4 is not part of a loop itself, but its chain 4, 3, 2, 3 never reaches a body without a
    // parent, so it is left unlinked along with 2, 3 and 5.
    for (int id : {2, 3, 4, 5}) {
        EXPECT_EQ(model.bodies[id]->parent(), nullptr) << id;
        EXPECT_EQ(model.bodies[id]->childCount(), 0) << id;
    }
    EXPECT_EQ(model.bodies[6]->parent(), model.bodies[1]);
    // The tree stays walkable.
    ZtList<ZaBody*> leaves;
    // What remains is the chain 0, 1, 6: one leaf, and two written bodies because the root is not
    // written.
    model.collectLeafBodies(leaves);
    EXPECT_EQ(leaves.count(), 1u);
    std::ostringstream out;
    model.writeBodies(out);
    EXPECT_EQ(WrittenNames(out.str()).size(), 2u);
}

TEST_F(ModelBodies, SkippingWhiteSpace)
{
    // The result is the first character that is not white space, or 0 when the stream ends first.
    // The last case expects 0xe9 as a signed char, which is -23 and not 233, also where plain char
    // is unsigned.
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"  \n\tX", 'X'},
        {"   ", 0},
        {"", 0},
        {"F rest", 'F'},
        {"\r\v\fP", 'P'},
        {" \xe9", static_cast<signed char>('\xe9')},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(model.skipWhiteSpace(in), c.expected) << c.text;
    }
}

TEST_F(ModelBodies, TheBodyTreeCopiesTheHierarchy)
{
    model.addReferenceSystemZero();
    ZtCoordSystem shifted = ZtIdentityCoordSystem;
    shifted.setTranslation(ZtPoint(1, 2, 3));
    // The scale is set to a value other than 1 so that the check below can tell that the tree
    // takes over the transform but not the scale.
    model.addBody(1, 0, "one", shifted)->setScale(4.0f);
    add(3, 1, "three");
    ZaBodyTree tree;
    model.getBodyTree(tree);
    EXPECT_FALSE(ztErrors.hasRecords());
    ASSERT_EQ(tree.bodies.count(), 4);
    EXPECT_EQ(tree.bodies[2], nullptr);
    ASSERT_NE(tree.bodies[3], nullptr);
    EXPECT_EQ(tree.bodies[3]->name(), "three");
    // The links lead to bodies of the tree and not back into the model. Slots match the ids as in
    // the model, so the gap at 2 is kept.
    EXPECT_EQ(tree.bodies[3]->parent(), tree.bodies[1]);
    EXPECT_EQ(tree.bodies[1]->transform().translation().z, 3.0f);
    EXPECT_EQ(tree.bodies[1]->scale(), 1.0f);
    EXPECT_NE(tree.bodies[1], static_cast<ZaBodyObj*>(model.bodies[1]));
}

}  // namespace

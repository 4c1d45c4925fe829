// Bodies of the runtime model: the six element pools report the slot
// counts that the model's bookkeeping expects (growth by each pool's step,
// whole steps for bulk appends, trimming to the count) without owning the
// elements; a new id reaches children and every element; flex-to-body ids
// are renamed and collected over the right pools in the right order.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"
#include "model/ZaVertex.h"
#include "model/ZaVertexEffect.h"

namespace {

// Owns the elements that the bodies under test point at.
struct Elements {
    // Bodies keep plain pointers to these elements. A deque leaves existing elements where they
    // are when one is appended at the end, whereas a vector could move them and leave the pools
    // pointing at freed memory.
    std::deque<ZaPolygon> polygons;
    std::deque<ZaTexturedPolygon> texturedPolygons;
    std::deque<ZaFlexiblePolygon> flexiblePolygons;
    std::deque<ZaTriangleMesh> meshes;
    std::deque<ZaTexturedTriangleMesh> texturedMeshes;
    std::deque<ZaBone> bones;

    // One vertex per entry of flex2Bodies; an entry above 0 gives the vertex
    // a flex-to-body effect toward that body.
    template <class T>
    T* add(std::deque<T>& store, int bodyId, std::initializer_list<int> flex2Bodies)
    {
        T& element = store.emplace_back();
        element.bodyId = bodyId;
        // An empty list gives an element without vertices, which is enough for the tests that only
        // count slots.
        element.vertices.resize(int(flex2Bodies.size()));
        int i = 0;
        for (int target : flex2Bodies) {
            element.vertices[i].x = float(i);
            if (target > 0)
                element.vertices[i].addEffect(new ZaVertexFlex2Effect(0.5f, target));
            ++i;
        }
        // Polygon types keep a vertex count beside the array, and the two have to match. if
        // constexpr drops the assignment for types not derived from ZaPolygon, so it need not
        // compile for them.
        if constexpr (std::is_base_of_v<ZaPolygon, T>)
            element.vertexCount = element.vertices.count();
        return &element;
    }
};

// Lists the target body of each effect in vertex order; vertices without effects leave no gap, so
// {7, 0, 3} comes back as 7, 3. The unchecked cast is valid only because the vertices here are
// given no other kind of effect.
std::vector<int> Flex2Targets(const ZtArray<ZaVertex>& vertices)
{
    std::vector<int> ids;
    for (int v = 0; v < vertices.count(); ++v) {
        const ZaVertexEffects& effects = vertices[v].effects;
        for (int e = 0; e < effects.count(); ++e)
            ids.push_back(static_cast<const ZaVertexFlex2Effect*>(effects[e])->bodyId);
    }
    return ids;
}

TEST(BodyTest, NewBodyIsUnlinkedWithEmptyPools)
{
    ZaBody body;
    EXPECT_EQ(body.id(), -1);
    EXPECT_EQ(body.parentId(), -1);
    EXPECT_TRUE(body.name().isNull());
    EXPECT_TRUE(body.transform() == ZtCoordSystem());
    EXPECT_EQ(body.scale(), 1.0f);
    EXPECT_EQ(body.parent(), nullptr);
    EXPECT_EQ(body.childCount(), 0);
    EXPECT_FALSE(body.hasGeometry());
    // Slots are the reserved places, not the elements in use: a new pool has reserved nothing
    // until something is added.
    EXPECT_EQ(body.polygons().slots(), 0);
    EXPECT_EQ(body.flexiblePolygons().slots(), 0);
    EXPECT_EQ(body.texturedPolygons().slots(), 0);
    EXPECT_EQ(body.triangleMeshes().slots(), 0);
    EXPECT_EQ(body.texturedTriangleMeshes().slots(), 0);
    EXPECT_EQ(body.bones().slots(), 0);
}

TEST(BodyTest, PoolsGrowByTheirStepsAndTrimToTheCount)
{
    Elements e;
    ZaBody body;
    struct Step {
        int added;
        int slots;
    };
    // Polygons grow by 100: 101 elements fill 200 slots.
    for (int i = 0; i < 101; ++i)
        body.addPolygon(e.add(e.polygons, 1, {}));
    EXPECT_EQ(body.polygons().count(), 101);
    EXPECT_EQ(body.polygons().slots(), 200);
    body.trimPools();
    // Trimming gives up the 99 spare places, which leaves the pool exactly full.
    EXPECT_EQ(body.polygons().slots(), 101);
    body.addPolygon(e.add(e.polygons, 1, {}));
    // The step is added to the present size, not rounded to a multiple of it: 101 slots plus 100
    // make 201.
    EXPECT_EQ(body.polygons().slots(), 201) << "a full pool grows by its step again";

    // Flexible and textured polygons grow by 50, so the 50th element still fits and the 51st
    // brings the second step. Both mesh pools grow by 100 and stay at 100 slots in all three
    // cases.
    for (const Step& s : {Step{1, 50}, Step{50, 50}, Step{51, 100}}) {
        ZaBody other;
        for (int i = 0; i < s.added; ++i) {
            other.addFlexiblePolygon(e.add(e.flexiblePolygons, 1, {}));
            other.addTexturedPolygon(e.add(e.texturedPolygons, 1, {}));
            other.addTriangleMesh(e.add(e.meshes, 1, {}));
            other.addTexturedTriangleMesh(e.add(e.texturedMeshes, 1, {}));
        }
        EXPECT_EQ(other.flexiblePolygons().slots(), s.slots) << s.added;
        EXPECT_EQ(other.texturedPolygons().slots(), s.slots) << s.added;
        EXPECT_EQ(other.triangleMeshes().slots(), s.added > 0 ? 100 : 0) << s.added;
        EXPECT_EQ(other.texturedTriangleMeshes().slots(), 100) << s.added;
        other.trimPools();
        // After trimming the slots equal the count whatever the step was: 1, 50 or 51.
        EXPECT_EQ(other.texturedPolygons().slots(), s.added);
        EXPECT_EQ(other.triangleMeshes().slots(), s.added);
    }

    // Bones grow one slot at a time.
    for (int i = 1; i <= 3; ++i) {
        body.addBone(&e.bones.emplace_back());
        EXPECT_EQ(body.bones().slots(), i);
    }
}

TEST(BodyTest, BulkAppendsGrowByWholeSteps)
{
    Elements e;
    std::vector<ZaTexturedPolygon*> textured;
    for (int i = 0; i < 120; ++i)
        textured.push_back(e.add(e.texturedPolygons, 1, {}));
    ZaBody body;
    body.appendTexturedPolygons(textured);
    EXPECT_EQ(body.texturedPolygons().count(), 120);
    // 120 elements from an empty pool take three steps of 50. The spare 30 places remain, since a
    // bulk append does not trim.
    EXPECT_EQ(body.texturedPolygons().slots(), 150);
    EXPECT_EQ(body.texturedPolygons()[0], textured[0]);
    EXPECT_EQ(body.texturedPolygons()[119], textured[119]);

    // 30 in 100 slots, then 150 more: two further steps hold 180.
    std::vector<ZaPolygon*> first;
    std::vector<ZaPolygon*> more;
    for (int i = 0; i < 30; ++i)
        body.addPolygon(e.add(e.polygons, 1, {}));
    for (int i = 0; i < 150; ++i)
        more.push_back(e.add(e.polygons, 1, {}));
    body.appendPolygons(more);
    EXPECT_EQ(body.polygons().count(), 180);
    // The new elements bring the count to 180, which is 80 more than the 100 slots hold, and one
    // more step of 100 covers them.
    EXPECT_EQ(body.polygons().slots(), 200);
    // Appended elements follow the 30 already present, in the order of the given list.
    EXPECT_EQ(body.polygons()[30], more[0]);

    // A bulk append that fits changes no slots; an empty one neither.
    std::vector<ZaTriangleMesh*> meshes{e.add(e.meshes, 1, {}), e.add(e.meshes, 1, {})};
    body.appendTriangleMeshes(meshes);
    EXPECT_EQ(body.triangleMeshes().slots(), 100);
    body.appendTriangleMeshes({});
    EXPECT_EQ(body.triangleMeshes().slots(), 100);
    // One mesh repeated 250 times is enough here: the pool takes the same pointer more than once,
    // and 250 entries need three steps of 100.
    std::vector<ZaTexturedTriangleMesh*> texturedMeshes(250, e.add(e.texturedMeshes, 1, {}));
    body.appendTexturedTriangleMeshes(texturedMeshes);
    EXPECT_EQ(body.texturedTriangleMeshes().slots(), 300);

    // Replacing a pool keeps exactly the given elements.
    body.setPolygons(first);
    // Nothing was ever put into first, so this replaces the 180 polygons with an empty list.
    EXPECT_EQ(body.polygons().count(), 0);
    body.setPolygons(more);
    EXPECT_EQ(body.polygons().count(), 150);
    EXPECT_EQ(body.polygons()[149], more[149]);
}

TEST(BodyTest, RemovalMovesThePoolsLastElementIntoTheFreedSlot)
{
    Elements e;
    ZaBody body;
    ZaPolygon* p[4];
    for (ZaPolygon*& polygon : p) {
        polygon = e.add(e.polygons, 1, {});
        body.addPolygon(polygon);
    }
    // The last pointer fills the gap, so p0 p1 p2 p3 becomes p3 p1 p2. The order is not kept,
    // unlike with removeChild, and an index held across a removal may then mean another element.
    body.removePolygonAt(0);
    ASSERT_EQ(body.polygons().count(), 3);
    EXPECT_EQ(body.polygons()[0], p[3]);
    EXPECT_EQ(body.polygons()[1], p[1]);
    EXPECT_EQ(body.polygons()[2], p[2]);
    // Here the freed slot is the last one itself, so the pool only gets shorter and p3 and p1 stay
    // where they are.
    body.removePolygon(p[2]);  // the last one
    ASSERT_EQ(body.polygons().count(), 2);
    EXPECT_EQ(body.polygons()[1], p[1]);
    // Removing an element that the pool does not hold changes nothing.
    body.removePolygon(p[0]);  // no longer in the pool
    EXPECT_EQ(body.polygons().count(), 2);

    ZaTexturedPolygon* t1 = e.add(e.texturedPolygons, 1, {});
    ZaTexturedPolygon* t2 = e.add(e.texturedPolygons, 1, {});
    body.addTexturedPolygon(t1);
    body.addTexturedPolygon(t2);
    body.addTexturedPolygon(t1);
    // The pool holds t1 t2 t1. Slot 0 is freed and the last t1 moves into it, which leaves t1 t2:
    // one call takes out one occurrence, not all of them.
    body.removeTexturedPolygon(t1);  // the first slot holding it
    ASSERT_EQ(body.texturedPolygons().count(), 2);
    EXPECT_EQ(body.texturedPolygons()[0], t1);
    EXPECT_EQ(body.texturedPolygons()[1], t2);
    body.removeTexturedPolygonAt(1);
    EXPECT_EQ(body.texturedPolygons().count(), 1);
}

TEST(BodyTest, ClearingPoolsKeepsNoSlotsAndDeletesNothing)
{
    Elements e;
    ZaBody body;
    ZaBody child;
    body.addChild(&child);
    // The three vertices serve the final check, which looks at the polygon again after the pools
    // have let go of it.
    body.addPolygon(e.add(e.polygons, 1, {0, 0, 0}));
    body.addFlexiblePolygon(e.add(e.flexiblePolygons, 1, {}));
    body.addTexturedPolygon(e.add(e.texturedPolygons, 1, {}));
    body.addTriangleMesh(e.add(e.meshes, 1, {}));
    body.addTexturedTriangleMesh(e.add(e.texturedMeshes, 1, {}));
    body.addBone(&e.bones.emplace_back());

    body.clearPolygons();
    EXPECT_EQ(body.polygons().count(), 0);
    // Clearing gives back the slots as well as the elements, so the pool is again as in a new
    // body.
    EXPECT_EQ(body.polygons().slots(), 0);
    // The other pools still hold elements; emptying one is not enough to make the body count as
    // empty.
    EXPECT_TRUE(body.hasGeometry());
    body.clearBones();
    EXPECT_EQ(body.bones().slots(), 0);
    // clear goes further than the calls for single pools: it drops the child list too.
    body.clear();
    EXPECT_EQ(body.childCount(), 0);
    EXPECT_FALSE(body.hasGeometry());
    EXPECT_EQ(body.texturedTriangleMeshes().slots(), 0);
    EXPECT_EQ(e.polygons.front().vertices.count(), 3) << "the element is untouched";
}

TEST(BodyTest, GeometryMeansAnyPoolButBones)
{
    Elements e;
    using Add = void (*)(ZaBody&, Elements&);
    // One entry per pool, bones left out. The lambdas capture nothing, which is what lets them
    // convert to the plain function pointer type.
    const Add adds[] = {
        [](ZaBody& b, Elements& x) { b.addPolygon(x.add(x.polygons, 1, {})); },
        [](ZaBody& b, Elements& x) { b.addFlexiblePolygon(x.add(x.flexiblePolygons, 1, {})); },
        [](ZaBody& b, Elements& x) { b.addTexturedPolygon(x.add(x.texturedPolygons, 1, {})); },
        [](ZaBody& b, Elements& x) { b.addTriangleMesh(x.add(x.meshes, 1, {})); },
        [](ZaBody& b, Elements& x) { b.addTexturedTriangleMesh(x.add(x.texturedMeshes, 1, {})); },
    };
    for (Add add : adds) {
        // A fresh body per turn means that the one pool just filled has to bring about the answer
        // alone.
        ZaBody body;
        add(body, e);
        EXPECT_TRUE(body.hasGeometry());
    }
    ZaBody bonesOnly;
    bonesOnly.addBone(&e.bones.emplace_back());
    EXPECT_FALSE(bonesOnly.hasGeometry());
}

TEST(BodyTest, CopyTakesTheNodeButNoElementsOrLinks)
{
    Elements e;
    ZaBody parent;
    ZaBody child;
    ZaBody body;
    body.setName("arm");
    body.setId(4);
    body.setParentId(2);
    body.setScale(3.0f);
    ZtCoordSystem t;
    t.setTranslation(ZtPoint(1, 2, 3));
    body.setTransform(t);
    body.setParent(&parent);
    body.addChild(&child);
    body.addPolygon(e.add(e.polygons, 4, {}));
    body.addBone(&e.bones.emplace_back());

    // The pools of the copy start empty, so its elements have to be supplied separately, and
    // giving the copy a new id leaves the original's polygon and bone alone.
    ZaBody copy(body);
    EXPECT_EQ(copy.name(), "arm");
    EXPECT_EQ(copy.id(), 4);
    EXPECT_EQ(copy.parentId(), 2);
    EXPECT_EQ(copy.scale(), 3.0f);
    EXPECT_TRUE(copy.transform() == t);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.childCount(), 0);
    EXPECT_FALSE(copy.hasGeometry());
    EXPECT_EQ(copy.bones().count(), 0);
    EXPECT_EQ(copy.polygons().slots(), 0);
}

TEST(BodyTest, ParentIsSeenAsABody)
{
    ZaBody parent;
    ZaBody child;
    child.setParent(&parent);
    // The pointer comes back as a ZaBody without a cast by the caller.
    ZaBody* seen = child.parent();
    EXPECT_EQ(seen, &parent);
    // Asked through the base type, the body has to name the same parent object.
    const ZaGenericBody& generic = child;
    EXPECT_EQ(generic.parent(), &parent);
}

TEST(BodyTest, NewIdReachesChildrenAndEveryElement)
{
    Elements e;
    ZaBody body;
    // The old id must be in place before the change to 5, because mesh effects are matched against
    // it.
    body.setId(2);
    ZaBody a;
    ZaBody b;
    body.addChild(&a);
    body.addChild(&b);
    // Every element's vertices name the old id 2 and another body 9.
    body.addBone(&e.bones.emplace_back());
    // Bones do not go through Elements::add, so the old id is set by hand.
    e.bones.back().bodyId = 2;
    body.addPolygon(e.add(e.polygons, 2, {2, 9}));
    body.addFlexiblePolygon(e.add(e.flexiblePolygons, 2, {}));
    body.addTexturedPolygon(e.add(e.texturedPolygons, 2, {2}));
    body.addTriangleMesh(e.add(e.meshes, 2, {2, 9, 2}));
    body.addTexturedTriangleMesh(e.add(e.texturedMeshes, 2, {9, 2}));

    // A single call has three effects checked below: the children's parent ids, the body id in the
    // elements of all six pools, and the mesh effects that named the old id.
    body.setId(5);
    EXPECT_EQ(body.id(), 5);
    EXPECT_EQ(a.parentId(), 5);
    EXPECT_EQ(b.parentId(), 5);
    EXPECT_EQ(e.bones.back().bodyId, 5);
    EXPECT_EQ(e.polygons.back().bodyId, 5);
    EXPECT_EQ(e.flexiblePolygons.back().bodyId, 5);
    EXPECT_EQ(e.texturedPolygons.back().bodyId, 5);
    EXPECT_EQ(e.meshes.back().bodyId, 5);
    EXPECT_EQ(e.texturedMeshes.back().bodyId, 5);
    // Meshes move their vertices' effects with the id; polygons do not.
    EXPECT_EQ(Flex2Targets(e.polygons.back().vertices), (std::vector<int>{2, 9}));
    // A caller that wants polygon effects to follow the new id has to call replaceFlex2BodyId as
    // well, which does cover polygons.
    EXPECT_EQ(Flex2Targets(e.texturedPolygons.back().vertices), (std::vector<int>{2}));
    // Only targets equal to the old id change: 2, 9, 2 becomes 5, 9, 5, and the link to body 9
    // stays.
    EXPECT_EQ(Flex2Targets(e.meshes.back().vertices), (std::vector<int>{5, 9, 5}));
    EXPECT_EQ(Flex2Targets(e.texturedMeshes.back().vertices), (std::vector<int>{9, 5}));
}

TEST(BodyTest, Flex2IdsAreRenamedAndCollectedOverPolygonsAndMeshes)
{
    Elements e;
    ZaBody body;
    body.addPolygon(e.add(e.polygons, 1, {3, 4}));
    body.addTexturedPolygon(e.add(e.texturedPolygons, 1, {3}));
    body.addTriangleMesh(e.add(e.meshes, 1, {7, 0, 3}));
    body.addTexturedTriangleMesh(e.add(e.texturedMeshes, 1, {4, 8}));
    // Flexible polygons are not part of the walk.
    ZaFlexiblePolygon* flexible = e.add(e.flexiblePolygons, 1, {});
    flexible->vertices.resize(1);
    flexible->vertices[0].addEffect(new ZaVertexFlex2Effect(1.0f, 3));
    body.addFlexiblePolygon(flexible);

    ZtList<int> ids;
    // The list starts with an id that a textured mesh also names, to show that earlier contents
    // are kept and also count when duplicates are looked for.
    ids.append(8);
    body.collectFlex2BodyIds(ids);
    std::vector<int> collected;
    for (ZtList<int>::Range r(ids); !r.atEnd(); r.next())
        collected.push_back(*r);
    // Starting from 8, the polygon adds 3 and 4, the textured polygon's 3 is already there, the
    // mesh adds only 7, and the textured mesh's 4 and 8 are both known.
    EXPECT_EQ(collected, (std::vector<int>{8, 3, 4, 7}));

    body.replaceFlex2BodyId(3, 6);
    EXPECT_EQ(Flex2Targets(e.polygons.back().vertices), (std::vector<int>{6, 4}));
    EXPECT_EQ(Flex2Targets(e.texturedPolygons.back().vertices), (std::vector<int>{6}));
    // The mesh was built from 7, 0, 3; its middle vertex has no effect, so two targets remain and
    // only the 3 has become 6.
    EXPECT_EQ(Flex2Targets(e.meshes.back().vertices), (std::vector<int>{7, 6}));
    EXPECT_EQ(Flex2Targets(e.texturedMeshes.back().vertices), (std::vector<int>{4, 8}));
    const ZaVertexEffects& flexEffects = flexible->vertices[0].effects;
    // The collected list could not reveal a visit to this pool, since 3 is in it anyway through
    // the polygon. The unchanged target here does.
    EXPECT_EQ(static_cast<const ZaVertexFlex2Effect*>(flexEffects[0])->bodyId, 3);
}

TEST(BodyTest, VerticesAreCollectedPoolByPool)
{
    Elements e;
    ZaBody body;
    ZaTriangleMesh* mesh = e.add(e.meshes, 1, {0});
    ZaPolygon* polygon = e.add(e.polygons, 1, {0, 0});
    ZaTexturedPolygon* textured = e.add(e.texturedPolygons, 1, {0});
    ZaTexturedTriangleMesh* texturedMesh = e.add(e.texturedMeshes, 1, {0, 0});
    // The pools are filled in a different order from the expected one, mesh first and polygon
    // last, so the result must follow the fixed order of the pools and not the order of adding.
    body.addTriangleMesh(mesh);
    body.addTexturedTriangleMesh(texturedMesh);
    body.addTexturedPolygon(textured);
    body.addPolygon(polygon);
    body.addFlexiblePolygon(e.add(e.flexiblePolygons, 1, {0}));

    // The leading null pointer shows that the vertices are appended to what the caller's vector
    // already holds.
    std::vector<ZaVertex*> vertices{nullptr};
    body.collectVertices(vertices);
    // The addresses lead into the elements' own vertex arrays, not to copies, so changes made
    // through them reach the model. The flexible polygon's vertex is missing on purpose.
    const std::vector<ZaVertex*> expected{nullptr,
                                          &polygon->vertices[0],
                                          &polygon->vertices[1],
                                          &textured->vertices[0],
                                          &mesh->vertices[0],
                                          &texturedMesh->vertices[0],
                                          &texturedMesh->vertices[1]};
    EXPECT_EQ(vertices, expected);
}

TEST(BodyTest, CopyToBodyObjTakesIdsNameAndTransformButNotTheScale)
{
    ZaBody body;
    body.setName("leg");
    body.setId(6);
    body.setParentId(3);
    body.setScale(2.0f);
    ZtCoordSystem t;
    t.setTranslation(ZtPoint(0, 5, 0));
    body.setTransform(t);

    ZaBodyObj node;
    ZaBodyObj child;
    // The child hangs on the target node, not on the body, to show that the copied id is also
    // handed on to children the node already has.
    node.addChild(&child);
    body.copyToBodyObj(node);
    EXPECT_EQ(node.name(), "leg");
    EXPECT_EQ(node.id(), 6);
    EXPECT_EQ(node.parentId(), 3);
    EXPECT_TRUE(node.transform() == t);
    // This is the node's own initial scale; the body's 2 is not carried over, so a caller that
    // needs it must set it separately.
    EXPECT_EQ(node.scale(), 1.0f);
    EXPECT_EQ(child.parentId(), 6);
}

} // namespace

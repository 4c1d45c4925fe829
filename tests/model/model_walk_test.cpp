// Walking helpers and element indexers: removing a polygon keeps the body's
// pool and the model's list compact (the last element takes the freed
// place in each), tells the indexer about the move and deletes the polygon
// once; a search indexer finds the first entry and needs no bookkeeping;
// material ids are remapped over a whole subtree; subtrees move between
// id-indexed arrays; counting and relinking read the body array as it is.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaElementIndexer.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaModel.h"
#include "model/ZaModelWalk.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

namespace {

// Grows the id-indexed array until slot id exists, then links the body both ways if its parent is
// already in place. Parents must therefore be placed before their children. A body whose parent id
// is negative, beyond the array or names an empty slot keeps that id but gets no parent pointer,
// which the relinking test uses with parent id 9.
ZaBody* PlaceBody(ZaModel& model, int id, int parentId)
{
    // Ids may skip numbers: placing 3 right after 1 leaves slot 2 empty, and the null check below
    // relies on such slots reading as nullptr.
    if (model.bodies.count() <= id)
        model.bodies.resize(id + 1);
    ZaBody* body = new ZaBody;
    body->setId(id);
    body->setParentId(parentId);
    model.bodies[id] = body;
    if (parentId >= 0 && parentId < model.bodies.count() && model.bodies[parentId] != nullptr) {
        body->setParent(model.bodies[parentId]);
        model.bodies[parentId]->addChild(body);
    }
    return body;
}

// Puts the new element in the model-wide list only. The body's own pool does not learn of it, so a
// caller that needs both must also call the body's add method. T needs public bodyId and
// materialId fields.
template <class T>
T* AddElement(std::vector<T*>& list, int bodyId, int materialId)
{
    T* element = new T;
    element->bodyId = bodyId;
    element->materialId = materialId;
    list.push_back(element);
    return element;
}

// Registers the polygon in both places a removal has to update, the model's list and the pool of
// its body. The body must already be placed, since its slot is dereferenced.
ZaPolygon* AddPolygon(ZaModel& model, int bodyId, int vertices = 0)
{
    ZaPolygon* p = AddElement(model.polygons, bodyId, 0);
    p->vertices.resize(vertices);
    // Sizing the vertices array directly leaves vertexCount alone, so it is set by hand to keep
    // the two equal.
    p->vertexCount = vertices;
    model.bodies[bodyId]->addPolygon(p);
    return p;
}

ZaTexturedPolygon* AddTexturedPolygon(ZaModel& model, int bodyId)
{
    ZaTexturedPolygon* p = AddElement(model.texturedPolygons, bodyId, 0);
    model.bodies[bodyId]->addTexturedPolygon(p);
    return p;
}

// Records what the removal tells it, on top of searching.
struct RecordingIndexer : ZaElementSearchIndexer<ZaPolygon> {
    explicit RecordingIndexer(const std::vector<ZaPolygon*>* list) : ZaElementSearchIndexer(list) {}
    // Overriding both notifications only to record them leaves indexOf as the inherited search, so
    // removal still finds its element through the live list.
    void remove(ZaPolygon* p) override { removed.push_back(p); }
    void setIndex(ZaPolygon* p, int i) override { moves.emplace_back(p, i); }
    std::vector<ZaPolygon*> removed;
    std::vector<std::pair<ZaPolygon*, int>> moves;
};

TEST(ElementIndexerTest, SearchFindsTheFirstEntryAndKeepsNothing)
{
    ZaPolygon a, b, c;
    std::vector<ZaPolygon*> list;
    // The indexer is built while the list is still empty and is not told of the later assignment.
    // It finds the new entries because it holds a pointer to the list, not a copy.
    ZaElementSearchIndexer<ZaPolygon> indexer(&list);
    ZaElementIndexer<ZaPolygon>& base = indexer;
    EXPECT_EQ(base.indexOf(&a), -1) << "empty list";
    list = {&b, &a, &c, &a};
    EXPECT_EQ(base.indexOf(&a), 1) << "first of two";
    EXPECT_EQ(base.indexOf(&c), 2);
    EXPECT_EQ(base.indexOf(nullptr), -1);
    // Neither call may change an answer: a is still found at 1 and c at 2, because positions come
    // from searching the list and not from what the indexer was told.
    base.remove(&a);
    base.setIndex(&c, 0);
    EXPECT_EQ(base.indexOf(&a), 1);
    EXPECT_EQ(base.indexOf(&c), 2);
    // The list itself is the index: a move is seen at once.
    list[0] = &c;
    list.pop_back();
    // The list is now c, a, c, so the search stops at 0 although c also stands at its old place,
    // 2.
    EXPECT_EQ(base.indexOf(&c), 0);

    ZaTexturedPolygon t;
    // A null entry ahead of the target has to be passed over without being dereferenced.
    std::vector<ZaTexturedPolygon*> textured{nullptr, &t};
    EXPECT_EQ(ZaElementSearchIndexer<ZaTexturedPolygon>(&textured).indexOf(&t), 1);
}

TEST(ModelWalkTest, RemovingTheFirstOfThreePolygons)
{
    ZaModel model;
    PlaceBody(model, 0, -1);
    PlaceBody(model, 1, 0);
    ZaPolygon* first = AddPolygon(model, 1);
    ZaPolygon* second = AddPolygon(model, 1);
    ZaPolygon* third = AddPolygon(model, 1);
    RecordingIndexer indexer(&model.polygons);
    // The arguments are the body id and the slot within that body's pool. The polygon is deleted
    // in here, so afterwards the pointer first may be compared but not dereferenced.
    model.removePolygon(1, 0, indexer);
    const ZaElementPool<ZaPolygon>& pool = model.bodies[1]->polygons();
    ASSERT_EQ(pool.count(), 2);
    EXPECT_EQ(pool[0], third);
    EXPECT_EQ(pool[1], second);
    EXPECT_EQ(model.polygons, (std::vector<ZaPolygon*>{third, second}));
    EXPECT_EQ(indexer.removed, (std::vector<ZaPolygon*>{first}));
    // The third polygon changes place in the pool and in the list, yet the indexer is to hear of
    // one move only, to index 0.
    ASSERT_EQ(indexer.moves.size(), 1u);
    EXPECT_EQ(indexer.moves[0], std::make_pair(third, 0));
}

TEST(ModelWalkTest, RemovalKeepsBodyAndModelOrdersApart)
{
    // The model's list interleaves two bodies: a1 b1 a2 b2.
    ZaModel model;
    PlaceBody(model, 0, -1);
    PlaceBody(model, 1, 0);
    PlaceBody(model, 2, 0);
    ZaPolygon* a1 = AddPolygon(model, 1);
    ZaPolygon* b1 = AddPolygon(model, 2);
    AddPolygon(model, 1);  // a2
    ZaPolygon* b2 = AddPolygon(model, 2);

    // Slot 1 in the pool of body 1 is index 2 in the list a1 b1 a2 b2. The pool just loses its
    // end, while in the list b2 drops into index 2, so the two positions must be worked out
    // separately.
    model.removePolygon(1, 1);  // a2: last in its pool, not last in the list
    EXPECT_EQ(model.bodies[1]->polygons().elements(), (std::vector<ZaPolygon*>{a1}));
    EXPECT_EQ(model.polygons, (std::vector<ZaPolygon*>{a1, b1, b2}));

    RecordingIndexer indexer(&model.polygons);
    model.removePolygon(2, 1, indexer);  // b2: last everywhere, nothing moves
    EXPECT_EQ(model.polygons, (std::vector<ZaPolygon*>{a1, b1}));
    EXPECT_TRUE(indexer.moves.empty());

    // Ids and slots the model does not have change nothing.
    for (auto [body, slot] : {std::pair{-1, 0}, {7, 0}, {1, 1}, {1, -1}, {0, 0}})
        model.removePolygon(body, slot);
    // The calls above cover a negative body id, an id past the array, a slot just past a pool of
    // one, a negative slot and a body whose pool is empty.
    EXPECT_EQ(model.polygons, (std::vector<ZaPolygon*>{a1, b1}));
}

TEST(ModelWalkTest, RemovingTexturedPolygons)
{
    ZaModel model;
    PlaceBody(model, 0, -1);
    PlaceBody(model, 1, 0);
    ZaTexturedPolygon* t[3];
    for (ZaTexturedPolygon*& p : t)
        p = AddTexturedPolygon(model, 1);
    model.removeTexturedPolygon(1, 1);
    EXPECT_EQ(model.bodies[1]->texturedPolygons().elements(), (std::vector<ZaTexturedPolygon*>{t[0], t[2]}));
    EXPECT_EQ(model.texturedPolygons, (std::vector<ZaTexturedPolygon*>{t[0], t[2]}));
    // Slot 0 is removed twice on purpose: after the first call t[2] has moved from slot 1 into
    // slot 0, and the second call empties the pool.
    model.removeTexturedPolygon(1, 0);
    model.removeTexturedPolygon(1, 0);
    EXPECT_TRUE(model.texturedPolygons.empty());
    EXPECT_EQ(model.bodies[1]->texturedPolygons().count(), 0);
}

TEST(ModelWalkTest, MaterialIdsAreRemappedOverTheSubtree)
{
    // 0 - 1 - 2, and 3 beside 1.
    ZaModel model;
    PlaceBody(model, 0, -1);
    PlaceBody(model, 1, 0);
    PlaceBody(model, 2, 1);
    PlaceBody(model, 3, 0);
    ZaPolygon* p1 = AddPolygon(model, 1);
    p1->materialId = 1;
    ZaPolygon* p2 = AddPolygon(model, 2);
    p2->materialId = 2;
    ZaPolygon* outside = AddPolygon(model, 3);
    outside->materialId = 1;
    ZaTexturedPolygon* t = AddTexturedPolygon(model, 2);
    t->materialId = 1;
    ZaBone* bone = AddElement(model.bones, 2, 1);
    model.bodies[2]->addBone(bone);
    ZaTriangleMesh* mesh = AddElement(model.triangleMeshes, 1, 2);
    model.bodies[1]->addTriangleMesh(mesh);
    ZaTexturedTriangleMesh* texturedMesh = AddElement(model.texturedTriangleMeshes, 2, 1);
    model.bodies[2]->addTexturedTriangleMesh(texturedMesh);
    ZaFlexiblePolygon* flexible = AddElement(model.flexiblePolygons, 1, 1);
    model.bodies[1]->addFlexiblePolygon(flexible);

    // The walk starts at body 1 and reaches body 2 as its child, while body 3 is a sibling and
    // keeps its id 1. With only 1 mapped to 5, the elements that carried 2 fall to 0.
    model.remapMaterialIds(model.bodies[1], std::map<int, int>{{1, 5}});
    EXPECT_EQ(p1->materialId, 5);
    EXPECT_EQ(p2->materialId, 0) << "an id the map lacks becomes 0";
    EXPECT_EQ(t->materialId, 5);
    EXPECT_EQ(bone->materialId, 5);
    EXPECT_EQ(mesh->materialId, 0);
    EXPECT_EQ(texturedMesh->materialId, 5);
    EXPECT_EQ(flexible->materialId, 1) << "flexible polygons keep their ids";
    EXPECT_EQ(outside->materialId, 1) << "outside the subtree";
}

TEST(ModelWalkTest, SubtreesMoveBetweenArrays)
{
    ZaModel model;
    PlaceBody(model, 0, -1);
    PlaceBody(model, 1, 0);
    PlaceBody(model, 2, 1);
    PlaceBody(model, 3, 2);
    PlaceBody(model, 4, 0);
    // Only the pointers are copied. The model's own array stays whole, so it can supply the
    // expected values below and still hold the bodies at the end.
    ZtDArray<ZaBody*> source(model.bodies);
    ZtDArray<ZaBody*> target(5);
    ZaMoveBodySubtree(source, target, model.bodies[1]);
    for (int id = 0; id < 5; ++id) {
        const bool moved = id >= 1 && id <= 3;
        EXPECT_EQ(source[id], moved ? nullptr : model.bodies[id]) << id;
        EXPECT_EQ(target[id], moved ? model.bodies[id] : nullptr) << id;
    }
    // A target without a slot for every id takes what it can hold.
    ZtDArray<ZaBody*> again(model.bodies);
    // Three slots hold ids 0 to 2, so bodies 1 and 2 move while body 3 has nowhere to go and must
    // stay in the source instead of being lost.
    ZtDArray<ZaBody*> small(3);
    ZaMoveBodySubtree(again, small, model.bodies[1]);
    EXPECT_EQ(small[1], model.bodies[1]);
    EXPECT_EQ(small[2], model.bodies[2]);
    EXPECT_EQ(again[3], model.bodies[3]);
}

TEST(ModelWalkTest, DeepChainsAreWalkedWithoutRecursion)
{
    constexpr int kDepth = 200000;
    ZaModel model;
    // Sized once up front and linked by hand, since PlaceBody would resize the array for each of
    // the 200000 bodies.
    model.bodies.resize(kDepth);
    ZaBody* parent = nullptr;
    for (int id = 0; id < kDepth; ++id) {
        ZaBody* body = new ZaBody;
        body->setId(id);
        body->setParentId(id - 1);
        body->setParent(parent);
        if (parent != nullptr)
            parent->addChild(body);
        model.bodies[id] = body;
        parent = body;
    }
    // The bone hangs on the deepest body, so its new id shows that the walk got to the end of the
    // chain. One call frame per body could exhaust the stack at this depth.
    ZaBone* bone = AddElement(model.bones, kDepth - 1, 3);
    model.bodies[kDepth - 1]->addBone(bone);
    model.remapMaterialIds(model.bodies[0], std::map<int, int>{{3, 4}});
    EXPECT_EQ(bone->materialId, 4);
    ZtDArray<ZaBody*> target(kDepth);
    ZaMoveBodySubtree(model.bodies, target, model.bodies[0]);
    EXPECT_NE(target[kDepth - 1], nullptr);
    EXPECT_EQ(model.bodies[kDepth - 1], nullptr);
    // The bodies now live in target; hand them back for the model to free.
    model.bodies = target;
}

TEST(ModelWalkTest, CountsAndRelinking)
{
    ZaModel model;
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.bodyCount(), 0);
    PlaceBody(model, 0, -1);
    EXPECT_FALSE(model.isEmpty());
    EXPECT_EQ(model.bodyCount(), 0) << "the root is not counted";
    PlaceBody(model, 1, 0);
    PlaceBody(model, 3, 1);
    PlaceBody(model, 4, 9);  // a parent id beyond the array
    // Bodies 1, 3 and 4 count; the empty slot 2 and the root do not. Body 4 has no parent link, so
    // a count that followed child links from the root would miss it.
    EXPECT_EQ(model.bodyCount(), 3);

    // These three lines make pointers and parent ids disagree. Relinking must trust the ids: body
    // 3 gets body 1 back, body 4 loses its pointer because id 9 is out of range, and body 1 loses
    // its own because of -1.
    model.bodies[3]->setParent(nullptr);
    model.bodies[4]->setParent(model.bodies[0]);
    model.bodies[1]->setParentId(-1);
    model.relinkParents();
    EXPECT_EQ(model.bodies[3]->parent(), model.bodies[1]);
    EXPECT_EQ(model.bodies[4]->parent(), nullptr);
    EXPECT_EQ(model.bodies[1]->parent(), nullptr);
    EXPECT_EQ(model.bodies[0]->parent(), nullptr);

    AddPolygon(model, 1, 3);
    AddPolygon(model, 3, 4);
    // From here on the elements go into the model's lists without being added to a body, so the
    // total has to come from those lists.
    ZaTriangleMesh* mesh = AddElement(model.triangleMeshes, 1, 0);
    mesh->vertices.resize(5);
    ZaTexturedTriangleMesh* texturedMesh = AddElement(model.texturedTriangleMeshes, 1, 0);
    texturedMesh->vertices.resize(6);
    ZaTexturedPolygon* textured = AddElement(model.texturedPolygons, 1, 0);
    textured->vertices.resize(7);
    ZaFlexiblePolygon* flexible = AddElement(model.flexiblePolygons, 1, 0);
    flexible->vertices.resize(100);
    // The sum is 25; the 100 vertices of the flexible polygon are left out.
    EXPECT_EQ(model.vertexCount(), 3 + 4 + 5 + 6 + 7);
}

} // namespace

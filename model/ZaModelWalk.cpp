/*
 * Walks trees of bodies and keeps a model's elements consistent between two places: the model's
 * flat lists and the pools of the bodies. Bodies sit in arrays indexed by their id, and ids are
 * checked against the array before use. Subtree operations share one walk that applies a function
 * to each body. Removing a polygon takes it out of the body's pool first, then out of the model's
 * list, and deletes it last.
 */
#include "model/ZaModelWalk.h"

#include <vector>

#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaModel.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

namespace {

// Calls visit for the body and each of its descendants, parents before
// children and children in order. The walk keeps its own stack, so a deep
// chain of bodies costs no call depth.
template <class Visit>
void ForEachInSubtree(ZaBody* top, Visit visit)
{
    if (top == nullptr)
        return;
    std::vector<ZaBody*> pending{top};
    while (!pending.empty()) {
        ZaBody* body = pending.back();
        pending.pop_back();
        visit(body);
        // Children are pushed last to first so that the first comes off the stack next: for
        // children A and B, A and all its descendants are visited before B. The body is read after
        // visit returns, so visit must not delete it.
        for (int i = body->childCount() - 1; i >= 0; --i)
            pending.push_back(static_cast<ZaBody*>(body->child(i)));
    }
}

// A slot may exist and still be null, so callers that need a body test for that as well.
bool HasSlot(const ZtArray<ZaBody*>& bodies, int id)
{
    return id >= 0 && id < bodies.count();
}

// Removes element p, which stood in a body's pool, from the model's list:
// the list's last element takes its place. The element is deleted.
template <class T>
void RemoveFromList(std::vector<T*>& list, T* p, ZaElementIndexer<T>& indexer)
{
    const int k = indexer.indexOf(p);
    indexer.remove(p);
    // In a list of five with k = 1, the element at 4 moves to 1, the indexer learns its new index
    // and the list shrinks to four. List order is therefore not kept. An element not found leaves
    // the list alone but is still deleted.
    if (k >= 0 && std::size_t(k) < list.size()) {
        const std::size_t last = list.size() - 1;
        if (std::size_t(k) < last) {
            list[std::size_t(k)] = list[last];
            indexer.setIndex(list[std::size_t(k)], k);
        }
        list.pop_back();
    }
    delete p;
}

} // namespace

void ZaMoveBodySubtree(ZtArray<ZaBody*>& source, ZtArray<ZaBody*>& target, ZaBody* body)
{
    ForEachInSubtree(body, [&](ZaBody* b) {
        const int id = b->id();
        // Both arrays are checked before either is written, so a body that has no slot in the
        // target keeps its slot in the source.
        if (!HasSlot(source, id) || !HasSlot(target, id))
            return;
        source[id] = nullptr;
        target[id] = b;
    });
}

void ZaModel::relinkParents()
{
    // Starts at slot 1, so a body in slot 0 keeps the parent it has.
    for (int i = 1; i < bodies.count(); ++i) {
        ZaBody* body = bodies[i];
        if (body == nullptr)
            continue;
        const int parentId = body->parentId();
        // A parent id outside the array, or one whose slot is empty, gives a null parent.
        body->setParent(HasSlot(bodies, parentId) ? bodies[parentId] : nullptr);
    }
}

// Counts slots, not bodies: an array of null slots is not empty, though bodyCount gives 0 for it.
bool ZaModel::isEmpty() const
{
    return bodies.count() == 0;
}

int ZaModel::bodyCount() const
{
    int n = 0;
    for (int i = 1; i < bodies.count(); ++i) {
        if (bodies[i] != nullptr)
            ++n;
    }
    return n;
}

// collectVertices sizes its array by this sum and fills it from the same four lists, so the two
// must change together.
int ZaModel::vertexCount() const
{
    int n = 0;
    auto add = [&n](const auto& list) {
        for (const auto* element : list) {
            if (element != nullptr)
                n += element->vertices.count();
        }
    };
    add(polygons);
    add(texturedPolygons);
    add(triangleMeshes);
    add(texturedTriangleMeshes);
    return n;
}

void ZaModel::remapMaterialIds(ZaBody* body, const std::map<int, int>& map)
{
    // An id that the map lacks becomes 0; it does not keep its old value.
    auto remap = [&map](int& id) {
        const auto found = map.find(id);
        id = found != map.end() ? found->second : 0;
    };
    ForEachInSubtree(body, [&](ZaBody* b) {
        for (ZaPolygon* p : b->polygons().elements())
            remap(p->materialId);
        for (ZaBone* bone : b->bones().elements())
            remap(bone->materialId);
        for (ZaTexturedPolygon* p : b->texturedPolygons().elements())
            remap(p->materialId);
        for (ZaTriangleMesh* m : b->triangleMeshes().elements())
            remap(m->materialId);
        for (ZaTexturedTriangleMesh* m : b->texturedTriangleMeshes().elements())
            remap(m->materialId);
    });
}

// Here i is a position in the body's pool, not in the model's list; the indexer finds the latter.
// Bad ids and positions are ignored.
void ZaModel::removePolygon(int bodyId, int i, ZaElementIndexer<ZaPolygon>& indexer)
{
    if (!HasSlot(bodies, bodyId) || bodies[bodyId] == nullptr)
        return;
    ZaBody* body = bodies[bodyId];
    if (i < 0 || i >= body->polygons().count())
        return;
    // The pointer is fetched before the pool drops it, as it is needed to find and delete the
    // element.
    ZaPolygon* p = body->polygons()[i];
    body->removePolygonAt(i);
    RemoveFromList(polygons, p, indexer);
}

void ZaModel::removePolygon(int bodyId, int i)
{
    // This indexer lasts for one call; a caller removing many polygons can keep its own and use
    // the other overload.
    ZaElementSearchIndexer<ZaPolygon> indexer(&polygons);
    removePolygon(bodyId, i, indexer);
}

void ZaModel::removeTexturedPolygon(int bodyId, int i, ZaElementIndexer<ZaTexturedPolygon>& indexer)
{
    if (!HasSlot(bodies, bodyId) || bodies[bodyId] == nullptr)
        return;
    ZaBody* body = bodies[bodyId];
    if (i < 0 || i >= body->texturedPolygons().count())
        return;
    ZaTexturedPolygon* p = body->texturedPolygons()[i];
    body->removeTexturedPolygonAt(i);
    RemoveFromList(texturedPolygons, p, indexer);
}

void ZaModel::removeTexturedPolygon(int bodyId, int i)
{
    ZaElementSearchIndexer<ZaTexturedPolygon> indexer(&texturedPolygons);
    removeTexturedPolygon(bodyId, i, indexer);
}

// Adding, finding, renumbering and removing the bodies and elements of a
// model, keeping every element once in the model's list of its kind and
// once in the pool of its body.
#include <cctype>
#include <istream>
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

// The body array is indexed by id, so an id sizes it: ids beyond this are
// refused instead of asking for a huge array (or overflowing id + 1).
constexpr int kMaxBodyId = 1 << 24;

// Both ends are valid: 0 is the root's id, and the largest id, 16777216, makes the array at most
// 16777217 slots long, which still fits an int.
bool ValidBodyId(int id)
{
    return id >= 0 && id <= kMaxBodyId;
}

// The body stored at the slot, null for a slot the array lacks.
ZaBody* BodyAt(const ZtDArray<ZaBody*>& bodies, int id)
{
    // A negative id, such as the parent id -1 of the root, gives null too, so callers can pass an
    // id on without testing its range first.
    if (id < 0 || id >= bodies.count()) return nullptr;
    return bodies[id];
}

// Cuts trailing empty slots, never below one slot.
void TrimBodies(ZtDArray<ZaBody*>& bodies)
{
    // With six slots of which 0 and 2 are filled, last runs from 5 down to 2 and three slots
    // remain. Empty slots below the last filled one stay, because a slot's index is the body's id
    // and must not shift.
    if (bodies.count() > 1 && bodies[bodies.count() - 1] == nullptr) {
        int last = bodies.count() - 1;
        while (last >= 1 && bodies[last] == nullptr)
            --last;
        bodies.resize(last < 1 ? 1 : last + 1);
    }
    if (bodies.count() > 0 && bodies.data() == nullptr)
        ZtPostError("Memory allocation error.");
}

// One pass: the elements of the body go to out, the others stay in order.
template <class T>
void ExtractByBody(std::vector<T*>& elements, std::vector<T*>& out, int bodyId)
{
    // kept never runs ahead of the element being read, so writing back into the same vector
    // overwrites only entries already visited. With body ids 1, 2, 1, 3 and bodyId 1, out gains
    // two elements and the list is left with 2, 3. Null entries count as others and stay.
    std::size_t kept = 0;
    for (T* element : elements) {
        if (element != nullptr && element->bodyId == bodyId)
            out.push_back(element);
        else
            elements[kept++] = element;
    }
    // Without this cut, stale pointers would remain past kept, so that an element could stand in
    // the list twice or both here and in out, and later be deleted twice.
    elements.resize(kept);
}

// The pools hold the same pointers, so callers clear them before coming here. Null entries are
// harmless to delete.
template <class T>
void DeleteAll(std::vector<T*>& elements)
{
    for (T* element : elements)
        delete element;
    elements.clear();
}

// Depth first from the body, children in order, without recursion so that a
// long chain of bodies cannot exhaust the stack.
template <class Visit>
void WalkSubtree(const ZaBody* body, Visit visit)
{
    // The children are read after the visit, so visit must leave the body alive. The child links
    // must not form a loop, or the stack would never drain.
    std::vector<const ZaBody*> stack;
    if (body != nullptr) stack.push_back(body);
    while (!stack.empty()) {
        const ZaBody* b = stack.back();
        stack.pop_back();
        visit(b);
        // Pushed last to first because the stack returns the newest entry first: for children A,
        // B, C the walk takes A, then everything below A, then B.
        for (int i = b->childCount() - 1; i >= 0; --i) {
            const ZaBody* child = static_cast<const ZaBody*>(b->child(i));
            if (child != nullptr) stack.push_back(child);
        }
    }
}

}  // namespace

// The model keeps a copy and the caller keeps its own body. A parent should be added before its
// children: a missing parent is no error, it just leaves the body unlinked, and adding that parent
// later does not link it.
ZaBody* ZaModel::addBody(const ZaBody& body)
{
    const int id = body.id();
    if (!ValidBodyId(id)) {
        ZtPostError("Body id %d is not a valid body id.", id);
        return nullptr;
    }
    if (BodyAt(bodies, id) != nullptr) {
        ZtPostError("Body id %d is already in use.", id);
        return nullptr;
    }
    ZaBody* copy = new ZaBody(body);
    if (!ZaCheckAllocation(copy)) return nullptr;
    // Body 0 is the root and gets no parent, whatever its parent id says. For the others the
    // parent is looked up before the copy has its slot, so a body naming itself as parent finds
    // the slot empty and cannot become its own child.
    if (id != 0) {
        const int p = copy->parentId();
        ZaBody* parent = BodyAt(bodies, p);
        copy->setParent(parent);
        if (parent != nullptr) parent->addChild(copy);
    }
    // Adding id 9 to an array of four slots makes it ten long. Slots 4 to 8 must then read as
    // null, which is how BodyAt tells that no body has that id.
    if (id >= bodies.count()) bodies.resize(id + 1);
    bodies[id] = copy;
    return copy;
}

// Fills a local body and hands it to the other overload, so the id checks and the linking exist
// once. The returned pointer is the model's copy, not the local.
ZaBody* ZaModel::addBody(int id, int parentId, const char* name, const ZtCoordSystem& transform)
{
    ZaBody body;
    body.setId(id);
    body.setParentId(parentId);
    body.setName(ZtStr(name));
    body.setTransform(transform);
    return addBody(body);
}

// When slot 0 is already filled this posts an error and returns null, not the existing root, so
// look for a root before calling.
ZaBody* ZaModel::addReferenceSystemZero()
{
    return addBody(0, -1, "ReferenceSystemZero", ZtIdentityCoordSystem);
}

// addBody does not refuse a repeated name; the scan goes by rising id, so the body with the lowest
// id wins.
ZaBody* ZaModel::findBody(const char* name) const
{
    if (name == nullptr) return nullptr;
    for (int i = 0; i < bodies.count(); ++i) {
        if (bodies[i] != nullptr && bodies[i]->name() == name) return bodies[i];
    }
    return nullptr;
}

void ZaModel::setBodyId(ZaBody* body, int newId)
{
    if (body == nullptr) return;
    const int oldId = body->id();
    // Compares the pointer and not just the id: a body that is not in this model may carry an id
    // used here, and going on would renumber the elements of a different body.
    if (BodyAt(bodies, oldId) != body) {
        ZtPostError("Body id %d does not name a body of the model.", oldId);
        return;
    }
    if (newId == oldId) return;
    if (!ValidBodyId(newId)) {
        ZtPostError("Body id %d is not a valid body id.", newId);
        return;
    }
    if (BodyAt(bodies, newId) != nullptr) {
        ZtPostError("Body id %d is already in use.", newId);
        return;
    }

    // All checks are done by now, so a refused change leaves the model as it was.
    body->setId(newId);
    // These loops cover the model's whole lists, not just the pools of this body, because an
    // element of another body can hold a vertex effect that names this one.
    for (ZaPolygon* polygon : polygons)
        if (polygon != nullptr) polygon->changeBodyId(oldId, newId);
    for (ZaTexturedPolygon* polygon : texturedPolygons)
        if (polygon != nullptr) polygon->changeBodyId(oldId, newId);
    for (ZaTriangleMesh* mesh : triangleMeshes)
        if (mesh != nullptr) mesh->changeBodyId(oldId, newId);
    for (ZaTexturedTriangleMesh* mesh : texturedTriangleMeshes)
        if (mesh != nullptr) mesh->changeBodyId(oldId, newId);
    for (ZaBone* bone : bones)
        if (bone != nullptr && bone->bodyId == oldId) bone->bodyId = newId;
    for (ZaFlexiblePolygon* polygon : flexiblePolygons)
        if (polygon != nullptr && polygon->bodyId == oldId) polygon->bodyId = newId;
    for (ZaMuscle* muscle : muscles)
        if (muscle != nullptr && muscle->hasBodyId(oldId)) muscle->replaceBodyId(oldId, newId);

    // Trimming comes last: moving id 9 to 3 empties slot 9, and the array then shrinks to its
    // highest filled slot. Trimming before the new slot is filled could cut off the very slot
    // about to be written.
    bodies[oldId] = nullptr;
    if (newId >= bodies.count()) bodies.resize(newId + 1);
    bodies[newId] = body;
    TrimBodies(bodies);
}

// Only finds the body; newId is checked by the overload it calls.
void ZaModel::setBodyId(int oldId, int newId)
{
    ZaBody* body = BodyAt(bodies, oldId);
    if (body == nullptr) {
        ZtPostError("Body id %d does not name a body of the model.", oldId);
        return;
    }
    setBodyId(body, newId);
}

void ZaModel::swapBodyIds(int a, int b)
{
    ZaBody* first = BodyAt(bodies, a);
    ZaBody* second = BodyAt(bodies, b);
    if (first == nullptr || second == nullptr || a == b) return;
    first->setId(b);
    second->setId(a);
    bodies[a] = second;
    bodies[b] = first;
}

// The children move up to the parent of the removed body: removing 5, with parent 2 and children 6
// and 8, makes 6 and 8 children of 2.
void ZaModel::removeBody(ZaBody* body)
{
    if (body == nullptr) return;
    const int id = body->id();
    ZaBody* parent = body->parent();
    // The root has no parent and so cannot be removed, and neither can a body that was left
    // unlinked. Such a call returns without an error.
    if (BodyAt(bodies, id) != body || parent == nullptr) return;

    // Must run while the body still stands in its slot, since removeBones finds it by id and does
    // nothing for an empty slot.
    removeBones(id);
    parent->removeChild(body);
    // The children are read from the body itself, so it can be deleted only after this loop.
    for (int i = 0; i < body->childCount(); ++i) {
        ZaBodyObj* child = body->child(i);
        if (child == nullptr) continue;
        child->setParentId(parent->id());
        child->setParent(parent);
        parent->addChild(child);
    }
    delete body;
    bodies[id] = nullptr;
    TrimBodies(bodies);
}

// Starts at the root, so bodies left unlinked are not reached.
void ZaModel::collectLeafBodies(ZtList<ZaBody*>& list) const
{
    collectSubtreeLeafBodies(list, BodyAt(bodies, 0));
}

// The starting body is itself a leaf when it has no children, and a null body adds nothing. The
// walk sees const bodies, while the list hands them out for change, hence the cast.
void ZaModel::collectSubtreeLeafBodies(ZtList<ZaBody*>& list, const ZaBody* body) const
{
    WalkSubtree(body, [&list](const ZaBody* b) {
        if (b->childCount() == 0) list.append(const_cast<ZaBody*>(b));
    });
}

void ZaModel::collectBodyNames(std::set<ZtStr>& names) const
{
    const ZaBody* root = BodyAt(bodies, 0);
    // The root is left out by comparing pointers, not names, so a different body that shares the
    // root's name is still collected.
    WalkSubtree(root, [&names, root](const ZaBody* b) {
        if (b != root) names.insert(b->name());
    });
}

// Unlike collectBodyNames, this includes the name of the starting body.
void ZaModel::collectSubtreeBodyNames(std::set<ZtStr>& names, const ZaBody* body) const
{
    WalkSubtree(body, [&names](const ZaBody* b) { names.insert(b->name()); });
}

namespace {

// The body that an element add needs; posts the error when there is none.
ZaBody* TargetBody(const ZtDArray<ZaBody*>& bodies, int bodyId)
{
    ZaBody* body = BodyAt(bodies, bodyId);
    if (body == nullptr) ZtPostError("Body id %d does not name a body of the model.", bodyId);
    return body;
}

}  // namespace

// The body is looked up before anything is allocated, so an unknown id leaves nothing to undo. The
// list and the pool hold the same pointer; the element is deleted through the list, as
// removePolygons shows.
ZaPolygon* ZaModel::addPolygon(int bodyId, const ZaPolygon& polygon)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return nullptr;
    ZaPolygon* copy = new ZaPolygon(polygon);
    if (!ZaCheckAllocation(copy)) return nullptr;
    polygons.push_back(copy);
    body->addPolygon(copy);
    body->trimPools();
    return copy;
}

ZaTexturedPolygon* ZaModel::addTexturedPolygon(int bodyId, const ZaTexturedPolygon& polygon)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return nullptr;
    ZaTexturedPolygon* copy = new ZaTexturedPolygon(polygon);
    if (!ZaCheckAllocation(copy)) return nullptr;
    texturedPolygons.push_back(copy);
    body->addTexturedPolygon(copy);
    body->trimPools();
    return copy;
}

ZaTriangleMesh* ZaModel::addTriangleMesh(int bodyId, const ZaTriangleMesh& mesh)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return nullptr;
    ZaTriangleMesh* copy = new ZaTriangleMesh(mesh);
    if (!ZaCheckAllocation(copy)) return nullptr;
    triangleMeshes.push_back(copy);
    body->addTriangleMesh(copy);
    body->trimPools();
    return copy;
}

ZaTexturedTriangleMesh* ZaModel::addTexturedTriangleMesh(int bodyId,
                                                         const ZaTexturedTriangleMesh& mesh)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return nullptr;
    ZaTexturedTriangleMesh* copy = new ZaTexturedTriangleMesh(mesh);
    if (!ZaCheckAllocation(copy)) return nullptr;
    texturedTriangleMeshes.push_back(copy);
    body->addTexturedTriangleMesh(copy);
    body->trimPools();
    return copy;
}

// Nothing is returned, so a refused bone shows only in the posted error.
void ZaModel::addBone(const ZaBone& bone)
{
    // Without its body the bone would stand in no pool.
    ZaBody* body = TargetBody(bodies, bone.bodyId);
    if (body == nullptr) return;
    ZaBone* copy = new ZaBone(bone);
    if (!ZaCheckAllocation(copy)) return;
    bones.push_back(copy);
    body->addBone(copy);
}

// The pool is cleared while its polygons still exist; deleting them first would leave the pool
// pointing at freed memory for a moment. An unknown id is ignored here, whereas the add methods
// post an error for it.
void ZaModel::removePolygons(int bodyId)
{
    ZaBody* body = BodyAt(bodies, bodyId);
    if (body == nullptr) return;
    body->clearPolygons();
    std::vector<ZaPolygon*> gone;
    extractPolygons(gone, bodyId);
    DeleteAll(gone);
}

void ZaModel::removeTexturedPolygons(int bodyId)
{
    ZaBody* body = BodyAt(bodies, bodyId);
    if (body == nullptr) return;
    body->clearTexturedPolygons();
    std::vector<ZaTexturedPolygon*> gone;
    extractTexturedPolygons(gone, bodyId);
    DeleteAll(gone);
}

void ZaModel::removeFlexiblePolygons(int bodyId)
{
    ZaBody* body = BodyAt(bodies, bodyId);
    if (body == nullptr) return;
    body->clearFlexiblePolygons();
    std::vector<ZaFlexiblePolygon*> gone;
    extractFlexiblePolygons(gone, bodyId);
    DeleteAll(gone);
}

void ZaModel::removeTriangleMeshes(int bodyId)
{
    ZaBody* body = BodyAt(bodies, bodyId);
    if (body == nullptr) return;
    body->clearTriangleMeshes();
    std::vector<ZaTriangleMesh*> gone;
    extractTriangleMeshes(gone, bodyId);
    DeleteAll(gone);
}

void ZaModel::removeTexturedTriangleMeshes(int bodyId)
{
    ZaBody* body = BodyAt(bodies, bodyId);
    if (body == nullptr) return;
    body->clearTexturedTriangleMeshes();
    std::vector<ZaTexturedTriangleMesh*> gone;
    extractTexturedTriangleMeshes(gone, bodyId);
    DeleteAll(gone);
}

// removeBody depends on this to drop the bones of a body before the body goes.
void ZaModel::removeBones(int bodyId)
{
    ZaBody* body = BodyAt(bodies, bodyId);
    if (body == nullptr) return;
    body->clearBones();
    std::vector<ZaBone*> gone;
    extractBones(gone, bodyId);
    DeleteAll(gone);
}

// Appends to out and hands over ownership. The body's pool is not touched, so a caller has to
// clear it as well, as removePolygons does beforehand.
void ZaModel::extractPolygons(std::vector<ZaPolygon*>& out, int bodyId)
{
    ExtractByBody(polygons, out, bodyId);
}

void ZaModel::extractTexturedPolygons(std::vector<ZaTexturedPolygon*>& out, int bodyId)
{
    ExtractByBody(texturedPolygons, out, bodyId);
}

void ZaModel::extractFlexiblePolygons(std::vector<ZaFlexiblePolygon*>& out, int bodyId)
{
    ExtractByBody(flexiblePolygons, out, bodyId);
}

void ZaModel::extractTriangleMeshes(std::vector<ZaTriangleMesh*>& out, int bodyId)
{
    ExtractByBody(triangleMeshes, out, bodyId);
}

void ZaModel::extractTexturedTriangleMeshes(std::vector<ZaTexturedTriangleMesh*>& out, int bodyId)
{
    ExtractByBody(texturedTriangleMeshes, out, bodyId);
}

void ZaModel::extractBones(std::vector<ZaBone*>& out, int bodyId)
{
    ExtractByBody(bones, out, bodyId);
}

namespace {

// Copies of the given elements, each taking the body's id.
template <class T>
std::vector<T*> CopiesForBody(const std::vector<T*>& elements, int bodyId)
{
    // Null entries are dropped, so the result can be shorter than the input. The copies are
    // complete before the model's list grows, so elements may even be that list.
    std::vector<T*> copies;
    copies.reserve(elements.size());
    for (const T* element : elements) {
        if (element == nullptr) continue;
        T* copy = new T(*element);
        // With its old id the copy would stand in the pool of one body while ExtractByBody filed
        // it under another.
        copy->setBodyId(bodyId);
        copies.push_back(copy);
    }
    return copies;
}

// Copies keeping their own body ids.
template <class T>
std::vector<T*> PlainCopies(const std::vector<T*>& elements)
{
    std::vector<T*> copies;
    copies.reserve(elements.size());
    for (const T* element : elements)
        if (element != nullptr) copies.push_back(new T(*element));
    return copies;
}

// The two vectors must differ, since inserting a vector's own range into itself is undefined.
template <class T>
void AppendAll(std::vector<T*>& to, const std::vector<T*>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

// One set of copies serves both places: the model's list and the pool receive the same pointers,
// not a copy each.
void ZaModel::addPolygons(int bodyId, const std::vector<ZaPolygon*>& elements)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return;
    std::vector<ZaPolygon*> copies = CopiesForBody(elements, bodyId);
    AppendAll(polygons, copies);
    body->appendPolygons(copies);
    body->trimPools();
}

void ZaModel::addTexturedPolygons(int bodyId, const std::vector<ZaTexturedPolygon*>& elements)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return;
    std::vector<ZaTexturedPolygon*> copies = CopiesForBody(elements, bodyId);
    AppendAll(texturedPolygons, copies);
    body->appendTexturedPolygons(copies);
    body->trimPools();
}

void ZaModel::addTriangleMeshes(int bodyId, const std::vector<ZaTriangleMesh*>& elements)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return;
    std::vector<ZaTriangleMesh*> copies = CopiesForBody(elements, bodyId);
    AppendAll(triangleMeshes, copies);
    body->appendTriangleMeshes(copies);
    body->trimPools();
}

void ZaModel::addTexturedTriangleMeshes(int bodyId,
                                        const std::vector<ZaTexturedTriangleMesh*>& elements)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return;
    std::vector<ZaTexturedTriangleMesh*> copies = CopiesForBody(elements, bodyId);
    AppendAll(texturedTriangleMeshes, copies);
    body->appendTexturedTriangleMeshes(copies);
    body->trimPools();
}

void ZaModel::setBodyPolygons(int bodyId, const std::vector<ZaPolygon*>& elements)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return;
    std::vector<ZaPolygon*> copies = PlainCopies(elements);
    AppendAll(polygons, copies);
    body->setPolygons(copies);
}

void ZaModel::setBodyTexturedPolygons(int bodyId, const std::vector<ZaTexturedPolygon*>& elements)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return;
    std::vector<ZaTexturedPolygon*> copies = PlainCopies(elements);
    AppendAll(texturedPolygons, copies);
    body->setTexturedPolygons(copies);
}

void ZaModel::setBodyFlexiblePolygons(int bodyId, const std::vector<ZaFlexiblePolygon*>& elements)
{
    ZaBody* body = TargetBody(bodies, bodyId);
    if (body == nullptr) return;
    std::vector<ZaFlexiblePolygon*> copies = PlainCopies(elements);
    AppendAll(flexiblePolygons, copies);
    body->setFlexiblePolygons(copies);
}

// Deletes the whole list, so bones whose id names no body go too, which removing them body by body
// would miss.
void ZaModel::removeAllBones()
{
    for (int i = 0; i < bodies.count(); ++i)
        if (bodies[i] != nullptr) bodies[i]->clearBones();
    DeleteAll(bones);
}

// All pools are emptied before the first delete. Bodies, bones and muscles stay.
void ZaModel::removeAllGeometry()
{
    for (int i = 0; i < bodies.count(); ++i) {
        ZaBody* body = bodies[i];
        if (body == nullptr) continue;
        body->clearPolygons();
        body->clearTexturedPolygons();
        body->clearFlexiblePolygons();
        body->clearTriangleMeshes();
        body->clearTexturedTriangleMeshes();
    }
    DeleteAll(polygons);
    DeleteAll(texturedPolygons);
    DeleteAll(flexiblePolygons);
    DeleteAll(triangleMeshes);
    DeleteAll(texturedTriangleMeshes);
}

namespace {

// Whether an error record was posted after the chain's newest record was
// mark: an error pending from before is not a failure of this write.
bool ErrorPostedSince(const ZtErrorRecord* mark)
{
    // A null mark means that no record existed before, so the whole chain counts as new. Records
    // that are not errors are passed over, so a warning does not stop a write.
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr && r != mark; r = r->next())
        if (r->isError()) return true;
    return false;
}

}  // namespace

// The root itself is not written, just the trees below it. The first tree that fails ends the
// loop, leaving what was written so far in the stream.
void ZaModel::writeBodies(std::ostream& out)
{
    ZaBody* root = BodyAt(bodies, 0);
    if (root == nullptr) return;
    const ZtErrorRecord* mark = ztErrors.newest();
    for (int i = 0; i < root->childCount(); ++i) {
        writeBodyTree(out, static_cast<ZaBody*>(root->child(i)));
        if (ErrorPostedSince(mark)) return;
    }
}

void ZaModel::writeBodyTree(std::ostream& out, ZaBody* body)
{
    if (body == nullptr) return;
    const ZtErrorRecord* mark = ztErrors.newest();
    // Depth first with an explicit stack: a long chain of bodies must not
    // exhaust the call stack.
    std::vector<ZaBody*> stack{body};
    while (!stack.empty()) {
        ZaBody* b = stack.back();
        stack.pop_back();
        b->write(out);
        // The extra error adds to the one already posted, and writeBodies sees both as newer than
        // its own mark and stops.
        if (ErrorPostedSince(mark)) {
            ZtPostError("Unable to write body.");
            return;
        }
        for (int i = b->childCount() - 1; i >= 0; --i)
            if (b->child(i) != nullptr) stack.push_back(static_cast<ZaBody*>(b->child(i)));
    }
}

void ZaModel::linkBodies()
{
    // Parent ids come from a file: a chain of them that returns to itself
    // would make the bodies their own ancestors and every later walk of the
    // tree endless. The bodies of such a chain stay unlinked.
    enum : unsigned char { Unknown, OnWalk, Linked, Looped };
    const int n = bodies.count();
    std::vector<unsigned char> state(std::size_t(n > 0 ? n : 0), Unknown);
    // The root counts as settled from the start, so chains end there and its own parent id is not
    // followed.
    if (n > 0) state[0] = Linked;
    std::vector<int> walk;
    bool reported = false;
    for (int i = 1; i < n; ++i) {
        if (bodies[i] == nullptr || state[std::size_t(i)] != Unknown) continue;
        walk.clear();
        int j = i;
        // BodyAt is asked first because a parent id can lie outside the state array. A walk ends
        // at a missing body, at one settled earlier or at one of its own, so each body is walked
        // just once.
        while (BodyAt(bodies, j) != nullptr && state[std::size_t(j)] == Unknown) {
            state[std::size_t(j)] = OnWalk;
            walk.push_back(j);
            j = bodies[j]->parentId();
        }
        // With parent ids 1 to 2, 2 to 1 and 3 to 1, the walk from 1 comes back to 1 and marks 1
        // and 2 as Looped. The walk from 3 then stops at 1, so 3 stays unlinked as well, though it
        // is not part of the loop.
        const bool loops = BodyAt(bodies, j) != nullptr &&
                           (state[std::size_t(j)] == OnWalk || state[std::size_t(j)] == Looped);
        // One error is posted per call, however many loops there are. It names the body the walk
        // began at, which may only lead into the loop.
        if (loops && !reported) {
            ZtPostError("Body %d has an invalid parent id.", i);
            reported = true;
        }
        for (int k : walk) {
            state[std::size_t(k)] = loops ? Looped : Linked;
            // A chain that ends at a missing body is no loop: its last body gets a null parent,
            // and those below it are linked as usual.
            bodies[k]->setParent(loops ? nullptr : BodyAt(bodies, bodies[k]->parentId()));
        }
    }
    linkChildren();
    for (int i = 0; i < bodies.count(); ++i)
        if (bodies[i] != nullptr) bodies[i]->trimPools();
}

// Needs the parent pointers that linkBodies has just set. Children join their parent in rising
// order of id, and unlinked bodies are skipped.
void ZaModel::linkChildren()
{
    for (int i = 1; i < bodies.count(); ++i) {
        ZaBody* body = bodies[i];
        if (body != nullptr && body->parent() != nullptr) body->parent()->addChild(body);
    }
}

// The character returned has already been taken from the stream. Bytes from 128 up come back
// negative, 233 as -23, and 0 stands for the end of the stream as well as for a zero byte.
int ZaModel::skipWhiteSpace(std::istream& in)
{
    char c = 0;
    while (in.get(c)) {
        // Through unsigned char: isspace is undefined for other negative
        // values than EOF.
        if (!std::isspace(static_cast<unsigned char>(c))) return static_cast<signed char>(c);
    }
    return 0;
}

void ZaModel::getBodyTree(ZaBodyTree& tree)
{
    ZtDArray<ZaBodyObj*> nodes;
    // One entry per body slot, with empty slots left without a node, so that a node's index is
    // still the body's id.
    nodes.resize(bodies.count());
    for (int i = 0; i < bodies.count(); ++i) {
        if (bodies[i] == nullptr) continue;
        ZaBodyObj* node = new ZaBodyObj;
        // On failure the nodes made so far are freed and tree is left as it was.
        if (!ZaCheckAllocation(node)) {
            ZtDeleteElements(nodes);
            return;
        }
        bodies[i]->copyToBodyObj(*node);
        nodes[i] = node;
    }
    tree.assign(nodes);
    ZtDeleteElements(nodes);
}

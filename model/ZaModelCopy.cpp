// Copying a whole model, and moving a body with its descendants, their
// elements and the materials those use from one model into another.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaLight.h"
#include "model/ZaLightingModel.h"
#include "model/ZaMDSliderGroup.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "model/ZaModelWalk.h"
#include "model/ZaMuscle.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

namespace {

// Null entries are kept, so an element has the same index in both lists.
template <class T>
void CopyElements(std::vector<T*>& to, const std::vector<T*>& from)
{
    to.reserve(from.size());
    for (const T* element : from)
        to.push_back(element != nullptr ? new T(*element) : nullptr);
}

ZaBody* BodyAt(const ZtDArray<ZaBody*>& bodies, int id)
{
    if (id < 0 || id >= bodies.count()) return nullptr;
    return bodies[id];
}

// Each element enters the pool of the body its own body id names, when the
// model has that body.
template <class T, class Add>
void FileIntoPools(const std::vector<T*>& elements, const ZtDArray<ZaBody*>& bodies, Add add)
{
    // An element whose id names no body stays in the model's list without entering a pool. The
    // bodies must therefore exist before this is called.
    for (T* element : elements) {
        if (element == nullptr) continue;
        ZaBody* body = BodyAt(bodies, element->bodyId);
        if (body != nullptr) add(*body, element);
    }
}

// Depth first over the body and its descendants, children in order.
template <class Visit>
void WalkSubtree(ZaBody* body, Visit visit)
{
    // Gives visit a body it may change, but the body's children are read after the visit, so they
    // must still be valid then.
    std::vector<ZaBody*> stack;
    if (body != nullptr) stack.push_back(body);
    while (!stack.empty()) {
        ZaBody* b = stack.back();
        stack.pop_back();
        visit(*b);
        for (int i = b->childCount() - 1; i >= 0; --i) {
            ZaBody* child = static_cast<ZaBody*>(b->child(i));
            if (child != nullptr) stack.push_back(child);
        }
    }
}

// The pointers themselves change lists, so pools holding them stay valid. The two lists must
// differ: appending to the vector being read could move its storage in the middle of the loop.
template <class T>
void MoveByBody(std::vector<T*>& from, std::vector<T*>& to, const std::set<int>& bodyIds)
{
    std::size_t kept = 0;
    for (T* element : from) {
        if (element != nullptr && bodyIds.count(element->bodyId) != 0)
            to.push_back(element);
        else
            from[kept++] = element;
    }
    from.resize(kept);
}

template <class T, class Visit>
void ForPool(const ZaElementPool<T>& pool, Visit visit)
{
    for (int i = 0; i < pool.count(); ++i)
        if (pool[i] != nullptr) visit(*pool[i]);
}

// Takes every flex-to-body effect naming a body outside the set off the
// vertices; true when one was taken.
bool DropForeignFlex2(ZtArray<ZaVertex>& vertices, const std::set<int>& bodyIds)
{
    bool removed = false;
    for (int v = 0; v < vertices.count(); ++v) {
        ZaVertex& vertex = vertices[v];
        // Works on a copy of the pointers, because removeEffect changes the array that would
        // otherwise be looped over.
        std::vector<Za_VertexEffect*> effects;
        for (int e = 0; e < vertex.effects.count(); ++e)
            effects.push_back(vertex.effects[e]);
        for (Za_VertexEffect* effect : effects) {
            if (effect == nullptr || effect->type != Za_VertexEffect::Flex2) continue;
            if (bodyIds.count(static_cast<ZaVertexFlex2Effect*>(effect)->bodyId) != 0) continue;
            // Taken off the vertex before it is deleted, so the vertex is not left with a pointer
            // to freed memory.
            vertex.removeEffect(effect);
            delete effect;
            removed = true;
        }
    }
    return removed;
}

}  // namespace

// The members are given values first because the assignment begins with clear(), which needs an
// object in a usable state. The version of 0 lasts only until the assignment copies the real one.
ZaModel::ZaModel(const ZaModel& other)
    : marker(kMarker),
      version(0.0f),
      combineVertexNormals(other.combineVertexNormals),
      lengthUnits(other.lengthUnits),
      lengthScale(other.lengthScale),
      angleUnits(other.angleUnits),
      angleScale(other.angleScale)
{
    *this = other;
}

ZaModel& ZaModel::operator=(const ZaModel& other)
{
    // Without this test, clear() would destroy the source before it is read.
    if (this == &other) return *this;
    clear();
    version = other.version;
    combineVertexNormals = other.combineVertexNormals;

    // First pass: every body is made without links, since a parent can have a higher id than its
    // child, as when body 2 hangs below body 7. Slots that are empty in the source are left empty.
    bodies.resize(other.bodies.count());
    for (int i = 0; i < other.bodies.count(); ++i) {
        const ZaBody* source = other.bodies[i];
        if (source == nullptr) continue;
        ZaBody* body = new ZaBody;
        body->setId(source->id());
        body->setName(source->name());
        ZtCoordSystem transform = ZtIdentityCoordSystem;
        source->getTransform(transform);
        body->setTransform(transform);
        bodies[i] = body;
    }
    // Second pass, now that any parent can be found. The root is skipped and gets no parent.
    // Children are attached in order of id, which may differ from their order in the source.
    for (int i = 1; i < other.bodies.count(); ++i) {
        const ZaBody* source = other.bodies[i];
        if (source == nullptr) continue;
        ZaBody* body = bodies[i];
        const int p = source->parentId();
        body->setParentId(p);
        // Only links the source has are made: a body left unlinked there
        // (its parent added after it) could otherwise close a loop here.
        ZaBody* parent = source->parent() != nullptr ? BodyAt(bodies, p) : nullptr;
        body->setParent(parent);
        if (parent != nullptr) parent->addChild(body);
    }

    lightingModels.appendCopies(other.lightingModels);
    lights.appendCopies(other.lights);
    materials.appendCopies(other.materials);
    sliderGroups.appendCopies(other.sliderGroups);

    CopyElements(polygons, other.polygons);
    // The pools are filled from the copies by body id; taking over the source's pools would leave
    // them pointing at elements the other model owns.
    FileIntoPools(polygons, bodies, [](ZaBody& b, ZaPolygon* e) { b.addPolygon(e); });
    CopyElements(bones, other.bones);
    FileIntoPools(bones, bodies, [](ZaBody& b, ZaBone* e) { b.addBone(e); });
    CopyElements(texturedPolygons, other.texturedPolygons);
    FileIntoPools(texturedPolygons, bodies,
                  [](ZaBody& b, ZaTexturedPolygon* e) { b.addTexturedPolygon(e); });
    CopyElements(flexiblePolygons, other.flexiblePolygons);
    FileIntoPools(flexiblePolygons, bodies,
                  [](ZaBody& b, ZaFlexiblePolygon* e) { b.addFlexiblePolygon(e); });
    CopyElements(triangleMeshes, other.triangleMeshes);
    FileIntoPools(triangleMeshes, bodies, [](ZaBody& b, ZaTriangleMesh* e) { b.addTriangleMesh(e); });
    CopyElements(texturedTriangleMeshes, other.texturedTriangleMeshes);
    FileIntoPools(texturedTriangleMeshes, bodies,
                  [](ZaBody& b, ZaTexturedTriangleMesh* e) { b.addTexturedTriangleMesh(e); });
    // Muscles are kept in the model's list alone and are not filed under a body.
    CopyElements(muscles, other.muscles);

    for (int i = 0; i < bodies.count(); ++i)
        if (bodies[i] != nullptr) bodies[i]->trimPools();
    return *this;
}

// Only the lists of the two models change. The pools are left alone, which fits moveBodyTree,
// where the body objects move along with their pools. Muscles are not moved.
void ZaModel::moveBodyElements(ZaModel& target, const std::set<int>& bodyIds)
{
    if (&target == this) return;
    MoveByBody(polygons, target.polygons, bodyIds);
    MoveByBody(texturedPolygons, target.texturedPolygons, bodyIds);
    MoveByBody(flexiblePolygons, target.flexiblePolygons, bodyIds);
    MoveByBody(triangleMeshes, target.triangleMeshes, bodyIds);
    MoveByBody(texturedTriangleMeshes, target.texturedTriangleMeshes, bodyIds);
    MoveByBody(bones, target.bones, bodyIds);
}

void ZaModel::moveBodyTree(ZaModel& target, int bodyId, bool toWorld)
{
    ZaBody* body = BodyAt(bodies, bodyId);
    if (body == nullptr) {
        ZtPostError("Body id %d does not name a body of the model.", bodyId);
        return;
    }
    if (&target == this) {
        ZtPostError("A body tree cannot be moved into its own model.");
        return;
    }
    // The subtree's ids are gathered and checked against the target before anything changes, so
    // one id in use refuses the whole move.
    std::set<int> bodyIds;
    int highest = -1;
    std::set<int> materialIds;
    ZaCollectSubtreeIds(*body, bodyIds, highest, materialIds);
    // The root stays: moving it would leave this model without one and put
    // a second root under the target's.
    if (bodyIds.count(0) != 0) {
        ZtPostError("The root body cannot be moved into another model.");
        return;
    }
    for (int id : bodyIds) {
        if (BodyAt(target.bodies, id) != nullptr) {
            ZtPostError("Body id %d is already in use.", id);
            return;
        }
    }

    // Has to happen while the body still hangs below its old ancestors, as their transforms are
    // what gets multiplied in. Without toWorld the body keeps its local transform, which then
    // applies relative to the target's root.
    if (toWorld) {
        ZtCoordSystem world = ZtIdentityCoordSystem;
        ZaAccumulateWorldTransform(world, *body);
        body->setTransform(world);
    }

    ZaBody* root = BodyAt(target.bodies, 0);
    if (root == nullptr) root = target.addReferenceSystemZero();
    if (root == nullptr) return;
    // highest is the largest id in the subtree: moving bodies 4 and 12 needs at least 13 slots in
    // the target.
    if (highest >= target.bodies.count()) target.bodies.resize(highest + 1);
    ZaMoveBodySubtree(bodies, target.bodies, body);

    // The old parent must drop the body before setParent replaces the pointer that leads to it.
    if (body->parent() != nullptr) body->parent()->removeChild(body);
    body->setParentId(0);
    body->setParent(root);
    root->addChild(body);

    moveBodyElements(target, bodyIds);

    // Maps each material id used by the subtree to its id in the target. The pairs are collected
    // first and applied together, because with 3 to 5 and 5 to 7, changing them one after the
    // other could carry 3 on to 7.
    std::map<int, int> newIds;
    for (int m : materialIds) {
        ZaMaterial* material = findMaterial(m);
        if (material == nullptr) {
            // An id that names no material here has nothing to bring along.
            newIds[m] = m;
            continue;
        }
        // A target material of the same name is reused by name alone, without comparing its other
        // values. If it has id 0 it is not reused: the material is copied under a new name, so
        // "skin" becomes "skin_2", or "skin_3" if that is taken too.
        ZaMaterial* same = target.findMaterial(material->name.cStr());
        if (same != nullptr && same->id != 0) {
            newIds[m] = same->id;
            continue;
        }
        ZaMaterial copy(*material);
        if (same != nullptr) {
            for (int k = 2;; ++k) {
                // Joined by hand: a formatted name would be cut at the
                // formatting buffer and could never become free.
                ZtStr name = material->name;
                name += "_";
                name += std::to_string(k).c_str();
                if (target.findMaterial(name.cStr()) == nullptr) {
                    copy.name = name;
                    break;
                }
            }
        }
        // The moved elements must not end up sharing an id with a material
        // the target already has.
        if (target.findMaterial(m) != nullptr) copy.id = target.unusedMaterialId();
        ZaMaterial* added = target.addMaterial(copy);
        newIds[m] = added != nullptr ? added->id : copy.id;
    }
    // Runs after the elements have moved and every id has its entry in the map.
    target.remapMaterialIds(body, newIds);

    // Effects that flex to bodies left behind are dropped. The test uses the moved ids and not the
    // target's bodies, as the target may have an unrelated body under the same id.
    if (ZaRemoveInvalidFlexEffects(*body, bodyIds))
        ZtPostWarning("Removed invalid vertex effects that were flexing to bodies that do not exist.");
}

// Adds to the sets and only ever raises highestId, so the caller must start it below every id, as
// moveBodyTree does with -1.
void ZaCollectSubtreeIds(const ZaBody& body, std::set<int>& bodyIds, int& highestId,
                         std::set<int>& materialIds)
{
    auto addMaterial = [&materialIds](const auto& element) { materialIds.insert(element.materialId); };
    // The cast lets the shared walk be used; nothing here changes the bodies.
    WalkSubtree(const_cast<ZaBody*>(&body), [&](ZaBody& b) {
        bodyIds.insert(b.id());
        if (b.id() > highestId) highestId = b.id();
        ForPool(b.polygons(), addMaterial);
        ForPool(b.bones(), addMaterial);
        ForPool(b.texturedPolygons(), addMaterial);
        ForPool(b.triangleMeshes(), addMaterial);
        ForPool(b.texturedTriangleMeshes(), addMaterial);
    });
}

// Multiplies onto what transform already holds, so start from the identity. For body 7 below 3
// below the root it applies the transform of 7, then that of 3, and stops before the root's own.
void ZaAccumulateWorldTransform(ZtCoordSystem& transform, const ZaGenericBody& body)
{
    // Bounded by a count of steps, so that a parent chain that loops ends.
    const ZaGenericBody* b = &body;
    // The bound equals the highest id addBody accepts, so a chain without a loop is never cut
    // short.
    for (int steps = 0; b != nullptr && b->id() != 0 && steps < (1 << 24); ++steps) {
        ZtCoordSystem own = ZtIdentityCoordSystem;
        b->getTransform(own);
        transform.postMultiply(own);
        b = b->parent();
    }
}

bool ZaRemoveInvalidFlexEffects(ZaBody& body, const std::set<int>& bodyIds)
{
    bool removed = false;
    WalkSubtree(&body, [&](ZaBody& b) {
        // The |= always evaluates its right side, so the effects are still removed once removed is
        // true; a short-circuiting || would skip every later element.
        ForPool(b.polygons(), [&](ZaPolygon& p) { removed |= DropForeignFlex2(p.vertices, bodyIds); });
        ForPool(b.texturedPolygons(),
                [&](ZaTexturedPolygon& p) { removed |= DropForeignFlex2(p.vertices, bodyIds); });
        ForPool(b.triangleMeshes(),
                [&](ZaTriangleMesh& m) { removed |= DropForeignFlex2(m.vertices, bodyIds); });
        ForPool(b.texturedTriangleMeshes(),
                [&](ZaTexturedTriangleMesh& m) { removed |= DropForeignFlex2(m.vertices, bodyIds); });
    });
    return removed;
}

/*
 * Builds a runtime model from text model data: materials first, then the tree of bodies, then
 * bones, polygons and triangle strips. Records refer to each other by name, so small indexes turn
 * body, material and vertex set names into ids or pointers. The stages depend on that order, since
 * bodies find their parents among those already added, and geometry looks up both bodies and
 * materials in the model. For each GEOMETRY the vertex effects are gathered into lists of their
 * own and cloned into every corner that uses the vertex. Failures are posted on the shared chain
 * ztErrors, from which the public steps work out their result; what was added before a failure
 * stays in the model.
 */
#include "modelfiles/ZaConvertModelData.h"

#include <map>
#include <set>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtEulerAngles.h"
#include "foundation/geometry/ZtMatrix3.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaMDSliderGroup.h"
#include "model/ZaMatAttr.h"
#include "model/ZaModel.h"
#include "model/ZaPolygon.h"
#include "model/ZaTexture.h"
#include "model/ZaTriangleMesh.h"
#include "modelfiles/ZaConvertModel.h"
#include "modelfiles/ZaModelData.h"

namespace {

// Remembers the newest record of the chain when a conversion starts, so that
// an error posted during the conversion is seen even when warnings were
// posted on top of it.
class ErrorMark
{
public:
    ErrorMark() : mark_(ztErrors.newest()) {}

    // Walks from the newest record back to the one remembered at construction. Warnings are passed
    // over, so a conversion that only warned still counts as a success. If the chain was empty at
    // the start, the mark is null and the walk covers the whole chain.
    bool errorSince() const
    {
        for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr && r != mark_; r = r->next())
            if (r->isError()) return true;
        return false;
    }

private:
    const ZtErrorRecord* mark_;
};

// Whether the step just run posted an error: the newest record is new and
// an error.
class StepMark
{
public:
    StepMark() : before_(ztErrors.newest()) {}
    // Comparing with the remembered record comes first, so that an error already pending before
    // the step is not blamed on it.
    bool failed() const { return ztErrors.newest() != before_ && ztErrors.errorPending(); }

private:
    const ZtErrorRecord* before_;
};

// Names compared as the model compares them: the null string equals only
// itself and orders first.
struct NameLess
{
    bool operator()(const ZtStr& a, const ZtStr& b) const
    {
        // Nulls are settled here, so the comparison below only sees two real strings. Two nulls
        // give false both ways round, which makes them the same key in a map or set.
        if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
        return a < b;
    }
};

ZtStr Quoted(const ZtStr& name)
{
    return ZtStr("\"") + name + "\"";
}

// Takes a long long because CheckBodyId also reports ids that do not fit an int.
ZtStr NumberText(long long n)
{
    ZtStr text;
    text.format("%lld", n);
    return text;
}

// Bodies by name, the lowest id winning as a walk in id order would find
// it. A name that no body has exactly may still be the name the model data
// writes for a body, blanks turned into "_": model data written from a
// model refers to bodies that way.
class BodyNameIndex
{
public:
    // The slot in model.bodies serves as the id. Empty slots are passed over, so find() only
    // returns ids that had a body when they were added.
    explicit BodyNameIndex(const ZaModel& model)
    {
        for (int i = 0; i < model.bodies.count(); ++i)
            if (model.bodies[i] != nullptr) add(model.bodies[i]->name(), i);
    }

    // Must also be called for each body that joins the model after the index was built, as
    // ZaConvertModelDataBodies does; otherwise later records could not name it as their parent.
    void add(const ZtStr& name, int id)
    {
        keepLowest(exact_, name, id);
        keepLowest(written_, ZaMDBodyReferenceName(name), id);
    }
    // The id, or -1 when no body has that name.
    int find(const ZtStr& name) const
    {
        // The exact name goes first, so a body really called "left_arm" is preferred to one called
        // "left arm". With "left arm" as body 2 and "left_arm" as body 5, looking up "left_arm"
        // gives 5; without body 5 it gives 2 through the written names.
        auto it = exact_.find(name);
        if (it != exact_.end()) return it->second;
        it = written_.find(name);
        return it != written_.end() ? it->second : -1;
    }

private:
    using Map = std::map<ZtStr, int, NameLess>;
    static void keepLowest(Map& map, const ZtStr& name, int id)
    {
        // An existing entry is left alone by emplace and only lowered afterwards. Ids need not
        // arrive in rising order, as records can carry their own: "arm" added as 5 and then as 3
        // ends up as 3.
        auto [it, added] = map.emplace(name, id);
        if (!added && id < it->second) it->second = id;
    }

    Map exact_;
    Map written_;
};

// The first material of the list for each name.
std::map<ZtStr, ZaMaterial*, NameLess> MaterialsByName(const ZaModel& model)
{
    std::map<ZtStr, ZaMaterial*, NameLess> byName;
    // A later material of the same name is ignored, because emplace does not overwrite. The
    // pointers lead to the model's own materials, not to copies.
    for (ZtList<ZaMaterial*>::ConstRange r(model.materials); !r.atEnd(); r.next())
        if (*r != nullptr) byName.emplace((*r)->name, *r);
    return byName;
}

// A colour the record leaves out adds no attribute at all, rather than a black one. The kind is
// both the number stored in the attribute and the choice of its class; 3, specular, is handled by
// the default case.
void AddColour(ZaMaterial& material, const ZtNullable<ZaMDColor>& colour, int kind)
{
    if (colour.isNull()) return;
    const ZaMDColor& c = colour.value();
    switch (kind) {
    case 0: material.addAttribute(ZaMatEmissionAttr(kind, c.red, c.green, c.blue)); break;
    case 1: material.addAttribute(ZaMatAmbientAttr(kind, c.red, c.green, c.blue)); break;
    case 2: material.addAttribute(ZaMatDiffuseAttr(kind, c.red, c.green, c.blue)); break;
    default: material.addAttribute(ZaMatSpecularAttr(kind, c.red, c.green, c.blue)); break;
    }
}

// Id of one body record: the running id, or the record's own. A body id
// below 1 would displace the root or index nothing, and a taken one would
// be refused by the model after the tree had been searched.
bool CheckBodyId(const ZaMDBody& record, long long id, const ZaModel& model)
{
    // The range is tested on the wide type before the id is narrowed to int for indexing. A
    // running id that has passed 0x7fffffff therefore arrives here as 0x80000000 and is refused
    // instead of wrapping to a negative number.
    if (id < 1 || id > 0x7fffffffLL) {
        ZtPostErrorText(ZtStr("Body ") + Quoted(record.name) + " has the id " + NumberText(id) +
                        ", which is not a valid body id.");
        return false;
    }
    // An id beyond the end of the array, or one whose slot is null, is free.
    if (id < model.bodies.count() && model.bodies[int(id)] != nullptr) {
        ZtPostErrorText(ZtStr("Body ") + Quoted(record.name) + " has the id " + NumberText(id) +
                        ", which body " + Quoted(model.bodies[int(id)]->name()) + " already has.");
        return false;
    }
    return true;
}

// The effects of one GEOMETRY's vertex set, one list per coordinate, owned
// here until the geometry is done.
class EffectLists
{
public:
    explicit EffectLists(int n) : lists_(std::size_t(n > 0 ? n : 0)) {}
    // Copying is ruled out because the destructor deletes the effects, and two copies would delete
    // the same ones twice.
    EffectLists(const EffectLists&) = delete;
    EffectLists& operator=(const EffectLists&) = delete;
    ~EffectLists()
    {
        for (ZtList<Za_VertexEffect*>& list : lists_)
            ZtDeleteListElements(list);
    }

    int count() const { return int(lists_.size()); }
    // Vertex numbers count from 1; those outside the set are dropped.
    void add(int number, Za_VertexEffect* effect)
    {
        // The list takes over the effect in either case: it is stored, or deleted here when its
        // number is out of range. The caller must not touch it afterwards. Number 1 goes to list
        // 0.
        if (number < 1 || number > count()) {
            delete effect;
            return;
        }
        lists_[std::size_t(number - 1)].append(effect);
    }
    // Counts from 0, unlike add(), so callers holding a vertex number must subtract 1.
    const ZtList<Za_VertexEffect*>& operator[](int i) const { return lists_[std::size_t(i)]; }

private:
    std::vector<ZtList<Za_VertexEffect*>> lists_;
};

// The conversion of one GEOMETRY record.
class GeometryConverter
{
public:
    // Keeps references to everything but the vertex set, so those objects must outlive the
    // converter. The effects must have one list per coordinate of the vertex set, as corner()
    // checks a number against the coordinates only and then uses it for both.
    GeometryConverter(ZaModel& model, const ZaMDGeometry& geometry, ZaBody& body,
                      const ZaMDVertices* vertices, const EffectLists& effects)
        : model_(model), geometry_(geometry), body_(body), vertices_(vertices), effects_(effects)
    {
    }

    // False after an error.
    bool group(const ZaMDMaterialGroup& group, const ZaMaterial& material, bool withBones);

private:
    bool cornersFromNumbers(const int* numbers, int n, ZtDArray<ZaVertex>& corners);
    bool cornersFromPairs(const ZaMDTVertexIndex* pairs, int n, ZtDArray<ZaVertex>& corners,
                          ZtDArray<ZaTextureCoords>& coords);
    bool checkVertexSet(int n);
    bool corner(int number, ZaVertex& vertex);

    ZaModel& model_;
    const ZaMDGeometry& geometry_;
    ZaBody& body_;
    const ZaMDVertices* vertices_;
    const EffectLists& effects_;
};

// Has to pass before corner() is called, which uses the vertex set without testing it. An empty
// sequence passes even without a set, since it has no corners to look up.
bool GeometryConverter::checkVertexSet(int n)
{
    if (n <= 0 || vertices_ != nullptr) return true;
    ZtPostErrorText(ZtStr("GEOMETRY section of body ") + Quoted(geometry_.body) +
                    " has polygons, but its vertex set, " + Quoted(geometry_.verticesName) +
                    ", does not exist.");
    return false;
}

// Fills in position and effects and leaves the rest of the vertex as it was. Numbers count from 1:
// in a set of 8 vertices, 8 reads coordinate 7, while 0 and 9 are errors.
bool GeometryConverter::corner(int number, ZaVertex& vertex)
{
    const int count = vertices_->coordinates.count();
    if (number < 1 || number > count) {
        ZtPostErrorText(ZtStr("GEOMETRY section of body ") + Quoted(geometry_.body) +
                        " refers to vertex " + NumberText(number) + ", outside its " +
                        NumberText(count) + " vertices.");
        return false;
    }
    const ZtPoint& p = vertices_->coordinates[number - 1];
    vertex.x = p.x;
    vertex.y = p.y;
    vertex.z = p.z;
    // The effects are cloned, as several corners may use the same vertex and the lists keep their
    // originals.
    ZaCopyVertexEffects(vertex, effects_[number - 1]);
    return true;
}

bool GeometryConverter::cornersFromNumbers(const int* numbers, int n, ZtDArray<ZaVertex>& corners)
{
    if (!checkVertexSet(n)) return false;
    // Fresh corners: the arrays serve polygon after polygon, and a corner
    // left from the one before would keep its effects.
    corners.resize(0);
    corners.resize(n);
    for (int j = 0; j < n; ++j)
        if (!corner(numbers[j], corners[j])) return false;
    return true;
}

bool GeometryConverter::cornersFromPairs(const ZaMDTVertexIndex* pairs, int n,
                                         ZtDArray<ZaVertex>& corners,
                                         ZtDArray<ZaTextureCoords>& coords)
{
    if (!checkVertexSet(n)) return false;
    corners.resize(0);
    corners.resize(n);
    // Unlike the corners, the coordinates need no emptying first, because each entry is
    // overwritten in the loop. The size must still be set again, as removing duplicates from the
    // polygon before may have shortened the array.
    coords.resize(n);
    const int tcCount = geometry_.textureCoordinates.count();
    for (int j = 0; j < n; ++j) {
        if (!corner(pairs[j].vertex, corners[j])) return false;
        const int t = pairs[j].textureCoordinate;
        if (t < 1 || t > tcCount) {
            ZtPostErrorText(ZtStr("GEOMETRY section of body ") + Quoted(geometry_.body) +
                            " refers to texture coordinate " + NumberText(t) + ", outside its " +
                            NumberText(tcCount) + " texture coordinates.");
            return false;
        }
        coords[j] = geometry_.textureCoordinates[t - 1];
    }
    return true;
}

// Adds the bones, plain polygons, textured polygons, plain strips and textured strips of one
// group, in that order, and stops at the first error. The two corner arrays are reused throughout,
// so each round has to refill them before use.
bool GeometryConverter::group(const ZaMDMaterialGroup& group, const ZaMaterial& material,
                              bool withBones)
{
    const int bodyId = body_.id();
    if (withBones) {
        for (int i = 0; i < group.bones.count(); ++i) {
            const ZaMDBone& b = group.bones[i];
            ZaBone bone;
            bone.bodyId = bodyId;
            bone.materialId = material.id;
            bone.firstPoint = ZtPoint(b.x1, b.y1, b.z1);
            bone.secondPoint = ZtPoint(b.x2, b.y2, b.z2);
            // The outcome of addBone is read from the error chain, with a fresh mark per bone. A
            // warning posted as the newest record does not stop the group.
            StepMark step;
            model_.addBone(bone);
            if (step.failed()) return false;
        }
    }

    ZtDArray<ZaVertex> corners;
    ZtDArray<ZaTextureCoords> coords;
    int n = 0;

    for (int k = 0; k < group.polygons.sequenceCount(); ++k) {
        const int* numbers = group.polygons.sequence(k, &n);
        if (!cornersFromNumbers(numbers, n, corners)) return false;
        ZaRemoveDuplicatePolygonVertices(corners);
        // Tested after duplicates are gone, since only then is the real number of corners known: a
        // polygon of four that loses two has 2 left and is skipped. That is only a warning, and
        // the next polygon is still converted.
        if (corners.count() < 3) {
            ZtPostWarning("Degenerate polygon removed");
            continue;
        }
        ZaPolygon polygon;
        polygon.setVertices(corners);
        polygon.materialId = material.id;
        polygon.bodyId = bodyId;
        if (model_.addPolygon(bodyId, polygon) == nullptr) return false;
    }

    for (int k = 0; k < group.texturedPolygons.sequenceCount(); ++k) {
        const ZaMDTVertexIndex* pairs = group.texturedPolygons.sequence(k, &n);
        if (!cornersFromPairs(pairs, n, corners, coords)) return false;
        // The coordinates are handed over along with the corners, so that both arrays can be
        // shortened together and entry j of one still belongs to entry j of the other.
        ZaRemoveDuplicatePolygonVertices(corners, &coords);
        if (corners.count() < 3) {
            ZtPostWarning("Degenerate polygon removed.");
            continue;
        }
        ZaTexturedPolygon polygon;
        polygon.setVertices(corners);
        polygon.setTextureCoords(coords);
        polygon.materialId = material.id;
        polygon.bodyId = bodyId;
        if (model_.addTexturedPolygon(bodyId, polygon) == nullptr) return false;
    }

    for (int k = 0; k < group.triangleStrips.sequenceCount(); ++k) {
        const int* numbers = group.triangleStrips.sequence(k, &n);
        // Strips do not go through duplicate removal or the test for three corners: a vertex
        // repeated in a strip is kept, and each number in the record yields one mesh vertex.
        if (!cornersFromNumbers(numbers, n, corners)) return false;
        ZaTriangleMesh mesh;
        // Set while the mesh has no vertices: no flex effect is renamed.
        mesh.setBodyId(bodyId);
        mesh.materialId = material.id;
        mesh.vertices = corners;
        // One flag entry per vertex, so the two arrays have equal length.
        mesh.swapFlags.resize(corners.count());
        if (model_.addTriangleMesh(bodyId, mesh) == nullptr) return false;
    }

    for (int k = 0; k < group.texturedTriangleStrips.sequenceCount(); ++k) {
        const ZaMDTVertexIndex* pairs = group.texturedTriangleStrips.sequence(k, &n);
        if (!cornersFromPairs(pairs, n, corners, coords)) return false;
        ZaTexturedTriangleMesh mesh;
        // As with the plain strips, the body id is set before the vertices arrive, so that no flex
        // effect is renamed.
        mesh.setBodyId(bodyId);
        mesh.materialId = material.id;
        mesh.vertices = corners;
        mesh.swapFlags.resize(corners.count());
        mesh.setTextureCoords(coords);
        if (model_.addTexturedTriangleMesh(bodyId, mesh) == nullptr) return false;
    }
    return true;
}

// Finds vertex sets by name; a null name finds the first set without one.
class VerticesIndex
{
public:
    // When several sets share a name the first one is kept. The index holds pointers into the
    // model data, which must stay unchanged while it is in use.
    explicit VerticesIndex(const ZaModelData& data)
    {
        for (int i = 0; i < data.vertices.count(); ++i) {
            const ZaMDVertices* v = data.vertices[i];
            if (v != nullptr) byName_.emplace(v->name, v);
        }
    }
    const ZaMDVertices* find(const ZtStr& name) const
    {
        auto it = byName_.find(name);
        return it != byName_.end() ? it->second : nullptr;
    }

private:
    std::map<ZtStr, const ZaMDVertices*, NameLess> byName_;
};

// The FLEX and BLEND effects of the set, in block order, FLEX before BLEND
// within a block. False after an error.
bool GatherEffects(const ZaMDVertices& vertices, const ZaBody& body,
                   const BodyNameIndex& bodies, EffectLists& lists)
{
    for (ZtList<ZaMDVEffects*>::ConstRange r(vertices.effects); !r.atEnd(); r.next()) {
        const ZaMDVEffects* block = *r;
        if (block == nullptr) continue;
        for (ZtList<ZaMDFlexVEffects*>::ConstRange f(block->flexEffects); !f.atEnd(); f.next()) {
            const ZaMDFlexVEffects* flex = *f;
            if (flex == nullptr) continue;
            // The target is looked up before the weights are read, so an unknown body fails the
            // whole set even if the effect lists no weights.
            const int targetId = bodies.find(flex->body);
            if (targetId < 0) {
                ZtPostErrorText(ZtStr("A flexible vertex effect on body \"") + body.name() +
                                "\" flexes to a non-existing body \"" + flex->body + "\".");
                return false;
            }
            for (int i = 0; i < flex->weights.count(); ++i) {
                const ZaMDFlexVEffects::Weight& w = flex->weights[i];
                // Weights for vertices outside the set are passed over without a message, before
                // an effect is created for them.
                if (w.index < 1 || w.index > lists.count()) continue;
                // Flexing to the parent has an effect type of its own that stores no body id;
                // every other target is stored by id. For a body whose parent is 2, a weight
                // towards body 2 gives a ZaVertexFlexEffect, and one towards body 1 a
                // ZaVertexFlex2Effect with id 1.
                if (targetId == body.parentId())
                    lists.add(w.index, new ZaVertexFlexEffect(w.weight));
                else
                    lists.add(w.index, new ZaVertexFlex2Effect(w.weight, targetId));
            }
        }
        for (ZtList<ZaMDBlendVEffects*>::ConstRange b(block->blendEffects); !b.atEnd(); b.next()) {
            const ZaMDBlendVEffects* blend = *b;
            if (blend == nullptr) continue;
            for (int i = 0; i < blend->vectors.count(); ++i) {
                const ZaMDBlendVEffects::Vector& v = blend->vectors[i];
                if (v.index < 1 || v.index > lists.count()) continue;
                // The slider group and name are passed on as the record has them, without checking
                // that the model has such a slider.
                lists.add(v.index, new ZaVertexBlendEffect(v.dx, v.dy, v.dz, blend->sliderGroup,
                                                           blend->sliderName));
            }
        }
    }
    return true;
}

} // namespace

// The result holds only rotation and translation. The three angles are handed over as x, y, z, and
// the record's rotation order decides how they are combined.
void ZaConvertModelDataCoordSystem(const ZaMDBody& body, ZtCoordSystem& out)
{
    const ZaMDCoordSystem& cs = body.coordinateSystem;
    const float angles[3] = {cs.rotation.x, cs.rotation.y, cs.rotation.z};
    ZtMatrix3 rotation;
    ZtEulerPointToMatrix3(rotation, angles, cs.rotationOrder);
    out = ZtIdentityCoordSystem;
    out.setRotation(rotation);
    out.setTranslation(cs.translation);
    // These four elements are set last to 0, 0, 0, 1, whatever the calls above left in them, which
    // keeps the transform affine.
    out.m[3] = 0.0f;
    out.m[7] = 0.0f;
    out.m[11] = 0.0f;
    out.m[15] = 1.0f;
}

// Adds to the effects the vertex already has, which is why corners are created afresh for each
// polygon. The source list keeps its own effects and may be deleted afterwards.
void ZaCopyVertexEffects(ZaVertex& vertex, const ZtList<Za_VertexEffect*>& effects)
{
    for (ZtList<Za_VertexEffect*>::ConstRange r(effects); !r.atEnd(); r.next())
        if (*r != nullptr) vertex.addEffect((*r)->clone());
}

// The warning is posted once per polygon, however many corners went. The coordinates may be null
// for a polygon without texture.
void ZaRemoveDuplicatePolygonVertices(ZtDArray<ZaVertex>& vertices, ZtDArray<ZaTextureCoords>* coords)
{
    if (ZaRemoveDuplicateVertices(vertices, coords))
        ZtPostWarning("Duplicate vertex coordinates in polygon removed.");
}

// The material id is not set here; a caller that adds the result to a model has to choose one, as
// ZaConvertModelDataMaterials does.
ZaMaterial ZaConvertModelDataMaterial(const ZaMDMaterial& record)
{
    ZaMaterial material;
    material.name = record.name;
    AddColour(material, record.emission, 0);
    AddColour(material, record.ambient, 1);
    AddColour(material, record.diffuse, 2);
    AddColour(material, record.specular, 3);
    if (!record.shininess.isNull())
        material.addAttribute(ZaMatShininessAttr(4, record.shininess.value()));
    if (!record.alpha.isNull()) {
        material.addAttribute(ZaMatAlphaAttr(5, record.alpha.value()));
        // An alpha of 0.5 adds the attribute and marks the material transparent, 1.0 adds only the
        // attribute, and a missing alpha does neither.
        if (record.alpha.value() < 1.0f) material.transparent = true;
    }
    const int n = record.textures.count();
    if (n > 0) {
        ZtArray<ZaTexture> textures(n);
        for (int i = 0; i < n; ++i) {
            const ZaMDTexture& t = record.textures[i];
            textures[i].fileName = t.name;
            textures[i].alphaOverrideImage = t.alphaOverrideImage;
            textures[i].type = t.type;
        }
        material.textures = textures;
    }
    return material;
}

bool ZaConvertModelDataMaterials(const ZaModelData& data, ZaModel& model, bool includeBoneMaterial,
                                 bool skipExisting)
{
    ErrorMark mark;
    // The ids and names of the model's materials, kept current as materials
    // are added, so that each record costs a lookup rather than a walk over
    // the whole list.
    std::set<int> takenIds;
    std::set<ZtStr, NameLess> names;
    for (ZtList<ZaMaterial*>::ConstRange r(model.materials); !r.atEnd(); r.next()) {
        if (*r == nullptr) continue;
        takenIds.insert((*r)->id);
        names.insert((*r)->name);
    }
    const ZtStr boneName = ZaBoneMaterialName();
    // The smallest free id only grows, as ids are only ever taken.
    int freeId = 1;
    for (int i = 0; i < data.materials.count(); ++i) {
        const ZaMDMaterial* record = data.materials[i];
        if (record == nullptr) continue;
        if (!includeBoneMaterial && record->name == boneName) continue;
        // The set also holds names added during this run, so with skipExisting a second record of
        // the same name in the data is skipped too. Without it, both are added under different
        // ids.
        if (skipExisting && names.count(record->name) != 0) continue;
        ZaMaterial material = ZaConvertModelDataMaterial(*record);
        while (takenIds.count(freeId) != 0) ++freeId;
        // With ids 1, 2 and 4 taken, the first new material gets 3 and the next one 5.
        material.id = freeId;
        if (model.addMaterial(material) == nullptr) break;
        takenIds.insert(freeId);
        names.insert(material.name);
    }
    return !mark.errorSince();
}

// The records are converted to runtime materials first, so that the comparison made for models can
// be used on both sides.
ZtStr ZaFindEqualModelDataMaterial(const ZaModelData& data, const ZaMDMaterial& record,
                                   bool compareTextures)
{
    ZtList<ZaMaterial*> converted;
    for (int i = 0; i < data.materials.count(); ++i)
        if (data.materials[i] != nullptr)
            converted.append(new ZaMaterial(ZaConvertModelDataMaterial(*data.materials[i])));
    const ZaMaterial wanted = ZaConvertModelDataMaterial(record);
    const ZaMaterial* equal = ZaFindEqualMaterial(converted, wanted, compareTextures);
    // The name is taken out before the list is deleted, because the match points into that list.
    ZtStr name = equal != nullptr ? equal->name : ZtStr();
    ZtDeleteListElements(converted);
    return name;
}

bool ZaConvertModelDataBodies(const ZaModelData& data, ZaModel& model)
{
    ErrorMark mark;
    model.combineVertexNormals = data.combineVertexNormals ? 1 : 0;
    model.setSliderGroups(data.sliderGroups);
    if (!ZaConvertModelDataMaterials(data, model, true, false)) return false;
    // The root has to exist before the index below is built and before any body names GLOBAL, and
    // so body 0, as its parent.
    if (model.addReferenceSystemZero() == nullptr) return false;

    // Parents are found by name among the bodies added so far.
    BodyNameIndex idByName(model);

    long long runningId = 1;
    for (int i = 0; i < data.bodies.count(); ++i) {
        const ZaMDBody* record = data.bodies[i];
        if (record == nullptr) continue;
        // A record's own id also restarts the count for those after it: records with no id, id 5
        // and no id become bodies 1, 5 and 6.
        if (!record->id.isNull()) runningId = record->id.value();
        if (!CheckBodyId(*record, runningId, model)) break;
        const int id = int(runningId);

        int parentId = -1;
        // GLOBAL is recognised in any mixture of cases and goes before a body of that name. A null
        // parent name does not count as GLOBAL and goes through the lookup.
        if (record->parentName.compareNoCase("GLOBAL") == 0 && !record->parentName.isNull()) {
            parentId = 0;
        } else {
            parentId = idByName.find(record->parentName);
        }
        // A parent listed after its child is not in the index yet and ends up here as well, so the
        // data must list parents first.
        if (parentId == -1) {
            ZtPostErrorText(ZtStr("Body \"") + record->name + "\" specifies a parent body, \"" +
                            record->parentName + "\", that does not exist.");
            break;
        }

        ZaBody body;
        body.setId(id);
        body.setParentId(parentId);
        body.setName(record->name);
        ZtCoordSystem transform;
        ZaConvertModelDataCoordSystem(*record, transform);
        body.setTransform(transform);
        if (model.addBody(body) == nullptr) break;

        idByName.add(record->name, id);
        ++runningId;
    }
    return !mark.errorSince();
}

bool ZaConvertModelDataGeometry(const ZaModelData& data, ZaModel& model, bool withBones)
{
    ErrorMark mark;
    const BodyNameIndex bodies(model);
    const std::map<ZtStr, ZaMaterial*, NameLess> materials = MaterialsByName(model);
    const VerticesIndex verticesIndex(data);

    for (int g = 0; g < data.geometries.count(); ++g) {
        const ZaMDGeometry* geometry = data.geometries[g];
        if (geometry == nullptr) continue;
        const int bodyId = bodies.find(geometry->body);
        if (bodyId < 0) {
            ZtPostErrorText(ZtStr("GEOMETRY section specifies a body, \"") + geometry->body +
                            "\", that does not exist.");
            return false;
        }
        // The id came from the index, which holds only existing bodies, so the pointer is not
        // null.
        ZaBody& body = *model.bodies[bodyId];
        // A missing vertex set is no error yet, since a geometry with only bones does not need
        // one; checkVertexSet() reports it at the first polygon or strip with corners.
        const ZaMDVertices* vertices = verticesIndex.find(geometry->verticesName);
        EffectLists effects(vertices != nullptr ? vertices->coordinates.count() : 0);
        // Gathered anew for each GEOMETRY, even when two share a vertex set, because the kind of
        // flex effect depends on the parent of the body at hand.
        if (vertices != nullptr && !GatherEffects(*vertices, body, bodies, effects)) return false;

        GeometryConverter converter(model, *geometry, body, vertices, effects);
        for (ZtList<ZaMDMaterialGroup*>::ConstRange r(geometry->materialGroups); !r.atEnd();
             r.next()) {
            const ZaMDMaterialGroup* group = *r;
            if (group == nullptr) continue;
            auto materialIt = materials.find(group->material);
            if (materialIt == materials.end()) {
                ZtPostErrorText(ZtStr("MATERIAL_GROUP specifies a material, \"") + group->material +
                                "\", that does not exist.");
                return false;
            }
            if (!converter.group(*group, *materialIt->second, withBones)) return false;
        }
    }
    return !mark.errorSince();
}

bool ZaConvertModelDataToModel(const ZaModelData& data, ZaModel& model)
{
    ErrorMark mark;
    // Geometry is tried only when the bodies succeeded, as it would otherwise report names missing
    // merely because of the earlier failure. Its errors reach the result through the mark.
    if (ZaConvertModelDataBodies(data, model)) ZaConvertModelDataGeometry(data, model, true);
    return !mark.errorSince();
}

/*
 * Carries an OBJ skin into the model data of one body. A context first takes in what the body's
 * geometry already holds, a pass then hands it the faces and after them the surfaces, and store()
 * writes the result back. During the pass a cache keeps the group, position or number that a name
 * or OBJ index resolved to, so that repeats skip the work. Geometry and group records are created
 * as soon as a group is asked for, but polygons, positions and texture coordinates wait in the
 * context's buffers until store(). Numbers count from 1, which leaves 0 to mark a free or unknown
 * table entry.
 */
#include "wavefront/ZaImportSkin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/ZtError.h"
#include "model/ZaBody.h"
#include "model/ZaModel.h"
#include "modelfiles/ZaConvertModelData.h"
#include "modelfiles/ZaModelDataReader.h"
#include "wavefront/ZaImportFace.h"
#include "wavefront/ZaImportMaterial.h"
#include "wavefront/ZaImportSurface.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

// Elements between the one imported and the one whose index arrays are
// asked for.
constexpr size_t kPrefetchDistance = 8;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Makes index at valid, at least doubling the size, never beyond limit
// (which is above at).
template <class T>
void GrowToHold(std::vector<T>& table, size_t at, size_t limit)
{
    if (at < table.size())
        return;
    // New entries are T(), which the tables read as not yet known. With 8 entries, index 8 and a
    // limit of 12, the doubled size 16 is cut to 12, which still covers the index because at is
    // below limit.
    table.resize(std::min(std::max(at + 1, 2 * table.size()), limit), T());
}

// Capacity for needed entries that at least doubles, so that a context fed
// many small skins still grows in amortized constant time.
template <class T>
void ReserveGrowing(std::vector<T>& buffer, size_t needed)
{
    if (needed > buffer.capacity())
        buffer.reserve(std::max(needed, 2 * buffer.capacity()));
}

size_t KeySlot(const ZaTextureKey& key)
{
    return ZaTextureKeyHash::ofBits(FloatBits(key.u), FloatBits(key.v));
}

}  // namespace

int& ZaTextureNumberTable::entry(const ZaTextureKey& key, const Coords& coords)
{
    // Growing before the probe keeps at least half the slots free, and the loop below ends only at
    // a free slot or an equal key. The first call makes 16 slots; they hold 8 keys, and a call
    // after that doubles them to 32, even if its key is already present.
    if (2 * (used_ + 1) > slots_.size())
        grow(std::max<size_t>(16, 2 * slots_.size()), coords);
    const size_t mask = slots_.size() - 1;
    for (size_t at = KeySlot(key) & mask;; at = (at + 1) & mask) {
        int& number = slots_[at];
        if (number == 0) {
            // The key is counted before it has a number, so the caller must store a nonzero one
            // before the next call. Growing moves the slots, so the reference must not be kept
            // either.
            ++used_;
            return number;
        }
        // The coordinates keep a zero's sign as it was given, so they go through ZaTextureKey
        // again before the comparison.
        const ZaTextureCoords& held = coords[size_t(number - 1)];
        if (ZaTextureKey(held.u, held.v) == key)
            return number;
    }
}

void ZaTextureNumberTable::reserve(size_t keys, const Coords& coords)
{
    // Doubling from 16 keeps the count a power of two, which the masks rely on: 20 keys need 40
    // slots and get 64.
    size_t slots = slots_.empty() ? 16 : slots_.size();
    while (slots < 2 * keys)
        slots *= 2;
    if (slots > slots_.size())
        grow(slots, coords);
}

void ZaTextureNumberTable::grow(size_t slots, const Coords& coords)
{
    // After the swap, slots_ is the new zeroed table and old holds the former numbers. The keys
    // are known to differ, so each number goes to the first free slot without a comparison, and
    // used_ stays as it is.
    std::vector<int> old(slots, 0);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (int number : old) {
        if (number == 0)
            continue;
        const ZaTextureCoords& held = coords[size_t(number - 1)];
        size_t at = KeySlot(ZaTextureKey(held.u, held.v)) & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = number;
    }
}

void ZaSkinImportGroup::reservePlain(size_t polygons, size_t corners)
{
    ReserveGrowing(polygonIndices, polygonIndices.size() + corners);
    ReserveGrowing(polygonLengths, polygonLengths.size() + polygons);
}

void ZaSkinImportGroup::reserveTextured(size_t polygons, size_t corners)
{
    ReserveGrowing(texturedIndices, texturedIndices.size() + corners);
    ReserveGrowing(texturedLengths, texturedLengths.size() + polygons);
}

void ZaSkinImportGroup::handOver()
{
    group->polygons.appendSequences(polygonIndices.data(), polygonLengths.data(),
                                    int(polygonLengths.size()));
    group->texturedPolygons.appendSequences(texturedIndices.data(), texturedLengths.data(),
                                            int(texturedLengths.size()));
    // Swapping with an empty vector also gives the memory back, which clear() would not. A second
    // hand-over finds nothing left to append twice.
    std::vector<int>().swap(polygonIndices);
    std::vector<int>().swap(polygonLengths);
    std::vector<ZaMDTVertexIndex>().swap(texturedIndices);
    std::vector<int>().swap(texturedLengths);
}

ZaSkinImportContext::ZaSkinImportContext(const ZtStr& name, ZaModelData& data)
    : geometry(nullptr), bodyName(name), modelData(&data)
{
    ZtList<ZaMDGeometry*> found;
    data.findGeometries(found, name);
    if (found.count() == 0)
        return;
    geometry = *found[0];

    if (ZaMDVertices* set = data.findVertices(geometry->verticesName))
        vertices.assign(set->coordinates.data(), set->coordinates.data() + set->coordinates.count());

    // If two stored groups name the same material, the later one replaces the earlier here and
    // receives the new polygons.
    for (ZtList<ZaMDMaterialGroup*>::Range r(geometry->materialGroups); !r.atEnd(); r.next())
        materialGroups[(*r)->material] = std::make_unique<ZaSkinImportGroup>(*r);

    const ZtDArray<ZaTextureCoords>& coords = geometry->textureCoordinates;
    textureCoords.reserve(size_t(coords.count()));
    for (int i = 0; i < coords.count(); ++i) {
        // Each coordinate is taken in, even one with a NaN or a repeated value, so that the
        // numbers used by polygons already stored stay right.
        textureCoords.push_back(coords[i]);
        // A value the geometry holds twice is numbered by its last place.
        if (!std::isnan(coords[i].u) && !std::isnan(coords[i].v))
            textureNumbers.entry(ZaTextureKey(coords[i].u, coords[i].v), textureCoords) = i + 1;
    }
}

ZaSkinImportContext::~ZaSkinImportContext() = default;

int ZaSkinImportContext::newVertexNumber(int objIndex, const ZtPoint& position)
{
    // Face imports ask once per corner with indices checked against the OBJ
    // file's vertices, so those live in a dense table (made to fit the file
    // by reserveFor); anything else goes through the map.
    if (objIndex >= 0 && objIndex < kDenseVertexLimit) {
        // Growth at least doubles: index 100 in a table of 100 entries gives 200, not 101, within
        // the limit.
        if (size_t(objIndex) >= denseVertexNumbers.size())
            denseVertexNumbers.resize(
                std::min(std::max(size_t(objIndex) + 1, denseVertexNumbers.size() * 2),
                         size_t(kDenseVertexLimit)),
                0);
        int& number = denseVertexNumbers[size_t(objIndex)];
        if (number == 0)
            number = addVertex(position);
        return number;
    }
    // Negative indices and those from the limit up come here. The 0 put in for a new one is
    // replaced at once by the number of the added position.
    auto [entry, added] = vertexNumbers.try_emplace(objIndex, 0);
    if (added)
        entry->second = addVertex(position);
    return entry->second;
}

void ZaSkinImportContext::reserveFor(size_t objVertices, size_t objTextureVertices)
{
    ReserveGrowing(vertices, vertices.size() + objVertices);
    ReserveGrowing(textureCoords, textureCoords.size() + objTextureVertices);
    textureNumbers.reserve(textureNumbers.size() + objTextureVertices, textureCoords);
    // OBJ indices start at 1, so 100 vertices need 101 entries for index 100 to fit.
    const size_t dense = std::min(objVertices + 1, size_t(kDenseVertexLimit));
    if (dense > denseVertexNumbers.size())
        denseVertexNumbers.resize(dense, 0);
}

ZaSkinImportGroup& ZaSkinImportContext::materialGroup(const ZtStr& materialName)
{
    auto found = materialGroups.find(materialName);
    if (found != materialGroups.end())
        return *found->second;
    if (!geometry)
        geometry = ZaAddBodyGeometry(bodyName, *modelData);
    ZaMDMaterialGroup group;
    group.material = materialName;
    geometry->addMaterialGroup(group);
    // The wrapper has to point at the record held by the geometry, which is the last one after the
    // append, not at the local group.
    ZaMDMaterialGroup* stored = *geometry->materialGroups[int(geometry->materialGroups.count()) - 1];
    auto& entry = materialGroups[materialName];
    entry = std::make_unique<ZaSkinImportGroup>(stored);
    return *entry;
}

void ZaSkinImportContext::store()
{
    // Polygons are handed over before the early return, so they arrive even when the context holds
    // no positions or texture coordinates.
    for (auto& entry : materialGroups)
        entry.second->handOver();

    if (vertices.empty() && textureCoords.empty())
        return;
    // The set goes by the body's own name even if the geometry named another one. The constructor
    // copied that other set's positions, so they move along, and the geometry is pointed at this
    // set at the end.
    ZtStr name = ZaMDVerticesName(bodyName);
    ZaMDVertices* set = modelData->findVertices(name);
    if (!set) {
        ZaMDVertices empty;
        empty.name = name;
        modelData->addVertices(empty);
        set = modelData->vertices[modelData->vertices.count() - 1];
    }
    // The contents are replaced rather than extended, because the buffer begins with the positions
    // taken in at the start.
    set->coordinates.resize(int(vertices.size()));
    for (size_t i = 0; i < vertices.size(); ++i)
        set->coordinates[int(i)] = vertices[i];
    // Positions only ever come with a geometry: a polygon or a surface made
    // it, or the context started from it.
    if (!geometry)
        return;
    ZtDArray<ZaTextureCoords>& coords = geometry->textureCoordinates;
    coords.resize(int(textureCoords.size()));
    for (size_t i = 0; i < textureCoords.size(); ++i)
        coords[int(i)] = textureCoords[i];
    geometry->verticesName = name;
}

void ZaSkinPassCache::rememberGroup(const ZtStr& name, ZaSkinImportGroup* group)
{
    if (name.isNull())
        nullName_ = group;
    else
        byText_[std::string(name.cStr())] = group;
    lastName_ = name;
    last_ = group;
}

bool ZaSkinPassCache::sameSetting(const ZaSkinCoordState& state) const
{
    // Comparing the bits lets a NaN scale match itself; with == such a scale would restart the
    // cache at every check.
    if (&state.context != context_ || state.localCoordinates != localCoordinates_ ||
        std::memcmp(&state.scale, &scale_, sizeof scale_) != 0)
        return false;
    return !localCoordinates_ ||
           std::memcmp(state.coordSystem.m, coordSystem_.m, sizeof coordSystem_.m) == 0;
}

void ZaSkinPassCache::restart(const ZaModel& model, const ZaWFSkinFile& skin,
                              const ZaSkinCoordState& state)
{
    model_ = &model;
    skin_ = &skin;
    context_ = &state.context;
    localCoordinates_ = state.localCoordinates;
    scale_ = state.scale;
    coordSystem_ = state.coordSystem;
    // The remembered groups and texture numbers belong to the former context and the positions to
    // the former scale and frame, so none may outlive the change.
    lastName_ = ZtStr();
    last_ = nullptr;
    nullName_ = nullptr;
    byText_.clear();
    positions_.clear();
    textureNumbers_.clear();
}

void ZaSkinPassCache::reserveFor(const ZaWFSkinFile& skin)
{
    if (skin.vertices.size() > positions_.size())
        positions_.resize(skin.vertices.size());
    if (skin.textureVertices.size() > textureNumbers_.size())
        textureNumbers_.resize(skin.textureVertices.size(), 0);
}

ZaSkinImportGroup* ZaSkinPassCache::findGroupByText(const ZtStr& name)
{
    ZaSkinImportGroup* found = nullptr;
    if (name.isNull()) {
        found = nullName_;
    } else {
        auto entry = byText_.find(std::string(name.cStr()));
        if (entry != byText_.end())
            found = entry->second;
    }
    // A hit also moves the fast path of findGroup() to this text buffer, so the next faces that
    // share it skip the map.
    if (found) {
        lastName_ = name;
        last_ = found;
    }
    return found;
}

void ZaSkinPassCache::learnPosition(const ZaWFSkinFile& skin, const ZaSkinCoordState& state,
                                    size_t at)
{
    // Growth may move the table, and position() returns a reference into it. Unless reserveFor()
    // has sized the table, a caller must be done with one position before asking for another.
    GrowToHold(positions_, at, skin.vertices.size());
    const ZaWFVertex& v = *skin.vertices[at];
    // Scaling comes first, in the skin's own frame: with scale 2, (1, 2, 3) becomes (2, 4, 6) and
    // is then carried into the body's frame.
    ZtPoint position(state.scale * v.x, state.scale * v.y, state.scale * v.z);
    if (state.localCoordinates) {
        ZtPoint local;
        ZtPointTimesCoordSystem(local, position, state.coordSystem);
        position = local;
    }
    positions_[at].position = position;
    positions_[at].known = 1;
}

int ZaSkinPassCache::learnTextureNumber(const ZaWFSkinFile& skin, ZaSkinImportContext& context,
                                        size_t at)
{
    GrowToHold(textureNumbers_, at, skin.textureVertices.size());
    int& known = textureNumbers_[at];
    const ZaWFVertex& t = *skin.textureVertices[at];
    const int number = context.textureNumber(t.x, t.y);
    if (!std::isnan(t.x) && !std::isnan(t.y))
        known = number;
    return number;
}

ZtStr ZaModelBodyName(ZaModel& model, int bodyId)
{
    // The id is an index into the bodies, and a slot within range may still be empty.
    if (bodyId < 0 || bodyId >= model.bodies.count() || !model.bodies[bodyId])
        return ZtStr();
    return model.bodies[bodyId]->name();
}

ZaMDGeometry* ZaAddBodyGeometry(const ZtStr& bodyName, ZaModelData& modelData)
{
    ZaMDGeometry geometry;
    geometry.body = bodyName;
    modelData.addGeometry(geometry);
    return modelData.geometries[modelData.geometries.count() - 1];
}

void ZaBodyToRootCoordSystem(ZtCoordSystem& result, ZaGenericBody* body)
{
    // The body is used unchecked, so it must not be null. For a hand below an arm below a torso
    // the order is hand, arm, torso; a body without a parent gets its own transform alone.
    body->getTransform(result);
    for (ZaGenericBody* up = body->parent(); up; up = up->parent()) {
        ZtCoordSystem transform;
        up->getTransform(transform);
        result.postMultiply(transform);
    }
}

ZtStr ZaReplaceAffixes(const ZtStr& name, const ZtStr& oldPrefix, const ZtStr& newPrefix,
                       const ZtStr& oldSuffix, const ZtStr& newSuffix)
{
    std::string result(name.cStr(), size_t(name.length()));
    const std::string prefix(oldPrefix.cStr(), size_t(oldPrefix.length()));
    const std::string suffix(oldSuffix.cStr(), size_t(oldSuffix.length()));
    // A name shorter than the prefix simply compares unequal. With "l_" to "r_" and "_old" to
    // "_new", "l_arm_old" becomes "r_arm_new".
    if (prefix.empty())
        result = newPrefix.cStr() + result;
    else if (result.compare(0, prefix.size(), prefix) == 0)
        result = newPrefix.cStr() + result.substr(prefix.size());
    // The suffix is sought in the text that already has its new prefix. The size test must come
    // first, or the subtraction would wrap around for a short name.
    if (suffix.empty())
        result += newSuffix.cStr();
    else if (result.size() >= suffix.size() &&
             result.compare(result.size() - suffix.size(), suffix.size(), suffix) == 0)
        result = result.substr(0, result.size() - suffix.size()) + newSuffix.cStr();
    return ZtStr(result.c_str(), int(result.size()));
}

int ZaImportSkinElements(ZaModel& model, ZaSkinImportContext& context, ZaWFSkinFile& skin,
                         int bodyId, ZaWFGroup* group, bool localCoordinates,
                         ZtDArray<int>* elementMarks, ZtDArray<int>* surfaceMarks,
                         bool removeDuplicates, bool reportRemovals, float scale)
{
    ZaBody* body = nullptr;
    if (bodyId >= 0 && bodyId < model.bodies.count())
        body = model.bodies[bodyId];

    ZaSkinCoordState state(context, localCoordinates, scale);
    // An id without a body leaves the coordinate system at identity, so positions are then just
    // scaled. Otherwise the inverse of the body's transform to the root carries them into its
    // frame.
    if (localCoordinates && body) {
        ZtCoordSystem global;
        ZaBodyToRootCoordSystem(global, body);
        state.coordSystem.setScaledRigidInverseOf(global);
    }

    // A pass over the whole skin makes room for all of it; one over a group
    // may use only a little of a large file.
    state.pass.check(model, skin, state);
    if (!group) {
        context.reserveFor(skin.vertices.size(), skin.textureVertices.size());
        state.pass.reserveFor(skin);
    }

    int handed = 0;
    const size_t elements = skin.elements.size();
    if (!group)
        state.facesAhead = elements;
    for (size_t i = 0; i < elements; ++i) {
        // Each element and its index arrays are blocks of their own; asking
        // for them a few elements ahead hides most of the wait for memory.
        if (i + 2 * kPrefetchDistance < elements)
            __builtin_prefetch(skin.elements[i + 2 * kPrefetchDistance]);
        // Reading the index arrays' addresses touches the element itself, which was asked for 8
        // rounds earlier at distance 16; its arrays are asked for now, at distance 8.
        if (i + kPrefetchDistance < elements) {
            const ZaWFElement& ahead = *skin.elements[i + kPrefetchDistance];
            __builtin_prefetch(ahead.vertexIndices.data());
            __builtin_prefetch(ahead.textureIndices.data());
        }
        const ZaWFElement& element = *skin.elements[i];
        // The kind compared as text, as == "l" does, without the call.
        const char* kind = element.kind.cStr();
        if (kind[0] == 'l' && kind[1] == '\0')
            continue;
        if (group && !ZaContainsPointer(element.groups, group))
            continue;
        // Once the count has been set to 0 it stays 0. Lines still ahead are included, so it is an
        // upper limit: at index 3 of 10 elements it is 7.
        if (!group && state.facesAhead != 0)
            state.facesAhead = elements - i;
        ZaImportFaceElement(model, state, skin, element, removeDuplicates, reportRemovals);
        // A face counts and is marked once it is handed over, whether or not it ends up as a
        // polygon.
        ++handed;
        if (elementMarks && int(i) < elementMarks->count())
            (*elementMarks)[int(i)] = 1;
    }
    for (size_t i = 0; i < skin.surfaces.size(); ++i) {
        const ZaWFBSplineSurface& surface = *skin.surfaces[i];
        if (group && !ZaContainsPointer(surface.surface.groups, group))
            continue;
        ZaImportSurface(model, state, skin, surface);
        if (surfaceMarks && int(i) < surfaceMarks->count())
            (*surfaceMarks)[int(i)] = 1;
    }
    return handed;
}

void ZaImportSkinBody(ZaModel& model, ZaModelData& modelData, int bodyId, ZaWFSkinFile& skin,
                      bool removeDuplicates, bool reportRemovals, float scale)
{
    ZtStr bodyName = ZaModelBodyName(model, bodyId);
    // Records without a body name could not be written back.
    if (bodyName.isNull()) {
        ZtPostError("There is no body with the id %d to import the skin into.", bodyId);
        return;
    }
    ZaSkinImportContext context(bodyName, modelData);
    ZaImportSkinElements(model, context, skin, bodyId, nullptr, false, nullptr, nullptr,
                         removeDuplicates, reportRemovals, scale);
    // The context's destructor stores nothing, so this call must follow the pass while the context
    // still exists.
    context.store();
    ZaReportMissingMaterials(skin.library);
}

void ZaImportSkin(ZaModelData& modelData, int bodyId, ZaWFSkinFile& skin, bool removeDuplicates,
                  bool reportRemovals, float scale)
{
    ZaModel model;
    // Filling the model first lets the import find bodies by id and reuse materials by name. The
    // model ends with this call; the result stays in the model data.
    ZaConvertModelDataBodies(modelData, model);
    ZaImportSkinBody(model, modelData, bodyId, skin, removeDuplicates, reportRemovals, scale);
}

bool ZaIsModelDataFile(const ZtStr& path) {
  ZtError saved(ztErrors);
  ztErrors.clear();
  // A null path is answered with no before the reader is called, and any nonzero version means
  // yes.
  const bool isModelData = !path.isNull() && ZaModelDataFileVersion(path.cStr(), nullptr);
  ztErrors = saved;
  return isModelData;
}

#include "wavefront/ZaImportSkin.h"

#include <algorithm>
#include <cmath>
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

void ZaSkinImportGroup::addPolygon(const int* numbers, int count)
{
    polygonIndices.insert(polygonIndices.end(), numbers, numbers + count);
    polygonLengths.push_back(count);
}

void ZaSkinImportGroup::addTexturedPolygon(const ZaMDTVertexIndex* corners, int count)
{
    texturedIndices.insert(texturedIndices.end(), corners, corners + count);
    texturedLengths.push_back(count);
}

void ZaSkinImportGroup::handOver()
{
    group->polygons.appendSequences(polygonIndices.data(), polygonLengths.data(),
                                    int(polygonLengths.size()));
    group->texturedPolygons.appendSequences(texturedIndices.data(), texturedLengths.data(),
                                            int(texturedLengths.size()));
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

    for (ZtList<ZaMDMaterialGroup*>::Range r(geometry->materialGroups); !r.atEnd(); r.next())
        materialGroups[(*r)->material] = std::make_unique<ZaSkinImportGroup>(*r);

    const ZtDArray<ZaTextureCoords>& coords = geometry->textureCoordinates;
    textureCoords.reserve(size_t(coords.count()));
    for (int i = 0; i < coords.count(); ++i) {
        textureCoords.push_back(coords[i]);
        if (!std::isnan(coords[i].u) && !std::isnan(coords[i].v))
            textureNumbers[ZaTextureKey(coords[i].u, coords[i].v)] = i + 1;
    }
}

ZaSkinImportContext::~ZaSkinImportContext() = default;

int ZaSkinImportContext::vertexNumber(int objIndex, const ZtPoint& position)
{
    // Face imports ask once per corner with indices checked against the OBJ
    // file's vertices, so those live in a dense table; anything else goes
    // through the map.
    if (objIndex >= 0 && objIndex < kDenseVertexLimit) {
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
    auto [entry, added] = vertexNumbers.try_emplace(objIndex, 0);
    if (added)
        entry->second = addVertex(position);
    return entry->second;
}

int ZaSkinImportContext::addVertex(const ZtPoint& position)
{
    vertices.push_back(position);
    return int(vertices.size());
}

int ZaSkinImportContext::textureNumber(float u, float v)
{
    if (std::isnan(u) || std::isnan(v)) {
        textureCoords.emplace_back(u, v);
        return int(textureCoords.size());
    }
    auto [entry, added] = textureNumbers.try_emplace(ZaTextureKey(u, v), 0);
    if (added) {
        textureCoords.emplace_back(u, v);
        entry->second = int(textureCoords.size());
    }
    return entry->second;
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
    ZaMDMaterialGroup* stored = *geometry->materialGroups[int(geometry->materialGroups.count()) - 1];
    auto& entry = materialGroups[materialName];
    entry = std::make_unique<ZaSkinImportGroup>(stored);
    return *entry;
}

void ZaSkinImportContext::store()
{
    for (auto& entry : materialGroups)
        entry.second->handOver();

    if (vertices.empty() && textureCoords.empty())
        return;
    ZtStr name = ZaMDVerticesName(bodyName);
    ZaMDVertices* set = modelData->findVertices(name);
    if (!set) {
        ZaMDVertices empty;
        empty.name = name;
        modelData->addVertices(empty);
        set = modelData->vertices[modelData->vertices.count() - 1];
    }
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

ZtStr ZaModelBodyName(ZaModel& model, int bodyId)
{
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
    if (prefix.empty())
        result = newPrefix.cStr() + result;
    else if (result.compare(0, prefix.size(), prefix) == 0)
        result = newPrefix.cStr() + result.substr(prefix.size());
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
    if (localCoordinates && body) {
        ZtCoordSystem global;
        ZaBodyToRootCoordSystem(global, body);
        state.coordSystem.setScaledRigidInverseOf(global);
    }

    int handed = 0;
    for (size_t i = 0; i < skin.elements.size(); ++i) {
        const ZaWFElement& element = *skin.elements[i];
        if (element.kind == "l")
            continue;
        if (group && !ZaContainsPointer(element.groups, group))
            continue;
        ZaImportFaceElement(model, state, skin, element, removeDuplicates, reportRemovals);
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
    context.store();
    ZaReportMissingMaterials(skin.library);
}

void ZaImportSkin(ZaModelData& modelData, int bodyId, ZaWFSkinFile& skin, bool removeDuplicates,
                  bool reportRemovals, float scale)
{
    ZaModel model;
    ZaConvertModelDataBodies(modelData, model);
    ZaImportSkinBody(model, modelData, bodyId, skin, removeDuplicates, reportRemovals, scale);
}

bool ZaIsModelDataFile(const ZtStr& path) {
  ZtError saved(ztErrors);
  ztErrors.clear();
  const bool isModelData = !path.isNull() && ZaModelDataFileVersion(path.cStr(), nullptr);
  ztErrors = saved;
  return isModelData;
}

// The model-wide records of a model: materials, lights, lighting models and
// slider groups.
//
// Which materials are used is learnt from one pass over the elements into
// a set of ids, so that sorting the materials of a large model stays linear
// in its elements instead of scanning them once per material.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaLight.h"
#include "model/ZaLightingModel.h"
#include "model/ZaMDSliderGroup.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "model/ZaMuscle.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

namespace {

// Works for every element type with a materialId. Null entries are skipped, and an id named by
// many elements enters the set once.
template <class T>
void AddMaterialIds(const std::vector<T*>& elements, std::set<int>& ids)
{
    for (const T* element : elements)
        if (element != nullptr) ids.insert(element->materialId);
}

// Every material id that an element of the model names, muscles included.
std::set<int> ModelMaterialIds(const ZaModel& model)
{
    // These seven lists must match the ones renumbered in removeUnusedMaterials. A list left out
    // here would make materials that only its elements name look unused, and they would be
    // deleted.
    std::set<int> ids;
    AddMaterialIds(model.polygons, ids);
    AddMaterialIds(model.bones, ids);
    AddMaterialIds(model.texturedPolygons, ids);
    AddMaterialIds(model.flexiblePolygons, ids);
    AddMaterialIds(model.muscles, ids);
    AddMaterialIds(model.triangleMeshes, ids);
    AddMaterialIds(model.texturedTriangleMeshes, ids);
    return ids;
}

// The same gathering for one body's pool; null slots are passed over.
template <class T>
void AddPoolMaterialIds(const ZaElementPool<T>& pool, std::set<int>& ids)
{
    for (int i = 0; i < pool.count(); ++i)
        if (pool[i] != nullptr) ids.insert(pool[i]->materialId);
}

// The vector is const but its elements are changed. Each element is looked up once, by its old id,
// so with 3 to 2 and 5 to 3 in the map an element of id 5 ends at 3 and not at 2. Ids missing from
// the map stay.
template <class T>
void RenumberMaterials(const std::vector<T*>& elements, const std::map<int, int>& newIds)
{
    for (T* element : elements) {
        if (element == nullptr) continue;
        auto found = newIds.find(element->materialId);
        if (found != newIds.end()) element->materialId = found->second;
    }
}

// Appends the materials whose ids are in the set to used, the others to
// unused (when given), in list order.
void SplitMaterials(const ZtList<ZaMaterial*>& materials, const std::set<int>& ids,
                    ZtList<ZaMaterial*>* used, ZtList<ZaMaterial*>* unused)
{
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next()) {
        ZaMaterial* material = *r;
        if (material == nullptr) continue;
        // The choice goes by id alone, so materials sharing an id always land on the same side.
        // Only pointers are appended; the model still owns the materials.
        ZtList<ZaMaterial*>* to = ids.count(material->id) != 0 ? used : unused;
        if (to != nullptr) to->append(material);
    }
}

}  // namespace

// The model stores its own copy and returns it, or null when the allocation check fails. The id is
// not compared with those in the list, so a caller who needs a distinct one asks unusedMaterialId
// first.
ZaMaterial* ZaModel::addMaterial(const ZaMaterial& material)
{
    ZaMaterial* copy = new ZaMaterial(material);
    if (!ZaCheckAllocation(copy)) return nullptr;
    materials.append(copy);
    return copy;
}

// The first match in list order wins; a null name finds nothing.
ZaMaterial* ZaModel::findMaterial(const char* name) const
{
    if (name == nullptr) return nullptr;
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next())
        if (*r != nullptr && (*r)->name == name) return *r;
    return nullptr;
}

// Ids may repeat in the list, and then the earliest material is returned.
ZaMaterial* ZaModel::findMaterial(int id) const
{
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next())
        if (*r != nullptr && (*r)->id == id) return *r;
    return nullptr;
}

// The answer 0 means that no equal material was found; unusedMaterialId hands out ids from 1
// upward and so leaves 0 free for this.
int ZaModel::findMaterialId(const ZaMaterial& material, bool compareTextures) const
{
    const ZaMaterial* equal = ZaFindEqualMaterial(materials, material, compareTextures);
    return equal != nullptr ? equal->id : 0;
}

// The search starts from 0, so an empty list or one with only negative ids gives 0.
int ZaModel::maxMaterialId() const
{
    int highest = 0;
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next())
        if (*r != nullptr && (*r)->id > highest) highest = (*r)->id;
    return highest;
}

// Gives the smallest id from 1 upward that no material has.
int ZaModel::unusedMaterialId() const
{
    const int highest = maxMaterialId();
    if (highest < 1) return highest + 1;
    std::set<int> taken;
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next())
        if (*r != nullptr && (*r)->id >= 1) taken.insert((*r)->id);
    // The set runs in ascending order without repeats, so the first id that differs from k shows a
    // gap: 1, 2, 4 gives 3, while 1, 1, 2 has no gap and gives 3 as highest + 1.
    int k = 1;
    for (int id : taken) {
        if (id != k) return k;
        ++k;
    }
    return highest + 1;
}

// Both lists are appended to and not cleared first. Null materials go to neither.
void ZaModel::partitionMaterials(ZtList<ZaMaterial*>& used, ZtList<ZaMaterial*>& unused) const
{
    SplitMaterials(materials, ModelMaterialIds(*this), &used, &unused);
}

void ZaModel::usedMaterials(ZtList<ZaMaterial*>& used) const
{
    SplitMaterials(materials, ModelMaterialIds(*this), &used, nullptr);
}

void ZaModel::unusedMaterials(ZtList<ZaMaterial*>& unused) const
{
    SplitMaterials(materials, ModelMaterialIds(*this), nullptr, &unused);
}

// Only the body's own pools are read, so a material named by nothing but a muscle is not reported
// for any body. An id without a body leaves the list as it was.
void ZaModel::bodyMaterials(ZtList<ZaMaterial*>& used, int bodyId) const
{
    if (bodyId < 0 || bodyId >= bodies.count() || bodies[bodyId] == nullptr) return;
    const ZaBody& body = *bodies[bodyId];
    std::set<int> ids;
    AddPoolMaterialIds(body.polygons(), ids);
    AddPoolMaterialIds(body.bones(), ids);
    AddPoolMaterialIds(body.texturedPolygons(), ids);
    AddPoolMaterialIds(body.flexiblePolygons(), ids);
    AddPoolMaterialIds(body.triangleMeshes(), ids);
    AddPoolMaterialIds(body.texturedTriangleMeshes(), ids);
    SplitMaterials(materials, ids, &used, nullptr);
}

// Deletes the materials no element names and, if asked, closes the gaps this leaves in the ids.
// Pointers to deleted materials held by callers become invalid.
void ZaModel::removeUnusedMaterials(bool renumber)
{
    const std::set<int> usedIds = ModelMaterialIds(*this);
    std::vector<ZaMaterial*> kept;
    bool anyUnused = false;
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next()) {
        ZaMaterial* material = *r;
        // Null entries count as kept, so they hold their places in the rebuilt list.
        if (material != nullptr && usedIds.count(material->id) == 0)
            anyUnused = true;
        else
            kept.push_back(material);
    }
    // With nothing to delete the ids are not touched either, even when renumber is set: used ids 2
    // and 5 stay 2 and 5.
    if (!anyUnused) return;

    // The list is rebuilt from the kept pointers: its cells are freed, the
    // unused materials deleted.
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next())
        if (*r != nullptr && usedIds.count((*r)->id) == 0) delete *r;
    materials.clear();
    for (ZaMaterial* material : kept)
        materials.append(material);

    if (!renumber) return;

    // Positions are counted over the distinct kept ids in ascending order
    // and every id moves down to its position at most: ids that were
    // distinct stay distinct, whatever order the list holds them in.
    std::set<int> keptIds;
    for (ZaMaterial* material : kept)
        if (material != nullptr) keptIds.insert(material->id);
    // Holds only the ids that change. Kept ids 1, 2, 6 give the single entry 6 to 3; kept ids 0
    // and 4 give 4 to 2, because 0 uses up the first position.
    std::map<int, int> newIds;
    int k = 1;
    for (int id : keptIds) {
        if (k < id) newIds[id] = k;
        ++k;
    }
    if (newIds.empty()) return;

    // Elements refer to materials by id, so elements and materials must go through the same map;
    // changing one side alone would break the references.
    RenumberMaterials(polygons, newIds);
    RenumberMaterials(bones, newIds);
    RenumberMaterials(texturedPolygons, newIds);
    RenumberMaterials(flexiblePolygons, newIds);
    RenumberMaterials(muscles, newIds);
    RenumberMaterials(triangleMeshes, newIds);
    RenumberMaterials(texturedTriangleMeshes, newIds);
    for (ZaMaterial* material : kept) {
        if (material == nullptr) continue;
        auto found = newIds.find(material->id);
        if (found != newIds.end()) material->id = found->second;
    }
}

// Names are appended as they come: a file used by two materials appears twice.
void ZaModel::collectTextureFileNames(ZtList<ZtStr>& names) const
{
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next()) {
        const ZaMaterial* material = *r;
        if (material == nullptr) continue;
        for (int i = 0; i < material->textures.count(); ++i)
            names.append(material->textures[i].fileName);
    }
}

// The local material is filled in before the call because addMaterial copies it; the id is taken
// as given, even if a material already has it.
void ZaAddBoneMaterial(ZaModel& model, int id)
{
    ZaMaterial material;
    ZaMakeBoneMaterial(material, id);
    model.addMaterial(material);
}

void ZaAddDefaultMaterial(ZaModel& model, int id)
{
    ZaMaterial material;
    ZaMakeDefaultMaterial(material, id);
    model.addMaterial(material);
}

// Returns 1 once the model holds its own copy, or 0 with the list unchanged when the allocation
// check fails. addLight follows the same convention.
int ZaModel::addLightingModel(const ZaLightingModel& lightingModel)
{
    ZaLightingModel* copy = new ZaLightingModel(lightingModel);
    if (!ZaCheckAllocation(copy)) return 0;
    lightingModels.append(copy);
    return 1;
}

int ZaModel::addLight(const ZaLight& light)
{
    ZaLight* copy = new ZaLight(light);
    if (!ZaCheckAllocation(copy)) return 0;
    lights.append(copy);
    return 1;
}

// The lights themselves are deleted, so pointers to them must not be used afterwards.
void ZaModel::removeAllLights()
{
    ZtDeleteListElements(lights);
}

namespace {

// Copies field by field, so a field added to the group type must be added here too or the model's
// copies lose it. The caller checks for null.
ZaMDSliderGroup* CopyGroup(const ZaMDSliderGroup& group)
{
    ZaMDSliderGroup* copy = new ZaMDSliderGroup;
    copy->name = group.name;
    copy->sliders = group.sliders;
    copy->nameOrder = group.nameOrder;
    return copy;
}

}  // namespace

// A null entry is stored as null, so positions in the given array and in the model's list agree.
void ZaModel::setSliderGroups(const ZtArray<ZaMDSliderGroup*>& groups)
{
    // The copies are made first: the given groups may be the model's own.
    ZtList<ZaMDSliderGroup*> copies;
    for (int i = 0; i < groups.count(); ++i)
        copies.append(groups[i] != nullptr ? CopyGroup(*groups[i]) : nullptr);
    ZtDeleteListElements(sliderGroups);
    // Only the pointers move over here; the model becomes the owner of the copies.
    for (ZtList<ZaMDSliderGroup*>::ConstRange r(copies); !r.atEnd(); r.next())
        sliderGroups.append(*r);
}

void ZaModel::setSliderGroups(const ZtList<ZaMDSliderGroup*>& groups)
{
    // Given its own list, the deletion below would destroy the groups before they could be copied,
    // and the result would be the same list anyway.
    if (&groups == &sliderGroups) return;
    ZtDeleteListElements(sliderGroups);
    for (ZtList<ZaMDSliderGroup*>::ConstRange r(groups); !r.atEnd(); r.next())
        sliderGroups.append(*r != nullptr ? CopyGroup(**r) : nullptr);
}

void ZaModel::addSliderGroups(const ZtList<ZaMDSliderGroup*>& groups)
{
    // Counted first: adding the model's own groups stops at their old end.
    std::uint32_t left = groups.count();
    // Null entries are dropped here, unlike in setSliderGroups. Adding the model's own A, B starts
    // with left at 2 and ends with A, B, A, B; without the count the loop would keep meeting the
    // groups it has just appended.
    for (ZtList<ZaMDSliderGroup*>::ConstRange r(groups); left > 0 && !r.atEnd(); r.next(), --left)
        if (*r != nullptr) sliderGroups.append(CopyGroup(**r));
}

// The group found stays the model's and is valid only until it is removed or the groups are
// replaced.
ZaMDSliderGroup* ZaModel::findSliderGroup(const ZtStr& name) const
{
    for (ZtList<ZaMDSliderGroup*>::ConstRange r(sliderGroups); !r.atEnd(); r.next())
        if (*r != nullptr && (*r)->name == name) return *r;
    return nullptr;
}

// Removes the first group of that name; later ones with the same name stay.
void ZaModel::removeSliderGroup(const ZtStr& name)
{
    int index = -1;
    ZaMDSliderGroup* group = nullptr;
    int i = 0;
    // The index advances over null entries as well, since removeAt needs the position in the list.
    for (ZtList<ZaMDSliderGroup*>::ConstRange r(sliderGroups); !r.atEnd(); r.next(), ++i) {
        if (*r != nullptr && (*r)->name == name) {
            index = i;
            group = *r;
            break;
        }
    }
    if (index < 0) return;
    // What removeAt returns is deleted as the storage of the pointer, not as the group, so the
    // record needs its own delete through the pointer saved in the loop.
    delete static_cast<ZaMDSliderGroup**>(sliderGroups.removeAt(index));
    // The model owned the record and nobody else holds it.
    delete group;
}

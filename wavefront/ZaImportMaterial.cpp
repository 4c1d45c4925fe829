/*
 * Resolves the material names of a skin to ids in the runtime model. A name is looked up in the
 * model first, then in the skin's library, and falls back to the default material; a material made
 * on the way goes to the model and, converted, to the model data in the same step. Names that a
 * non-empty library lacks are gathered in a list of the importing thread, which the report posts
 * and empties. That list and its set of texts have to be filled and cleared together.
 */
#include "wavefront/ZaImportMaterial.h"

#include <atomic>
#include <string>
#include <unordered_set>

#include "foundation/ZtError.h"
#include "foundation/ZtPath.h"
#include "foundation/ZtSStream.h"
#include "foundation/ZtStrUtil.h"
#include "model/ZaMatAttr.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "modelfiles/ZaConvertModel.h"
#include "modelfiles/ZaModelData.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

// One list per thread: the names stay collected across the imports a
// thread runs until a warning names them, and imports on other threads
// neither see nor take them.
class MissingList {
  public:
    ZtList<ZtStr> names;
    // The texts of names, so that a miss is checked without a walk.
    std::unordered_set<std::string> texts;
};

MissingList& Missing()
{
    // Made at a thread's first use and destroyed when the thread ends, so names not reported by
    // then are gone.
    static thread_local MissingList missing;
    return missing;
}

ZtList<ZtStr>& MissingNames()
{
    return Missing().names;
}

// A setting of the whole process, read by every importing thread.
std::atomic<bool> warningSuppressed{false};

void RememberMissing(const ZtStr& name)
{
    // The second member of insert()'s result tells whether the text was new, so misses of red,
    // blue and red leave two names.
    MissingList& missing = Missing();
    // The null name (never a face's miss) is no text of its own.
    if (name.isNull() ? missing.names.indexOf(name) < 0
                      : missing.texts.insert(std::string(name.cStr())).second)
        missing.names.append(name);
}

void AddToModelData(ZaModelData& modelData, const ZaMaterial& material)
{
    ZaMDMaterial record;
    ZaConvertMaterialToModelData(record, material);
    modelData.addMaterial(record);
}

}  // namespace

// An existing default material is shared by later misses. created is written just when a material
// is added, so a direct caller has to set it to false beforehand, as ZaImportMaterial does.
int ZaImportDefaultMaterial(ZaModel& model, ZaModelData& modelData, bool* created)
{
    if (ZaMaterial* existing = model.findMaterial(ZaDefaultMaterialName().cStr()))
        return existing->id;
    ZaMaterial material;
    ZaMakeDefaultMaterial(material, model.unusedMaterialId());
    model.addMaterial(material);
    AddToModelData(modelData, material);
    if (created)
        *created = true;
    return material.id;
}

int ZaImportMaterial(ZaModel& model, ZaModelData& modelData, ZaWFSkinFile& skin,
                     const ZtStr& materialName, bool* created)
{
    if (created)
        *created = false;
    if (materialName.isNull())
        return ZaImportDefaultMaterial(model, modelData, created);
    // A material the model already has wins over one of the same name in the library. This also
    // keeps a second face with the name from adding the material again.
    if (ZaMaterial* existing = model.findMaterial(materialName.cStr()))
        return existing->id;
    ZaWFMaterialLib& library = skin.library;
    // With an empty library the name is not remembered as missing; the default material is used
    // without a later warning for it.
    if (library.materials.isEmpty())
        return ZaImportDefaultMaterial(model, modelData, created);
    if (ZaWFMaterial* source = library.find(materialName.cStr())) {
        ZaMaterial material;
        ZaConvertWFMaterial(material, *source, model.unusedMaterialId(), library.baseDir);
        model.addMaterial(material);
        AddToModelData(modelData, material);
        if (created)
            *created = true;
        return material.id;
    }
    RememberMissing(materialName);
    return ZaImportDefaultMaterial(model, modelData, created);
}

void ZaConvertWFMaterial(ZaMaterial& material, const ZaWFMaterial& source, int id,
                         const ZtStr& baseDir)
{
    material.id = id;
    material.name = source.name;
    if (!source.diffuse.isNull())
        material.addAttribute(ZaMatDiffuseAttr(2, source.diffuse.value()));
    if (!source.specular.isNull())
        material.addAttribute(ZaMatSpecularAttr(3, source.specular.value()));
    if (!source.ambient.isNull())
        material.addAttribute(ZaMatAmbientAttr(1, source.ambient.value()));
    if (!source.alpha.isNull())
        material.addAttribute(ZaMatAlphaAttr(5, source.alpha.value()));
    if (!source.shininess.isNull())
        material.addAttribute(ZaMatShininessAttr(4, source.shininess.value()));

    // At most one texture results: the texture map when there is one, else the reflection map. An
    // alpha map alone gives none, since it is read only beside a texture map.
    const bool hasTexture = !source.textureMap.isNull();
    const bool hasReflection = !source.reflectionMap.isNull();
    if (!hasTexture && !hasReflection)
        return;
    ZaTexture texture;
    texture.imageKind = ZaTexture::FileImage;
    texture.unit = -1;
    if (hasTexture) {
        if (hasReflection)
            ZtPostWarning("Material '%s' contains both a texture map and a reflection map.  The "
                          "reflection map will be ignored.",
                          source.name.cStr());
        texture.type = 0;
        texture.fileName = ZaResolveMapPath(source.textureMap, baseDir);
        if (!source.alphaMap.isNull())
            texture.alphaOverrideImage = ZaResolveMapPath(source.alphaMap, baseDir);
    } else {
        texture.type = 1;
        texture.fileName = ZaResolveMapPath(source.reflectionMap, baseDir);
    }
    material.textures.resize(1);
    material.textures[0] = texture;
}

ZtStr ZaResolveMapPath(const ZtStr& mapName, const ZtStr& baseDir)
{
    // Variables are expanded before the test for an absolute path, because a variable may supply
    // the part that makes the path absolute.
    ZtStr expanded = ZtExpandedEnvVars(mapName);
    if (baseDir.isNull() || ZtIsAbsolutePath(expanded))
        return expanded;
    ZtStr base = baseDir;
    // The length is tested first, so that an empty base is not indexed at -1. "/skins" becomes
    // "/skins/" and an empty base becomes "/".
    if (base.length() == 0 || base[base.length() - 1] != '/')
        base = base + "/";
    return ZtAbsolutePath(expanded, base.cStr());
}

ZtStr ZaModelMaterialName(ZaModel& model, int id)
{
    ZaMaterial* material = model.findMaterial(id);
    return material ? material->name : ZtStr();
}

void ZaReportMissingMaterials(ZaWFMaterialLib& library)
{
    ZtList<ZtStr>& names = MissingNames();
    // Leaving here keeps the names, so a later call on this thread can still post them.
    if (warningSuppressed.load(std::memory_order_relaxed) || library.materials.isEmpty() ||
        library.name.length() == 0 ||
        names.count() == 0)
        return;
    ZtOSStream text;
    text << "Material library \"" << library.name.cStr() << "\" does not contain the ";
    if (names.count() == 1) {
        text << "material named \"" << (*names[0]).cStr() << "\".";
    } else {
        text << "following materials: ";
        bool first = true;
        for (ZtList<ZtStr>::Range r(names); !r.atEnd(); r.next()) {
            if (!first)
                text << ", ";
            text << (*r).cStr();
            first = false;
        }
        text << ".";
    }
    text << "\nUsing material \"default_material\" (gray).";
    ZtPostWarningText(ZtStr(text.str()));
    // Both are emptied, since a text left in the set would keep its name off the list at the next
    // miss.
    names.clear();
    Missing().texts.clear();
}

void ZaSuppressMissingMaterialWarning(bool suppress)
{
    warningSuppressed.store(suppress, std::memory_order_relaxed);
}

const ZtList<ZtStr>& ZaMissingMaterialNames()
{
    // The caller gets the live list, so a later report or clear on this thread empties it under
    // the reference.
    return MissingNames();
}

void ZaClearMissingMaterialNames()
{
    MissingNames().clear();
    Missing().texts.clear();
}

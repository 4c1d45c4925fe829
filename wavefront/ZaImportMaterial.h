#ifndef ZA_IMPORT_MATERIAL_H
#define ZA_IMPORT_MATERIAL_H

// The materials of a skin import. Each material name that a face or surface
// gives becomes a material of the runtime model and, the first time, a
// MATERIAL record of the model data: from the skin's library when it has the
// name, else the fixed "default_material". Names the library lacks are
// remembered by the thread that imports, each once in the order of its
// first miss, and reported together after the import by
// ZaReportMissingMaterials on that thread; imports running on other threads
// keep lists of their own. Whether the warning is suppressed is one setting
// for the whole process.

#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"

class ZaMaterial;
class ZaModel;
class ZaModelData;
class ZaWFMaterial;
class ZaWFMaterialLib;
class ZaWFSkinFile;

// The runtime id of the material of that name; a null name gives the
// default material. created, when given, tells whether a material was added.
int ZaImportMaterial(ZaModel& model, ZaModelData& modelData, ZaWFSkinFile& skin,
                     const ZtStr& materialName, bool* created);
int ZaImportDefaultMaterial(ZaModel& model, ZaModelData& modelData, bool* created);

void ZaConvertWFMaterial(ZaMaterial& material, const ZaWFMaterial& source, int id,
                         const ZtStr& baseDir);

// The map name with its variables expanded, made absolute against baseDir
// when it is relative and baseDir is not null.
ZtStr ZaResolveMapPath(const ZtStr& mapName, const ZtStr& baseDir);

ZtStr ZaModelMaterialName(ZaModel& model, int id);

// Posts one warning naming the missing materials and forgets them; nothing
// when the warning is suppressed, the library is empty or has no file name,
// or nothing is missing.
void ZaReportMissingMaterials(ZaWFMaterialLib& library);
void ZaSuppressMissingMaterialWarning(bool suppress);

// The names that missed on this thread since its last warning, in the order
// of first miss.
const ZtList<ZtStr>& ZaMissingMaterialNames();
// Forgets this thread's missed names without a warning.
void ZaClearMissingMaterialNames();

#endif

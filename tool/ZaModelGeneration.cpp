/*
 * Builds the model's bodies by walking the OBJ files in list order while ZaSkinReadAhead loads
 * them, and imports some, on other threads. Only the calling thread changes modelData: a file's
 * records arrive by handover from the reader or by an import here. Failures travel through
 * ztErrors, checked after load, import and blend to end the run early. The slider vertex sets live
 * just until their differences are taken.
 */
#include "tool/ZaModelGeneration.h"

#include <iostream>
#include <memory>
#include <vector>

#include "foundation/ZtError.h"
#include "model/ZaMDSliderGroup.h"
#include "tool/ZaBlendData.h"
#include "tool/ZaTextureMatch.h"
#include "tool/ZaSkinReadAhead.h"
#include "wavefront/ZaImportMaterial.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

// Puts the records of the chain on ztErrors as if they had been posted
// there, oldest first.
void TakeOverErrors(const ZtError& chain)
{
    if (!chain.hasRecords()) return;
    if (!ztErrors.hasRecords()) {
        ztErrors = chain;
        return;
    }
    // The chain links newest to oldest, so it is gathered first and walked backwards: error E
    // posted after warning W is read as E, W and reposted as W, E.
    std::vector<const ZtErrorRecord*> records;
    for (const ZtErrorRecord* r = chain.newest(); r; r = r->next()) records.push_back(r);
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        if ((*r)->isWarning())
            ztErrors.postWarningText((*r)->text());
        else
            ztErrors.postErrorText((*r)->text());
    }
}

} // namespace

void GenerateModel(ZaModelData& modelData, const ZtStr& bodyName, ZtList<ZtStr>& objPaths,
                   const ZtDArray<ZtStr>& sliderNames, bool matchByTexture, float scale)
{
    ZaSkinReadAhead reader(objPaths, bodyName, sliderNames, matchByTexture, scale);
    int i = 1;
    for (ZtList<ZtStr>::Range paths(objPaths); !paths.atEnd(); paths.next(), ++i) {
        const ZtStr& path = *paths;
        std::cerr << "Reading " << path.cStr() << "\n";

        // Blocks until place i is ready. Each take moves the reading window on by one, so places
        // are taken from 1 without gaps.
        std::unique_ptr<ZaReadAheadFile> file = reader.take(i);
        TakeOverErrors(file->loadErrors);
        if (ztErrors.errorPending()) return;

        modelData.addBody(ZaToolBody(i, bodyName, sliderNames));
        const ZaMDBody* stored = modelData.bodies[modelData.bodies.count() - 1];
        std::cerr << "Adding geometry for " << (stored ? stored->name.cStr() : "") << ".\n";

        // The neutral file always takes the else branch, as only places above 1 are imported
        // ahead.
        if (file->imported) {
            ZaMDHandOver(modelData.vertices, file->vertexSets);
            ZaReportMissingMaterials(file->library);
        } else {
            ZaImportSkin(modelData, i, *file->skin, true, false, scale);
        }
        // Reading threads holding a blend file wait for this seed; without it take(2) would never
        // return.
        if (i == 1 && !ztErrors.errorPending()) reader.setSeed(modelData);
        if (ztErrors.warningPending()) {
            std::cerr << *ztErrors.newest();
            ztErrors.clear();
        }
        if (ztErrors.errorPending()) return;

        if (matchByTexture && i != 1) {
            std::cerr << "Matching polygons by texture coordinates.\n";
            // A file imported ahead was matched on its thread, and its geometry was not handed
            // over, so the stored result is used.
            int unmatched = file->imported ? file->unmatched : ZaMatchTexturedPolygons(modelData, i);
            if (unmatched != 0) {
                reader.stop();
                ZaReportUnmatchedPolygon(unmatched);
            }
        }
    }
    reader.stop();

    ZaMDSliderGroup group;
    group.name = "default";
    group.setSliders(sliderNames);
    modelData.addSliderGroup(group);

    GenerateBlendData(modelData, bodyName, group, objPaths, sliderNames);
    if (ztErrors.errorPending()) return;

    // Nothing happens between the lines, so the records of all sliders go
    // in one pass afterwards and many sliders cost no more than one each.
    ZtList<ZtStr> bodies, sets;
    for (int k = 0; k < sliderNames.count(); ++k) {
        std::cerr << "Removing geometry for " << sliderNames[k].cStr() << ".\n";
        bodies.append(sliderNames[k]);
        sets.append(ZaMDVerticesName(sliderNames[k]));
    }
    // This must follow GenerateBlendData, which finds the slider sets by these same names.
    ZaMDDeleteListed(modelData.geometries, bodies);
    ZaMDDeleteListed(modelData.vertices, sets);
}

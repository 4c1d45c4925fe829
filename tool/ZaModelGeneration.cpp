#include "tool/ZaModelGeneration.h"

#include <iostream>
#include <memory>

#include "foundation/ZtError.h"
#include "model/ZaMDSliderGroup.h"
#include "tool/ZaBlendData.h"
#include "tool/ZaTextureMatch.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

void GenerateModel(ZaModelData& modelData, const ZtStr& bodyName, ZtList<ZtStr>& objPaths,
                   const ZtDArray<ZtStr>& sliderNames, bool matchByTexture, float scale)
{
    int i = 1;
    for (ZtList<ZtStr>::Range paths(objPaths); !paths.atEnd(); paths.next(), ++i) {
        const ZtStr& path = *paths;
        std::cerr << "Reading " << path.cStr() << "\n";

        auto skin = std::make_unique<ZaWFSkinFile>();
        skin->load(path.cStr(), false);
        if (ztErrors.errorPending()) return;

        ZaMDBody body;
        if (i == 1) {
            body.name = bodyName;
            body.parentName = "GLOBAL";
        } else {
            body.name = i - 2 < sliderNames.count() ? sliderNames[i - 2] : ZtStr();
            const ZaMDBody* neutral = modelData.findBodyById(1);
            body.parentName = neutral ? neutral->name : ZtStr();
        }
        body.id.set(i);
        modelData.addBody(body);
        const ZaMDBody* stored = modelData.findBodyById(i);
        std::cerr << "Adding geometry for " << (stored ? stored->name.cStr() : "") << ".\n";

        ZaImportSkin(modelData, i, *skin, true, false, scale);
        if (ztErrors.warningPending()) {
            std::cerr << *ztErrors.newest();
            ztErrors.clear();
        }
        if (ztErrors.errorPending()) return;

        if (matchByTexture && i != 1) {
            std::cerr << "Matching polygons by texture coordinates.\n";
            MatchByTextureCoordinates(modelData, i);
        }
    }

    ZaMDSliderGroup group;
    group.name = "default";
    group.setSliders(sliderNames);
    modelData.addSliderGroup(group);

    GenerateBlendData(modelData, bodyName, group, objPaths, sliderNames);
    if (ztErrors.errorPending()) return;

    for (int k = 0; k < sliderNames.count(); ++k) {
        std::cerr << "Removing geometry for " << sliderNames[k].cStr() << ".\n";
        modelData.removeGeometry(sliderNames[k]);
        modelData.removeVertices(ZaMDVerticesName(sliderNames[k]));
    }
}

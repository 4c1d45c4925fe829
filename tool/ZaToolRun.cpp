#include "tool/ZaToolRun.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "dof/ZaBlendEffectMap.h"
#include "dof/ZaMapping.h"
#include "dof/ZaUnlockedBodyMap.h"
#include "foundation/ZtError.h"
#include "modelfiles/ZaModelDataWriter.h"
#include "tool/ZaModelGeneration.h"
#include "tool/ZaToolCommandLine.h"

namespace {

// One body map per slider (body k + 1 moved by variable k along the chosen
// degree of freedom, the other five unbound) and the blend-effect map
// "default" that binds each slider to its variable.
void BuildMapping(ZaMapping& mapping, const ZtDArray<ZtStr>& sliderNames, int dof)
{
    std::vector<ZaBlendSlider> sliders;
    sliders.reserve(size_t(sliderNames.count()));
    for (int k = 1; k <= sliderNames.count(); ++k) {
        ZaExtBodyMap bodyMap;
        bodyMap.setBodyId(k + 1);
        for (int d = 1; d <= 6; ++d) bodyMap.appendTransform(d, d == dof ? k : 0);
        bodyMap.sortTransforms();
        mapping.addBodyMap(bodyMap);
        sliders.emplace_back(sliderNames[k - 1], k);
    }
    mapping.blendEffectMaps().emplace_back(ZtStr("default"), sliders);
}

} // namespace

int ZaRunTool(int argc, const char* const* argv)
{
    ZaToolOptions options;
    switch (ZaReadToolCommandLine(argc, argv, options)) {
    case ZaToolAction::Banner:
        ZaWriteToolBanner(std::cerr);
        std::exit(1);
    case ZaToolAction::Usage:
        ZaWriteToolUsage(std::cerr);
        return 1;
    case ZaToolAction::InvalidValue:
        InvalidOptionValue(options.rejectedOption);
    case ZaToolAction::Run:
        break;
    }

    // Names that would make the files contradict themselves are refused
    // before any file is read or written.
    if (!ZaCheckToolNames(options)) {
        ZtReportErrors();
        return 1;
    }

    std::cout << "Generating model." << std::endl;
    auto modelData = std::make_unique<ZaModelData>();
    GenerateModel(*modelData, options.bodyName, options.objPaths, options.sliderNames,
                  options.matchByTexture, options.scale);
    if (ZtReportErrors()) return 1;

    auto mapping = std::make_unique<ZaMapping>();
    BuildMapping(*mapping, options.sliderNames, options.dof);
    if (ZtReportErrors()) return 1;

    std::cerr << "Saving \"" << options.modelFile.cStr() << "\".\n";
    ZaWriteModelDataFile(*modelData, options.modelFile.cStr());
    if (ZtReportErrors()) return 1;

    ZtStr mappingPath = ZaToolMappingPath(options.modelFile);
    std::cerr << "Saving \"" << mappingPath.cStr() << "\".\n";
    mapping->save(mappingPath.cStr());
    return ZtReportErrors() ? 1 : 0;
}

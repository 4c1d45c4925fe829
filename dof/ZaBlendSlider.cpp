/*
 * Replaces slider variable ids in place, each looked up once by its old value.
 */
#include "dof/ZaBlendSlider.h"

void ZaRenumberSliderSysVars(std::vector<ZaBlendSlider>& sliders, const ZtArray<int>& newIds)
{
    for (ZaBlendSlider& slider : sliders) {
        int id = slider.sysVarId;
        if (id >= 1 && id <= newIds.count())
            slider.sysVarId = newIds[id - 1];
    }
}

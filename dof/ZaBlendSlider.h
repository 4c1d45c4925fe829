// ZaBlendSlider: one slider of a blend-effect map, the slider's name and
// the system variable (id from 1) that drives it; 0 means none.
#ifndef MORLOX_DOF_ZABLENDSLIDER_H
#define MORLOX_DOF_ZABLENDSLIDER_H

#include <cstdint>
#include <vector>

#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"

struct ZaBlendSlider {
    ZtStr name;
    std::int32_t sysVarId = 0;

    ZaBlendSlider() = default;
    ZaBlendSlider(const ZtStr& name, int sysVarId) : name(name), sysVarId(sysVarId) {}

    bool operator==(const ZaBlendSlider& other) const
    {
        return name == other.name && sysVarId == other.sysVarId;
    }
    bool operator!=(const ZaBlendSlider& other) const { return !(*this == other); }
};

// Renumbers the sliders by a table of new ids by old id: an id i from 1 to
// the table's count becomes newIds[i - 1]; other ids stay.
void ZaRenumberSliderSysVars(std::vector<ZaBlendSlider>& sliders, const ZtArray<int>& newIds);

#endif

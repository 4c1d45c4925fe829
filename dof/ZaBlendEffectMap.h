#ifndef ZA_BLEND_EFFECT_MAP_H
#define ZA_BLEND_EFFECT_MAP_H

// A blend-effect map binds the sliders of one slider group of a model to the
// system variables that drive them. It is a value: copies hold their own
// group name and slider list, in file order.

#include <vector>

#include "dof/ZaBlendSlider.h"
#include "foundation/ZtStr.h"

class ZaBlendEffectMap {
 public:
  ZaBlendEffectMap() = default;
  ZaBlendEffectMap(const ZtStr& sliderGroup, const std::vector<ZaBlendSlider>& sliders)
      : sliderGroup(sliderGroup), sliders(sliders) {}
  ZaBlendEffectMap(const ZaBlendEffectMap&) = default;
  ZaBlendEffectMap& operator=(const ZaBlendEffectMap&) = default;
  ~ZaBlendEffectMap() = default;

  ZtStr sliderGroup;
  std::vector<ZaBlendSlider> sliders;
};

#endif

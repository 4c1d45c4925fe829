#ifndef ZA_WF_MATERIAL_H
#define ZA_WF_MATERIAL_H

// One material of a Wavefront MTL library: what a character model takes of
// it. A new material has a null name, no colour, no alpha, no shininess and
// null map names. Colours keep the numbers as read; nothing clamps them to
// the range 0 to 1. Copies are plain value copies, an absent optional value
// stays absent.

#include "foundation/ZtNullable.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtFColor.h"

class ZaWFMaterial {
 public:
  ZaWFMaterial() = default;
  ZaWFMaterial(const ZaWFMaterial& other) = default;
  ZaWFMaterial& operator=(const ZaWFMaterial& other) = default;
  ~ZaWFMaterial() = default;

  ZtStr name;  // "newmtl"; compared case-sensitively
  ZtNullable<ZtFColor> diffuse;    // "Kd"
  ZtNullable<ZtFColor> specular;   // "Ks"
  ZtNullable<ZtFColor> ambient;    // "Ka"
  ZtNullable<float> alpha;         // "d", the dissolve value
  ZtNullable<float> shininess;     // "Ns"
  ZtStr textureMap;     // "map_Kd": file name of the colour texture
  ZtStr reflectionMap;  // "refl": file name of the reflection map
  ZtStr alphaMap;       // "map_d": file name of the alpha texture
};

#endif

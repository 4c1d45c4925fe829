#ifndef ZA_MODEL_GENERATION_H
#define ZA_MODEL_GENERATION_H

// Builds the bodies of the tool's model from its OBJ files: the first file
// becomes the neutral body (id 1, parent "GLOBAL") with its vertex set and
// geometry; every later file becomes a slider body (id = its place in the
// list, the neutral body its parent) whose differences to the neutral set
// turn into a BLEND effect, after which the slider body keeps only its body
// record. The slider group "default" lists the slider names in order.
//
// Progress goes to standard error. A failure is left pending on ztErrors
// for the caller to report; warnings are written after each file.

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "modelfiles/ZaModelData.h"

void GenerateModel(ZaModelData& modelData, const ZtStr& bodyName, ZtList<ZtStr>& objPaths,
                   const ZtDArray<ZtStr>& sliderNames, bool matchByTexture, float scale);

#endif

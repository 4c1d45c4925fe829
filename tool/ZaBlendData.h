#ifndef ZA_BLEND_DATA_H
#define ZA_BLEND_DATA_H

// Turns the vertex set of every slider body into a BLEND effect on the
// neutral body's vertex set: the difference of each vertex the blend shape
// moves by more than 0.01, indexed from 1. Each slider that moves anything
// gets an EFFECTS block of its own, appended to the neutral set in slider
// order; a slider that moves nothing adds nothing.
//
// A failure (a missing vertex set, a vertex count other than the neutral
// one) posts one error and returns; the effects of earlier sliders stay.

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "model/ZaMDSliderGroup.h"
#include "modelfiles/ZaModelData.h"

// The sliders are those of the group; slider j finds its vertex set by
// sliderNames[j] and "_vertices". objPaths (the neutral file first) serves
// the vertex-count message only.
void GenerateBlendData(ZaModelData& modelData, const ZtStr& bodyName,
                       const ZaMDSliderGroup& sliderGroup, ZtList<ZtStr>& objPaths,
                       const ZtDArray<ZtStr>& sliderNames);

#endif

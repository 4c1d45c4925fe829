#ifndef ZA_IMPORT_SURFACE_H
#define ZA_IMPORT_SURFACE_H

// Import of one free-form surface of an OBJ file: the B-spline patch is
// sampled on the fixed 21 x 21 grid and its 800 triangles are added as plain
// polygons of the body, in the group of the surface's material. The 441
// sample positions are vertices of their own, shared only among the
// triangles of the same surface.

#include <vector>

#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtPoint.h"

class ZaModel;
class ZaSkinCoordState;
class ZaSkinImportContext;
class ZaWFBSplineSurface;
class ZaWFSkinFile;

class ZaSurfaceTriangleState {
 public:
  ZaSurfaceTriangleState(ZaSkinImportContext& importContext, const ZtStr& material, int samples)
      : context(importContext), materialName(material), sampleNumbers(samples, -1) {}

  ZaSkinImportContext& context;
  ZtStr materialName;
  std::vector<int> sampleNumbers;
};

void ZaImportSurface(ZaModel& model, ZaSkinCoordState& state, ZaWFSkinFile& skin,
                     const ZaWFBSplineSurface& surface);

void ZaAddSurfaceTriangle(int a, int b, int c, const ZtDArray<ZtPoint>& samples,
                          ZaSurfaceTriangleState& state);

#endif

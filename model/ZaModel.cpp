/*
 * Sets up an empty model, frees everything it owns and reports null allocations. The element
 * headers are included because deleting through a pointer needs the complete class to run its
 * destructor.
 */
#include "model/ZaModel.h"

#include "foundation/ZtError.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaLight.h"
#include "model/ZaLightingModel.h"
#include "model/ZaMaterial.h"
#include "model/ZaMuscle.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"
#include "modelfiles/ZaMDSliderGroup.h"

ZaModel::ZaModel()
    : marker(kMarker),
      version(0.0f),
      combineVertexNormals(1),
      lengthUnits("INCHES"),
      lengthScale(1.0f),
      angleUnits("RADIANS"),
      angleScale(1.0f)
{
}

ZaModel::~ZaModel()
{
    clear();
    marker = 0;
}

// ZaDeleteVectorElements also empties its vector, so the destructor's call after an earlier clear
// finds no stale pointers there.
void ZaModel::clear()
{
    ZtDeleteElements(bodies);
    ZaDeleteVectorElements(bones);
    ZtDeleteListElements(lightingModels);
    ZtDeleteListElements(lights);
    ZtDeleteListElements(materials);
    ZaDeleteVectorElements(triangleMeshes);
    ZaDeleteVectorElements(texturedTriangleMeshes);
    ZaDeleteVectorElements(polygons);
    ZaDeleteVectorElements(texturedPolygons);
    ZaDeleteVectorElements(flexiblePolygons);
    ZaDeleteVectorElements(muscles);
    ZtDeleteListElements(sliderGroups);
}

// Only reports the null; the caller has to act on the 0.
int ZaCheckAllocation(const void* object)
{
    if (object != nullptr)
        return 1;
    ZtPostError("Memory allocation error.");
    return 0;
}

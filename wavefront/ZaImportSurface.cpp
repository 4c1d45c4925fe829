/*
 * Turns one parsed B-spline surface record into triangles of the body being imported. The counts
 * are derived and checked first; then a NURBS patch is filled from the control points and
 * parameter values, sampled into a flat array of points, and each cell of the grid is added as two
 * triangles. A sample becomes a body vertex only when a triangle first uses it, through the number
 * table in the triangle state. A record with unusable counts is skipped with a warning before the
 * model is touched.
 */
#include "wavefront/ZaImportSurface.h"

#include <cstdlib>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtNurbs.h"
#include "wavefront/ZaImportMaterial.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

// Samples along each side of the patch. The sampling call takes no size, so this has to agree with
// the grid it returns, because the triangle loops index the samples with it.
constexpr int kGridSide = 21;

// The counts the record gives, when they describe a patch whose control
// points all exist: the reader promises that, but the net is built from
// these indices, so they are checked before anything is sized by them.
bool SurfaceCounts(const ZaWFBSplineSurface& record, int objVertices, int& countU, int& countV)
{
    const ZaWFSurface& surface = record.surface;
    if (record.degreeU < 0 || record.degreeV < 0)
        return false;
    // Widened before the addition, so that a degree at the top of the int range cannot overflow.
    const long long orderU = (long long)record.degreeU + 1;
    const long long orderV = (long long)record.degreeV + 1;
    // The parameter values number control points plus order, so the count follows by subtraction:
    // 8 values at degree 3 give 8 - 4 = 4 control points, the fewest that order 4 allows.
    const long long u = surface.parmU.count() - orderU;
    const long long v = surface.parmV.count() - orderV;
    if (u < orderU || v < orderV)
        return false;
    if (u * v > surface.vertexIndices.count())
        return false;
    // File indices start at 1. Surplus indices beyond u * v are tolerated and are not checked, as
    // the net does not use them.
    for (long long k = 0; k < u * v; ++k) {
        int index = surface.vertexIndices[int(k)];
        if (index < 1 || index > objVertices)
            return false;
    }
    countU = int(u);
    countV = int(v);
    return true;
}

}  // namespace

void ZaAddSurfaceTriangle(int a, int b, int c, const ZtDArray<ZtPoint>& samples,
                          ZaSurfaceTriangleState& state)
{
    int numbers[3];
    const int corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        // A reference into the table, so the number given on first use is kept for later triangles
        // with the same corner.
        int& number = state.sampleNumbers[size_t(corners[k])];
        if (number == -1)
            number = state.context.addVertex(samples[corners[k]]);
        numbers[k] = number;
    }
    state.context.materialGroup(state.materialName).addPolygon(numbers, 3);
}

void ZaImportSurface(ZaModel& model, ZaSkinCoordState& state, ZaWFSkinFile& skin,
                     const ZaWFBSplineSurface& record)
{
    int countU = 0, countV = 0;
    if (!SurfaceCounts(record, int(skin.vertices.size()), countU, countV)) {
        ZtPostWarning("Free-form surface with unusable degrees, parameters or control points "
                      "skipped.");
        return;
    }
    const ZaWFSurface& surface = record.surface;

    ZtNurbSurface nurbs;
    nurbs.orderU = record.degreeU + 1;
    nurbs.orderV = record.degreeV + 1;
    nurbs.numU = countU;
    nurbs.numV = countV;
    if (!ZtAllocNurbSurface(nurbs, nullptr, nullptr))
        return;
    // The u direction runs fastest in the record: with countU = 4, the point i = 1, j = 2 comes
    // from entry 9. The net is addressed the other way round, row j first.
    for (int j = 0; j < countV; ++j)
        for (int i = 0; i < countU; ++i) {
            const ZaWFVertex& v = *skin.vertices[size_t(surface.vertexIndices[j * countU + i] - 1)];
            Point4& point = nurbs.net[j][i];
            point.x = double(state.scale * v.x);
            point.y = double(state.scale * v.y);
            point.z = double(state.scale * v.z);
            point.w = 1.0;
        }
    // SurfaceCounts made numU + orderU equal to parmU.count(), so this fills the knot vector
    // exactly; the same holds for v.
    for (int k = 0; k < surface.parmU.count(); ++k)
        nurbs.knotsU[k] = double(surface.parmU[k]);
    for (int k = 0; k < surface.parmV.count(); ++k)
        nurbs.knotsV[k] = double(surface.parmV[k]);

    ZaSkinImportContext& context = state.context;
    int materialId = ZaImportMaterial(model, *context.modelData, skin, surface.material, nullptr);
    ZtStr materialName = ZaModelMaterialName(model, materialId);

    ZtDArray<ZtSurfSample> sampled = ZtSampleNurbSurface(nurbs);
    ZtDArray<ZtPoint> samples(sampled.count());
    for (int k = 0; k < sampled.count(); ++k) {
        ZtPoint p(float(sampled[k].position[0]), float(sampled[k].position[1]),
                  float(sampled[k].position[2]));
        if (state.localCoordinates)
            p.transformBy(state.coordSystem);
        samples[k] = p;
    }

    ZaSurfaceTriangleState triangles(context, materialName, samples.count());
    for (int r = 0; r < kGridSide - 1; ++r)
        for (int c = 0; c < kGridSide - 1; ++c) {
            // For r = 1, c = 2 this is 23, and the cell gives the triangles 23, 45, 44 and 23, 24,
            // 45. Both share the diagonal 23 to 45 and turn the same way, which keeps the facing
            // consistent across the patch.
            const int i = kGridSide * r + c;
            ZaAddSurfaceTriangle(i, i + kGridSide + 1, i + kGridSide, samples, triangles);
            ZaAddSurfaceTriangle(i, i + 1, i + kGridSide + 1, samples, triangles);
        }
}

/*
 * Reads one B-spline surface block of an OBJ file into a record. The block reader dispatches on
 * keywords until it has both the degrees and a surface body, and hands the body to the surface
 * reader, which takes ranges, then control point indices, then the parameter lines through a
 * callback. These functions return nothing, so failure travels through the pending error, tested
 * between steps. The control net is checked last, once degrees, knots and points are all known.
 */
#include "wavefront/ZaWFSurface.h"

#include <cstdint>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"

namespace {

// A surface keeps values in u and in v; values in other directions are passed over.
bool TakeParm(ZaWFElement& element, char direction, const ZtDArray<float>& values)
{
    // The cast is unchecked: this callback may only be passed along with a ZaWFSurface.
    ZaWFSurface& surface = static_cast<ZaWFSurface&>(element);
    if (direction == 'u')
        surface.parmU = values;
    else if (direction == 'v')
        surface.parmV = values;
    return true;
}

// The net that the surface is built into takes degree + 1 knots more than
// control points in each direction, u varying fastest.
bool NetIsComplete(const ZaWFBSplineSurface& s)
{
    if (s.degreeU < 1 || s.degreeV < 1)
        return false;
    // Eight u values at degree 3 give 8 - 3 - 1 = 4 points; six v values at degree 2 give 3, so
    // the surface needs 12 vertices. Signed arithmetic lets a short list go negative instead of
    // wrapping.
    int64_t countU = int64_t(s.surface.parmU.count()) - s.degreeU - 1;
    int64_t countV = int64_t(s.surface.parmV.count()) - s.degreeV - 1;
    // Tested before multiplying, since two negative counts have a positive product: -2 times -3
    // would match six vertices.
    if (countU < 1 || countV < 1)
        return false;
    return countU * countV == int64_t(s.surface.vertexCount);
}

}  // namespace

void ZaWFReadSurfaceBody(ZaWFSurface& surface, std::istream& in, int vertexCount,
                         int textureCount, int normalCount, int paramVertexCount)
{
    if (!ZaWFReadRange(in, surface.startU, "Unable to read start u direction.") ||
        !ZaWFReadRange(in, surface.endU, "Unable to read end u direction.") ||
        !ZaWFReadRange(in, surface.startV, "Unable to read start v direction.") ||
        !ZaWFReadRange(in, surface.endV, "Unable to read end v direction."))
        return;
    surface.readIndices(in, vertexCount, textureCount, normalCount);
    if (ZtErrorPending())
        return;
    if (!ZaWFVertexIndicesExist(surface, vertexCount))
        return;
    ZaWFReadFreeformBody(in, surface, paramVertexCount, surface.specialPoints, true, TakeParm);
}

void ZaWFReadBSplineBlock(ZaWFBSplineSurface& record, std::istream& in, ZaWFGroupTable& groups,
                          ZaWFGroupList& current, int vertexCount, int textureCount,
                          int normalCount, int paramVertexCount)
{
    ZtStr blockMaterial;
    bool degreeSeen = false;
    bool bodySeen = false;
    char keyword[kZaWFKeywordSize];
    while (!(degreeSeen && bodySeen)) {
        ZaWFReadKeyword(in, keyword);
        // An empty keyword ends the block only at the end of input.
        if (keyword[0] == '\0' && in.eof())
            break;
        int index = ZaWFKeywordIndex(keyword);
        switch (index) {
        case kZaWFKeyDeg:
            if (!ZaWFReadInt(in, record.degreeU)) {
                ZtPostError("Unable to read polynomial degree (u) for curve.");
                return;
            }
            if (!ZaWFReadInt(in, record.degreeV)) {
                ZtPostError("Unable to read polynomial degree (v) for curve.");
                return;
            }
            ZaWFSkipLine(in);
            degreeSeen = true;
            break;
        case kZaWFKeySurf: {
            // A fresh statement each time, so a second "surf" ahead of "deg" replaces the first
            // without inheriting its values.
            ZaWFSurface statement;
            ZaWFReadSurfaceBody(statement, in, vertexCount, textureCount, normalCount,
                                paramVertexCount);
            if (ZtErrorPending()) {
                ZtPostError("Unable to read surface.");
                return;
            }
            // Must precede the copy into the record, which would otherwise lack this context.
            ZaWFTakeBlockContext(statement, current, blockMaterial);
            record.surface = statement;
            bodySeen = true;
            break;
        }
        default:
            if (!ZaWFReadBlockStatement(index, keyword, in, groups, current, blockMaterial))
                return;
            break;
        }
    }
    if (ZtErrorPending())
        return;  // a group that could not be made
    // Waits until here because "deg" may follow "surf". Input that ends early fails too: a new
    // record's degrees are 0, and empty knot lists give negative counts.
    if (!NetIsComplete(record))
        ZtPostError("Surface control points do not match its degrees and parameter values.");
}

#include "wavefront/ZaWFSurface.h"

#include <cstdint>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"

namespace {

bool ReadRange(std::istream& in, float& value, const char* message)
{
    double d = 0;
    if (!ZaWFReadDouble(in, d)) {
        ZtPostError("%s", message);
        return false;
    }
    value = float(d);
    return true;
}

// The net that the surface is built into takes degree + 1 knots more than
// control points in each direction, u varying fastest.
bool NetIsComplete(const ZaWFBSplineSurface& s)
{
    if (s.degreeU < 1 || s.degreeV < 1)
        return false;
    int64_t countU = int64_t(s.surface.parmU.count()) - s.degreeU - 1;
    int64_t countV = int64_t(s.surface.parmV.count()) - s.degreeV - 1;
    if (countU < 1 || countV < 1)
        return false;
    return countU * countV == int64_t(s.surface.vertexCount);
}

}  // namespace

void ZaWFReadSurfaceBody(ZaWFSurface& surface, std::istream& in, int vertexCount,
                         int textureCount, int normalCount, int paramVertexCount)
{
    if (!ReadRange(in, surface.startU, "Unable to read start u direction.") ||
        !ReadRange(in, surface.endU, "Unable to read end u direction.") ||
        !ReadRange(in, surface.startV, "Unable to read start v direction.") ||
        !ReadRange(in, surface.endV, "Unable to read end v direction."))
        return;
    surface.readIndices(in, vertexCount, textureCount, normalCount);
    if (ZtErrorPending())
        return;
    if (int bad = surface.firstVertexIndexAbove(vertexCount)) {
        ZtPostError("Element references coordinate index %d, which does not exist.", bad - 1);
        return;
    }
    char keyword[kZaWFKeywordSize];
    for (;;) {
        ZaWFReadKeyword(in, keyword);
        if (keyword[0] == '\0' && in.eof())
            return;
        switch (ZaWFKeywordIndex(keyword)) {
        case kZaWFKeyEnd:
            ZaWFSkipLine(in);
            return;
        case kZaWFKeySp:
            ZaWFReadPointList(in, paramVertexCount, surface.specialPoints);
            if (ZtErrorPending()) {
                ZtPostError("Unable to read special geometric points.");
                return;
            }
            break;
        case kZaWFKeyTrim:
            ZaWFSkipLine(in);
            break;
        case kZaWFKeyParm: {
            ZtStr direction;
            ZtDArray<float> values;
            ZaWFReadParm(in, direction, values);
            if (ZtErrorPending())
                return;
            if (direction.cStr()[0] == 'u')
                surface.parmU = values;
            else if (direction.cStr()[0] == 'v')
                surface.parmV = values;
            break;
        }
        default:
            ZtPostError("Unexpected keyword \"%s\".", keyword);
            return;
        }
    }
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
        if (keyword[0] == '\0' && in.eof())
            break;
        switch (ZaWFKeywordIndex(keyword)) {
        case kZaWFKeyG:
            ZaWFReadGroupNames(in, groups, current);
            break;
        case kZaWFKeyUsemtl:
            if (!ZaWFReadMaterialName(in, blockMaterial))
                return;
            ZaWFSkipLine(in);
            break;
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
            ZaWFSurface statement;
            ZaWFReadSurfaceBody(statement, in, vertexCount, textureCount, normalCount,
                                paramVertexCount);
            if (ZtErrorPending()) {
                ZtPostError("Unable to read surface.");
                return;
            }
            if (!current.empty())
                statement.groups = current;
            if (!blockMaterial.isNull())
                statement.material = blockMaterial;
            record.surface = statement;
            bodySeen = true;
            break;
        }
        case kZaWFKeyStech:
        case kZaWFKeyCtech:
            ZaWFSkipLine(in);
            break;
        default:
            ZtPostError("Unexpected keyword \"%s\" encountered.", keyword);
            return;
        }
    }
    if (ZtErrorPending())
        return;  // a group that could not be made
    if (!NetIsComplete(record))
        ZtPostError("Surface control points do not match its degrees and parameter values.");
}

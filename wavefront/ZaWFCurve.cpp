#include "wavefront/ZaWFCurve.h"

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"

void ZaWFReadCurveBody(ZaWFCurve& curve, std::istream& in, int vertexCount, int paramVertexCount)
{
    if (!curve.isCurv2) {
        double d = 0;
        if (!ZaWFReadDouble(in, d)) {
            ZtPostError("Unable to read start u direction.");
            return;
        }
        curve.startU = float(d);
        if (!ZaWFReadDouble(in, d)) {
            ZtPostError("Unable to read end u direction.");
            return;
        }
        curve.endU = float(d);
    }
    int count = curve.isCurv2 ? paramVertexCount : vertexCount;
    curve.readIndices(in, count, 0, 0);
    if (ZtErrorPending())
        return;
    if (int bad = curve.firstVertexIndexAbove(count)) {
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
            ZaWFReadPointList(in, count, curve.specialPoints);
            if (ZtErrorPending()) {
                ZtPostError("Unable to read special geometric points.");
                return;
            }
            break;
        case kZaWFKeyParm: {
            ZtStr direction;
            ZtDArray<float> values;
            ZaWFReadParm(in, direction, values);
            if (ZtErrorPending())
                return;
            if (direction.cStr()[0] != 'u') {
                ZtPostError("Invalid parm type.");
                return;
            }
            curve.parmU = values;
            break;
        }
        default:
            ZtPostError("Unexpected keyword \"%s\".", keyword);
            return;
        }
    }
}

void ZaWFReadBezierBlock(ZaWFBezierCurve& record, std::istream& in, ZaWFGroupTable& groups,
                         ZaWFGroupList& current, int vertexCount, int paramVertexCount)
{
    ZtStr blockMaterial;
    bool degreeSeen = false;
    bool bodySeen = false;
    char keyword[kZaWFKeywordSize];
    while (!(degreeSeen && bodySeen)) {
        ZaWFReadKeyword(in, keyword);
        if (keyword[0] == '\0' && in.eof())
            return;
        int index = ZaWFKeywordIndex(keyword);
        switch (index) {
        case kZaWFKeyG:
            ZaWFReadGroupNames(in, groups, current);
            break;
        case kZaWFKeyUsemtl:
            if (!ZaWFReadMaterialName(in, blockMaterial))
                return;
            ZaWFSkipLine(in);
            break;
        case kZaWFKeyDeg:
            if (!ZaWFReadInt(in, record.degree)) {
                ZtPostError("Unable to read polynomial degree (u) for curve.");
                return;
            }
            ZaWFSkipLine(in);
            degreeSeen = true;
            break;
        case kZaWFKeyCurv:
        case kZaWFKeyCurv2: {
            ZaWFCurve statement;
            statement.isCurv2 = index == kZaWFKeyCurv2 ? 1 : 0;
            ZaWFReadCurveBody(statement, in, vertexCount, paramVertexCount);
            if (ZtErrorPending()) {
                ZtPostError("Unable to read curve.");
                return;
            }
            if (!current.empty())
                statement.groups = current;
            if (!blockMaterial.isNull())
                statement.material = blockMaterial;
            // Special points of a Bezier curve are not kept.
            statement.specialPoints.clear();
            record.curve = statement;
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
}

/*
 * Reads curve statements and the block around them. The block reader loops over keywords until it
 * has both a degree and a curve, gives the curve itself to the body reader and passes other
 * keywords to the shared block statement reader. The body reader takes the range, the control
 * points and then the lines up to "end", with parameter values coming back through a callback.
 * Neither returns a status, so failures show in the pending error state.
 */
#include "wavefront/ZaWFCurve.h"

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"

namespace {

// A curve has values in u only.
bool TakeParm(ZaWFElement& element, char direction, const ZtDArray<float>& values)
{
    if (direction != 'u') {
        ZtPostError("Invalid parm type.");
        return false;
    }
    // The cast holds because ZaWFReadCurveBody passes this callback together with a ZaWFCurve.
    static_cast<ZaWFCurve&>(element).parmU = values;
    return true;
}

}  // namespace

void ZaWFReadCurveBody(ZaWFCurve& curve, std::istream& in, int vertexCount, int paramVertexCount)
{
    // A "curv2" statement carries no range, so its first number is already a control point.
    if (!curve.isCurv2 && (!ZaWFReadRange(in, curve.startU, "Unable to read start u direction.") ||
                           !ZaWFReadRange(in, curve.endU, "Unable to read end u direction.")))
        return;
    int count = curve.isCurv2 ? paramVertexCount : vertexCount;
    // With zero texture and normal counts, a relative index of either kind resolves below 1 and is
    // rejected.
    curve.readIndices(in, count, 0, 0);
    if (ZtErrorPending())
        return;
    // Reading the indices rejects only values below 1; the upper bound is checked here.
    if (!ZaWFVertexIndicesExist(curve, count))
        return;
    ZaWFReadFreeformBody(in, curve, count, curve.specialPoints, false, TakeParm);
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
        // Input that ends early leaves the record partly filled, and no error is posted here.
        if (keyword[0] == '\0' && in.eof())
            return;
        int index = ZaWFKeywordIndex(keyword);
        switch (index) {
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
            // Groups and material are taken as they stand now, so "g" or "usemtl" lines between
            // the curve and a later "deg" line do not change this curve.
            ZaWFTakeBlockContext(statement, current, blockMaterial);
            // Special points of a Bezier curve are not kept.
            statement.specialPoints.clear();
            // A second curve ahead of the "deg" line replaces the first.
            record.curve = statement;
            bodySeen = true;
            break;
        }
        default:
            if (!ZaWFReadBlockStatement(index, keyword, in, groups, current, blockMaterial))
                return;
            break;
        }
    }
}

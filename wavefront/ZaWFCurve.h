#ifndef ZA_WF_CURVE_H
#define ZA_WF_CURVE_H

// Free-form curves of an OBJ file. ZaWFCurve is one "curv" or "curv2"
// statement: its control points (the element part; indices into the
// vertices, or into the parameter vertices for "curv2"), its parameter
// range, the "parm" values and its special points. ZaWFBezierCurve is a
// whole "cstype bezier" block: the degree, the rational flag and the curve.
// The control points of a stored curve all exist among the vertices (or
// parameter vertices) read before it.

#include <istream>

#include "foundation/ZtArray.h"
#include "wavefront/ZaWFElement.h"
#include "wavefront/ZaWFGroup.h"

class ZaWFCurve : public ZaWFElement {
 public:
  ZaWFCurve() : startU(0), endU(0), isCurv2(0) {}

  float startU, endU;
  int32_t isCurv2;
  ZtDArray<float> parmU;
  ZtDArray<int> specialPoints;
};

class ZaWFBezierCurve {
 public:
  ZaWFBezierCurve() : degree(0), rational(0) {}

  int32_t degree;
  int32_t rational;
  ZaWFCurve curve;
};

// Reads the statements of a "bezier" block up to the end of its curve and
// "deg" line, whichever comes last (or the end of input). Failures are
// posted.
void ZaWFReadBezierBlock(ZaWFBezierCurve& record, std::istream& in, ZaWFGroupTable& groups,
                         ZaWFGroupList& current, int vertexCount, int paramVertexCount);

// Reads a "curv" or "curv2" statement (after its keyword, with isCurv2 set)
// and its lines up to "end".
void ZaWFReadCurveBody(ZaWFCurve& curve, std::istream& in, int vertexCount, int paramVertexCount);

#endif

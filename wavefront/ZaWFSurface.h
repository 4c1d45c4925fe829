#ifndef ZA_WF_SURFACE_H
#define ZA_WF_SURFACE_H

// Free-form surfaces of an OBJ file. ZaWFSurface is one "surf" statement: its
// control points (the element part, with optional texture and normal indices
// per point), its parameter ranges, the "parm" values of both directions and
// its special points. ZaWFBSplineSurface is a whole "cstype bspline" block:
// the rational flag, the two degrees and the surface.
//
// A surface that the reader stores has control points that exist among the
// vertices read before it, degrees of at least 1, and as many control points
// as its degrees and parameter values call for, so that its net can be
// built without further checks.

#include <istream>

#include "foundation/ZtArray.h"
#include "wavefront/ZaWFElement.h"
#include "wavefront/ZaWFGroup.h"

class ZaWFSurface : public ZaWFElement {
 public:
  ZaWFSurface() : startU(0), endU(0), startV(0), endV(0) {}

  float startU, endU, startV, endV;
  ZtDArray<float> parmU;
  ZtDArray<float> parmV;
  ZtDArray<int> specialPoints;
};

class ZaWFBSplineSurface {
 public:
  ZaWFBSplineSurface() : rational(0), degreeU(0), degreeV(0) {}

  int32_t rational;
  int32_t degreeU, degreeV;
  ZaWFSurface surface;
};

// Reads the statements of a "bspline" block up to the end of its "surf"
// statement and "deg" line, whichever comes last (or the end of input).
// "g" statements inside change the current groups. Failures are posted.
void ZaWFReadBSplineBlock(ZaWFBSplineSurface& record, std::istream& in, ZaWFGroupTable& groups,
                          ZaWFGroupList& current, int vertexCount, int textureCount,
                          int normalCount, int paramVertexCount);

// Reads a "surf" statement (after its keyword) and its lines up to "end".
void ZaWFReadSurfaceBody(ZaWFSurface& surface, std::istream& in, int vertexCount,
                         int textureCount, int normalCount, int paramVertexCount);

#endif

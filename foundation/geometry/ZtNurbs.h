#ifndef ZT_NURBS_H
#define ZT_NURBS_H

// Rational B-spline surface patches as the import reads them, their
// evaluation, the fixed 21 x 21 sampling grid with its triangles, and a
// handful of operations on double-precision 3-vectors.
//
// A ZtNurbSurface owns its two knot vectors (C-library blocks) and its
// control net. The record cannot be copied by assignment; ZtCopyNurbSurface
// gives the copy its own knot vectors. A surface whose counts do not describe
// a usable patch (a count or order below 1, an order above its count) is
// never read outside its storage: it evaluates to not-a-number.

#include <cstdint>

#include "foundation/ZtArray.h"

// A control point in homogeneous form: x, y and z are already weighted by w.
struct Point4 {
    double x, y, z, w;
};

struct ZtNurbSurface {
    int64_t numU = 0;
    int64_t numV = 0;
    int64_t orderU = 0;
    int64_t orderV = 0;
    double* knotsU = nullptr; // numU + orderU values
    double* knotsV = nullptr; // numV + orderV values
    ZtDArray<ZtDArray<Point4>> net; // numV rows of numU points: net[v][u]

    ZtNurbSurface() = default;
    ZtNurbSurface(const ZtNurbSurface&) = delete;
    ZtNurbSurface& operator=(const ZtNurbSurface&) = delete;
    // Frees knot vectors that are still held.
    ~ZtNurbSurface();
};

struct ZtSurfSample {
    double position[3];
    double normal[3];     // unit length, or zero where the surface has none
    double normalLength;  // length of dU x dV before normalisation
    double u;
    double v;
};

// True when the counts and orders describe a patch that can be evaluated:
// 1 <= order <= count in both directions, counts small enough for the net,
// both knot vectors present and the net shaped numV x numU.
bool ZtNurbSurfaceIsUsable(const ZtNurbSurface& s);

// With the four counts set: adopts each given knot vector and allocates each
// missing one, then sizes the net. Ends the process with status 255 after
// "Ran out of memory" when a knot vector cannot be allocated. Counts that do
// not describe a patch allocate nothing (given vectors are still adopted)
// and leave the net empty; the result is then false.
bool ZtAllocNurbSurface(ZtNurbSurface& s, double* knotsU, double* knotsV);

// Frees both knot vectors that are set; the net stays.
void ZtFreeNurbSurfaceKnots(ZtNurbSurface& s);

// `to` receives the counts, its own knot vectors and the control points.
// Knot vectors that `to` held before are freed first.
void ZtCopyNurbSurface(const ZtNurbSurface& from, ZtNurbSurface& to);

// Point and, for each non-null derivative output, the partial derivative at
// (u, v); the derivatives are taken per unit of the current knot span.
void ZtEvaluateNurbSurface(const ZtNurbSurface& s, double point[3], double dU[3],
                           double dV[3], double u, double v);

void ZtSampleNurbSurfaceInto(ZtDArray<ZtSurfSample>& out, const ZtNurbSurface& s);
ZtDArray<ZtSurfSample> ZtSampleNurbSurface(const ZtNurbSurface& s);

// The two triangles of every cell of the sampling grid, row by row.
void ZtTriangulateNurbSurface(const ZtNurbSurface& s,
                              void (*triangle)(const ZtSurfSample*, const ZtSurfSample*,
                                               const ZtSurfSample*));

// Double-precision 3-vectors (plain arrays of three doubles).
double ZtVec3dLength2(const double a[3]);
double ZtVec3dLength(const double a[3]);
double ZtVec3dDistance(const double a[3], const double b[3]);
double ZtVec3dDot(const double a[3], const double b[3]);
double* ZtVec3dNegate(double a[3]);
double* ZtVec3dAdd(const double a[3], const double b[3], double out[3]);
double* ZtVec3dSub(const double a[3], const double b[3], double out[3]);
double* ZtVec3dMul(const double a[3], const double b[3], double out[3]);
double* ZtVec3dCross(const double a[3], const double b[3], double out[3]);
double* ZtVec3dLerp(const double a[3], const double b[3], double out[3], double t);
// Writes two values only: the x and z components combined.
double* ZtVec3dCombineXZ(const double a[3], const double b[3], double out[2], double s,
                         double t);
double* ZtVec3dSetLength(double a[3], double len);
double* ZtVec3dNormalize(double a[3]);
// New C-library blocks of three doubles for the caller to free; null when
// memory runs out.
double* ZtVec3dCopyNew(const double a[3]);
double* ZtVec3dNew(double x, double y, double z);

#endif

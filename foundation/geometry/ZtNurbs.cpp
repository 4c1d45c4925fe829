/*
 * Evaluates rational B-spline surfaces, samples them on a fixed grid and turns the grid into
 * triangles, and manages their knot and net storage. Evaluation finds the knot span in each
 * direction, computes the basis values there, sums the control points and divides by the summed
 * weight. Counts must be set before ZtAllocNurbSurface, and knots and control points filled in
 * before evaluating. Unusable surfaces yield not-a-number results instead of an error. The vector
 * helpers at the end serve the sampling and other callers.
 */
#include "foundation/geometry/ZtNurbs.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr int kGridSteps = 20;            // 21 samples per direction
constexpr int kGridSide = kGridSteps + 1;

// The upper bound lets the counts be cast to int for the arrays. An order no greater than num
// guarantees at least one complete set of control points.
bool CountsUsable(int64_t num, int64_t order)
{
    return num >= 1 && num <= std::numeric_limits<int32_t>::max() && order >= 1 &&
           order <= num;
}

double* AllocKnots(int64_t count)
{
    // Knots live in malloc blocks because they are released with free; a block handed in by a
    // caller must come from malloc too.
    double* knots = static_cast<double*>(std::malloc(static_cast<size_t>(count) * sizeof(double)));
    if (!knots) {
        std::fputs("Ran out of memory\n", stderr);
        std::exit(-1);
    }
    return knots;
}

// Replaces a held knot vector by `given`, or by a new block when none is given.
void AdoptKnots(double*& held, double* given, int64_t count, bool allocate)
{
    // Passing the held block back in must not free it, since it stays in use.
    if (held && held != given)
        std::free(held);
    // The surface now owns the given block. With none given and allocate false, the pointer ends
    // up null.
    held = given;
    if (!held && allocate)
        held = AllocKnots(count);
}

// The span whose control points serve parameter t. Parameters beyond either
// end of the domain (rounding at the last grid step, or knots that do not
// clamp) are served by the first or last span, so the control points stay
// inside the net.
int64_t FindSpan(const double* knots, int64_t n, int64_t k, double t)
{
    int64_t s;
    // The domain end gets its own case because the search below would run past the last real span.
    // For knots 0, 0, 0, 1, 2, 2, 2 with n = 4 and k = 3, t = 2 gives span 3, while t = 0.5 walks
    // down to span 2.
    if (t == knots[n]) {
        s = n - 1;
    } else {
        s = n + k - 1;
        if (knots[s] > t && s >= 1) {
            --s;
            while (s > 0 && knots[s] > t)
                --s;
        }
    }
    if (s > n - 1)
        s = n - 1;
    // Keeps s - k + 1, the first control point used, from going negative. As k <= n, this cannot
    // undo the limit above.
    if (s < k - 1)
        s = k - 1;
    return s;
}

// Work space of one direction: the k basis values for the control points
// s - k + 1 ... s in their natural order, and their derivatives.
struct Basis {
    // left and right are indexed from 1, hence their extra element.
    std::vector<double> n, dn, lower, left, right;

    explicit Basis(int64_t k)
        : n(k), dn(k), lower(k), left(k + 1), right(k + 1)
    {
    }

    // The k non-zero basis functions of order k at t (triangular Cox-de Boor).
    void compute(const double* knots, int64_t s, int64_t k, double t, double* out)
    {
        // Each pass raises the order by one in place, with saved carrying the share that one
        // function passes to its neighbour. For order 2 on a span from 0 to 1, t = 0.25 gives 0.75
        // and 0.25.
        out[0] = 1.0;
        for (int64_t j = 1; j < k; ++j) {
            left[j] = t - knots[s + 1 - j];
            right[j] = knots[s + j] - t;
            double saved = 0.0;
            for (int64_t r = 0; r < j; ++r) {
                // The divisor is knots[s + r + 1] - knots[s + 1 - j + r], a range that contains
                // the span s. With ascending knots it is therefore positive whenever that span has
                // a length.
                double temp = out[r] / (right[r + 1] + left[j - r]);
                out[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            out[j] = saved;
        }
    }

    void evaluate(const double* knots, int64_t s, int64_t k, double t, bool derivative)
    {
        compute(knots, s, k, t, n.data());
        if (!derivative)
            return;
        // An order 1 basis is constant within its span, so there is no lower order to
        // differentiate from.
        if (k == 1) {
            dn[0] = 0.0;
            return;
        }
        // Order k - 1 basis for the control points s - k + 2 ... s.
        compute(knots, s, k - 1, t, lower.data());
        // Multiplying by the span length makes the derivative relative to a parameter running from
        // 0 to 1 across the span. On a span of length 2, a derivative of 3 per unit of t is
        // returned as 6.
        double spanLength = knots[s + 1] - knots[s];
        for (int64_t j = 0; j < k; ++j) {
            int64_t i = s - k + 1 + j;
            double d = 0.0;
            // The lower basis starts one control point later, so control point i matches lower[j -
            // 1]. The first control point lacks this term and the last lacks the other, because
            // those lower functions vanish on the span.
            if (j >= 1) {
                double den = knots[i + k - 1] - knots[i];
                // Repeated knots make the divisor zero, and the term then counts as zero.
                if (den != 0.0)
                    d += lower[j - 1] / den;
            }
            if (j <= k - 2) {
                double den = knots[i + k] - knots[i + 1];
                if (den != 0.0)
                    d -= lower[j] / den;
            }
            dn[j] = static_cast<double>(k - 1) * d * spanLength;
        }
    }
};

void SetNaN(double* v)
{
    if (v)
        v[0] = v[1] = v[2] = std::numeric_limits<double>::quiet_NaN();
}

// Evaluation of a surface already known to be usable, with the work space of
// the caller so that sampling allocates it once.
void Evaluate(const ZtNurbSurface& s, Basis& bu, Basis& bv, double point[3], double dU[3],
              double dV[3], double u, double v)
{
    const int64_t ku = s.orderU, kv = s.orderV;
    const int64_t su = FindSpan(s.knotsU, s.numU, ku, u);
    const int64_t sv = FindSpan(s.knotsV, s.numV, kv, v);
    // Without a derivative request dn keeps old contents, so the sums below read it only under the
    // same null tests.
    bu.evaluate(s.knotsU, su, ku, u, dU != nullptr);
    bv.evaluate(s.knotsV, sv, kv, v, dV != nullptr);

    double S[3] = {0, 0, 0}, Su[3] = {0, 0, 0}, Sv[3] = {0, 0, 0};
    double W = 0, Wu = 0, Wv = 0;
    for (int64_t r = 0; r < kv; ++r) {
        // Net rows run along V and the elements of a row along U.
        const ZtDArray<Point4>& row = s.net[static_cast<int>(sv - kv + 1 + r)];
        const double nv = bv.n[r];
        for (int64_t c = 0; c < ku; ++c) {
            const Point4& p = row[static_cast<int>(su - ku + 1 + c)];
            const double nu = bu.n[c];
            const double b = nu * nv;
            // The coordinates are summed without multiplying by p.w, so the net must hold them
            // already multiplied by their weights.
            S[0] += b * p.x;
            S[1] += b * p.y;
            S[2] += b * p.z;
            W += b * p.w;
            if (dU) {
                const double bd = bu.dn[c] * nv;
                Su[0] += bd * p.x;
                Su[1] += bd * p.y;
                Su[2] += bd * p.z;
                Wu += bd * p.w;
            }
            if (dV) {
                const double bd = nu * bv.dn[r];
                Sv[0] += bd * p.x;
                Sv[1] += bd * p.y;
                Sv[2] += bd * p.z;
                Wv += bd * p.w;
            }
        }
    }
    // The derivatives follow the quotient rule, (S / W)' = (S' W - S W') / W². A zero W gives
    // infinite or not-a-number results.
    const double W2 = W * W;
    for (int a = 0; a < 3; ++a) {
        if (point)
            point[a] = S[a] / W;
        if (dU)
            dU[a] = (Su[a] * W - S[a] * Wu) / W2;
        if (dV)
            dV[a] = (Sv[a] * W - S[a] * Wv) / W2;
    }
}

} // namespace

ZtNurbSurface::~ZtNurbSurface()
{
    ZtFreeNurbSurfaceKnots(*this);
}

bool ZtNurbSurfaceIsUsable(const ZtNurbSurface& s)
{
    if (!CountsUsable(s.numU, s.orderU) || !CountsUsable(s.numV, s.orderV))
        return false;
    if (!s.knotsU || !s.knotsV)
        return false;
    // Evaluate derives its net indices from the counts alone, so the net's shape has to agree with
    // them exactly.
    if (s.net.count() != s.numV)
        return false;
    for (int j = 0; j < s.net.count(); ++j)
        if (s.net[j].count() != s.numU)
            return false;
    return true;
}

bool ZtAllocNurbSurface(ZtNurbSurface& s, double* knotsU, double* knotsV)
{
    const bool usable = CountsUsable(s.numU, s.orderU) && CountsUsable(s.numV, s.orderV);
    // Given blocks are adopted even when the counts are unusable, so the caller gives them up in
    // either case. Newly allocated knots are uninitialised.
    AdoptKnots(s.knotsU, knotsU, s.numU + s.orderU, usable);
    AdoptKnots(s.knotsV, knotsV, s.numV + s.orderV, usable);
    if (!usable) {
        s.net.clear();
        return false;
    }
    const int rows = static_cast<int>(s.numV);
    const int columns = static_cast<int>(s.numU);
    const int oldRows = s.net.count();
    s.net.resize(rows);
    // Slots added by resize are constructed in place before the loop below calls resize on them.
    for (int j = oldRows; j < rows; ++j)
        new (&s.net[j]) ZtDArray<Point4>();
    for (int j = 0; j < rows; ++j)
        s.net[j].resize(columns);
    return true;
}

void ZtFreeNurbSurfaceKnots(ZtNurbSurface& s)
{
    std::free(s.knotsU);
    // Clearing the pointers makes a second call, or the destructor after a call, harmless.
    s.knotsU = nullptr;
    std::free(s.knotsV);
    s.knotsV = nullptr;
}

void ZtCopyNurbSurface(const ZtNurbSurface& from, ZtNurbSurface& to)
{
    // Without this test the knots would be freed before they could be copied.
    if (&from == &to)
        return;
    ZtFreeNurbSurfaceKnots(to);
    // The counts go first because ZtAllocNurbSurface sizes everything from them. If they are
    // unusable, the target keeps them but has no knots and an empty net.
    to.numU = from.numU;
    to.numV = from.numV;
    to.orderU = from.orderU;
    to.orderV = from.orderV;
    if (!ZtAllocNurbSurface(to, nullptr, nullptr))
        return;
    if (from.knotsU)
        std::memcpy(to.knotsU, from.knotsU, static_cast<size_t>(to.numU + to.orderU) * sizeof(double));
    if (from.knotsV)
        std::memcpy(to.knotsV, from.knotsV, static_cast<size_t>(to.numV + to.orderV) * sizeof(double));
    // Copy the control points that the source really holds; a source whose
    // net is short leaves the rest as allocated.
    const int rows = from.net.count() < to.net.count() ? from.net.count() : to.net.count();
    for (int j = 0; j < rows; ++j) {
        const ZtDArray<Point4>& src = from.net[j];
        ZtDArray<Point4>& dst = to.net[j];
        const int columns = src.count() < dst.count() ? src.count() : dst.count();
        for (int i = 0; i < columns; ++i)
            dst[i] = src[i];
    }
}

void ZtEvaluateNurbSurface(const ZtNurbSurface& s, double point[3], double dU[3], double dV[3],
                           double u, double v)
{
    if (!ZtNurbSurfaceIsUsable(s)) {
        SetNaN(point);
        SetNaN(dU);
        SetNaN(dV);
        return;
    }
    Basis bu(s.orderU), bv(s.orderV);
    Evaluate(s, bu, bv, point, dU, dV, u, v);
}

void ZtSampleNurbSurfaceInto(ZtDArray<ZtSurfSample>& out, const ZtNurbSurface& s)
{
    // The array gets all 441 entries even for an unusable surface, whose samples are then filled
    // with not-a-number.
    out.resize(kGridSide * kGridSide);
    const bool usable = ZtNurbSurfaceIsUsable(s);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double u0 = nan, u1 = nan, v0 = nan, v1 = nan;
    if (usable) {
        // The domain runs from knot order - 1 to knot num: for knots 0, 0, 0, 1, 2, 2, 2 with four
        // control points of order 3, from 0 to 2.
        u0 = s.knotsU[s.orderU - 1];
        u1 = s.knotsU[s.numU];
        v0 = s.knotsV[s.orderV - 1];
        v1 = s.knotsV[s.numV];
    }
    // An unusable order may be zero, negative or huge, so it must not size the work space.
    Basis bu(usable ? s.orderU : 1), bv(usable ? s.orderV : 1);
    for (int i = 0; i < kGridSide; ++i) {
        // The divisor 20.0 has to match kGridSteps, or the samples no longer span the domain.
        const double v = v0 + (v1 - v0) * (i / 20.0);
        for (int j = 0; j < kGridSide; ++j) {
            const double u = u0 + (u1 - u0) * (j / 20.0);
            ZtSurfSample& sample = out[kGridSide * i + j];
            double point[3], dU[3], dV[3], n[3];
            if (usable) {
                Evaluate(s, bu, bv, point, dU, dV, u, v);
            } else {
                SetNaN(point);
                SetNaN(dU);
                SetNaN(dV);
            }
            ZtVec3dCross(dU, dV, n);
            const double len = ZtVec3dLength(n);
            for (int a = 0; a < 3; ++a) {
                sample.position[a] = point[a];
                // Where the derivatives are parallel or vanish, as at a collapsed edge, the normal
                // is zero rather than not-a-number.
                sample.normal[a] = len != 0.0 ? n[a] / len : 0.0;
            }
            sample.normalLength = len;
            sample.u = u;
            sample.v = v;
        }
    }
}

ZtDArray<ZtSurfSample> ZtSampleNurbSurface(const ZtNurbSurface& s)
{
    ZtDArray<ZtSurfSample> samples;
    ZtSampleNurbSurfaceInto(samples, s);
    return samples;
}

void ZtTriangulateNurbSurface(const ZtNurbSurface& s,
                              void (*triangle)(const ZtSurfSample*, const ZtSurfSample*,
                                               const ZtSurfSample*))
{
    ZtDArray<ZtSurfSample> samples;
    ZtSampleNurbSurfaceInto(samples, s);
    if (!triangle)
        return;
    for (int r = 0; r < kGridSteps; ++r) {
        for (int c = 0; c < kGridSteps; ++c) {
            const ZtSurfSample* s00 = &samples[kGridSide * r + c];
            const ZtSurfSample* s01 = &samples[kGridSide * r + c + 1];
            const ZtSurfSample* s10 = &samples[kGridSide * (r + 1) + c];
            const ZtSurfSample* s11 = &samples[kGridSide * (r + 1) + c + 1];
            // Both triangles run counter-clockwise in (u, v), matching the dU × dV normal. The
            // pointers refer to the local array, so the callback must not keep them after the
            // triangulation returns.
            triangle(s00, s11, s10);
            triangle(s00, s01, s11);
        }
    }
}

double ZtVec3dLength2(const double a[3])
{
    return a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
}

double ZtVec3dLength(const double a[3])
{
    return std::sqrt(ZtVec3dLength2(a));
}

double ZtVec3dDistance(const double a[3], const double b[3])
{
    double d[3];
    return ZtVec3dLength(ZtVec3dSub(a, b, d));
}

double ZtVec3dDot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double* ZtVec3dNegate(double a[3])
{
    a[0] = -a[0];
    a[1] = -a[1];
    a[2] = -a[2];
    return a;
}

double* ZtVec3dAdd(const double a[3], const double b[3], double out[3])
{
    // Each component is read before its own slot is written, so out may be a or b; the same holds
    // for Sub, Mul and Lerp.
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
    out[2] = a[2] + b[2];
    return out;
}

double* ZtVec3dSub(const double a[3], const double b[3], double out[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
    return out;
}

double* ZtVec3dMul(const double a[3], const double b[3], double out[3])
{
    out[0] = a[0] * b[0];
    out[1] = a[1] * b[1];
    out[2] = a[2] * b[2];
    return out;
}

double* ZtVec3dCross(const double a[3], const double b[3], double out[3])
{
    // Read everything first so that out may be one of the inputs.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    return out;
}

double* ZtVec3dLerp(const double a[3], const double b[3], double out[3], double t)
{
    // t is not clamped, so values outside 0 to 1 extrapolate.
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
    return out;
}

double* ZtVec3dCombineXZ(const double a[3], const double b[3], double out[2], double s, double t)
{
    // The Y components are ignored, and out holds only two values, with Z at index 1.
    const double x = s * a[0] + t * b[0];
    const double z = s * a[2] + t * b[2];
    out[0] = x;
    out[1] = z;
    return out;
}

double* ZtVec3dSetLength(double a[3], double len)
{
    const double l = ZtVec3dLength(a);
    // A zero vector has no direction to keep and stays zero, whatever len asks for. Otherwise (3,
    // 0, 4) with len 10 is scaled by 2 to (6, 0, 8).
    if (l != 0.0) {
        const double f = len / l;
        a[0] *= f;
        a[1] *= f;
        a[2] *= f;
    }
    return a;
}

double* ZtVec3dNormalize(double a[3])
{
    const double l = ZtVec3dLength(a);
    if (l != 0.0) {
        a[0] /= l;
        a[1] /= l;
        a[2] /= l;
    }
    return a;
}

double* ZtVec3dCopyNew(const double a[3])
{
    return ZtVec3dNew(a[0], a[1], a[2]);
}

double* ZtVec3dNew(double x, double y, double z)
{
    // The caller owns the block and releases it with free. On failure the result is null, also
    // through ZtVec3dCopyNew, whereas AllocKnots ends the process.
    double* v = static_cast<double*>(std::malloc(3 * sizeof(double)));
    if (v) {
        v[0] = x;
        v[1] = y;
        v[2] = z;
    }
    return v;
}

// Guards the NURBS patch: set-up and ownership of the knot vectors, the
// evaluation of points and derivatives against closed forms, the fixed
// sampling grid and its triangles, surfaces whose counts are unusable (no
// read outside the net), and the double-vector helpers.

#include "foundation/geometry/ZtNurbs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Fills a surface with the given counts, knots and control points (row
// major: v outer, u inner), all weights w.
void MakeSurface(ZtNurbSurface& s, int numU, int numV, int orderU, int orderV,
                 const std::vector<double>& ku, const std::vector<double>& kv,
                 const std::vector<Point4>& points)
{
    s.numU = numU;
    s.numV = numV;
    s.orderU = orderU;
    s.orderV = orderV;
    ASSERT_TRUE(ZtAllocNurbSurface(s, nullptr, nullptr));
    for (size_t i = 0; i < ku.size(); ++i)
        s.knotsU[i] = ku[i];
    for (size_t i = 0; i < kv.size(); ++i)
        s.knotsV[i] = kv[i];
    for (int j = 0; j < numV; ++j)
        for (int i = 0; i < numU; ++i)
            s.net[j][i] = points[j * numU + i];
}

void MakeBilinear(ZtNurbSurface& s, double w = 1.0)
{
    MakeSurface(s, 2, 2, 2, 2, {0, 0, 1, 1}, {0, 0, 1, 1},
                {{0, 0, 0, w}, {w, 0, 0, w}, {0, w, 0, w}, {w, w, 0, w}});
}

// Quadratic in u (three control points, middle weight wm), linear in v.
void MakeArch(ZtNurbSurface& s, double wm)
{
    MakeSurface(s, 3, 2, 3, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1},
                {{0, 0, 0, 1}, {wm, wm, 0, wm}, {2, 0, 0, 1},
                 {0, 0, 1, 1}, {wm, wm, wm, wm}, {2, 0, 1, 1}});
}

// Cubic in both directions over a knot vector with an interior knot and
// uneven spans, so that span search, basis and derivative scaling all work.
void MakeCubic(ZtNurbSurface& s)
{
    const int n = 5;
    std::vector<Point4> pts;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            pts.push_back({double(i), double(j), std::sin(i * 0.7) * std::cos(j * 0.4) + 0.1 * i * j,
                           1.0});
    MakeSurface(s, n, n, 4, 4, {0, 0, 0, 0, 0.3, 2, 2, 2, 2}, {-1, -1, -1, -1, 0.5, 1, 1, 1, 1},
                pts);
}

TEST(NurbSurface, BilinearPatchSamplesTheUnitSquare)
{
    ZtNurbSurface s;
    MakeBilinear(s);
    ZtDArray<ZtSurfSample> samples = ZtSampleNurbSurface(s);
    ASSERT_EQ(samples.count(), 441);

    const ZtSurfSample& mid = samples[21 * 10 + 5];
    EXPECT_DOUBLE_EQ(mid.u, 0.25);
    EXPECT_DOUBLE_EQ(mid.v, 0.5);
    EXPECT_DOUBLE_EQ(mid.position[0], 0.25);
    EXPECT_DOUBLE_EQ(mid.position[1], 0.5);
    EXPECT_DOUBLE_EQ(mid.position[2], 0.0);
    EXPECT_DOUBLE_EQ(mid.normal[0], 0.0);
    EXPECT_DOUBLE_EQ(mid.normal[1], 0.0);
    EXPECT_DOUBLE_EQ(mid.normal[2], 1.0);
    EXPECT_DOUBLE_EQ(mid.normalLength, 1.0);

    // The last sample sits on the far corner, served by the last real span.
    const ZtSurfSample& last = samples[440];
    EXPECT_DOUBLE_EQ(last.u, 1.0);
    EXPECT_DOUBLE_EQ(last.v, 1.0);
    EXPECT_DOUBLE_EQ(last.position[0], 1.0);
    EXPECT_DOUBLE_EQ(last.position[1], 1.0);
    EXPECT_DOUBLE_EQ(last.normal[2], 1.0);

    for (int i = 0; i < 441; ++i) {
        EXPECT_NEAR(samples[i].position[0], samples[i].u, 1e-12) << i;
        EXPECT_NEAR(samples[i].position[1], samples[i].v, 1e-12) << i;
    }
}

TEST(NurbSurface, WeightsPullTowardsHeavyControlPoints)
{
    struct Case {
        double weight;
        double y; // height of the arch at u = 0.5
    } cases[] = {{1.0, 0.5}, {3.0, 0.75}, {0.5, 1.0 / 3.0}};
    for (const Case& c : cases) {
        ZtNurbSurface s;
        MakeArch(s, c.weight);
        double p[3];
        ZtEvaluateNurbSurface(s, p, nullptr, nullptr, 0.5, 0.0);
        EXPECT_NEAR(p[0], 1.0, 1e-12) << c.weight;
        EXPECT_NEAR(p[1], c.y, 1e-12) << c.weight;
        EXPECT_NEAR(p[2], 0.0, 1e-12) << c.weight;
    }

    // Doubling every weight together with the weighted coordinates changes
    // nothing.
    ZtNurbSurface one, two;
    MakeBilinear(one, 1.0);
    MakeBilinear(two, 2.0);
    ZtDArray<ZtSurfSample> a = ZtSampleNurbSurface(one);
    ZtDArray<ZtSurfSample> b = ZtSampleNurbSurface(two);
    for (int i = 0; i < 441; ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(a[i].position[k], b[i].position[k], 1e-12);
            EXPECT_NEAR(a[i].normal[k], b[i].normal[k], 1e-12);
        }
}

TEST(NurbSurface, DerivativesArePerUnitOfTheKnotSpan)
{
    ZtNurbSurface s;
    MakeCubic(s);
    struct Case {
        double u, v, spanU, spanV;
    } cases[] = {{0.1, -0.5, 0.3, 1.5}, {1.2, 0.7, 1.7, 0.5}, {0.29, 0.95, 0.3, 0.5}};
    const double h = 1e-6;
    for (const Case& c : cases) {
        double p[3], du[3], dv[3], a[3], b[3];
        ZtEvaluateNurbSurface(s, p, du, dv, c.u, c.v);
        ZtEvaluateNurbSurface(s, a, nullptr, nullptr, c.u + h, c.v);
        ZtEvaluateNurbSurface(s, b, nullptr, nullptr, c.u - h, c.v);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(du[k], (a[k] - b[k]) / (2 * h) * c.spanU, 1e-5) << c.u << " " << k;
        ZtEvaluateNurbSurface(s, a, nullptr, nullptr, c.u, c.v + h);
        ZtEvaluateNurbSurface(s, b, nullptr, nullptr, c.u, c.v - h);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(dv[k], (a[k] - b[k]) / (2 * h) * c.spanV, 1e-5) << c.v << " " << k;
    }
}

TEST(NurbSurface, CubicBezierMatchesBernsteinForm)
{
    ZtNurbSurface s;
    MakeSurface(s, 4, 2, 4, 2, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1},
                {{0, 0, 0, 1}, {1, 3, 0, 1}, {2, -1, 0, 1}, {3, 2, 0, 1},
                 {0, 0, 5, 1}, {1, 3, 5, 1}, {2, -1, 5, 1}, {3, 2, 5, 1}});
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        // Bernstein weights of the points 1 to 3 (point 0 is the origin).
        const double b1 = 3 * t * (1 - t) * (1 - t), b2 = 3 * t * t * (1 - t), b3 = t * t * t;
        double p[3];
        ZtEvaluateNurbSurface(s, p, nullptr, nullptr, t, 0.25);
        EXPECT_NEAR(p[0], b1 + 2 * b2 + 3 * b3, 1e-12) << t;
        EXPECT_NEAR(p[1], 3 * b1 - b2 + 2 * b3, 1e-12) << t;
        EXPECT_NEAR(p[2], 1.25, 1e-12) << t;
    }
}

TEST(NurbSurface, ParametersOutsideTheDomainStayInsideTheNet)
{
    // Beyond the domain the end spans extend linearly; nothing outside the
    // net is read (the sanitizer build watches).
    ZtNurbSurface s;
    MakeBilinear(s);
    struct Case {
        double u, v;
    } cases[] = {{1.0 + 1e-12, 1.0 + 1e-12}, {1.5, 0.5}, {-0.5, 2.0}, {NAN, 0.5}};
    for (const Case& c : cases) {
        double p[3], du[3], dv[3];
        ZtEvaluateNurbSurface(s, p, du, dv, c.u, c.v);
        if (std::isnan(c.u)) {
            EXPECT_TRUE(std::isnan(p[0]));
            continue;
        }
        EXPECT_NEAR(p[0], c.u, 1e-9);
        EXPECT_NEAR(p[1], c.v, 1e-9);
    }
}

TEST(NurbSurface, GridTrianglesComeInRowOrder)
{
    // Corners are recorded by their grid position while the samples live:
    // sample (r, c) has v = r / 20 and u = c / 20.
    static std::vector<std::string> corners;
    corners.clear();
    ZtNurbSurface s;
    MakeBilinear(s);
    ZtTriangulateNurbSurface(s, [](const ZtSurfSample* a, const ZtSurfSample* b,
                                   const ZtSurfSample* c) {
        for (const ZtSurfSample* p : {a, b, c})
            corners.push_back(std::to_string(int(std::lround(p->v * 20))) + "," +
                              std::to_string(int(std::lround(p->u * 20))));
    });
    ASSERT_EQ(corners.size(), 800u * 3);
    const char* first[6] = {"0,0", "1,1", "1,0", "0,0", "0,1", "1,1"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(corners[i], first[i]) << i;
    // The second cell of the first row, and the last cell of the last row.
    EXPECT_EQ(corners[6], "0,1");
    EXPECT_EQ(corners[7], "1,2");
    EXPECT_EQ(corners[2397], "19,19");
    EXPECT_EQ(corners[2398], "19,20");
    EXPECT_EQ(corners[2399], "20,20");

    ZtTriangulateNurbSurface(s, nullptr); // no callback, nothing to call
}

TEST(NurbSurface, UnusableCountsNeverIndexOutsideTheNet)
{
    struct Case {
        const char* what;
        int64_t numU, numV, orderU, orderV;
    } cases[] = {
        {"order above count", 2, 2, 3, 2},
        {"zero count", 0, 2, 1, 2},
        {"zero order", 2, 2, 0, 2},
        {"negative count", -4, 2, 2, 2},
        {"count too large for the net", int64_t(1) << 40, 2, 2, 2},
    };
    for (const Case& c : cases) {
        ZtNurbSurface s;
        s.numU = c.numU;
        s.numV = c.numV;
        s.orderU = c.orderU;
        s.orderV = c.orderV;
        EXPECT_FALSE(ZtAllocNurbSurface(s, nullptr, nullptr)) << c.what;
        EXPECT_EQ(s.net.count(), 0) << c.what;
        EXPECT_FALSE(ZtNurbSurfaceIsUsable(s)) << c.what;
        double p[3];
        ZtEvaluateNurbSurface(s, p, nullptr, nullptr, 0.5, 0.5);
        EXPECT_TRUE(std::isnan(p[0])) << c.what;
        ZtDArray<ZtSurfSample> samples = ZtSampleNurbSurface(s);
        ASSERT_EQ(samples.count(), 441) << c.what;
        EXPECT_TRUE(std::isnan(samples[220].position[1])) << c.what;
    }

    // A knot vector handed over with unusable counts still belongs to the
    // surface, which frees it (the leak checker of the sanitizer build
    // watches).
    {
        ZtNurbSurface s;
        s.numU = 1;
        s.orderU = 2;
        s.numV = s.orderV = 1;
        double* given = static_cast<double*>(std::malloc(3 * sizeof(double)));
        EXPECT_FALSE(ZtAllocNurbSurface(s, given, nullptr));
        EXPECT_EQ(s.knotsU, given);
        EXPECT_EQ(s.knotsV, nullptr);
    }

    // Counts raised after the set-up no longer match the net.
    ZtNurbSurface s;
    MakeBilinear(s);
    s.numU = 3;
    EXPECT_FALSE(ZtNurbSurfaceIsUsable(s));
    double p[3];
    ZtEvaluateNurbSurface(s, p, nullptr, nullptr, 0.5, 0.5);
    EXPECT_TRUE(std::isnan(p[0]));
}

TEST(NurbSurface, KnotVectorsAreAdoptedCopiedAndFreed)
{
    ZtNurbSurface s;
    s.numU = 2;
    s.numV = 3;
    s.orderU = 2;
    s.orderV = 2;
    double* given = static_cast<double*>(std::malloc(4 * sizeof(double)));
    ASSERT_TRUE(ZtAllocNurbSurface(s, given, nullptr));
    EXPECT_EQ(s.knotsU, given);
    EXPECT_NE(s.knotsV, nullptr);
    ASSERT_EQ(s.net.count(), 3);
    EXPECT_EQ(s.net[2].count(), 2);

    ZtNurbSurface src;
    MakeCubic(src);
    ZtNurbSurface copy;
    MakeBilinear(copy); // knots held before the copy are released
    ZtCopyNurbSurface(src, copy);
    EXPECT_NE(copy.knotsU, src.knotsU);
    EXPECT_EQ(copy.numU, 5);
    EXPECT_EQ(copy.orderV, 4);
    ZtDArray<ZtSurfSample> a = ZtSampleNurbSurface(src);
    ZtDArray<ZtSurfSample> b = ZtSampleNurbSurface(copy);
    for (int i = 0; i < 441; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a[i].position[k], b[i].position[k]);

    ZtCopyNurbSurface(copy, copy); // copying onto itself changes nothing
    EXPECT_EQ(copy.numU, 5);
    double p[3];
    ZtEvaluateNurbSurface(copy, p, nullptr, nullptr, 1.0, -1.0); // sample 10
    EXPECT_EQ(p[2], a[10].position[2]);

    ZtFreeNurbSurfaceKnots(copy);
    EXPECT_EQ(copy.knotsU, nullptr);
    EXPECT_EQ(copy.knotsV, nullptr);
    EXPECT_EQ(copy.net.count(), 5);
    ZtFreeNurbSurfaceKnots(copy); // a second release is harmless
}

TEST(NurbSurface, RunningOutOfMemoryForKnotsEndsWithStatus255)
{
    const std::string probe = std::string(MORLOX_PROBE_DIR) + "/nurbs_alloc_probe";
    // The probe limits its own address space (or, under the address
    // sanitizer, the largest allocation) so that a large knot vector fails.
    std::vector<std::string> env = {"ASAN_OPTIONS=allocator_may_return_null=1:"
                                    "max_allocation_size_mb=64:detect_leaks=0"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string errFile = ::testing::TempDir() + "nurbs_alloc_probe.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    FILE* f = std::fopen(errFile.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[256] = {0};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // Lines of the sanitizer's own ("==pid==...") are not the program's.
    std::string text(buf, n), own;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(at, 2, "==") != 0)
            own += text.substr(at, end - at);
        at = end;
    }
    EXPECT_EQ(own, "Ran out of memory\n");
}

TEST(Vec3d, Operations)
{
    const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    double out[3];
    EXPECT_DOUBLE_EQ(ZtVec3dLength2(a), 14);
    EXPECT_DOUBLE_EQ(ZtVec3dLength(a), std::sqrt(14.0));
    EXPECT_DOUBLE_EQ(ZtVec3dDistance(a, b), std::sqrt(27.0));
    EXPECT_DOUBLE_EQ(ZtVec3dDot(a, b), 32);

    struct Case {
        const char* what;
        double* (*op)(const double*, const double*, double*);
        double x, y, z;
    } cases[] = {
        {"add", ZtVec3dAdd, 5, 7, 9},
        {"sub", ZtVec3dSub, -3, -3, -3},
        {"mul", ZtVec3dMul, 4, 10, 18},
        {"cross", ZtVec3dCross, -3, 6, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.op(a, b, out), out) << c.what;
        EXPECT_DOUBLE_EQ(out[0], c.x) << c.what;
        EXPECT_DOUBLE_EQ(out[1], c.y) << c.what;
        EXPECT_DOUBLE_EQ(out[2], c.z) << c.what;
    }

    ZtVec3dLerp(a, b, out, 0.5);
    EXPECT_DOUBLE_EQ(out[0], 2.5);
    EXPECT_DOUBLE_EQ(out[2], 4.5);

    double xz[3] = {0, 0, -7};
    ZtVec3dCombineXZ(a, b, xz, 2, 1);
    EXPECT_DOUBLE_EQ(xz[0], 6);
    EXPECT_DOUBLE_EQ(xz[1], 12);
    EXPECT_DOUBLE_EQ(xz[2], -7); // only two values are written

    double zero[3] = {0, 0, 0};
    ZtVec3dNormalize(zero);
    ZtVec3dSetLength(zero, 5);
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(zero[1], 0);
    EXPECT_EQ(zero[2], 0);

    double v[3] = {3, 0, 4};
    ZtVec3dSetLength(v, 10);
    EXPECT_DOUBLE_EQ(v[0], 6);
    EXPECT_DOUBLE_EQ(v[2], 8);
    ZtVec3dNormalize(v);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    ZtVec3dNegate(v);
    EXPECT_DOUBLE_EQ(v[2], -0.8);

    double* n = ZtVec3dCopyNew(a);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n[1], 2);
    std::free(n);
    n = ZtVec3dNew(7, 8, 9);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n[2], 9);
    std::free(n);
}

} // namespace

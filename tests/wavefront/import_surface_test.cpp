// Free-form surface import: each B-spline surface becomes the 441 samples
// and 800 triangles of the fixed 21 x 21 grid, in the group of its material,
// its samples shared among its own triangles only; the control points are
// scaled; a surface whose counts do not describe a patch is skipped with a
// warning instead of being read past its control points.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "model/ZaModel.h"
#include "modelfiles/ZaModelData.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

// A flat bilinear patch over (0, 0) to (20, 20): sample (row r, column c)
// lies at (c, r, 0).
const char* const kPatch =
    "cstype bspline\n"
    "deg 1 1\n"
    "surf 0 1 0 1 1 2 3 4\n"
    "parm u 0 0 1 1\n"
    "parm v 0 0 1 1\n"
    "end\n";

const char* const kVertices =
    "v 0 0 0\n"
    "v 20 0 0\n"
    "v 0 20 0\n"
    "v 20 20 0\n";

std::string Messages()
{
    std::string all;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        all = std::string(r->isWarning() ? "W:" : "E:") + r->text().cStr() + "|" + all;
    return all;
}

class SurfaceImport : public ::testing::Test {
  protected:
    void Import(const std::string& text, float scale)
    {
        ztErrors.clear();
        std::istringstream in(text);
        skin.read(in, false);
        ASSERT_FALSE(ZtErrorPending()) << Messages();
        Run(scale);
    }
    void Run(float scale)
    {
        model.addReferenceSystemZero();
        ZtCoordSystem identity;
        identity.setDiagonal(1.0f);
        model.addBody(1, 0, "head", identity);
        ZaImportSkinBody(model, data, 1, skin, true, false, scale);
        messages = Messages();
        ztErrors.clear();
    }
    int vertexCount() const
    {
        return data.vertices.count() ? data.vertices[0]->coordinates.count() : 0;
    }
    const ZaMDMaterialGroup& group(int k) const { return **data.geometries[0]->materialGroups[k]; }
    const int* triangle(const ZaMDMaterialGroup& g, int k) const
    {
        int n = 0;
        const int* s = g.polygons.sequence(k, &n);
        EXPECT_EQ(n, 3);
        return s;
    }

    ZaWFSkinFile skin;
    ZaModel model;
    ZaModelData data;
    std::string messages;
};

TEST_F(SurfaceImport, OneSurfaceGivesTheFixedGrid)
{
    Import(std::string(kVertices) + "usemtl skin\n" + kPatch, 1.0f);
    EXPECT_EQ(messages, "");
    ASSERT_EQ(vertexCount(), 441);
    ASSERT_EQ(data.geometries.count(), 1);
    ASSERT_EQ(data.geometries[0]->materialGroups.count(), 1u);
    const ZaMDMaterialGroup& g = group(0);
    EXPECT_TRUE(g.material == "default_material");
    ASSERT_EQ(g.polygons.sequenceCount(), 800);
    EXPECT_TRUE(g.texturedPolygons.isEmpty());

    // Samples are numbered as the triangles first reach them: (0, 22, 21),
    // then (0, 1, 22).
    struct Case {
        int k;
        int a, b, c;
    } cases[] = {{0, 1, 2, 3}, {1, 1, 4, 2}, {2, 4, 5, 2}, {3, 4, 6, 5}};
    for (const Case& c : cases) {
        const int* t = triangle(g, c.k);
        EXPECT_EQ(t[0], c.a) << c.k;
        EXPECT_EQ(t[1], c.b) << c.k;
        EXPECT_EQ(t[2], c.c) << c.k;
    }

    // Every sample of the grid is one vertex, and every number is used.
    const ZtDArray<ZtPoint>& positions = data.vertices[0]->coordinates;
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < positions.count(); ++i) {
        const ZtPoint& p = positions[i];
        EXPECT_NEAR(p.x, std::round(p.x), 1e-5) << i;
        EXPECT_NEAR(p.y, std::round(p.y), 1e-5) << i;
        EXPECT_EQ(p.z, 0.0f);
        cells.insert({int(std::lround(p.x)), int(std::lround(p.y))});
    }
    EXPECT_EQ(cells.size(), 441u);
    std::set<int> used;
    for (int k = 0; k < 800; ++k)
        for (int i = 0; i < 3; ++i)
            used.insert(triangle(g, k)[i]);
    EXPECT_EQ(used.size(), 441u);
    EXPECT_EQ(*used.begin(), 1);
    EXPECT_EQ(*used.rbegin(), 441);
}

TEST_F(SurfaceImport, SurfacesShareNoVerticesAndComeAfterFaces)
{
    // The face comes after the surfaces in the file, but faces go first.
    Import(std::string(kVertices) + kPatch + kPatch + "f 1 2 4\n", 2.0f);
    ASSERT_EQ(vertexCount(), 3 + 2 * 441);
    const ZaMDMaterialGroup& g = group(0);
    ASSERT_EQ(g.polygons.sequenceCount(), 1 + 2 * 800);
    const int* face = triangle(g, 0);
    EXPECT_EQ(face[0], 1);
    EXPECT_EQ(face[2], 3);
    EXPECT_EQ(triangle(g, 1)[0], 4);
    EXPECT_EQ(triangle(g, 801)[0], 4 + 441);
    // Scaled control points: the far corner of the grid is twice as far.
    const ZtDArray<ZtPoint>& positions = data.vertices[0]->coordinates;
    float most = 0;
    for (int i = 3; i < positions.count(); ++i)
        most = std::max(most, positions[i].x + positions[i].y);
    EXPECT_NEAR(most, 80.0f, 1e-4);
    EXPECT_EQ(positions[1].x, 40.0f);
}

TEST_F(SurfaceImport, CollapsedTrianglesAreKept)
{
    // One edge of the net collapsed to a point: the triangles there have
    // corners at one position, and are added all the same.
    Import("v 0 0 0\nv 0 0 0\nv 0 20 0\nv 20 20 0\n" + std::string(kPatch), 1.0f);
    EXPECT_EQ(vertexCount(), 441);
    EXPECT_EQ(group(0).polygons.sequenceCount(), 800);
}

TEST_F(SurfaceImport, UnusableSurfaceIsSkipped)
{
    std::istringstream in(kVertices);
    skin.read(in, false);
    struct Case {
        int degree;
        int parms;
        int points;
        int firstIndex;
    } cases[] = {
        {1, 2, 4, 1},   // no control point in u
        {-1, 4, 4, 1},  // negative degree
        {1, 4, 2, 1},   // fewer control points than the net needs
        {1, 4, 4, 9},   // a control point the file does not have
        {1, 4, 4, 0},
    };
    for (const Case& c : cases) {
        ZaWFBSplineSurface* surface = new ZaWFBSplineSurface;
        surface->degreeU = c.degree;
        surface->degreeV = 1;
        surface->surface.kind = "surf";
        for (int i = 0; i < c.parms; ++i)
            surface->surface.parmU.resize(i + 1), surface->surface.parmU[i] = float(i > 1);
        surface->surface.parmV.resize(4);
        for (int i = 0; i < 4; ++i)
            surface->surface.parmV[i] = float(i > 1);
        for (int i = 0; i < c.points; ++i)
            surface->surface.addVertexIndex(i == 0 ? c.firstIndex : i + 1);
        skin.surfaces.push_back(surface);
    }
    Run(1.0f);
    std::string one =
        "W:Free-form surface with unusable degrees, parameters or control points skipped.|";
    std::string all;
    for (size_t i = 0; i < std::size(cases); ++i)
        all += one;
    EXPECT_EQ(messages, all);
    EXPECT_EQ(data.geometries.count(), 0);
    EXPECT_EQ(data.vertices.count(), 0);
}

}  // namespace

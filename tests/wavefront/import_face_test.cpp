// Face import: corners that repeat the previous position (or close the
// polygon onto its first corner) are dropped when asked, polygons left with
// fewer than three corners are dropped without creating anything, vertices
// are numbered in order of first use, and a face is textured only when every
// corner has a texture vertex of the file; the removal warnings are given
// only when asked for.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "model/ZaModel.h"
#include "modelfiles/ZaModelData.h"
#include "wavefront/ZaImportFace.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

// Four corners of a unit square, a fifth vertex on top of the first, and
// three texture vertices.
const char* const kHeader =
    "v 0 0 0\n"
    "v 1 0 0\n"
    "v 1 1 0\n"
    "v 0 1 0\n"
    "v 0 0 0\n"
    "vt 0 0\n"
    "vt 1 0\n"
    "vt 1 1\n";

std::string Messages()
{
    std::string all;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        all = std::string(r->isWarning() ? "W:" : "E:") + r->text().cStr() + "|" + all;
    return all;
}

std::string Sequences(const ZaMDIndexList& list)
{
    std::string text;
    for (int k = 0; k < list.sequenceCount(); ++k) {
        int n = 0;
        const int* s = list.sequence(k, &n);
        for (int i = 0; i < n; ++i)
            text += std::to_string(s[i]) + (i + 1 < n ? " " : "");
        text += ";";
    }
    return text;
}

std::string Sequences(const ZaMDTIndexList& list)
{
    std::string text;
    for (int k = 0; k < list.sequenceCount(); ++k) {
        int n = 0;
        const ZaMDTVertexIndex* s = list.sequence(k, &n);
        for (int i = 0; i < n; ++i)
            text += std::to_string(s[i].vertex) + "/" + std::to_string(s[i].textureCoordinate) +
                    (i + 1 < n ? " " : "");
        text += ";";
    }
    return text;
}

class Imported {
  public:
    Imported(const std::string& faces, bool removeDuplicates, bool reportRemovals, float scale = 1)
    {
        ztErrors.clear();
        std::istringstream in(std::string(kHeader) + faces);
        skin.read(in, false);
        EXPECT_FALSE(ZtErrorPending()) << Messages();
        ztErrors.clear();
        model.addReferenceSystemZero();
        ZtCoordSystem identity;
        identity.setDiagonal(1.0f);
        model.addBody(1, 0, "head", identity);
        ZaImportSkinBody(model, data, 1, skin, removeDuplicates, reportRemovals, scale);
        messages = Messages();
        ztErrors.clear();
    }

    const ZaMDMaterialGroup* group() const
    {
        if (data.geometries.count() == 0 || data.geometries[0]->materialGroups.count() == 0)
            return nullptr;
        return *data.geometries[0]->materialGroups[0];
    }
    std::string polygons() const { return group() ? Sequences(group()->polygons) : "-"; }
    std::string textured() const { return group() ? Sequences(group()->texturedPolygons) : "-"; }
    int vertexCount() const
    {
        return data.vertices.count() ? data.vertices[0]->coordinates.count() : 0;
    }

    ZaWFSkinFile skin;
    ZaModel model;
    ZaModelData data;
    std::string messages;
};

TEST(ImportFaceTest, CornersAndPolygonsKeptOrDropped)
{
    struct Case {
        const char* faces;
        bool removeDuplicates;
        const char* polygons;
        const char* textured;
        int vertices;
    } cases[] = {
        {"f 1 2 2 3\n", true, "1 2 3;", "", 3},
        {"f 1 2 2 3\n", false, "1 2 2 3;", "", 3},
        {"f 1 2 3 1\n", true, "1 2 3;", "", 3},
        // The fifth vertex sits on the first: the closing corner goes too.
        {"f 1 2 3 5\n", true, "1 2 3;", "", 3},
        {"f 1 2 3 5\n", false, "1 2 3 4;", "", 4},
        // Two OBJ vertices at one position stay two vertices.
        {"f 5 2 3\nf 1 3 4\n", true, "1 2 3;4 3 5;", "", 5},
        // Numbers follow the first use, not the OBJ order.
        {"f 4 3 2\nf 2 1 4\n", true, "1 2 3;3 4 1;", "", 4},
        // Only consecutive corners are compared.
        {"f 1 2 1 3\n", true, "1 2 1 3;", "", 3},
        {"f 1/1 2/2 3/3\n", true, "", "1/1 2/2 3/3;", 3},
        {"f 1/1 2/2 2/2 3/3 1/1\n", true, "", "1/1 2/2 3/3;", 3},
        // A texture vertex the file does not have makes the face plain.
        {"f 1/1 2/4 3/3\n", true, "1 2 3;", "", 3},
        // So does one on a corner that is dropped as a repeat.
        {"f 1/1 2/2 2/4 3/3\n", true, "1 2 3;", "", 3},
        // A corner without texture vertex makes the face plain.
        {"f 1/1 2 3/3\n", true, "1 2 3;", "", 3},
    };
    for (const Case& c : cases) {
        Imported imported(c.faces, c.removeDuplicates, false);
        EXPECT_EQ(imported.polygons(), c.polygons) << c.faces;
        EXPECT_EQ(imported.textured(), c.textured) << c.faces;
        EXPECT_EQ(imported.vertexCount(), c.vertices) << c.faces;
        EXPECT_EQ(imported.messages, "") << c.faces;
    }
}

TEST(ImportFaceTest, DegenerateFacesCreateNothing)
{
    const char* cases[] = {"f 1 2\n", "f 1 1 1\n", "f 1 5 1\n", "f 1 2 1\n"};
    for (const char* faces : cases) {
        Imported imported(faces, true, false);
        EXPECT_EQ(imported.data.geometries.count(), 0) << faces;
        EXPECT_EQ(imported.data.vertices.count(), 0) << faces;
        EXPECT_EQ(imported.data.materials.count(), 0) << faces;
        EXPECT_EQ(imported.model.materials.count(), 0u) << faces;
    }
    Imported kept("f 1 2\n", false, false);
    EXPECT_EQ(kept.data.geometries.count(), 0);
}

TEST(ImportFaceTest, RemovalWarningsOnlyWhenAsked)
{
    struct Case {
        const char* faces;
        bool report;
        float scale;
        const char* messages;
    } cases[] = {
        {"f 1 2 2 3\n", true, 3.0f,
         "W:Duplicate vertex position of 1,0,0 removed from polygon.  Offending OBJ (f)ace "
         "element has these vertex indices: 1 2 2 3 \n|"},
        // The closing corner is the first one flagged: the coordinates are
        // those of vertex 5 as read, not scaled.
        {"f 1 2 3 5\n", true, 3.0f,
         "W:Duplicate vertex position of 0,0,0 removed from polygon.  Offending OBJ (f)ace "
         "element has these vertex indices: 1 2 3 5 \n|"},
        {"f 1 2\n", true, 3.0f, "W:Degenerate polygon removed.|"},
        {"f 3 3 3\n", true, 3.0f,
         "W:Duplicate vertex position of 1,1,0 removed from polygon.  Offending OBJ (f)ace "
         "element has these vertex indices: 3 3 3 \n|W:Degenerate polygon removed.|"},
        // Scaled to one point, every corner goes, the first one too: the
        // coordinates are those of the first corner.
        {"f 2 3 4\n", true, 0.0f,
         "W:Duplicate vertex position of 1,0,0 removed from polygon.  Offending OBJ (f)ace "
         "element has these vertex indices: 2 3 4 \n|W:Degenerate polygon removed.|"},
        {"f 1 2 2 3\nf 1 2\n", false, 3.0f, ""},
    };
    for (const Case& c : cases) {
        Imported imported(c.faces, true, c.report, c.scale);
        EXPECT_EQ(imported.messages, c.messages) << c.faces;
    }
}

TEST(ImportFaceTest, PositionsAreScaledInSinglePrecision)
{
    Imported imported("f 1 2 3\n", true, false, 0.1f);
    ASSERT_EQ(imported.vertexCount(), 3);
    const ZtPoint& p = imported.data.vertices[0]->coordinates[1];
    EXPECT_EQ(p.x, 0.1f * 1.0f);
    EXPECT_EQ(p.y, 0.0f);
}

TEST(ImportFaceTest, OutOfRangeVertexIndexDropsTheFace)
{
    // The reader leaves indices within the file; an element made by other
    // code must not be read past the vertices.
    Imported imported("f 1 2 3\n", true, false);
    ZaWFElement element;
    element.kind = "f";
    element.addVertexIndex(1);
    element.addVertexIndex(2);
    element.addVertexIndex(99);
    imported.skin.addElement(element);
    ZaModelData data;
    ZaImportSkinBody(imported.model, data, 1, imported.skin, true, false, 1.0f);
    ASSERT_EQ(data.geometries.count(), 1);
    EXPECT_EQ(Sequences((*data.geometries[0]->materialGroups[0])->polygons), "1 2 3;");
}

// The number of a texture vertex follows its value, whichever OBJ index
// holds it; a NaN value is new at every corner that uses it.
TEST(ImportFaceTest, TextureVerticesAreNumberedByValue)
{
    ZaWFSkinFile skin;
    skin.addVertex(ZaWFVertex(0, 0, 0));
    skin.addVertex(ZaWFVertex(1, 0, 0));
    skin.addVertex(ZaWFVertex(1, 1, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[5][2] = {{0, 0}, {1, 0}, {0, 0}, {-0.0f, 0}, {nan, 0}};
    for (const auto& value : values)
        skin.addTextureVertex(ZaWFVertex(value[0], value[1], 0));
    const int faces[3][3][2] = {{{1, 1}, {2, 2}, {3, 5}},
                                {{1, 3}, {2, 4}, {3, 5}},
                                {{2, 5}, {3, 2}, {1, 1}}};
    for (const auto& face : faces) {
        ZaWFElement element;
        element.kind = "f";
        for (const auto& corner : face) {
            element.addVertexIndex(corner[0]);
            element.setTextureIndex(corner[1]);
        }
        skin.addElement(element);
    }
    ZaModel model;
    model.addReferenceSystemZero();
    ZtCoordSystem identity;
    identity.setDiagonal(1.0f);
    model.addBody(1, 0, "head", identity);
    ZaModelData data;
    ztErrors.clear();
    ZaImportSkinBody(model, data, 1, skin, true, false, 1.0f);
    EXPECT_EQ(Messages(), "");
    ASSERT_EQ(data.geometries.count(), 1);
    const ZaMDGeometry& geometry = *data.geometries[0];
    EXPECT_EQ(Sequences((*geometry.materialGroups[0])->texturedPolygons),
              "1/1 2/2 3/3;1/1 2/1 3/4;2/5 3/2 1/1;");
    ASSERT_EQ(geometry.textureCoordinates.count(), 5);
    EXPECT_TRUE(std::isnan(geometry.textureCoordinates[2].u));
    EXPECT_TRUE(std::isnan(geometry.textureCoordinates[4].u));
    ztErrors.clear();
}

// Face imports through one state: what is learnt of a skin is not used for
// another skin or under another scale.
TEST(ImportFaceTest, OneStateFollowsTheSkinAndTheScale)
{
    ZaWFSkinFile first;
    std::istringstream firstText("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
    first.read(firstText, false);
    // Vertex 2 sits on vertex 1 here.
    ZaWFSkinFile second;
    std::istringstream secondText("v 0 0 0\nv 0 0 0\nv 1 1 0\nv 0 1 0\nv 1 0 0\n"
                                  "f 1 2 3 5\nf 1 2 4\nf 1 3 4\n");
    second.read(secondText, false);
    ASSERT_FALSE(ZtErrorPending()) << Messages();

    ZaModel model;
    ZaModelData data;
    ZaSkinImportContext context("head", data);
    ZaSkinCoordState state(context, false, 1.0f);
    ZaImportFaceElement(model, state, first, *first.elements[0], true, false);
    // Vertex 2 is dropped as a repeat of vertex 1; vertex 5 is new.
    ZaImportFaceElement(model, state, second, *second.elements[0], true, false);
    // Degenerate: vertex 4 is read but not numbered.
    ZaImportFaceElement(model, state, second, *second.elements[1], true, false);
    state.scale = 2.0f;
    ZaImportFaceElement(model, state, second, *second.elements[2], true, false);
    context.store();
    EXPECT_EQ(Messages(), "");
    ASSERT_EQ(data.geometries.count(), 1);
    EXPECT_EQ(Sequences((*data.geometries[0]->materialGroups[0])->polygons), "1 2 3;1 3 4;1 3 5;");
    ASSERT_EQ(data.vertices.count(), 1);
    const ZtDArray<ZtPoint>& positions = data.vertices[0]->coordinates;
    ASSERT_EQ(positions.count(), 5);
    EXPECT_EQ(positions[1].x, 1.0f);
    EXPECT_EQ(positions[3].x, 1.0f);
    EXPECT_EQ(positions[4].y, 2.0f);
    ztErrors.clear();
}

}  // namespace

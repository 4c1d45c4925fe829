// Matching by texture coordinates: a blend body whose OBJ file lists the
// vertices in another order gets its vertex set in the neutral order; a
// neutral textured polygon without a blend polygon of exactly equal corner
// coordinates (same count, same order, no rotation) is reported by its
// number within its group; the first matching blend polygon and the first
// pairing of a blend vertex win; all material groups are collected before
// the set is rebuilt once; and what cannot be matched is left alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tool/ZaTextureMatch.h"

namespace {

using Corner = std::pair<int, int>;  // vertex, texture coordinate (from 1)
using Polygon = std::vector<Corner>;

struct Group {
    const char* material;
    std::vector<Polygon> polygons;
};

void AddBody(ZaModelData& data, const char* name, int id, const std::vector<ZtPoint>& points,
             const std::vector<ZaTextureCoords>& uv, const std::vector<Group>& groups)
{
    ZaMDBody body;
    body.name = name;
    body.id.set(id);
    body.parentName = id == 1 ? "GLOBAL" : "face";
    data.addBody(body);

    ZaMDVertices set;
    set.name = ZaMDVerticesName(name);
    set.coordinates.resize(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i) set.coordinates[int(i)] = points[i];
    data.addVertices(set);

    ZaMDGeometry geometry;
    geometry.body = name;
    geometry.verticesName = set.name;
    geometry.textureCoordinates.resize(int(uv.size()));
    for (size_t i = 0; i < uv.size(); ++i) geometry.textureCoordinates[int(i)] = uv[i];
    for (const Group& g : groups) {
        ZaMDMaterialGroup group;
        group.material = g.material;
        for (const Polygon& p : g.polygons) {
            std::vector<ZaMDTVertexIndex> corners;
            for (const Corner& c : p) corners.push_back({c.first, c.second});
            group.texturedPolygons.addSequence(corners.data(), int(corners.size()));
        }
        geometry.addMaterialGroup(group);
    }
    data.addGeometry(geometry);
}

std::string Positions(const ZaModelData& data, const char* body)
{
    const ZaMDVertices* set = data.findVertices(ZaMDVerticesName(body));
    if (!set) return "(none)";
    std::string text;
    for (int i = 0; i < set->coordinates.count(); ++i) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s%g %g %g", i ? ", " : "", set->coordinates[i].x,
                      set->coordinates[i].y, set->coordinates[i].z);
        text += buffer;
    }
    return text;
}

// A square of four vertices, two triangles and one texture coordinate per
// vertex.
const std::vector<ZtPoint> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<ZaTextureCoords> kSquareUV = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const char* const kSquareText = "0 0 0, 1 0 0, 1 1 0, 0 1 0";

void AddNeutralSquare(ZaModelData& data)
{
    AddBody(data, "face", 1, kSquare, kSquareUV,
            {{"skin", {{{1, 1}, {2, 2}, {3, 3}}, {{1, 1}, {3, 3}, {4, 4}}}}});
}

// The square listed backwards (blend vertex k is neutral vertex 5 - k),
// its texture coordinates in yet another order.
void AddBackwardSquare(ZaModelData& data, const std::vector<Polygon>& polygons,
                       const char* material = "skin", std::vector<ZaTextureCoords> uv = {})
{
    if (uv.empty()) uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    AddBody(data, "smile", 2, {kSquare[3], kSquare[2], kSquare[1], kSquare[0]}, uv,
            {{material, polygons}});
}

// In the backward square, neutral vertex n is blend vertex 5 - n, and
// neutral texture coordinate t is blend texture coordinate 5 - t.
Polygon Backward(const Polygon& neutral)
{
    Polygon p;
    for (const Corner& c : neutral) p.push_back({5 - c.first, 5 - c.second});
    return p;
}

const Polygon kFirst = {{1, 1}, {2, 2}, {3, 3}};
const Polygon kSecond = {{1, 1}, {3, 3}, {4, 4}};

TEST(TextureMatch, ReordersTheBlendSetIntoNeutralOrder)
{
    ZaModelData data;
    AddNeutralSquare(data);
    // The blend file lists its polygons in another order too.
    AddBackwardSquare(data, {Backward(kSecond), Backward(kFirst)});
    EXPECT_EQ(Positions(data, "smile"), "0 1 0, 1 1 0, 1 0 0, 0 0 0");
    EXPECT_EQ(ZaMatchTexturedPolygons(data, 2), 0);
    EXPECT_EQ(Positions(data, "smile"), kSquareText);
    // The polygons keep their own numbering; the neutral set is untouched.
    EXPECT_EQ(Positions(data, "face"), kSquareText);
    ZtList<ZaMDGeometry*> geometries;
    data.findGeometries(geometries, "smile");
    ASSERT_EQ(geometries.count(), 1u);
    EXPECT_EQ((*geometries[0])->materialGroups.count(), 1u);
    EXPECT_EQ((*(*geometries[0])->materialGroups[0])->texturedPolygons.indices[0].vertex, 5 - 1);
}

TEST(TextureMatch, ReportsTheFirstNeutralPolygonWithoutAPartner)
{
    const float u1 = std::nextafter(1.0f, 2.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<Polygon> blend;
        std::vector<ZaTextureCoords> uv;
        int unmatched;
    } cases[] = {
        {"corners rotated by one place", {{{2, 2}, {3, 3}, {4, 4}}, Backward(kSecond)}, {}, 1},
        {"corners reversed", {Backward(kFirst), {{1, 1}, {2, 2}, {4, 4}}}, {}, 2},
        {"one corner fewer", {Backward(kFirst), {{4, 4}, {2, 2}}}, {}, 2},
        {"last bit of u differs", {Backward(kFirst), Backward(kSecond)},
         {{0, 1}, {u1, 1}, {1, 0}, {0, 0}}, 1},
        {"not a number never matches", {Backward(kFirst), Backward(kSecond)},
         {{nan, 1}, {1, 1}, {1, 0}, {0, 0}}, 2},
        {"texture index outside the array", {Backward(kFirst), {{4, 4}, {2, 2}, {1, 9}}}, {}, 2},
        {"negative zero equals zero", {Backward(kFirst), Backward(kSecond)},
         {{-0.0f, 1}, {1, 1}, {1, -0.0f}, {-0.0f, -0.0f}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZaModelData data;
        AddNeutralSquare(data);
        AddBackwardSquare(data, c.blend, "skin", c.uv);
        EXPECT_EQ(ZaMatchTexturedPolygons(data, 2), c.unmatched);
        EXPECT_EQ(Positions(data, "smile"),
                  c.unmatched ? "0 1 0, 1 1 0, 1 0 0, 0 0 0" : kSquareText);
    }
}

TEST(TextureMatch, NumbersCountWithinTheGroup)
{
    ZaModelData data;
    const Polygon third = {{2, 2}, {3, 3}, {4, 4}};
    AddBody(data, "face", 1, kSquare, kSquareUV, {{"skin", {kFirst, kSecond, third}}});
    AddBackwardSquare(data, {Backward(kFirst), Backward(kSecond)});
    EXPECT_EQ(ZaMatchTexturedPolygons(data, 2), 3);
}

TEST(TextureMatch, FirstMatchingPolygonAndFirstPairingWin)
{
    ZaModelData data;
    AddNeutralSquare(data);
    // Two blend polygons carry the coordinates of the first neutral one: the
    // first of them (listing blend vertices 4, 3, 2) is the match. Blend
    // vertex 1 is paired by the second neutral polygon only.
    AddBackwardSquare(data, {{{1, 4}, {1, 3}, {1, 2}}, Backward(kFirst), Backward(kSecond)});
    EXPECT_EQ(ZaMatchTexturedPolygons(data, 2), 0);
    // Pairs: blend 1 with neutral 1 (from the first match), then blend 4
    // with 1, blend 2 with 3, and blend 1 with 4, which does not count.
    // Neutral 1 receives blend 1 and then blend 4, the later one; neutral 2
    // and 4 receive nothing. Had the second blend polygon matched, neutral 2
    // would hold (1 0 0); had the last pairing counted, neutral 4 (0 1 0).
    EXPECT_EQ(Positions(data, "smile"), "0 0 0, 0 0 0, 1 1 0, 0 0 0");
}

TEST(TextureMatch, CollectsEveryGroupBeforeRebuilding)
{
    ZaModelData data;
    AddBody(data, "face", 1, kSquare, kSquareUV, {{"skin", {kFirst}}, {"lips", {kSecond}}});
    // Each group alone reaches three of the four vertices; together they
    // reach all, whatever order the groups stand in.
    AddBody(data, "smile", 2, {kSquare[3], kSquare[2], kSquare[1], kSquare[0]},
            {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
            {{"lips", {Backward(kSecond)}}, {"skin", {Backward(kFirst)}}});
    EXPECT_EQ(ZaMatchTexturedPolygons(data, 2), 0);
    EXPECT_EQ(Positions(data, "smile"), kSquareText);
}

TEST(TextureMatch, LeavesAloneWhatCannotBeMatched)
{
    const char* const backward = "0 1 0, 1 1 0, 1 0 0, 0 0 0";
    const struct {
        const char* what;
        int bodyId;
        const char* material;
        int neutralGeometries;
        const char* positions;
    } cases[] = {
        {"no partner material", 2, "cloth", 1, backward},
        {"no such body", 7, "skin", 1, backward},
        {"no neutral geometry", 2, "skin", 0, backward},
        {"two neutral geometries", 2, "skin", 2, backward},
        {"the neutral body itself", 1, "skin", 1, backward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZaModelData data;
        AddNeutralSquare(data);
        AddBackwardSquare(data, {Backward(kFirst), Backward(kSecond)}, c.material);
        if (c.neutralGeometries == 0) data.removeGeometry("face");
        if (c.neutralGeometries == 2) {
            ZaMDGeometry extra;
            extra.body = "face";
            data.addGeometry(extra);
        }
        EXPECT_EQ(ZaMatchTexturedPolygons(data, c.bodyId), 0);
        EXPECT_EQ(Positions(data, "smile"), c.positions);
        EXPECT_EQ(Positions(data, "face"), kSquareText);
    }
}

TEST(TextureMatch, VertexIndicesOutsideTheSetAreLeftOut)
{
    ZaModelData data;
    // The neutral file names a vertex the blend set does not have.
    AddBody(data, "face", 1, kSquare, kSquareUV, {{"skin", {kFirst, {{1, 1}, {3, 3}, {40, 4}}}}});
    AddBackwardSquare(data, {Backward(kFirst), {{-3, 4}, {2, 2}, {1, 1}}});
    EXPECT_EQ(ZaMatchTexturedPolygons(data, 2), 0);
    // Blend 1 pairs with neutral 40 and has no slot; neutral 4 gets nothing.
    EXPECT_EQ(Positions(data, "smile"), "0 0 0, 1 0 0, 1 1 0, 0 0 0");
}

} // namespace

// Geometry operations of a model: the fan triangulation with its per-kind
// tests for degenerate triangles, which replaces a body's polygons only
// after the triangles exist and ignores errors posted before the call;
// meshes built from geometric objects, alone or with a new body that is
// taken out again when the object cannot be added; and the collection of
// every vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtGeoObj.h"
#include "model/ZaBody.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaModel.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

namespace {

using Corners = std::vector<ZtPoint>;

// Index i of the result is corner i of the input. The fan numbers expected by the tests are these
// indices, so the order must not change.
ZtArray<ZaVertex> Vertices(const Corners& corners)
{
    ZtArray<ZaVertex> v(int(corners.size()));
    for (int i = 0; i < v.count(); ++i)
        v[i] = ZaVertex(corners[i].x, corners[i].y, corners[i].z);
    return v;
}

// The corners of each polygon as indices into the source corners, found by
// position.
std::vector<std::vector<int>> Fans(const std::vector<ZaPolygon*>& list, const Corners& corners)
{
    std::vector<std::vector<int>> out;
    for (const ZaPolygon* p : list) {
        std::vector<int> fan;
        for (int i = 0; i < p->vertices.count(); ++i) {
            // Stays -1 when no source corner matches. A corner with a not-a-number coordinate ends
            // here too, since it does not compare equal even to itself.
            int found = -1;
            // Scanning from the last corner down makes the lowest matching index win. In
            // kRepeated, corners 1 and 2 share a position, so either one is reported as 1, and the
            // kept triangle (c0, c2, c3) reads {0, 1, 3}.
            for (int k = int(corners.size()) - 1; k >= 0; --k) {
                const ZtPoint& c = corners[std::size_t(k)];
                if (c.x == p->vertices[i].x && c.y == p->vertices[i].y && c.z == p->vertices[i].z)
                    found = k;
            }
            fan.push_back(found);
        }
        out.push_back(fan);
    }
    return out;
}

const Corners kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Corners kPentagon = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}};
// Corners 0, 1 and 2 lie on the x axis, so the first triangle of the fan has no area while (c0,
// c2, c3) does.
const Corners kLineFirst = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}};
const Corners kRepeated = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const Corners kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const Corners kSegment = {{0, 0, 0}, {1, 0, 0}};

class ModelGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The error list is shared by the whole test program. Clearing it here and in TearDown
        // keeps a message posted by one test from being read by the next.
        ztErrors.clear();
        model.addReferenceSystemZero();
        model.addBody(1, 0, "one", ZtIdentityCoordSystem);
        model.addBody(2, 0, "two", ZtIdentityCoordSystem);
    }
    void TearDown() override { ztErrors.clear(); }

    ZaPolygon* addPolygon(int bodyId, const Corners& corners, int materialId = 0)
    {
        // p ends with this call, so the tests must go through the returned pointer or
        // model.polygons to see the polygon that the model holds. The material id serves as a tag
        // that shows which source polygon a triangle came from.
        ZaPolygon p;
        p.bodyId = bodyId;
        p.materialId = materialId;
        p.setVertices(Vertices(corners));
        return model.addPolygon(bodyId, p);
    }

    ZaModel model;
};

TEST_F(ModelGeometry, PlainPolygonsAreFannedAndFlatTrianglesDropped)
{
    struct Case {
        const char* what;
        Corners corners;
        std::vector<std::vector<int>> fans;
    } cases[] = {
        {"triangle", kTriangle, {{0, 1, 2}}},
        {"two corners", kSegment, {{0, 1}}},
        {"quadrilateral", kSquare, {{0, 1, 2}, {0, 2, 3}}},
        {"pentagon", kPentagon, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        {"first three on a line", kLineFirst, {{0, 2, 3}}},
        {"repeated corner", kRepeated, {{0, 1, 3}}},  // c2 stands where c1 does
    };
    for (const Case& c : cases) {
        // A fresh model for each case leaves only this case's fan in m.polygons, so the whole list
        // can be compared. The fixture's model would collect the polygons of earlier cases.
        ZaModel m;
        m.addReferenceSystemZero();
        m.addBody(1, 0, "one", ZtIdentityCoordSystem);
        ZaPolygon p;
        p.bodyId = 1;
        p.materialId = 5;
        p.setVertices(Vertices(c.corners));
        m.addPolygon(1, p);
        m.triangulateBody(*m.bodies[1]);
        // n corners give n - 2 triangles before the flat ones are dropped: the pentagon gives 3,
        // and the first-three-on-a-line case 2 - 1 = 1. The two-corner polygon has no triangle to
        // form and must come through as it was.
        EXPECT_EQ(Fans(m.polygons, c.corners), c.fans) << c.what;
        for (const ZaPolygon* t : m.polygons) {
            EXPECT_EQ(t->bodyId, 1);
            EXPECT_EQ(t->materialId, 5);
        }
        // Compares pointers, not values: with a single owning body, its pool must list the very
        // objects of the model's list, in the same order.
        EXPECT_EQ(m.bodies[1]->polygons().elements(), m.polygons) << c.what;
    }
}

TEST_F(ModelGeometry, ANotANumberCornerDropsItsTriangles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fan is (0, 1, 2), (0, 2, 3), (0, 3, 4). The first two use corner 2, so their area is not
    // a number; the last has a real area and stays. Comparisons such as "area <= limit" are false
    // for not-a-number, so a check written that way round would keep the bad triangles.
    const Corners corners = {{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}, {0, 1, 0}, {-1, 0, 0}};
    addPolygon(1, corners);
    model.triangulateBody(*model.bodies[1]);
    EXPECT_EQ(Fans(model.polygons, corners), (std::vector<std::vector<int>>{{0, 3, 4}}));
}

TEST_F(ModelGeometry, TexturedPolygonsDropOnlyCoincidentCorners)
{
    const Corners corners = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    ZaTexturedPolygon p;
    p.bodyId = 1;
    p.sFlag = 1;
    p.setVertices(Vertices(corners));
    ZtArray<ZaTextureCoords> coords(5);
    // u equals the corner index, which tells corners 1 and 2 apart although they share a position.
    // Fans cannot do that.
    for (int i = 0; i < 5; ++i)
        coords[i].u = float(i);
    p.setTextureCoords(coords);
    model.addTexturedPolygon(1, p);
    model.triangulateBody(*model.bodies[1]);
    // (c0, c1, c2) has two corners at one position; (c0, c3, c4) lies on a
    // line but has no coincident corners, so it stays.
    ASSERT_EQ(model.texturedPolygons.size(), 2u);
    // The kept triangles are (c0, c2, c3) and (c0, c3, c4). The u of 2 in the first row shows that
    // texture coordinates follow the corner index rather than a lookup by position, which could
    // have given 1.
    const float expectedU[2][3] = {{0, 2, 3}, {0, 3, 4}};
    for (int t = 0; t < 2; ++t) {
        const ZaTexturedPolygon* triangle = model.texturedPolygons[std::size_t(t)];
        // The source polygon had sFlag 1; its triangles must come out with 0.
        EXPECT_EQ(triangle->sFlag, 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(triangle->textureCoordsAt(k).u, expectedU[t][k]) << t << k;
    }
}

TEST_F(ModelGeometry, FlexiblePolygonsKeepEveryTriangle)
{
    ZaFlexiblePolygon p;
    p.bodyId = 1;
    p.otherBodyId = 2;
    p.vertices.resize(4);
    for (int i = 0; i < 4; ++i) {
        p.vertices[i].setPosition(kRepeated[std::size_t(i)]);
        // Modes 10 to 13 tag the corners, so the repeated pair stays distinguishable in the
        // result.
        p.vertices[i].mode = 10 + i;
    }
    // Corner 2 is the one to carry the effect because both triangles, (0, 1, 2) and (0, 2, 3), use
    // it: as vertex 2 of the first and vertex 1 of the second.
    p.vertices[2].addEffect(new ZaVertexFlex2Effect(0.5f, 2));
    std::vector<ZaFlexiblePolygon*> given{&p};
    model.setBodyFlexiblePolygons(1, given);
    model.triangulateBody(*model.bodies[1]);
    // Two triangles, although (0, 1, 2) has no area: the test that drops it from a plain polygon
    // with the same corners must not apply here.
    ASSERT_EQ(model.flexiblePolygons.size(), 2u);
    const int modes[2][3] = {{10, 11, 12}, {10, 12, 13}};
    for (int t = 0; t < 2; ++t) {
        const ZaFlexiblePolygon* triangle = model.flexiblePolygons[std::size_t(t)];
        EXPECT_EQ(triangle->otherBodyId, 2);
        ASSERT_EQ(triangle->vertices.count(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(triangle->vertices[k].mode, modes[t][k]);
    }
    // The effect is cloned into both triangles that use the corner.
    EXPECT_EQ(model.flexiblePolygons[0]->vertices[2].effects.count(), 1);
    EXPECT_EQ(model.flexiblePolygons[1]->vertices[1].effects.count(), 1);
    // The effects must be separate objects; a shared one would let a change or deletion through
    // one triangle reach the other.
    EXPECT_NE(model.flexiblePolygons[0]->vertices[2].effects[0],
              model.flexiblePolygons[1]->vertices[1].effects[0]);
}

TEST_F(ModelGeometry, TheBodysNewElementsMoveToTheEnd)
{
    addPolygon(2, kTriangle, 20);
    addPolygon(1, kSquare, 10);
    addPolygon(2, kTriangle, 21);
    addPolygon(1, kTriangle, 11);
    model.triangulateBody(*model.bodies[1]);
    std::vector<int> order;
    for (const ZaPolygon* p : model.polygons)
        order.push_back(p->materialId);
    // The list starts as 20, 10, 21, 11. Body 2's polygons keep their order and close up to 20,
    // 21; then follow body 1's results in source order, two for the square (10, 10) and one for
    // the triangle (11).
    EXPECT_EQ(order, (std::vector<int>{20, 21, 10, 10, 11}));
    EXPECT_EQ(model.bodies[1]->polygons().count(), 3);
    EXPECT_EQ(model.bodies[2]->polygons().count(), 2);
}

// Body id, material id and corner positions of each element, in list order.
template <class T>
std::vector<std::vector<float>> Describe(const std::vector<T*>& list)
{
    std::vector<std::vector<float>> out;
    for (const T* e : list) {
        // Ids are stored as floats so that one flat vector holds a whole element; the small ids
        // used here are exact. Comparing values instead of pointers is what lets two separate
        // models be compared. The vector's length also reveals the corner count.
        std::vector<float> d{float(e->bodyId), float(e->materialId)};
        for (int i = 0; i < e->vertices.count(); ++i) {
            d.push_back(e->vertices[i].x);
            d.push_back(e->vertices[i].y);
        }
        out.push_back(d);
    }
    return out;
}

TEST_F(ModelGeometry, TheWholeModelEndsAsBodyByBody)
{
    // Using id 4 leaves a gap at bodies[3]. The null checks below and the stray polygon depend on
    // that gap.
    model.addBody(4, 0, "four", ZtIdentityCoordSystem);
    const Corners* shapes[] = {&kSquare, &kTriangle, &kPentagon, &kLineFirst, &kSegment};
    // The owners are interleaved so that a body's elements are scattered through the lists, and
    // the root, body 0, owns one as well. In list order, body 1 gets k = 1, 3 and 6.
    const int owners[] = {2, 1, 4, 1, 2, 4, 1, 0};
    for (int k = 0; k < 8; ++k) {
        const Corners& corners = *shapes[k % 5];
        addPolygon(owners[k], corners, k);
        ZaTexturedPolygon tp;
        tp.bodyId = owners[k];
        tp.materialId = k;
        tp.setVertices(Vertices(corners));
        model.addTexturedPolygon(owners[k], tp);
        ZaFlexiblePolygon fp;
        fp.bodyId = owners[k];
        fp.materialId = k;
        fp.vertices.resize(int(corners.size()));
        for (int i = 0; i < fp.vertices.count(); ++i)
            fp.vertices[i].setPosition(corners[std::size_t(i)]);
        std::vector<ZaFlexiblePolygon*> one{&fp};
        // The pool is copied before the call and written back below with the new polygon added, so
        // body 1 ends with its three flexible polygons whatever the call leaves in the pool. This
        // relies on the call putting its polygon last in the model's list.
        std::vector<ZaFlexiblePolygon*> pool(model.bodies[owners[k]]->flexiblePolygons().elements());
        model.setBodyFlexiblePolygons(owners[k], one);
        pool.push_back(model.flexiblePolygons.back());
        model.bodies[owners[k]]->setFlexiblePolygons(pool);
    }
    // An element whose body id names no body stays where it is.
    auto* stray = new ZaPolygon;
    stray->bodyId = 3;
    stray->materialId = 99;
    stray->setVertices(Vertices(kSquare));
    // Put straight into the model's list and into no body's pool, in the middle of elements that
    // will move.
    model.polygons.insert(model.polygons.begin() + 2, stray);

    // The copy must be taken before triangulate(), so that both routes start from the same
    // elements.
    ZaModel bodyByBody(model);
    model.triangulate();
    // Ascending id order matters: each call moves its body's results to the end, so the call order
    // decides the final list order.
    for (int i = 0; i < bodyByBody.bodies.count(); ++i)
        if (bodyByBody.bodies[i] != nullptr) bodyByBody.triangulateBody(*bodyByBody.bodies[i]);

    // By material id both lists should read 99, then 7 7 7 (body 0), 1 3 6 (body 1), 0 0 4 (body
    // 2), 2 2 2 5 5 (body 4).
    EXPECT_EQ(Describe(model.polygons), Describe(bodyByBody.polygons));
    EXPECT_EQ(Describe(model.texturedPolygons), Describe(bodyByBody.texturedPolygons));
    EXPECT_EQ(Describe(model.flexiblePolygons), Describe(bodyByBody.flexiblePolygons));
    EXPECT_EQ(model.polygons[0]->materialId, 99);
    for (int i = 0; i < model.bodies.count(); ++i) {
        if (model.bodies[i] == nullptr) continue;
        EXPECT_EQ(Describe(model.bodies[i]->polygons().elements()),
                  Describe(bodyByBody.bodies[i]->polygons().elements()));
        EXPECT_EQ(Describe(model.bodies[i]->flexiblePolygons().elements()),
                  Describe(bodyByBody.bodies[i]->flexiblePolygons().elements()));
    }
    // Before the call there were 8 + 1 = 9 polygons, so a larger count proves that something was
    // split. Without this, two models left untouched would pass the comparisons above.
    EXPECT_GT(model.polygons.size(), 9u);
}

TEST_F(ModelGeometry, AnOlderPendingErrorDoesNotEmptyTheModel)
{
    addPolygon(1, kSquare);
    addPolygon(2, kPentagon);
    ZtPostError("An error from before.");
    model.triangulate();
    // 2 triangles from the square and 3 from the pentagon. Taking the older error for a failure of
    // this call would give other counts.
    EXPECT_EQ(model.polygons.size(), 5u);
    EXPECT_EQ(model.bodies[1]->polygons().count(), 2);
    EXPECT_EQ(model.bodies[2]->polygons().count(), 3);
    EXPECT_EQ(ztErrors.newest()->text(), "An error from before.");
    EXPECT_FALSE(ztErrors.newest()->hasNext());
}

// An object whose mesh records are given in its own coordinates.
class Records : public Zt_GeoObj {
public:
    // The pointer leads into this object, so it is valid only while the object lives.
    ZtArray<ZtTMeshData>* meshData() override { return &records; }
    ZtArray<ZtTMeshData> records;
};

Records TwoStrips()
{
    Records object;
    object.placement.setTranslation(ZtPoint(0, 0, 5));
    // The points below have z = 0 in the object's own coordinates, so a vertex with z = 5 proves
    // that the placement was applied.
    object.records.resize(2);
    object.records[0].points.resize(3);
    object.records[0].points[1] = ZtPoint(1, 0, 0);
    object.records[0].points[2] = ZtPoint(0, 1, 0);
    object.records[0].indices.resize(3);
    object.records[0].indices[2] = 1;
    // Four points against three in the first record, so the vertex count shows which record a mesh
    // came from.
    object.records[1].points.resize(4);
    object.records[1].indices.resize(4);
    return object;
}

TEST_F(ModelGeometry, MeshesFromAGeometricObject)
{
    Records none;
    // An object without records is accepted and adds no mesh.
    model.addGeometry(1, 3, none);
    EXPECT_TRUE(model.triangleMeshes.empty());

    const Records object = TwoStrips();
    model.addGeometry(1, 3, object);
    ASSERT_EQ(model.triangleMeshes.size(), 2u);
    EXPECT_EQ(model.bodies[1]->triangleMeshes().count(), 2);
    const ZaTriangleMesh& first = *model.triangleMeshes[0];
    EXPECT_EQ(first.bodyId, 1);
    EXPECT_EQ(first.materialId, 3);
    ASSERT_EQ(first.vertices.count(), 3);
    EXPECT_EQ(first.vertices[1].x, 1.0f);
    EXPECT_EQ(first.vertices[1].z, 5.0f);  // placed in the world
    EXPECT_EQ(first.vertices[1].effects.count(), 0);
    // This is the value 1 stored in indices[2] of the first record.
    EXPECT_EQ(first.swapFlagAt(2), 1);
    EXPECT_EQ(model.triangleMeshes[1]->vertices.count(), 4);
    EXPECT_EQ(model.triangleMeshes[1]->materialId, 3);
}

TEST_F(ModelGeometry, GeometryBodies)
{
    const Records object = TwoStrips();
    ZaBody* body = model.addGeometryBody(3, 1, "mesh", ZtIdentityCoordSystem, 4, object);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(model.bodies[3], body);
    EXPECT_EQ(body->parent(), model.bodies[1]);
    EXPECT_EQ(body->triangleMeshes().count(), 2);

    // A pending error from before does not undo the new body.
    ZtPostError("An error from before.");
    EXPECT_NE(model.addGeometryBody(4, 1, "more", ZtIdentityCoordSystem, 4, object), nullptr);
    // Cleared so that the pending error checked below can only come from the refused id.
    ztErrors.clear();

    // A taken id is refused without touching the body that holds it.
    EXPECT_EQ(model.addGeometryBody(3, 0, "again", ZtIdentityCoordSystem, 4, object), nullptr);
    EXPECT_TRUE(ztErrors.errorPending());
    EXPECT_EQ(model.bodies[3], body);
    EXPECT_EQ(model.triangleMeshes.size(), 4u);
    // Only bodies 1 and 2 hang below the root. The refused body named parent 0, so a count of 3
    // would mean it was linked before the refusal.
    EXPECT_EQ(model.bodies[0]->childCount(), 2);
}

TEST_F(ModelGeometry, EveryVertexButThoseOfFlexiblePolygons)
{
    // Starts with two entries so that the count of 0 below shows the call replaces the old
    // contents instead of appending to them.
    ZtArray<ZaVertex*> vertices(2);
    ZaFlexiblePolygon fp;
    fp.bodyId = 1;
    fp.vertices.resize(3);
    std::vector<ZaFlexiblePolygon*> given{&fp};
    model.setBodyFlexiblePolygons(1, given);
    model.collectVertices(vertices);
    EXPECT_EQ(vertices.count(), 0);

    addPolygon(1, kSquare);
    ZaTexturedPolygon tp;
    tp.bodyId = 2;
    tp.setVertices(Vertices(kTriangle));
    model.addTexturedPolygon(2, tp);
    model.addGeometry(2, 0, TwoStrips());
    model.collectVertices(vertices);
    ASSERT_EQ(vertices.count(), 4 + 3 + 3 + 4);
    // The entries point at the model's own vertices, not at copies. The offsets follow from the
    // counts: textured polygons start at 4, the first mesh at 4 + 3 = 7, the second at 10, whose
    // last vertex is 10 + 3 = 13.
    EXPECT_EQ(vertices[0], &model.polygons[0]->vertices[0]);
    EXPECT_EQ(vertices[4], &model.texturedPolygons[0]->vertices[0]);
    EXPECT_EQ(vertices[7], &model.triangleMeshes[0]->vertices[0]);
    EXPECT_EQ(vertices[13], &model.triangleMeshes[1]->vertices[3]);
}

}  // namespace

// Guards the triangle-mesh record and the geometric object: deep copies and
// assignment of the record (self-assignment included), and the world mesh
// data of an object, which copies every record and places its points with
// the object's placement (row vector, division by w) while the object's own
// records stay untouched.

#include "foundation/geometry/ZtGeoObj.h"

#include <gtest/gtest.h>

#include <new>

namespace {

ZtTMeshData Triangle(float dx)
{
    ZtTMeshData d;
    d.points.setSize(3);
    d.points[0] = ZtPoint(0 + dx, 0, 0);
    d.points[1] = ZtPoint(1 + dx, 0, 0);
    d.points[2] = ZtPoint(0 + dx, 1, 0);
    d.indices.resize(3);
    d.indices[0] = 0, d.indices[1] = 1, d.indices[2] = 2;
    return d;
}

class TestObject : public Zt_GeoObj {
public:
    explicit TestObject(int records)
    {
        mesh.resize(records);
        for (int i = 0; i < records; ++i)
            new (&mesh[i]) ZtTMeshData(Triangle(float(10 * i)));
    }
    ~TestObject() override { mesh.clear(); }
    ZtArray<ZtTMeshData>* meshData() override { return &mesh; }

    ZtArray<ZtTMeshData> mesh;
};

class EmptyObject : public Zt_GeoObj {
public:
    ZtArray<ZtTMeshData>* meshData() override { return nullptr; }
};

TEST(TMeshData, CopiesAreDeep)
{
    ZtTMeshData a = Triangle(0);
    ZtTMeshData b(a);
    b.points[0].x = 42;
    b.indices[2] = 7;
    EXPECT_EQ(a.points[0].x, 0);
    EXPECT_EQ(a.indices[2], 2);

    ZtTMeshData c;
    c = a;
    ASSERT_EQ(c.points.count(), 3);
    ASSERT_EQ(c.indices.count(), 3);
    EXPECT_EQ(c.points[1].x, 1);

    ZtTMeshData shorter;
    shorter.points.setSize(1);
    c = shorter; // fewer elements: the surplus goes
    EXPECT_EQ(c.points.count(), 1);
    EXPECT_EQ(c.indices.count(), 0);

    ZtTMeshData& self = a;
    a = self;
    EXPECT_EQ(a.points.count(), 3);
    EXPECT_EQ(a.points[2].y, 1);
}

TEST(GeoObj, WorldMeshData)
{
    struct Case {
        const char* what;
        ZtCoordSystem placement;
        float x0, y0, z0; // where the object's point (0, 0, 0) lands
    };
    ZtCoordSystem moved;
    moved.setTranslation(ZtPoint(1, 0, 0));
    ZtCoordSystem halved;
    halved.m[15] = 2; // w = 2: every point is divided by it
    halved.m[12] = 4;
    Case cases[] = {
        {"identity", ZtCoordSystem(), 0, 0, 0},
        {"translated", moved, 1, 0, 0},
        {"divided by w", halved, 2, 0, 0},
    };
    for (const Case& c : cases) {
        TestObject object(2);
        object.placement = c.placement;
        ZtArray<ZtTMeshData> world = object.worldMeshData();
        ASSERT_EQ(world.count(), 2) << c.what;
        for (int r = 0; r < 2; ++r) {
            ASSERT_EQ(world[r].points.count(), 3);
            ASSERT_EQ(world[r].indices.count(), 3);
            for (int p = 0; p < 3; ++p) {
                ZtPoint expect = object.mesh[r].points[p];
                expect.transformBy(c.placement);
                EXPECT_EQ(world[r].points[p].x, expect.x) << c.what;
                EXPECT_EQ(world[r].points[p].y, expect.y) << c.what;
                EXPECT_EQ(world[r].indices[p], p);
            }
        }
        EXPECT_FLOAT_EQ(world[0].points[0].x, c.x0) << c.what;
        EXPECT_FLOAT_EQ(world[0].points[0].y, c.y0) << c.what;
        // The object's own records are not moved.
        EXPECT_EQ(object.mesh[1].points[0].x, 10) << c.what;
        world.clear();
    }

    EmptyObject none;
    EXPECT_EQ(none.worldMeshData().count(), 0);
    TestObject empty(0);
    EXPECT_EQ(empty.worldMeshData().count(), 0);
}

} // namespace

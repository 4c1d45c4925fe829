// The OBJ file object and its records: what counts as empty, scaling only
// the geometric vertices, group search by whole case-sensitive names, the
// order-free group-list comparison, clearing, and element corners whose
// texture or normal index was never given reading 0.

#include "wavefront/ZaWFObjFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZtError.h"

namespace {

// The tests build their records directly through the object's add calls and the group-list
// helpers, with no OBJ text parsed, so the reader plays no part in the results. They share no
// state and each one starts from fresh objects. Ownership differs by where a group was made:
// records and groups added to a ZaWFObjFile are left to that object, while groups made by
// ZaWFNewGroup on a bare list are deleted by the test itself.
TEST(ObjFileTest, EmptyIgnoresDefaultGroupAndMaterials)
{
    ZaWFObjFile file;
    EXPECT_TRUE(file.isEmpty());
    file.addGroup("[ungrouped]");
    file.materialLib = "lib.mtl";
    file.addMaterialName("red");
    EXPECT_TRUE(file.isEmpty());

    ZaWFObjFile named;
    named.addGroup("arm");
    EXPECT_FALSE(named.isEmpty());

    // The exemption covers a single group of the default name: a second one makes the object
    // non-empty, so testing the names alone would not be enough.
    ZaWFObjFile twoDefaults;
    twoDefaults.addGroup("[ungrouped]");
    twoDefaults.addGroup("[ungrouped]");
    EXPECT_FALSE(twoDefaults.isEmpty());

    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must stay without captures.
        void (*fill)(ZaWFObjFile&);
    };
    const Case cases[] = {
        {"vertex", [](ZaWFObjFile& f) { f.addVertex(ZaWFVertex(1, 2, 3)); }},
        {"texture vertex", [](ZaWFObjFile& f) { f.addTextureVertex(ZaWFVertex()); }},
        {"normal", [](ZaWFObjFile& f) { f.addNormal(ZaWFVertex()); }},
        {"param vertex", [](ZaWFObjFile& f) { f.paramVertices.push_back(new ZaWFParamVertex); }},
        {"element", [](ZaWFObjFile& f) { f.addElement(ZaWFElement()); }},
        {"surface", [](ZaWFObjFile& f) { f.surfaces.push_back(new ZaWFBSplineSurface); }},
        {"curve", [](ZaWFObjFile& f) { f.curves.push_back(new ZaWFBezierCurve); }},
    };
    for (const Case& c : cases) {
        // A fresh object for each row means that the one record added by fill is what makes it
        // non-empty, and clear() must then remove that kind as well.
        ZaWFObjFile f;
        c.fill(f);
        EXPECT_FALSE(f.isEmpty()) << c.what;
        f.clear();
        EXPECT_TRUE(f.isEmpty()) << c.what;
    }
}

TEST(ObjFileTest, ScaleTouchesOnlyGeometricVertices)
{
    ZaWFObjFile file;
    file.addVertex(ZaWFVertex(1.5f, -2, 0.25f));
    file.addTextureVertex(ZaWFVertex(0.5f, 0.5f, 0));
    file.addNormal(ZaWFVertex(0, 0, 1));
    // A factor of 1 must leave the value exactly as it was. The factor of 2 then starts from 1.5
    // and gives 3; the coordinates are exact in binary, so plain equality holds.
    file.scale(1.0f);
    EXPECT_EQ(file.vertices[0]->x, 1.5f);
    file.scale(2.0f);
    EXPECT_EQ(file.vertices[0]->x, 3.0f);
    EXPECT_EQ(file.vertices[0]->y, -4.0f);
    EXPECT_EQ(file.vertices[0]->z, 0.5f);
    EXPECT_EQ(file.textureVertices[0]->x, 0.5f);
    EXPECT_EQ(file.normals[0]->z, 1.0f);
}

TEST(ObjFileTest, FindGroupIsWholeCaseSensitiveAndFirst)
{
    ZaWFObjFile file;
    ZaWFGroup* first = file.addGroup("Arm");
    // addGroup does not look for an existing name: the same name twice gives two groups, and the
    // search must return the earlier one.
    ZaWFGroup* second = file.addGroup("Arm");
    ASSERT_NE(first, second);
    EXPECT_EQ(file.groups.size(), 2u);
    EXPECT_EQ(file.findGroup("Arm"), first);
    EXPECT_EQ(file.findGroup("arm"), nullptr);
    EXPECT_EQ(file.findGroup("Ar"), nullptr);
    // A null name finds nothing until a group whose own name is null has been added; after that it
    // finds that group.
    EXPECT_EQ(file.findGroup(ZtStr()), nullptr);
    ZaWFGroup* unnamed = file.addGroup(ZtStr());
    EXPECT_EQ(file.findGroup(ZtStr()), unnamed);
    EXPECT_EQ(file.findGroup(""), nullptr);
}

TEST(ObjFileTest, GroupTableAnswersLikeTheListSearch)
{
    ZaWFGroupList list;
    ZaWFNewGroup(list, "a");
    ZaWFNewGroup(list, "b");
    ZaWFNewGroup(list, "a");
    // The list already holds "a" twice when the table is built, so the table must keep list[0] and
    // not let list[2] replace it.
    ZaWFGroupTable table(list);
    EXPECT_EQ(table.find("a"), list[0]);
    EXPECT_EQ(table.find("b"), list[1]);
    EXPECT_EQ(table.find("c"), nullptr);
    // An unknown name is appended to the very list the table was built from, which grows from 3 to
    // 4; a known name leaves it at 4.
    ZaWFGroup* c = table.findOrAdd("c");
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.back(), c);
    EXPECT_EQ(table.findOrAdd("a"), list[0]);
    EXPECT_EQ(list.size(), 4u);
    for (ZaWFGroup* g : list)
        delete g;
}

TEST(ObjFileTest, SameGroupsIsOrderFree)
{
    ZaWFGroupList pool;
    ZaWFGroup* a = ZaWFNewGroup(pool, "a");
    ZaWFGroup* b = ZaWFNewGroup(pool, "b");
    ZaWFGroup* a2 = ZaWFNewGroup(pool, "a");
    struct Case {
        ZaWFGroupList x, y;
        bool same;
    };
    // The sizes must agree, but repeats are not counted: {a, a} equals {a, b}. Groups compare by
    // name and not by address, since a and a2 are separate objects.
    const Case cases[] = {
        {{a, b}, {b, a}, true},
        {{a, a}, {a, b}, true},
        {{a}, {a, b}, false},
        {{a, b}, {a}, false},
        {{a}, {a2}, true},
        {{}, {}, true},
        {{b}, {a}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZaWFSameGroups(c.x, c.y), c.same) << c.x.size() << " vs " << c.y.size();
    // The cases only borrow their pointers, many of them repeatedly, so each group is deleted
    // once, through the pool.
    for (ZaWFGroup* g : pool)
        delete g;
}

TEST(ObjFileTest, ClearEmptiesEverything)
{
    ZaWFObjFile file;
    ZaWFGroup* g = file.addGroup("legs");
    ZaWFVertex v(1, 2, 3);
    // The vertex joins the group before it is handed to the file, so the membership has to show in
    // vertices[0].
    v.addGroup(g);
    file.addVertex(v);
    EXPECT_TRUE(file.vertices[0]->inGroup("legs"));
    EXPECT_FALSE(file.vertices[0]->inGroup("arms"));
    file.materialLib = "a.mtl";
    file.addMaterialName("skin");
    file.clear();
    EXPECT_TRUE(file.isEmpty());
    EXPECT_TRUE(file.materialLib.isNull());
    EXPECT_EQ(file.materialNames.count(), 0);
    EXPECT_TRUE(file.groups.empty());
}

TEST(ObjFileTest, CornersWithoutTextureOrNormalReadZero)
{
    ZaWFElement e;
    e.addVertexIndex(4);
    e.addVertexIndex(5);
    // The setters act on the corner added last, so each must follow its addVertexIndex. Here
    // corner 1 gets normal 7 and corner 0 is filled with 0.
    e.setNormalIndex(7);
    e.addVertexIndex(6);
    e.setTextureIndex(9);
    EXPECT_EQ(e.vertexCount, 3);
    ASSERT_EQ(e.vertexIndices.count(), 3);
    EXPECT_EQ(e.vertexIndices[2], 6);
    // Nothing extends the normals after corner 1, so this array stays shorter than vertexCount;
    // check its count before indexing it by corner.
    ASSERT_EQ(e.normalIndices.count(), 2);
    EXPECT_EQ(e.normalIndices[0], 0);
    EXPECT_EQ(e.normalIndices[1], 7);
    ASSERT_EQ(e.textureIndices.count(), 3);
    EXPECT_EQ(e.textureIndices[0], 0);
    EXPECT_EQ(e.textureIndices[1], 0);
    EXPECT_EQ(e.textureIndices[2], 9);

    ZaWFElement copy(e);
    copy.addVertexIndex(1);
    EXPECT_EQ(e.vertexCount, 3);
    EXPECT_EQ(copy.vertexCount, 4);
    ZaWFGroupList pool;
    copy.addGroup(ZaWFNewGroup(pool, "hand"));
    // Assignment takes over the group pointers and not the groups: e.groups[0] is still pool[0],
    // which is why the test deletes it through the pool.
    e = copy;
    EXPECT_TRUE(e.inGroup("hand"));
    EXPECT_EQ(e.groups[0], pool[0]);
    ZaWFElement& alias = e;
    // This is a self-assignment; an operator that emptied its own arrays before copying would lose
    // the four corners.
    e = alias;
    EXPECT_EQ(e.vertexCount, 4);
    delete pool[0];
}

TEST(ObjFileTest, MarkersMarkLiveRecords)
{
    ZaWFObjFile file;
    ZaWFElement element;
    ZaWFVertex vertex;
    ZaWFParamVertex param;
    ZaWFGroup group("g");
    EXPECT_EQ(file.marker, 0xFDE9u);
    EXPECT_EQ(element.marker, 0x981Cu);
    // Vertices and parameter vertices share one marker value, as do elements and curves, so a
    // marker alone cannot tell those kinds apart.
    EXPECT_EQ(vertex.marker, 0x981ABu);
    EXPECT_EQ(param.marker, 0x981ABu);
    EXPECT_EQ(group.marker, 0xABC1u);
    ZaWFCurve curve;
    EXPECT_EQ(curve.marker, 0x981Cu);
}

}  // namespace

// Copy, merge and OBJ text output of the OBJ file object: the exact text
// the writer puts out (group and "usemtl" lines only where they change, the
// index forms, the count block, nothing of the free-form part), text that
// reads back as the object that was written, copies that own their groups
// and keep their parameter vertices, self-assignment, merges that shift
// every index past the target's own records, and named files that are
// complete or not written at all.

#include "wavefront/ZaWFObjFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"

namespace {

using Texts = std::vector<std::string>;

Texts ChainTexts()
{
    Texts texts;
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next())
        texts.push_back(r->text().cStr());
    return texts;
}

std::string Data(const std::string& name)
{
    return std::string(MORLOX_TEST_DATA) + "/" + name;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads OBJ text; the messages of the read are the test's failure.
void ReadText(ZaWFObjFile& file, const std::string& text)
{
    ztErrors.clear();
    std::istringstream in(text);
    file.read(in, false);
    EXPECT_EQ(ChainTexts(), Texts{});
    ztErrors.clear();
}

void ReadFile(ZaWFObjFile& file, const std::string& path)
{
    ReadText(file, FileText(path));
}

std::string Written(const ZaWFObjFile& file)
{
    std::ostringstream out;
    file.write(out);
    return out.str();
}

std::vector<int> Ints(const ZtDArray<int>& a)
{
    return std::vector<int>(a.data(), a.data() + a.count());
}

std::vector<float> Floats(const ZtDArray<float>& a)
{
    return std::vector<float>(a.data(), a.data() + a.count());
}

std::string Str(const ZtStr& s)
{
    return s.isNull() ? "<null>" : s.cStr();
}

Texts Names(const ZaWFGroupList& groups)
{
    Texts names;
    for (const ZaWFGroup* g : groups)
        names.push_back(g == nullptr ? "<none>" : Str(g->name));
    return names;
}

Texts MaterialNames(const ZaWFObjFile& file)
{
    Texts names;
    for (int i = 0; i < file.materialNames.count(); ++i)
        names.push_back(Str(file.materialNames[i]));
    return names;
}

// Every group that a record of the file points at is one of the file's own.
void ExpectOwnGroups(const ZaWFObjFile& file)
{
    auto own = [&file](const ZaWFGroupList& list) {
        for (const ZaWFGroup* g : list) {
            bool found = false;
            for (const ZaWFGroup* mine : file.groups)
                found = found || mine == g;
            EXPECT_TRUE(found) << "group " << Str(g->name) << " belongs to another object";
        }
    };
    for (const ZaWFVertex* v : file.vertices)
        own(v->groups);
    for (const ZaWFElement* e : file.elements)
        own(e->groups);
    for (const ZaWFBSplineSurface* s : file.surfaces)
        own(s->surface.groups);
    for (const ZaWFBezierCurve* c : file.curves)
        own(c->curve.groups);
}

void ExpectSameVertices(const std::vector<ZaWFVertex*>& a, const std::vector<ZaWFVertex*>& b,
                        float tolerance, const char* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i]->x, b[i]->x, tolerance) << what << " " << i;
        EXPECT_NEAR(a[i]->y, b[i]->y, tolerance) << what << " " << i;
        EXPECT_NEAR(a[i]->z, b[i]->z, tolerance) << what << " " << i;
        EXPECT_EQ(Names(a[i]->groups), Names(b[i]->groups)) << what << " " << i;
    }
}

void ExpectSameElement(const ZaWFElement& a, const ZaWFElement& b, const std::string& what)
{
    EXPECT_EQ(Str(a.kind), Str(b.kind)) << what;
    EXPECT_EQ(Str(a.material), Str(b.material)) << what;
    EXPECT_EQ(a.vertexCount, b.vertexCount) << what;
    EXPECT_EQ(Ints(a.vertexIndices), Ints(b.vertexIndices)) << what;
    EXPECT_EQ(Ints(a.textureIndices), Ints(b.textureIndices)) << what;
    EXPECT_EQ(Ints(a.normalIndices), Ints(b.normalIndices)) << what;
    EXPECT_EQ(Names(a.groups), Names(b.groups)) << what;
}

// The polygonal content that the writer carries; coordinates within the
// tolerance.
void ExpectSamePolygonal(const ZaWFObjFile& a, const ZaWFObjFile& b, float tolerance)
{
    EXPECT_EQ(Str(a.materialLib), Str(b.materialLib));
    EXPECT_EQ(MaterialNames(a), MaterialNames(b));
    EXPECT_EQ(Names(a.groups), Names(b.groups));
    ExpectSameVertices(a.vertices, b.vertices, tolerance, "vertex");
    ExpectSameVertices(a.textureVertices, b.textureVertices, tolerance, "texture vertex");
    ExpectSameVertices(a.normals, b.normals, tolerance, "normal");
    ASSERT_EQ(a.elements.size(), b.elements.size());
    for (size_t i = 0; i < a.elements.size(); ++i)
        ExpectSameElement(*a.elements[i], *b.elements[i], "element " + std::to_string(i));
}

// Everything, free-form records and parameter vertices included, exactly.
void ExpectSameObject(const ZaWFObjFile& a, const ZaWFObjFile& b)
{
    ExpectSamePolygonal(a, b, 0.0f);
    ASSERT_EQ(a.paramVertices.size(), b.paramVertices.size());
    for (size_t i = 0; i < a.paramVertices.size(); ++i) {
        EXPECT_EQ(a.paramVertices[i]->x, b.paramVertices[i]->x);
        EXPECT_EQ(a.paramVertices[i]->count, b.paramVertices[i]->count);
    }
    ASSERT_EQ(a.surfaces.size(), b.surfaces.size());
    for (size_t i = 0; i < a.surfaces.size(); ++i) {
        const ZaWFBSplineSurface& s = *a.surfaces[i];
        const ZaWFBSplineSurface& t = *b.surfaces[i];
        EXPECT_EQ(s.rational, t.rational);
        EXPECT_EQ(s.degreeU, t.degreeU);
        EXPECT_EQ(s.degreeV, t.degreeV);
        ExpectSameElement(s.surface, t.surface, "surface " + std::to_string(i));
        EXPECT_EQ(s.surface.endV, t.surface.endV);
        EXPECT_EQ(Floats(s.surface.parmU), Floats(t.surface.parmU));
        EXPECT_EQ(Floats(s.surface.parmV), Floats(t.surface.parmV));
        EXPECT_EQ(Ints(s.surface.specialPoints), Ints(t.surface.specialPoints));
    }
    ASSERT_EQ(a.curves.size(), b.curves.size());
    for (size_t i = 0; i < a.curves.size(); ++i) {
        const ZaWFBezierCurve& c = *a.curves[i];
        const ZaWFBezierCurve& d = *b.curves[i];
        EXPECT_EQ(c.degree, d.degree);
        EXPECT_EQ(c.rational, d.rational);
        ExpectSameElement(c.curve, d.curve, "curve " + std::to_string(i));
        EXPECT_EQ(c.curve.isCurv2, d.curve.isCurv2);
        EXPECT_EQ(c.curve.endU, d.curve.endU);
        EXPECT_EQ(Floats(c.curve.parmU), Floats(d.curve.parmU));
    }
}

// Polygonal and free-form records with groups, materials and parameter
// vertices, for the copy and merge tests.
const char* const kFreeForm =
    "mtllib a.mtl\n"
    "g top\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 1\n"
    "vn 0 0 1\n"
    "vp 0.25\nvp 0.75\nvp 0.5 0.5\n"
    "usemtl red\n"
    "f 1/1/1 2/2/1 3/1/1\n"
    "g side top\n"
    "l 1 4\n"
    "cstype bspline\n"
    "deg 1 1\n"
    "surf 0 1 0 2 1/1/1 2/2/1 4 3\n"
    "parm u 0 0 1 1\n"
    "parm v 0 0 2 2\n"
    "sp 3\n"
    "end\n"
    "cstype bezier\n"
    "deg 1\n"
    "curv2 1 2\n"
    "end\n"
    "cstype rat bezier\n"
    "deg 1\n"
    "curv 0 1 2 3\n"
    "end\n";

class ObjWriterTest : public ::testing::Test {
 protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

TEST_F(ObjWriterTest, WritesTheExactText)
{
    // mixed: group lines before the first vertex and at every change (an
    // order-free comparison), "vt" with all three coordinates, the index
    // forms, a corner that gave no texture index, "usemtl" only where the
    // material changes, "fo" written as "f", and neither "vp" nor the
    // free-form blocks. novertices: no group line before the count block.
    const char* const cases[] = {"mixed", "novertices"};
    for (const char* name : cases) {
        ZaWFObjFile file;
        ReadFile(file, Data(std::string("objw/") + name + ".obj"));
        EXPECT_EQ(Written(file), FileText(Data(std::string("objw/") + name + ".expected")))
            << name;
    }
}

TEST_F(ObjWriterTest, RecordsBuiltInMemory)
{
    // Records that the reader never makes: an element without a material
    // after one with a material writes no "usemtl" without a name (it would
    // take the next line's keyword for one), an element without a kind is a
    // face, a vertex without groups after grouped ones gets "g", and
    // elements without groups right after the vertices write no group line.
    ZaWFObjFile file;
    ZaWFGroup* arm = file.addGroup("arm");
    ZaWFVertex v(1, 2, 3);
    v.addGroup(arm);
    file.addVertex(v);
    file.addVertex(ZaWFVertex(-1.5f, 0.0000004f, 1e6f));
    ZaWFElement e;
    e.kind = "f";
    e.addVertexIndex(1);
    e.addVertexIndex(2);
    e.material = "red";
    file.addElement(e);
    e.material = ZtStr();
    file.addElement(e);
    e.kind = ZtStr();
    e.material = "red";
    file.addElement(e);
    e.material = "blue";
    e.addGroup(arm);
    file.addElement(e);
    const std::string expected =
        "# Wavefront object file\n#\n#\n\n"
        "g arm\n"
        "v 1.000000 2.000000 3.000000\n"
        "g\n"
        "v -1.500000 0.000000 1000000.000000\n"
        "# 2 vertices\n\n# 0 vertex parms\n\n# 0 texture vertices\n\n# 0 normals\n\n"
        "# default smoothing group\ns 1\n\n"
        "usemtl red\n"
        "f 1 2\n"
        "f 1 2\n"
        "f 1 2\n"
        "usemtl blue\n"
        "g arm\n"
        "f 1 2\n"
        "# 4 elements\n";
    EXPECT_EQ(Written(file), expected);

    ZaWFObjFile back;
    ReadText(back, Written(file));
    ASSERT_EQ(back.elements.size(), 4u);
    EXPECT_EQ(Str(back.elements[2]->kind), "f");
}

TEST_F(ObjWriterTest, SingleRecordsAndTheStreamState)
{
    ZaWFObjFile file;
    ZaWFVertex v(0.1f, -2, 1.0f / 3);
    v.addGroup(file.addGroup("a"));
    v.addGroup(file.addGroup("b c"));
    std::ostringstream out;
    ZaWFWriteVertex(v, out);
    ZaWFWriteVertex(ZaWFVertex(), out);
    ZaWFWriteGroupLine(out, ZaWFGroupList{});
    ZaWFWriteGroupLine(out, v.groups);
    // The stream is left in fixed-point notation with 6 digits.
    out << 2.5;
    EXPECT_EQ(out.str(),
              "g a b c\nv 0.100000 -2.000000 0.333333\n"
              "g\nv 0.000000 0.000000 0.000000\n"
              "g\ng a b c\n2.500000");
}

TEST_F(ObjWriterTest, WrittenTextReadsBackAsTheObject)
{
    // Read, write, read again: the same object, coordinates to 6 digits
    // after the point; writing that object again gives the same text.
    const char* const files[] = {
        "objw/mixed.obj",           "samples/cube.obj",       "samples/cube_materials.obj",
        "samples/color.obj",        "samples/primitives.obj", "samples/teapot.obj",
        "exporters/blender_cube.obj", "exporters/crlf_quad.obj",
        "exporters/negative_strip.obj", "exporters/no_final_newline.obj",
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        ZaWFObjFile first;
        ReadFile(first, Data(name));
        std::string text = Written(first);
        ZaWFObjFile second;
        ReadText(second, text);
        ExpectSamePolygonal(first, second, 5e-7f);
        EXPECT_EQ(Written(second), text);
    }
}

TEST_F(ObjWriterTest, CopyIsDeepAndOwnsItsGroups)
{
    auto source = std::make_unique<ZaWFObjFile>();
    ReadText(*source, kFreeForm);
    ASSERT_EQ(source->surfaces.size(), 1u);
    ASSERT_EQ(source->curves.size(), 2u);
    ASSERT_EQ(source->paramVertices.size(), 3u);

    ZaWFObjFile constructed(*source);
    ZaWFObjFile assigned;
    ReadText(assigned, "v 5 5 5\ng old\nf 1 1 1\n");
    assigned = *source;
    for (ZaWFObjFile* copy : {&constructed, &assigned}) {
        ExpectSameObject(*copy, *source);
        ExpectOwnGroups(*copy);
    }
    const std::string text = Written(*source);
    source.reset();
    // Nothing of the copies pointed into the destroyed source.
    for (ZaWFObjFile* copy : {&constructed, &assigned}) {
        EXPECT_EQ(Written(*copy), text);
        EXPECT_EQ(copy->marker, ZaWFObjFile::kMarker);
        // The "curv2" curve's control points are the copy's own parameter
        // vertices.
        ASSERT_EQ(copy->paramVertices.size(), 3u);
        ASSERT_EQ(copy->curves.size(), 2u);
        const ZaWFCurve& curve = copy->curves[0]->curve;
        ASSERT_EQ(curve.isCurv2, 1);
        for (int i : Ints(curve.vertexIndices))
            EXPECT_LE(i, int(copy->paramVertices.size()));
        EXPECT_EQ(copy->paramVertices[1]->x, 0.75f);
    }
}

TEST_F(ObjWriterTest, CopyKeepsNamesakeGroupsApart)
{
    ZaWFObjFile source;
    ZaWFGroup* first = source.addGroup("twin");
    ZaWFGroup* second = source.addGroup("twin");
    ZaWFVertex v;
    v.addGroup(second);
    source.addVertex(v);
    v.groups = {first};
    source.addVertex(v);
    ZaWFObjFile copy(source);
    ASSERT_EQ(copy.groups.size(), 2u);
    EXPECT_EQ(copy.vertices[0]->groups[0], copy.groups[1]);
    EXPECT_EQ(copy.vertices[1]->groups[0], copy.groups[0]);
}

TEST_F(ObjWriterTest, SelfAssignmentChangesNothing)
{
    ZaWFObjFile file;
    ReadText(file, kFreeForm);
    ZaWFObjFile before(file);
    ZaWFObjFile& alias = file;
    file = alias;
    ExpectSameObject(file, before);
    ExpectOwnGroups(file);
    EXPECT_EQ(ChainTexts(), Texts{});
}

TEST_F(ObjWriterTest, MergeShiftsEveryIndex)
{
    ZaWFObjFile target;
    ReadText(target,
             "mtllib own.mtl\n"
             "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nv 1 1 0\nv 1 0 1\nv 0 1 1\nv 1 1 1\n"
             "vn 1 0 0\nvn 0 1 0\n"
             "vp 0.1\n"
             "usemtl blue\n"
             "g top\n"
             "f 1//1 2//2 3//1\n");
    ZaWFObjFile other;
    ReadText(other, kFreeForm);
    target.append(other);
    EXPECT_EQ(ChainTexts(), Texts{});

    EXPECT_EQ(Str(target.materialLib), "own.mtl");
    EXPECT_EQ(MaterialNames(target), (Texts{"blue", "red"}));
    // Both have the default group and "top": one of each is kept.
    EXPECT_EQ(Names(target.groups), (Texts{"[ungrouped]", "top", "side"}));
    ExpectOwnGroups(target);
    ASSERT_EQ(target.vertices.size(), 12u);
    EXPECT_EQ(target.vertices[9]->x, 1.0f);
    EXPECT_EQ(Names(target.vertices[9]->groups), (Texts{"top"}));
    ASSERT_EQ(target.textureVertices.size(), 2u);
    ASSERT_EQ(target.normals.size(), 3u);
    ASSERT_EQ(target.paramVertices.size(), 4u);
    EXPECT_EQ(target.paramVertices[2]->x, 0.75f);

    // Vertex indices by 8, normal indices by 2; the target had no texture
    // vertices, so texture indices stay as they were.
    ASSERT_EQ(target.elements.size(), 3u);
    const ZaWFElement& face = *target.elements[1];
    EXPECT_EQ(Ints(face.vertexIndices), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(Ints(face.textureIndices), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(Ints(face.normalIndices), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(Str(face.material), "red");
    EXPECT_EQ(Names(target.elements[2]->groups), (Texts{"side", "top"}));
    EXPECT_EQ(Ints(target.elements[2]->vertexIndices), (std::vector<int>{9, 12}));

    // Free-form indices move with the rest: a surface's control points by
    // the vertices, textures and normals, its special points and a "curv2"
    // curve's control points by the parameter vertices, a "curv" curve's by
    // the vertices.
    ASSERT_EQ(target.surfaces.size(), 1u);
    const ZaWFSurface& surface = target.surfaces[0]->surface;
    EXPECT_EQ(Ints(surface.vertexIndices), (std::vector<int>{9, 10, 12, 11}));
    EXPECT_EQ(Ints(surface.textureIndices), (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(Ints(surface.normalIndices), (std::vector<int>{3, 3, 0, 0}));
    EXPECT_EQ(Ints(surface.specialPoints), (std::vector<int>{4}));
    EXPECT_EQ(Floats(surface.parmV), (std::vector<float>{0, 0, 2, 2}));
    ASSERT_EQ(target.curves.size(), 2u);
    EXPECT_EQ(Ints(target.curves[0]->curve.vertexIndices), (std::vector<int>{2, 3}));
    EXPECT_EQ(Ints(target.curves[1]->curve.vertexIndices), (std::vector<int>{10, 11}));
    EXPECT_EQ(target.curves[1]->rational, 1);

    // The merged object is written and read back like any other.
    ZaWFObjFile back;
    ReadText(back, Written(target));
    ExpectSamePolygonal(target, back, 0.0f);
}

TEST_F(ObjWriterTest, MergeEdgeCases)
{
    // A corner that gave no texture index keeps 0 rather than pointing at a
    // texture vertex of the target; an index near the top of the int range
    // (lines are not checked against the vertices) stops at the top.
    ZaWFObjFile target;
    ReadText(target, "v 0 0 0\nv 1 0 0\nvt 0 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 1/3\n");
    ZaWFObjFile other;
    ReadText(other, "v 0 0 0\nv 1 0 0\nvt 0 0\nf 1/1 2 1\nl 1 2147483646\n");
    target.append(other);
    EXPECT_EQ(ChainTexts(), Texts{});
    ASSERT_EQ(target.elements.size(), 3u);
    EXPECT_EQ(Ints(target.elements[1]->vertexIndices), (std::vector<int>{3, 4, 3}));
    EXPECT_EQ(Ints(target.elements[1]->textureIndices), (std::vector<int>{4, 0, 0}));
    EXPECT_EQ(Ints(target.elements[2]->vertexIndices), (std::vector<int>{3, INT_MAX}));

    // Appending an object to itself doubles its records, not its groups or
    // material names.
    ZaWFObjFile self;
    ReadText(self, kFreeForm);
    ZaWFObjFile before(self);
    self.append(self);
    EXPECT_EQ(ChainTexts(), Texts{});
    EXPECT_EQ(Names(self.groups), Names(before.groups));
    EXPECT_EQ(MaterialNames(self), MaterialNames(before));
    ASSERT_EQ(self.vertices.size(), 8u);
    ASSERT_EQ(self.elements.size(), 4u);
    EXPECT_EQ(Ints(self.elements[2]->vertexIndices), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(Ints(self.elements[2]->textureIndices), (std::vector<int>{3, 4, 3}));
    EXPECT_EQ(Ints(self.curves[2]->curve.vertexIndices), (std::vector<int>{4, 5}));
    ExpectOwnGroups(self);

    // An empty object merges into an empty one without records.
    ZaWFObjFile empty;
    empty.append(ZaWFObjFile());
    EXPECT_TRUE(empty.isEmpty());
}

class ObjWriterFileTest : public ObjWriterTest {
 protected:
    void SetUp() override
    {
        ObjWriterTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("objw_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
        ObjWriterTest::TearDown();
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(ObjWriterFileTest, NamedFilesPlainAndCompressed)
{
    ZaWFObjFile file;
    ReadFile(file, Data("objw/mixed.obj"));
    const std::string expected = FileText(Data("objw/mixed.expected"));

    std::string plain = Path("out.obj");
    std::ofstream(plain) << "old content\n";
    file.write(ZtStr(plain.c_str()));
    EXPECT_EQ(ChainTexts(), Texts{});
    EXPECT_EQ(FileText(plain), expected);

    std::string packed = Path("out.obj.gz");
    file.write(ZtStr(packed.c_str()));
    EXPECT_EQ(ChainTexts(), Texts{});
    std::string bytes = FileText(packed);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
    ZtCompIFStream in(packed.c_str());
    std::string unpacked(std::istreambuf_iterator<char>(in), {});
    in.close();
    EXPECT_EQ(unpacked, expected);
}

TEST_F(ObjWriterFileTest, FailuresLeaveNoFileReportedAsWritten)
{
    ZaWFObjFile file;
    ReadFile(file, Data("objw/mixed.obj"));

    // A directory that does not exist.
    std::string missing = Path("no/such/dir/out.obj");
    file.write(ZtStr(missing.c_str()));
    Texts texts = ChainTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Unable to open '" + missing + "'.");
    ztErrors.clear();

    // A device that takes no bytes: the failure while writing is reported.
    if (std::filesystem::exists("/dev/full")) {
        file.write(ZtStr("/dev/full"));
        texts = ChainTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], "Unable to write '/dev/full'.");
        ztErrors.clear();
    }

    // An error already pending: the old file stays as it was.
    std::string kept = Path("kept.obj");
    std::ofstream(kept) << "old content\n";
    ZtPostError("earlier failure");
    file.write(ZtStr(kept.c_str()));
    EXPECT_EQ(ChainTexts(), (Texts{"Unable to open '" + kept + "'.", "earlier failure"}));
    EXPECT_EQ(FileText(kept), "old content\n");
}

}  // namespace

// Free-form blocks of OBJ files: B-spline surfaces and Bezier curves with
// their degrees, ranges, control points, "parm" values and special points;
// groups and materials inside a block; blocks cut off by the end of input;
// and the exact messages of malformed blocks with their order on the chain.
// Control points that do not exist, and surfaces whose control points do
// not fill the net their degrees and knots describe, are refused.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFObjFile.h"

namespace {

using Texts = std::vector<std::string>;

// OBJ text goes through the stream reader, and the tests compare the surfaces, curves and messages
// it leaves behind. Messages collect in the global chain ztErrors, so Read() empties it before
// parsing, copies the texts out, and empties it again to keep one read from showing up in the
// next. The copy runs from the newest record to the oldest, which puts the outermost message first
// and the root cause last. An empty result therefore means that the read posted no error.
Texts Read(ZaWFObjFile& file, const std::string& text)
{
    ztErrors.clear();
    std::istringstream in(text);
    file.read(in, false);
    Texts texts;
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next())
        texts.push_back(r->text().cStr());
    ztErrors.clear();
    return texts;
}

// Copies the array into a standard vector so that a whole list can be compared in one expectation;
// an empty array gives an empty vector.
std::vector<int> Ints(const ZtDArray<int>& a)
{
    return std::vector<int>(a.data(), a.data() + a.count());
}

std::vector<float> Floats(const ZtDArray<float>& a)
{
    return std::vector<float>(a.data(), a.data() + a.count());
}

// Lays n vertices row by row on a grid four wide: i = 5 gives "v 1 1 0". With n = 16 this is the 4
// by 4 net that the surface tests refer to.
std::string Vertices(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "v " + std::to_string(i % 4) + " " + std::to_string(i / 4) + " 0\n";
    return text;
}

// The first four numbers are the u and v ranges; the control point indices start at the fifth.
const char* const kSurf16 = "surf 0 1 0 1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n";
// The knot counts have to fit the degrees and the 16 control points: 8 knots at degree 3 allow 8 -
// 3 - 1 = 4 points in each direction, and 4 * 4 = 16. Changing one of the three without the others
// makes the surface be refused.
const char* const kKnots = "parm u 0 0 0 0 1 1 1 1\nparm v 0 0 0 0 1 1 1 1\n";

// A complete bicubic patch over 16 vertices.
std::string Patch(const std::string& cstype = "cstype bspline\n")
{
    // "end" with its line feed must stay the last four characters, because the test of blocks cut
    // off by the end of input erases exactly those.
    return Vertices(16) + cstype + "deg 3 3\n" + kSurf16 + kKnots + "end\n";
}

TEST(ObjFreeFormTest, BicubicPatch)
{
    ZaWFObjFile file;
    ASSERT_EQ(Read(file, Patch()), Texts{});
    ASSERT_EQ(file.surfaces.size(), 1u);
    const ZaWFBSplineSurface& s = *file.surfaces[0];
    EXPECT_EQ(s.rational, 0);
    EXPECT_EQ(s.degreeU, 3);
    EXPECT_EQ(s.degreeV, 3);
    EXPECT_EQ(s.surface.vertexCount, 16);
    // Stored indices keep the 1-based numbering of the text, so the last of 16 corners reads 16
    // and not 15.
    EXPECT_EQ(s.surface.vertexIndices[15], 16);
    EXPECT_EQ(s.surface.endU, 1.0f);
    EXPECT_EQ(Floats(s.surface.parmU), (std::vector<float>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(Floats(s.surface.parmV), (std::vector<float>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_TRUE(s.surface.kind.isNull());
    EXPECT_TRUE(s.surface.material.isNull());
    // A surface goes into its own list and leaves no entry among the ordinary elements.
    EXPECT_TRUE(file.elements.empty());

    ZaWFObjFile rational;
    ASSERT_EQ(Read(rational, Patch("cstype rat bspline\n")), Texts{});
    ASSERT_EQ(rational.surfaces.size(), 1u);
    EXPECT_EQ(rational.surfaces[0]->rational, 1);
}

TEST(ObjFreeFormTest, SurfaceStatementDetails)
{
    // The degree after the body, a "trim" line skipped, a "parm" of another
    // direction dropped, relative control points with texture indices,
    // special points against the parameter vertices, a "parm" value list
    // continued over a line end, and "stech" skipped.
    std::string text = Vertices(16) + "vt 0 0\nvp 0\nvp 1\nvp 2\nvp 3\nvp 4\n" +
                       "cstype bspline\n"
                       "stech cparma 1 1\n"
                       "surf -1 1 -2 2 -16/1 -15 -14 -13 -12 -11 -10 -9 -8 -7 -6 -5 -4 -3 -2 -1\n"
                       "trim 0 1 1\n"
                       "parm w 0 1\n"
                       "parm u 0 0 0 0 \\\n 1 1 1 1\n"
                       "parm v 0 0 0 0 1 1 1 1\n"
                       "sp -1 2\n"
                       "end\n"
                       "deg 3 3\n"
                       "v 9 9 9\n";
    // The block does not stop at "end": the "deg" after it still sets the degrees, so the control
    // points can be checked against the net only once the block is really over.
    ZaWFObjFile file;
    ASSERT_EQ(Read(file, text), Texts{});
    ASSERT_EQ(file.surfaces.size(), 1u);
    const ZaWFSurface& s = file.surfaces[0]->surface;
    // Negative numbers in the first four places are plain range values, while from the fifth on
    // they count back from the newest vertex.
    EXPECT_EQ(s.startU, -1.0f);
    EXPECT_EQ(s.startV, -2.0f);
    EXPECT_EQ(s.endV, 2.0f);
    // Relative indices are resolved while reading: with 16 vertices, -16 becomes 16 - 16 + 1 = 1
    // and -1 becomes 16.
    EXPECT_EQ(s.vertexIndices[0], 1);
    EXPECT_EQ(s.vertexIndices[15], 16);
    // One corner gave a texture index, yet there is an entry for each of the 16, with 0 for those
    // that gave none.
    EXPECT_EQ(Ints(s.textureIndices).size(), 16u);
    EXPECT_EQ(s.textureIndices[0], 1);
    EXPECT_EQ(s.textureIndices[1], 0);
    // Four values stand before the continued line end and four after it; the two values of "parm
    // w" would show up here as extra entries if they were kept.
    EXPECT_EQ(Floats(s.parmU).size(), 8u);
    // Special points count against the five parameter vertices, so -1 becomes 5.
    EXPECT_EQ(Ints(s.specialPoints), (std::vector<int>{5, 2}));
    // The "v" line that closes the block is not swallowed: it is read as an ordinary statement and
    // becomes vertex 17.
    EXPECT_EQ(file.vertices.size(), 17u);
}

TEST(ObjFreeFormTest, BezierCurves)
{
    std::string text =
        "v 0 0 0\nv 1 0 0\nv 2 0 0\n"
        "vp 0\nvp 0.5\nvp 1\n"
        "cstype bezier\n"
        "deg 2 7\n"
        "curv2 -3 -2 -1\n"
        "parm u 0 1\n"
        "sp 1 -1\n"
        "end\n"
        "cstype rat bezier\n"
        "curv 0.5 2 1 2 3\n"
        "end\n"
        "deg 2\n";
    ZaWFObjFile file;
    ASSERT_EQ(Read(file, text), Texts{});
    ASSERT_EQ(file.curves.size(), 2u);
    const ZaWFBezierCurve& first = *file.curves[0];
    // A curve has one direction, so the second number of "deg 2 7" has no effect.
    EXPECT_EQ(first.degree, 2);
    EXPECT_EQ(first.rational, 0);
    EXPECT_EQ(first.curve.isCurv2, 1);
    // "curv2" indices refer to the parameter vertices, of which there are three, so -3 -2 -1
    // become 1 2 3.
    EXPECT_EQ(Ints(first.curve.vertexIndices), (std::vector<int>{1, 2, 3}));
    // "curv2" carries no range in its statement, so both ends stay 0; the "parm u" values do not
    // fill them in.
    EXPECT_EQ(first.curve.startU, 0.0f);
    EXPECT_EQ(first.curve.endU, 0.0f);
    EXPECT_EQ(Floats(first.curve.parmU), (std::vector<float>{0, 1}));
    // The "sp" line of a curve is accepted without an error, but its points are not stored.
    EXPECT_TRUE(first.curve.specialPoints.isEmpty());
    const ZaWFBezierCurve& second = *file.curves[1];
    // This block has its "deg" after "end", and "rat" applies to it alone: the first curve stays
    // non-rational.
    EXPECT_EQ(second.rational, 1);
    EXPECT_EQ(second.curve.isCurv2, 0);
    EXPECT_EQ(second.curve.startU, 0.5f);
    EXPECT_EQ(second.curve.endU, 2.0f);
    EXPECT_TRUE(file.surfaces.empty());
}

TEST(ObjFreeFormTest, GroupsAndMaterialsInsideBlocks)
{
    std::string text = Vertices(16) +
                       "usemtl outside\n"
                       "g body\n"
                       "cstype bspline\n"
                       "deg 3 3\n"
                       "g arm hand\n"
                       "usemtl steel rest\n" +
                       kSurf16 + kKnots + "end\n" +
                       "cstype bezier\ndeg 1\ncurv 0 1 1 2\nend\n"
                       "v 0 0 0\n"
                       "f 1 2 3\n";
    ZaWFObjFile file;
    ASSERT_EQ(Read(file, text), Texts{});
    ASSERT_EQ(file.surfaces.size(), 1u);
    const ZaWFSurface& s = file.surfaces[0]->surface;
    // The material name is the first word after "usemtl"; "rest" is dropped.
    EXPECT_EQ(s.material, "steel");
    // A "g" line replaces the current groups, so "body" is gone and not joined by the two new
    // names.
    ASSERT_EQ(s.groups.size(), 2u);
    EXPECT_EQ(s.groups[0]->name, "arm");
    EXPECT_EQ(s.groups[1]->name, "hand");
    ASSERT_EQ(file.curves.size(), 1u);
    // The curve block has no "usemtl" of its own; the groups are still those
    // the surface block made current, and so are those of what follows.
    EXPECT_TRUE(file.curves[0]->curve.material.isNull());
    EXPECT_TRUE(file.curves[0]->curve.inGroup("hand"));
    EXPECT_TRUE(file.vertices.back()->inGroup("arm"));
    ASSERT_EQ(file.elements.size(), 1u);
    // "usemtl" inside a block concerns that block alone: the later face still has the material set
    // before it, and "steel" is not added to the material names, which stay at one.
    EXPECT_EQ(file.elements[0]->material, "outside");
    EXPECT_EQ(file.materialNames.count(), 1);
}

TEST(ObjFreeFormTest, BlocksCutOffByTheEndOfInput)
{
    ZaWFObjFile curve;
    // The text stops right after the last digit, without "end" or a line feed, and that last value
    // must still be kept.
    ASSERT_EQ(Read(curve, "v 0 0 0\nv 1 1 1\ncstype bezier\ndeg 1\ncurv 0 1 1 2\nparm u 0 1"),
              Texts{});
    ASSERT_EQ(curve.curves.size(), 1u);
    EXPECT_EQ(Floats(curve.curves[0]->curve.parmU), (std::vector<float>{0, 1}));

    ZaWFObjFile surface;
    std::string text = Patch();
    // Removes "end" and its line feed, leaving the "parm v" line complete.
    text.erase(text.size() - 4);  // no "end"
    ASSERT_EQ(Read(surface, text), Texts{});
    EXPECT_EQ(surface.surfaces.size(), 1u);

    ZaWFObjFile unknown;
    // A curve type that the reader does not build posts no message and leaves no curve.
    EXPECT_EQ(Read(unknown, "v 0 0 0\ncstype cardinal\n"), Texts{});
    EXPECT_TRUE(unknown.curves.empty());
}

TEST(ObjFreeFormTest, MalformedBlocksPostTheirMessagesInOrder)
{
    // These prefixes leave the reader inside an open block, so whatever a row appends is judged by
    // the block's rules. The Bezier one has just two vertices, which is why index 3 is already out
    // of range there.
    const std::string bs = Vertices(16) + "cstype bspline\n";
    const std::string bz = "v 0 0 0\nv 1 0 0\ncstype bezier\ndeg 1\n";
    const std::string surfHead = bs + "deg 3 3\n" + kSurf16;
    const Texts surfFail = {"Unable to read bspline.", "Unable to read surface."};
    // Failures in the surface body have two fixed messages above the cause. The helper appends to
    // a copy, so the shared prefix stays unchanged between rows.
    auto surf = [&](const char* message) {
        Texts t = surfFail;
        t.push_back(message);
        return t;
    };
    // Takes a list because a curve failure can have one message below the two fixed ones or, for a
    // bad "parm" value, two.
    auto curve = [](std::vector<const char*> below) {
        Texts t = {"Unable to read bezier curve.", "Unable to read curve."};
        t.insert(t.end(), below.begin(), below.end());
        return t;
    };
    // The "does not exist" messages count from 0 although the text counts from 1: "curv 0 1 1 3"
    // over two vertices reports index 2. In the "curv2" row there are no parameter vertices, so
    // index 1 already fails and is reported as 0, even though two geometric vertices exist.
    struct Case {
        std::string text;
        Texts chain;
    };
    // Chains grow with depth: a bad keyword before "surf" gives two messages, a fault in the
    // surface body three, and a bad value in "sp" or "parm" four. The wording differs too, as
    // "encountered" follows the keyword only before the body. In the net rows, 7 knots at degree 3
    // leave 7 - 3 - 1 = 3 points, and 3 * 4 = 12 is not 16. Degree 2147483647 is the largest
    // 32-bit int, so the check must not rely on adding 1 to it.
    const Case cases[] = {
        {bs + "\n", {"Unable to read bspline.", "Unexpected keyword \"\" encountered."}},
        {bs + "# note\n", {"Unable to read bspline.", "Unexpected keyword \"#\" encountered."}},
        {bs + " deg 3 3\n", {"Unable to read bspline.", "Unexpected keyword \"\" encountered."}},
        {bs + "curv 0 1 1 2\n", {"Unable to read bspline.", "Unexpected keyword \"curv\" encountered."}},
        {bz + "surf 0 1 0 1 1 2\n", {"Unable to read bezier curve.", "Unexpected keyword \"surf\" encountered."}},
        {bs + "deg x\n", {"Unable to read bspline.", "Unable to read polynomial degree (u) for curve."}},
        {bs + "deg 3 x\n", {"Unable to read bspline.", "Unable to read polynomial degree (v) for curve."}},
        {"cstype bezier\ndeg\nend\n",
         {"Unable to read bezier curve.", "Unable to read polynomial degree (u) for curve."}},
        {bs + "usemtl\n", {"Unable to read bspline.", "Unable to read material name."}},
        {bs + "surf x\n", surf("Unable to read start u direction.")},
        {bs + "surf 0 x\n", surf("Unable to read end u direction.")},
        {bs + "surf 0 1 x\n", surf("Unable to read start v direction.")},
        {bs + "surf 0 1 0 x\n", surf("Unable to read end v direction.")},
        {bs + "surf 0 1 0 1 1 x\n", surf("Illegal character 'x' encountered in element entry.")},
        {surfHead + "bogus\n", surf("Unexpected keyword \"bogus\".")},
        {surfHead + "\n", surf("Unexpected keyword \"\".")},
        {surfHead + "sp 1 x\n",
         {"Unable to read bspline.", "Unable to read surface.",
          "Unable to read special geometric points.", "Illegal character 'x' encountered."}},
        {surfHead + "sp 1 -x\n",
         {"Unable to read bspline.", "Unable to read surface.",
          "Unable to read special geometric points.", "Unable to read value."}},
        {surfHead + "sp 1 \\ 2\n",
         {"Unable to read bspline.", "Unable to read surface.",
          "Unable to read special geometric points.", "Illegal character '\\' encountered."}},
        {surfHead + "parm\n", surf("Unable to read parm type.")},
        {surfHead + "parm u 0 +1\n",
         {"Unable to read bspline.", "Unable to read surface.", "Unable to read parm type.",
          "Illegal character '+' encountered."}},
        {surfHead + "parm u 0 .\n",
         {"Unable to read bspline.", "Unable to read surface.", "Unable to read parm type.",
          "Unable to read value."}},
        {bz + "curv x\n", curve({"Unable to read start u direction."})},
        {bz + "curv 0 x\n", curve({"Unable to read end u direction."})},
        {bz + "curv 0 1 1 2\nparm v 0 1\n", curve({"Invalid parm type."})},
        {bz + "curv 0 1 1 2\ntrim 0 1 1\n", curve({"Unexpected keyword \"trim\"."})},
        {bz + "curv 0 1 1/-1 2\n", curve({"Invalid texture index \"-1\"."})},
        {bz + "curv 0 1 1 2\nparm u 0 x\n",
         curve({"Unable to read parm type.", "Illegal character 'x' encountered."})},
        // Control points that do not exist are never kept.
        {bz + "curv 0 1 1 3\nend\n",
         curve({"Element references coordinate index 2, which does not exist."})},
        {bz + "curv2 1 2\nend\n",
         curve({"Element references coordinate index 0, which does not exist."})},
        {Vertices(15) + "cstype bspline\ndeg 3 3\n" + kSurf16 + kKnots + "end\n",
         surf("Element references coordinate index 15, which does not exist.")},
        // The control points must fill the net of the degrees and knots.
        {bs + "deg 3 3\n" + kSurf16 + "parm u 0 0 0 0 1 1 1\n" + "parm v 0 0 0 0 1 1 1 1\nend\n",
         {"Unable to read bspline.",
          "Surface control points do not match its degrees and parameter values."}},
        {bs + "deg 0 3\n" + kSurf16 + kKnots + "end\n",
         {"Unable to read bspline.",
          "Surface control points do not match its degrees and parameter values."}},
        {bs + "deg 3 3\n" + kSurf16,
         {"Unable to read bspline.",
          "Surface control points do not match its degrees and parameter values."}},
        {bs + "deg 2147483647 3\n" + kSurf16 + kKnots + "end\n",
         {"Unable to read bspline.",
          "Surface control points do not match its degrees and parameter values."}},
        {bs, {"Unable to read bspline.",
              "Surface control points do not match its degrees and parameter values."}},
    };
    for (const Case& c : cases) {
        ZaWFObjFile file;
        EXPECT_EQ(Read(file, c.text), c.chain) << c.text;
        // A failed block must leave nothing in the object, even when its "surf" or "curv" line was
        // read whole and the fault came later.
        EXPECT_TRUE(file.surfaces.empty());
        EXPECT_TRUE(file.curves.empty());
    }
}

}  // namespace

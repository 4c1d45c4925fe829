// The command line of morlox: which arguments run, which get the usage text
// or the banner and which values are refused; how options repeat and end;
// the slider names taken from the blend file names; the ".dof" path beside
// the model file; the names refused before anything is read; and the usage
// text and banner word for word.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtPath.h"
#include "tool/ZaToolCommandLine.h"

namespace {

// Passes argument lists to ZaReadToolCommandLine as a main function would receive them and checks
// the chosen action and the options it fills in. Read() puts the program name in front, working on
// its own copy of the list so that the tables stay unchanged; the count alone marks the end, as no
// null pointer follows the last argument. Options from a line that came back as Run then go to
// ZaCheckToolNames, which posts its refusal on the process-wide error chain. The degree of freedom
// names, the mapping path and the two printed texts are tested by direct calls.
ZaToolAction Read(std::vector<const char*> args, ZaToolOptions& options)
{
    args.insert(args.begin(), "morlox");
    return ZaReadToolCommandLine(int(args.size()), args.data(), options);
}

// Puts "|" between the names, so "smile.left|blink" is two of them. An empty list gives the empty
// text.
std::string Joined(const ZtDArray<ZtStr>& names)
{
    std::string text;
    for (int i = 0; i < names.count(); ++i) text += std::string(i ? "|" : "") + names[i].cStr();
    return text;
}

// The range gives no index to tell the first path by, so a flag does, cleared in the loop's step.
std::string Joined(const ZtList<ZtStr>& paths)
{
    std::string text;
    bool first = true;
    for (ZtList<ZtStr>::ConstRange r(paths); !r.atEnd(); r.next(), first = false)
        text += std::string(first ? "" : "|") + r->cStr();
    return text;
}

// A null rejected means that rejectedOption is not looked at, not that it must be null.
struct ActionCase {
    std::vector<const char*> args;
    ZaToolAction action;
    const char* rejected;
};

// A fresh ZaToolOptions for each row keeps the values and the rejected option of one line out of
// the next.
TEST(ToolCommandLine, ChoosesUsageBannerRefusalOrRun)
{
    // A line needs at least four arguments, options and their values included, and a model file
    // after the options. So "-by_tex" three times with "m.mdl" runs, while "-scale 2 -transform
    // rz" has four arguments but no model file and gets the usage text. "-v" gives the banner only
    // when it stands alone. An option at the very end has no value and is refused, unless the
    // model file came before it, as in "m.mdl b n.obj -scale", where it is just another file name.
    const ActionCase cases[] = {
        {{}, ZaToolAction::Usage, nullptr},
        {{"-v"}, ZaToolAction::Banner, nullptr},
        {{"-V"}, ZaToolAction::Usage, nullptr},
        {{"-v", "m.mdl"}, ZaToolAction::Usage, nullptr},
        {{"-v", "m.mdl", "b", "n.obj"}, ZaToolAction::Run, nullptr},
        {{"m.mdl", "b", "n.obj"}, ZaToolAction::Usage, nullptr},
        {{"m.mdl", "b", "n.obj", "s.obj"}, ZaToolAction::Run, nullptr},
        {{"-by_tex", "m.mdl", "b", "n.obj"}, ZaToolAction::Run, nullptr},
        {{"-by_tex", "-by_tex", "-by_tex", "-by_tex"}, ZaToolAction::Usage, nullptr},
        {{"-by_tex", "-by_tex", "-by_tex", "m.mdl"}, ZaToolAction::Run, nullptr},
        {{"-scale", "0", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-scale"},
        {{"-scale", "-2", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-scale"},
        {{"-scale", "abc", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-scale"},
        {{"-scale", "nan", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-scale"},
        {{"-scale", "inf", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-scale"},
        {{"-scale", "-inf", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-scale"},
        // Finite as a double, but not as a float: the float is infinite or 0.
        {{"-scale", "1e300", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-scale"},
        {{"-scale", "1e-300", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-scale"},
        {{"m.mdl", "b", "n.obj", "-scale"}, ZaToolAction::Run, nullptr},
        {{"-by_tex", "-by_tex", "-by_tex", "-scale"}, ZaToolAction::InvalidValue, "-scale"},
        {{"-by_tex", "-by_tex", "-by_tex", "-transform"}, ZaToolAction::InvalidValue, "-transform"},
        {{"-transform", "TY", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-transform"},
        {{"-transform", "t", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-transform"},
        {{"-transform", "tyy", "m.mdl", "b", "n.obj"}, ZaToolAction::InvalidValue, "-transform"},
        {{"-transform", "rz", "-scale", "2", "m.mdl"}, ZaToolAction::Run, nullptr},
        {{"-scale", "2", "-transform", "rz"}, ZaToolAction::Usage, nullptr},
    };
    for (const ActionCase& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        ZaToolOptions options;
        EXPECT_EQ(Read(c.args, options), c.action);
        if (c.rejected) {
            ASSERT_NE(options.rejectedOption, nullptr);
            EXPECT_STREQ(options.rejectedOption, c.rejected);
        }
    }
}

// The paths and sliders are in the form Joined() gives. The paths begin with the neutral file,
// which has no slider name, so there is one slider fewer than there are paths.
struct RunCase {
    std::vector<const char*> args;
    int dof;
    float scale;
    bool byTex;
    const char* model;
    const char* body;
    const char* paths;
    const char* sliders;
};

// A slider name is the file name without its directories and its last extension: "/a/b/c.d.e"
// gives "c.d", and "blink" stays as it is. Text after a number is ignored, so "2.5cm" reads as
// 2.5, whereas "abc", with no number at all, is refused in the test above. The row with three
// "-by_tex" shows that Run does not promise a body name or any file: both come out empty.
TEST(ToolCommandLine, ReadsOptionsNamesAndSliders)
{
    const RunCase cases[] = {
        {{"m.mdl", "face", "n.obj", "faces/smile.left.obj", "blink"}, 2, 1.0f, false, "m.mdl",
         "face", "n.obj|faces/smile.left.obj|blink", "smile.left|blink"},
        {{"-scale", "2.5cm", "-transform", "rz", "-by_tex", "o.mdl", "b", "n.obj", "/a/b/c.d.e"}, 6,
         2.5f, true, "o.mdl", "b", "n.obj|/a/b/c.d.e", "c.d"},
        // A later value replaces an earlier one.
        {{"-transform", "rx", "-scale", "3", "-transform", "tx", "-scale", "0.5", "m", "b", "n"}, 1,
         0.5f, false, "m", "b", "n", ""},
        // An argument that looks like an option but is none is the model file.
        {{"-x", "b", "n.obj", "s.obj"}, 2, 1.0f, false, "-x", "b", "n.obj|s.obj", "s"},
        {{"-by_tex", "-by_tex", "-by_tex", "m.mdl"}, 2, 1.0f, true, "m.mdl", "", "", ""},
        // Options stop at the model file: what follows is the body and files.
        {{"m.mdl", "-by_tex", "-scale", "2"}, 2, 1.0f, false, "m.mdl", "-by_tex", "-scale|2", "2"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.paths);
        ZaToolOptions options;
        ASSERT_EQ(Read(c.args, options), ZaToolAction::Run);
        // Without "-transform" this is 2, the number of "ty"; "rz" gives 6.
        EXPECT_EQ(options.dof, c.dof);
        // Exact comparison works because 1, 2.5 and 0.5 have exact float forms.
        EXPECT_EQ(options.scale, c.scale);
        EXPECT_EQ(options.matchByTexture, c.byTex);
        EXPECT_STREQ(options.modelFile.cStr(), c.model);
        EXPECT_STREQ(options.bodyName.cStr(), c.body);
        EXPECT_EQ(Joined(options.objPaths), c.paths);
        EXPECT_EQ(Joined(options.sliderNames), c.sliders);
    }
}

// The numbers start at 1 in the order of the list, which leaves 0 free to mean an unknown name.
// Upper case, a trailing blank and a lone first letter all count as unknown.
TEST(ToolCommandLine, DegreeOfFreedomNamesAreExact)
{
    const char* names[] = {"tx", "ty", "tz", "rx", "ry", "rz"};
    for (int d = 0; d < 6; ++d) EXPECT_EQ(ZaToolDofNumber(names[d]), d + 1);
    for (const char* bad : {"", "Tx", "tx ", "sx", "t"}) EXPECT_EQ(ZaToolDofNumber(bad), 0) << bad;
}

// Only the last extension of the file name is replaced: "face.mdl.gz" becomes "face.mdl.dof". A
// dot in a directory name does not count, so "a.b/face" gains ".dof" at its end.
TEST(ToolCommandLine, MappingPathStandsBesideTheModelFile)
{
    // A leading "./" is resolved to the current directory, whereas "out/face.mdl" stays relative.
    // That expected path is known only at run time, which is why the table holds mapping as a
    // std::string.
    std::string cwd = ZtCurrentDir().cStr();
    const struct {
        const char* model;
        std::string mapping;
    } cases[] = {
        {"out/face.mdl", "out/face.dof"},
        {"face.mdl.gz", "face.mdl.dof"},
        {"face.mdl", "face.dof"},
        {"face", "face.dof"},
        {"./face.mdl", cwd + "/face.dof"},
        {"/face.mdl", "/face.dof"},
        {"/tmp/x/face.v2.mdl", "/tmp/x/face.v2.dof"},
        {"a.b/face", "a.b/face.dof"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZaToolMappingPath(c.model).cStr(), c.mapping) << c.model;
}

// A null message stands for names that must be accepted without anything being posted.
struct NameCase {
    std::vector<const char*> args;
    const char* message;
};

// The clashes are between derived names, not the paths as typed: "a/smile.obj" and "b/smile.obj"
// both give "smile", and the message names the later file. In "shapes/.obj" the last dot opens the
// file name, so nothing is left for the slider. "face.dof" maps to itself. "./face.dof" maps to a
// full path under the current directory and must still be recognised as the same file, though the
// texts differ.
TEST(ToolCommandLine, RefusesNamesThatClash)
{
    const NameCase cases[] = {
        {{"m.mdl", "face", "n.obj", "a/smile.obj", "b/blink.obj"}, nullptr},
        // A slider may share its name with the neutral file.
        {{"m.mdl", "face", "x/smile.obj", "smile.obj"}, nullptr},
        {{"m.mdl", "face", "n.obj", "shapes/face.obj"},
         "The slider name \"face\" of \"shapes/face.obj\" is the body name."},
        {{"m.mdl", "face", "n.obj", "a/smile.obj", "b/smile.obj"},
         "The slider name \"smile\" of \"b/smile.obj\" is given by an earlier blend shape file too."},
        {{"m.mdl", "face", "n.obj", "shapes/.obj"},
         "The blend shape file \"shapes/.obj\" gives an empty slider name."},
        {{"face.dof", "face", "n.obj", "s.obj"},
         "The model file \"face.dof\" would be overwritten by its own mapping file."},
        {{"./face.dof", "face", "n.obj", "s.obj"},
         "The model file \"./face.dof\" would be overwritten by its own mapping file."},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.args.front()) + " " + c.args.back());
        ZaToolOptions options;
        // These lines all read as Run, since the reader itself does not look for clashes; the
        // check is a separate step after it.
        ASSERT_EQ(Read(c.args, options), ZaToolAction::Run);
        EXPECT_EQ(ZaCheckToolNames(options), c.message == nullptr);
        if (c.message) {
            ASSERT_TRUE(ztErrors.errorPending());
            EXPECT_STREQ(ztErrors.newest()->text().cStr(), c.message);
        } else {
            EXPECT_FALSE(ztErrors.hasRecords());
        }
        // Without this, a refusal would still be in the chain when a later case expects it to be
        // empty.
        ztErrors.clear();
    }
}

// The usage text is compared whole, blank lines and column spacing included, so any change of
// wording has to be made here too. The release number stands in both texts and must change in both
// checks.
TEST(ToolCommandLine, UsageAndBannerText)
{
    std::ostringstream usage;
    ZaWriteToolUsage(usage);
    EXPECT_EQ(usage.str(),
              "\n"
              "USAGE\n"
              "\n"
              "  morlox [<options>] <mdl out name> <body name> <neutral pose obj>\n"
              "                         <obj> [<obj> ....]\n"
              "  morlox -v\n"
              "\n"
              "OPTIONS:\n"
              "    -by_tex                - Match by texture coordinates. The default\n"
              "                             method is to match by vertex index.\n"
              "    -scale <factor>        - Scale coordinates (default: 1).\n"
              "    -transform <transform> - Use <transform> for the slider bodies\n"
              "                             (default: ty).\n"
              "\n"
              "PARAMETERS:\n"
              "    <mdl out name>     - New mdl file. A dof file will also be created\n"
              "                         with the same name +\".dof\".\n"
              "    <body name>        - Name of the body that will be created which\n"
              "                         contain the geometry.\n"
              "    <neutral pose obj> - OBJ file that is in the default pose.\n"
              "    <obj>              - blend shape obj. A body containing the slider\n"
              "                         dof will be created for each obj.\n"
              "VERSION\n"
              "\n"
              "    0.5.2\n"
              "\n"
              "RELEASED\n"
              "\n"
              "    8/23/2018\n"
              "\n");

    std::ostringstream banner;
    ZaWriteToolBanner(banner);
    std::string text = banner.str();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Between this opening and the closing blank line the banner's text is not pinned.
    EXPECT_EQ(text.rfind("morlox\nRelease 0.5.2\n\n", 0), 0u) << text;
    // Must stop the test on a shorter text: size() - 2 would wrap around to a huge position and
    // substr would throw.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

} // namespace

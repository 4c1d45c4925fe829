// Application directories: which variable decides the base and the data
// directory, the defaults under HOME and their export, that the data
// directory keeps what the process started with, the per-kind, configuration
// and volume directories, the trelvik pair and the VirtualEnv view. The
// process-wide forms run in comp_dirs_probe with an environment of its own
// each; the forms over a settings record run here against a private
// environment, so this program never changes its own.

#include "foundation/ZtAppDirs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MapEnv.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// comp_dirs_probe with exactly the given environment; its standard output,
// or a failure. Gives up after 60 s.
std::string RunProbe(const std::vector<std::string>& env, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{std::string(MORLOX_PROBE_DIR) + "/comp_dirs_probe"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    // The environment is replaced, not extended, so a HOME or VARDO_DIR set on the machine running
    // the tests cannot influence a case. The options keep only a pointer, so env has to live until
    // RunChild returns.
    options.env = &env;
    ChildResult r = RunChild(argv, options);
    if (!r.started) {
        // ADD_FAILURE is used because the fatal ASSERT macros return without a value and so do not
        // compile in a function that returns a string.
        ADD_FAILURE() << "cannot start " << argv[0];
        return "";
    }
    // A bad exit code is recorded but the output is still returned, so the caller's comparison
    // also shows how far the probe got.
    EXPECT_TRUE(r.exitCode == 0) << r.err;
    return r.out;
}

// The args are commands that one probe process carries out in order. Queries such as base print a
// name=value line; quenta, trelvik and the set commands print nothing, so they leave no trace in
// expected.
struct ProbeCase {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> args;
    std::string expected;
};

void RunCases(const std::vector<ProbeCase>& cases)
{
    for (const ProbeCase& c : cases) {
        // The trace adds the row's description to a failure, which would otherwise point at the
        // shared comparison below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunProbe(c.env, c.args), c.expected);
    }
}

TEST(AppDirs, BaseDirectoryChoiceAndDefault)
{
    const std::string def = "/home/u/Documents/vardo/";
    // The base is worked out on first use and then kept: known turns from no to yes around the
    // first base query, and changing VARDO_DIR from /late to /later afterwards has no effect,
    // though setbase still replaces it. VARDO_DIR comes first, then ORV_DIR, and QU_DIR counts
    // only after the quenta command. A variable that is set but empty still decides, which gives
    // "/".
    RunCases({
        {"nothing but HOME", {"HOME=/home/u"}, {"known", "vardefined", "base", "known", "basevar"},
         "known=no\nvardefined=no\nbase=" + def + "\nknown=yes\nbasevar=VARDO_DIR\n"},
        {"HOME with a slash", {"HOME=/home/u/"}, {"base"}, "base=" + def + "\n"},
        {"no HOME", {}, {"base", "basetext"}, "base=/Documents/vardo/\nbasetext=/Documents/vardo/\n"},
        {"VARDO_DIR wins over ORV_DIR", {"VARDO_DIR=/opt/app", "ORV_DIR=/opt/other", "HOME=/home/u"},
         {"base", "basevar", "vardefined"}, "base=/opt/app/\nbasevar=ORV_DIR\nvardefined=yes\n"},
        {"ORV_DIR alone", {"ORV_DIR=/opt/other/", "HOME=/home/u"}, {"base"}, "base=/opt/other/\n"},
        {"an empty VARDO_DIR counts", {"VARDO_DIR=", "ORV_DIR=/opt/other"}, {"base"}, "base=/\n"},
        {"QU_DIR without Quenta mode", {"QU_DIR=/q", "HOME=/home/u"}, {"base", "vardefined", "family", "mtlvar"},
         "base=" + def + "\nvardefined=no\nfamily=Undefined\nmtlvar=WF_MTL_LIB\n"},
        {"QU_DIR in Quenta mode", {"QU_DIR=/q", "HOME=/home/u"},
         {"quenta", "base", "vardefined", "family", "mtlvar", "basevar", "datavar"},
         "base=/q/\nvardefined=yes\nfamily=Quenta\nmtlvar=QU_MTL_LIB\nbasevar=QU_DIR\ndatavar=QU_DATA_DIR\n"},
        {"VARDO_DIR still wins in Quenta mode", {"QU_DIR=/q", "VARDO_DIR=/v"}, {"quenta", "base"}, "base=/v/\n"},
        {"decided once, set any time", {"HOME=/home/u"},
         {"setenv:VARDO_DIR=/late", "base", "setenv:VARDO_DIR=/later", "base", "setbase:/s", "base", "basetext"},
         "base=/late/\nbase=/late/\nbase=/s/\nbasetext=/s/\n"},
    });
}

TEST(AppDirs, DataDirectoryAndItsExport)
{
    // Written without a final slash, because that is how the value is exported; the data query
    // adds the slash.
    const std::string data = "/home/u/Documents/vardo/workspace/default";
    // Order matters within a row: given says no before the data query and yes after it, because
    // working out the default exports it. When either variable was given at the start, that value
    // is used and the names that were unset stay unset. Changing VARDO_DATA_DIR later has no
    // effect, but setdata moves the data directory, and model and viewpoint follow it.
    RunCases({
        {"the default is exported under three names", {"HOME=/home/u"},
         {"given", "datavar", "data", "env:VARDO_DATA_DIR", "env:ORV_DATA_DIR", "env:QU_DATA_DIR", "given",
          "model", "history"},
         "given=no\ndatavar=VARDO_DATA_DIR\ndata=" + data + "/\nenv:VARDO_DATA_DIR=" + data +
             "\nenv:ORV_DATA_DIR=" + data + "\nenv:QU_DATA_DIR=" + data + "\ngiven=yes\nmodel=" + data +
             "/model/\nhistory=" + data + "/.workspace/dir_history\n"},
        {"the default follows a base set before", {"HOME=/home/u"}, {"setbase:/s", "data"},
         "data=/s/workspace/default/\n"},
        {"VARDO_DATA_DIR as the process started", {"VARDO_DATA_DIR=/data", "ORV_DATA_DIR=/orv"},
         {"data", "env:ORV_DATA_DIR", "env:QU_DATA_DIR", "setenv:VARDO_DATA_DIR=/other", "data", "setdata:/new",
          "data", "model", "viewpoint", "datavar"},
         "data=/data/\nenv:ORV_DATA_DIR=/orv\nenv:QU_DATA_DIR=(undefined)\ndata=/data/\ndata=/new/\n"
         "model=/new/model/\nviewpoint=/new/viewpoint/\ndatavar=VARDO_DATA_DIR\n"},
        {"ORV_DATA_DIR alone", {"ORV_DATA_DIR=/orv/"}, {"datavar", "given", "data", "setdata:/x", "data"},
         "datavar=ORV_DATA_DIR\ngiven=yes\ndata=/orv/\ndata=/x/\n"},
        {"configuration and volume under the data directory", {"VARDO_DATA_DIR=/data"}, {"config", "volume"},
         "config=/data/default/\nvolume=/data/volume/\n"},
        {"configuration and volume of their own",
         {"VARDO_DATA_DIR=/data", "V_CONFIG_DIR=/cfg", "V_VOLUME_DIR=/vol/"}, {"config", "volume"},
         "config=/cfg/\nvolume=/vol/\n"},
        {"the virtual environment", {"VARDO_DATA_DIR=/data/", "VARDO_DIR=/b", "PATH=/bin:/usr/bin"},
         {"virtual:VARDO_DATA_DIR", "virtual:VARDO_DIR", "virtual:PATH", "virtual:NOPE"},
         "virtual:VARDO_DATA_DIR=/data\nvirtual:VARDO_DIR=/b\nvirtual:PATH=/bin:/usr/bin\n"
         "virtual:NOPE=(undefined)\n"},
    });
}

TEST(AppDirs, TrelvikDirectoriesAgree)
{
    // The trelvik command has to come first, since it fills in the variables that the two env
    // queries then print.
    const std::vector<std::string> show{"trelvik", "env:VARDO_TRELVIK_DIR", "env:ORV_TRELVIK_DIR"};
    // Only the missing variable is written. The given one keeps its spelling and the copy loses
    // its final slash: /t/ stays as it is and the other becomes /t. For the root nothing may be
    // stripped, or the copy would be empty.
    RunCases({
        {"VARDO first", {"VARDO_TRELVIK_DIR=/t/", "ORV_TRELVIK_DIR=/o"}, show,
         "env:VARDO_TRELVIK_DIR=/t/\nenv:ORV_TRELVIK_DIR=/t\n"},
        {"ORV alone", {"ORV_TRELVIK_DIR=/o/"}, show, "env:VARDO_TRELVIK_DIR=/o\nenv:ORV_TRELVIK_DIR=/o/\n"},
        {"neither", {}, show, "env:VARDO_TRELVIK_DIR=/var/tmp/trelvik\nenv:ORV_TRELVIK_DIR=/var/tmp/trelvik\n"},
        {"the root stays the root", {"VARDO_TRELVIK_DIR=/"}, show,
         "env:VARDO_TRELVIK_DIR=/\nenv:ORV_TRELVIK_DIR=/\n"},
    });
}

// A settings record over strings and an environment of the test's own.
struct Record {
    ZtStr vardo, orv, dataDefault, base, defaultBase;
    bool quenta = false;
    MapEnv env;
    // The record holds addresses of the members above, so a Record must be used where it was made;
    // a copy would still refer to the strings of the first one.
    ZtDirSettings settings{&vardo, &orv, &dataDefault, &base, &env, &quenta, &defaultBase};
};

TEST(AppDirs, SettingsRecordsReadAndExportThroughTheirOwnEnvironment)
{
    Record r;
    r.env.values = {{"HOME", "/h"}, {"ORV_DIR", "/o/"}, {"OTHER", "x"}};
    EXPECT_EQ(ZtAppBaseDir(r.settings), "/o/");
    // No data directory is given, so it is built from the base: /o/ plus workspace/default/.
    EXPECT_EQ(ZtDataDir(r.settings), "/o/workspace/default/");
    EXPECT_EQ(r.env.values["VARDO_DATA_DIR"], "/o/workspace/default");
    EXPECT_EQ(r.env.values["ORV_DATA_DIR"], "/o/workspace/default");
    EXPECT_EQ(r.env.values["QU_DATA_DIR"], "/o/workspace/default");
    // The record's own string is filled as well, with the final slash that the exported values
    // above lack.
    EXPECT_EQ(r.orv, "/o/workspace/default/");

    VirtualEnv view(&r.settings);
    struct Case {
        const char* name;
        const char* expected;  // null: undefined
    };
    // The view answers the directory names from the settings, without the final slash, and passes
    // other names such as OTHER on to the environment. Names are case sensitive, so vardo_dir is
    // simply an undefined variable.
    const Case cases[] = {
        {"VARDO_DATA_DIR", "/o/workspace/default"},
        {"VARDO_DIR", "/o"},
        {"OTHER", "x"},
        {"vardo_dir", nullptr},
        {"MISSING", nullptr},
    };
    for (const Case& c : cases) {
        char* value = view.get(c.name);
        if (c.expected == nullptr)
            EXPECT_EQ(value, nullptr) << c.name;
        else
            EXPECT_STREQ(value, c.expected) << c.name;
        // The returned string belongs to the caller and is released with free; for an undefined
        // name this is free(nullptr), which does nothing.
        std::free(value);
    }
    view.set("VARDO_DIR", "/elsewhere");
    // The base was settled by the first query of this test, so setting the variable through the
    // view cannot move it any more.
    EXPECT_EQ(ZtAppBaseDir(r.settings), "/o/");

    // A given data directory is used as it is and nothing is exported.
    Record given;
    given.vardo = ZtStr("/d");
    EXPECT_EQ(ZtDataDir(given.settings), "/d/");
    // Had the default been exported here too, the map would now hold the three data directory
    // names.
    EXPECT_TRUE(given.env.values.empty());

    EXPECT_EQ(ZtWithTrailingSlash(ZtStr("a")), "a/");
    EXPECT_EQ(ZtWithTrailingSlash(ZtStr("a/")), "a/");
    // An empty path becomes the root, which is also how an empty VARDO_DIR ends up as "/" in the
    // cases above.
    EXPECT_EQ(ZtWithTrailingSlash(ZtStr("")), "/");
}

} // namespace

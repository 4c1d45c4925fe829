// Script and application finders: the Tcl search path (VARDO_TCL or the
// default with the program-relative directory), the candidate order with the
// upper-case sub-directory, the first existing candidate; the application
// search order (bin, beside the program, PATH) with its report of where it
// looked, and the launcher, which starts the found program without a shell
// and reports one that cannot be started. The process forms run in
// comp_finder_probe with a prepared directory tree and environment.

#include "foundation/ZtFinders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MapEnv.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Record {
    ZtStr vardo, orv, dataDefault, base, defaultBase;
    bool quenta = false;
    MapEnv env;
    ZtDirSettings settings{&vardo, &orv, &dataDefault, &base, &env, &quenta, &defaultBase};
};

class FixedExecutable : public ZtTclScriptFinder::ExecutableFinder {
  public:
    explicit FixedExecutable(const char* path) : path_(path) {}
    ZtStr executablePath() const override { return path_; }

  private:
    ZtStr path_;
};

// Answers true for the paths it is given and records every question.
class ListedFiles : public ZtTclScriptFinder::ExistenceChecker {
  public:
    explicit ListedFiles(std::vector<std::string> present) : present_(std::move(present)) {}
    bool exists(const ZtStr& path) const override
    {
        asked.push_back(path.cStr());
        for (const std::string& p : present_) {
            if (p == path.cStr())
                return true;
        }
        return false;
    }
    mutable std::vector<std::string> asked;

  private:
    std::vector<std::string> present_;
};

std::vector<std::string> Texts(const ZtDArray<ZtStr>& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.count(); ++i)
        texts.push_back(array[i].isNull() ? "(null)" : array[i].cStr());
    return texts;
}

using Strings = std::vector<std::string>;

TEST(Finders, SplittingASearchPath)
{
    struct Case {
        const char* text;
        Strings pieces;
    };
    const Case cases[] = {
        {"a:b::c", {"a", "b", "c"}}, {"", {}}, {":", {}}, {"/x", {"/x"}}, {"a:", {"a"}}, {"::a::", {"a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(ZtSplitSearchPath(ZtStr(c.text))), c.pieces) << c.text;
    EXPECT_TRUE(Texts(ZtSplitSearchPath(ZtStr())).empty());
}

TEST(Finders, ProgramRelativeTclDirectory)
{
    struct Case {
        const char* exe;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/app/bin/prog", "/opt/app/lib/tcl"},
        {"/bin/prog", "/lib/tcl"},
        {"/prog", "/lib/tcl"},
        {"bin/prog", "./lib/tcl"},
        {"prog", "../lib/tcl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZtExeRelativeTclDir(ZtStr(c.exe)), c.expected) << c.exe;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ZtExeRelativeTclDir(ZtStr()), "../lib/tcl");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not get path of executable\n");
}

TEST(Finders, TclSearchPathAndCandidates)
{
    FixedExecutable exe("/opt/app/bin/prog");
    struct Case {
        const char* what;
        const char* tcl;  // VARDO_TCL, null: undefined
        Strings search;
    };
    const Case cases[] = {
        {"the default", nullptr, {"/d/tcl", "/b/lib/tcl", "/opt/app/lib/tcl"}},
        {"the variable, empty pieces dropped", "a:b::c", {"a", "b", "c"}},
        {"references in the variable", "$VARDO_DIR/x:$HOME/y:$NOPE/z:$VARDO_DATA_DIR",
         {"/b/x", "/h/y", "$NOPE/z", "/d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record r;
        r.vardo = ZtStr("/d/");
        r.base = ZtStr("/b/");
        r.env.values["HOME"] = "/h/";
        if (c.tcl != nullptr)
            r.env.values["VARDO_TCL"] = c.tcl;
        ZtTclScriptFinder finder(&r.settings, &exe, ZtStr("anim"));
        EXPECT_EQ(Texts(finder.searchPath()), c.search);
    }

    Record r;
    r.env.values["VARDO_TCL"] = "/one:/two";
    ZtTclScriptFinder finder(&r.settings, &exe, ZtStr("anim"));
    EXPECT_FALSE(finder.upperCaseToo());
    EXPECT_EQ(Texts(finder.candidateDirs()), (Strings{"/one/anim", "/one", "/two/anim", "/two"}));
    finder.setUpperCaseToo(true);
    const Strings all{"/one/anim/s.tcl", "/one/ANIM/s.tcl", "/one/s.tcl",
                      "/two/anim/s.tcl", "/two/ANIM/s.tcl", "/two/s.tcl"};
    EXPECT_EQ(Texts(finder.candidatePaths(ZtStr("s.tcl"))), all);

    ListedFiles last({"/two/s.tcl"});
    EXPECT_EQ(finder.find(ZtStr("s.tcl"), last), "/two/s.tcl");
    EXPECT_EQ(last.asked, all);
    ListedFiles twoOfThem({"/two/anim/s.tcl", "/one/ANIM/s.tcl"});
    EXPECT_EQ(finder.find(ZtStr("s.tcl"), twoOfThem), "/one/ANIM/s.tcl");
    EXPECT_EQ(twoOfThem.asked.size(), 2u) << "the search went on after a hit";
    EXPECT_TRUE(finder.find(ZtStr("s.tcl"), ListedFiles({})).isNull());

    // Without a sub-directory every search directory is a candidate once.
    ZtTclScriptFinder plain(&r.settings, &exe, ZtStr(""));
    EXPECT_EQ(Texts(plain.candidateDirs()), (Strings{"/one", "/two"}));
}

ChildResult RunProbe(const std::vector<std::string>& env, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{std::string(MORLOX_PROBE_DIR) + "/comp_finder_probe"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    options.env = &env;
    ChildResult r = RunChild(argv, options);
    if (!r.started)
        ADD_FAILURE() << "cannot start " << argv[0];
    return r;
}

// Waits up to 10 s for a file that a launched program writes.
std::string AwaitFile(const std::string& path)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path) ? ReadWhole(path) : "(never written)";
}

void WriteFile(const std::string& path, const std::string& text, fs::perms perms)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

class FinderProbeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zt_findersXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        base = top + "/base";
        const fs::perms exec = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
        const std::string app = ReadWhole(std::string(MORLOX_STANDIN_DIR) + "/zt_standin_app");
        ASSERT_FALSE(app.empty());
        WriteFile(base + "/bin/app1", app, exec);
        WriteFile(base + "/bin/noexec", "not a program\n", fs::perms::owner_read | fs::perms::owner_write);
        WriteFile(top + "/p2/app1", "#!/bin/sh\necho 'from PATH' > \"$1\"\n", exec);
        WriteFile(top + "/p2/app2", app, exec);
        fs::create_directories(top + "/p1");
        probeDir = fs::canonical(MORLOX_PROBE_DIR).string();
        env = {"VARDO_DIR=" + base, "PATH=" + top + "/p1:" + top + "/p2:/usr/bin:/bin"};
    }
    void TearDown() override { fs::remove_all(top); }

    std::string top;
    std::string base;
    std::string probeDir;
    std::vector<std::string> env;
};

TEST_F(FinderProbeTest, ApplicationsAreFoundInBinBesideTheProgramAndOnPath)
{
    ChildResult r = RunProbe(env, {"bindir", "dirs", "find:app1", "path:app1", "find:app2", "path:app2",
                                 "find:comp_dirs_probe", "find:sh"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "bindir=" + base + "/bin/\ndirs=" + base + "/bin/ " + probeDir + "\nfind:app1=" + base +
                         "/bin/\npath:app1=" + base + "/bin/app1\nfind:app2=" + top + "/p2\npath:app2=" + top +
                         "/p2/app2\nfind:comp_dirs_probe=" + probeDir + "\nfind:sh=/usr/bin\n");
    EXPECT_EQ(r.err, "");

    ChildResult missing = RunProbe(env, {"find:nope", "path:nope"});
    EXPECT_EQ(missing.out, "find:nope=(null)\npath:nope=(null)\n");
    const std::string report = "Couldn't find application nope\n  looked in " + base + "/bin/\n  looked in " +
                               probeDir + "\n  looked in " + top + "/p1\n  looked in " + top +
                               "/p2\n  looked in /usr/bin\n  looked in /bin\n";
    EXPECT_EQ(missing.err, report + report);

    // PATH is only needed once bin and the program's directory are searched.
    ChildResult noPath = RunProbe({"VARDO_DIR=" + base}, {"find:app1", "find:nope"});
    EXPECT_EQ(noPath.exitCode, 1);
    EXPECT_EQ(noPath.out, "find:app1=" + base + "/bin/\n");
    EXPECT_EQ(noPath.err, "Environment variable 'PATH' not defined.\n");
}

TEST_F(FinderProbeTest, TheLauncherStartsTheFoundProgramWithoutAShell)
{
    const std::string out1 = top + "/out1";
    const std::string out2 = top + "/out2";
    ChildResult r = RunProbe(env, {"launch:app1 " + out1 + " one\ttwo",
                                 "launch:app2 " + out2 + " ;touch $(touch " + top + "/pwned) 'q' \"x y\""});
    EXPECT_EQ(r.out, "launch:app1 " + out1 + " one\ttwo=started\nlaunch:app2 " + out2 + " ;touch $(touch " +
                         top + "/pwned) 'q' \"x y\"=started\n");
    EXPECT_EQ(r.err, "");
    // The copy in bin, not the one on PATH.
    EXPECT_EQ(AwaitFile(out1), "one\ntwo\n");
    EXPECT_EQ(AwaitFile(out2), ";touch\n$(touch\n" + top + "/pwned)\n'q'\n\"x\ny\"\n");
    EXPECT_FALSE(fs::exists(top + "/pwned"));

    ChildResult bad = RunProbe(env, {"launch:noexec x", "launch:missing y", "launch: "});
    EXPECT_EQ(bad.out, "launch:noexec x=failed\nlaunch:missing y=failed\nlaunch: =failed\n");
    EXPECT_EQ(bad.err.substr(0, 24), "Couldn't execute noexec ");
    EXPECT_NE(bad.err.find("Couldn't find application missing\n"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.substr(bad.err.size() - 19), "Couldn't execute  \n");
}

TEST_F(FinderProbeTest, ProcessTclSearchUsesTheDataAndBaseDirectories)
{
    const fs::perms file = fs::perms::owner_read | fs::perms::owner_write;
    WriteFile(top + "/data/tcl/anim/s.tcl", "", file);
    WriteFile(base + "/lib/tcl/t.tcl", "", file);
    WriteFile(top + "/data/tcl/ANIM/u.tcl", "", file);
    std::vector<std::string> withData = env;
    withData.push_back("VARDO_DATA_DIR=" + top + "/data");
    ChildResult r = RunProbe(withData, {"tcl:s.tcl:anim", "tcl:t.tcl:anim", "tcl:u.tcl:anim", "tcl:u.tcl:anim:upper",
                                      "tcldir", "tcllib"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "tcl:s.tcl:anim=" + top + "/data/tcl/anim/s.tcl\ntcl:t.tcl:anim=" + base +
                         "/lib/tcl/t.tcl\ntcl:u.tcl:anim=(null)\ntcl:u.tcl:anim:upper=" + top +
                         "/data/tcl/ANIM/u.tcl\ntcldir=" + base + "/lib/tcl/\ntcllib=" + base + "/tcllib/\n");

    // Without lib/tcl in the base directory, the one beside the program.
    fs::remove_all(base + "/lib");
    ChildResult beside = RunProbe(withData, {"tcldir"});
    EXPECT_EQ(beside.out, "tcldir=" + fs::path(probeDir).parent_path().string() + "/lib/tcl/\n");
}

} // namespace

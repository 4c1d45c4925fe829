// The morlox program from end to end: each case runs the built binary in a
// fresh directory holding the OBJ set, with a fixed environment, and
// compares the exit status, standard output, standard error and every file
// written byte for byte with files written by hand; files that must not be
// written are checked to be absent. The cases cover the default options,
// scaling with another transform, matching by texture coordinates, a
// compressed model, a model without blend shapes, the banner, the usage
// text, refused values and names, missing and broken input files, a blend
// shape of the wrong vertex count, a failed texture match and files that
// cannot be written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Binary()
{
    fs::path probes(MORLOX_PROBE_DIR);
    return (probes.parent_path() / "morlox").string();
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Expected(const std::string& name)
{
    fs::path path = fs::path(MORLOX_TEST_DATA) / "expected" / name;
    EXPECT_TRUE(fs::exists(path)) << path;
    return ReadFile(path);
}

// Runs the program in dir with stdout and stderr going to files there; the
// exit status, or -1 when it did not exit normally.
int Run(const std::string& program, const std::vector<std::string>& args, const fs::path& dir,
        const fs::path& outFile, const fs::path& errFile, bool withHome = true)
{
    std::vector<std::string> envText = {"PATH=/usr/local/bin:/usr/bin:/bin"};
    if (withHome) {
        envText.push_back("HOME=" + dir.string());
        envText.push_back("WF_MTL_LIB=" + (dir / "default.mtl").string());
    }
    if (const char* asan = std::getenv("ASAN_OPTIONS")) envText.push_back(std::string("ASAN_OPTIONS=") + asan);
    if (const char* ubsan = std::getenv("UBSAN_OPTIONS"))
        envText.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RunDir {
  public:
    RunDir()
    {
        char pattern[] = "/tmp/morlox_run_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        dir = made ? made : "/tmp";
        fs::copy(fs::path(MORLOX_TEST_DATA) / "run", dir / "in", fs::copy_options::recursive);
        work = dir / "in";
    }
    ~RunDir() { fs::remove_all(dir); }

    fs::path dir;
    fs::path work;
};

struct Output {
    const char* file;      // written by the run, relative to its directory
    const char* expected;  // fixture under expected/
    bool compressed;
};

struct RunCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool generates;  // "Generating model." on standard output
    std::vector<Output> outputs;
    std::vector<const char*> absent;
    std::vector<const char*> makeDirs;
};

const std::vector<const char*> kNothing = {"face.mdl", "face.dof", "x.mdl", "x.dof"};

std::string Gunzip(const fs::path& file, const fs::path& dir)
{
    fs::path out = dir / "gunzip.out";
    fs::path err = dir / "gunzip.err";
    int status = Run("/bin/gzip", {"-dc", file.string()}, dir, out, err);
    EXPECT_EQ(status, 0) << ReadFile(err);
    return ReadFile(out);
}

void Check(const RunCase& c)
{
    SCOPED_TRACE(c.name);
    RunDir run;
    for (const char* d : c.makeDirs) fs::create_directories(run.work / d);
    fs::path out = run.dir / "stdout";
    fs::path err = run.dir / "stderr";
    int status = Run(Binary(), c.args, run.work, out, err);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(ReadFile(out), c.generates ? "Generating model.\n" : "");
    // Messages that name absolute paths name them under the run's directory,
    // whose name always has the same length, so texts wrap alike.
    std::string expectedErr = Expected(std::string(c.name) + ".stderr");
    for (size_t at; (at = expectedErr.find("@DIR@")) != std::string::npos;)
        expectedErr.replace(at, 5, run.work.string());
    EXPECT_EQ(ReadFile(err), expectedErr);
    for (const Output& o : c.outputs) {
        fs::path written = run.work / o.file;
        ASSERT_TRUE(fs::exists(written)) << o.file;
        std::string text = o.compressed ? Gunzip(written, run.dir) : ReadFile(written);
        EXPECT_EQ(text, Expected(o.expected)) << o.file;
    }
    for (const char* a : c.absent) EXPECT_FALSE(fs::exists(run.work / a)) << a;
}

TEST(ToolRun, WritesModelAndMapping)
{
    const RunCase cases[] = {
        {"default",
         {"face.mdl", "face", "neutral.obj", "smile.obj", "blink.obj"},
         0,
         true,
         {{"face.mdl", "face.mdl", false}, {"face.dof", "face.dof", false}},
         {},
         {}},
        {"scale_rz",
         {"-scale", "2", "-transform", "rz", "out/face.mdl", "face", "neutral.obj", "smile.obj",
          "blink.obj"},
         0,
         true,
         {{"out/face.mdl", "scaled.mdl", false}, {"out/face.dof", "rz.dof", false}},
         {"face.dof"},
         {"out"}},
        // The blend files list vertices, texture coordinates and faces in
        // another order; matched, they give the same model as the default.
        {"by_tex",
         {"-by_tex", "face.mdl", "face", "neutral.obj", "shuffled/smile.obj", "shuffled/blink.obj"},
         0,
         true,
         {{"face.mdl", "face.mdl", false}, {"face.dof", "face.dof", false}},
         {},
         {}},
        {"unmatched",
         {"face.mdl", "face", "neutral.obj", "shuffled/smile.obj", "shuffled/blink.obj"},
         0,
         true,
         {{"face.mdl", "unmatched.mdl", false}},
         {},
         {}},
        {"compressed",
         {"face.mdl.gz", "face", "neutral.obj", "smile.obj", "blink.obj"},
         0,
         true,
         {{"face.mdl.gz", "face.mdl", true}, {"face.mdl.dof", "face.dof", false}},
         {"face.dof"},
         {}},
        // A blend file whose material library is missing: the warning comes
        // right after its own lines and the run goes on.
        {"warning",
         {"face.mdl", "face", "neutral.obj", "warned/smile.obj", "blink.obj"},
         0,
         true,
         {{"face.mdl", "face.mdl", false}, {"face.dof", "face.dof", false}},
         {},
         {}},
        // Blend files that bring a material of their own and name one their
        // library lacks: both materials join the model in file order, and
        // the warning comes right after the lines of its file.
        {"blend_materials",
         {"face.mdl", "face", "neutral.obj", "extra/smile.obj", "extra/blink.obj"},
         0,
         true,
         {{"face.mdl", "blend_materials.mdl", false}, {"face.dof", "face.dof", false}},
         {},
         {}},
        {"solo",
         {"-by_tex", "face.mdl", "face", "neutral.obj"},
         0,
         true,
         {{"face.mdl", "solo.mdl", false}, {"face.dof", "solo.dof", false}},
         {},
         {}},
    };
    for (const RunCase& c : cases) Check(c);
}

TEST(ToolRun, StopsBeforeReadingAnything)
{
    const RunCase cases[] = {
        {"banner", {"-v"}, 1, false, {}, kNothing, {}},
        {"usage", {"face.mdl", "face", "neutral.obj"}, 1, false, {}, kNothing, {}},
        {"usage", {"-v", "face.mdl"}, 1, false, {}, kNothing, {}},
        {"bad_scale", {"-scale", "nan", "face.mdl", "face", "neutral.obj"}, 1, false, {}, kNothing, {}},
        {"bad_scale", {"-scale", "0", "face.mdl", "face", "neutral.obj"}, 1, false, {}, kNothing, {}},
        {"bad_transform", {"-transform", "TY", "face.mdl", "face", "neutral.obj"}, 1, false, {},
         kNothing, {}},
        {"body_slider", {"face.mdl", "smile", "neutral.obj", "smile.obj"}, 1, false, {}, kNothing, {}},
        {"same_sliders", {"face.mdl", "face", "neutral.obj", "smile.obj", "shuffled/smile.obj"}, 1,
         false, {}, kNothing, {}},
        {"dof_model", {"face.dof", "face", "neutral.obj", "smile.obj"}, 1, false, {}, kNothing, {}},
    };
    for (const RunCase& c : cases) Check(c);
}

TEST(ToolRun, BadInputEndsWithItsMessage)
{
    const RunCase cases[] = {
        {"missing", {"x.mdl", "face", "neutral.obj", "nothere.obj"}, 1, true, {}, kNothing, {}},
        {"wrong_count", {"x.mdl", "face", "neutral.obj", "short.obj"}, 1, true, {}, kNothing, {}},
        {"no_match", {"-by_tex", "x.mdl", "face", "neutral.obj", "rotated/smile.obj"}, 1, true, {},
         kNothing, {}},
        {"truncated_blend", {"x.mdl", "face", "neutral.obj", "truncated.obj"}, 1, true, {},
         kNothing, {}},
        {"truncated_neutral", {"x.mdl", "face", "truncated.obj", "smile.obj"}, 1, true, {},
         kNothing, {}},
        {"out_of_range", {"x.mdl", "face", "neutral.obj", "outofrange.obj"}, 1, true, {}, kNothing,
         {}},
        {"empty", {"x.mdl", "face", "empty.obj", "smile.obj"}, 1, true, {}, kNothing, {}},
        {"garbage", {"x.mdl", "face", "neutral.obj", "garbage.obj"}, 1, true, {}, kNothing, {}},
        {"no_dir", {"nodir/x.mdl", "face", "neutral.obj", "smile.obj"}, 1, true, {},
         {"nodir", "x.dof"}, {}},
        {"file_as_dir", {"neutral.obj/x.mdl", "face", "neutral.obj", "smile.obj"}, 1, true, {},
         kNothing, {}},
        // The model is written; its mapping cannot be, as a directory
        // stands in its place.
        {"dof_unwritable", {"x.mdl", "face", "neutral.obj", "smile.obj"}, 1, true,
         {{"x.mdl", "smile.mdl", false}}, {}, {"x.dof"}},
    };
    for (const RunCase& c : cases) Check(c);
}

// Without HOME (and without a library variable) a blend file that names no
// material library ends the run when its default library is looked for:
// the lines of the files before it come first, none of those after it.
TEST(ToolRun, WithoutHomeTheDefaultLibraryEndsTheRunInItsPlace)
{
    RunDir run;
    fs::path out = run.dir / "stdout";
    fs::path err = run.dir / "stderr";
    int status = ::Run(Binary(),
                       {"x.mdl", "face", "neutral.obj", "smile.obj", "nolib/wink.obj", "blink.obj"},
                       run.work, out, err, false);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadFile(out), "Generating model.\n");
    EXPECT_EQ(ReadFile(err), Expected("no_home.stderr"));
    for (const char* a : kNothing) EXPECT_FALSE(fs::exists(run.work / a)) << a;
}

} // namespace

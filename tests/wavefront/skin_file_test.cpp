// The skin file: which material library goes with an OBJ file ("mtllib"
// beside the OBJ file first, then as written; without "mtllib" the default
// library, read only when it exists), the base directory of the library,
// a library that cannot be read demoted to a warning with the reader's
// messages below it, and an OBJ file that cannot be read leaving the
// library untouched. Every load runs in a child process with its own
// current directory and environment.

#include "wavefront/ZaWFSkinFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"

namespace {

// A file that cannot be opened gives an empty string rather than a failure, so a missing file
// shows up in the caller's comparison.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces a file of that name. The parent directory must exist already, since the stream does not
// create it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string Sample(const char* name)
{
    return ReadWhole(std::string(MORLOX_TEST_DATA) + "/mtl/samples/" + name);
}

class TempDir {
  public:
    TempDir()
    {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array, and
        // afterwards it holds the directory's name.
        char tmpl[] = "/tmp/za_skin_testXXXXXX";
        path_ = mkdtemp(tmpl) ? tmpl : "";
        // The probe prints resolved paths; a /tmp behind a link would not match.
        char* real = realpath(path_.c_str(), nullptr);
        // realpath allocates its result with malloc, hence free. On null, path_ keeps the name
        // that mkdtemp made.
        if (real != nullptr) {
            path_ = real;
            std::free(real);
        }
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The leading :: selects the POSIX call; without it the name would find this member. One level
    // is made per call, so parents come first.
    void mkdir(const std::string& name) const { ::mkdir(file(name).c_str(), 0755); }

  private:
    std::string path_;
};

// Runs the skin probe on objPath in directory cwd with exactly env.
std::string LoadInChild(const std::string& cwd, const std::string& objPath, const std::vector<std::string>& env)
{
    char outName[] = "/tmp/za_skin_outXXXXXX";
    // The descriptor is opened before the fork so that the child inherits it; the parent reads the
    // file back by name once the child has ended.
    int out = mkstemp(outName);
    std::string probe = std::string(MORLOX_PROBE_DIR) + "/mtl_skin_load";
    // execve wants non-const pointers and a null entry at the end. The pointers refer to the
    // caller's strings, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(probe.c_str()), const_cast<char*>(objPath.c_str()), nullptr};
    // The child sees env and nothing else, so a HOME or WF_MTL_LIB set for the test runner cannot
    // change which library is found.
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Both streams go to the same file, so unexpected text on stderr also breaks the
        // comparison.
        dup2(out, 1);
        dup2(out, 2);
        // The directory changes before execve, so a relative objPath resolves against cwd. _exit
        // leaves without flushing the stdio buffers copied from the parent or running its exit
        // handlers.
        if (chdir(cwd.c_str()) != 0)
            _exit(3);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int raw = 0;
    // Waiting first guarantees that the probe's output is complete before it is read.
    waitpid(pid, &raw, 0);
    close(out);
    std::string text = ReadWhole(outName);
    unlink(outName);
    // An abnormal end becomes part of the text and so fails the comparison: 127 when execve fails,
    // 3 when chdir fails, -1 when a signal ended the probe.
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0)
        text += "exit status " + std::to_string(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1) + "\n";
    return text;
}

const char* const kWhite = "foo Kd=1,1,1 bar Kd=1,1,1 baz Kd=1,1,1";
const char* const kRed = "foo Kd=1,0,0 bar Kd=1,0,0 baz Kd=1,0,0";
const char* const kYellow = "foo Kd=1,1,0 bar Kd=1,1,0 baz Kd=1,1,0";

// The probe's whole output for a load that succeeded ("load 0") with a library read. Nothing
// follows the vertex count, so a single error or warning record makes the comparison fail.
std::string Loaded(const std::string& library, const std::string& baseDir, const std::string& materials)
{
    return "load 0\nlibrary " + library + "\nbaseDir " + baseDir + "\nstamped 1\nmaterials " + materials +
           "\nvertices 8\n";
}

// The mesh loaded but no library did. "materials" has no trailing space because the probe prints
// the space before each name. Tests that expect messages append their "W" and "E" lines to this.
const std::string kNoLibrary = "load 0\nlibrary <null>\nbaseDir <null>\nstamped 0\nmaterials\nvertices 8\n";

// A tree of OBJ files and libraries:
//   cube.obj, cube.mtl (white)        the sample pair
//   red/cube.obj, red/cube.mtl (red)  a library beside the OBJ file
//   lonely/cube.obj                   no cube.mtl beside it
//   missing/cube.obj                  names missing.mtl, which is nowhere
//   plain/cube.obj                    no "mtllib"; plain/default.mtl exists
//   empty/cube.obj                    an "mtllib" without a name
//   bad/cube.obj, bad/cube.mtl        a malformed library
//   home/default.mtl (yellow)         the default library under HOME
class SkinTree : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::string cube = Sample("cube.obj");
        std::string noLib = cube;
        // 16 is the length of "mtllib cube.mtl\n", newline included. If the sample lacked that
        // line, find would give npos and replace would throw, so the setup cannot go on with an
        // unchanged file.
        noLib.replace(noLib.find("mtllib cube.mtl\n"), 16, "");
        std::string emptyLib = cube;
        emptyLib.replace(emptyLib.find("mtllib cube.mtl\n"), 16, "mtllib   \n");
        // These must exist before the files below are written. "nohome" stays empty, to serve as a
        // HOME without a default.mtl.
        for (const char* d : {"red", "lonely", "missing", "plain", "empty", "bad", "home", "nohome"})
            tree.mkdir(d);
        WriteFile(tree.file("cube.obj"), cube);
        WriteFile(tree.file("cube.mtl"), Sample("cube.mtl"));
        WriteFile(tree.file("red/cube.obj"), cube);
        WriteFile(tree.file("red/cube.mtl"), Sample("red/cube.mtl"));
        WriteFile(tree.file("lonely/cube.obj"), cube);
        WriteFile(tree.file("missing/cube.obj"), Sample("cube_mtllib_missing.obj"));
        WriteFile(tree.file("plain/cube.obj"), noLib);
        // A red decoy: the tests expect yellow from HOME for this OBJ file, so a default library
        // wrongly taken from beside it would show in the colours.
        WriteFile(tree.file("plain/default.mtl"), Sample("red/cube.mtl"));
        WriteFile(tree.file("empty/cube.obj"), emptyLib);
        WriteFile(tree.file("bad/cube.obj"), cube);
        // "foo" is complete and the fault comes in "bar", so a reader that kept what it had so far
        // would leave one material behind.
        WriteFile(tree.file("bad/cube.mtl"), "newmtl foo\nKd 1 1 1\nnewmtl bar\nKd white\n");
        WriteFile(tree.file("home/default.mtl"), Sample("yellow.mtl"));
        home = "HOME=" + tree.file("home");
        // This directory is never created, so nothing can be found through the variable.
        noBase = "VARDO_DIR=" + tree.file("nobase");
    }

    TempDir tree;
    std::string home;
    std::string noBase;
};

TEST_F(SkinTree, NamedLibraryBesideTheObjFileThenAsWritten)
{
    const std::string root = tree.path();
    struct Case {
        const char* what;
        std::string cwd;
        std::string obj;
        std::string expected;
    };
    // The base directory follows the OBJ file even when the library comes from elsewhere:
    // lonely/cube.obj run in root reads root's white "cube.mtl" under its relative name, yet
    // baseDir is root/lonely.
    const Case cases[] = {
        {"an OBJ file in the current directory", root, "cube.obj",
         Loaded(root + "/cube.mtl", root, kWhite)},
        {"the library beside the OBJ file wins", root, "red/cube.obj",
         Loaded(root + "/red/cube.mtl", root + "/red", kRed)},
        {"without one beside it, the name as written", root, "lonely/cube.obj",
         Loaded("cube.mtl", root + "/lonely", kWhite)},
        {"an absolute OBJ path from elsewhere", "/", root + "/red/cube.obj",
         Loaded(root + "/red/cube.mtl", root + "/red", kRed)},
        {"dot-dot in the OBJ path", root + "/red", "../lonely/../cube.obj",
         Loaded(root + "/cube.mtl", root, kWhite)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadInChild(c.cwd, c.obj, {home}), c.expected) << c.what;
}

TEST_F(SkinTree, LibraryThatCannotBeReadIsAWarning)
{
    const std::string root = tree.path();
    std::string missingLib = root + "/missing/missing.mtl";
    std::string badLib = root + "/bad/cube.mtl";
    // The chain prints newest first, so the warning stands above the reader's errors that caused
    // it. It names the path beside the OBJ file, not the bare name as written.
    EXPECT_EQ(LoadInChild(root, "missing/cube.obj", {home}),
              kNoLibrary + "W Unable to read material library '" + missingLib + "'.\n" +
                  "E Unable to open \"" + missingLib + "\".\nE File does not exist.\n");
    // A malformed library: the materials read before the failure are
    // dropped with the rest.
    EXPECT_EQ(LoadInChild(root, "bad/cube.obj", {home}),
              kNoLibrary + "W Unable to read material library '" + badLib + "'.\n" + "E Unable to read \"" +
                  badLib + "\".\nE Unknown keyword 'white' in the diffuse attribute section.\n");
}

TEST_F(SkinTree, DefaultLibraryWithoutMtllib)
{
    const std::string root = tree.path();
    std::string noHome = "HOME=" + tree.file("nohome");
    struct Case {
        const char* what;
        std::string obj;
        std::vector<std::string> env;
        std::string expected;
    };
    // WF_MTL_LIB takes precedence over HOME: with "nothing.mtl" no library is read, although
    // home/default.mtl exists. A relative value resolves against the current directory, so
    // "./cube.mtl" gives root's white library and not a file in plain.
    const Case cases[] = {
        // Map names of the default library resolve against the OBJ file's
        // directory, not the library's.
        {"default.mtl under HOME", "plain/cube.obj", {home, noBase},
         Loaded(root + "/home/default.mtl", root + "/plain", kYellow)},
        {"an empty mtllib names no library", "empty/cube.obj", {home, noBase},
         Loaded(root + "/home/default.mtl", root + "/empty", kYellow)},
        {"the library the variable names", "plain/cube.obj", {home, "WF_MTL_LIB=" + root + "/red/cube.mtl"},
         Loaded(root + "/red/cube.mtl", root + "/plain", kRed)},
        {"the variable relative to the current directory", "plain/cube.obj", {home, "WF_MTL_LIB=./cube.mtl"},
         Loaded("./cube.mtl", root + "/plain", kWhite)},
        {"a default library that does not exist is silent", "plain/cube.obj", {noHome, noBase}, kNoLibrary},
        {"a named default library that does not exist is silent", "plain/cube.obj",
         {home, "WF_MTL_LIB=nothing.mtl"}, kNoLibrary},
        {"a malformed default library is a warning", "plain/cube.obj",
         {home, "WF_MTL_LIB=" + root + "/bad/cube.mtl"},
         kNoLibrary + "W Unable to read material library '" + root + "/bad/cube.mtl'.\nE Unable to read \"" +
             root + "/bad/cube.mtl\".\nE Unknown keyword 'white' in the diffuse attribute section.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadInChild(root, c.obj, c.env), c.expected) << c.what;
}

TEST_F(SkinTree, ObjFileThatCannotBeReadLeavesTheLibraryAlone)
{
    const std::string root = tree.path();
    // The face uses vertices 2 and 3 where one vertex exists, so the read fails after "mtllib" was
    // seen. cube.mtl lies beside it and is readable, so an attempt to load it would show.
    WriteFile(tree.file("broken.obj"), "mtllib cube.mtl\nv 1 2 3\nf 1 2 3\n");
    std::string missing = LoadInChild(root, "nothing.obj", {home});
    // The comparison stops before "vertices": how much of the mesh a failed read leaves is not
    // fixed here.
    EXPECT_EQ(missing.substr(0, missing.find("vertices")),
              "load 1\nlibrary <null>\nbaseDir <null>\nstamped 0\nmaterials\n");
    EXPECT_NE(missing.find("E File does not exist."), std::string::npos) << missing;
    std::string broken = LoadInChild(root, "broken.obj", {home});
    EXPECT_EQ(broken.substr(0, broken.find("vertices")),
              "load 1\nlibrary <null>\nbaseDir <null>\nstamped 0\nmaterials\n");
    EXPECT_EQ(broken.find("material library"), std::string::npos) << broken;
}

TEST(ZaWFSkinFile, ReadingAgainReplacesTheLibrary)
{
    // A second read into the same skin neither keeps the first library's
    // materials nor, after a failure, its base directory.
    TempDir dir;
    WriteFile(dir.file("a.mtl"), "newmtl a\n");
    WriteFile(dir.file("b.mtl"), "newmtl b\nKd x\n");
    ZaWFSkinFile skin;
    skin.materialLib = "a.mtl";
    skin.readMaterialLibrary(ZtStr(dir.path().c_str()), ztErrors);
    ASSERT_EQ(skin.library.materials.count(), 1);
    EXPECT_EQ(std::string(skin.library.baseDir.cStr()), dir.path());
    // The same library again: a count of 2 would mean that the second read added to the first.
    skin.readMaterialLibrary(ZtStr(dir.path().c_str()), ztErrors);
    EXPECT_EQ(skin.library.materials.count(), 1);
    // The chain must be empty here, or the warning checked at the end could stem from the earlier
    // reads.
    EXPECT_FALSE(ztErrors.hasRecords());

    // "Kd x" is malformed, so this read fails after a good one; name, base directory and materials
    // must all be gone, not left over from a.mtl.
    skin.materialLib = "b.mtl";
    skin.readMaterialLibrary(ZtStr(dir.path().c_str()), ztErrors);
    EXPECT_EQ(skin.library.materials.count(), 0);
    EXPECT_TRUE(skin.library.name.isNull());
    EXPECT_TRUE(skin.library.baseDir.isNull());
    EXPECT_TRUE(ztErrors.warningPending());
    ztErrors.clear();
}

TEST(ZaWFSkinFile, CopiesTakeTheMeshAndTheLibraryButOnlyAssignmentTheBaseDirectory)
{
    TempDir dir;
    WriteFile(dir.file("m.mtl"), "newmtl skin\nKd 1 0 0\n");
    WriteFile(dir.file("m.obj"), "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\n");
    ZaWFSkinFile skin;
    ASSERT_FALSE(skin.load(dir.file("m.obj").c_str(), false));
    ASSERT_EQ(skin.library.materials.count(), 1);
    // Without a base directory in the source, the check that the copy has none would prove
    // nothing.
    ASSERT_FALSE(skin.library.baseDir.isNull());

    ZaWFSkinFile copy(skin);
    EXPECT_EQ(copy.vertices.size(), skin.vertices.size());
    EXPECT_EQ(copy.elements.size(), skin.elements.size());
    ASSERT_EQ(copy.library.materials.count(), 1);
    // Different pointers with the same name below: the copy has its own material objects.
    EXPECT_NE(copy.library.materials[0], skin.library.materials[0]);
    EXPECT_STREQ(copy.library.materials[0]->name.cStr(), "skin");
    EXPECT_TRUE(copy.library.baseDir.isNull());

    ZaWFSkinFile assigned;
    assigned = skin;
    EXPECT_EQ(assigned.vertices.size(), skin.vertices.size());
    ASSERT_EQ(assigned.library.materials.count(), 1);
    EXPECT_STREQ(assigned.library.baseDir.cStr(), skin.library.baseDir.cStr());
    // Self-assignment must not empty the library before copying from it.
    assigned = assigned;
    EXPECT_EQ(assigned.library.materials.count(), 1);
    ztErrors.clear();
}

}  // namespace

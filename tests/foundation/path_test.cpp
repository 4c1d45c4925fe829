// Path text: directory part, base name, splitting, joining and absolute
// paths, including the quiet cases where a part does not exist (the null
// string, which must not be confused with the empty string), the '\' form,
// and the process-level services (current directory, own executable).

#include "foundation/ZtPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Null strings show as <null> so that a failure tells them from "".
std::string Show(const ZtStr& s)
{
    // Only real text gets quotes. Quoted must build the same form, because the tests compare the
    // two results as text.
    return s.isNull() ? "<null>" : std::string("\"") + s.cStr() + "\"";
}

std::string Quoted(const char* s)
{
    return s == nullptr ? "<null>" : std::string("\"") + s + "\"";
}

struct PartCase {
    const char* path;
    const char* expected;
};

TEST(PathTest, DirNameOfEachShapeOfPath)
{
    // One trailing separator is set aside first: "a/b/c/" gives "a/b", while "abc/" has no other
    // separator and gives null. A '\' separates only where the path has no '/', so "a/b\c" gives
    // "a". The root comes back as "/" even from "\a".
    const PartCase cases[] = {
        {"a/b", "a"},       {"/a", "/"},          {"a/b/c/", "a/b"},  {"abc", nullptr},
        {"abc/", nullptr},  {"/", nullptr},       {"", nullptr},      {nullptr, nullptr},
        {"//", "/"},        {"/a/b", "/a"},       {"a\\b", "a"},      {"a\\b\\c\\", "a\\b"},
        {"\\a", "/"},       {"x\\y/z", "x\\y"},   {"a/b\\c", "a"},    {"./f", "."},
    };
    for (const PartCase& c : cases)
        EXPECT_EQ(Show(ZtDirName(c.path)), Quoted(c.expected)) << "path " << Quoted(c.path);
}

TEST(PathTest, BaseNameOfEachShapeOfPath)
{
    // "abc/" stays whole because no separator comes before the trailing one. In "a//" the text
    // between the two separators is empty, which gives "" and not null.
    const PartCase cases[] = {
        {"a/b/c", "c"},   {"a/b/c/", "c"},  {"abc/", "abc/"}, {"abc", "abc"},
        {"/", "/"},       {"/x", "x"},      {"", nullptr},    {nullptr, nullptr},
        {"a\\b", "b"},    {"a/b\\c", "b\\c"}, {"a/", "a/"},   {"a//", ""},
    };
    for (const PartCase& c : cases)
        EXPECT_EQ(Show(ZtBaseName(c.path)), Quoted(c.expected)) << "path " << Quoted(c.path);
}

TEST(PathTest, SplitPathIntoDirectoryBaseAndExtension)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* base;
        const char* ext;
    };
    // The last dot of the base name starts the extension, so "x.tar.gz" splits into "x.tar" and
    // "gz", and the dot in "dir.d" does not count. "name." has an empty extension, "mesh" a null
    // one.
    const Case cases[] = {
        {"/data/mesh.obj", "/data", "mesh", "obj"},
        {"mesh", nullptr, "mesh", nullptr},
        {"x.tar.gz", nullptr, "x.tar", "gz"},
        {".profile", nullptr, "", "profile"},
        {"name.", nullptr, "name", ""},
        {"/a", "/", "a", nullptr},
        {"dir.d/file", "dir.d", "file", nullptr},
        {"models/blend/smile.obj", "models/blend", "smile", "obj"},
        {"", nullptr, nullptr, nullptr},
        {"c:\\meshes\\face.obj", "c:\\meshes", "face", "obj"},
    };
    for (const Case& c : cases) {
        // The old text shows whether a missing part is really written: for "mesh", dir and ext
        // must become null rather than stay "stale".
        ZtStr dir("stale"), base("stale"), ext("stale");
        ZtSplitPath(c.path, &dir, &base, &ext);
        EXPECT_EQ(Show(dir), Quoted(c.dir)) << "path " << c.path;
        EXPECT_EQ(Show(base), Quoted(c.base)) << "path " << c.path;
        EXPECT_EQ(Show(ext), Quoted(c.ext)) << "path " << c.path;
    }
}

TEST(PathTest, SplitPathFillsOnlyTheRequestedParts)
{
    ZtStr ext;
    ZtSplitPath("/data/mesh.obj", nullptr, nullptr, &ext);
    EXPECT_EQ(Show(ext), "\"obj\"");
    ZtStr base;
    ZtSplitPath(ZtStr("/data/mesh.obj"), nullptr, &base, nullptr);
    EXPECT_EQ(Show(base), "\"mesh\"");
    // base still holds "mesh" from the call before, so a null path must clear it.
    ZtSplitPath(nullptr, nullptr, &base, nullptr);
    EXPECT_TRUE(base.isNull());
}

TEST(PathTest, JoinPathAddsOneSeparator)
{
    struct Case {
        const char* dir;
        const char* name;
        const char* expected;
    };
    // An empty or null directory adds no separator; "/f" would turn a relative name into an
    // absolute one.
    const Case cases[] = {
        {"/tmp/", "f", "/tmp/f"},
        {"/tmp", "f", "/tmp/f"},
        {"/", "etc", "/etc"},
        {"rel", "sub/x", "rel/sub/x"},
        {"", "f", "f"},
        {nullptr, "f", "f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(ZtJoinPath(ZtStr(c.dir), ZtStr(c.name))), Quoted(c.expected))
            << "dir " << Quoted(c.dir);
    EXPECT_EQ(Show(ZtJoinPathExt(ZtStr("/m"), ZtStr("face"), ZtStr("dof"))), "\"/m/face.dof\"");
}

TEST(PathTest, IsAbsolutePath)
{
    EXPECT_TRUE(ZtIsAbsolutePath(ZtStr("/x")));
    EXPECT_TRUE(ZtIsAbsolutePath(ZtStr("/")));
    EXPECT_FALSE(ZtIsAbsolutePath(ZtStr("x/y")));
    EXPECT_FALSE(ZtIsAbsolutePath(ZtStr("")));
    EXPECT_FALSE(ZtIsAbsolutePath(ZtStr()));
}

TEST(PathTest, AbsolutePathNormalisesAgainstTheBase)
{
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    // Each ".." drops the component before it, first from the path and then from the base: in
    // "a/../../b" on "/r/s" the first removes "a", the second "s", leaving "/r/b". An absolute
    // path ignores the base. A trailing separator is dropped, except for the root itself.
    const Case cases[] = {
        {"a/./b/../c", "/root", "/root/a/c"},
        {"/x/", "/root", "/x"},
        {"/", "/root", "/"},
        {"..", "/root", "/"},
        {"../..", "/root/a", "/"},
        {"/a//b///c", "/root", "/a/b/c"},
        {".", "/root/", "/root"},
        {"sub/", "/root", "/root/sub"},
        {"a/../../b", "/r/s", "/r/b"},
        {"x", "/", "/x"},
        // Nothing lies above the root: ".." there stays at "/".
        {"/..", "/root", "/"},
        {"/../etc", "/root", "/etc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(ZtAbsolutePath(c.path, c.base)), Quoted(c.expected))
            << "path " << c.path << " base " << c.base;
}

TEST(PathTest, AbsolutePathOfARelativeNameUsesTheCurrentDirectory)
{
    ZtStr cwd = ZtCurrentDir();
    ASSERT_FALSE(cwd.isNull());
    // In the root directory the expected text below would start with "//", so the test needs
    // another working directory.
    ASSERT_NE(std::string(cwd.cStr()), "/");
    EXPECT_EQ(Show(ZtAbsolutePath("x/./y", nullptr)), "\"" + std::string(cwd.cStr()) + "/x/y\"");
    // A relative base is itself taken from the current directory instead of
    // being expanded against itself without end.
    EXPECT_EQ(Show(ZtAbsolutePath("f", "sub")), "\"" + std::string(cwd.cStr()) + "/sub/f\"");
}

TEST(PathTest, AbsolutePathOfAVeryDeepPath)
{
    // Of the 20000 components ".." removes one, which leaves 19999 of two characters plus "/x":
    // 40000 in all. That is far beyond PATH_MAX on Linux, so a fixed buffer of that size would not
    // do.
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "/d";
    deep += "/../x";
    ZtStr result = ZtAbsolutePath(deep.c_str(), nullptr);
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(result.length(), 19999 * 2 + 2);
}

TEST(PathTest, CurrentDirIsTheAbsoluteWorkingDirectory)
{
    char buffer[PATH_MAX];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(Show(ZtCurrentDir()), Quoted(buffer));
}

// EXPECT_EXIT runs the block in a child process, so the test program keeps its own directory.
// Status 2 means the set-up failed and 0 that ZtCurrentDir returned; both fail the test, which
// wants status 1 and just this one message on stderr.
TEST(PathTest, CurrentDirEndsTheProcessWhenTheDirectoryIsGone)
{
    // A child removes its own working directory, so that getcwd fails.
    EXPECT_EXIT(
        {
            char tmpl[] = "/tmp/zt_path_cwdXXXXXX";
            if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0 || rmdir(tmpl) != 0)
                std::_Exit(2);
            ZtCurrentDir();
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "^Could not get absolute path of current working directory.\n$");
}

TEST(PathTest, ExecutablePathNamesThisProgram)
{
    ZtStr exe = ZtExecutablePath();
    ASSERT_FALSE(exe.isNull());
    EXPECT_TRUE(ZtIsAbsolutePath(exe));
    // The path is longer than the first buffer, so it was read whole only
    // when the buffer grew.
    EXPECT_GT(exe.length(), 10);
    struct stat self, named;
    // stat follows the link to the running file, so both calls must reach one file and give the
    // same inode number.
    ASSERT_EQ(stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(stat(exe.cStr(), &named), 0);
    EXPECT_EQ(self.st_ino, named.st_ino);
    // Ties the test to the name of its own binary: renaming the build target means changing this
    // text.
    EXPECT_EQ(Show(ZtBaseName(exe)), "\"foundation_path_test\"");
}

} // namespace

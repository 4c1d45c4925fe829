// File checks and file-system operations: the exact messages of the
// readability and writability checks and the order in which they land on the
// chain (cause first, the message naming the file on top), the predicates,
// compressed names, copying, the directory maker, modification stamps and
// the whole-file byte buffer. Checks that need permission bits to count run
// in a probe that gives up root first.

#include "foundation/ZtFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "tests/support/ChildProcess.h"

// Compares the probe's output, or skips when the probe cannot give up root.
#define EXPECT_UNPRIVILEGED(call, expected)                       \
    do {                                                          \
        std::string out_ = (call);                                \
        if (out_ == kCannotDrop)                                  \
            GTEST_SKIP() << "cannot run as an ordinary user";     \
        EXPECT_EQ(out_, expected);                                \
    } while (0)

namespace {

// Null and empty must stay apart in the comparisons: a null string gives <null> without quotes, an
// empty one gives a pair of quotes, and the text <null> itself would come out quoted.
std::string Show(const ZtStr& s)
{
    return s.isNull() ? "<null>" : std::string("\"") + s.cStr() + "\"";
}

// The chain newest first, each record as "E text" or "W text".
std::vector<std::string> Records(const ZtError& chain)
{
    std::vector<std::string> out;
    // Element 0 is the record posted last, so an expected list reads from the message naming the
    // file down to its cause, the reverse of posting order.
    for (const ZtErrorRecord* r = chain.newest(); r != nullptr; r = r->next())
        out.push_back(std::string(r->isError() ? "E " : "W ") + r->text().cStr());
    return out;
}

// Truncation replaces whatever the file held, and the stream closes on return, so the bytes are
// visible to the next call that opens or stats the file.
void WriteWhole(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs a probe with the given arguments (and working directory) and returns
// its standard output; the exit status goes to *status.
std::string RunProbe(const std::vector<std::string>& args, const std::string& cwd, int* status)
{
    ChildOptions options;
    options.cwd = cwd;
    ChildResult r = RunChild(args, options);
    *status = r.exitCode;
    return r.out;
}

// Each test gets a fresh directory and starts with an empty ztErrors. That chain is process-wide,
// so records left by one test would otherwise turn up in the comparisons of the next.
class FileTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array,
        // and dir_ can be taken from it only after the call.
        char tmpl[] = "/tmp/zt_file_testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // An unprivileged probe must be able to pass through.
        chmod(tmpl, 0755);
        ztErrors.clear();
    }
    void TearDown() override
    {
        ztErrors.clear();
        // The error_code overloads do not throw, so a cleanup step that fails cannot fail the
        // test.
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::all, ignored);
        // Tests leave directories with mode 0555, and an ordinary user cannot delete entries
        // inside those. The walk reaches a directory before it descends into it, so each one is
        // opened up before its contents are visited, and remove_all comes last.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored))
            if (entry.is_directory(ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::all, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // The probe's output, or kCannotDrop when it runs as root and may not
    // become another user; permission bits mean nothing to root.
    std::string unprivileged(const std::string& op, const std::string& target, const std::string& cwd = "")
    {
        // The probe reports through its exit status: 77 means it could not change user and becomes
        // the sentinel string, 0 means its output counts, and other values fail the test. A
        // relative target is looked up in cwd, which the plain-name test relies on.
        int status = 0;
        std::string out = RunProbe({std::string(MORLOX_PROBE_DIR) + "/file_unprivileged", op, target}, cwd, &status);
        if (status == 77)
            return kCannotDrop;
        EXPECT_EQ(status, 0) << "probe failed";
        return out;
    }

    // Travels in place of probe output, so it must differ from anything the probe prints.
    // EXPECT_UNPRIVILEGED compares against it and skips; GTEST_SKIP returns from the enclosing
    // function, which is why that check is a macro used directly in the test body.
    static constexpr const char* kCannotDrop = "cannot give up root";

    std::string dir_;
};

TEST_F(FileTest, ReadableCheckPostsItsReasonsInOrder)
{
    WriteWhole(path("plain"), "text\n");
    mkdir(path("sub").c_str(), 0755);
    // The link's target is its own name, so resolving it never ends and the system answers ELOOP.
    // The expected text is the C library's message for that error.
    symlink("loop", path("loop").c_str());
    // A plain blocking open of this pipe for reading would wait for a writer that never comes, and
    // the test would hang.
    mkfifo(path("pipe").c_str(), 0644);

    struct Case {
        std::string path;
        bool expected;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {path("plain"), true, {}},
        {path("missing"), false, {"E Unable to open \"" + path("missing") + "\".", "E File does not exist."}},
        {path("sub"), false, {"E " + path("sub") + " is a directory."}},
        // A path through a plain file names nothing.
        {path("plain/x"), false, {"E Unable to open \"" + path("plain/x") + "\".", "E File does not exist."}},
        // Any other reason is a failure too, never a pass.
        {path("loop"), false,
         {"E Unable to open \"" + path("loop") + "\".", "E Too many levels of symbolic links."}},
        // A named pipe without a writer is answered at once.
        {path("pipe"), true, {}},
        {"", false, {"E Unable to open \"\".", "E File does not exist."}},
    };
    for (const Case& c : cases) {
        // A new chain per case keeps the records of one case out of the next comparison.
        ZtError chain;
        EXPECT_EQ(ZtCheckReadableFile(c.path.c_str(), &chain), c.expected) << c.path;
        EXPECT_EQ(Records(chain), c.records) << c.path;
    }
    // With a chain passed in, nothing may leak into the process-wide one.
    EXPECT_TRUE(Records(ztErrors).empty());
}

TEST_F(FileTest, ReadableCheckUsesTheProcessWideChainByDefault)
{
    // Leaving out the chain and passing a null pointer both mean ztErrors; a reference means that
    // chain. Each failure posts two records, so two calls leave 4 on ztErrors and the third leaves
    // 2 on local.
    ZtError local;
    EXPECT_FALSE(ZtCheckReadableFile(path("missing").c_str()));
    EXPECT_FALSE(ZtCheckReadableFile(path("missing").c_str(), nullptr));
    EXPECT_FALSE(ZtCheckReadableFile(path("missing").c_str(), local));
    EXPECT_EQ(Records(ztErrors).size(), 4u);
    EXPECT_EQ(Records(local).size(), 2u);
    // A name with a conversion in it is text, never a format.
    ztErrors.clear();
    // Used as a format, this name would make the formatter fetch arguments that were never passed,
    // and %n would write through one of them. The expected text holds the name unchanged.
    EXPECT_FALSE(ZtCheckReadableFile(path("%s%n%d").c_str()));
    EXPECT_EQ(Records(ztErrors).front(), "E Unable to open \"" + path("%s%n%d") + "\".");
}

TEST_F(FileTest, ReadableCheckOfAFileWithoutReadPermission)
{
    WriteWhole(path("secret"), "x");
    // The file exists and can be found, so the failure is about reading: the top message says
    // "Unable to read", where a missing file gives "Unable to open".
    chmod(path("secret").c_str(), 0000);
    EXPECT_UNPRIVILEGED(unprivileged("readable", path("secret")),
              "result 0\n"
              "E Unable to read \"" + path("secret") + "\".\n"
              "E Insufficient access to read file.  Check permissions.\n");
}

TEST_F(FileTest, WritableCheckPostsItsReasonsInOrder)
{
    WriteWhole(path("plain"), "text\n");
    mkdir(path("sub").c_str(), 0755);

    struct Case {
        std::string path;
        bool expected;
        std::vector<std::string> records;
    };
    // An absent file passes when its directory can take it. A parent that is a plain file gets the
    // same message as a parent that is missing, and an empty name yields the top message alone,
    // with no cause beneath it.
    const Case cases[] = {
        {path("plain"), true, {}},
        {path("new"), true, {}},
        {path("sub"), false, {"E File \"" + path("sub") + "\" is unwritable.", "E File is a directory."}},
        {path("none/f"), false,
         {"E File \"" + path("none/f") + "\" is unwritable.",
          "E Parent directory \"" + path("none") + "\" does not exist."}},
        // A plain file cannot hold a new file, even for root.
        {path("plain/f"), false,
         {"E File \"" + path("plain/f") + "\" is unwritable.",
          "E Parent directory \"" + path("plain") + "\" does not exist."}},
        {"", false, {"E File \"\" is unwritable."}},
    };
    for (const Case& c : cases) {
        ZtError chain;
        EXPECT_EQ(ZtCheckWritableFile(c.path.c_str(), chain), c.expected) << c.path;
        EXPECT_EQ(Records(chain), c.records) << c.path;
    }
}

TEST_F(FileTest, WritableCheckWithoutWritePermission)
{
    WriteWhole(path("readonly"), "x");
    chmod(path("readonly").c_str(), 0444);
    // Mode 0555 lets the probe enter the directory but not create in it. So an existing file is
    // judged by its own mode and a new one by its directory's, each with its own message.
    mkdir(path("locked").c_str(), 0555);
    EXPECT_UNPRIVILEGED(unprivileged("writable", path("readonly")),
              "result 0\n"
              "E File \"" + path("readonly") + "\" is unwritable.\n"
              "E Insufficient access to write to existing file.  Check permissions.\n");
    EXPECT_UNPRIVILEGED(unprivileged("writable", path("locked/f")),
              "result 0\n"
              "E File \"" + path("locked/f") + "\" is unwritable.\n"
              "E Insufficient access to create file in \"" + path("locked") + "\".  Check permissions.\n");
}

TEST_F(FileTest, WritableCheckOfAPlainNameLooksAtTheCurrentDirectory)
{
    mkdir(path("locked").c_str(), 0555);
    mkdir(path("open").c_str(), 0777);
    // mkdir's mode is reduced by the umask, for example 0777 to 0755 under 022, while chmod sets
    // it exactly. The probe may run as a user other than the owner and needs the write bit for
    // others.
    chmod(path("open").c_str(), 0777);
    EXPECT_UNPRIVILEGED(unprivileged("writable", "f", path("open")), "result 1\n");
    // The top message keeps the name as given, while the cause names the full path of the working
    // directory, not ".".
    EXPECT_UNPRIVILEGED(unprivileged("writable", "f", path("locked")),
              "result 0\n"
              "E File \"f\" is unwritable.\n"
              "E Insufficient access to create file in \"" + path("locked") + "\".  Check permissions.\n");
}

TEST_F(FileTest, ResolvedReadableCheckFindsTheCompressedFile)
{
    WriteWhole(path("model.gz"), "z");
    EXPECT_TRUE(ZtCheckReadableResolvedFile(path("model").c_str()));
    EXPECT_FALSE(ZtCheckReadableResolvedFile(path("other").c_str()));
    // When no variant is found, the message names the path that was asked for, not a compressed
    // name that was tried.
    EXPECT_EQ(Records(ztErrors),
              (std::vector<std::string>{"E Unable to open \"" + path("other") + "\".", "E File does not exist."}));
}

TEST_F(FileTest, FileTypePredicates)
{
    WriteWhole(path("plain"), "12345");
    WriteWhole(path("tool"), "#!/bin/sh\n");
    chmod(path("tool").c_str(), 0744);
    WriteWhole(path("groupexec"), "x");
    // Mode 0655 gives execute to group and others but not to the owner, and the expected answer is
    // false. With 0744 only the owner has it and the answer is true, so the owner's bit decides.
    chmod(path("groupexec").c_str(), 0655);
    mkdir(path("sub").c_str(), 0755);
    mkfifo(path("pipe").c_str(), 0644);
    // Binding is enough to create the socket's entry in the file system; nothing has to listen or
    // connect.
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr was zeroed and the copy stops one byte short of the array, so the path stays
    // terminated.
    std::strncpy(addr.sun_path, path("sock").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct Case {
        std::string path;
        bool directory, fifo, socket, executableFile;
    };
    // The directory has execute bits as well, yet it is no executable file: the type counts along
    // with the mode.
    std::vector<Case> cases = {
        {path("plain"), false, false, false, false},
        {path("tool"), false, false, false, true},
        {path("groupexec"), false, false, false, false},
        {path("sub"), true, false, false, false},
        {path("pipe"), false, true, false, false},
        {path("sock"), false, false, true, false},
        {path("missing"), false, false, false, false},
        {"/dev/null", false, false, false, false},
    };
    // File type codes share bits: a block device is 0060000 and a directory 0040000, so testing
    // the directory bit alone would take a disk for a directory. The masked type has to be
    // compared whole. The first device present is used, and a machine without one simply omits the
    // case.
    for (const char* device : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"}) {
        struct stat st;
        if (stat(device, &st) == 0 && S_ISBLK(st.st_mode)) {
            cases.push_back({device, false, false, false, false});
            break;
        }
    }
    for (const Case& c : cases) {
        EXPECT_EQ(ZtIsDirectory(c.path.c_str()), c.directory) << c.path;
        EXPECT_EQ(ZtIsFifo(c.path.c_str()), c.fifo) << c.path;
        EXPECT_EQ(ZtIsSocket(c.path.c_str()), c.socket) << c.path;
        EXPECT_EQ(ZtIsExecutableFile(c.path.c_str()), c.executableFile) << c.path;
    }
    close(sock);

    EXPECT_EQ(ZtFileSize(path("plain").c_str()), 5);
    // A missing file has size 0, just like an empty one, so the size cannot tell whether a file
    // exists.
    EXPECT_EQ(ZtFileSize(path("missing").c_str()), 0);
    EXPECT_TRUE(ZtFileExists(path("plain").c_str()));
    EXPECT_FALSE(ZtFileExists(path("missing").c_str()));
    // The function is also called with a ZtStr, so the cast states which overload is meant; a null
    // name counts as a file that does not exist.
    EXPECT_FALSE(ZtFileExists(static_cast<const char*>(nullptr)));
}

TEST_F(FileTest, RemovingFilesAndDirectories)
{
    WriteWhole(path("plain"), "x");
    mkdir(path("sub").c_str(), 0755);
    // The directory remover must refuse a plain file. The next line succeeds only if that file is
    // still there.
    EXPECT_FALSE(ZtRemoveDir(ZtStr(path("plain").c_str())));
    EXPECT_TRUE(ZtRemoveFile(path("plain").c_str()));
    EXPECT_FALSE(ZtRemoveFile(path("plain").c_str()));
    EXPECT_TRUE(ZtRemoveDir(ZtStr(path("sub").c_str())));
    EXPECT_FALSE(ZtFileExists(path("sub").c_str()));
}

TEST(FileNameTest, CompressionKindOfNames)
{
    struct Case {
        const char* name;
        const char* kind;  // null: not compressed
    };
    // Only the last suffix counts, so x.tar.gz is "gz". Case matters, "jpeg" is accepted but "jpg"
    // is not, and something must stand before the dot: ".gz" alone is not a compressed name.
    const Case cases[] = {
        {"a.gz", "gz"}, {"a.Z", "Z"},    {"a.jpeg", "jpeg"}, {"x.tar.gz", "gz"}, {".gz", nullptr},
        {"a.GZ", nullptr}, {"a.jpg", nullptr}, {".Z", nullptr}, {"Z", nullptr},  {"agz", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The preset value shows that a name without a compression suffix leaves the output
        // untouched.
        ZtStr kind("unset");
        EXPECT_EQ(ZtCompressionKind(c.name, &kind), c.kind != nullptr) << c.name;
        EXPECT_EQ(Show(kind), c.kind ? std::string("\"") + c.kind + "\"" : "\"unset\"") << c.name;
        EXPECT_EQ(ZtCompressionKind(c.name, nullptr), c.kind != nullptr) << c.name;
    }
    EXPECT_FALSE(ZtCompressionKind(nullptr, nullptr));
}

TEST(FileNameTest, StripCompressionExtension)
{
    struct Case {
        const char* name;
        const char* stripped;
        const char* ext;  // "stale" when left untouched
    };
    // The rules differ from those of ZtCompressionKind: ".gz" is stripped to an empty name, and
    // ".jpeg" stays on. A null ext here means the function set it to null, as for "plain"; the
    // one- and two-character names return before ext is touched.
    const Case cases[] = {
        {"a.gz", "a", ".gz"},   {"dir/m.Z", "dir/m", ".Z"}, {"a.jpeg", "a.jpeg", nullptr},
        {"plain", "plain", nullptr}, {".gz", "", ".gz"},    {"ab", "ab", "stale"},
        {"Z", "Z", "stale"},
    };
    for (const Case& c : cases) {
        ZtStr ext("stale");
        EXPECT_EQ(Show(ZtStripCompressionExt(c.name, &ext)), std::string("\"") + c.stripped + "\"") << c.name;
        EXPECT_EQ(Show(ext), c.ext ? std::string("\"") + c.ext + "\"" : "<null>") << c.name;
    }
}

TEST_F(FileTest, FindCompressedFilePrefersThePlainName)
{
    struct Case {
        std::vector<std::string> present;
        std::string expected;
    };
    // The order of preference is the plain name, then .gz, then .Z. With none of them present the
    // plain name comes back, so the result alone does not prove that a file exists.
    const Case cases[] = {
        {{"m"}, "m"},
        {{"m", "m.gz"}, "m"},
        {{"m.gz", "m.Z"}, "m.gz"},
        {{"m.Z"}, "m.Z"},
        {{}, "m"},
    };
    for (const Case& c : cases) {
        // The cases share one directory, so files left by the previous case have to go first.
        for (const char* name : {"m", "m.gz", "m.Z"})
            unlink(path(name).c_str());
        for (const std::string& name : c.present)
            WriteWhole(path(name), "x");
        EXPECT_EQ(Show(ZtFindCompressedFile(path("m").c_str())), "\"" + path(c.expected) + "\"");
        bool any = !c.present.empty();
        // With the second argument true, the compressed variants count too: m.Z alone is enough
        // for m to exist and be readable.
        EXPECT_EQ(ZtFileExists(ZtStr(path("m").c_str()), true), any);
        EXPECT_EQ(ZtIsReadable(ZtStr(path("m").c_str()), true), any);
    }
}

TEST_F(FileTest, CopyFileCopiesEveryByte)
{
    std::string data;
    // 7 and 256 have no common factor, so every 256 steps produce each byte value once. The data
    // therefore holds zeros, newlines and 0xff, which a text-based copy would damage.
    for (int i = 0; i < 200000; ++i)
        data += static_cast<char>((i * 7) % 256);
    WriteWhole(path("src"), data);
    WriteWhole(path("dst"), "old content that is longer than nothing");
    ZtError chain;
    EXPECT_TRUE(ZtCopyFile(path("src").c_str(), path("dst").c_str(), &chain));
    EXPECT_TRUE(Records(chain).empty());
    EXPECT_EQ(ReadWhole(path("dst")), data);
}

TEST_F(FileTest, CopyFileFailures)
{
    std::string data(150000, 'q');
    WriteWhole(path("src"), data);
    mkdir(path("sub").c_str(), 0755);
    struct Case {
        std::string from, to;
        std::vector<std::string> records;
    };
    // A directory can be opened for reading on Linux but not read, so that case fails at the first
    // read, with a message other than that of a missing source.
    std::vector<Case> cases = {
        {path("missing"), path("dst"), {"E Couldn't open " + path("missing")}},
        {path("src"), path("none/dst"), {"E Couldn't create " + path("none/dst")}},
        {path("sub"), path("dst2"), {"E Error reading from " + path("sub") + "."}},
        // Copying a file onto itself must not truncate it first.
        {path("src"), path("src"),
         {"E Couldn't create " + path("src"), "E Source and destination are the same file."}},
    };
    // A full device fails every write: one message, not one per chunk.
    if (access("/dev/full", W_OK) == 0)
        cases.push_back({path("src"), "/dev/full", {"E Error writing to /dev/full."}});
    for (const Case& c : cases) {
        ZtError chain;
        EXPECT_FALSE(ZtCopyFile(c.from.c_str(), c.to.c_str(), chain)) << c.from << " -> " << c.to;
        EXPECT_EQ(Records(chain), c.records) << c.from << " -> " << c.to;
    }
    // The source has been through every case, including the copy onto itself, and must still hold
    // all 150000 bytes.
    EXPECT_EQ(ReadWhole(path("src")), data);
}

TEST_F(FileTest, MakeDirsCreatesEveryMissingParent)
{
    ZtStr message;
    EXPECT_TRUE(ZtMakeDirs(ZtStr(path("a/b/c").c_str()), &message));
    // Success leaves the message null, so a caller can tell it from a failure that has a reason.
    EXPECT_TRUE(message.isNull());
    for (const char* d : {"a", "a/b", "a/b/c"})
        EXPECT_TRUE(ZtIsDirectory(path(d).c_str())) << d;
    // A directory that already exists is a success, the message pointer may be null, and a
    // trailing slash is accepted.
    EXPECT_TRUE(ZtMakeDirs(ZtStr(path("a/b").c_str()), nullptr));
    EXPECT_TRUE(ZtMakeDirs(ZtStr(path("a/b/d/").c_str()), nullptr));
    EXPECT_TRUE(ZtIsDirectory(path("a/b/d").c_str()));
}

TEST_F(FileTest, MakeDirsReasons)
{
    WriteWhole(path("plain"), "x");
    struct Case {
        std::string path;
        std::string message;
    };
    // For plain/x/y the message names plain, the component that blocks the way, rather than the
    // full path requested.
    const Case cases[] = {
        {path("plain"), path("plain") + " already exists, but is not a directory."},
        {path("plain/x/y"), path("plain") + " already exists, but is not a directory."},
    };
    for (const Case& c : cases) {
        ZtStr message;
        EXPECT_FALSE(ZtMakeDirs(ZtStr(c.path.c_str()), &message)) << c.path;
        EXPECT_EQ(Show(message), "\"" + c.message + "\"") << c.path;
        EXPECT_FALSE(ZtMakeDirs(ZtStr(c.path.c_str()), nullptr)) << c.path;
    }
    // The reasons travel only through the message argument; the process-wide chain stays empty
    // even when that argument is null.
    EXPECT_TRUE(Records(ztErrors).empty());

    mkdir(path("locked").c_str(), 0555);
    // Neither x nor y exists, so the message names the nearest existing parent. This check stands
    // last because a skip ends the test, and the checks above need no probe.
    EXPECT_UNPRIVILEGED(unprivileged("makedirs", path("locked/x/y")),
              "result 0\nmessage " + path("locked") + " is not writable.\n");
}

TEST_F(FileTest, FileStampTellsWhetherTheFileChanged)
{
    // A stamp without a file name has nothing to compare and reports no change.
    ZtFileStamp unnamed;
    EXPECT_FALSE(unnamed.hasChanged());

    WriteWhole(path("lib.mtl"), "newmtl a\n");
    // The fields are access time, then modification time. Setting them explicitly keeps the test
    // independent of the clock: two writes within one second could otherwise carry the same stamp.
    utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(utime(path("lib.mtl").c_str(), &old), 0);
    ZtFileStamp stamp(ZtStr(path("lib.mtl").c_str()));
    // Constructing a stamp does not record the file's time, so an existing file counts as changed
    // until update() is called. hasChanged() itself records nothing.
    EXPECT_TRUE(stamp.hasChanged());
    stamp.update();
    EXPECT_EQ(stamp.modTime, 1000000000);
    EXPECT_FALSE(stamp.hasChanged());

    WriteWhole(path("lib.mtl"), "newmtl b\n");
    utimbuf newer{1000000500, 1000000500};
    ASSERT_EQ(utime(path("lib.mtl").c_str(), &newer), 0);
    EXPECT_TRUE(stamp.hasChanged());
    stamp.update();
    EXPECT_FALSE(stamp.hasChanged());

    unlink(path("lib.mtl").c_str());
    // Deletion is a change as well, and update() then stores 0, the value for a file that is not
    // there.
    EXPECT_TRUE(stamp.hasChanged());
    stamp.update();
    EXPECT_EQ(stamp.modTime, 0);
}

TEST_F(FileTest, ModTimeResolvesCompressedNamesOnlyWhenAsked)
{
    WriteWhole(path("m.gz"), "z");
    utimbuf when{1200000000, 1200000000};
    ASSERT_EQ(utime(path("m.gz").c_str(), &when), 0);
    // Only m.gz exists, so the plain name gives 0 unless resolving is requested.
    EXPECT_EQ(ZtFileModTime(path("m").c_str(), false), 0);
    EXPECT_EQ(ZtFileModTime(path("m").c_str(), true), 1200000000);
    EXPECT_EQ(ZtFileModTime(path("m.gz").c_str()), 1200000000);
    mkfifo(path("pipe").c_str(), 0644);
    // Modification times are not limited to regular files; a pipe has one too.
    EXPECT_NE(ZtFileModTime(path("pipe").c_str()), 0);
}

TEST_F(FileTest, TouchKeepsTheAccessTime)
{
    WriteWhole(path("f"), "x");
    // The two times differ, so the checks below can tell a kept access time from one overwritten
    // with the modification time or with the present.
    utimbuf old{1100000000, 1000000000};
    ASSERT_EQ(utime(path("f").c_str(), &old), 0);
    time_t before = time(nullptr);
    EXPECT_EQ(ZtTouchFile(path("f").c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(path("f").c_str(), &st), 0);
    EXPECT_EQ(st.st_atime, 1100000000);
    EXPECT_GE(st.st_mtime, before);
    EXPECT_EQ(ZtTouchFile(path("missing").c_str()), -1);
}

TEST(ByteBufferTest, GrowKeepsTheBytesAndTheCursorOffset)
{
    ZtByteBuffer buffer;
    char* cursor = nullptr;
    // The cursor is passed by reference and rewritten: a null cursor on an empty buffer comes back
    // pointing at the start of the new block.
    buffer.grow(cursor, 4);
    std::memcpy(cursor, "abcd", 4);
    cursor += 4;
    // The static form does the same work. The cursor stands at offset 4, so the block becomes 4 +
    // 3 = 7 bytes and the cursor is moved to offset 4 of it.
    ZtByteBuffer::grow(buffer, cursor, 3);
    EXPECT_EQ(buffer.size(), 7u);
    EXPECT_EQ(cursor, buffer.begin + 4);
    std::memcpy(cursor, "efg", 3);
    EXPECT_EQ(std::string(buffer.begin, buffer.end), "abcdefg");

    // Bytes after the cursor are not kept: the block is what was used plus n.
    cursor = buffer.begin + 2;
    buffer.grow(cursor, 1);
    EXPECT_EQ(buffer.size(), 3u);
    // Only the two bytes before the cursor are defined now; the third is room for the caller to
    // fill.
    EXPECT_EQ(std::string(buffer.begin, buffer.begin + 2), "ab");
}

TEST_F(FileTest, ByteBufferWritesAndReadsWholeFiles)
{
    // The length is given because the text contains a zero byte; without it the string would end
    // after "head", at 4 bytes instead of 13.
    std::string data("head\0\x01\xff tail\n", 13);
    ZtByteBuffer out(static_cast<unsigned>(data.size()));
    std::memcpy(out.begin, data.data(), data.size());
    EXPECT_TRUE(out.writeFile(path("blob").c_str()));
    EXPECT_EQ(ReadWhole(path("blob")), data);

    ZtByteBuffer in;
    EXPECT_TRUE(in.readFile(path("blob").c_str()));
    EXPECT_EQ(std::string(in.begin, in.end), data);

    WriteWhole(path("empty"), "");
    // The same buffer held 13 bytes before, so size 0 shows that reading replaces the contents,
    // and that an empty file is a success.
    EXPECT_TRUE(in.readFile(path("empty").c_str()));
    EXPECT_EQ(in.size(), 0u);
    EXPECT_TRUE(Records(ztErrors).empty());
}

TEST_F(FileTest, ByteBufferFailures)
{
    mkdir(path("sub").c_str(), 0755);
    ZtByteBuffer buffer(3);
    std::memcpy(buffer.begin, "abc", 3);

    EXPECT_FALSE(buffer.writeFile(path("none/f").c_str()));
    EXPECT_EQ(Records(ztErrors),
              (std::vector<std::string>{"E File \"" + path("none/f") + "\" is unwritable.",
                                        "E Parent directory \"" + path("none") + "\" does not exist."}));
    // Records pile up on ztErrors, so each comparison of the whole chain needs it cleared first.
    ztErrors.clear();

    EXPECT_FALSE(buffer.readFile(path("sub").c_str()));
    EXPECT_EQ(Records(ztErrors), (std::vector<std::string>{"E " + path("sub") + " is a directory."}));
    // A read refused by the check leaves the earlier contents in place.
    EXPECT_EQ(std::string(buffer.begin, buffer.end), "abc");
    ztErrors.clear();

    // Bytes that never reached the disk are a failure, not a written file.
    if (access("/dev/full", W_OK) == 0) {
        // Three bytes fit in an output buffer, so with buffered writing the error may appear only
        // at the flush or close, and the result has to take that into account.
        EXPECT_FALSE(buffer.writeFile("/dev/full"));
        EXPECT_EQ(Records(ztErrors), (std::vector<std::string>{"E Unable to write file."}));
    }
}

} // namespace

// File and compressed streams: output replaces a file only when it was
// written completely (and never replaces devices or links), compressed names
// go through the real gzip/gunzip and compress/uncompress and are checked
// with those programs, a plain name finds its compressed form, the named
// pipes live in a private directory and vanish on close, file names are
// never shell text, and a program that fails or stops early is a failure
// that names it. The ".jpeg" pair, a missing program and the instance
// numbers of a fresh process run in comp_stream_probe with stand-in
// programs on its PATH; this program never changes its own environment.

#include "foundation/ZtFStream.h"

#include <gtest/gtest.h>
#include <fcntl.h>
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
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ZtError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

void WriteWhole(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Runs a program without a shell; env null keeps this process's environment.
// Standard output goes to outFile when one is given. Gives up after 60 s.
ChildResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>* env = nullptr,
                       const std::string& outFile = "", const std::string& cwd = "")
{
    ChildOptions options;
    options.env = env;
    options.outFile = outFile;
    options.cwd = cwd;
    return RunChild(args, options);
}

std::string Probe()
{
    return std::string(MORLOX_PROBE_DIR) + "/comp_stream_probe";
}

// Text that compresses but is not trivial, longer than any pipe buffer.
std::string BigText()
{
    std::string text;
    for (int i = 0; text.size() < 1200000; ++i)
        text += "line " + std::to_string(i) + " of " + std::to_string(i * 7919 % 1000003) + "\n";
    return text;
}

// Every error text on the chain, newest first, joined by " | "; empties it.
std::string TakeErrors()
{
    std::string all;
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next()) {
        if (!all.empty())
            all += " | ";
        all += r->text().cStr();
    }
    ztErrors.clear();
    return all;
}

std::set<std::string> Entries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

class FStreamTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        ztErrors.clear();
    }
    void TearDown() override { ztErrors.clear(); }
    std::string path(const std::string& name) const { return temp / name; }

    TempDir temp;
    const std::string& dir = temp.path();
};

// The state of a pipe while its stream is open: a FIFO of mode 0600 named
// "<base><instance>.<pid>" in a directory of mode 0700 directly under
// /var/tmp that holds nothing else.
void ExpectPipe(const char* pipe, const std::string& base, int instance)
{
    ASSERT_NE(pipe, nullptr);
    struct stat st;
    ASSERT_EQ(stat(pipe, &st), 0) << pipe;
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fs::path p(pipe);
    EXPECT_EQ(p.filename().string(), base + std::to_string(instance) + "." + std::to_string(getpid()));
    EXPECT_EQ(p.parent_path().parent_path().string(), "/var/tmp");
    ASSERT_EQ(stat(p.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Entries(p.parent_path().string()).size(), 1u);
}

TEST_F(FStreamTest, PlainOutputReplacesTheFileOnlyAfterAGoodClose)
{
    const std::string target = path("model.txt");
    WriteWhole(target, "old\n");
    chmod(target.c_str(), 0640);
    {
        ZtCompOFStream out(target.c_str());
        ASSERT_TRUE(out.good());
        EXPECT_EQ(out.pipeName(), nullptr);
        out << "new\n";
        out.flush();
        EXPECT_EQ(ReadWhole(target), "old\n") << "the target changed before the close";
        out.close();
        EXPECT_FALSE(out.fail());
    }
    EXPECT_EQ(ReadWhole(target), "new\n");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's mode was not kept";
    EXPECT_EQ(Entries(dir), std::set<std::string>{"model.txt"});

    // A stream that failed, or was dropped, leaves the good file alone.
    {
        ZtCompOFStream out(target.c_str());
        out << "half of it";
        out.setstate(std::ios::badbit);
    }
    {
        ZtOFStream out(target.c_str());
        out << "dropped";
        out.discard();
    }
    EXPECT_EQ(ReadWhole(target), "new\n");
    EXPECT_EQ(Entries(dir), std::set<std::string>{"model.txt"});
    EXPECT_FALSE(ztErrors.errorPending()) << TakeErrors();
}

TEST_F(FStreamTest, PlainOutputOpenFailuresAndSpecialTargets)
{
    // A directory that does not exist: the fail state, the check's reason.
    {
        ZtOFStream plain(path("missing/x.txt").c_str());
        EXPECT_TRUE(plain.fail());
        EXPECT_FALSE(ztErrors.errorPending()) << "ZtOFStream posts nothing";
        ZtCompOFStream checked(path("missing/x.txt").c_str());
        EXPECT_TRUE(checked.fail());
        EXPECT_NE(TakeErrors().find("does not exist"), std::string::npos);
    }
    // Through a symbolic link the file it points to is replaced; the link stays.
    const std::string real = path("real.txt");
    const std::string link = path("link.txt");
    WriteWhole(real, "old");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    {
        ZtOFStream out(link.c_str());
        out << "through the link";
    }
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWhole(real), "through the link");
    // A device is written in place, never replaced by a regular file.
    {
        ZtOFStream out("/dev/null");
        out << "discarded bytes";
        out.close();
        EXPECT_FALSE(out.fail());
    }
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Appending keeps what the file held.
    {
        ZtOFStream out(real.c_str(), std::ios::out | std::ios::app);
        out << "+more";
    }
    EXPECT_EQ(ReadWhole(real), "through the link+more");
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"link.txt", "real.txt"}));
}

struct CompressionCase {
    const char* name;
    const char* checker;  // the system's program that decompresses to standard output
    std::string magic;
};

const CompressionCase compressionCases[] = {
    {"model.gz", "gunzip", std::string("\x1f\x8b", 2)},
    {"model.Z", "uncompress", std::string("\x1f\x9d", 2)},
};

TEST_F(FStreamTest, CompressedFilesAreWrittenAndReadThroughTheRealPrograms)
{
    struct sigaction before;
    sigaction(SIGPIPE, nullptr, &before);
    // One byte (which compress cannot shrink), lines, and more than any pipe holds.
    const std::string texts[] = {"a", "first line\nsecond line\nlast line without a line feed", BigText()};
    for (const CompressionCase& c : compressionCases) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(text.size()) + " bytes");
            const std::string target = path(c.name);
            std::string outPipe;
            {
                ZtCompOFStream out(target.c_str());
                ASSERT_TRUE(out.good()) << TakeErrors();
                ExpectPipe(out.pipeName(), "compofstream", out.instance());
                outPipe = out.pipeName();
                EXPECT_FALSE(fs::exists(target)) << "the target appeared before the close";
                out << text;
                out.close();
                EXPECT_FALSE(out.fail()) << TakeErrors();
                EXPECT_EQ(out.pipeName(), nullptr);
            }
            EXPECT_FALSE(fs::exists(outPipe));
            EXPECT_FALSE(fs::exists(fs::path(outPipe).parent_path()));
            EXPECT_EQ(ReadWhole(target).substr(0, 2), c.magic);
            ChildResult check = RunProgram({c.checker, "-c", target});
            EXPECT_EQ(check.exitCode, 0) << check.err;
            EXPECT_TRUE(check.out == text) << "the system's " << c.checker << " read something else";

            std::string inPipe;
            {
                ZtCompIFStream in(target.c_str());
                ASSERT_TRUE(in.good()) << TakeErrors();
                EXPECT_TRUE(in.compressed());
                ExpectPipe(in.pipeName(), "compifstream", in.instance());
                inPipe = in.pipeName();
                std::ostringstream back;
                back << in.rdbuf();
                EXPECT_TRUE(back.str() == text);
                EXPECT_FALSE(in.bad());
            }
            EXPECT_FALSE(fs::exists(inPipe));
            EXPECT_FALSE(fs::exists(fs::path(inPipe).parent_path()));
            EXPECT_FALSE(ztErrors.errorPending()) << TakeErrors();
            EXPECT_EQ(Entries(dir), std::set<std::string>{c.name});
            fs::remove(target);
        }
    }
    struct sigaction after;
    sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(before.sa_handler, after.sa_handler) << "SIGPIPE was not given back";
}

TEST_F(FStreamTest, ADroppedOrFailedCompressedWriteKeepsTheOldFile)
{
    const std::string target = path("model.gz");
    {
        ZtCompOFStream out(target.c_str());
        out << "good\n";
    }
    const std::string good = ReadWhole(target);
    ASSERT_EQ(RunProgram({"gunzip", "-c", target}).out, "good\n");
    for (bool drop : {true, false}) {
        SCOPED_TRACE(drop ? "discard" : "failed stream");
        std::string pipe;
        {
            ZtCompOFStream out(target.c_str());
            ASSERT_TRUE(out.good());
            pipe = out.pipeName();
            out << BigText();
            if (drop)
                out.discard();
            else
                out.setstate(std::ios::badbit);
        }
        EXPECT_EQ(ReadWhole(target), good);
        EXPECT_FALSE(fs::exists(fs::path(pipe).parent_path()));
        EXPECT_EQ(Entries(dir), std::set<std::string>{"model.gz"});
    }
    EXPECT_FALSE(ztErrors.errorPending()) << TakeErrors();
}

TEST_F(FStreamTest, APlainNameFindsItsCompressedForm)
{
    struct Case {
        std::vector<const char*> present;  // made by the system's programs from their own text
        const char* expected;              // whose text reading "model" gives
        bool compressed;
    };
    const Case cases[] = {
        {{"model.gz"}, "model.gz", true},
        {{"model", "model.gz"}, "model", false},
        {{"model.gz", "model.Z"}, "model.gz", true},
        {{"model.Z"}, "model.Z", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        for (const char* name : c.present) {
            std::string file(name);
            std::string text = std::string("text of ") + name + "\n";
            if (file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0) {
                WriteWhole(path("src"), text);
                ASSERT_EQ(RunProgram({"gzip", "-9", "-c", path("src")}, nullptr, path(name)).exitCode, 0);
            } else if (file.size() > 2 && file.compare(file.size() - 2, 2, ".Z") == 0) {
                WriteWhole(path("src"), text);
                int code = RunProgram({"compress", "-c", path("src")}, nullptr, path(name)).exitCode;
                ASSERT_TRUE(code == 0 || code == 2);
            } else {
                WriteWhole(path(name), text);
            }
            fs::remove(path("src"));
        }
        {
            ZtCompIFStream in(path("model").c_str());
            ASSERT_TRUE(in.good()) << TakeErrors();
            EXPECT_EQ(in.compressed(), c.compressed);
            std::string line;
            std::getline(in, line);
            EXPECT_EQ(line, std::string("text of ") + c.expected);
        }
        EXPECT_FALSE(ztErrors.errorPending()) << TakeErrors();
        for (const char* name : c.present)
            fs::remove(path(name));
    }
    // Nothing under any of the names: the reason of the check.
    ZtCompIFStream none(path("model").c_str());
    EXPECT_TRUE(none.fail());
    EXPECT_NE(TakeErrors().find("File does not exist."), std::string::npos);
}

TEST_F(FStreamTest, NamesThatOnlyLookCompressedArePlainFiles)
{
    for (const char* name : {"Model.GZ", "x.gzip", "x.z", "x.jpg", "x.gz.txt"}) {
        SCOPED_TRACE(name);
        {
            ZtCompOFStream out(path(name).c_str());
            ASSERT_TRUE(out.good()) << TakeErrors();
            EXPECT_EQ(out.pipeName(), nullptr);
            out << "plain text";
        }
        EXPECT_EQ(ReadWhole(path(name)), "plain text");
        ZtCompIFStream in(path(name).c_str());
        EXPECT_FALSE(in.compressed());
        std::string word;
        in >> word;
        EXPECT_EQ(word, "plain");
    }
    EXPECT_FALSE(ztErrors.errorPending()) << TakeErrors();
    // An extension with nothing before it, in the working directory.
    std::string probe = std::string(MORLOX_PROBE_DIR) + "/comp_stream_probe";
    for (const char* name : {".gz", ".Z", ".jpeg"}) {
        SCOPED_TRACE(name);
        ChildResult r = RunProgram({probe, "write", name, "plain text"}, nullptr, "", dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadWhole(path(name)), "plain text");
    }
}

TEST_F(FStreamTest, FileNamesAreNeverShellText)
{
    const char* names[] = {"a b;c.gz", "$(touch pwned).gz", "it's \"q\" `touch pwned`.Z", "x > pwned.gz",
                           "-n.gz"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        {
            ZtCompOFStream out(path(name).c_str());
            ASSERT_TRUE(out.good()) << TakeErrors();
            out << "payload\n";
        }
        ZtCompIFStream in(path(name).c_str());
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "payload");
    }
    EXPECT_FALSE(ztErrors.errorPending()) << TakeErrors();
    std::set<std::string> expected(std::begin(names), std::end(names));
    EXPECT_EQ(Entries(dir), expected);
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(FStreamTest, AFailingDecompressorMakesTheStreamBad)
{
    const std::string good = BigText();
    WriteWhole(path("src"), good);
    ASSERT_EQ(RunProgram({"gzip", "-9", "-c", path("src")}, nullptr, path("whole.gz")).exitCode, 0);
    std::string whole = ReadWhole(path("whole.gz"));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage.gz", "this is no gzip data at all\n"},
        {"truncated.gz", whole.substr(0, whole.size() / 2)},
        {"garbage.Z", "no compress data either\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWhole(path(c.name), c.bytes);
        ZtCompIFStream in(path(c.name).c_str());
        ASSERT_TRUE(in.good()) << TakeErrors();
        std::string line;
        while (std::getline(in, line)) {
        }
        // The failure shows at the end of the input, before any close.
        EXPECT_TRUE(in.bad());
        in.clear();
        EXPECT_FALSE(std::getline(in, line)) << "a later read got past the failure";
        EXPECT_TRUE(in.bad());
        std::string errors = TakeErrors();
        std::string program = c.name[std::strlen(c.name) - 1] == 'Z' ? "'uncompress'" : "'gunzip'";
        EXPECT_NE(errors.find("Unable to decompress file."), std::string::npos) << errors;
        EXPECT_NE(errors.find(program), std::string::npos) << errors;
        EXPECT_NE(errors.find(path(c.name)), std::string::npos) << errors;
    }
}

TEST_F(FStreamTest, ClosingAnInputStreamEarlyStopsItsProgram)
{
    WriteWhole(path("src"), BigText());
    ASSERT_EQ(RunProgram({"gzip", "-9", "-c", path("src")}, nullptr, path("big.gz")).exitCode, 0);
    std::string pipe;
    {
        ZtCompIFStream in(path("big.gz").c_str());
        ASSERT_TRUE(in.good());
        pipe = in.pipeName();
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "line 0 of 0");
    }
    EXPECT_FALSE(fs::exists(pipe));
    EXPECT_FALSE(ztErrors.errorPending()) << TakeErrors();
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a program was left unwaited";
}

TEST_F(FStreamTest, OpenFailuresOfCompressedNames)
{
    {
        ZtCompOFStream out(path("missing/x.gz").c_str());
        EXPECT_TRUE(out.fail());
        EXPECT_EQ(out.pipeName(), nullptr);
        EXPECT_NE(TakeErrors().find("does not exist"), std::string::npos);
    }
    {
        ZtCompIFStream in(path("missing.gz").c_str());
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(in.pipeName(), nullptr);
        EXPECT_NE(TakeErrors().find("File does not exist."), std::string::npos);
    }
    // An error left on the chain by someone else does not stop a good open.
    ZtPostError("Something unrelated failed earlier.");
    {
        ZtCompOFStream out(path("fine.gz").c_str());
        EXPECT_TRUE(out.good());
        out << "fine\n";
        out.close();
        EXPECT_FALSE(out.fail());
    }
    EXPECT_EQ(TakeErrors(), "Something unrelated failed earlier.");
    EXPECT_EQ(RunProgram({"gunzip", "-c", path("fine.gz")}).out, "fine\n");
}

TEST_F(FStreamTest, AStreamCanBeOpenedAgainAfterItsClose)
{
    ZtCompOFStream out;
    const int instance = out.instance();
    for (const char* name : {"one.gz", "two.txt", "three.Z"}) {
        SCOPED_TRACE(name);
        out.open(path(name).c_str());
        ASSERT_TRUE(out.good()) << TakeErrors();
        // A second open while one is in progress fails and changes nothing.
        out.open(path("other.gz").c_str());
        EXPECT_TRUE(out.fail());
        out.clear();
        out << "text of " << name;
        out.close();
        EXPECT_FALSE(out.fail());
        EXPECT_EQ(out.instance(), instance);
    }
    ZtCompIFStream in;
    for (const char* name : {"one.gz", "two.txt", "three.Z"}) {
        SCOPED_TRACE(name);
        in.open(path(name).c_str());
        ASSERT_TRUE(in.is_open());
        std::string all;
        std::getline(in, all);
        EXPECT_EQ(all, std::string("text of ") + name);
        in.close();
        EXPECT_FALSE(in.is_open());
        in.clear();
    }
    EXPECT_FALSE(ztErrors.errorPending()) << TakeErrors();
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"one.gz", "two.txt", "three.Z"}));
}

TEST(FStreamInstances, CountersAreSeparateAndStartAtZero)
{
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    ChildResult r = RunProgram({Probe(), "instances", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string pid = std::to_string(r.pid);
    EXPECT_EQ(r.out, "compofstream0." + pid + " compofstream1." + pid + " compifstream0." + pid + " a\n");
}

// Runs comp_stream_probe with PATH set to path and any further variables.
ChildResult RunWithPath(const std::vector<std::string>& args, const std::string& pathValue,
                      const std::vector<std::string>& more = {})
{
    std::vector<std::string> env{"PATH=" + pathValue};
    env.insert(env.end(), more.begin(), more.end());
    std::vector<std::string> argv{Probe()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, &env);
}

class FStreamProbeTest : public FStreamTest {
  protected:
    std::string standins = std::string(MORLOX_STANDIN_DIR) + ":/usr/bin:/bin";
};

TEST_F(FStreamProbeTest, JpegNamesGoThroughCjpegAndDjpegWithTheirSwitch)
{
    const std::string target = path("face.jpeg");
    ChildResult w = RunWithPath({"write", target, "pixels\nmore pixels\n"}, standins);
    ASSERT_EQ(w.exitCode, 0) << w.err;
    EXPECT_EQ(ReadWhole(target), "STANDIN-JPEG\npixels\nmore pixels\n");
    ChildResult r = RunWithPath({"read", target}, standins);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "pixels\nmore pixels\n");
}

TEST_F(FStreamProbeTest, AMissingProgramIsNamed)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    WriteWhole(path("in.gz"), "anything");
    const Case cases[] = {
        {{"write", path("x.gz"), "text"},
         "E: Cannot find command 'gzip' to compress\n'" + path("x.gz") + "'.\nThis command needs to be in your path.\n"},
        {{"write", path("x.Z"), "text"},
         "E: Cannot find command 'compress' to compress\n'" + path("x.Z") +
             "'.\nThis command needs to be in your path.\n"},
        {{"read", path("in.gz")},
         "E: Cannot find command 'gunzip' to uncompress\n'" + path("in.gz") +
             "'.\nThis command needs to be in your path.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        ChildResult r = RunWithPath(c.args, "/nonexistent-dir");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.message);
    }
    EXPECT_EQ(Entries(dir), std::set<std::string>{"in.gz"});
}

TEST_F(FStreamProbeTest, AFailingProgramIsAFailureThatKeepsTheOldFile)
{
    struct Case {
        std::vector<std::string> args;
        const char* mode;
        std::string firstError;  // the oldest record
    };
    const std::string target = path("face.jpeg");
    const Case cases[] = {
        {{"write", target, "new pixels"}, "STANDIN_MODE=fail",
         "Command 'cjpeg' exited with status 3 while compressing\n'" + target + "'."},
        // The program ends without reading: the writer meets a broken pipe and
        // must neither die of SIGPIPE nor report success.
        {{"writebig", target, "3000000"}, "STANDIN_MODE=early",
         "Command 'cjpeg' exited with status 4 while compressing\n'" + target + "'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A good file made before by the stand-ins themselves.
        ASSERT_EQ(RunWithPath({"write", target, "old pixels"}, standins).exitCode, 0);
        ChildResult r = RunWithPath(c.args, standins, {c.mode});
        EXPECT_EQ(r.exitCode, 1) << "ended by a signal when -1";
        EXPECT_EQ(r.err.substr(r.err.rfind("E: ") + 3), c.firstError + "\n");
        EXPECT_EQ(ReadWhole(target), "STANDIN-JPEG\nold pixels");
        EXPECT_EQ(Entries(dir), std::set<std::string>{"face.jpeg"});
    }
    ChildResult r = RunWithPath({"read", target}, standins, {"STANDIN_MODE=fail"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "old pixels");
    EXPECT_NE(r.err.find("E: Command 'djpeg' exited with status 6 while uncompressing\n'" + target + "'."),
              std::string::npos)
        << r.err;
}

} // namespace

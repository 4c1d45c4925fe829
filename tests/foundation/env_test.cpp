// The environment layer: the start-up snapshot, defined-but-empty versus
// undefined variables, the required-variable exits, the once-only locale
// set-up driven by LANG, the PATH search (empty entries are never the
// current directory), the terminal launcher's argument vector, the fatal
// signal handler, and starting programs without a shell. Everything that
// needs its own environment runs in the env_probe child; this program never
// changes its own environment.

#include "foundation/ZtEnv.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs env_probe with exactly the given environment (and working directory).
ChildResult RunProbe(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::string& cwd = "")
{
    // The program path comes first as argv[0], and the probe's operation and its operands follow
    // as separate arguments.
    std::vector<std::string> argv{std::string(MORLOX_PROBE_DIR) + "/env_probe"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    // The options hold only a pointer, so env has to outlive RunChild, which it does as the
    // caller's argument. It is set even for an empty vector, which is how the cases with {} get a
    // child without variables.
    options.env = &env;
    options.cwd = cwd;
    return RunChild(argv, options);
}

// The temporary stream closes the file at the end of its statement, before chmod and before a test
// runs it. The chmod gives the exact mode whatever the umask is. Parent directories are not
// created, so callers make them first.
void WriteFile(const std::string& path, const std::string& text, mode_t mode)
{
    std::ofstream(path, std::ios::trunc) << text;
    chmod(path.c_str(), mode);
}

TEST(EnvTest, SnapshotHoldsTheEnvironmentFromBeforeMain)
{
    struct Case {
        std::vector<std::string> env;
        std::string expected;
    };
    // An empty value and a missing variable must print differently: VARDO_DATA_DIR= gives "vardo "
    // with nothing after the blank, while leaving it out gives "vardo <null>".
    const Case cases[] = {
        {{"VARDO_DATA_DIR=/data/v", "ORV_DATA_DIR=/data/o"}, "vardo /data/v\norv /data/o\nfamily Undefined\n"},
        {{}, "vardo <null>\norv <null>\nfamily Undefined\n"},
        {{"VARDO_DATA_DIR="}, "vardo \norv <null>\nfamily Undefined\n"},
        {{"ORV_DATA_DIR=/o"}, "vardo <null>\norv /o\nfamily Undefined\n"},
    };
    for (const Case& c : cases) {
        ChildResult r = RunProbe({"snapshot"}, c.env);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, c.expected);
    }
}

TEST(EnvTest, EmptyVariableIsDefinedAndNotNull)
{
    struct Case {
        std::vector<std::string> env;
        std::string expected;
    };
    // All four printed readings have to agree on each case. The second value holds a blank and
    // another '=', so "ZT_VAR=a b=c" must be divided at the first '=' only and yield "a b=c".
    const Case cases[] = {
        {{"ZT_VAR="}, "value \ndefined 1\ncopy \nenv \n"},
        {{"ZT_VAR=a b=c"}, "value a b=c\ndefined 1\ncopy a b=c\nenv a b=c\n"},
        {{"OTHER=x"}, "value <null>\ndefined 0\ncopy <null>\nenv <null>\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunProbe({"getenv", "ZT_VAR"}, c.env).out, c.expected);
}

TEST(EnvTest, SystemEnvSetsReplacesAndRemoves)
{
    // ZT_VAR already holds "old" when the child starts, so the line "set first" also shows that
    // setting overwrites an inherited value.
    ChildResult r = RunProbe({"setenv", "ZT_VAR", "first"}, {"ZT_VAR=old"});
    EXPECT_EQ(r.out, "set first\nreplaced second\nunset <null>\nempty  1\nremoved 0\n");
}

TEST(EnvTest, RequiredVariablesEndTheProcessWhenUndefined)
{
    // The three operations share one contract: a defined variable leaves standard error empty and
    // exits with 0, a missing one exits with 1 and prints only the message.
    for (const char* op : {"required", "requiredvia", "orexit"}) {
        ChildResult defined = RunProbe({op, "ZT_NEEDED"}, {"ZT_NEEDED=/here"});
        EXPECT_EQ(defined.exitCode, 0) << op;
        // Only the value is searched for here, so an operation may print more around it; the
        // failing run below is compared exactly.
        EXPECT_NE(defined.out.find("value /here"), std::string::npos) << op;
        EXPECT_EQ(defined.err, "") << op;

        ChildResult missing = RunProbe({op, "ZT_NEEDED"}, {});
        EXPECT_EQ(missing.exitCode, 1) << op;
        EXPECT_EQ(missing.out, "") << op;
        EXPECT_EQ(missing.err, "Environment variable 'ZT_NEEDED' not defined.\n") << op;
    }
}

TEST(EnvTest, LocaleSetupFollowsLangOnce)
{
    struct Case {
        std::vector<std::string> env;
        std::string lang;  // LANG after the first collation
        std::string err;
    };
    const std::string longLang = "xx_YY_with_a_very_long_locale_name.UTF-8";
    // A name before the '.' leads to LANG being "C" afterwards, even for the 34 characters in
    // longLang. With ".UTF-8" or an empty value LANG stays as it was, and only the undefined case
    // writes to standard error.
    const Case cases[] = {
        {{"LANG=en_US.UTF-8"}, "C", ""},
        {{"LANG=POSIX"}, "C", ""},
        {{"LANG=" + longLang}, "C", ""},
        // Nothing before the '.': nothing changes.
        {{"LANG=.UTF-8"}, ".UTF-8", ""},
        {{"LANG="}, "", ""},
        {{}, "<null>", "LANG environment variable is not defined!\n"},
    };
    for (const Case& c : cases) {
        ChildResult r = RunProbe({"locale"}, c.env);
        // Drops the five characters of "LANG=", so "LANG=POSIX" becomes "POSIX" and "LANG="
        // becomes an empty string. This relies on LANG being the first entry of each non-empty
        // environment.
        std::string before = c.env.empty() ? "<null>" : c.env[0].substr(5);
        EXPECT_EQ(r.exitCode, 0);
        // The collation result and the locale are the same for every case; just the two LANG
        // readings vary. The last line expects a later LANG of de_DE.UTF-8 to remain in place
        // rather than be turned into "C" again.
        EXPECT_EQ(r.out, "before " + before + "\norder -1\nlocale C\nlang " + c.lang + "\nlater de_DE.UTF-8\n")
            << before;
        EXPECT_EQ(r.err, c.err) << before;
    }
}

TEST(EnvTest, FindOnPathSkipsEmptyEntries)
{
    // Two directories hold a tool so that search order shows, plain lacks the execute bit, and
    // cwdtool lies in the directory the probe is started in.
    TempDir dir;
    mkdir((dir / "bin").c_str(), 0755);
    mkdir((dir / "other").c_str(), 0755);
    WriteFile(dir / "bin/tool", "#!/bin/sh\n", 0755);
    WriteFile(dir / "other/tool", "#!/bin/sh\n", 0755);
    WriteFile(dir / "bin/plain", "data\n", 0644);
    WriteFile(dir / "cwdtool", "#!/bin/sh\n", 0755);

    struct Case {
        std::string path;  // empty: PATH undefined
        std::string program;
        std::string expected;
    };
    const std::string bin = dir / "bin";
    // The / operator binds tighter than +, so each path is joined before the PATH text is built.
    // The first case finds bin/tool ahead of other/tool. The second shows the two lookups treating
    // a trailing slash differently: one gives bin/tool, the other bin//tool. A failed lookup must
    // leave the output argument untouched.
    std::vector<Case> cases = {
        {":" + bin + "::" + dir / "other", "tool",
         "onpath 1 " + bin + "/tool\nnullout 1\nexecutable " + bin + "/tool\n"},
        {bin + "/", "tool", "onpath 1 " + bin + "/tool\nnullout 1\nexecutable " + bin + "//tool\n"},
        {bin, "plain", "onpath 0 untouched\nnullout 0\nexecutable <null>\n"},
        // The current directory holds cwdtool, but empty entries do not mean it.
        {"::", "cwdtool", "onpath 0 untouched\nnullout 0\nexecutable <null>\n"},
        {bin + ":", "cwdtool", "onpath 0 untouched\nnullout 0\nexecutable <null>\n"},
        {"", "tool", "onpath 0 untouched\nnullout 0\nexecutable <null>\n"},
    };
    // Added only where /bin/sh can be executed; it shows that the search goes on past empty
    // entries to a later directory.
    if (access("/bin/sh", X_OK) == 0)
        cases.push_back({"::/bin", "sh", "onpath 1 /bin/sh\nnullout 1\nexecutable /bin/sh\n"});
    for (const Case& c : cases) {
        std::vector<std::string> env;
        // An empty path leaves PATH out altogether instead of passing "PATH=", so that case tests
        // the undefined variable.
        if (!c.path.empty())
            env.push_back("PATH=" + c.path);
        ChildResult r = RunProbe({"path", c.program}, env, dir.path());
        EXPECT_EQ(r.out, c.expected) << "PATH=" << c.path;
    }
}

// A stand-in terminal: it logs its arguments NUL-separated to $ZT_FAKE_LOG,
// runs what follows "-e" with no input, and ends with $ZT_FAKE_STATUS.
const char* const kFakeTerminal =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$ZT_FAKE_LOG\"\n"
    "while [ $# -gt 0 ] && [ \"$1\" != -e ]; do shift; done\n"
    "shift\n"
    "\"$@\" < /dev/null\n"
    "exit ${ZT_FAKE_STATUS:-0}\n";

// Splits the log into arguments and expects a NUL after each one, as the fake terminal's printf
// writes it. The bytes "a\0\0" give "a" and an empty string, so empty arguments survive; an empty
// text gives no parts.
std::vector<std::string> SplitNul(const std::string& text)
{
    std::vector<std::string> parts;
    std::string::size_type pos = 0;
    while (pos < text.size()) {
        std::string::size_type end = text.find('\0', pos);
        parts.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

TEST(EnvTest, TerminalLauncherHandsItsPartsOverUnchanged)
{
    TempDir dir;
    // Each directory stands for one installation: both emulators, rxvt alone, or neither. The
    // case's pathDir picks which one comes first on PATH.
    mkdir((dir / "both").c_str(), 0755);
    mkdir((dir / "rxvtonly").c_str(), 0755);
    mkdir((dir / "none").c_str(), 0755);
    WriteFile(dir / "both/konsole", kFakeTerminal, 0755);
    WriteFile(dir / "both/rxvt", kFakeTerminal, 0755);
    WriteFile(dir / "rxvtonly/rxvt", kFakeTerminal, 0755);
    // The script begins with a newline so that it starts a fresh line after the command. The final
    // read returns at once here, because the fake terminal gives it /dev/null as input.
    const std::string script = "\necho \"Command COMPLETE\"\nread dummy_read_var";
    // Should a shell ever expand this text, either touch would create the file pwned, whose
    // absence is checked after the loop.
    const std::string hostile = "$(touch " + dir / "pwned" + ") `touch " + dir / "pwned" + "` ;|&";

    struct Case {
        std::string pathDir;
        std::string status;
        std::vector<std::string> args;  // command, title, name ("-" for null)
        std::vector<std::string> argv;  // what the terminal received
        std::string out;
    };
    // With both emulators present konsole is expected, recognisable by --title and --name where
    // rxvt gets -title and -n. A null title or name drops its option as well as its value. The
    // status 3 case runs the command in full, yet the result is 0 because the terminal's own exit
    // status counts.
    const Case cases[] = {
        {"both", "0", {"echo hi", "My Title", "-"},
         {"--title", "My Title", "-e", "sh", "-c", "echo hi" + script},
         "hi\nCommand COMPLETE\nresult 1\n"},
        {"both", "0", {"echo hi", "T", "n1"},
         {"--title", "T", "--name", "n1", "-e", "sh", "-c", "echo hi" + script},
         "hi\nCommand COMPLETE\nresult 1\n"},
        {"rxvtonly", "0", {"echo hi", "T", "n1"},
         {"-title", "T", "-n", "n1", "-e", "sh", "-c", "echo hi" + script},
         "hi\nCommand COMPLETE\nresult 1\n"},
        // A trailing comment does not swallow the rest of the script.
        {"both", "0", {"echo x # note", "-", "-"}, {"-e", "sh", "-c", "echo x # note" + script},
         "x\nCommand COMPLETE\nresult 1\n"},
        {"both", "0", {"true", hostile, hostile}, {"--title", hostile, "--name", hostile, "-e", "sh", "-c", "true" + script},
         "Command COMPLETE\nresult 1\n"},
        // The terminal's failure is a failure.
        {"both", "3", {"echo hi", "-", "-"}, {"-e", "sh", "-c", "echo hi" + script},
         "hi\nCommand COMPLETE\nresult 0\nE Unable to execute command \"echo hi\".\n"},
    };
    for (const Case& c : cases) {
        std::string log = dir / "log";
        // Without this, a run that started no terminal could be compared with the log of the case
        // before it.
        unlink(log.c_str());
        // The fake directory is searched first; the system directories behind it let the fake
        // terminal find sh.
        ChildResult r = RunProbe({"terminal", c.args[0], c.args[1], c.args[2]},
                                 {"PATH=" + dir / c.pathDir + ":/usr/bin:/bin", "ZT_FAKE_LOG=" + log,
                                  "ZT_FAKE_STATUS=" + c.status});
        EXPECT_EQ(r.exitCode, 0) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        // Comparing vectors checks the argument boundaries too, which a joined command line would
        // hide.
        EXPECT_EQ(SplitNul(ReadWhole(log)), c.argv) << c.args[0];
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    // PATH holds nothing but the empty directory, so an emulator installed on the machine cannot
    // be picked up.
    ChildResult none = RunProbe({"terminal", "echo hi", "-", "-"}, {"PATH=" + dir / "none"});
    EXPECT_EQ(none.out,
              "result 0\nE Unable to execute terminal program.  Supported terminals are konsole and rxvt.\n");
}

TEST(EnvTest, SignalHandlerNamesTheSignalAndAborts)
{
    struct Case {
        const char* faultsOnly;
        int sig;
        std::string err;  // empty: the handler is not installed
        int endedBy;
    };
    // The handler prints and then aborts, so endedBy is SIGABRT whichever signal was sent. SIGTERM
    // shows the effect of faultsOnly: with "1" it kills the probe silently as itself, with "0" it
    // is reported first. SIGTSTP would by default stop the process, but here it ends it.
    const Case cases[] = {
        {"1", SIGSEGV, "signal caught: \nSegmentation Fault\n", SIGABRT},
        {"1", SIGFPE, "signal caught: \nArithmetic Exception\n", SIGABRT},
        {"1", SIGABRT, "signal caught: \nAbort\n", SIGABRT},
        // The bus error has a handler but no text.
        {"1", SIGBUS, "signal caught: \n", SIGABRT},
        {"1", SIGTERM, "", SIGTERM},
        {"0", SIGTERM, "signal caught: \nTerminated\n", SIGABRT},
        {"0", SIGUSR1, "signal caught: \nUser Signal 1\n", SIGABRT},
        {"0", SIGHUP, "signal caught: \nhangup\n", SIGABRT},
        {"0", SIGTSTP, "signal caught: \nStopped\n", SIGABRT},
    };
    for (const Case& c : cases) {
        ChildResult r = RunProbe({"signal", c.faultsOnly, std::to_string(c.sig)}, {});
        EXPECT_EQ(r.signal, c.endedBy) << "signal " << c.sig;
        EXPECT_EQ(r.err, c.err) << "signal " << c.sig;
        EXPECT_EQ(r.out, "") << "signal " << c.sig;
    }
}

TEST(EnvTest, ProgramsStartWithoutAShellAndTheirStatusCounts)
{
    struct Case {
        std::vector<const char*> argv;
        bool started;
        bool succeeded;
    };
    // Each vector ends with a null pointer, as exec expects of an argument list. In the third case
    // "sh" becomes $0 and the odd text $1, and the script exits with 0 only if that text arrived
    // whole and unexpanded.
    const Case cases[] = {
        {{"/bin/sh", "-c", "exit 0", nullptr}, true, true},
        {{"/bin/sh", "-c", "exit 4", nullptr}, true, false},
        // One argument with blanks and shell characters stays one argument.
        {{"/bin/sh", "-c", "[ \"$1\" = 'a b;$(x)' ]", "sh", "a b;$(x)", nullptr}, true, true},
        {{"/nonexistent/program", nullptr}, false, false},
    };
    for (const Case& c : cases) {
        pid_t pid = 0;
        bool started = ZtStartProgram(c.argv[0], c.argv.data(), &pid);
        EXPECT_EQ(started, c.started) << c.argv[0];
        // There is a child to wait for only after a successful start.
        if (started) {
            int status = 0;
            // The last element is the null terminator, so size() - 2 labels a failure with the
            // last real argument, such as "exit 4". The return value means exit status 0; the
            // check below holds for status 4 too, since that is still a normal exit.
            EXPECT_EQ(ZtWaitForProgram(pid, &status), c.succeeded) << c.argv[c.argv.size() - 2];
            EXPECT_TRUE(WIFEXITED(status));
        }
    }
}

// A view that answers one name itself and knows no other.
class OneVariableEnv : public ZtAbstractEnv {
  public:
    // Returns a malloc'd copy that stays valid when set changes value_ and has to be released with
    // free. An empty value gives a pointer to "", not null, which keeps defined and undefined
    // apart.
    char* get(const char* name) const override
    {
        return std::strcmp(name, "ZT_VIEW") == 0 ? strdup(value_.c_str()) : nullptr;
    }
    void set(const char* name, const char* value) override
    {
        if (std::strcmp(name, "ZT_VIEW") == 0)
            value_ = value;
    }

  private:
    std::string value_ = "/from/view";
};

TEST(EnvTest, ReadersTakeAnyEnvironment)
{
    OneVariableEnv view;
    EXPECT_STREQ(ZtGetEnv("ZT_VIEW", view).cStr(), "/from/view");
    // PATH is normally set in the real environment, so a null result shows that the view was asked
    // and nothing fell back to the process.
    EXPECT_TRUE(ZtGetEnv("PATH", view).isNull());
    view.set("ZT_VIEW", "");
    ZtStr empty = ZtGetRequiredEnv("ZT_VIEW", view);
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.length(), 0);
    // This variant hands a C string to the caller, who releases it with free.
    char* copy = ZtGetRequiredEnvCopy("ZT_VIEW", view);
    EXPECT_STREQ(copy, "");
    std::free(copy);
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
    // anchors require the message to be all that standard error holds.
    EXPECT_EXIT(ZtGetRequiredEnv("ZT_OTHER", view), testing::ExitedWithCode(1),
                "^Environment variable 'ZT_OTHER' not defined.\n$");
}

TEST(EnvTest, ProcessServices)
{
    EXPECT_TRUE(ZtProcessAlive(getpid()));
    pid_t child = fork();
    // The child leaves through _exit, which skips the exit handlers and stream flushing it
    // inherited from the test program.
    if (child == 0)
        _exit(0);
    // An exited child keeps its process id until it is reaped, so the wait has to come before the
    // check that it is gone.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(ZtProcessAlive(child));
    // For kill(2) these values address process groups or many processes instead of one. The last
    // is this program's own living group, and still none may count as a live process.
    for (int id : {0, -1, -static_cast<int>(getpgrp())})
        EXPECT_FALSE(ZtProcessAlive(id)) << id;

    char* text = ZtSystemErrorText(ENOENT);
    EXPECT_STREQ(text, "No such file or directory");
    std::free(text);
    EXPECT_STREQ(ZtTempDir(), "/var/tmp");
    EXPECT_GE(ZtProcessorCount(), 1);

    char host[256] = {};
    // One byte is held back from gethostname, so the zeroed array stays terminated even if the
    // name is cut off.
    gethostname(host, sizeof host - 1);
    ZtStr name = ZtHostName();
    ASSERT_FALSE(name.isNull());
    // At most 79 characters of the name are expected: a host name of 100 would be compared by its
    // first 79.
    EXPECT_EQ(std::string(name.cStr()), std::string(host).substr(0, 79));

    const passwd* entry = getpwuid(geteuid());
    ZtStr login, full;
    // The effective user may have no passwd entry, in which case the call must return false and
    // the names are not compared.
    EXPECT_EQ(ZtUserNames(&login, &full), entry != nullptr);
    if (entry != nullptr) {
        EXPECT_STREQ(login.cStr(), entry->pw_name);
        EXPECT_STREQ(full.cStr(), entry->pw_gecos);
        // Both outputs are optional, and the result still tells whether the user was found.
        EXPECT_TRUE(ZtUserNames(nullptr, nullptr));
    }
}

} // namespace

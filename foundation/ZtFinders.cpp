/*
 * Script lookup builds an ordered list of directories, widens it with the sub-directory variants,
 * appends the script name and returns the first path the checker accepts. The search order is thus
 * fixed before a file is tested. Application lookup instead tests directory by directory and notes
 * each one, so that a failure can list them. The launcher builds on that lookup: it splits the
 * command line, resolves the first word to a path and starts it through an intermediate process,
 * whose exit status carries the outcome back.
 */
#include "foundation/ZtFinders.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ZtEnv.h"
#include "foundation/ZtFile.h"
#include "foundation/ZtPath.h"
#include "foundation/ZtStrUtil.h"

// Handed to posix_spawn, so a launched application inherits this process's environment. POSIX
// leaves the declaration to the program.
extern char** environ;

namespace {

const char* const defaultTclPath = "$VARDO_DATA_DIR/tcl:$VARDO_DIR/lib/tcl";

// Gathered pieces handed over as one exact-size array.
ZtDArray<ZtStr> ToArray(const std::vector<ZtStr>& items)
{
    ZtDArray<ZtStr> array(int(items.size()));
    for (int i = 0; i < array.count(); ++i)
        array[i] = items[std::size_t(i)];
    return array;
}

ZtStr UpperCase(const ZtStr& s)
{
    ZtStr copy(s.cStr());
    return copy.toUpper();
}

// The terminating NUL takes the same branch as white space, so the last word is stored before the
// loop ends. Runs of blanks leave word empty and add nothing: " a  b" gives "a" and "b", and a
// blank text gives no words.
std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text; ; ++p) {
        if (*p == '\0' || std::strchr(" \t\n\r", *p) != nullptr) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*p == '\0')
                break;
        } else {
            word += *p;
        }
    }
    return words;
}

} // namespace

ZtStr ZtTclScriptFinder::RealExecutableFinder::executablePath() const
{
    return ZtExecutablePath();
}

bool ZtTclScriptFinder::RealExistenceChecker::exists(const ZtStr& path) const
{
    return ZtFileExists(path.cStr());
}

ZtTclScriptFinder::ZtTclScriptFinder(ZtDirSettings* settings, const ExecutableFinder* executableFinder,
                                     const ZtStr& subDir)
    : subDir_(subDir), settings_(settings), executableFinder_(executableFinder), upperCaseToo_(false)
{
}

ZtStr ZtTclScriptFinder::getEnv(const char* name) const
{
    return ZtGetEnv(name, *settings_->env);
}

ZtDArray<ZtStr> ZtTclScriptFinder::searchPath() const
{
    ZtStr text = getEnv("VARDO_TCL");
    bool usedDefault = text.isNull();
    if (usedDefault)
        text = ZtStr(defaultTclPath);
    // Splitting comes before expansion, so a ':' inside a variable's value does not divide a
    // directory in two.
    ZtDArray<ZtStr> pieces = ZtSplitSearchPath(text);
    VirtualEnv env(settings_);
    std::vector<ZtStr> dirs;
    for (int i = 0; i < pieces.count(); ++i)
        dirs.push_back(ZtExpandedEnvVars(pieces[i], env));
    // This directory joins the list after expansion, so a '$' in the program's path stays literal.
    // A defined VARDO_TCL replaces the whole default, this entry included.
    if (usedDefault)
        dirs.push_back(ZtExeRelativeTclDir(executableFinder_->executablePath()));
    return ToArray(dirs);
}

ZtDArray<ZtStr> ZtTclScriptFinder::candidateDirs() const
{
    ZtDArray<ZtStr> search = searchPath();
    bool withSub = subDir_.length() > 0;
    std::vector<ZtStr> dirs;
    for (int i = 0; i < search.count(); ++i) {
        // The more specific places come first within each search directory, but a plain earlier
        // directory still beats the sub-directory of a later one. With two search directories, a
        // sub-directory and upperCaseToo_ set, the list has 2 * 3 = 6 entries.
        if (withSub) {
            dirs.push_back(ZtJoinPath(search[i], subDir_));
            if (upperCaseToo_)
                dirs.push_back(ZtJoinPath(search[i], UpperCase(subDir_)));
        }
        dirs.push_back(search[i]);
    }
    return ToArray(dirs);
}

ZtDArray<ZtStr> ZtTclScriptFinder::candidatePaths(const ZtStr& script) const
{
    ZtDArray<ZtStr> paths = candidateDirs();
    for (int i = 0; i < paths.count(); ++i)
        paths[i] = ZtJoinPath(paths[i], script);
    return paths;
}

ZtStr ZtTclScriptFinder::find(const ZtStr& script, const ExistenceChecker& checker) const
{
    ZtDArray<ZtStr> paths = candidatePaths(script);
    for (int i = 0; i < paths.count(); ++i) {
        if (checker.exists(paths[i]))
            return paths[i];
    }
    return ZtStr();
}

ZtStr ZtFindTclScript(const ZtStr& script, const ZtStr& subDir, bool upperCaseToo)
{
    // Declared before the finder, which keeps only its address, and so destroyed after it.
    ZtTclScriptFinder::RealExecutableFinder executable;
    ZtTclScriptFinder finder(&ZtProcessDirSettings(), &executable, subDir);
    finder.setUpperCaseToo(upperCaseToo);
    return finder.find(script, ZtTclScriptFinder::RealExistenceChecker());
}

ZtDArray<ZtStr> ZtSplitSearchPath(const ZtStr& text)
{
    std::vector<ZtStr> pieces;
    const char* p = text.cStr();
    // For "a::b:" the piece lengths are 1, 0 and 1, and the zero length is skipped, giving "a" and
    // "b". An empty entry in PATH therefore does not stand for the current directory here.
    while (*p != '\0') {
        const char* colon = std::strchr(p, ':');
        int n = colon != nullptr ? int(colon - p) : int(std::strlen(p));
        if (n > 0)
            pieces.push_back(ZtStr(p, n));
        p += n;
        if (*p == ':')
            ++p;
    }
    return ToArray(pieces);
}

ZtStr ZtExeRelativeTclDir(const ZtStr& exePath)
{
    ZtStr dir;
    if (exePath.isNull())
        std::fputs("Could not get path of executable\n", stderr);
    else
        dir = ZtDirName(exePath);
    if (dir.isNull())
        dir = ZtStr(".");
    ZtStr above;
    // The root counts as its own parent, and "." needs ".." spelled out, since neither parent can
    // be had by removing a last component.
    if (dir == "/")
        above = dir;
    else if (dir == ".")
        above = ZtStr("..");
    else
        above = ZtDirName(dir);
    if (above.isNull())
        above = ZtStr(".");
    return ZtJoinPath(ZtJoinPath(above, ZtStr("lib")), ZtStr("tcl"));
}

ZtStr ZtTclDir()
{
    ZtStr dir = ZtJoinPath(ZtJoinPath(ZtAppBaseDir(), ZtStr("lib")), ZtStr("tcl"));
    // Only the first choice is tested; the fallback is returned whether or not it exists.
    if (!ZtIsDirectory(dir.cStr()))
        dir = ZtExeRelativeTclDir(ZtExecutablePath());
    return ZtWithTrailingSlash(dir);
}

ZtStr ZtTclLibDir()
{
    return ZtWithTrailingSlash(ZtJoinPath(ZtAppBaseDir(), ZtStr("tcllib")));
}

ZtStr ZtAppBinDir()
{
    // No separator is inserted, so this relies on the base directory ending in '/'.
    return ZtAppBaseDir() + "bin/";
}

ZtDArray<ZtStr> ZtApplicationDirs()
{
    std::vector<ZtStr> dirs{ZtAppBinDir()};
    ZtStr program = ZtDirName(ZtExecutablePath());
    if (!program.isNull())
        dirs.push_back(program);
    return ToArray(dirs);
}

ZtStr ZtFindApplication(const ZtStr& name)
{
    std::vector<ZtStr> tried;
    // The directory is recorded before the test, so the failure report includes it. An empty name
    // matches nowhere, as joining it could otherwise name the directory itself.
    auto holds = [&](const ZtStr& dir) {
        tried.push_back(dir);
        return name.length() > 0 && ZtFileExists(ZtJoinPath(dir, name).cStr());
    };
    ZtStr bin = ZtAppBinDir();
    if (holds(bin))
        return bin;
    ZtStr exe = ZtExecutablePath();
    if (!exe.isNull()) {
        ZtStr dir = ZtDirName(exe);
        if (!dir.isNull() && holds(dir))
            return dir;
    }
    // PATH is read only after both earlier places have missed, so an application found there does
    // not need it defined.
    ZtDArray<ZtStr> path = ZtSplitSearchPath(ZtGetRequiredEnv("PATH"));
    for (int i = 0; i < path.count(); ++i) {
        if (holds(path[i]))
            return path[i];
    }
    std::fprintf(stderr, "Couldn't find application %s\n", name.cStr());
    for (const ZtStr& dir : tried)
        std::fprintf(stderr, "  looked in %s\n", dir.cStr());
    return ZtStr();
}

ZtStr ZtApplicationPath(const ZtStr& name)
{
    ZtStr dir = ZtFindApplication(name);
    return dir.isNull() ? dir : ZtJoinPath(dir, name);
}

bool ZtLaunchApplication(const ZtStr& commandLine)
{
    std::vector<std::string> words = Words(commandLine.cStr());
    if (words.empty()) {
        std::fprintf(stderr, "Couldn't execute %s\n", commandLine.cStr());
        return false;
    }
    ZtStr dir = ZtFindApplication(ZtStr(words[0].c_str()));
    // ZtFindApplication has already reported the failure.
    if (dir.isNull())
        return false;
    std::string program = ZtJoinPath(dir, ZtStr(words[0].c_str())).cStr();
    words[0] = program;
    // The pointers refer to the strings inside words, which must stay unchanged until the spawn.
    // The closing null pointer marks the end of the arguments.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // Everything the child needs is made before it is forked.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The application reads end of file from standard input. Descriptors 1 and 2 stay shared with
    // this process, and those from 3 up are closed.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    // Ignored signals and the signal mask survive an exec, so both are reset for the application.
    // SIGKILL and SIGSTOP are left out because their handling cannot be changed.
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The signal sets stored above take effect only through these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    // The application runs as the child of a short-lived intermediate, so
    // that it is nobody's child to wait for; the intermediate reports
    // whether it could be started.
    bool started = false;
    // Output buffered so far appears before anything the application writes to the same
    // descriptors.
    std::fflush(nullptr);
    pid_t middle = fork();
    if (middle == 0) {
        pid_t app = 0;
        int rc = posix_spawn(&app, program.c_str(), &actions, &attributes, argv.data(), environ);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which still owns
        // that work.
        _exit(rc == 0 ? 0 : 127);
    }
    if (middle > 0) {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(middle, &status, 0);
        } while (done < 0 && errno == EINTR);
        // A status of 127, death by a signal or a failed wait all count as not started; a failed
        // fork leaves started false too.
        started = done == middle && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        std::fprintf(stderr, "Couldn't execute %s\n", commandLine.cStr());
    return started;
}

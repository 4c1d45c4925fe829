/*
 * Wraps process and system services: environment variables, collation, PATH searches, starting and
 * awaiting programs, host and user details, and signal reports. Functions that hand out a
 * variable's value go through a get() that returns a malloc'd copy or null; the ZtStr versions
 * free that copy, the char* versions leave it to the caller. The required variants end the process
 * when the variable is missing. Running a command in a terminal chains the PATH search, the spawn
 * and the wait. Two variables are also captured in a snapshot during static initialisation.
 */
#include "foundation/ZtEnv.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ZtError.h"
#include "foundation/ZtFile.h"

extern char** environ;

namespace {

char* CopyOf(const char* text)
{
    // The copy keeps the text valid when a later setenv or unsetenv changes the variable that
    // getenv pointed into.
    return text == nullptr ? nullptr : strdup(text);
}

// The string of a malloc'd copy, which is freed.
ZtStr TakeCopy(char* copy)
{
    if (copy == nullptr)
        return ZtStr();
    // ZtStr must hold its own text here, because copy is freed before result is returned.
    ZtStr result(copy);
    std::free(copy);
    return result;
}

// Being noreturn, it lets callers treat the value as non-null afterwards. Exit status is 1, and
// exit() still runs the registered exit handlers.
[[noreturn]] void ExitUndefined(const char* name)
{
    std::fprintf(stderr, "Environment variable '%s' not defined.\n", name ? name : "");
    std::exit(1);
}

} // namespace

char* ZtSystemEnv::get(const char* name) const
{
    return name == nullptr ? nullptr : CopyOf(std::getenv(name));
}

void ZtSystemEnv::set(const char* name, const char* value)
{
    if (name == nullptr)
        return;
    // A null value removes the variable, whereas an empty string leaves it defined but empty.
    if (value == nullptr)
        unsetenv(name);
    else
        setenv(name, value, 1);
}

char* ZtGetEnvCopy(const char* name)
{
    return ZtSystemEnv().get(name);
}

bool ZtIsEnvDefined(const char* name)
{
    return name != nullptr && std::getenv(name) != nullptr;
}

// The caller frees the result, which is never null.
char* ZtGetEnvOrExit(const char* name)
{
    char* copy = ZtGetEnvCopy(name);
    if (copy == nullptr)
        ExitUndefined(name);
    return copy;
}

void ZtSetEnv(const char* name, const char* value)
{
    ZtSystemEnv().set(name, value);
}

void ZtUnsetEnv(const char* name)
{
    if (name != nullptr)
        unsetenv(name);
}

ZtStr ZtGetEnv(const char* name)
{
    return ZtGetEnv(name, ZtSystemEnv());
}

ZtStr ZtGetRequiredEnv(const char* name)
{
    return ZtGetRequiredEnv(name, ZtSystemEnv());
}

ZtStr ZtGetEnv(const char* name, const ZtAbstractEnv& env)
{
    // Any ZtAbstractEnv must return null or memory from malloc, because TakeCopy passes it to
    // free().
    return TakeCopy(env.get(name));
}

ZtStr ZtGetRequiredEnv(const char* name, const ZtAbstractEnv& env)
{
    return TakeCopy(ZtGetRequiredEnvCopy(name, env));
}

char* ZtGetRequiredEnvCopy(const char* name, const ZtAbstractEnv& env)
{
    char* copy = env.get(name);
    if (copy == nullptr)
        ExitUndefined(name);
    return copy;
}

ZtEnvSnapshot& ZtStartupEnv()
{
    // A local static is built on the first call, so a static object in another source file that
    // asks earlier still gets a finished snapshot. Later changes to the environment do not reach
    // it.
    static ZtEnvSnapshot snapshot{ZtGetEnv("VARDO_DATA_DIR"), ZtGetEnv("ORV_DATA_DIR"), ZtStr("Undefined")};
    return snapshot;
}

namespace {

// Takes the snapshot while static objects are built, before main runs.
[[maybe_unused]] const bool snapshotTaken = (ZtStartupEnv(), true);

// Shared by every caller of ZtSetupLocale; it is never set back to false.
bool localeDone = false;

} // namespace

void ZtSetupLocale()
{
    if (localeDone)
        return;
    // Set before the work starts, so a missing LANG is reported once and not on every collation.
    localeDone = true;

    const char* lang = std::getenv("LANG");
    if (lang == nullptr) {
        std::fputs("LANG environment variable is not defined!\n", stderr);
        return;
    }
    std::string name(lang, strnlen(lang, 31));
    std::string::size_type dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (name.empty())
        return;
    if (std::setlocale(LC_ALL, "POSIX") == nullptr)
        return;
    // The pointer that setlocale returns lives only until its next call.
    const char* now = std::setlocale(LC_ALL, nullptr);
    if (now != nullptr) {
        std::string reported(now);
        setenv("LANG", reported.c_str(), 1);
    }
}

int ZtCollate(const char* text, const char* s)
{
    // strcoll orders by the locale in force at the time of the call, so the setup has to come
    // first. After the first call it costs one test of a flag.
    ZtSetupLocale();
    return std::strcoll(text, s);
}

int ZtStr::collate(const char* s) const
{
    return ZtCollate(cStr(), s);
}

bool ZtFindOnPath(const char* program, ZtStr* fullPath)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr || program == nullptr)
        return false;
    std::string rest(path);
    while (!rest.empty()) {
        // Drops leading colons, so empty entries are skipped and entry below has at least one
        // character, which candidate.back() needs.
        if (rest[0] == ':') {
            rest.erase(0, 1);
            continue;
        }
        std::string::size_type colon = rest.find(':');
        std::string entry = rest.substr(0, colon);
        // The colon itself stays in rest: "/bin:/usr/bin" becomes ":/usr/bin", and the next turn
        // strips it.
        rest.erase(0, colon == std::string::npos ? rest.size() : colon);
        std::string candidate = entry;
        if (candidate.back() != '/')
            candidate += '/';
        candidate += program;
        if (access(candidate.c_str(), F_OK) == 0 && access(candidate.c_str(), X_OK) == 0) {
            if (fullPath != nullptr)
                *fullPath = ZtStr(candidate.c_str());
            return true;
        }
    }
    return false;
}

ZtStr ZtFindExecutableOnPath(const ZtStr& program)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr || program.isNull())
        return ZtStr();
    std::string rest(path);
    std::string::size_type pos = 0;
    // The last entry sets pos to rest.size() + 1, which ends the loop. With "/bin" the colon
    // position becomes 4 and pos 5.
    while (pos <= rest.size()) {
        std::string::size_type colon = rest.find(':', pos);
        if (colon == std::string::npos)
            colon = rest.size();
        std::string entry = rest.substr(pos, colon - pos);
        pos = colon + 1;
        // An empty entry would otherwise turn into the root directory.
        if (entry.empty())
            continue;
        std::string candidate = entry + "/" + program.cStr();
        if (ZtIsExecutableFile(candidate.c_str()))
            return ZtStr(candidate.c_str());
    }
    return ZtStr();
}

bool ZtStartProgram(const char* path, const char* const argv[], pid_t* pid)
{
    if (path == nullptr || argv == nullptr || argv[0] == nullptr)
        return false;
    pid_t child = 0;
    // posix_spawn takes the vector as char* const[] but does not change it.
    int rc = posix_spawn(&child, path, nullptr, nullptr, const_cast<char* const*>(argv), environ);
    // posix_spawn returns the error number itself instead of setting errno; zero means the child
    // was created.
    if (rc != 0)
        return false;
    // A caller that passes no pid has no handle with which to wait for this child later.
    if (pid != nullptr)
        *pid = child;
    return true;
}

bool ZtWaitForProgram(pid_t pid, int* status)
{
    int raw = 0;
    pid_t done;
    do {
        // A signal can interrupt the wait before the child has ended; only that case is tried
        // again.
        done = waitpid(pid, &raw, 0);
    } while (done < 0 && errno == EINTR);
    // This is the undecoded wait status, to be read with WIFEXITED and its relatives, not a plain
    // exit code.
    if (status != nullptr)
        *status = raw;
    // A child ended by a signal counts as failure, just like a non-zero exit code.
    return done == pid && WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

ZtStr ZtHostName()
{
    char buffer[80] = {};
    // One byte stays zero, so that a cut name is still terminated.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        buffer[0] = '\0';
    buffer[sizeof buffer - 1] = '\0';
    return ZtStr(buffer);
}

bool ZtUserNames(ZtStr* login, ZtStr* fullName)
{
    // The effective user decides, so a set-user-id program reports the identity it runs under. The
    // entry lies in static storage that a later lookup may overwrite.
    const passwd* entry = getpwuid(geteuid());
    if (entry == nullptr)
        return false;
    if (login != nullptr)
        *login = ZtStr(entry->pw_name ? entry->pw_name : "");
    if (fullName != nullptr)
        *fullName = ZtStr(entry->pw_gecos ? entry->pw_gecos : "");
    return true;
}

bool ZtProcessAlive(int pid)
{
    // kill() takes 0 and negative numbers as process groups, which would
    // make any such id look alive.
    return pid > 0 && kill(pid, 0) == 0;
}

int ZtProcessorCount()
{
    // Counts the configured processors, which can be more than those currently online.
    return get_nprocs_conf();
}

char* ZtSystemErrorText(int errnum)
{
    char buffer[1024];
    // This strerror_r returns the text's address, which need not be buffer, so the return value is
    // what gets copied. The caller frees the copy.
    return strdup(strerror_r(errnum, buffer, sizeof buffer));
}

const char* ZtTempDir()
{
    return "/var/tmp";
}

namespace {

// Returns null for a number without a text; the handler then prints only its heading.
const char* SignalText(int sig)
{
    switch (sig) {
    case 1: return "hangup\n";
    case 2: return "interrupt (rubout)\n";
    case 3: return "quit (ASCII FS)\n";
    case 4: return "illegal instruction\n";
    case 6: return "Abort\n";
    case 8: return "Arithmetic Exception\n";
    case 9: return "Killed\n";
    case 10: return "User Signal 1\n";
    case 11: return "Segmentation Fault\n";
    case 12: return "User Signal 2\n";
    case 13: return "Broken Pipe\n";
    case 14: return "Alarm Clock\n";
    case 15: return "Terminated\n";
    case 17: return "Child Status Changed\n";
    case 18: return "Continued\n";
    case 19:
    case 20:
    case 21:
    case 22: return "Stopped\n";
    default: return nullptr;
    }
}

// Uses write() because stdio must not be called from a signal handler. A partial write continues
// with the remainder, and an error gives up silently.
void WriteToStderr(const char* text)
{
    size_t n = std::strlen(text);
    while (n > 0) {
        ssize_t written = write(STDERR_FILENO, text, n);
        if (written <= 0)
            return;
        text += written;
        n -= static_cast<size_t>(written);
    }
}

} // namespace

void ZtInstallSignalHandlers(bool faultsOnly)
{
    static const int faults[] = {SIGQUIT, SIGILL, SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGKILL};
    static const int others[] = {SIGHUP,  SIGINT,  SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                                 SIGCHLD, SIGCONT, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU};
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = ZtSignalHandler;
    sigemptyset(&action.sa_mask);
    // Refusals (kill, stop) are expected and change nothing.
    for (int sig : faults)
        sigaction(sig, &action, nullptr);
    if (!faultsOnly)
        for (int sig : others)
            sigaction(sig, &action, nullptr);
}

// Does not return: after the report the process ends through abort(), whichever signal arrived.
void ZtSignalHandler(int sig)
{
    WriteToStderr("signal caught: \n");
    if (const char* text = SignalText(sig))
        WriteToStderr(text);
    // abort() raises the abort signal, which must not come back here.
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

bool ZtRunInTerminal(const char* command, const char* title, const char* name)
{
    ZtStr konsole, rxvt;
    bool haveKonsole = ZtFindOnPath("konsole", &konsole);
    // rxvt is looked up only when konsole is not found, so konsole wins when both are installed.
    bool haveRxvt = !haveKonsole && ZtFindOnPath("rxvt", &rxvt);
    if (!haveKonsole && !haveRxvt) {
        ZtPostError("Unable to execute terminal program.  Supported terminals are konsole and rxvt.");
        return false;
    }
    if (command == nullptr)
        command = "";

    // Lines, not ";", between the parts: a command that ends in a comment
    // or a "&" leaves the rest of the script intact.
    std::string script = std::string(command) + "\necho \"Command COMPLETE\"\nread dummy_read_var";
    const char* program = haveKonsole ? "konsole" : "rxvt";
    const char* titleOption = haveKonsole ? "--title" : "-title";
    const char* nameOption = haveKonsole ? "--name" : "-n";

    // At most nine arguments are filled in: the program, two for the title, two for the name and
    // four for the shell. With the closing null that makes ten of the twelve places.
    const char* argv[12];
    int argc = 0;
    argv[argc++] = program;
    if (title != nullptr) {
        argv[argc++] = titleOption;
        argv[argc++] = title;
    }
    if (name != nullptr) {
        argv[argc++] = nameOption;
        argv[argc++] = name;
    }
    argv[argc++] = "-e";
    argv[argc++] = "sh";
    argv[argc++] = "-c";
    // Points into script, which therefore has to stay alive and unchanged until the program has
    // been spawned.
    argv[argc++] = script.c_str();
    argv[argc] = nullptr;

    const ZtStr& path = haveKonsole ? konsole : rxvt;
    pid_t pid = 0;
    // Blocks until the terminal program exits. The read at the end of the script keeps the shell
    // waiting for a line of input, so the command's output can be seen first.
    if (!ZtStartProgram(path.cStr(), argv, &pid) || !ZtWaitForProgram(pid, nullptr)) {
        ZtPostError("Unable to execute command \"%s\".", command);
        return false;
    }
    return true;
}

// Runs a program as a child process, without a shell, and captures what it
// prints: for tests of behaviour that depends on the environment a process
// starts with, or that ends the process.
#ifndef MORLOX_TESTS_SUPPORT_CHILDPROCESS_H
#define MORLOX_TESTS_SUPPORT_CHILDPROCESS_H

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FileText.h"

struct ChildResult {
    std::string out;
    std::string err;
    int exitCode = -1;  // -1 when it did not exit
    int signal = 0;     // the signal that ended it; 0 when it exited
    int status = -1;    // the status waitpid gave; -1 when it was not started
    pid_t pid = 0;
    bool started = false;  // false when the program could not be run at all
};

struct ChildOptions {
    // The child's whole environment; null keeps this process's one.
    const std::vector<std::string>* env = nullptr;
    // The child's working directory; empty keeps this process's one.
    std::string cwd;
    // Standard output goes to this file (created or emptied) instead of
    // being captured.
    std::string outFile;
    int timeoutSeconds = 60;
};

// args[0] is looked up on PATH when it has no slash. Standard input is
// /dev/null; an aborting child leaves no core file. A child that does not end
// in time is killed and the test fails.
inline ChildResult RunChild(const std::vector<std::string>& args, const ChildOptions& options = {})
{
    ChildResult result;
    char outName[] = "/tmp/zt_child_outXXXXXX";
    char errName[] = "/tmp/zt_child_errXXXXXX";
    int out = mkstemp(outName);
    int err = mkstemp(errName);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (options.env != nullptr) {
        for (const std::string& e : *options.env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    // The child reports a failed start through this pipe, which closes by
    // itself when the program starts.
    int report[2] = {-1, -1};
    if (out >= 0 && err >= 0 && !args.empty() && pipe2(report, O_CLOEXEC) == 0) {
        result.pid = fork();
        if (result.pid == 0) {
            close(report[0]);
            int to = out;
            if (!options.outFile.empty())
                to = open(options.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int devnull = open("/dev/null", O_RDONLY);
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (to >= 0 && devnull >= 0 && dup2(to, 1) >= 0 && dup2(err, 2) >= 0 && dup2(devnull, 0) >= 0 &&
                (options.cwd.empty() || chdir(options.cwd.c_str()) == 0)) {
                if (options.env != nullptr)
                    execvpe(argv[0], argv.data(), envp.data());
                else
                    execvp(argv[0], argv.data());
            }
            int e = errno;
            ssize_t ignored = write(report[1], &e, sizeof e);
            (void)ignored;
            _exit(127);
        }
        close(report[1]);
        if (result.pid > 0) {
            int e = 0;
            ssize_t n;
            do
                n = read(report[0], &e, sizeof e);
            while (n < 0 && errno == EINTR);
            result.started = n == 0;
            int status = 0;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
            pid_t waited = 0;
            while ((waited = waitpid(result.pid, &status, WNOHANG)) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(result.pid, SIGKILL);
                    waited = waitpid(result.pid, &status, 0);
                    ADD_FAILURE() << args[0] << " did not end within " << options.timeoutSeconds << " s";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_EQ(waited, result.pid) << "waiting for " << args[0];
            if (waited != result.pid)
                result.started = false;
            if (result.started)
                result.status = status;
            if (result.started && WIFEXITED(status))
                result.exitCode = WEXITSTATUS(status);
            if (result.started && WIFSIGNALED(status))
                result.signal = WTERMSIG(status);
        }
        close(report[0]);
    }
    if (out >= 0)
        close(out);
    if (err >= 0)
        close(err);
    result.out = ReadWhole(outName);
    result.err = ReadWhole(errName);
    unlink(outName);
    unlink(errName);
    return result;
}

#endif

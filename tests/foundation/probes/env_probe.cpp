// Runs one environment service in a process whose environment the test
// chose, and prints what it saw on standard output.
//
//   env_probe snapshot            startup values, after main changed them
//   env_probe getenv NAME         ZtGetEnv, ZtIsEnvDefined, both copies
//   env_probe setenv NAME VALUE   sets through ZtSystemEnv, then unsets
//   env_probe required NAME       ZtGetRequiredEnv (exits 1 when undefined)
//   env_probe requiredvia NAME    the same through a ZtAbstractEnv
//   env_probe orexit NAME         ZtGetEnvOrExit
//   env_probe locale              LANG and the locale around collations
//   env_probe path PROGRAM        ZtFindOnPath and ZtFindExecutableOnPath
//   env_probe terminal CMD TITLE NAME   ZtRunInTerminal ("-" for null)
//   env_probe signal FAULTSONLY SIG     installs the handlers, raises SIG

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ZtEnv.h"
#include "foundation/ZtError.h"

namespace {

const char* Text(const ZtStr& s)
{
    return s.isNull() ? "<null>" : s.cStr();
}

const char* Text(const char* s)
{
    return s == nullptr ? "<null>" : s;
}

const char* OrNull(const char* arg)
{
    return std::strcmp(arg, "-") == 0 ? nullptr : arg;
}

void PrintChain()
{
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next())
        std::printf("%s %s\n", r->isError() ? "E" : "W", r->text().cStr());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const char* op = argv[1];
    if (std::strcmp(op, "snapshot") == 0) {
        setenv("VARDO_DATA_DIR", "/changed/in/main", 1);
        unsetenv("ORV_DATA_DIR");
        ZtEnvSnapshot& start = ZtStartupEnv();
        std::printf("vardo %s\norv %s\nfamily %s\n", Text(start.vardoDataDir), Text(start.orvDataDir),
                    Text(start.familyName));
    } else if (std::strcmp(op, "getenv") == 0 && argc == 3) {
        char* copy = ZtGetEnvCopy(argv[2]);
        char* viaEnv = ZtSystemEnv().get(argv[2]);
        std::printf("value %s\ndefined %d\ncopy %s\nenv %s\n", Text(ZtGetEnv(argv[2])), ZtIsEnvDefined(argv[2]) ? 1 : 0,
                    Text(copy), Text(viaEnv));
        std::free(copy);
        std::free(viaEnv);
    } else if (std::strcmp(op, "setenv") == 0 && argc == 4) {
        ZtSystemEnv env;
        env.set(argv[2], argv[3]);
        std::printf("set %s\n", Text(ZtGetEnv(argv[2])));
        env.set(argv[2], "second");
        std::printf("replaced %s\n", Text(ZtGetEnv(argv[2], env)));
        ZtUnsetEnv(argv[2]);
        std::printf("unset %s\n", Text(ZtGetEnv(argv[2])));
        ZtSetEnv(argv[2], "");
        std::printf("empty %s %d\n", Text(ZtGetEnv(argv[2])), ZtIsEnvDefined(argv[2]) ? 1 : 0);
        env.set(argv[2], nullptr);
        std::printf("removed %d\n", ZtIsEnvDefined(argv[2]) ? 1 : 0);
    } else if (std::strcmp(op, "required") == 0 && argc == 3) {
        std::printf("value %s\n", Text(ZtGetRequiredEnv(argv[2])));
    } else if (std::strcmp(op, "requiredvia") == 0 && argc == 3) {
        ZtSystemEnv env;
        char* copy = ZtGetRequiredEnvCopy(argv[2], env);
        std::printf("value %s copy %s\n", Text(ZtGetRequiredEnv(argv[2], env)), copy);
        std::free(copy);
    } else if (std::strcmp(op, "orexit") == 0 && argc == 3) {
        char* copy = ZtGetEnvOrExit(argv[2]);
        std::printf("value %s\n", copy);
        std::free(copy);
    } else if (std::strcmp(op, "locale") == 0) {
        std::printf("before %s\n", Text(std::getenv("LANG")));
        int order = ZtCollate("a", "b");
        std::printf("order %d\n", order < 0 ? -1 : (order > 0 ? 1 : 0));
        std::printf("locale %s\nlang %s\n", Text(std::setlocale(LC_COLLATE, nullptr)), Text(std::getenv("LANG")));
        // Set-up happens once: a later LANG is left alone.
        setenv("LANG", "de_DE.UTF-8", 1);
        ZtStr("b").collate("a");
        std::printf("later %s\n", Text(std::getenv("LANG")));
        std::fflush(stdout);
    } else if (std::strcmp(op, "path") == 0 && argc == 3) {
        ZtStr found("untouched");
        bool ok = ZtFindOnPath(argv[2], &found);
        std::printf("onpath %d %s\n", ok ? 1 : 0, Text(found));
        std::printf("nullout %d\n", ZtFindOnPath(argv[2], nullptr) ? 1 : 0);
        std::printf("executable %s\n", Text(ZtFindExecutableOnPath(ZtStr(argv[2]))));
    } else if (std::strcmp(op, "terminal") == 0 && argc == 5) {
        bool ok = ZtRunInTerminal(OrNull(argv[2]), OrNull(argv[3]), OrNull(argv[4]));
        std::printf("result %d\n", ok ? 1 : 0);
        PrintChain();
    } else if (std::strcmp(op, "signal") == 0 && argc == 4) {
        ZtInstallSignalHandlers(std::strcmp(argv[2], "1") == 0);
        std::fflush(stdout);
        raise(std::atoi(argv[3]));
        std::printf("survived\n");
    } else {
        return 2;
    }
    return 0;
}

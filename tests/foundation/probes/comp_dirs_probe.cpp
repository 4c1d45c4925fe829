// Child process for the directory tests: the directory layer takes its
// snapshot before main, so each environment needs a process of its own.
// Runs its arguments in order:
//   quenta                 turns Quenta mode on
//   setenv:NAME=VALUE      changes the environment now
//   setdata:DIR            ZtSetDataDir
//   setbase:DIR            ZtSetAppBaseDir
//   trelvik                ZtExportTrelvikDir
//   WHAT                   prints "WHAT=<value>" (see Print)
//   env:NAME, virtual:NAME prints the variable in the process environment or
//                          in a VirtualEnv over the process's settings

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ZtAppDirs.h"

namespace {

std::string Shown(const ZtStr& s)
{
    return s.isNull() ? "(null)" : s.cStr();
}

std::string Shown(char* s)
{
    std::string text = s == nullptr ? "(undefined)" : s;
    std::free(s);
    return text;
}

bool Print(const std::string& what)
{
    std::string value;
    if (what == "base")
        value = Shown(ZtAppBaseDir());
    else if (what == "basetext")
        value = ZtAppBaseDirText();
    else if (what == "data")
        value = Shown(ZtDataDir());
    else if (what == "model")
        value = Shown(ZtModelDir());
    else if (what == "viewpoint")
        value = Shown(ZtViewpointDir());
    else if (what == "history")
        value = Shown(ZtDirHistoryFile());
    else if (what == "config")
        value = Shown(ZtConfigDir());
    else if (what == "volume")
        value = Shown(ZtVolumeDir());
    else if (what == "datavar")
        value = Shown(ZtDataDirVarName());
    else if (what == "basevar")
        value = Shown(ZtBaseDirVarName());
    else if (what == "mtlvar")
        value = Shown(ZtMaterialLibraryVarName());
    else if (what == "family")
        value = Shown(ZtFamilyName());
    else if (what == "given")
        value = ZtDataDirGiven() ? "yes" : "no";
    else if (what == "known")
        value = ZtAppBaseDirKnown() ? "yes" : "no";
    else if (what == "vardefined")
        value = ZtAppDirVarDefined() ? "yes" : "no";
    else if (what.compare(0, 4, "env:") == 0)
        value = Shown(ZtGetEnvCopy(what.c_str() + 4));
    else if (what.compare(0, 8, "virtual:") == 0) {
        VirtualEnv env(&ZtProcessDirSettings());
        value = Shown(env.get(what.c_str() + 8));
    } else
        return false;
    std::printf("%s=%s\n", what.c_str(), value.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "quenta") {
            ZtSetQuentaMode();
        } else if (arg == "trelvik") {
            ZtExportTrelvikDir();
        } else if (arg.compare(0, 7, "setenv:") == 0) {
            std::string::size_type eq = arg.find('=');
            setenv(arg.substr(7, eq - 7).c_str(), arg.substr(eq + 1).c_str(), 1);
        } else if (arg.compare(0, 8, "setdata:") == 0) {
            ZtSetDataDir(ZtStr(arg.c_str() + 8));
        } else if (arg.compare(0, 8, "setbase:") == 0) {
            ZtSetAppBaseDir(arg.c_str() + 8);
        } else if (!Print(arg)) {
            std::fprintf(stderr, "comp_dirs_probe: unknown argument %s\n", arg.c_str());
            return 64;
        }
    }
    return 0;
}

// Child process for the application finder, the launcher and the process
// forms of the script finder, run with an environment of its own. Each
// argument prints one line "<argument>=<result>":
//   find:NAME, path:NAME   ZtFindApplication, ZtApplicationPath
//   launch:COMMAND LINE    ZtLaunchApplication ("started" or "failed")
//   tcl:SCRIPT:SUB[:upper] ZtFindTclScript
//   dirs, bindir, tcldir, tcllib

#include <cstdio>
#include <string>

#include "foundation/ZtFinders.h"

namespace {

std::string Shown(const ZtStr& s)
{
    return s.isNull() ? "(null)" : s.cStr();
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        if (arg.compare(0, 5, "find:") == 0) {
            value = Shown(ZtFindApplication(ZtStr(arg.c_str() + 5)));
        } else if (arg.compare(0, 5, "path:") == 0) {
            value = Shown(ZtApplicationPath(ZtStr(arg.c_str() + 5)));
        } else if (arg.compare(0, 7, "launch:") == 0) {
            value = ZtLaunchApplication(ZtStr(arg.c_str() + 7)) ? "started" : "failed";
        } else if (arg.compare(0, 4, "tcl:") == 0) {
            std::string rest = arg.substr(4);
            std::string::size_type colon = rest.find(':');
            std::string script = rest.substr(0, colon);
            std::string sub = colon == std::string::npos ? "" : rest.substr(colon + 1);
            bool upper = false;
            std::string::size_type flag = sub.find(":upper");
            if (flag != std::string::npos) {
                upper = true;
                sub.erase(flag);
            }
            value = Shown(ZtFindTclScript(ZtStr(script.c_str()), ZtStr(sub.c_str()), upper));
        } else if (arg == "dirs") {
            ZtDArray<ZtStr> dirs = ZtApplicationDirs();
            for (int k = 0; k < dirs.count(); ++k)
                value += (k > 0 ? " " : "") + Shown(dirs[k]);
        } else if (arg == "bindir") {
            value = Shown(ZtAppBinDir());
        } else if (arg == "tcldir") {
            value = Shown(ZtTclDir());
        } else if (arg == "tcllib") {
            value = Shown(ZtTclLibDir());
        } else {
            std::fprintf(stderr, "comp_finder_probe: unknown argument %s\n", arg.c_str());
            return 64;
        }
        std::printf("%s=%s\n", arg.c_str(), value.c_str());
        std::fflush(stdout);
    }
    return 0;
}

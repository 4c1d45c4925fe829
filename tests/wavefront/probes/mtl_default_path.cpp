// Prints the default MTL library path as seen in an environment that the
// test chose.
//
//   mtl_default_path [quenta]     quenta turns the Quenta mode on first

#include <cstdio>
#include <cstring>

#include "foundation/ZtAppDirs.h"
#include "wavefront/ZaWFMaterialLib.h"

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "quenta") == 0)
        ZtSetQuentaMode();
    ZtStr path = ZaWFDefaultMaterialLibPath();
    std::printf("%s\n", path.isNull() ? "<null>" : path.cStr());
    return 0;
}

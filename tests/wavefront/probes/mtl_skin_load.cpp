// Loads one skin file in the current directory and environment that the
// test chose and prints what it holds, then the error chain newest first.
//
//   mtl_skin_load OBJPATH
//
// Output lines: "load 0|1", "library NAME", "baseDir DIR", "stamped 0|1",
// "materials" followed by one "NAME Kd=r,g,b" per material, "vertices N",
// then one "E text" or "W text" line per record.

#include <cstdio>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

const char* Text(const ZtStr& s)
{
    return s.isNull() ? "<null>" : s.cStr();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    ZaWFSkinFile skin;
    bool failed = skin.load(argv[1], false);
    std::printf("load %d\n", failed ? 1 : 0);
    std::printf("library %s\n", Text(skin.library.name));
    std::printf("baseDir %s\n", Text(skin.library.baseDir));
    std::printf("stamped %d\n", skin.library.modTime != 0 ? 1 : 0);
    std::printf("materials");
    for (int i = 0; i < skin.library.materials.count(); ++i) {
        const ZaWFMaterial& m = *skin.library.materials[i];
        std::printf(" %s", Text(m.name));
        if (!m.diffuse.isNull())
            std::printf(" Kd=%g,%g,%g", double(m.diffuse.value().red), double(m.diffuse.value().green),
                        double(m.diffuse.value().blue));
    }
    std::printf("\nvertices %d\n", int(skin.vertices.size()));
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr; r = r->next())
        std::printf("%s %s\n", r->isError() ? "E" : "W", r->text().cStr());
    ztErrors.clear();
    return 0;
}

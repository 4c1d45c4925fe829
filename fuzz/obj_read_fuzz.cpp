// Feeds arbitrary bytes to the OBJ reader. The first byte chooses whether
// normals are skipped; the rest is the file text. Whatever the input, the
// read must end with its records consistent and the chain emptied.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFObjFile.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What consumers rely on after a read that posted no error.
void CheckRecords(const ZaWFObjFile& file)
{
    for (const ZaWFElement* e : file.elements) {
        Check(e->vertexIndices.count() == e->vertexCount);
        Check(e->textureIndices.isEmpty() || e->textureIndices.count() == e->vertexCount);
        Check(e->normalIndices.isEmpty() || e->normalIndices.count() == e->vertexCount);
        for (int i = 0; i < e->vertexCount; ++i) {
            Check(e->vertexIndices[i] >= 1);
            if (e->kind == "f")
                Check(e->vertexIndices[i] <= int(file.vertices.size()));
        }
    }
    for (const ZaWFBSplineSurface* s : file.surfaces) {
        for (int i = 0; i < s->surface.vertexCount; ++i)
            Check(s->surface.vertexIndices[i] >= 1 &&
                  s->surface.vertexIndices[i] <= int(file.vertices.size()));
    }
    for (const ZaWFBezierCurve* c : file.curves) {
        int n = c->curve.isCurv2 ? int(file.paramVertices.size()) : int(file.vertices.size());
        for (int i = 0; i < c->curve.vertexCount; ++i)
            Check(c->curve.vertexIndices[i] >= 1 && c->curve.vertexIndices[i] <= n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    bool skipNormals = (data[0] & 1) != 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    ztErrors.clear();
    ZaWFObjFile file;
    file.read(in, skipNormals);
    if (!ZtErrorPending())
        CheckRecords(file);
    ztErrors.clear();
    return 0;
}

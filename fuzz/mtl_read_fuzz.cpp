// Feeds arbitrary bytes to the MTL reader, then writes what it read and
// reads that again. Whatever the input, the library must hold only real
// materials, and a library that was read without an error must write text
// that reads back to the same materials.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFMaterialLib.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameColor(const ZtNullable<ZtFColor>& a, const ZtNullable<ZtFColor>& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // The writer keeps six significant digits, so compare the written forms.
    std::ostringstream ta, tb;
    ta << double(a.value().red) << ' ' << double(a.value().green) << ' ' << double(a.value().blue);
    tb << double(b.value().red) << ' ' << double(b.value().green) << ' ' << double(b.value().blue);
    return ta.str() == tb.str();
}

bool SameFloat(const ZtNullable<float>& a, const ZtNullable<float>& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    std::ostringstream ta, tb;
    ta << double(a.value());
    tb << double(b.value());
    return ta.str() == tb.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ztErrors.clear();
    ZaWFMaterialLib lib;
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        lib.read(in);
    }
    for (int i = 0; i < lib.materials.count(); ++i)
        Check(lib.materials[i] != nullptr && !lib.materials[i]->name.isNull());
    bool readWell = !ZtErrorPending();
    ztErrors.clear();
    if (!readWell)
        return 0;

    std::ostringstream out;
    lib.write(out);
    bool wroteWell = !ZtErrorPending();
    ztErrors.clear();
    // Every name the reader gives can be written.
    Check(wroteWell);

    ZaWFMaterialLib again;
    std::istringstream in(out.str());
    again.read(in);
    Check(!ZtErrorPending());
    ztErrors.clear();
    Check(again.materials.count() == lib.materials.count());
    for (int i = 0; i < lib.materials.count(); ++i) {
        const ZaWFMaterial& a = *lib.materials[i];
        const ZaWFMaterial& b = *again.materials[i];
        Check(a.name == b.name);
        Check(SameColor(a.ambient, b.ambient));
        Check(SameColor(a.diffuse, b.diffuse));
        Check(SameColor(a.specular, b.specular));
        Check(SameFloat(a.shininess, b.shininess));
        Check(SameFloat(a.alpha, b.alpha));
    }
    return 0;
}

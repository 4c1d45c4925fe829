/*
 * Reads and writes the data of each kind of vertex effect and maps type numbers to stream codes.
 * The read methods take numbers in the order in which the matching write puts them out, through
 * two helpers for floats and points, and both sides have to change together. On failure a method
 * posts an error naming the fields and returns false, leaving the caller to give up or add its own
 * message.
 */
#include "model/ZaVertexEffect.h"

#include <istream>
#include <ostream>

#include "foundation/ZtError.h"

// Clears the marker that the constructors set, so the memory of a destroyed effect no longer
// carries kMarker.
Za_VertexEffect::~Za_VertexEffect()
{
    // A volatile store: the optimiser may not drop it as a store into a
    // dying object.
    *static_cast<volatile uint64_t*>(&marker) = 0;
}

int Za_VertexEffect::streamCode(int type)
{
    // Type and code are different numberings: MorphL1V2 is type 0 but code 1, Bulge is type 1 but
    // code 0. An unknown type gets -1 just like Blend, the same number that ends a vertex, so
    // callers must test for it before writing.
    switch (type) {
    case MorphL1V2: return ZaVertexMorphL1V2Effect::kStreamCode;
    case Bulge: return ZaVertexBulgeEffect::kStreamCode;
    case Flex: return ZaVertexFlexEffect::kStreamCode;
    case Flex2: return ZaVertexFlex2Effect::kStreamCode;
    default: return -1;
    }
}

namespace {

bool ZaReadFloat(std::istream& in, float& value)
{
    // Parsed as a double and then narrowed. If parsing fails, value keeps what it held.
    double d = 0.0;
    if (!(in >> d)) return false;
    value = static_cast<float>(d);
    return true;
}

bool ZaReadPoint(std::istream& in, ZtPoint& p)
{
    // Stops at the first coordinate that fails; those before it have already been replaced in p.
    return ZaReadFloat(in, p.x) && ZaReadFloat(in, p.y) && ZaReadFloat(in, p.z);
}

}  // namespace

bool ZaVertexMorphL1V2Effect::read(std::istream& in)
{
    if (!ZaReadPoint(in, op)) {
        ZtPostError("Unable to read op x,y,z coords for morph effect.");
        return false;
    }
    if (!(in >> vn) || !ZaReadFloat(in, lv) || !ZaReadFloat(in, uv)) {
        ZtPostError("Unable to read vn, lv and uv for morph effect.");
        return false;
    }
    return true;
}

bool ZaVertexMorphL1V2Effect::write(std::ostream& out) const
{
    // The line feed at the end does not disturb reading, since the stream operators skip white
    // space before a number.
    out << double(op.x) << "   " << double(op.y) << "   " << double(op.z) << "   " << vn << "   "
        << double(lv) << "   " << double(uv) << '\n';
    if (!out) {
        ZtPostError("Unable to write morph effect data.");
        return false;
    }
    return true;
}

bool ZaVertexBulgeEffect::read(std::istream& in)
{
    if (!ZaReadPoint(in, bo)) {
        ZtPostError("Unable to read bo x,y,z coords for bulge effect.");
        return false;
    }
    if (!ZaReadPoint(in, bc)) {
        ZtPostError("Unable to read bc x,y,z coords for bulge effect.");
        return false;
    }
    if (!ZaReadFloat(in, br) || !(in >> vn) || !ZaReadFloat(in, fv)) {
        ZtPostError("Unable to read br, vn and fv for bulge effect.");
        return false;
    }
    return true;
}

bool ZaVertexBulgeEffect::write(std::ostream& out) const
{
    out << double(bo.x) << "   " << double(bo.y) << "   " << double(bo.z) << "   " << double(bc.x)
        << "   " << double(bc.y) << "   " << double(bc.z) << "   " << double(br) << "   " << vn
        << "   " << double(fv) << '\n';
    if (!out) {
        ZtPostError("Unable to write effect data.");
        return false;
    }
    return true;
}

bool ZaVertexFlexEffect::read(std::istream& in)
{
    if (!ZaReadFloat(in, weight)) {
        ZtPostError("Unable to read weight for flex effect.");
        return false;
    }
    return true;
}

bool ZaVertexFlexEffect::write(std::ostream& out) const
{
    // No separator follows the weight; the vertex puts one behind each effect.
    out << double(weight);
    if (!out) {
        ZtPostError("Unable to write flex effect data.");
        return false;
    }
    return true;
}

bool ZaVertexFlex2Effect::read(std::istream& in)
{
    if (!ZaReadFloat(in, weight)) {
        ZtPostError("Unable to read weight for flex2 effect.");
        return false;
    }
    // By now the new weight is already stored, so a failure here leaves the effect half read, fit
    // only to be discarded.
    if (!(in >> bodyId)) {
        ZtPostError("Unable to read body ID for flex2 effect.");
        return false;
    }
    return true;
}

bool ZaVertexFlex2Effect::write(std::ostream& out) const
{
    out << double(weight) << ' ' << bodyId;
    if (!out) {
        ZtPostError("Unable to write flex2 effect data.");
        return false;
    }
    return true;
}

bool ZaVertexBlendEffect::read(std::istream&)
{
    // Consumes nothing and reports success, so dx, dy, dz and the slider names keep their values.
    return true;
}

bool ZaVertexBlendEffect::write(std::ostream&) const
{
    return true;
}

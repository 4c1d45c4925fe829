#include "wavefront/ZaWFVertex.h"

#include <cctype>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"

bool ZaWFVertex::inGroup(const ZtStr& name) const
{
    for (ZaWFGroup* g : groups)
        if (g != nullptr && g->name == name)
            return true;
    return false;
}

namespace {

constexpr int kEof = std::char_traits<char>::eof();

// Passes over white space other than the line feed and returns the next
// character, left in the stream (EOF at the end of input).
int SkipBlanks(std::istream& in)
{
    for (;;) {
        int c = ZaWFPeekChar(in);
        if (c == kEof || c == '\n' || !std::isspace(static_cast<unsigned char>(c)))
            return c;
        ZaWFGetChar(in);
    }
}

bool ReadNumbers(std::istream& in, float* out)
{
    for (int i = 0; i < 3; ++i) {
        int c = SkipBlanks(in);
        if (c == kEof || c == '\n') {
            if (i == 0) {
                ZtPostError("Unable to read vertex coordinates.");
                return false;
            }
            if (c == '\n')
                ZaWFGetChar(in);
            return true;
        }
        double d = 0;
        if (!ZaWFReadDouble(in, d)) {
            // Also for the second and third number: a failed stream must not
            // end the read as if the input had ended.
            ZtPostError("Unable to read vertex coordinates.");
            return false;
        }
        if (out != nullptr)
            out[i] = float(d);
    }
    return true;
}

}  // namespace

void ZaWFReadCoordinates(ZaWFVertex& vertex, std::istream& in)
{
    float v[3] = {0, 0, 0};
    ReadNumbers(in, v);
    vertex.x = v[0];
    vertex.y = v[1];
    vertex.z = v[2];
}

void ZaWFSkipCoordinates(std::istream& in)
{
    ReadNumbers(in, nullptr);
}

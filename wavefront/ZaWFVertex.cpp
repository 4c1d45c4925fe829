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

const char* ZaWFParseCoordinates(const char* p, const char* lineEnd, float* out)
{
    float v[3];
    int n = 0;
    for (; n < 3; ++n) {
        // The blanks every locale counts as white space; anything else that
        // might be is the stream reading's to judge.
        while (*p == ' ' || *p == '\t' || *p == '\r')
            ++p;
        if (*p == '\n') {
            if (n == 0)
                return nullptr;
            ++p;
            break;
        }
        double d = 0;
        const char* stop = nullptr;
        if (*p == '+' || *p == '-' || *p == '.' || (*p >= '0' && *p <= '9'))
            stop = ZaWFParseDouble(p, lineEnd, d);
        if (stop == nullptr)
            return nullptr;
        v[n] = float(d);
        p = stop;
    }
    if (out != nullptr)
        for (int i = 0; i < n; ++i)
            out[i] = v[i];
    return p;
}

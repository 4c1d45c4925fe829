#include "wavefront/ZaWFStatement.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/ZtError.h"

namespace {

const char* const kKeywords[kZaWFKeywordCount] = {
    "v",     "vn",  "vt",   "vp",   "g",     "f",     "fo",   "#",
    "usemtl", "mtllib", "l", "cstype", "deg", "surf", "parm", "end",
    "stech", "ctech", "curv", "curv2", "sp",  "trim"};

constexpr int kEof = std::char_traits<char>::eof();

bool IsSpace(int c) { return c != kEof && std::isspace(static_cast<unsigned char>(c)); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// After a backslash: true when a line feed (or a carriage return and a line
// feed) follows, and consumes it; otherwise leaves the character.
bool JoinsNextLine(std::istream& in)
{
    int c = in.peek();
    if (c == '\n') {
        in.get();
        return true;
    }
    if (c == '\r') {
        in.get();
        if (in.peek() == '\n') {
            in.get();
            return true;
        }
        in.unget();
    }
    return false;
}

// The character rules shared by the value lists of "parm" and "sp": calls
// read for each number and returns false after posting on a stray character.
template <class ReadNumber>
bool ReadValueList(std::istream& in, ReadNumber read)
{
    for (;;) {
        int c = in.get();
        if (c == kEof)
            return true;  // the last statement of a file needs no line feed
        if (c == '\n')
            return true;
        if (c == '-' || c == '.' || IsDigit(c)) {
            in.unget();
            if (!read()) {
                ZtPostError("Unable to read value.");
                return false;
            }
            continue;
        }
        if (c == '\\') {
            if (JoinsNextLine(in))
                continue;
            ZtPostError("Illegal character '\\' encountered.");
            return false;
        }
        if (IsSpace(c))
            continue;
        ZtPostError("Illegal character '%c' encountered.", char(c));
        return false;
    }
}

}  // namespace

void ZaWFReadKeyword(std::istream& in, char keyword[kZaWFKeywordSize])
{
    int n = 0;
    while (n < kZaWFKeywordSize - 1) {
        int c = in.get();
        if (c == kEof)
            break;
        if (IsSpace(c)) {
            in.unget();
            break;
        }
        keyword[n++] = char(c);
    }
    keyword[n] = '\0';
}

int ZaWFKeywordIndex(const char* keyword)
{
    for (int i = 0; i < kZaWFKeywordCount; ++i)
        if (std::strcmp(keyword, kKeywords[i]) == 0)
            return i;
    return kZaWFUnknownKeyword;
}

void ZaWFSkipLine(std::istream& in)
{
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

bool ZaWFReadLineWord(std::istream& in, ZtStr& word)
{
    int c = in.peek();
    while (c != kEof && c != '\n' && IsSpace(c)) {
        in.get();
        c = in.peek();
    }
    if (c == kEof || c == '\n')
        return false;
    std::string text;
    while (c != kEof && !IsSpace(c)) {
        text += char(in.get());
        c = in.peek();
    }
    word.assign(text.c_str(), int(text.size()));
    return true;
}

bool ZaWFReadMaterialName(std::istream& in, ZtStr& name)
{
    if (!ZaWFReadLineWord(in, name)) {
        ZtPostError("Unable to read material name.");
        return false;
    }
    return true;
}

bool ZaWFReadDouble(std::istream& in, double& value)
{
    in >> value;
    return !in.fail();
}

bool ZaWFReadInt(std::istream& in, int& value)
{
    in >> value;
    return !in.fail();
}

void ZaWFReadParm(std::istream& in, ZtStr& direction, ZtDArray<float>& values)
{
    ZtStr word;
    if (!ZaWFReadLineWord(in, word)) {
        ZtPostError("Unable to read parm type.");
        return;
    }
    std::vector<float> read;
    bool ok = ReadValueList(in, [&]() {
        double d = 0;
        if (!ZaWFReadDouble(in, d))
            return false;
        read.push_back(float(d));
        return true;
    });
    if (!ok) {
        ZtPostError("Unable to read parm type.");
        return;
    }
    direction = word;
    values.resize(int(read.size()));
    for (int i = 0; i < values.count(); ++i)
        values[i] = read[size_t(i)];
}

void ZaWFReadPointList(std::istream& in, int base, ZtDArray<int>& points)
{
    std::vector<int> read;
    bool ok = ReadValueList(in, [&]() {
        int v = 0;
        if (!ZaWFReadInt(in, v))
            return false;
        read.push_back(v);
        return true;
    });
    if (!ok)
        return;
    points.resize(int(read.size()));
    for (int i = 0; i < points.count(); ++i) {
        int v = read[size_t(i)];
        points[i] = v < 0 ? v + base + 1 : v;
    }
}

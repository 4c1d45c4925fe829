#include "wavefront/ZaWFStatement.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <string>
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

// The character rules shared by the value lists of "parm" and "sp": calls
// read for each number and returns false after posting on a stray character.
template <class ReadNumber>
bool ReadValueList(std::istream& in, ReadNumber read)
{
    for (;;) {
        int c = ZaWFGetChar(in);
        if (c == kEof)
            return true;  // the last statement of a file needs no line feed
        if (c == '\n')
            return true;
        if (c == '-' || c == '.' || IsDigit(c)) {
            ZaWFUngetChar(in);
            if (!read()) {
                ZtPostError("Unable to read value.");
                return false;
            }
            continue;
        }
        if (!ZaWFPassesBetweenEntries(in, c, ""))
            return false;
    }
}

}  // namespace

bool ZaWFJoinsNextLine(std::istream& in)
{
    int c = ZaWFPeekChar(in);
    if (c == '\n') {
        ZaWFGetChar(in);
        return true;
    }
    if (c == '\r') {
        ZaWFGetChar(in);
        if (ZaWFPeekChar(in) == '\n') {
            ZaWFGetChar(in);
            return true;
        }
        ZaWFUngetChar(in);
    }
    return false;
}

void ZaWFReadKeyword(std::istream& in, char keyword[kZaWFKeywordSize])
{
    int n = 0;
    while (n < kZaWFKeywordSize - 1) {
        int c = ZaWFGetChar(in);
        if (c == kEof)
            break;
        if (IsSpace(c)) {
            ZaWFUngetChar(in);
            break;
        }
        keyword[n++] = char(c);
    }
    keyword[n] = '\0';
}

int ZaWFKeywordIndex(const char* keyword)
{
    // Nearly every line of a mesh is one of these, or the empty keyword of
    // the blanks after a vertex's third number.
    if (keyword[0] == 'v') {
        if (keyword[1] == '\0')
            return kZaWFKeyV;
        if ((keyword[1] == 't' || keyword[1] == 'n') && keyword[2] == '\0')
            return keyword[1] == 't' ? kZaWFKeyVt : kZaWFKeyVn;
    } else if (keyword[0] == 'f' && keyword[1] == '\0') {
        return kZaWFKeyF;
    } else if (keyword[0] == '\0') {
        return kZaWFUnknownKeyword;
    }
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
    int c = ZaWFPeekChar(in);
    while (c != kEof && c != '\n' && IsSpace(c)) {
        ZaWFGetChar(in);
        c = ZaWFPeekChar(in);
    }
    if (c == kEof || c == '\n')
        return false;
    std::string text;
    while (c != kEof && !IsSpace(c)) {
        text += char(ZaWFGetChar(in));
        c = ZaWFPeekChar(in);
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

namespace {

locale_t ClassicCLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// Gathers the characters that the stream's extraction of a floating-point
// number takes, in the form it converts: an optional sign, leading zeros
// collapsed into one, digits with at most one point, and an exponent mark
// (with an optional sign) once digits were seen. Returns the next character.
int GatherFloat(std::streambuf* sb, std::string& text)
{
    int c = sb->sgetc();
    if (c == '+' || c == '-') {
        text += char(c);
        c = sb->snextc();
    }
    bool mantissa = false;
    while (c == '0') {
        if (!mantissa) {
            text += '0';
            mantissa = true;
        }
        c = sb->snextc();
    }
    bool point = false;
    bool exponent = false;
    while (c != kEof) {
        if (c == '.' && !point && !exponent) {
            text += '.';
            point = true;
        } else if (IsDigit(c)) {
            text += char(c);
            mantissa = true;
        } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
            text += 'e';
            exponent = true;
            c = sb->snextc();
            if (c == '+' || c == '-')
                text += char(c);
            else
                continue;
        } else {
            break;
        }
        c = sb->snextc();
    }
    return c;
}

}  // namespace

// The buffer may be read directly when the extraction would do nothing
// besides what the fast readers do: a good, untied stream whose locale is
// the classic one (no grouping, "." as the point).
bool ZaWFDirectRead(std::istream& in)
{
    return in.good() && in.tie() == nullptr && in.rdbuf() != nullptr &&
           in.getloc() == std::locale::classic();
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The form nearly every coordinate has: a sign, at most 19 digits with at
// most one point, no exponent. With at most 2^53 as the digits' integer and
// at most 22 places, both are exact doubles and one division rounds the
// quotient exactly as strtod rounds the text, in every rounding mode.
const char* ParsePlainDouble(const char* p, const char* end, double& value)
{
#if FLT_EVAL_METHOD == 0
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    const char* digits = q;
    // More than 19 digits wrap around; they are not taken below.
    std::uint64_t w = 0;
    q = ZaWFTakeDigits(q, end, w);
    std::ptrdiff_t count = q - digits;
    std::ptrdiff_t places = 0;
    if (q < end && *q == '.') {
        const char* fraction = ++q;
        q = ZaWFTakeDigits(q, end, w);
        places = q - fraction;
        count += places;
    }
    if (q == end || count == 0 || count > 19 || (*q | 0x20) == 'e' || w > (std::uint64_t(1) << 53))
        return nullptr;
    double d = negative ? -double(w) : double(w);
    value = d / kPowersOfTen[places];
    return q;
#else
    (void)p;
    (void)end;
    (void)value;
    return nullptr;
#endif
}

}  // namespace

const char* ZaWFParseDouble(const char* p, const char* end, double& value)
{
    if (const char* stop = ParsePlainDouble(p, end, value))
        return stop;
    // The characters GatherFloat would take, walked the same way.
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-'))
        ++q;
    bool mantissa = false;
    while (q < end && *q == '0') {
        mantissa = true;
        ++q;
    }
    bool point = false;
    bool exponent = false;
    while (q < end) {
        char c = *q;
        if (c == '.' && !point && !exponent) {
            point = true;
        } else if (IsDigit(c)) {
            mantissa = true;
        } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
            exponent = true;
            ++q;
            if (q < end && (*q == '+' || *q == '-'))
                ++q;
            continue;
        } else {
            break;
        }
        ++q;
    }
    if (q == end)
        return nullptr;
    // from_chars rounds correctly, as strtod does, and reports what strtod
    // would turn into a failure or a flushed value (overflow, underflow to
    // zero) as an error; those and every malformed text take the stream's
    // path. It takes no plus sign.
    const char* first = p < q && *p == '+' ? p + 1 : p;
    double v = 0;
    std::from_chars_result r = std::from_chars(first, q, v);
    if (r.ec != std::errc() || r.ptr != q)
        return nullptr;
    value = v;
    return q;
}

bool ZaWFReadDouble(std::istream& in, double& value)
{
    if (ZaWFDirectRead(in)) {
        std::streambuf* sb = in.rdbuf();
        int c = sb->sgetc();
        if (c == '+' || c == '-' || c == '.' || IsDigit(c)) {
            const char* next = ZaWFBufferedChars::next(*sb);
            if (const char* stop = ZaWFParseDouble(next, ZaWFBufferedChars::end(*sb), value)) {
                ZaWFBufferedChars::advance(*sb, stop - next);
                return true;
            }
            static thread_local std::string text;
            text.clear();
            c = GatherFloat(sb, text);
            std::ios::iostate state = std::ios::goodbit;
            char* end = nullptr;
            double v = strtod_l(text.c_str(), &end, ClassicCLocale());
            if (end == text.c_str() || *end != '\0') {
                v = 0.0;
                state = std::ios::failbit;
            } else if (v == std::numeric_limits<double>::infinity()) {
                v = std::numeric_limits<double>::max();
                state = std::ios::failbit;
            } else if (v == -std::numeric_limits<double>::infinity()) {
                v = -std::numeric_limits<double>::max();
                state = std::ios::failbit;
            }
            if (c == kEof)
                state |= std::ios::eofbit;
            value = v;
            if (state != std::ios::goodbit)
                in.setstate(state);
            return !(state & std::ios::failbit);
        }
    }
    in >> value;
    return !in.fail();
}

bool ZaWFReadInt(std::istream& in, int& value)
{
    if (ZaWFDirectRead(in) && (in.flags() & std::ios::basefield) == std::ios::dec) {
        std::streambuf* sb = in.rdbuf();
        int c = sb->sgetc();
        if (c == '+' || c == '-' || IsDigit(c)) {
            const char* next = ZaWFBufferedChars::next(*sb);
            if (const char* stop = ZaWFParseInt(next, ZaWFBufferedChars::end(*sb), value)) {
                ZaWFBufferedChars::advance(*sb, stop - next);
                return true;
            }
            bool negative = c == '-';
            if (c == '+' || c == '-')
                c = sb->snextc();
            bool digits = false;
            bool overflow = false;
            long long magnitude = 0;
            while (IsDigit(c)) {
                digits = true;
                if (!overflow) {
                    magnitude = magnitude * 10 + (c - '0');
                    overflow = magnitude > 2147483648LL;
                }
                c = sb->snextc();
            }
            std::ios::iostate state = std::ios::goodbit;
            long long v = negative ? -magnitude : magnitude;
            if (!digits) {
                value = 0;
                state = std::ios::failbit;
            } else if (overflow || v > std::numeric_limits<int>::max()) {
                value = negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
                state = std::ios::failbit;
            } else if (v < std::numeric_limits<int>::min()) {
                value = std::numeric_limits<int>::min();
                state = std::ios::failbit;
            } else {
                value = int(v);
            }
            if (c == kEof)
                state |= std::ios::eofbit;
            if (state != std::ios::goodbit)
                in.setstate(state);
            return !(state & std::ios::failbit);
        }
    }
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

bool ZaWFReadRange(std::istream& in, float& value, const char* message)
{
    double d = 0;
    if (!ZaWFReadDouble(in, d)) {
        ZtPostError("%s", message);
        return false;
    }
    value = float(d);
    return true;
}

bool ZaWFPassesBetweenEntries(std::istream& in, int c, const char* where)
{
    // A backslash that ends the input ends the statement as a line feed
    // there would: the last line needs none.
    if (c == '\\' ? ZaWFJoinsNextLine(in) || ZaWFPeekChar(in) == kEof : IsSpace(c))
        return true;
    ZtPostError("Illegal character '%c' encountered%s.", char(c), where);
    return false;
}

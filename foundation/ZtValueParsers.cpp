/*
 * Turns the front of a text into typed values, one reader per kind of item, with the text itself
 * serving as the cursor. A typical reader skips white space, measures how many characters belong
 * to its item, checks the value, and erases those characters only once it is accepted. The larger
 * readers are built from the smaller ones: a point list from points, points from floats, floats
 * from doubles, and the integer readers from one signed and one unsigned core. Failures are posted
 * on an error chain, so a compound reader can add its own message to that of the part that failed.
 */
#include "foundation/ZtValueParsers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ZtDoubleLinkedList.h"
#include "foundation/ZtError.h"
#include "foundation/ZtTimecode.h"
#include "foundation/geometry/ZtFColor.h"
#include "foundation/geometry/ZtPoint.h"

namespace {

// Maps a null chain to the process-wide one, so the readers can post without testing the pointer
// themselves.
ZtError& ChainOf(ZtError* chain)
{
    return chain ? *chain : ztErrors;
}

// isspace of the C locale, independent of the locale the process has set.
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Counts first and erases once, so the string is changed a single time however long the run of
// white space is. With keepLineBreaks the count stops at the first '\r' or '\n', leaving the line
// end for the caller to see.
void SkipWhite(ZtStr& text, bool keepLineBreaks = false)
{
    const char* p = text.cStr();
    int len = text.length();
    int n = 0;
    while (n < len && IsWhite(p[n]) && !(keepLineBreaks && (p[n] == '\r' || p[n] == '\n')))
        ++n;
    text.erase(0, n);
}

// Reads a signed decimal number within [lowest, highest]; on success the
// characters are consumed. The output is 0 whenever the call fails.
bool ReadSigned(ZtStr& text, long lowest, long highest, long* out, ZtError& chain)
{
    SkipWhite(text);
    const char* start = text.cStr();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    long value = std::strtol(start, &end, 10);
    // end equals start when no digits were found. The range test serves outputs narrower than
    // long: 3000000000 may fit a long but is above INT_MAX, so ZtParseInt refuses it. Characters
    // after the digits are no error: "12abc" gives 12 and leaves "abc".
    bool ok = end != start && errno != ERANGE && value >= lowest && value <= highest;
    if (out)
        *out = ok ? value : 0;
    if (!ok) {
        chain.postError("Invalid integer value.");
        return false;
    }
    text.erase(0, int(end - start));
    return true;
}

// Unsigned counterpart of ReadSigned, posting on the process-wide chain. Base 0 lets the prefix
// choose the notation: "0x1F" reads as 31, "010" as 8 and "10" as 10.
bool ReadUnsigned(ZtStr& text, unsigned long* out)
{
    SkipWhite(text);
    const char* start = text.cStr();
    char* end = nullptr;
    errno = 0;
    // strtoul negates a number with a minus sign into a huge value; a
    // negative count is refused rather than read as one.
    unsigned long value = *start == '-' ? 0 : std::strtoul(start, &end, 0);
    // With a minus sign strtoul was not called and end is still null, so the sign has to be tested
    // here too; end != start alone would pass.
    bool ok = *start != '-' && end != start && errno != ERANGE;
    if (out)
        *out = ok ? value : 0;
    if (!ok) {
        ZtPostError("Invalid integer value.");
        return false;
    }
    text.erase(0, int(end - start));
    return true;
}

// Replaces every occurrence of from (two characters) by the character to,
// scanning left to right without overlaps.
std::string ReplacePairs(const std::string& s, char first, char second, char to)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == first && i + 1 < s.size() && s[i + 1] == second) {
            out += to;
            // Steps over the second character as well, so it cannot begin another pair: four
            // backslashes become two, not one.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// A null text stays null, while a non-null text without a line feed becomes the empty string,
// which keeps the two states apart for the caller.
void ZtDropFirstLine(ZtStr& text)
{
    const char* p = text.cStr();
    int len = text.length();
    const void* lf = std::memchr(p, '\n', size_t(len));
    if (lf)
        text.erase(0, int(static_cast<const char*>(lf) - p) + 1);
    else if (!text.isNull())
        text = "";
}

void ZtSkipBlanksAndComments(ZtStr& text, bool comments, bool keepLineBreaks)
{
    SkipWhite(text, keepLineBreaks);
    if (!comments)
        return;
    // Repeats for consecutive comment lines. With keepLineBreaks an empty line between two
    // comments ends the loop: "# a\n\n# b" is left as "\n# b". A last comment without a line feed
    // empties the text, which also ends it.
    while (text.length() > 0 && text[0] == '#') {
        ZtDropFirstLine(text);
        SkipWhite(text, keepLineBreaks);
    }
}

void ZtSkipBlanks(ZtStr& text, bool comments)
{
    ZtSkipBlanksAndComments(text, comments, false);
}

bool ZtLooksLikeOption(const ZtStr& text)
{
    if (text.isNull() || text.length() == 0 || text[0] != '-')
        return false;
    float value = 0.0f;
    return !text.toFloat(value);
}

bool ZtParseUpTo(ZtStr& text, char c, ZtStr& out)
{
    const char* p = text.cStr();
    const void* hit = std::memchr(p, c, size_t(text.length()));
    if (!hit) {
        ZtPostError("'%c' expected.", c);
        return false;
    }
    int n = int(static_cast<const char*>(hit) - p);
    // The copy has to come before the erase, because p points into the text being shortened.
    out = ZtStr(p, n);
    text.erase(0, n);
    return true;
}

// Matches a prefix, not a whole word: expecting "key" in "keys" succeeds and leaves "s". A null or
// empty word matches any text. White space stays skipped even when the match fails.
bool ZtExpectWord(ZtStr& text, const char* word, ZtError* chain)
{
    if (!word)
        word = "";
    SkipWhite(text);
    int n = int(std::strlen(word));
    if (text.length() < n || std::memcmp(text.cStr(), word, size_t(n)) != 0) {
        ChainOf(chain).postError("'%s' expected.", word);
        return false;
    }
    text.erase(0, n);
    return true;
}

bool ZtParseQuoted(ZtStr& text, char quote, ZtStr& out, ZtError* chain)
{
    const char mark[2] = {quote, '\0'};
    SkipWhite(text);
    // Taken after the white space is skipped and before the opening quote is consumed, so a
    // missing closing quote puts the text back to where the quote begins.
    ZtStr before(text);
    if (!ZtExpectWord(text, mark, &ztErrors))
        return false;
    const char* p = text.cStr();
    int len = text.length();
    int i = 0;
    while (i < len && p[i] != quote)
        i += p[i] == '\\' ? 2 : 1;
    if (i >= len) {
        ChainOf(chain).postError("No closing '%c' found.", quote);
        text = before;
        return false;
    }
    std::string content(p, size_t(i));
    // The scan left the escapes in place; they are resolved here. The content it\'s in single
    // quotes becomes it's, and a\\b becomes a\b. Other backslash sequences, such as \n, keep both
    // characters.
    content = ReplacePairs(content, '\\', quote, quote);
    content = ReplacePairs(content, '\\', '\\', '\\');
    text.erase(0, i);
    // The scan stopped on the closing quote, so after the erase it is the first character and this
    // match removes it.
    ZtExpectWord(text, mark, &ztErrors);
    out = ZtStr(content.data(), int(content.size()));
    return true;
}

bool ZtParseSingleQuoted(ZtStr& text, ZtStr& out)
{
    return ZtParseQuoted(text, '\'', out, &ztErrors);
}

bool ZtParseDoubleQuoted(ZtStr& text, ZtStr& out, ZtError* chain)
{
    return ZtParseQuoted(text, '"', out, chain);
}

bool ZtParseToken(ZtStr& text, const char* delimiters, ZtStr& out, ZtError* chain)
{
    out = text.extractToken(delimiters);
    // A null token means none was found. out is then set to an empty, non-null string, so the
    // caller must rely on the return value to tell this from a token.
    if (out.isNull()) {
        out = "";
        ChainOf(chain).postError("Expecting token.");
        return false;
    }
    return true;
}

bool ZtParseDoubleTo(ZtStr& text, double* out, bool report, ZtError* chain)
{
    SkipWhite(text);
    if (text.length() == 0) {
        if (report)
            ChainOf(chain).postError("No value given.");
        return false;
    }
    const char* start = text.cStr();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    // Written before the finite check, so a number such as 1e999 leaves infinity in the output
    // although the call fails. ZtParseFloat passes a local variable and thereby keeps its own
    // output untouched.
    if (end != start && out)
        *out = value;
    if (end == start || !std::isfinite(value)) {
        if (report)
            ChainOf(chain).postError("Invalid floating point value.");
        return false;
    }
    text.erase(0, int(end - start));
    return true;
}

bool ZtParseDouble(ZtStr& text, double* out, bool report)
{
    return ZtParseDoubleTo(text, out, report, &ztErrors);
}

bool ZtParseFloat(ZtStr& text, float* out)
{
    // ZtParseDoubleTo has already consumed the number when the float range is checked, so this
    // copy is needed to give it back. 1e39 is an example: finite as a double, infinite as a float.
    ZtStr before(text);
    double value = 0.0;
    if (!ZtParseDoubleTo(text, &value, true, &ztErrors))
        return false;
    float narrow = static_cast<float>(value);
    if (!std::isfinite(narrow)) {
        // Too large for a float: an infinite coordinate is no value.
        ZtPostError("Invalid floating point value.");
        text = before;
        SkipWhite(text);
        return false;
    }
    if (out)
        *out = narrow;
    return true;
}

// Reads into locals so that a failure at y or z leaves the point as it was. A failure posts two
// messages, the reason from ZtParseFloat and then the component's name. Components already read
// stay consumed.
bool ZtParsePoint(ZtStr& text, ZtPoint* out)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    if (!ZtParseFloat(text, &x)) {
        ZtPostError("Invalid X component");
        return false;
    }
    if (!ZtParseFloat(text, &y)) {
        ZtPostError("Invalid Y component");
        return false;
    }
    if (!ZtParseFloat(text, &z)) {
        ZtPostError("Invalid Z component");
        return false;
    }
    if (out) {
        out->x = x;
        out->y = y;
        out->z = z;
    }
    return true;
}

bool ZtParsePointList(ZtStr& text, ZtDoubleLinkedList* list)
{
    // White space is removed before each length test; otherwise blanks after the last point would
    // look like the start of another point and fail the list. An empty text succeeds with no
    // points, and a null list only checks and consumes the text.
    SkipWhite(text);
    while (text.length() > 0) {
        ZtPoint point;
        if (!ZtParsePoint(text, &point))
            return false;
        if (list)
            list->append(new ZtPoint(point));
        SkipWhite(text);
    }
    return true;
}

// Measures without changing the text: "ab_1-x" gives 4 and "9a" gives 0.
int ZtIdentifierLength(const ZtStr& text)
{
    const char* p = text.cStr();
    int len = text.length();
    if (len == 0 || !(IsLetter(p[0]) || p[0] == '_'))
        return 0;
    int n = 1;
    while (n < len && (IsLetter(p[n]) || IsDigit(p[n]) || p[n] == '_'))
        ++n;
    return n;
}

ZtStr ZtParseIdentifier(ZtStr& text, ZtError* chain)
{
    SkipWhite(text);
    if (text.length() == 0) {
        ChainOf(chain).postError("Expecting identifier.");
        return ZtStr();
    }
    // Length 0 on a non-empty text means the first character cannot begin an identifier, which
    // gets a different message from a text that has run out.
    int n = ZtIdentifierLength(text);
    if (n == 0) {
        ChainOf(chain).postError("Invalid identifier.");
        return ZtStr();
    }
    ZtStr id(text.cStr(), n);
    text.erase(0, n);
    return id;
}

bool ZtParseBool(ZtStr& text, int* out)
{
    SkipWhite(text);
    const char* p = text.cStr();
    int len = text.length();
    int n = 0;
    // Cuts out the whole run before asking toBool, so a word is judged complete and not by its
    // beginning. Punctuation behind it stays in the text for the next reader.
    while (n < len && (IsLetter(p[n]) || IsDigit(p[n])))
        ++n;
    bool value = false;
    if (!ZtStr(p, n).toBool(value)) {
        ZtPostError("Invalid boolean value.");
        return false;
    }
    text.erase(0, n);
    if (out)
        *out = value ? 1 : 0;
    return true;
}

bool ZtParseColor(ZtStr& text, unsigned* rgb)
{
    SkipWhite(text);
    unsigned value = 0;
    int start = 0;
    int end = 0;
    if (!ZtScanColorText(&value, &start, &end, text.cStr())) {
        ZtPostError("Invalid color value.");
        return false;
    }
    // The end offset is counted from the front of the text, so it is the number of characters to
    // remove.
    text.erase(0, end);
    if (rgb)
        *rgb = value;
    return true;
}

bool ZtParseULong(ZtStr& text, unsigned long* out)
{
    return ReadUnsigned(text, out);
}

bool ZtParseUInt64(ZtStr& text, uint64_t* out)
{
    unsigned long value = 0;
    bool ok = ReadUnsigned(text, &value);
    if (out)
        *out = uint64_t(value);
    return ok;
}

// Reads the full unsigned long first and then masks it: where that type has 64 bits, 4294967297
// succeeds and stores 1.
bool ZtParseUInt32(ZtStr& text, uint32_t* out)
{
    unsigned long value = 0;
    bool ok = ReadUnsigned(text, &value);
    if (out)
        *out = uint32_t(value & 0xffffffffUL);
    return ok;
}

bool ZtParseLongTo(ZtStr& text, long* out, ZtError* chain)
{
    return ReadSigned(text, LONG_MIN, LONG_MAX, out, ChainOf(chain));
}

bool ZtParseLong(ZtStr& text, long* out)
{
    return ReadSigned(text, LONG_MIN, LONG_MAX, out, ztErrors);
}

bool ZtParseInt(ZtStr& text, int* out)
{
    long value = 0;
    bool ok = ReadSigned(text, INT_MIN, INT_MAX, &value, ztErrors);
    if (out)
        *out = int(value);
    return ok;
}

// Works on a copy, so the caller's text keeps its number. Whatever follows the number is not
// looked at.
bool ZtParseInt(const ZtStr& text, int& out)
{
    ZtStr cursor(text);
    return ZtParseInt(cursor, &out);
}

bool ZtParseTimecodeRate(ZtStr& text, int* rate)
{
    SkipWhite(text);
    const char* p = text.cStr();
    int len = text.length();
    int n = 0;
    // The name ends at a blank, tab or line break, not at punctuation, because names such as
    // "29.97df" contain a dot. "24 fps" takes "24", stores 1 and leaves " fps".
    while (n < len && p[n] != ' ' && p[n] != '\t' && p[n] != '\n' && p[n] != '\r')
        ++n;
    // The supported rates are the values 0 to 9; anything else names none.
    int value = n > 0 ? int(ZtTimecodeRateFromName(ZtStr(p, n))) : -1;
    // An unknown name comes back as ZtTimecodeRateNone, which is 11, and an empty one as -1, so
    // this one range test refuses both.
    if (value < 0 || value > 9) {
        ZtPostError("Unsupported timecode rate.");
        return false;
    }
    text.erase(0, n);
    if (rate)
        *rate = value;
    return true;
}

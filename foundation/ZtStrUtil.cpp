/*
 * Compares, trims and copies C strings, splits and raises the number at the end of a name, orders
 * names by their numbers, and turns "$" references into values and back. The ZtStr forms of the
 * digit search and the natural order pass their cStr() to the C string forms. The expansion forms
 * all end in the one taking a flag and an environment, the contraction forms in the one returning
 * a bool; the rest only choose an environment, a slash rule or a copy. Those two work from a
 * std::string and assign the ZtStr last, so other handles on its buffer keep their text.
 */
#include "foundation/ZtStrUtil.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ZtPath.h"

namespace {

const char* Text(const char* s)
{
    return s != nullptr ? s : "";
}

// Plain char is unsigned on some platforms; the cast makes the differences come out alike
// everywhere, with byte 0xE9 counting as -23.
int Signed(char c)
{
    return static_cast<signed char>(c);
}

// n < 0: no limit.
int CaseCompare(const char* a, const char* b, long n)
{
    a = Text(a);
    b = Text(b);
    for (long i = 0; n < 0 || i < n; ++i) {
        char ca = a[i];
        char cb = b[i];
        if (ca == '\0' && cb == '\0')
            return 0;
        if (ca == '\0')
            return Signed(cb);
        if (cb == '\0')
            return -Signed(ca);
        // Upper-casing only decides whether the pair differs; the result uses the characters as
        // written, so "ab" against "aC" gives 67 - 98 = -31. The unsigned casts are needed because
        // toupper is undefined for negative values other than EOF.
        if (std::toupper(static_cast<unsigned char>(ca)) != std::toupper(static_cast<unsigned char>(cb)))
            return Signed(cb) - Signed(ca);
    }
    return 0;
}

int Sign(int c)
{
    // memcmp and strcmp promise only the sign of their result, so it is reduced to -1, 0 or 1
    // here.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TrimTrailingSlashes(std::string& s)
{
    while (!s.empty() && s.back() == '/')
        s.pop_back();
}

} // namespace

int ZtStrCaseCmp(const char* a, const char* b)
{
    return CaseCompare(a, b, -1);
}

int ZtStrNCaseCmp(const char* a, const char* b, int n)
{
    // A negative n must not get through to CaseCompare, where it would mean "no limit".
    if (n < 1)
        return n == 0 ? 0 : Signed(Text(b)[0]) - Signed(Text(a)[0]);
    return CaseCompare(a, b, n);
}

const char* ZtStrRChr(const char* s, char c)
{
    // strrchr counts the terminator as part of the string and would return its address for a zero
    // c.
    if (s == nullptr || c == '\0')
        return nullptr;
    return std::strrchr(s, c);
}

char* ZtStrRChr(char* s, char c)
{
    // The cast to const char* picks the other overload; without it this function would call itself
    // without end.
    return const_cast<char*>(ZtStrRChr(static_cast<const char*>(s), c));
}

char* ZtStrTrimLeading(char* s)
{
    if (s == nullptr)
        return s;
    char* p = s;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // The ranges overlap, hence memmove; the extra byte carries the terminator along.
    if (p != s)
        std::memmove(s, p, std::strlen(p) + 1);
    return s;
}

char* ZtStrTrim(char* s)
{
    if (s == nullptr)
        return s;
    ZtStrTrimLeading(s);
    // Measured only after the front is trimmed, because that moves the text: "  ab " becomes "ab
    // ", n goes from 3 to 2, and the zero byte lands at index 2.
    std::size_t n = std::strlen(s);
    while (n > 0 && std::isspace(static_cast<unsigned char>(s[n - 1])))
        --n;
    s[n] = '\0';
    return s;
}

int ZtVSNPrintf(char* buffer, std::size_t size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, format, args);
}

int ZtSNPrintf(char* buffer, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

char* ZtStrAppendRealloc(char* heapString, const char* s)
{
    // Both lengths are taken before realloc, after which the old pointer may be invalid. For the
    // same reason s must not point into heapString: it is read again after the move.
    std::size_t old = heapString != nullptr ? std::strlen(heapString) : 0;
    std::size_t add = std::strlen(Text(s));
    char* grown = static_cast<char*>(std::realloc(heapString, old + add + 1));
    if (grown == nullptr)
        return nullptr;
    std::memcpy(grown + old, Text(s), add);
    grown[old + add] = '\0';
    return grown;
}

char* ZtStrNCopy(char* destination, std::size_t destinationSize, const char* source, std::size_t n)
{
    if (destination == nullptr || destinationSize == 0)
        return destination;
    source = Text(source);
    // One byte always stays for the zero that ends the copy.
    std::size_t room = destinationSize - 1;
    // With destinationSize 8, n 5 and source "ab", limit is 5 and length 2, so memset clears
    // indices 2 to 5. With destinationSize 4 and "abcd", limit and length are 3 and only index 3
    // is cleared.
    std::size_t limit = n < room ? n : room;
    std::size_t length = strnlen(source, limit);
    std::memcpy(destination, source, length);
    std::memset(destination + length, 0, limit - length + 1);
    return destination;
}

char* ZtStrCopy(char* destination, std::size_t destinationSize, const char* source)
{
    if (destination == nullptr || destinationSize == 0)
        return destination;
    source = Text(source);
    std::size_t length = strnlen(source, destinationSize - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
    return destination;
}

char* ZtStrDup(const char* s)
{
    if (s == nullptr)
        return nullptr;
    std::size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy != nullptr)
        std::memcpy(copy, s, n);
    return copy;
}

void ZtSplitTrailingNumber(ZtStr& base, int& number, const ZtStr& s)
{
    const char* text = s.cStr();
    int length = s.length();
    int start = length;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    long long value = 0;
    bool fits = start < length;
    // The loop stops as soon as the value passes INT_MAX, so the long long itself cannot overflow
    // however many digits there are. A name without digits starts with fits false and takes the
    // same way out.
    for (int i = start; fits && i < length; ++i) {
        value = value * 10 + (text[i] - '0');
        fits = value <= INT_MAX;
    }
    // Keep the handle itself (a null name stays null) unless digits are cut.
    ZtStr whole = s;
    if (!fits) {
        base = whole;
        number = 1;
        return;
    }
    // The new handle is complete before the assignment, so base may be the same object as s
    // although text points into s.
    base = ZtStr(text, start);
    number = int(value);
}

ZtStr ZtIncrementTrailingNumber(const ZtStr& s)
{
    ZtStr base;
    int number = 1;
    ZtSplitTrailingNumber(base, number, s);
    ZtStr result(base.cStr());
    // Adding in long long lets INT_MAX go up to 2147483648. Leading zeros are not kept: "x007"
    // splits into "x" and 7 and gives "x8".
    result.appendFormat("%lld", static_cast<long long>(number) + 1);
    return result;
}

bool ZtFindFirstDigit(const char* s, int& index)
{
    s = Text(s);
    for (int i = 0; s[i] != '\0'; ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            index = i;
            return true;
        }
    }
    return false;
}

bool ZtFindFirstDigit(const ZtStr& s, int& index)
{
    return ZtFindFirstDigit(s.cStr(), index);
}

bool ZtParseLeadingInt(const char* s, long& value, int& consumed)
{
    s = Text(s);
    char* end = nullptr;
    // strtol sets errno on failure but does not clear it on success, so an old ERANGE would look
    // like a new one. Without a number at s the result is still true, with value and consumed 0.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno == ERANGE)
        return false;
    value = v;
    consumed = int(end - s);
    return true;
}

int ZtNaturalCompare(const char* a, const char* b)
{
    const char* x = Text(a);
    const char* y = Text(b);
    if (std::strcmp(x, y) == 0)
        return 0;
    for (;;) {
        int ix = 0;
        int iy = 0;
        // Numbers are compared only while both texts have their next digit at the same offset;
        // otherwise the remainders are ordered by bytes.
        if (!ZtFindFirstDigit(x, ix) || !ZtFindFirstDigit(y, iy) || ix != iy)
            break;
        int front = std::memcmp(x, y, std::size_t(ix));
        if (front != 0)
            return Sign(front);
        long nx = 0;
        long ny = 0;
        int cx = 0;
        int cy = 0;
        if (!ZtParseLeadingInt(x + ix, nx, cx) || !ZtParseLeadingInt(y + iy, ny, cy))
            break;
        // Both pointers move only after both numbers were read, so a number out of range leaves
        // the loop with its digits still in the byte comparison. "a1b2" against "a01b3" finds 1
        // equal to 1, goes on with "b2" and "b3" and returns -1.
        x += ix;
        y += iy;
        if (nx != ny)
            return nx < ny ? -1 : 1;
        x += cx;
        y += cy;
        // Texts that run out together after equal numbers count as equal, so "x1" and "x01" give
        // 0.
        if (*x == '\0' || *y == '\0')
            return *x == *y ? 0 : (*x == '\0' ? -1 : 1);
    }
    return Sign(std::strcmp(x, y));
}

int ZtNaturalCompare(const ZtStr& a, const ZtStr& b)
{
    return ZtNaturalCompare(a.cStr(), b.cStr());
}

ZtStr& ZtExpandEnvVars(ZtStr& s, bool trimTrailingSlashes, const ZtAbstractEnv& env)
{
    if (s.isNull())
        return s;
    std::string text(s.cStr());
    bool changed = false;
    std::string::size_type from = 0;
    int substitutions = 0;
    while (substitutions < ZtMaxEnvSubstitutions) {
        std::string::size_type dollar = text.find('$', from);
        if (dollar == std::string::npos)
            break;
        // A '$' does not end a name: in "$$HOME" the first name is "$HOME". When that is
        // undefined, the search resumes one character on and finds HOME.
        std::string::size_type end = text.find_first_of("/ \t\f\n", dollar + 1);
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(dollar + 1, end - dollar - 1);
        ZtStr value = ZtGetEnv(name.c_str(), env);
        if (value.isNull()) {
            // Undefined: the reference stays and the search goes on behind it.
            from = dollar + 1;
            continue;
        }
        std::string replacement(value.cStr());
        // With the value "/data/", "$D/x" becomes "/data/x" rather than "/data//x".
        if (trimTrailingSlashes)
            TrimTrailingSlashes(replacement);
        text.replace(dollar, end - dollar, replacement);
        changed = true;
        // Whatever the value holds is looked at next, so it is expanded too;
        // nothing in front of it can hold a reference any more.
        from = dollar;
        // Only replacements count towards the limit; undefined references need no limit because
        // each moves from forward. References left when it is reached stay as written.
        ++substitutions;
    }
    if (changed)
        s = ZtStr(text.c_str());
    return s;
}

ZtStr& ZtExpandEnvVars(ZtStr& s)
{
    ZtSystemEnv env;
    return ZtExpandEnvVars(s, true, env);
}

ZtStr& ZtExpandEnvVars(ZtStr& s, const ZtAbstractEnv& env)
{
    return ZtExpandEnvVars(s, true, env);
}

ZtStr& ZtExpandEnvVarsKeepSlashes(ZtStr& s)
{
    ZtSystemEnv env;
    return ZtExpandEnvVars(s, false, env);
}

ZtStr& ZtExpandEnvVarsKeepSlashes(ZtStr& s, const ZtAbstractEnv& env)
{
    return ZtExpandEnvVars(s, false, env);
}

ZtStr ZtExpandedEnvVars(const ZtStr& s)
{
    ZtStr copy(s);
    // The call returns a reference to the local copy; returning by value makes a handle of its own
    // before copy is destroyed.
    return ZtExpandEnvVars(copy);
}

ZtStr ZtExpandedEnvVars(const ZtStr& s, const ZtAbstractEnv& env)
{
    ZtStr copy(s);
    return ZtExpandEnvVars(copy, true, env);
}

ZtStr ZtExpandedEnvVarsKeepSlashes(const ZtStr& s)
{
    ZtStr copy(s);
    return ZtExpandEnvVarsKeepSlashes(copy);
}

ZtStr ZtExpandedEnvVarsKeepSlashes(const ZtStr& s, const ZtAbstractEnv& env)
{
    ZtStr copy(s);
    return ZtExpandEnvVars(copy, false, env);
}

bool ZtContractEnvVars(ZtStr& path, const ZtStr& varName, const ZtAbstractEnv& env)
{
    if (path.isNull() || varName.isNull() || varName.length() == 0)
        return false;
    ZtStr value = ZtGetEnv(varName.cStr(), env);
    if (value.isNull())
        return false;
    std::string prefix(value.cStr());
    TrimTrailingSlashes(prefix);
    // An empty prefix would match every path.
    if (prefix.empty())
        return false;
    std::string text(path.cStr());
    if (text.compare(0, prefix.size(), prefix) != 0)
        return false;
    // Only a whole directory is replaced: "/data" is no part of "/database".
    if (text.size() > prefix.size() && text[prefix.size()] != '/')
        return false;
    // All slashes at the boundary are skipped, so "/data//m" passes just "m" to ZtJoinPath, and
    // "/data/" has nothing left and becomes the bare reference.
    std::string::size_type rest = prefix.size();
    while (rest < text.size() && text[rest] == '/')
        ++rest;
    ZtStr head = ZtStr("$") + varName;
    path = rest < text.size() ? ZtJoinPath(head, ZtStr(text.c_str() + rest)) : head;
    return true;
}

bool ZtContractEnvVars(ZtStr& path, const ZtStr& varName)
{
    ZtSystemEnv env;
    return ZtContractEnvVars(path, varName, env);
}

ZtStr ZtContractedEnvVars(const ZtStr& path, const ZtStr& varName, const ZtAbstractEnv* env, bool* contracted)
{
    ZtStr copy(path);
    ZtSystemEnv system;
    bool done = ZtContractEnvVars(copy, varName, env != nullptr ? *env : system);
    if (contracted != nullptr)
        *contracted = done;
    return copy;
}

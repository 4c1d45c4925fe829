/*
 * Implements a reference-counted string whose handles share a heap buffer and copy it only when an
 * edit would alter bytes that another handle sees. A ZtStr is a ZtStrRep plus a start offset, and
 * its text runs from there to the end of that buffer, so dropping characters at the front can be
 * done by moving the offset, while shortening the tail needs a buffer of its own. Edits therefore
 * call own() first, then compute addresses from the buffer and offset afresh, then move bytes and
 * set the length. A handle without a buffer is null, which equality tells apart from an empty
 * text.
 */
#include "foundation/ZtStr.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// ZtStrRep

ZtStrRep::ZtStrRep(const char* p, int n) : data_(nullptr), size_(0), refCount_(0)
{
    assign(p, n);
}

// The count starts at 0, so the handle that adopts the new buffer must call addRef, as take()
// does. A null s still allocates a buffer holding the empty text, unlike operator= below, which
// frees the buffer on null.
ZtStrRep::ZtStrRep(const char* s) : data_(nullptr), size_(0), refCount_(0)
{
    assign(s, s ? int(std::strlen(s)) : 0);
}

ZtStrRep::ZtStrRep(const ZtStrRep& other) : data_(nullptr), size_(0), refCount_(0)
{
    assign(other.data_, int(other.length()));
}

ZtStrRep::~ZtStrRep()
{
    freeBuffer();
}

ZtStrRep& ZtStrRep::operator=(const char* s)
{
    if (!s) {
        freeBuffer();
        return *this;
    }
    // assign copies before it frees, so s may point into this buffer.
    assign(s, int(std::strlen(s)));
    return *this;
}

// Stores n characters plus a terminator, so size_ is n + 1: "abc" gives size 4. The old block is
// freed last because p may point into it.
void ZtStrRep::assign(const char* p, int n)
{
    if (n < 0 || !p)
        n = 0;
    uint64_t size = uint64_t(n) + 1;
    char* data = new char[allocationFor(size)];
    if (n > 0)
        std::memcpy(data, p, size_t(n));
    data[n] = '\0';
    delete[] data_;
    data_ = data;
    size_ = size;
}

void ZtStrRep::freeBuffer()
{
    delete[] data_;
    data_ = nullptr;
    size_ = 0;
}

// Sets the byte count, terminator included, and reallocates only when allocationFor gives a
// different result for the new size. On a reallocation the shorter of the old and new text is
// kept: going from size 6 ("hello") to 4 keeps 3 characters and ends them at index 3. Without one,
// no terminator is written, and after growth the added bytes are unset, so the caller must fill
// and terminate them.
void ZtStrRep::setSize(uint64_t n)
{
    uint64_t old = size_;
    size_ = n;
    if (allocationFor(n) == allocationFor(old) && data_)
        return;
    char* data = new char[allocationFor(n)];
    uint64_t oldLength = old ? old - 1 : 0;
    uint64_t keep = n ? n - 1 : 0;
    if (keep > oldLength)
        keep = oldLength;
    if (keep)
        std::memcpy(data, data_, size_t(keep));
    if (allocationFor(n) > 0)
        data[keep] = '\0';
    delete[] data_;
    data_ = data;
}

void ZtStrRep::setLength(uint64_t n)
{
    setSize(n + 1);
    // Needed even after setSize, which may have returned early or put the terminator at the end of
    // the old, shorter text.
    data_[n] = '\0';
}

// A change that would take the length below zero empties the text instead.
void ZtStrRep::adjustLength(int64_t d)
{
    int64_t n = int64_t(length()) + d;
    setLength(n < 0 ? 0 : uint64_t(n));
}

// Makes room for n more bytes but leaves the text where it was. The callers in ZtStr then move the
// tail together with its terminator to the new end.
void ZtStrRep::growSize(uint64_t n)
{
    setSize(size_ + n);
}

// ---------------------------------------------------------------------------
// ZtStr: construction, assignment and sharing

ZtStr::ZtStr(const char* s) : rep_(nullptr), start_(0)
{
    if (s)
        take(new ZtStrRep(s), 0);
}

ZtStr::ZtStr(const char* p, int n) : rep_(nullptr), start_(0)
{
    if (p)
        take(new ZtStrRep(p, n), 0);
}

ZtStr::ZtStr(const ZtStr& other) : rep_(nullptr), start_(0)
{
    if (other.rep_)
        take(other.rep_, other.start_);
}

// Drops no earlier reference, so it may be used only on a handle that holds no buffer, as in the
// constructors.
void ZtStr::take(ZtStrRep* rep, uint64_t start)
{
    rep_ = rep;
    start_ = start;
    if (rep_)
        rep_->addRef();
}

// Two handles on one buffer can still hold different texts when their offsets differ, so both are
// compared before the assignment is skipped.
ZtStr& ZtStr::operator=(const ZtStr& other)
{
    if (this != &other && (rep_ != other.rep_ || start_ != other.start_))
        share(other);
    return *this;
}

void ZtStr::share(const ZtStr& other)
{
    if (this == &other)
        return;
    // Take the new reference before dropping the old one: the other handle
    // may live inside something that only this handle's buffer keeps alive.
    ZtStrRep* rep = other.rep_;
    uint64_t start = other.start_;
    if (rep)
        rep->addRef();
    release();
    rep_ = rep;
    start_ = start;
}

// Leaves the handle null; the last handle to let go deletes the buffer.
void ZtStr::release()
{
    if (rep_ && rep_->removeRef() == 0)
        delete rep_;
    rep_ = nullptr;
    start_ = 0;
}

ZtStr& ZtStr::assign(const char* s)
{
    return assign(s, s ? int(std::strlen(s)) : 0);
}

ZtStr& ZtStr::assign(const char* p, int n)
{
    if (!p) {
        release();
        return *this;
    }
    if (n < 0)
        n = 0;
    // The wanted text is a tail of the current buffer, so moving the offset is enough. With "hello
    // world" in the buffer, assigning the 5 characters at index 6 just sets start_ to 6. It works
    // on a shared buffer too, since no byte changes.
    if (rep_ && p >= rep_->data() && p + n == rep_->data() + rep_->length()) {
        start_ = uint64_t(p - rep_->data());
        return *this;
    }
    // The copy is made before the release because p may point into the middle of the old buffer.
    ZtStrRep* rep = new ZtStrRep(p, n);
    rep->addRef();
    release();
    rep_ = rep;
    start_ = 0;
    return *this;
}

// Unlike own(), this leaves a null handle null.
void ZtStr::unshare()
{
    if (rep_ && rep_->refCount() > 1)
        own();
}

// Makes this handle the sole user of a buffer, copying at most keep characters when it was shared;
// a null handle gets an empty buffer. A copy starts at offset 0, but a buffer already held alone
// is left as it is, with its offset and full length. Callers must therefore go on adding start_,
// must cut the length themselves, and must fetch text pointers again afterwards.
void ZtStr::own(int keep)
{
    int len = length();
    if (keep > len)
        keep = len;
    if (keep < 0)
        keep = 0;
    if (rep_ && rep_->refCount() == 1)
        return;
    ZtStrRep* rep = new ZtStrRep(cStr(), keep);
    rep->addRef();
    release();
    rep_ = rep;
    start_ = 0;
}

// Covers the whole buffer, including the characters before start_ and the terminator, because an
// edit can move or free any of them.
bool ZtStr::pointsIntoBuffer(const char* p) const
{
    return rep_ && p >= rep_->data() && p < rep_->data() + rep_->size();
}

// The caller owns the copy and must free it with delete[].
char* ZtStr::dup() const
{
    int len = length();
    char* copy = new char[size_t(len) + 1];
    std::memcpy(copy, cStr(), size_t(len) + 1);
    return copy;
}

// ---------------------------------------------------------------------------
// Comparison

bool ZtStr::operator==(const ZtStr& other) const
{
    if (!rep_ || !other.rep_)
        return !rep_ && !other.rep_;
    return std::strcmp(cStr(), other.cStr()) == 0;
}

bool ZtStr::operator==(const char* s) const
{
    if (!rep_ || !s)
        return !rep_ && !s;
    return std::strcmp(cStr(), s) == 0;
}

bool operator==(const char* s, const ZtStr& str)
{
    return str == s;
}

bool operator!=(const char* s, const ZtStr& str)
{
    return !(str == s);
}

static const char* ZtTextOf(const char* s)
{
    return s ? s : "";
}

int ZtStr::compare(const char* s) const
{
    return std::strcmp(cStr(), ZtTextOf(s));
}

int ZtStr::compareN(const char* s, int n) const
{
    if (n < 1)
        return 0;
    return std::strncmp(cStr(), ZtTextOf(s), size_t(n));
}

int ZtStr::comparePrefix(const char* s) const
{
    s = ZtTextOf(s);
    return std::strncmp(cStr(), s, std::strlen(s));
}

// Folds only a to z, whatever the locale. The signed result makes bytes from 0x80 up sort before
// ASCII in the caseless comparisons, while strcmp in compare() puts them after it.
static signed char ZtUpperAscii(char c)
{
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    return static_cast<signed char>(c);
}

int ZtStr::compareNoCaseN(const char* s, int n) const
{
    s = ZtTextOf(s);
    const char* t = cStr();
    for (int i = 0; i < n; ++i) {
        // The ends are tested before the characters, so a text that runs out first is the smaller
        // one and neither text is read beyond its terminator.
        if (t[i] == '\0' && s[i] == '\0')
            return 0;
        if (s[i] == '\0')
            return 1;
        if (t[i] == '\0')
            return -1;
        signed char a = ZtUpperAscii(t[i]);
        signed char b = ZtUpperAscii(s[i]);
        if (a != b)
            return a > b ? 1 : -1;
    }
    return 0;
}

int ZtStr::compareNoCase(const char* s) const
{
    // Taking the longer of the two lengths as the limit makes the comparison run to the end of
    // both texts, so a mere prefix does not count as equal.
    int n = int(std::strlen(ZtTextOf(s)));
    if (length() > n)
        n = length();
    return compareNoCaseN(s, n);
}

int ZtStr::comparePrefixNoCase(const char* s) const
{
    return compareNoCaseN(s, int(std::strlen(ZtTextOf(s))));
}

bool ZtStr::endsWith(const ZtStr& other) const
{
    int n = other.length();
    int len = length();
    if (n > len)
        return false;
    return std::memcmp(cStr() + (len - n), other.cStr(), size_t(n)) == 0;
}

static int ZtSign(int r)
{
    return (r > 0) - (r < 0);
}

bool operator<(const ZtStr& a, const ZtStr& b) { return ZtSign(std::strcmp(a.cStr(), b.cStr())) < 0; }
bool operator<=(const ZtStr& a, const ZtStr& b) { return ZtSign(std::strcmp(a.cStr(), b.cStr())) <= 0; }
bool operator>(const ZtStr& a, const ZtStr& b) { return ZtSign(std::strcmp(a.cStr(), b.cStr())) > 0; }
bool operator>=(const ZtStr& a, const ZtStr& b) { return ZtSign(std::strcmp(a.cStr(), b.cStr())) >= 0; }
bool operator<(const ZtStr& a, const char* b) { return a.compare(b) < 0; }
bool operator<=(const ZtStr& a, const char* b) { return a.compare(b) <= 0; }
bool operator>(const ZtStr& a, const char* b) { return a.compare(b) > 0; }
bool operator>=(const ZtStr& a, const char* b) { return a.compare(b) >= 0; }
// With the C string on the left the operands are swapped, so the sign test is reversed: a < b
// holds when b.compare(a) is positive.
bool operator<(const char* a, const ZtStr& b) { return b.compare(a) > 0; }
bool operator<=(const char* a, const ZtStr& b) { return b.compare(a) >= 0; }
bool operator>(const char* a, const ZtStr& b) { return b.compare(a) < 0; }
bool operator>=(const char* a, const ZtStr& b) { return b.compare(a) <= 0; }

// ---------------------------------------------------------------------------
// Search

bool ZtStr::findChar(char c, int* index) const
{
    // strchr would find the terminator for a zero character and report the end of the text as a
    // hit.
    if (c == '\0')
        return false;
    const char* t = cStr();
    const char* hit = std::strchr(t, c);
    if (!hit)
        return false;
    if (index)
        *index = int(hit - t);
    return true;
}

// An empty or null s is found at index 0. On failure *index is left untouched, and index itself
// may be null.
bool ZtStr::findString(const char* s, int* index) const
{
    const char* t = cStr();
    const char* hit = std::strstr(t, ZtTextOf(s));
    if (!hit)
        return false;
    if (index)
        *index = int(hit - t);
    return true;
}

bool ZtStr::findLastChar(char c, int* index) const
{
    if (c == '\0')
        return false;
    const char* t = cStr();
    const char* hit = std::strrchr(t, c);
    if (!hit)
        return false;
    if (index)
        *index = int(hit - t);
    return true;
}

// Absence is reported as 0x7fffffff, not -1, so a caller must compare with that value before using
// the result as an index.
int ZtStr::lastIndexOf(char c) const
{
    int i;
    return findLastChar(c, &i) ? i : 0x7fffffff;
}

// Counts from 1: in "a.b.c" the second '.' is at index 3.
bool ZtStr::findNthChar(char c, int n, int* index) const
{
    if (n < 1 || c == '\0')
        return false;
    const char* t = cStr();
    for (const char* p = t; *p; ++p) {
        if (*p == c && --n == 0) {
            if (index)
                *index = int(p - t);
            return true;
        }
    }
    return false;
}

int ZtStr::countChar(char c) const
{
    if (c == '\0')
        return 0;
    int n = 0;
    for (const char* p = cStr(); *p; ++p)
        if (*p == c)
            ++n;
    return n;
}

// Skips leading delimiters and returns the token as pointers into this string's own buffer, which
// an edit may invalidate. With no token left, begin is null and end points at the terminator.
bool ZtStr::nextToken(const char* delims, const char*& begin, const char*& end) const
{
    delims = ZtTextOf(delims);
    const char* p = cStr();
    p += std::strspn(p, delims);
    if (*p == '\0') {
        begin = nullptr;
        end = p;
        return false;
    }
    begin = p;
    end = p + std::strcspn(p, delims);
    return true;
}

// ---------------------------------------------------------------------------
// Parsing

bool ZtStr::toLong(long& value) const
{
    const char* t = cStr();
    char* end = nullptr;
    errno = 0;
    value = std::strtol(t, &end, 10);
    bool overflow = errno == ERANGE;
    return end != t && *end == '\0' && !overflow;
}

bool ZtStr::toInt(int& value) const
{
    long wide = 0;
    bool ok = toLong(wide);
    value = static_cast<int>(wide);
    // A value that does not fit is a failure, never a cut value that looks fine.
    return ok && wide >= INT_MIN && wide <= INT_MAX;
}

bool ZtStr::toHexInt(unsigned int& value) const
{
    const char* t = cStr();
    char* end = nullptr;
    errno = 0;
    unsigned long wide = std::strtoul(t, &end, 16);
    bool overflow = errno == ERANGE;
    value = static_cast<unsigned int>(wide);
    return end != t && *end == '\0' && !overflow && wide <= UINT_MAX;
}

// A number too large for a double, such as "1e999", becomes infinite and is rejected by the
// finiteness test unless allowNonFinite is set. The converted value is stored in either case.
bool ZtStr::toDouble(double& value, bool allowNonFinite) const
{
    const char* t = cStr();
    char* end = nullptr;
    value = std::strtod(t, &end);
    if (end == t || *end != '\0')
        return false;
    return allowNonFinite || std::isfinite(value);
}

// A null pointer turns this into a pure check of the syntax.
bool ZtStr::toDouble(double* value, bool allowNonFinite) const
{
    double d = 0;
    bool ok = toDouble(d, allowNonFinite);
    if (value)
        *value = d;
    return ok;
}

bool ZtStr::toFloat(float& value, bool allowNonFinite) const
{
    double d = 0;
    bool ok = toDouble(d, allowNonFinite);
    value = static_cast<float>(d);
    // A finite double beyond the float range becomes infinite here.
    return ok && (allowNonFinite || std::isfinite(value));
}

// value is written only when a word is recognized, so a caller can preset a default. Blanks around
// the word are not skipped.
bool ZtStr::toBool(bool& value) const
{
    if (isNull())
        return false;
    if (*this == "1" || compareNoCase("TRUE") == 0 || compareNoCase("ON") == 0 ||
        compareNoCase("YES") == 0) {
        value = true;
        return true;
    }
    if (*this == "0" || compareNoCase("FALSE") == 0 || compareNoCase("OFF") == 0 ||
        compareNoCase("NO") == 0) {
        value = false;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Copies of parts

ZtStr ZtStr::right(int n) const
{
    if (n < 1)
        return ZtStr("");
    int len = length();
    if (n > len)
        n = len;
    ZtStr r(*this);
    if (r.rep_)
        r.start_ += uint64_t(len - n);
    return r;
}

ZtStr ZtStr::dropLeft(int n) const
{
    return right(length() - n);
}

// The copy r shares the buffer, so shortening it gives r a buffer of its own with just n
// characters and leaves this string alone. A count beyond the length pads with blanks: left(5) of
// "abc" is "abc" and two blanks.
ZtStr ZtStr::left(int n) const
{
    ZtStr r(*this);
    r.setLength(n);
    return r;
}

ZtStr ZtStr::dropRight(int n) const
{
    return left(length() - n);
}

// A count below 1 returns the whole string and ignores pos; substr() differs in giving the empty
// text for 0. When fewer than n characters follow pos, the result is padded with blanks to n.
ZtStr ZtStr::mid(int pos, int n) const
{
    if (n < 1)
        return *this;
    ZtStr r = dropLeft(pos);
    r.setLength(n);
    return r;
}

ZtStr ZtStr::substr(int pos, int n) const
{
    if (n == 0)
        return ZtStr("");
    return mid(pos, n);
}

ZtStr ZtStr::firstToken(const char* delims) const
{
    if (isNull())
        return ZtStr();
    const char* begin;
    const char* end;
    if (!nextToken(delims, begin, end))
        return ZtStr();
    return ZtStr(begin, int(end - begin));
}

ZtStr ZtStr::erased(int pos, int count) const
{
    ZtStr r(*this);
    r.erase(pos, count);
    return r;
}

// insertBytes can be used without insert()'s overlap check because r is a fresh buffer that
// neither a nor b points into, even when both are the same string.
static ZtStr ZtConcat(const char* a, int na, const char* b, int nb)
{
    ZtStr r(a, na);
    r.insertBytes(na, b, nb);
    return r;
}

ZtStr operator+(const char* a, const ZtStr& b)
{
    a = ZtTextOf(a);
    return ZtConcat(a, int(std::strlen(a)), b.cStr(), b.length());
}

ZtStr operator+(const ZtStr& a, const ZtStr& b)
{
    return ZtConcat(a.cStr(), a.length(), b.cStr(), b.length());
}

ZtStr operator+(const ZtStr& a, const char* b)
{
    b = ZtTextOf(b);
    return ZtConcat(a.cStr(), a.length(), b, int(std::strlen(b)));
}

// ---------------------------------------------------------------------------
// In-place edits

ZtStr& ZtStr::setChar(int i, char c)
{
    if (!isValidIndex(i))
        return *this;
    own();
    rep_->data()[start_ + uint64_t(i)] = c;
    return *this;
}

ZtStr& ZtStr::appendChars(int n, char c)
{
    if (n < 1)
        return *this;
    own();
    // This is the buffer's length, including the characters before start_, and so the index of the
    // old terminator, where the new characters begin.
    uint64_t end = rep_->length();
    rep_->setLength(end + uint64_t(n));
    std::memset(rep_->data() + end, c, size_t(n));
    return *this;
}

ZtStr& ZtStr::prependChars(int n, char c)
{
    if (n < 1)
        return *this;
    own();
    uint64_t len = uint64_t(length());
    rep_->growSize(uint64_t(n));
    char* text = rep_->data() + start_;
    // One byte more than the text is moved so that the terminator lands at the new end; growSize
    // leaves it at the old one.
    std::memmove(text + n, text, size_t(len) + 1);
    std::memset(text, c, size_t(n));
    return *this;
}

// Lengthening pads with blanks, and shortening goes through truncate(). A negative length counts
// as 0.
ZtStr& ZtStr::setLength(int n)
{
    if (n < 0)
        n = 0;
    int len = length();
    if (n > len)
        return appendChars(n - len, ' ');
    return truncate(n);
}

ZtStr& ZtStr::truncate(int n)
{
    if (n < 0)
        n = 0;
    if (!rep_) {
        own();
        return *this;
    }
    // Returning before own() lets a text that is short enough stay shared.
    if (n >= length())
        return *this;
    // A shared buffer is copied only as far as the kept text reaches.
    own(n);
    rep_->setLength(start_ + uint64_t(n));
    return *this;
}

// Inserting nothing still turns a null string into an empty one.
ZtStr& ZtStr::insert(int pos, const char* p, int n)
{
    if (!p || n < 1) {
        if (!rep_)
            own();
        return *this;
    }
    if (pointsIntoBuffer(p)) {
        // The text moves (and the buffer may be replaced) under p.
        std::string copy(p, size_t(n));
        return insertBytes(pos, copy.data(), n);
    }
    return insertBytes(pos, p, n);
}

ZtStr& ZtStr::insert(int pos, const char* s)
{
    return insert(pos, s, s ? int(std::strlen(s)) : 0);
}

// The bytes at p must lie outside this buffer, since own() and openGap() may free or shift them
// before they are copied; insert() makes a copy first when they do not.
ZtStr& ZtStr::insertBytes(int pos, const char* p, int n)
{
    if (!p || n < 1) {
        if (!rep_)
            own();
        return *this;
    }
    own();
    std::memcpy(openGap(pos, uint64_t(n)), p, size_t(n));
    return *this;
}

// Needs a buffer held alone, so callers run own() first. The position is limited to the text, and
// the tail moves up with its terminator: for a gap of 2 at index 2 in "abef", the 3 bytes from 'e'
// on move to index 4. The address is taken after growSize, which may replace the block.
char* ZtStr::openGap(int pos, uint64_t n)
{
    int len = length();
    if (pos < 0)
        pos = 0;
    if (pos > len)
        pos = len;
    rep_->growSize(n);
    char* at = rep_->data() + start_ + uint64_t(pos);
    std::memmove(at + n, at, size_t(len - pos) + 1);
    return at;
}

ZtStr& ZtStr::insertChar(int pos, char c)
{
    return insertBytes(pos, &c, 1);
}

ZtStr& ZtStr::operator+=(const char* s)
{
    return insert(length(), s);
}

// Adds exactly width characters: a longer s is cut, a shorter one filled up, so "ab" with width 5
// adds "ab" and three blanks.
ZtStr& ZtStr::appendPadded(const char* s, int width)
{
    if (width < 1)
        return *this;
    int n = int(std::strlen(ZtTextOf(s)));
    if (n >= width)
        return insert(length(), s, width);
    insert(length(), s, n);
    return appendChars(width - n, ' ');
}

// A position outside the text changes nothing, while a count that is too large is cut to what is
// left.
ZtStr& ZtStr::erase(int pos, int count)
{
    int len = length();
    if (!rep_ || count < 1 || pos < 0 || pos >= len)
        return *this;
    if (count > len - pos)
        count = len - pos;
    // Moving the offset avoids a copy of a shared buffer and keeps repeated removals at the front
    // cheap. With 10 characters (size 11) held alone the limit is 5: erasing 3 only sets start_ to
    // 3, and erasing 2 more reaches 5 and moves the remaining 5 characters to the buffer's start.
    if (pos == 0 &&
        (rep_->refCount() > 1 || start_ + uint64_t(count) < (rep_->size() - 1) / 2)) {
        start_ += uint64_t(count);
        return *this;
    }
    own();
    char* data = rep_->data();
    int rest = len - pos - count;
    if (pos == 0) {
        // The dead prefix has reached half the buffer: move the text home.
        std::memmove(data, data + start_ + uint64_t(count), size_t(rest) + 1);
        start_ = 0;
        rep_->setLength(uint64_t(rest));
        return *this;
    }
    char* at = data + start_ + uint64_t(pos);
    std::memmove(at, at + count, size_t(rest) + 1);
    rep_->setLength(start_ + uint64_t(len - count));
    return *this;
}

// Replaces up to len characters at pos; pos may equal the length, which appends. Positions outside
// that range change nothing.
ZtStr& ZtStr::replaceAt(int pos, int len, const char* s)
{
    s = ZtTextOf(s);
    int total = length();
    if (pos < 0 || pos > total)
        return *this;
    if (len < 0)
        len = 0;
    if (len > total - pos)
        len = total - pos;
    // Declared outside the block below because s goes on pointing into it until the last memcpy.
    std::string copy;
    if (pointsIntoBuffer(s)) {
        copy = s;
        s = copy.c_str();
    }
    int m = int(std::strlen(s));
    own();
    int tail = total - pos - len;
    // The order differs by case. When the text shrinks, the tail must move down before the length
    // is cut, or its end would be lost; when it grows, the buffer must be enlarged before the tail
    // moves up. Replacing "one" in "one two" by "three" adds 2 bytes, then moves the 5 bytes of "
    // two" and its terminator from index 3 to 5.
    if (m <= len) {
        char* at = rep_->data() + start_ + uint64_t(pos);
        std::memmove(at + m, at + len, size_t(tail) + 1);
        rep_->setLength(start_ + uint64_t(total - (len - m)));
    } else {
        rep_->growSize(uint64_t(m - len));
        char* at = rep_->data() + start_ + uint64_t(pos);
        std::memmove(at + m, at + len, size_t(tail) + 1);
    }
    std::memcpy(rep_->data() + start_ + uint64_t(pos), s, size_t(m));
    return *this;
}

// An empty from is found at index 0, so to is then inserted at the front.
ZtStr& ZtStr::replaceFirst(const char* from, const char* to)
{
    from = ZtTextOf(from);
    to = ZtTextOf(to);
    int i;
    if (!rep_ || !findString(from, &i))
        return *this;
    size_t n = std::strlen(from);
    if (n == std::strlen(to)) {
        // to may point into the buffer that own() can give up, so it is copied first.
        std::string copy(to);
        own();
        std::memcpy(rep_->data() + start_ + uint64_t(i), copy.data(), n);
        return *this;
    }
    return replaceAt(i, int(n), to);
}

ZtStr& ZtStr::removeFirst(const char* from)
{
    from = ZtTextOf(from);
    int i;
    if (rep_ && *from && findString(from, &i))
        erase(i, int(std::strlen(from)));
    return *this;
}

ZtStr& ZtStr::replaceAll(const char* from, const char* to)
{
    if (!rep_ || !from || !*from)
        return *this;
    to = ZtTextOf(to);
    // Both patterns are copied because they may point into the very text being replaced.
    std::string f(from), t(to);
    const char* text = cStr();
    const char* hit = std::strstr(text, f.c_str());
    if (!hit)
        return *this;
    if (f.size() == t.size()) {
        // Overwritten in place; the search goes on behind each replacement.
        uint64_t offset = uint64_t(hit - text);
        // own() may switch to a new buffer with start_ 0, so the hit is carried over as an offset
        // into the text and not as a pointer.
        own();
        char* p = rep_->data() + start_ + offset;
        while (p) {
            std::memcpy(p, t.data(), t.size());
            p = std::strstr(p + t.size(), f.c_str());
        }
        return *this;
    }
    // One pass into a new text: every occurrence of the original is replaced
    // and the inserted text is never searched again.
    std::string out;
    // Because the scan resumes behind each match in the old text, replacing "a" by "aa" in "aba"
    // gives "aabaa" and ends.
    out.reserve(size_t(length()));
    const char* p = text;
    while (hit) {
        out.append(p, size_t(hit - p));
        out.append(t);
        p = hit + f.size();
        hit = std::strstr(p, f.c_str());
    }
    out.append(p);
    return assign(out.c_str(), int(out.size()));
}

// The cast is required because isspace is undefined for negative char values other than EOF.
static bool ZtIsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// With keepLineEnds set, the scan stops at the first carriage return or line feed, so only white
// space in front of it goes. The removal is an erase at the front, which often just moves the
// offset.
ZtStr& ZtStr::trimLeft(bool keepLineEnds)
{
    const char* t = cStr();
    int n = 0;
    while (t[n] && ZtIsSpace(t[n]) && !(keepLineEnds && (t[n] == '\r' || t[n] == '\n')))
        ++n;
    return erase(0, n);
}

ZtStr& ZtStr::trimRight()
{
    const char* t = cStr();
    int n = length();
    while (n > 0 && ZtIsSpace(t[n - 1]))
        --n;
    return truncate(n);
}

ZtStr& ZtStr::removeWhitespace()
{
    if (!rep_)
        return *this;
    const char* t = cStr();
    int len = length();
    int keep = 0;
    for (int i = 0; i < len; ++i)
        if (!ZtIsSpace(t[i]))
            ++keep;
    // Counting first means that a shared text without white space is not copied.
    if (keep == len)
        return *this;
    own();
    char* p = rep_->data() + start_;
    int o = 0;
    // The write index o never passes the read index i, so compacting in place overwrites no unread
    // character.
    for (int i = 0; i < len; ++i)
        if (!ZtIsSpace(p[i]))
            p[o++] = p[i];
    rep_->setLength(start_ + uint64_t(o));
    return *this;
}

ZtStr& ZtStr::toLower()
{
    if (!rep_)
        return *this;
    own();
    for (char* p = rep_->data() + start_; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = char(*p - 'A' + 'a');
    return *this;
}

ZtStr& ZtStr::toUpper()
{
    if (!rep_)
        return *this;
    own();
    for (char* p = rep_->data() + start_; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');
    return *this;
}

// Takes the text up to the first line feed and removes both from this string. The last line,
// without a line feed, leaves the string null: "a\nb" yields "a", then "b", then null. A text
// ending in a line feed leaves an empty string, so one more empty line comes out before null.
ZtStr ZtStr::extractLine()
{
    if (!rep_)
        return ZtStr();
    int i;
    if (!findChar('\n', &i)) {
        ZtStr line(*this);
        release();
        return line;
    }
    ZtStr line(cStr(), i);
    erase(0, i + 1);
    return line;
}

// Removes the leading delimiters, the token and one delimiter behind it. A token that reaches the
// end leaves the string null, and when only delimiters remain both the string and the result are
// null.
ZtStr ZtStr::extractToken(const char* delims)
{
    if (!rep_)
        return ZtStr();
    const char* begin;
    const char* end;
    if (!nextToken(delims, begin, end)) {
        release();
        return ZtStr();
    }
    ZtStr token(begin, int(end - begin));
    if (*end == '\0')
        release();
    else
        erase(0, int(end - cStr()) + 1);
    return token;
}

// Strips the white space that all lines have in common, one run of equal characters per round. For
// "\t  a" and "\t b" the first round takes the tab, the second one blank, and the third finds none
// left in the second line, so " a" and "b" remain.
ZtStr& ZtStr::removeCommonIndent()
{
    if (!rep_)
        return *this;
    std::vector<std::string> lines;
    const char* p = cStr();
    for (;;) {
        const char* lf = std::strchr(p, '\n');
        if (!lf) {
            lines.emplace_back(p);
            break;
        }
        lines.emplace_back(p, size_t(lf - p));
        p = lf + 1;
    }
    std::vector<size_t> skip(lines.size(), 0);
    for (;;) {
        size_t smallest = SIZE_MAX;
        char run = '\0';
        for (size_t k = 0; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            // Lines already used up, empty ones included, do not limit the common indent.
            if (skip[k] >= line.size())
                continue;
            size_t n = 0;
            while (skip[k] + n < line.size() && ZtIsSpace(line[skip[k] + n])) {
                char c = line[skip[k] + n];
                // The first white-space character met in a round sets the kind for all lines; a
                // line starting with another kind counts 0 and ends the stripping, so a tab is
                // never matched with a blank.
                if (run == '\0')
                    run = c;
                if (c != run)
                    break;
                ++n;
            }
            if (n < smallest)
                smallest = n;
        }
        if (smallest == SIZE_MAX || smallest == 0)
            break;
        for (size_t k = 0; k < lines.size(); ++k)
            if (skip[k] < lines[k].size())
                skip[k] += smallest;
    }
    std::string out;
    bool started = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const char* text = lines[k].c_str() + skip[k];
        size_t n = lines[k].size() - skip[k];
        if (!started) {
            // Lines left empty at the start are dropped entirely; later ones keep their line feed.
            if (n == 0)
                continue;
            started = true;
        } else {
            out += '\n';
        }
        out.append(text, n);
    }
    return assign(out.c_str(), int(out.size()));
}

// ---------------------------------------------------------------------------
// Formatting

ZtStr& ZtStr::format(const char* fmt, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return assign(buffer);
}

ZtStr& ZtStr::appendFormat(const char* fmt, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return *this += buffer;
}

// ---------------------------------------------------------------------------
// Streams

ZtStr& ZtStr::readLine(std::istream& in)
{
    if (in.bad()) {
        release();
        return *this;
    }
    // Pieces are gathered and handed over once, so a long line costs no
    // reallocation per piece; its text does not depend on where pieces end.
    std::string line;
    char piece[256];
    bool first = true;
    for (;;) {
        in.get(piece, sizeof piece, '\n');
        std::streamsize got = in.gcount();
        if (got == 0 && in.eof()) {
            if (first) {
                release();
                return *this;
            }
            in.clear();
            break;
        }
        if (got == 0 && in.fail()) {
            if (in.bad()) {
                if (first) {
                    release();
                    return *this;
                }
                break;
            }
            // get() sets the fail flag when it stores nothing, as at an empty line; clearing it
            // lets the peek below see the line feed.
            in.clear();
        }
        first = false;
        line.append(piece, size_t(got));
        int c = in.peek();
        if (c == '\n') {
            in.get();
            break;
        }
        if (c == std::char_traits<char>::eof()) {
            // A last line without a line feed still counts as read, so the end flag is cleared and
            // the next call reports the end.
            in.clear();
            break;
        }
        // Any other character follows a full piece: the line goes on, a
        // carriage return included, so a line reads the same wherever the
        // pieces happen to end.
    }
    // Only the carriage return that ends the line is dropped.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return assign(line.c_str(), int(line.size()));
}

// A stream that has failed before the word begins leaves the text unchanged.
ZtStr& ZtStr::readWord(std::istream& in)
{
    in >> std::ws;
    if (in.fail() || in.bad())
        return *this;
    std::string word;
    for (;;) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            // A word ended by the end of input counts as a success, so the flags are cleared; with
            // no word they stay set, which ends a loop over operator>>.
            if (!word.empty())
                in.clear();
            break;
        }
        if (ZtIsSpace(char(c))) {
            in.unget();
            break;
        }
        word += char(c);
    }
    return assign(word.c_str(), int(word.size()));
}

std::istream& operator>>(std::istream& in, ZtStr& str)
{
    str.readWord(in);
    return in;
}

// Stores at most n - 1 characters, since get() counts its terminator in n, and leaves the
// delimiter in the stream. With n below 1 nothing is read.
ZtStr& ZtStr::readUntil(std::istream& in, int n, char delimiter)
{
    if (n < 1)
        return assign("");
    std::vector<char> buffer(size_t(n) + 1, '\0');
    in.get(buffer.data(), n, delimiter);
    return assign(buffer.data());
}

// write() is unformatted output, so the stream's width and fill settings have no effect.
void ZtStr::print(std::ostream& out) const
{
    out.write(cStr(), length());
}

// ZtStr: the string type of morlox.
//
// A ZtStr is a small handle onto a shared, reference-counted character buffer
// (ZtStrRep) plus its own start offset into that buffer, so a handle can look
// at a suffix of a buffer and dropping characters at the front is cheap.
//
// Promises:
// - Copies share the buffer (a count increment); every operation that changes
//   characters first makes the buffer the handle's own (copy on write), so a
//   change never shows through another handle.
// - A handle without a buffer is the null string. It is not equal to the
//   empty string; readers use it to say "nothing" (end of input, no token).
//   Only construction, assignment, release, isNull, == and !=, the line and
//   token extraction and the stream readers are meant for a null string; the
//   other operations treat it as empty text where they have to answer at all.
// - A buffer holds exactly its text, its zero byte and the padding up to the
//   next multiple of 4 bytes; there is no other spare capacity.
// - Reference counts are plain counters: a string belongs to one thread.
#ifndef MORLOX_FOUNDATION_ZTSTR_H
#define MORLOX_FOUNDATION_ZTSTR_H

#include <atomic>
#include <cstdint>
#include <iosfwd>

class ZtChunkBuffer;

// The shared buffer behind ZtStr: the characters, the size of the whole text
// plus its zero byte, and the number of handles sharing it. Used only by ZtStr.
class ZtStrRep {
public:
    ZtStrRep(const char* p, int n);
    explicit ZtStrRep(const char* s);
    ZtStrRep(const ZtStrRep& other);
    ~ZtStrRep();

    ZtStrRep& operator=(const ZtStrRep&) = delete;
    // Frees the buffer and takes a copy of s (a null s leaves no buffer).
    ZtStrRep& operator=(const char* s);

    // Takes an own copy of the n characters at p; p may point into this buffer.
    void assign(const char* p, int n);
    void freeBuffer();

    // Sets the size (text length plus one). A new buffer is taken only when
    // the size raised to a multiple of 4 changes; then the old text, at most
    // n - 1 characters of it, is copied over and closed with a zero byte.
    void setSize(uint64_t n);
    // setSize(n + 1) with a zero byte at index n.
    void setLength(uint64_t n);
    void adjustLength(int64_t d);
    // Size grows by n; no zero byte is written, the caller moves the old one.
    void growSize(uint64_t n);

    char* data() { return data_; }
    const char* data() const { return data_; }
    uint32_t refCount() const { return refCount_.load(std::memory_order_acquire); }
    uint64_t length() const { return size_ ? size_ - 1 : 0; }
    uint64_t size() const { return size_; }
    void addRef() { refCount_.fetch_add(1, std::memory_order_relaxed); }
    // Returns the count left after the reference is dropped.
    uint32_t removeRef() { return refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

    // Bytes allocated for a buffer of the given size.
    static uint64_t allocationFor(uint64_t size) { return (size + 3) & ~uint64_t(3); }

private:
    char* data_;
    uint64_t size_;
    // Handles on different threads may share one buffer.
    std::atomic<uint32_t> refCount_;
};

class ZtStr {
public:
    // Construction, assignment and sharing.
    ZtStr() : rep_(nullptr), start_(0) {}
    ZtStr(const char* s);
    ZtStr(const char* p, int n);
    ZtStr(const ZtStr& other);
    ~ZtStr() { release(); }

    ZtStr& operator=(const ZtStr& other);
    ZtStr& operator=(const char* s) { return assign(s); }
    ZtStr& assign(const char* s);
    // When p..p+n is exactly the tail of this handle's buffer only start moves;
    // otherwise the characters are copied into a buffer of this handle's own.
    ZtStr& assign(const char* p, int n);
    void share(const ZtStr& other);
    void release();
    void unshare();

    // Access.
    bool isNull() const { return rep_ == nullptr; }
    int length() const { return rep_ ? int(rep_->size() - 1 - start_) : 0; }
    // The text, valid until the string changes ("" for the null string).
    const char* cStr() const { return rep_ ? rep_->data() + start_ : ""; }
    int sizeFromStart() const { return rep_ ? int(rep_->size() - start_) : 0; }
    bool isValidIndex(int i) const { return i >= 0 && i < length(); }
    // A new copy of the text with its zero byte; release it with delete[].
    char* dup() const;
    // The shared buffer (null for the null string) and this handle's offset.
    const ZtStrRep* rep() const { return rep_; }
    uint64_t start() const { return start_; }
    char operator[](int i) const { return cStr()[i]; }

    // Comparison. The null string equals only the null string (or a null
    // pointer); the ordering operators compare the texts byte by byte.
    bool operator==(const ZtStr& other) const;
    bool operator!=(const ZtStr& other) const { return !(*this == other); }
    bool operator==(const char* s) const;
    bool operator!=(const char* s) const { return !(*this == s); }
    int compare(const char* s) const;
    int compareN(const char* s, int n) const;
    int comparePrefix(const char* s) const;
    int compareNoCaseN(const char* s, int n) const;
    int compareNoCase(const char* s) const;
    int comparePrefixNoCase(const char* s) const;
    bool endsWith(const ZtStr& other) const;
    // Locale collation against s; defined with the environment services.
    int collate(const char* s) const;

    // Search; indices count from this handle's first character.
    bool findChar(char c, int* index = nullptr) const;
    bool findString(const char* s, int* index = nullptr) const;
    bool findLastChar(char c, int* index = nullptr) const;
    int lastIndexOf(char c) const;  // 0x7fffffff when c does not occur
    bool findNthChar(char c, int n, int* index = nullptr) const;  // n from 1
    int countChar(char c) const;
    // Skips the characters of delims; begin is the first other character
    // (null when there is none), end the next delimiter or the zero byte.
    bool nextToken(const char* delims, const char*& begin, const char*& end) const;

    // Parsing; the whole text must be consumed. The out value is written in
    // every case except by toBool, which leaves it alone when no word matches.
    bool toLong(long& value) const;
    bool toInt(int& value) const;
    bool toHexInt(unsigned int& value) const;
    bool toDouble(double& value, bool allowNonFinite = false) const;
    bool toDouble(double* value, bool allowNonFinite = false) const;
    bool toFloat(float& value, bool allowNonFinite = false) const;
    bool toBool(bool& value) const;

    // Copies of parts; right and dropLeft share the buffer.
    ZtStr right(int n) const;
    ZtStr dropLeft(int n) const;
    ZtStr left(int n) const;
    ZtStr dropRight(int n) const;
    ZtStr mid(int pos, int n) const;
    ZtStr substr(int pos, int n) const;
    ZtStr firstToken(const char* delims) const;
    ZtStr erased(int pos, int count) const;

    // In-place edits.
    ZtStr& setChar(int i, char c);
    ZtStr& appendChars(int n, char c);
    ZtStr& prependChars(int n, char c);
    ZtStr& setLength(int n);  // pads with blanks or truncates
    ZtStr& truncate(int n);
    ZtStr& insert(int pos, const char* p, int n);
    ZtStr& insert(int pos, const char* s);
    ZtStr& insertBytes(int pos, const char* p, int n);
    ZtStr& insertChar(int pos, char c);
    // Defined with the tag reader that fills the chunk buffer.
    ZtStr& insertChunks(int pos, const ZtChunkBuffer& chunks);
    ZtStr& operator+=(const char* s);
    ZtStr& operator+=(const ZtStr& s) { return *this += s.cStr(); }
    ZtStr& appendPadded(const char* s, int width);
    ZtStr& erase(int pos, int count);
    ZtStr& eraseChar(int pos) { return erase(pos, 1); }
    ZtStr& replaceAt(int pos, int len, const char* s);
    ZtStr& replaceFirst(const char* from, const char* to);
    ZtStr& removeFirst(const char* from);
    ZtStr& replaceAll(const char* from, const char* to);
    ZtStr& trimLeft(bool keepLineEnds = false);
    ZtStr& trimRight();
    ZtStr& removeWhitespace();
    ZtStr& toLower();
    ZtStr& toUpper();
    // The text before the first line feed, removed with the line feed; without
    // a line feed the whole text, and the string becomes null.
    ZtStr extractLine();
    // The first token, removed with everything up to the character after it;
    // when the token ends the text, or there is none, the string becomes null.
    ZtStr extractToken(const char* delims);
    ZtStr& removeCommonIndent();

    // Formatting through a 1024-byte buffer: longer output is cut at 1023.
    ZtStr& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    ZtStr& appendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // Streams. readLine gives the null string at the end of input; a last
    // line without a line feed is returned like any other.
    ZtStr& readLine(std::istream& in);
    ZtStr& readWord(std::istream& in);
    ZtStr& readUntil(std::istream& in, int n, char delimiter);
    void print(std::ostream& out) const;

private:
    // Gives this handle a buffer of its own holding at most keep characters of
    // its text (a null string gets an empty buffer).
    void own(int keep = 0x7fffffff);
    void take(ZtStrRep* rep, uint64_t start);
    bool pointsIntoBuffer(const char* p) const;
    // Makes room for n characters at pos (held to the text's bounds) in a
    // buffer this handle owns, moving the rest and the terminator behind
    // them; the room's first character.
    char* openGap(int pos, uint64_t n);

    ZtStrRep* rep_;
    uint64_t start_;
};

bool operator==(const char* s, const ZtStr& str);
bool operator!=(const char* s, const ZtStr& str);

bool operator<(const ZtStr& a, const ZtStr& b);
bool operator<=(const ZtStr& a, const ZtStr& b);
bool operator>(const ZtStr& a, const ZtStr& b);
bool operator>=(const ZtStr& a, const ZtStr& b);
bool operator<(const ZtStr& a, const char* b);
bool operator<=(const ZtStr& a, const char* b);
bool operator>(const ZtStr& a, const char* b);
bool operator>=(const ZtStr& a, const char* b);
bool operator<(const char* a, const ZtStr& b);
bool operator<=(const char* a, const ZtStr& b);
bool operator>(const char* a, const ZtStr& b);
bool operator>=(const char* a, const ZtStr& b);

ZtStr operator+(const char* a, const ZtStr& b);
ZtStr operator+(const ZtStr& a, const ZtStr& b);
ZtStr operator+(const ZtStr& a, const char* b);

std::istream& operator>>(std::istream& in, ZtStr& str);

#endif

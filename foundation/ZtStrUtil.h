#ifndef ZT_STR_UTIL_H
#define ZT_STR_UTIL_H

// Small text services: functions on plain C strings, the trailing number of
// a name, an order of names by their embedded numbers, and "$" variable
// references in paths (expanded when a name is read, contracted when one is
// written). Nothing here posts on the error chain.
//
// The copies never write past the destination size they are given and
// always end the copy with a zero byte (when the size is at least 1).

#include <cstdarg>
#include <cstddef>

#include "foundation/ZtEnv.h"
#include "foundation/ZtStr.h"

// Case-insensitive comparison through the C library's upper-case table. At
// the first pair that differs after upper-casing, b's character minus a's
// (both unchanged, as signed 8-bit values); when a ends first, b's current
// character; when b ends first, minus a's current character; 0 when equal.
// ZtStrNCaseCmp compares at most n characters; with n < 1 it compares
// nothing and returns 0 for n == 0, otherwise b[0] - a[0].
int ZtStrCaseCmp(const char* a, const char* b);
int ZtStrNCaseCmp(const char* a, const char* b, int n);

// The last occurrence of c among the characters of s; null when there is
// none, s is empty or null, or c is the zero byte.
const char* ZtStrRChr(const char* s, char c);
char* ZtStrRChr(char* s, char c);

// Remove white space (isspace) in place, at the front, or at both ends;
// both return s.
char* ZtStrTrimLeading(char* s);
char* ZtStrTrim(char* s);

// Bounded formatting into a buffer of size bytes; the C library's result.
int ZtVSNPrintf(char* buffer, std::size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int ZtSNPrintf(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Grows the malloc'd string (null counts as empty) with realloc and appends
// s. Returns the possibly moved string; null when memory ran out, the old
// string then still being the caller's.
char* ZtStrAppendRealloc(char* heapString, const char* s);

// Copies at most n characters of source, as strncpy does (zero bytes fill
// up to n), but never more than destinationSize bytes in all, and always
// with a zero byte after the copied text. Returns destination.
char* ZtStrNCopy(char* destination, std::size_t destinationSize, const char* source, std::size_t n);
// Copies as much of source as fits with its zero byte. Returns destination.
char* ZtStrCopy(char* destination, std::size_t destinationSize, const char* source);

// A malloc'd copy of s; null for a null s or when memory ran out.
char* ZtStrDup(const char* s);

// The decimal digits at the end of s: base is s without them and number
// their value. Without digits (or when their value does not fit an int)
// base is s and number is 1.
void ZtSplitTrailingNumber(ZtStr& base, int& number, const ZtStr& s);
// The base followed by number + 1: "body" gives "body2", "x09" "x10".
ZtStr ZtIncrementTrailingNumber(const ZtStr& s);
// True with the index of the first decimal digit of s; false without one.
bool ZtFindFirstDigit(const ZtStr& s, int& index);
bool ZtFindFirstDigit(const char* s, int& index);
// The decimal number at the start of s (strtol, base 10): false when it is
// out of range; otherwise true with the count of characters consumed.
bool ZtParseLeadingInt(const char* s, long& value, int& consumed);

// 0 for equal strings; otherwise orders names by the numbers embedded in
// them ("frame9" before "frame10"), falling back to byte order.
int ZtNaturalCompare(const char* a, const char* b);
int ZtNaturalCompare(const ZtStr& a, const ZtStr& b);

// Replaces, in place, every "$NAME" reference (the name runs to the next
// '/', blank, tab, form feed or line feed, or the end) by the variable's
// value; with trimTrailingSlashes the value loses its trailing '/'
// characters. A reference to an undefined variable stays as written. A value
// holding references is expanded in turn, but at most ZtMaxEnvSubstitutions
// substitutions are made, so a variable that refers to itself ends. The
// forms without an environment read the process environment.
constexpr int ZtMaxEnvSubstitutions = 256;
ZtStr& ZtExpandEnvVars(ZtStr& s, bool trimTrailingSlashes, const ZtAbstractEnv& env);
ZtStr& ZtExpandEnvVars(ZtStr& s);
ZtStr& ZtExpandEnvVars(ZtStr& s, const ZtAbstractEnv& env);
ZtStr& ZtExpandEnvVarsKeepSlashes(ZtStr& s);
ZtStr& ZtExpandEnvVarsKeepSlashes(ZtStr& s, const ZtAbstractEnv& env);
ZtStr ZtExpandedEnvVars(const ZtStr& s);
ZtStr ZtExpandedEnvVars(const ZtStr& s, const ZtAbstractEnv& env);
ZtStr ZtExpandedEnvVarsKeepSlashes(const ZtStr& s);
ZtStr ZtExpandedEnvVarsKeepSlashes(const ZtStr& s, const ZtAbstractEnv& env);

// When the path begins with the variable's value (its trailing '/'
// characters ignored) at a directory boundary, that part becomes "$" and the
// variable's name: "/data/models/a.mdl" with the value "/data/" gives
// "$NAME/models/a.mdl", "/data" gives "$NAME", "/database" stays. An
// undefined variable, or one whose value is empty or only '/', contracts
// nothing. True when the path was rewritten.
bool ZtContractEnvVars(ZtStr& path, const ZtStr& varName, const ZtAbstractEnv& env);
bool ZtContractEnvVars(ZtStr& path, const ZtStr& varName);
// A contracted copy; env null means the process environment, and whether it
// contracted goes to *contracted when that is not null.
ZtStr ZtContractedEnvVars(const ZtStr& path, const ZtStr& varName, const ZtAbstractEnv* env = nullptr,
                          bool* contracted = nullptr);

#endif

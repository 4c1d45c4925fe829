// Readers of the items on a value line: numbers, points, words, quoted
// strings, booleans, colours and timecode rates.
//
// The text is a cursor: every successful call removes what it read from the
// front of the string, so the next call goes on where the last one ended.
// A failing call posts its reason as an error and leaves the text as it was,
// apart from the leading white space it skipped (the point readers also keep
// what the components read before the failure consumed). Messages go to the
// process-wide chain or to the chain the caller passes, as each reader says;
// a null chain means the process-wide one.
//
// White space is the six characters of isspace in the C locale; letters and
// digits are ASCII ones, whatever locale the process runs in.
#ifndef MORLOX_FOUNDATION_ZTVALUEPARSERS_H
#define MORLOX_FOUNDATION_ZTVALUEPARSERS_H

#include <cstdint>

#include "foundation/ZtStr.h"

class ZtError;
class ZtPoint;
class ZtDoubleLinkedList;

// Text operations.

// Removes everything up to and including the first line feed; without one
// the text becomes empty.
void ZtDropFirstLine(ZtStr& text);
// Removes leading white space (stopping at a carriage return or line feed
// when keepLineBreaks is set); with comments set, lines that then begin
// with '#' are dropped as well, each followed by its white space.
void ZtSkipBlanksAndComments(ZtStr& text, bool comments, bool keepLineBreaks);
void ZtSkipBlanks(ZtStr& text, bool comments);
// A command-line word such as "-v": begins with '-' and is not a number,
// so "-1.5" is no option.
bool ZtLooksLikeOption(const ZtStr& text);

// Item readers.

// The text before the first c (empty when c comes first); c itself stays.
// "'%c' expected." on the process-wide chain when c does not occur.
bool ZtParseUpTo(ZtStr& text, char c, ZtStr& out);
// After white space, exactly the characters of word.
bool ZtExpectWord(ZtStr& text, const char* word, ZtError* chain);
// A string in quote characters; a backslash before the quote or before a
// backslash escapes it. The empty pair gives the empty string.
bool ZtParseQuoted(ZtStr& text, char quote, ZtStr& out, ZtError* chain);
bool ZtParseSingleQuoted(ZtStr& text, ZtStr& out);
bool ZtParseDoubleQuoted(ZtStr& text, ZtStr& out, ZtError* chain);
// The first token between delimiters, taken with the one delimiter behind it.
// The text becomes null when the token ends it or none is found; then out is
// the empty string and "Expecting token." is posted.
bool ZtParseToken(ZtStr& text, const char* delimiters, ZtStr& out, ZtError* chain);

// A finite number as strtod reads it. Messages only when report is set.
// The output may hold an infinite or not-a-number value when the call fails.
bool ZtParseDoubleTo(ZtStr& text, double* out, bool report, ZtError* chain);
bool ZtParseDouble(ZtStr& text, double* out, bool report);
// As ZtParseDouble with reporting; a value beyond the float range fails
// instead of becoming infinite. The output is written only on success.
bool ZtParseFloat(ZtStr& text, float* out);
// Three floats x, y and z; the point is written only when all three were read.
bool ZtParsePoint(ZtStr& text, ZtPoint* out);
// Points until the text is used up, each appended to the list as a new
// ZtPoint that the list's owner deletes. Points read before a failure stay.
bool ZtParsePointList(ZtStr& text, ZtDoubleLinkedList* list);

// An identifier: a letter or '_', then letters, digits and '_'. The null
// string when there is none.
ZtStr ZtParseIdentifier(ZtStr& text, ZtError* chain);
// The length of the identifier at the very front (no white space skipped).
int ZtIdentifierLength(const ZtStr& text);

// The run of letters and digits as ZtStr::toBool knows it, stored as 1 or 0.
bool ZtParseBool(ZtStr& text, int* out);
// A colour in "#rrggbb" or "0x" form as a packed 0xRRGGBB value.
bool ZtParseColor(ZtStr& text, unsigned* rgb);

// Integers. The output is written even on failure (0 then). Values outside
// the output's range and negative values for unsigned outputs fail with
// "Invalid integer value." instead of being wrapped or clamped, except that
// ZtParseUInt32 keeps the low 32 bits of any unsigned 64-bit value.
// ZtParseULong and its two forms read decimal, "0x" hexadecimal and octal
// with a leading zero; the signed readers read decimal only.
bool ZtParseULong(ZtStr& text, unsigned long* out);
bool ZtParseUInt64(ZtStr& text, uint64_t* out);
bool ZtParseUInt32(ZtStr& text, uint32_t* out);
bool ZtParseLongTo(ZtStr& text, long* out, ZtError* chain);
bool ZtParseLong(ZtStr& text, long* out);
bool ZtParseInt(ZtStr& text, int* out);
// The integer at the front of a text that stays as it is.
bool ZtParseInt(const ZtStr& text, int& out);

// A timecode rate name ("24", "29.97df", ...) stored as its rate value.
bool ZtParseTimecodeRate(ZtStr& text, int* rate);

#endif

#ifndef ZA_WF_STATEMENT_H
#define ZA_WF_STATEMENT_H

// The pieces every OBJ statement is read with: the keyword and its table,
// skipping the rest of a line, numbers, and the value lists of "parm" and
// "sp". The readers work on the characters of the stream, not on lines: a
// handler consumes what it needs and leaves the rest of its line behind.
//
// Numbers are read with the stream's own extraction (a double, an int), so
// what is accepted and how it rounds is exactly what the stream does. Every
// failure is posted on the process-wide error chain; none returns a status
// beyond what the chain says, except where noted.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>

#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"

// Index of a keyword that is not in the table, the empty one included.
constexpr int kZaWFUnknownKeyword = 99999;

enum ZaWFKeyword {
  kZaWFKeyV = 0,
  kZaWFKeyVn,
  kZaWFKeyVt,
  kZaWFKeyVp,
  kZaWFKeyG,
  kZaWFKeyF,
  kZaWFKeyFo,
  kZaWFKeyComment,
  kZaWFKeyUsemtl,
  kZaWFKeyMtllib,
  kZaWFKeyL,
  kZaWFKeyCstype,
  kZaWFKeyDeg,
  kZaWFKeySurf,
  kZaWFKeyParm,
  kZaWFKeyEnd,
  kZaWFKeyStech,
  kZaWFKeyCtech,
  kZaWFKeyCurv,
  kZaWFKeyCurv2,
  kZaWFKeySp,
  kZaWFKeyTrim,
  kZaWFKeywordCount
};

// Room for the longest keyword and its terminating zero.
constexpr int kZaWFKeywordSize = 7;

// Reads one keyword: up to the first white-space character (put back), the
// end of input, or six characters, whichever comes first; whatever follows
// the sixth stays in the stream. A line that begins with white space gives
// the empty keyword.
void ZaWFReadKeyword(std::istream& in, char keyword[kZaWFKeywordSize]);
// The keyword's index in the table (whole, case-sensitive), or
// kZaWFUnknownKeyword.
int ZaWFKeywordIndex(const char* keyword);

// After a backslash: consumes a following line feed (or a carriage return
// and a line feed, for files with DOS line ends) and says whether there was
// one; anything else stays in the stream.
bool ZaWFJoinsNextLine(std::istream& in);

// Discards the rest of the line, however long, with its line feed.
void ZaWFSkipLine(std::istream& in);

// Reads the next white-space-delimited word of the current line: blanks,
// tabs and carriage returns before it are passed over, the line feed is not.
// False, with the stream untouched past the line's end, when the line holds
// no further word.
bool ZaWFReadLineWord(std::istream& in, ZtStr& word);

// The word of a "usemtl" statement; false, with "Unable to read material
// name." posted, when its line holds none.
bool ZaWFReadMaterialName(std::istream& in, ZtStr& name);

// The stream's extraction of a double or an int; false when it failed.
// Numbers that begin with a sign or a digit on an untied stream of the
// classic locale are read straight from the buffer; they consume the same
// characters and give the same value and stream state as the extraction.
// Whether such a stream may be read that way is what ZaWFDirectRead says.
bool ZaWFReadDouble(std::istream& in, double& value);
bool ZaWFReadInt(std::istream& in, int& value);
// A good, untied stream of the classic locale with a buffer: what the
// readers above need to read from the buffer (ints also need decimal base).
bool ZaWFDirectRead(std::istream& in);

// A character c read between the entries of a statement: white space and
// a backslash that joins the next line pass; anything else is posted as
// illegal, where naming the statement (" in element entry", or ""), and
// gives false.
bool ZaWFPassesBetweenEntries(std::istream& in, int c, const char* where);

// A number read as a double and kept as a float; without one, the message
// is posted and value is left as it was.
bool ZaWFReadRange(std::istream& in, float& value, const char* message);

// Adds the decimal digits at p to w (w * 10 + digit each; more than 19
// digits wrap around) and returns the first character that is no digit,
// or end.
inline const char* ZaWFTakeDigits(const char* p, const char* end, std::uint64_t& w)
{
  unsigned d;
  while (p < end && (d = unsigned(static_cast<unsigned char>(*p)) - '0') <= 9) {
    w = w * 10 + d;
    ++p;
  }
  return p;
}

// The number readers on characters in memory, for statements found whole in
// a stream's buffer. p is at the first character of the number; end bounds
// the characters that may be looked at. Each gives the first character past
// the number, with value set, when the stream's extraction (as ZaWFReadDouble
// and ZaWFReadInt do it) would take exactly those characters and succeed
// with that value. Otherwise, and whenever the number may go on at end, the
// result is null and value is left as it was: the stream reading then
// decides, with its own states.
const char* ZaWFParseDouble(const char* p, const char* end, double& value);
inline const char* ZaWFParseInt(const char* p, const char* end, int& value)
{
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) {
    negative = *q == '-';
    ++q;
  }
  const char* digits = q;
  std::uint64_t magnitude = 0;
  q = ZaWFTakeDigits(q, end, magnitude);
  // Ten digits hold every int; longer texts (leading zeros) are the stream
  // reading's.
  if (q == end || q == digits || q - digits > 10 ||
      magnitude > (negative ? 2147483648ULL : 2147483647ULL))
    return nullptr;
  value = negative ? int(-(long long)magnitude) : int(magnitude);
  return q;
}

// The characters a stream buffer holds ready, [next, end): what its sbumpc
// would hand out one by one before the buffer has to be refilled. A reader
// that finds a whole statement there parses it in place and takes the
// characters it used with advance (at most what is ready).
class ZaWFBufferedChars : private std::streambuf {
 public:
  static const char* next(std::streambuf& buffer) { return (buffer.*&ZaWFBufferedChars::gptr)(); }
  static const char* end(std::streambuf& buffer) { return (buffer.*&ZaWFBufferedChars::egptr)(); }
  static void advance(std::streambuf& buffer, std::ptrdiff_t count)
  {
    constexpr std::ptrdiff_t kStep = 1 << 30;
    for (; count > kStep; count -= kStep)
      (buffer.*&ZaWFBufferedChars::gbump)(int(kStep));
    (buffer.*&ZaWFBufferedChars::gbump)(int(count));
  }

  ZaWFBufferedChars() = delete;
};

// The stream's get, peek and unget on the buffer directly: the same results
// and states, without building a sentry for every character.
inline int ZaWFGetChar(std::istream& in)
{
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return std::char_traits<char>::eof();
  }
  int c = in.rdbuf()->sbumpc();
  if (c == std::char_traits<char>::eof())
    in.setstate(std::ios::eofbit | std::ios::failbit);
  return c;
}

inline int ZaWFPeekChar(std::istream& in)
{
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return std::char_traits<char>::eof();
  }
  int c = in.rdbuf()->sgetc();
  if (c == std::char_traits<char>::eof())
    in.setstate(std::ios::eofbit);
  return c;
}

// Puts back the character just taken by ZaWFGetChar.
inline void ZaWFUngetChar(std::istream& in)
{
  in.clear(in.rdstate() & ~std::ios::eofbit);
  if (!in.good() || in.rdbuf()->sungetc() == std::char_traits<char>::eof())
    in.setstate(std::ios::badbit);
}

// A "parm" statement: the direction word, then the values up to the end of
// the line (a backslash before the line feed continues it on the next line).
// With a value failing, "Unable to read parm type." is posted on top of the
// reason; the direction and values are set only on success.
void ZaWFReadParm(std::istream& in, ZtStr& direction, ZtDArray<float>& values);

// An "sp" statement: integers up to the end of the line, under the character
// rules of "parm"; a negative index i becomes i + base + 1.
void ZaWFReadPointList(std::istream& in, int base, ZtDArray<int>& points);

#endif

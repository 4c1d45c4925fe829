#ifndef ZT_SSTREAM_H
#define ZT_SSTREAM_H

// In-memory streams of the standard stream family.
//
// ZtOSStream composes text in a buffer of its own that grows in steps of
// 1024 bytes; str() hands out the text written so far, NUL-terminated.
// ZtISStream reads a caller's NUL-terminated text in place: nothing is
// copied, so the text must outlive the stream.
//
// When the output buffer cannot be allocated or enlarged the process ends
// with abort() after a message on standard error, unless the buffer's
// abortOnFailure flag has been cleared; then the stream goes bad instead.

#include <istream>
#include <ostream>
#include <streambuf>

#include "foundation/ZtStr.h"

class ZtErrorRecord;

class ZtSStreamBuf : public std::streambuf {
 public:
  // Output buffer: starts with one block of 1024 bytes (none when that
  // allocation fails; the first write then reports it).
  ZtSStreamBuf();
  // Input buffer over text (a null pointer reads as the empty text).
  explicit ZtSStreamBuf(const char* text);
  ~ZtSStreamBuf() override;

  ZtSStreamBuf(const ZtSStreamBuf&) = delete;
  ZtSStreamBuf& operator=(const ZtSStreamBuf&) = delete;

  // Enlarges the buffer by one block and puts c (unless it is the
  // end-of-file value) at the write position. False when the buffer
  // cannot be enlarged and abortOnFailure is clear.
  bool grow(int c);

  // The text written so far, NUL-terminated; valid until the next write.
  const char* str();

  // Writes the current put area to standard error, for debugging.
  void dump() const;

  // Owned, allocated with malloc/realloc; null for an input buffer or
  // when the first allocation failed.
  char* buffer;
  // Size of buffer in bytes.
  int capacity;
  // A failed allocation ends the process when set (the default).
  bool abortOnFailure;

 protected:
  int sync() override;
  int_type underflow() override;
  int_type overflow(int_type c) override;
};

class ZtSStreamBase : virtual public std::basic_ios<char> {
 public:
  ZtSStreamBase();
  explicit ZtSStreamBase(const char* text);
  virtual ~ZtSStreamBase();

  ZtSStreamBuf& streamBuf() { return sbuf; }
  const ZtSStreamBuf& streamBuf() const { return sbuf; }

 protected:
  ZtSStreamBuf sbuf;
};

class ZtOSStream : public ZtSStreamBase, public std::ostream {
 public:
  ZtOSStream();
  ~ZtOSStream() override;

  // NUL-terminates the text and returns it (the NUL is not counted as
  // written; later writes continue the text). Valid until the next write
  // or the stream's destruction.
  const char* str();
};

class ZtISStream : public ZtSStreamBase, public std::istream {
 public:
  explicit ZtISStream(const char* text);
  ~ZtISStream() override;
};

// The report form of the chain starting at record, as one string.
ZtStr ZtFormatErrorChain(const ZtErrorRecord& record);

// Number output with a fixed precision. Each restores the stream's precision
// and format flags afterwards. The general forms clear only the fixed flag,
// so a stream set to scientific notation stays scientific.
void ZtWriteDouble(std::ostream& os, double x);               // 16 significant digits
void ZtWriteDouble(std::ostream& os, int decimals, double x); // fixed, decimals after the point
void ZtWriteFloat(std::ostream& os, float x);                 // 9 significant digits
void ZtWriteFloat(std::ostream& os, int decimals, float x);   // fixed, decimals after the point

#endif

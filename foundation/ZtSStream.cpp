#include "foundation/ZtSStream.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ZtError.h"

namespace {

const int kZtSStreamBlock = 1024;

[[noreturn]] void ZtSStreamAbort(const char* message) {
  std::fputs(message, stderr);
  std::abort();
}

}  // namespace

ZtSStreamBuf::ZtSStreamBuf()
    : buffer(static_cast<char*>(std::malloc(kZtSStreamBlock))),
      capacity(buffer ? kZtSStreamBlock : 0),
      abortOnFailure(true) {
  setp(buffer, buffer ? buffer + capacity : nullptr);
}

ZtSStreamBuf::ZtSStreamBuf(const char* text) : buffer(nullptr), capacity(0), abortOnFailure(true) {
  // The get area is the caller's own text; the streambuf interface wants a
  // non-const pointer, but nothing ever writes through it (there is no
  // put-back of a different character: pbackfail keeps its default).
  char* start = const_cast<char*>(text ? text : "");
  setg(start, start, start + std::strlen(start));
}

ZtSStreamBuf::~ZtSStreamBuf() {
  if (buffer) std::free(buffer);
}

bool ZtSStreamBuf::grow(int c) {
  // The text always starts at buffer, so the write offset survives a move
  // of the block; it equals the capacity whenever the put area is full.
  const long written = buffer ? pptr() - buffer : 0;
  // A new block with the text copied over, rather than realloc: the same
  // result, and no pointer into the old block is used once it is gone.
  char* enlarged = nullptr;
  if (capacity <= INT_MAX - kZtSStreamBlock) {
    enlarged = static_cast<char*>(std::malloc(static_cast<size_t>(capacity) + kZtSStreamBlock));
    if (enlarged && buffer) {
      std::memcpy(enlarged, buffer, static_cast<size_t>(capacity));
      std::free(buffer);
    }
  }
  if (!enlarged) {
    if (abortOnFailure) ZtSStreamAbort("\nUnable to increase stream buffer size, aborting.\n");
    return false;
  }
  buffer = enlarged;
  capacity += kZtSStreamBlock;
  long position = written;
  if (c != traits_type::eof()) buffer[position++] = traits_type::to_char_type(c);
  setp(buffer + position, buffer + capacity);
  return true;
}

const char* ZtSStreamBuf::str() {
  if (!buffer || pptr() == epptr()) {
    if (!grow(traits_type::eof())) return "";
  }
  *pptr() = '\0';
  return buffer;
}

void ZtSStreamBuf::dump() const {
  std::fputs("Buffer is '", stderr);
  if (pbase() && pptr() > pbase()) std::fwrite(pbase(), 1, static_cast<size_t>(pptr() - pbase()), stderr);
  std::fputs("'\n", stderr);
}

int ZtSStreamBuf::sync() { return 0; }

ZtSStreamBuf::int_type ZtSStreamBuf::underflow() { return traits_type::eof(); }

ZtSStreamBuf::int_type ZtSStreamBuf::overflow(int_type c) {
  if (!buffer) {
    if (abortOnFailure) ZtSStreamAbort("\nUnable to allocate stream buffer, aborting.\n");
    return traits_type::eof();
  }
  if (!grow(c)) return traits_type::eof();
  return traits_type::not_eof(c);
}

ZtSStreamBase::ZtSStreamBase() : std::basic_ios<char>(&sbuf) {}

ZtSStreamBase::ZtSStreamBase(const char* text) : std::basic_ios<char>(&sbuf), sbuf(text) {}

ZtSStreamBase::~ZtSStreamBase() = default;

ZtOSStream::ZtOSStream() : ZtSStreamBase(), std::ostream(&sbuf) {}

ZtOSStream::~ZtOSStream() = default;

const char* ZtOSStream::str() { return sbuf.str(); }

ZtISStream::ZtISStream(const char* text) : ZtSStreamBase(text), std::istream(&sbuf) {}

ZtISStream::~ZtISStream() = default;

ZtStr ZtFormatErrorChain(const ZtErrorRecord& record) {
  ZtOSStream os;
  os << record;
  return ZtStr(os.str());
}

namespace {

// Runs write with the given precision and notation, then puts the stream's
// own precision and flags back.
template <class Write>
void ZtWriteWithPrecision(std::ostream& os, std::streamsize precision, bool fixed, Write write) {
  const std::streamsize savedPrecision = os.precision();
  const std::ios_base::fmtflags savedFlags = os.flags();
  os.precision(precision);
  if (fixed) {
    // fixed together with scientific would select hexadecimal output; fixed
    // decimals are asked for here, so scientific yields for this one number.
    os.setf(std::ios_base::fixed, std::ios_base::floatfield);
  } else {
    os.unsetf(std::ios_base::fixed);
  }
  write();
  os.precision(savedPrecision);
  os.flags(savedFlags);
}

}  // namespace

void ZtWriteDouble(std::ostream& os, double x) {
  ZtWriteWithPrecision(os, 16, false, [&] { os << x; });
}

void ZtWriteDouble(std::ostream& os, int decimals, double x) {
  ZtWriteWithPrecision(os, decimals, true, [&] { os << x; });
}

void ZtWriteFloat(std::ostream& os, float x) {
  ZtWriteWithPrecision(os, 9, false, [&] { os << static_cast<double>(x); });
}

void ZtWriteFloat(std::ostream& os, int decimals, float x) {
  ZtWriteWithPrecision(os, decimals, true, [&] { os << x; });
}

// Guards the string streams: the output buffer grows by exactly one block
// of 1024 bytes at a time and always holds the whole text from its start,
// str() terminates without counting the NUL, the input stream reads the
// caller's text in place up to its end, a failed allocation aborts with its
// message (or, with aborting switched off, leaves the stream bad), the error
// chain can be captured as text, and the number writers use their own
// precision and notation and leave the stream's settings as they found them.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <ios>
#include <string>

#include "foundation/ZtError.h"
#include "foundation/ZtSStream.h"
#include "tests/support/AddressSpace.h"

namespace {

// The period of 26 does not divide 1024 (1024 = 39 · 26 + 10), so text misplaced by a whole block
// is off by ten letters and shows up in a comparison.
std::string Pattern(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// ---------------------------------------------------------------- output

TEST(SStreamTest, BufferGrowsByOneBlockAndKeepsTheWholeText) {
  // The two capacities differ just when the text fills its blocks exactly. 1024 characters fit in
  // one block, but the NUL that str() adds needs a second, giving 2048. 100000 characters take 98
  // blocks, 100352 bytes, with room left for the NUL. Even an unwritten stream already holds one
  // block.
  struct Case {
    int written;
    int capacityAfterWrite;
    int capacityAfterStr;
  };
  const Case cases[] = {
      {0, 1024, 1024},       {1, 1024, 1024},       {1023, 1024, 1024},      {1024, 1024, 2048},
      {1025, 2048, 2048},    {3000, 3072, 3072},    {3072, 3072, 4096},      {100000, 100352, 100352},
  };
  for (const Case& c : cases) {
    const std::string text = Pattern(c.written);
    // Single characters and one bulk write must end at the same capacity, although a bulk write
    // may have to add many blocks within one call.
    for (bool byChar : {false, true}) {
      SCOPED_TRACE(std::to_string(c.written) + (byChar ? " by char" : " at once"));
      ZtOSStream os;
      if (byChar)
        for (char ch : text) os.put(ch);
      else
        os.write(text.data(), static_cast<std::streamsize>(text.size()));
      EXPECT_TRUE(os.good());
      EXPECT_EQ(os.streamBuf().capacity, c.capacityAfterWrite);
      const char* s = os.str();
      // str() hands out the stream's own buffer, not a copy. The buffer is read after the call
      // because str() may itself have enlarged it.
      EXPECT_EQ(s, os.streamBuf().buffer);
      EXPECT_EQ(std::string(s), text);
      EXPECT_EQ(os.streamBuf().capacity, c.capacityAfterStr);
    }
  }
}

TEST(SStreamTest, StrTerminatesWithoutCountingTheTerminator) {
  ZtOSStream os;
  EXPECT_STREQ(os.str(), "");
  os << "abc";
  EXPECT_STREQ(os.str(), "abc");
  // These characters must overwrite the NUL left by the previous str(). Had it been counted as
  // text, the string would appear to end after "abc".
  os << "def" << ' ' << 42 << ' ' << 1.5;
  EXPECT_STREQ(os.str(), "abcdef 42 1.5");
  EXPECT_STREQ(os.str(), "abcdef 42 1.5");

  // Across the block boundary where str() itself had to enlarge the buffer.
  ZtOSStream full;
  const std::string block = Pattern(1024);
  full << block;
  EXPECT_EQ(std::string(full.str()), block);
  // The first str() enlarged the full buffer to 2048 just for the NUL. The tail now starts at
  // offset 1024, over that NUL, and 1024 + 4 + 1 bytes fit without another block.
  full << "tail";
  EXPECT_EQ(std::string(full.str()), block + "tail");
  EXPECT_EQ(full.streamBuf().capacity, 2048);
}

TEST(SStreamTest, SyncDoesNothingAndSeekingFails) {
  ZtOSStream os;
  os << "abc" << std::flush;
  EXPECT_TRUE(os.good());
  EXPECT_STREQ(os.str(), "abc");
  EXPECT_EQ(os.tellp(), std::streampos(-1));
  // Clears the state so that the failure seen below can come only from seekp, which sets failbit
  // when the buffer refuses to seek.
  os.clear();
  os.seekp(0);
  EXPECT_TRUE(os.fail());
}

TEST(SStreamTest, DumpWritesThePutArea) {
  ZtOSStream os;
  os << "hello";
  ::testing::internal::CaptureStderr();
  // str() has not been called, so no NUL follows the text yet; dump must stop at the five
  // characters written and not run on through the rest of the block.
  os.streamBuf().dump();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Buffer is 'hello'\n");
}

// ---------------------------------------------------------------- input

TEST(SStreamTest, InputReadsTheTextToItsEnd) {
  {
    ZtISStream is("");
    EXPECT_EQ(is.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(is.eof());
  }
  {
    // A null text must act as an empty one: the first extraction meets the end at once.
    ZtISStream is(nullptr);
    std::string word;
    EXPECT_FALSE(is >> word);
    EXPECT_TRUE(is.eof());
  }
  {
    ZtISStream is("a b");
    std::string first, second, third;
    EXPECT_TRUE(is >> first >> second);
    EXPECT_EQ(first, "a");
    EXPECT_EQ(second, "b");
    // Reading the last word runs into the end of the text, which sets eofbit although the
    // extraction succeeded. Only the next extraction fails.
    EXPECT_TRUE(is.eof());
    EXPECT_FALSE(is >> third);
  }
  {
    ZtISStream is("12 -7 3.5x");
    int a = 0, b = 0;
    double c = 0.0;
    EXPECT_TRUE(is >> a >> b >> c);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -7);
    EXPECT_EQ(c, 3.5);
    // Number parsing stops at the first character that cannot belong to the number and leaves it
    // unread.
    EXPECT_EQ(is.get(), 'x');
    EXPECT_EQ(is.get(), std::char_traits<char>::eof());
  }
  {
    ZtISStream is("line1\r\nline2\n\nlast");
    // Lines are split at '\n' alone, so '\r' stays in the text, an empty line counts, and the last
    // line needs no terminator.
    const char* expected[] = {"line1\r", "line2", "", "last"};
    std::string line;
    for (const char* e : expected) {
      ASSERT_TRUE(std::getline(is, line));
      EXPECT_EQ(line, e);
    }
    EXPECT_FALSE(std::getline(is, line));
  }
}

TEST(SStreamTest, InputReadsTheCallersTextInPlace) {
  char text[] = "abc";
  ZtISStream is(text);
  // Changed after the stream was built but before anything was read: the X shows up below only if
  // the stream kept no copy. The caller's text must therefore outlive the stream.
  text[1] = 'X';
  EXPECT_EQ(is.get(), 'a');
  is.unget();
  char read[4] = {};
  is.read(read, 3);
  EXPECT_STREQ(read, "aXc");
  EXPECT_EQ(is.streamBuf().buffer, nullptr);
  EXPECT_EQ(is.tellg(), std::streampos(-1));
}

// ---------------------------------------------------------------- failed allocation

#if defined(__SANITIZE_ADDRESS__)
#define ZT_SKIP_WITHOUT_ALLOCATION_LIMIT() GTEST_SKIP() << "the address sanitizer's allocator ignores RLIMIT_AS"
#else
// Forms a harmless statement once the caller adds the semicolon. In the other branch GTEST_SKIP
// returns from the test body, so the macro has to come before the child process is started.
#define ZT_SKIP_WITHOUT_ALLOCATION_LIMIT() (void)0
#endif

// Lets the calling process map only extra more bytes of address space; a
// child that cannot be limited ends with 90 or 91.
void LimitAddressSpaceOrExit(size_t extra) {
  // _exit ends the child at once, without the exit handlers and stream flushing inherited from the
  // test process.
  if (int failed = LimitAddressSpace(extra)) _exit(failed);
}

// Takes every free block large enough for a first stream buffer.
// The chain is kept where the optimiser cannot see it die, or it would drop
// the allocations altogether.
void* volatile gExhaustedHeap = nullptr;

// Each block stores the address of the previous one in its own first bytes, so the chain needs no
// extra memory. Nothing is freed. Call it only in a child whose address space is already limited;
// otherwise the loop goes on until the system refuses memory.
void ExhaustHeap() {
  void* head = nullptr;
  while (void* p = std::malloc(1024)) {
    *static_cast<void**>(p) = head;
    head = p;
  }
  gExhaustedHeap = head;
}

// Construction without memory must succeed and leave a null buffer of capacity 0; the abort comes
// with the first character written. Exit code 93 means the stream did get a buffer, 94 that the
// write returned instead of aborting.
TEST(SStreamDeathTest, WriteWithoutBufferAborts) {
  ZT_SKIP_WITHOUT_ALLOCATION_LIMIT();
  EXPECT_EXIT(
      {
        LimitAddressSpaceOrExit(4 << 20);
        ExhaustHeap();
        ZtOSStream os;
        if (os.streamBuf().buffer != nullptr || os.streamBuf().capacity != 0) _exit(93);
        os << 'x';
        _exit(94);
      },
      ::testing::KilledBySignal(SIGABRT), "^\nUnable to allocate stream buffer, aborting\\.\n$");
}

// With abortOnFailure off, the failed write must set badbit and str() must still return a string
// that strcmp can read. Exit code 96 reports the first condition as broken, 97 the second.
TEST(SStreamDeathTest, WithoutBufferAndWithoutAbortingTheStreamGoesBad) {
  ZT_SKIP_WITHOUT_ALLOCATION_LIMIT();
  EXPECT_EXIT(
      {
        LimitAddressSpaceOrExit(4 << 20);
        ExhaustHeap();
        ZtOSStream os;
        os.streamBuf().abortOnFailure = false;
        os << 'x';
        if (!os.bad()) _exit(96);
        if (std::strcmp(os.str(), "") != 0) _exit(97);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
}

struct ProbeRun {
  // On Linux, -1 satisfies neither WIFEXITED nor WIFSIGNALED, so a run whose pipe or fork failed
  // is caught by the ASSERT in either caller.
  int status = -1;
  std::string errors;
};

// Runs the growth probe in the given mode with an allocation limit and
// collects its standard error.
ProbeRun RunGrowProbe(const char* mode) {
  ProbeRun run;
  std::string path = std::string(MORLOX_PROBE_DIR) + "/sstream_grow_probe";
  int fds[2];
  if (pipe(fds) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    // execve takes pointers to mutable characters, hence the local string copies. envp replaces
    // the whole environment, so the probe sees nothing but the sanitizer options, which make
    // allocations above 1 MB return null instead of ending the process.
    std::string modeArg = mode;
    std::string options = "ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=1";
    char* const argv[] = {path.data(), modeArg.data(), nullptr};
    char* const envp[] = {options.data(), nullptr};
    execve(path.c_str(), argv, envp);
    // Reached only if execve failed. 127 is neither a signal nor 0, so both tests report it.
    _exit(127);
  }
  // The parent has to drop its own write end, or the read loop would never see the end of the
  // pipe. Reading finishes before waitpid, since a child blocked on a full pipe would never exit.
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.errors.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  // After a failed fork pid is -1, which waitpid would take as a request for any child.
  if (pid > 0) waitpid(pid, &run.status, 0);
  // The address sanitizer notes each refused allocation on its own line.
  std::string::size_type note;
  // Each pass erases from the first "==" through the end of that line. The loop stops once no
  // sanitizer note remains, so the callers can compare the probe's message exactly.
  while ((note = run.errors.find("==")) != std::string::npos &&
         run.errors.find("WARNING: AddressSanitizer failed to allocate", note) != std::string::npos) {
    const std::string::size_type end = run.errors.find('\n', note);
    run.errors.erase(note, end == std::string::npos ? std::string::npos : end - note + 1);
  }
  return run;
}

TEST(SStreamTest, FailedEnlargementAborts) {
  const ProbeRun run = RunGrowProbe("abort");
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status << " " << run.errors;
  EXPECT_EQ(WTERMSIG(run.status), SIGABRT);
  EXPECT_EQ(run.errors, "\nUnable to increase stream buffer size, aborting.\n");
}

TEST(SStreamTest, FailedEnlargementWithoutAbortingLeavesTheStreamBad) {
  const ProbeRun run = RunGrowProbe("no-abort");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.status << " " << run.errors;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.errors, "");
}

// ---------------------------------------------------------------- error chain text

TEST(SStreamTest, ErrorChainIsCapturedInItsReportForm) {
  ZtError chain;
  chain.postError("File does not exist.");
  EXPECT_STREQ(ZtFormatErrorChain(*chain.newest()).cStr(), "\n\nERROR: File does not exist.\n\n");
  // The newest record comes first and supplies the label. The older one follows without its own
  // label, indented nine spaces, the width of "WARNING: ".
  chain.postWarning("Skipped.");
  EXPECT_STREQ(ZtFormatErrorChain(*chain.newest()).cStr(), "\n\nWARNING: Skipped.\n         File does not exist.\n\n");
  EXPECT_TRUE(chain.hasRecords());
}

// ---------------------------------------------------------------- numbers

enum class Writer { Double, DoubleFixed, Float, FloatFixed };

// decimals matters only to the two Fixed writers. value is narrowed to float for the Float
// writers, which is why 0.1 then prints as 0.100000001.
struct NumberCase {
  Writer writer;
  int decimals;
  double value;
  const char* text;
};

// In general notation doubles get 16 significant digits and floats 9. Exact halves round to the
// even digit, so 2.5 without decimals gives "2".
const NumberCase kNumberCases[] = {
    {Writer::Double, 0, 0.1, "0.1"},
    {Writer::Double, 0, 1.0 / 3.0, "0.3333333333333333"},
    {Writer::Double, 0, 2.0 / 3.0, "0.6666666666666666"},
    {Writer::Double, 0, 0.0, "0"},
    {Writer::Double, 0, -2.5, "-2.5"},
    {Writer::Double, 0, 1e20, "1e+20"},
    {Writer::Double, 0, 123456789012345678.0, "1.234567890123457e+17"},
    {Writer::Float, 0, 0.1, "0.100000001"},
    {Writer::Float, 0, 1.0 / 3.0, "0.333333343"},
    {Writer::Float, 0, 16777216.0, "16777216"},
    {Writer::Float, 0, 1.5, "1.5"},
    {Writer::DoubleFixed, 2, 3.14159, "3.14"},
    {Writer::DoubleFixed, 0, 2.5, "2"},
    {Writer::DoubleFixed, 6, 0.1, "0.100000"},
    {Writer::DoubleFixed, 1, 1e20, "100000000000000000000.0"},
    {Writer::FloatFixed, 3, 2.5, "2.500"},
    {Writer::FloatFixed, 9, 0.1, "0.100000001"},
    {Writer::FloatFixed, 0, 7.0, "7"},
};

void Write(std::ostream& os, const NumberCase& c) {
  switch (c.writer) {
    case Writer::Double: ZtWriteDouble(os, c.value); break;
    case Writer::DoubleFixed: ZtWriteDouble(os, c.decimals, c.value); break;
    case Writer::Float: ZtWriteFloat(os, static_cast<float>(c.value)); break;
    case Writer::FloatFixed: ZtWriteFloat(os, c.decimals, static_cast<float>(c.value)); break;
  }
}

TEST(SStreamTest, NumbersUseTheirOwnPrecisionAndNotation) {
  // The stream's own settings do not leak into the numbers.
  const std::function<void(std::ostream&)> presets[] = {
      [](std::ostream&) {},
      [](std::ostream& os) { os << std::fixed << std::setprecision(3); },
      [](std::ostream& os) { os.precision(1); },
  };
  for (const NumberCase& c : kNumberCases) {
    for (const auto& preset : presets) {
      SCOPED_TRACE(c.text);
      ZtOSStream os;
      preset(os);
      Write(os, c);
      EXPECT_STREQ(os.str(), c.text);
    }
  }
}

TEST(SStreamTest, NumberWritersRestoreTheStreamsSettings) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.text);
    ZtOSStream os;
    os << std::fixed << std::setprecision(3) << std::showpos;
    const std::ios_base::fmtflags flags = os.flags();
    Write(os, c);
    EXPECT_EQ(os.precision(), 3);
    EXPECT_EQ(os.flags(), flags);
    // Carries the settings over to a fresh stream and uses them: showpos gives the plus sign,
    // fixed with precision 3 gives the three decimals.
    ZtOSStream after;
    after.flags(os.flags());
    after.precision(os.precision());
    after << 0.5;
    EXPECT_STREQ(after.str(), "+0.500");
  }
}

// In scientific notation the precision counts digits after the point, so 16 yields 17 significant
// digits and 0.1 shows its trailing 1.
TEST(SStreamTest, ScientificStreamsStayScientificInGeneralNotation) {
  ZtOSStream os;
  os << std::scientific;
  ZtWriteDouble(os, 0.1);
  os << ' ';
  ZtWriteFloat(os, 0.5f);
  EXPECT_STREQ(os.str(), "1.0000000000000001e-01 5.000000000e-01");
  EXPECT_EQ(os.flags() & std::ios_base::floatfield, std::ios_base::scientific);

  // Fixed decimals are written as asked, never as hexadecimal floating point.
  ZtOSStream fixed;
  fixed << std::scientific;
  // The fixed flag must replace the scientific one. Both set together select hexadecimal output.
  // 2.25 is an exact half at one decimal and rounds to the even 2.2.
  ZtWriteDouble(fixed, 2, 3.14159);
  fixed << ' ';
  ZtWriteFloat(fixed, 1, 2.25f);
  EXPECT_STREQ(fixed.str(), "3.14 2.2");
  EXPECT_EQ(fixed.flags() & std::ios_base::floatfield, std::ios_base::scientific);
}

}  // namespace

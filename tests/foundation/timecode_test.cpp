// Guards the timecode value: its packed 32-bit form bit for bit, frame
// counting with 29.97 drop frame, stepping and carrying across every part,
// interpolation and offsets, the text form, the parser with each of its
// messages (posted only when asked), the table of frame rates with their
// names and the abort on invalid part codes and the invalid rate value.
// Inputs that the plain formulas would turn into a division by zero, a
// conversion of NaN or an overflow get defined results here.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <limits>
#include <string>

#include "foundation/ZtError.h"
#include "foundation/ZtTimecode.h"
#include "tests/support/Timecodes.h"

namespace {

// Puts all five stored fields, the rate included, into one text, so a single comparison covers
// them. Nothing is padded or checked, so an out-of-range hour 25 shows as it is.
std::string Fields(const ZtTimecode& tc) {
  return std::to_string(tc.hour) + ":" + std::to_string(tc.minute) + ":" + std::to_string(tc.second) + ":" +
         std::to_string(tc.frame) + "/" + std::to_string(tc.rate);
}

// One second weighs 157 * 158 = 24806, one frame 158, and the rate sits in the lowest place.
// 01:02:03:04 at rate 30 is therefore 3723 * 24806 + 4 * 158 + 30 = 92353400.
int Packed(int h, int m, int s, int f, int rate) { return ZtPackTimecodeParts(h, m, s, f, rate); }

std::string Text(const ZtStr& s) { return s.isNull() ? std::string("<null>") : std::string(s.cStr()); }

// The newest text on the process-wide chain, which is then emptied.
std::string TakeNewestError() {
  // The newest record is read before clear(), because the chain holds nothing afterwards. With no
  // record the result is empty, so a message that was never posted fails the caller's comparison.
  std::string text;
  if (ztErrors.newest()) text = Text(ztErrors.newest()->text());
  ztErrors.clear();
  return text;
}

// Records on the process-wide chain outlive the test that posted them. Clearing on both sides
// keeps leftovers of an earlier test out of the hasRecords() checks and leaves none for whatever
// runs next in the process.
class TimecodeTest : public ::testing::Test {
 protected:
  void SetUp() override { ztErrors.clear(); }
  void TearDown() override { ztErrors.clear(); }
};

// ---------------------------------------------------------------- packed form

TEST_F(TimecodeTest, PackedFormHasExactValueAndUnpacksToAllFields) {
  struct Case {
    ZtTimecode tc;
    int packed;
  };
  // The last row is 86399 * 24806 + 156 * 158 + 157 = 2143238399, one less than 86400 * 24806 and
  // just below INT_MAX at 2147483647. There is no room for a larger frame or rate: even 158 * 159
  // per second would overflow in the last hour of the day.
  const Case cases[] = {
      {Tc(0, 0, 0, 0, 0), 0},
      {Tc(0, 0, 0, 0, 1), 1},
      {Tc(0, 0, 0, 1, 0), 158},
      {Tc(0, 0, 1, 0, 0), 157 * 158},
      {Tc(1, 2, 3, 4, 30), 92353400},
      {Tc(12, 34, 56, 7, 25), 1123613707},
      // The last frame of a day at the largest rate stays positive.
      {Tc(23, 59, 59, 156, 157), 2143238399},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Fields(c.tc));
    EXPECT_EQ(ZtPackTimecodeParts(c.tc.hour, c.tc.minute, c.tc.second, c.tc.frame, c.tc.rate), c.packed);
    int packed = -1;
    ZtPackTimecode(c.tc, &packed);
    EXPECT_EQ(packed, c.packed);
    unsigned upacked = 0;
    ZtPackTimecode(c.tc, upacked);
    EXPECT_EQ(upacked, static_cast<unsigned>(c.packed));
    EXPECT_EQ(ZtPackedTimecodeRate(&packed), c.tc.rate);

    // All fields start at 9 so that the unpacker has to write every one of them, zeros included.
    // The pointer form reads a signed value and the reference form an unsigned one, and both must
    // give the same parts.
    ZtTimecode back = Tc(9, 9, 9, 9, 9);
    ZtUnpackTimecode(&packed, &back);
    EXPECT_EQ(Fields(back), Fields(c.tc));
    ZtTimecode uback = Tc(9, 9, 9, 9, 9);
    ZtUnpackTimecode(upacked, uback);
    EXPECT_EQ(Fields(uback), Fields(c.tc));
  }
}

TEST_F(TimecodeTest, ComparisonOrdersByPartsAndIgnoresRate) {
  struct Case {
    int a, b, expected;
  };
  // Equal times at rates 25 and 30 differ by 5 as plain integers, so the comparison has to drop
  // the rate. The third row sits on a frame boundary: frame 4 at rate 157 ends in 4 * 158 + 157 =
  // 789 and frame 5 at rate 0 in 790, so the largest rate still does not reach the next frame.
  const Case cases[] = {
      {Packed(1, 2, 3, 4, 30), Packed(1, 2, 3, 4, 30), 0},
      {Packed(1, 2, 3, 4, 25), Packed(1, 2, 3, 4, 30), 0},
      {Packed(1, 2, 3, 4, 157), Packed(1, 2, 3, 5, 0), -1},
      {Packed(1, 2, 4, 0, 30), Packed(1, 2, 3, 29, 30), 1},
      {Packed(0, 59, 59, 29, 30), Packed(1, 0, 0, 0, 30), -1},
      {Packed(23, 0, 0, 0, 30), Packed(22, 59, 59, 29, 30), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZtComparePackedTimecodes(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(ZtComparePackedTimecodes(static_cast<unsigned>(c.a), static_cast<unsigned>(c.b)), c.expected);
  }
}

// ---------------------------------------------------------------- parts

TEST_F(TimecodeTest, PartCodesNamesAndRanges) {
  struct Case {
    int part;
    const char* name;
    // Highest valid value at rates 0, 25 and 157. The frame is the one part that depends on the
    // rate: it ends at rate - 1, so at 24 for rate 25, and without a rate it falls back to 156.
    int maxAt0, maxAt25, maxAt157;
  };
  const Case cases[] = {
      {1, "hour", 23, 23, 23},
      {2, "minute", 59, 59, 59},
      {3, "second", 59, 59, 59},
      {4, "frame", 156, 24, 156},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ZtTimecodePartIndex(c.part), c.part - 1);
    EXPECT_EQ(ZtTimecodePartCode(c.part - 1), c.part);
    EXPECT_STREQ(ZtTimecodePartName(c.part), c.name);
    EXPECT_EQ(ZtTimecodePartMax(c.part, 0), c.maxAt0);
    EXPECT_EQ(ZtTimecodePartMax(c.part, 25), c.maxAt25);
    EXPECT_EQ(ZtTimecodePartMax(c.part, 157), c.maxAt157);
  }
  // The maximum is lenient at its upper end: code 5 yields 0, while code 0 aborts in the test of
  // invalid codes below.
  EXPECT_EQ(ZtTimecodePartMax(5, 25), 0);
}

TEST_F(TimecodeTest, ValidityChecksEachPartAgainstItsRange) {
  struct Case {
    ZtTimecode tc;
    bool hour, minute, second, frame;
  };
  // Each failing row puts one part just outside its range, so a failure points at a single check.
  // The frame limit follows the timecode's own rate: 25 is refused at rate 25, while at rate 0 the
  // frames up to 156 pass.
  const Case cases[] = {
      {Tc(23, 59, 59, 24, 25), true, true, true, true},
      {Tc(24, 0, 0, 0, 25), false, true, true, true},
      {Tc(0, 60, 0, 0, 25), true, false, true, true},
      {Tc(0, 0, -1, 0, 25), true, true, false, true},
      {Tc(0, 0, 0, 25, 25), true, true, true, false},
      {Tc(0, 0, 0, 156, 0), true, true, true, true},
      {Tc(0, 0, 0, 157, 0), true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Fields(c.tc));
    EXPECT_EQ(ZtTimecodePartValid(c.tc, 1), c.hour);
    EXPECT_EQ(ZtTimecodePartValid(c.tc, 2), c.minute);
    EXPECT_EQ(ZtTimecodePartValid(c.tc, 3), c.second);
    EXPECT_EQ(ZtTimecodePartValid(c.tc, 4), c.frame);
    EXPECT_EQ(ZtTimecodeValid(c.tc), c.hour && c.minute && c.second && c.frame);
  }
}

TEST_F(TimecodeTest, InvalidPartCodesAbort) {
  // EXPECT_EXIT runs the statement in a child process, so the abort does not end the test run. The
  // pattern is anchored at both ends and covers all of stderr: this message and its newline,
  // nothing more. The pattern ^$ further down demands an abort without any output.
  EXPECT_EXIT(ZtTimecodePartMax(0, 25), ::testing::KilledBySignal(SIGABRT), "^Invalid timecode part\\.\n$");
  EXPECT_EXIT(ZtTimecodePartName(0), ::testing::KilledBySignal(SIGABRT), "^Invalid timecode part\\.\n$");
  // A code past the table would read beyond the names.
  EXPECT_EXIT(ZtTimecodePartName(5), ::testing::KilledBySignal(SIGABRT), "^Invalid timecode part\\.\n$");
  EXPECT_EXIT(ZtTimecodePartName(-1), ::testing::KilledBySignal(SIGABRT), "^Invalid timecode part\\.\n$");
  EXPECT_EXIT(ZtTimecodePartIndex(0), ::testing::KilledBySignal(SIGABRT), "^$");
  EXPECT_EXIT(ZtTimecodePartIndex(5), ::testing::KilledBySignal(SIGABRT), "^$");
  EXPECT_EXIT(ZtTimecodePartCode(-1), ::testing::KilledBySignal(SIGABRT), "^$");
  EXPECT_EXIT(ZtTimecodePartCode(4), ::testing::KilledBySignal(SIGABRT), "^$");
  EXPECT_EXIT(ZtTimecodePartValid(Tc(0, 0, 0, 0), 0), ::testing::KilledBySignal(SIGABRT), "^$");
}

// ---------------------------------------------------------------- frame counts

TEST_F(TimecodeTest, FrameCountsConvertBothWays) {
  struct Case {
    int frames, fps;
    bool dropFrame;
    ZtTimecode tc;
  };
  // In drop frame nine of ten minutes skip the numbers 0 and 1, so ten minutes hold 18000 - 9 * 2
  // = 17982 frames and an hour 6 * 17982 = 107892. Count 1800 thus lands on frame 2 of minute 1,
  // and count 17982 on frame 0 of minute 10, which skips nothing.
  const Case cases[] = {
      {0, 30, true, Tc(0, 0, 0, 0, 30)},
      {1799, 30, true, Tc(0, 0, 59, 29, 30)},
      {1800, 30, true, Tc(0, 1, 0, 2, 30)},
      {17981, 30, true, Tc(0, 9, 59, 29, 30)},
      {17982, 30, true, Tc(0, 10, 0, 0, 30)},
      {17983, 30, true, Tc(0, 10, 0, 1, 30)},
      {107892, 30, true, Tc(1, 0, 0, 0, 30)},
      {1800, 30, false, Tc(0, 1, 0, 0, 30)},
      {90000, 25, false, Tc(1, 0, 0, 0, 25)},
      {90024, 25, false, Tc(1, 0, 0, 24, 25)},
      // The hour is not wrapped at 24.
      {24 * 86400, 24, false, Tc(24, 0, 0, 0, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + (c.dropFrame ? " df" : ""));
    ZtTimecode tc = Tc(9, 9, 9, 9, 9);
    ZtTimecodeFromFrameCount(&tc, c.frames, c.fps, c.dropFrame);
    EXPECT_EQ(Fields(tc), Fields(c.tc));
    EXPECT_EQ(ZtTimecodeToFrameCount(c.tc, c.fps, c.dropFrame), c.frames);
  }
}

TEST_F(TimecodeTest, DropFrameCountingSkipsTwoFrameNumbersPerMinuteExceptEachTenth) {
  // Over one hour of 29.97 drop-frame timecode every count comes back, and
  // frame numbers 0 and 1 appear at the start of a minute only every tenth.
  for (int f = 0; f <= 107892; ++f) {
    ZtTimecode tc;
    ZtTimecodeFromFrameCount(&tc, f, 30, true);
    // ASSERT leaves the test at the first bad count, where EXPECT could print a failure for each
    // of 107893 counts. The round trip also shows that no two counts share a timecode, since both
    // would have to convert back to one number.
    ASSERT_EQ(ZtTimecodeToFrameCount(tc, 30, true), f) << Fields(tc);
    if (tc.second == 0 && tc.minute % 10 != 0) {
      ASSERT_GE(tc.frame, 2) << Fields(tc);
    }
  }
}

TEST_F(TimecodeTest, NegativeFrameCountsCountBackFromTheEndOfTheDay) {
  struct Case {
    int frames, fps;
    ZtTimecode tc;
  };
  // A negative count is reduced by whole days and taken from the end of the day, so exactly one
  // day back is 00:00:00:00. INT_MIN leaves 443648 after 994 days of 2160000 frames; 2160000 -
  // 443648 = 1716352 frames are 68654 seconds and 2 frames, or 19:04:14:02. Negating INT_MIN as an
  // int would overflow.
  const Case cases[] = {
      {-1, 25, Tc(23, 59, 59, 24, 25)},
      {-25, 25, Tc(23, 59, 59, 0, 25)},
      {-24 * 86400, 24, Tc(0, 0, 0, 0, 24)},
      // More than a day back still lands inside the day.
      {-24 * 86400 - 1, 24, Tc(23, 59, 59, 23, 24)},
      {INT_MIN, 25, Tc(19, 4, 14, 2, 25)},
  };
  for (const Case& c : cases) {
    ZtTimecode tc;
    ZtTimecodeFromFrameCount(&tc, c.frames, c.fps, false);
    EXPECT_EQ(Fields(tc), Fields(c.tc)) << c.frames;
    EXPECT_TRUE(ZtTimecodeValid(tc)) << c.frames;
  }
}

TEST_F(TimecodeTest, FrameCountWithoutRateGivesZeroTimecode) {
  // A rate of zero or below cannot divide the count, so the whole result is zero: the previous
  // fields are overwritten and the stored rate is 0, not -25.
  for (int fps : {0, -25}) {
    ZtTimecode tc = Tc(1, 2, 3, 4, 30);
    ZtTimecodeFromFrameCount(&tc, 1234, fps, false);
    EXPECT_EQ(Fields(tc), Fields(Tc(0, 0, 0, 0, 0))) << fps;
  }
}

TEST_F(TimecodeTest, SecondsConvertBothWays) {
  struct Case {
    int fps;
    double seconds;
    ZtTimecode tc;
  };
  // Partial frames round down for both signs. 1.5 seconds at 25 are 37.5 frames and give 37, or
  // one second and 12 frames; -0.5 seconds are -12.5 and give -13, which is frame 12 counted back
  // from midnight. Truncating towards zero would give frame 13. NaN zeroes the time but keeps the
  // rate.
  const Case cases[] = {
      {25, 1.5, Tc(0, 0, 1, 12, 25)},
      {30, 3600.0, Tc(1, 0, 0, 0, 30)},
      {25, -0.5, Tc(23, 59, 59, 12, 25)},
      {25, std::nan(""), Tc(0, 0, 0, 0, 25)},
  };
  for (const Case& c : cases) {
    ZtTimecode tc;
    ZtTimecodeFromSeconds(&tc, c.fps, c.seconds);
    EXPECT_EQ(Fields(tc), Fields(c.tc)) << c.seconds;
  }
  EXPECT_DOUBLE_EQ(ZtTimecodeToSeconds(Tc(1, 2, 3, 12, 25), 25), 3723.48);
  // The rate argument decides, not the 25 stored in the timecode: 12 frames are 12 / 30 = 0.4
  // seconds here and 12 / 25 = 0.48 above.
  EXPECT_DOUBLE_EQ(ZtTimecodeToSeconds(Tc(1, 2, 3, 12, 25), 30), 3723.4);
}

TEST_F(TimecodeTest, DifferencesStayWithinHalfADay) {
  struct Case {
    int a, b;
    double seconds, secondsAt25;
  };
  // A difference beyond half a day is shifted by a whole one: 00:00:01 minus 23:59:59 is -86398
  // and becomes 2. Exactly 43200 stays positive, but one frame more, 43200.04, turns into
  // -43199.96. In the last row the own rates give 1.5 - 0.5 = 1.0, and rate 25 for both gives 1.6
  // - 0.2 = 1.4.
  const Case cases[] = {
      {Packed(0, 0, 1, 0, 25), Packed(23, 59, 59, 0, 25), 2.0, 2.0},
      {Packed(23, 59, 59, 0, 25), Packed(0, 0, 1, 0, 25), -2.0, -2.0},
      {Packed(0, 0, 2, 12, 25), Packed(0, 0, 1, 0, 25), 1.48, 1.48},
      {Packed(12, 0, 0, 0, 25), Packed(0, 0, 0, 0, 25), 43200.0, 43200.0},
      {Packed(12, 0, 0, 1, 25), Packed(0, 0, 0, 0, 25), -43199.96, -43199.96},
      // Each timecode at its own rate, or both at one rate.
      {Packed(0, 0, 1, 15, 30), Packed(0, 0, 0, 5, 10), 1.0, 1.4},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ZtPackedTimecodeDifference(&c.a, &c.b), c.seconds, 1e-9) << c.a << " " << c.b;
    EXPECT_NEAR(ZtPackedTimecodeDifferenceAt(&c.a, &c.b, 25), c.secondsAt25, 1e-9) << c.a << " " << c.b;
  }
  // Frame 5 at rate 0 has no duration, so the result is not finite. A caller has to check the rate
  // first or test the result.
  const int noRate = Packed(0, 0, 1, 5, 0), zero = Packed(0, 0, 0, 0, 25);
  EXPECT_FALSE(std::isfinite(ZtPackedTimecodeDifference(&noRate, &zero)));
}

TEST_F(TimecodeTest, AddingFramesCountsAtTheTimecodesOwnRate) {
  struct Case {
    int packed, frames, expected;
  };
  // Frames are counted without drop frame even at rate 30: 1800 make exactly one minute. In the
  // INT_MAX row the true sum is 2147483648, which leaves 443648 after whole days of 2160000
  // frames; that is 17745 seconds and 23 frames, or 04:55:45:23.
  const Case cases[] = {
      {Packed(0, 0, 59, 24, 25), 1, Packed(0, 1, 0, 0, 25)},
      {Packed(0, 0, 0, 0, 25), -1, Packed(23, 59, 59, 24, 25)},
      {Packed(0, 0, 0, 0, 30), 1800, Packed(0, 1, 0, 0, 30)},
      {Packed(1, 0, 0, 0, 24), -24 * 3600, Packed(0, 0, 0, 0, 24)},
      // Without a rate there are no frames to count in.
      {Packed(1, 2, 3, 4, 0), 10, Packed(1, 2, 3, 4, 0)},
      // A sum past the int range keeps its time of day.
      {Packed(0, 0, 0, 1, 25), INT_MAX, Packed(4, 55, 45, 23, 25)},
  };
  for (const Case& c : cases) {
    const int sum = ZtAddFramesToPackedTimecode(&c.packed, c.frames);
    EXPECT_EQ(Text(ZtFormatPackedTimecode(&sum, true)), Text(ZtFormatPackedTimecode(&c.expected, true)))
        << Text(ZtFormatPackedTimecode(&c.packed, true)) << " + " << c.frames;
  }
}

// ---------------------------------------------------------------- stepping and carrying

TEST_F(TimecodeTest, SteppingCarriesAndBorrowsThroughEveryPart) {
  struct Case {
    ZtTimecode before, forward, back;
  };
  // The day is a ring: 23:59:59:24 steps forward to zero, and zero steps back to it. Stepping back
  // borrows through each empty part in turn, so 01:00:00:00 becomes 00:59:59:24.
  const Case cases[] = {
      {Tc(0, 0, 0, 5, 25), Tc(0, 0, 0, 6, 25), Tc(0, 0, 0, 4, 25)},
      {Tc(0, 0, 0, 24, 25), Tc(0, 0, 1, 0, 25), Tc(0, 0, 0, 23, 25)},
      {Tc(0, 0, 59, 24, 25), Tc(0, 1, 0, 0, 25), Tc(0, 0, 59, 23, 25)},
      {Tc(0, 59, 59, 24, 25), Tc(1, 0, 0, 0, 25), Tc(0, 59, 59, 23, 25)},
      {Tc(23, 59, 59, 24, 25), Tc(0, 0, 0, 0, 25), Tc(23, 59, 59, 23, 25)},
      {Tc(1, 1, 0, 0, 25), Tc(1, 1, 0, 1, 25), Tc(1, 0, 59, 24, 25)},
      {Tc(1, 0, 0, 0, 25), Tc(1, 0, 0, 1, 25), Tc(0, 59, 59, 24, 25)},
      {Tc(0, 0, 0, 0, 25), Tc(0, 0, 0, 1, 25), Tc(23, 59, 59, 24, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Fields(c.before));
    ZtTimecode tc = c.before;
    ZtStepTimecodeForward(&tc, 25);
    EXPECT_EQ(Fields(tc), Fields(c.forward));
    tc = c.before;
    ZtStepTimecodeBack(&tc, 25);
    EXPECT_EQ(Fields(tc), Fields(c.back));
  }
  // A frame already past the rate is carried, not counted on.
  ZtTimecode tc = Tc(0, 0, 0, 30, 25);
  // The frame restarts at 0 with one second carried; subtracting the rate from 31 would leave
  // frame 6 instead.
  ZtStepTimecodeForward(&tc, 25);
  EXPECT_EQ(Fields(tc), Fields(Tc(0, 0, 1, 0, 25)));
  // Without a rate there is no frame to step by.
  tc = Tc(0, 0, 0, 0, 0);
  ZtStepTimecodeForward(&tc, 0);
  EXPECT_EQ(Fields(tc), Fields(Tc(0, 0, 0, 0, 0)));
  ZtStepTimecodeBack(&tc, 0);
  EXPECT_EQ(Fields(tc), Fields(Tc(0, 0, 0, 0, 0)));
}

TEST_F(TimecodeTest, CarryMakesOneSubtractionPerPart) {
  struct Case {
    ZtTimecode before;
    int fps;
    ZtTimecode after;
  };
  // Carrying starts at the frame, so one call can ripple through to the hour, but each part is
  // reduced at most once. Frame 49 at 25 becomes 24 with a second added, whereas 50 becomes 25 and
  // is still out of range. A larger excess needs a frame count instead.
  const Case cases[] = {
      {Tc(1, 2, 3, 24, 25), 25, Tc(1, 2, 3, 24, 25)},
      {Tc(0, 0, 0, 25, 25), 25, Tc(0, 0, 1, 0, 25)},
      {Tc(0, 0, 59, 25, 25), 25, Tc(0, 1, 0, 0, 25)},
      {Tc(0, 0, 61, 0, 25), 25, Tc(0, 1, 1, 0, 25)},
      {Tc(0, 0, 0, 49, 25), 25, Tc(0, 0, 1, 24, 25)},
      // Twice the rate is not brought into range: one subtraction only.
      {Tc(0, 0, 0, 50, 25), 25, Tc(0, 0, 1, 25, 25)},
      // The carry out of the hour is dropped.
      {Tc(23, 59, 59, 25, 25), 25, Tc(0, 0, 0, 0, 25)},
      {Tc(24, 0, 0, 0, 25), 25, Tc(0, 0, 0, 0, 25)},
      // Without a rate the frame has no maximum.
      {Tc(0, 0, 60, 40, 0), 0, Tc(0, 1, 0, 40, 0)},
  };
  for (const Case& c : cases) {
    ZtTimecode tc = c.before;
    ZtCarryTimecode(&tc, c.fps);
    EXPECT_EQ(Fields(tc), Fields(c.after)) << Fields(c.before);
  }
}

// ---------------------------------------------------------------- interpolation and offsets

TEST_F(TimecodeTest, InterpolationPicksTimecodeAndFraction) {
  const int p = Packed(0, 0, 1, 5, 25), q = Packed(0, 0, 1, 6, 25);
  struct Case {
    int a, b;
    float fa, fb, t;
    int out;
    float fraction;
  };
  // The position is frame plus fraction, blended linearly by t. Row three runs from 5.5 to 6.0 and
  // at t = 0.25 reaches 5.625, which is p with 0.625. Row two reaches exactly 6.0, which has to be
  // q with fraction 0 and not p with fraction 1.
  const Case cases[] = {
      {p, p, 0.25f, 0.75f, 0.5f, p, 0.5f},
      {p, q, 0.5f, 0.5f, 0.5f, q, 0.0f},
      {p, q, 0.5f, 0.0f, 0.25f, p, 0.625f},
      {p, q, 0.0f, 0.5f, 1.0f, q, 0.5f},
      {p, q, 0.75f, 0.0f, 0.0f, p, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t));
    int out = -1;
    float fraction = -1.0f;
    ZtInterpolatePackedTimecode(&out, &fraction, &c.a, &c.b, c.fa, c.fb, c.t);
    EXPECT_EQ(out, c.out);
    EXPECT_FLOAT_EQ(fraction, c.fraction);
    unsigned uout = 0;
    float ufraction = -1.0f;
    const unsigned ua = static_cast<unsigned>(c.a), ub = static_cast<unsigned>(c.b);
    ZtInterpolatePackedTimecode(uout, ufraction, ua, ub, c.fa, c.fb, c.t);
    EXPECT_EQ(uout, static_cast<unsigned>(c.out));
    EXPECT_FLOAT_EQ(ufraction, c.fraction);
  }
}

TEST_F(TimecodeTest, OffsetCountsUnitsAsFramesFromTheTimecodeInText) {
  struct Case {
    const char* text;
    bool dropFrame;
    int from, to;
    float fps, unitsPerSecond;
    const char* expected;
    float fraction;
  };
  // The offset is (to - from) / unitsPerSecond * fps frames: 3 units at 10 per second and 25 fps
  // are 7.5, so frame 7 and fraction 0.5. Whole frames round down to keep the fraction positive:
  // -1 unit is -2.5 frames, which becomes frame -3, or 23:59:59:22, plus 0.5. In the last row 0.2
  // rounds to rate 0.
  const Case cases[] = {
      {"00:00:01:00", false, 0, 10, 25.0f, 10.0f, "00:00:02:00/25", 0.0f},
      {"00:00:01:00", false, 0, 3, 25.0f, 10.0f, "00:00:01:07/25", 0.5f},
      {"00:00:01:00", false, 10, 0, 25.0f, 10.0f, "00:00:00:00/25", 0.0f},
      {"00:00:00:00", false, 0, -1, 25.0f, 10.0f, "23:59:59:22/25", 0.5f},
      // The text's own rate is not used; fps rounds to the rate counted in.
      {"00:00:01:00/30", false, 5, 5, 25.0f, 10.0f, "00:00:01:00/25", 0.0f},
      {"00:00:59;29", true, 0, 1, 29.97f, 29.97f, "00:01:00;02/30", 0.0f},
      // A text that does not parse counts from zero, also when it began well.
      {"garbage", false, 0, 4, 25.0f, 100.0f, "00:00:00:01/25", 0.0f},
      {"01:02:xx:00", false, 0, 0, 25.0f, 100.0f, "00:00:00:00/25", 0.0f},
      // Without a rate the timecode itself comes back.
      {"00:00:01:00", false, 0, 10, 0.2f, 1.0f, "00:00:01:00", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.to - c.from));
    float fraction = -7.0f;
    const int packed = ZtOffsetTimecode(c.text, c.dropFrame, c.from, c.to, &fraction, c.fps, c.unitsPerSecond);
    EXPECT_EQ(Text(ZtFormatPackedTimecodeWithFraction(&packed, c.dropFrame, true, -1.0f)), c.expected);
    EXPECT_FLOAT_EQ(fraction, c.fraction);
    EXPECT_EQ(ZtOffsetTimecode(c.text, c.dropFrame, c.from, c.to, nullptr, c.fps, c.unitsPerSecond), packed);
  }
  // Two rows hold text that does not parse, yet the chain is empty after the whole table. A caller
  // therefore cannot learn from the error chain that its text was bad.
  EXPECT_FALSE(ztErrors.hasRecords());
}

// ---------------------------------------------------------------- text form

TEST_F(TimecodeTest, FormatWritesPartsSeparatorFractionAndRate) {
  struct Case {
    ZtTimecode tc;
    bool dropFrame, withRate;
    float fraction;
    const char* expected;
  };
  // A fraction of -1 means none. Just the part after the point is written, rounded to four digits,
  // so 1.5 prints as .5000 and does not advance the frame. A rate of 0 is left out even when the
  // rate is asked for, and an hour past two digits is written in full.
  const Case cases[] = {
      {Tc(1, 2, 3, 4, 30), true, true, 0.25f, "01:02:03;04.2500/30"},
      {Tc(1, 2, 3, 4, 30), false, false, -1.0f, "01:02:03:04"},
      {Tc(1, 2, 3, 4, 30), false, true, -1.0f, "01:02:03:04/30"},
      {Tc(1, 2, 3, 4, 30), false, false, 0.0f, "01:02:03:04.0000"},
      {Tc(1, 2, 3, 4, 30), false, false, 1.5f, "01:02:03:04.5000"},
      {Tc(1, 2, 3, 4, 30), false, false, 0.12345f, "01:02:03:04.1235"},
      // A negative fraction other than -1 would lose its sign.
      {Tc(1, 2, 3, 4, 30), false, false, -0.5f, "01:02:03:04"},
      {Tc(0, 0, 0, 0, 0), false, true, -1.0f, "00:00:00:00"},
      {Tc(100, 0, 0, 156, 157), false, true, -1.0f, "100:00:00:156/157"},
      {Tc(1, 2, 3, 4, 30), false, false, std::numeric_limits<float>::infinity(), "01:02:03:04"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(ZtFormatTimecode(c.tc, c.dropFrame, c.withRate, c.fraction)), c.expected);
    int packed;
    ZtPackTimecode(c.tc, &packed);
    const unsigned upacked = static_cast<unsigned>(packed);
    // Hour 100 would need 360000 * 24806, about 8.9 billion, which does not fit 32 bits, so that
    // row is compared through the unpacked formatter alone.
    if (c.tc.frame <= 156 && c.tc.hour < 24) {
      EXPECT_EQ(Text(ZtFormatPackedTimecodeWithFraction(&packed, c.dropFrame, c.withRate, c.fraction)), c.expected);
      EXPECT_EQ(Text(ZtFormatPackedTimecodeWithFraction(upacked, c.dropFrame, c.withRate, c.fraction)), c.expected);
    }
  }
  const int packed = Packed(1, 2, 3, 4, 30);
  const unsigned upacked = static_cast<unsigned>(packed);
  // A single flag is the rate switch, not drop frame: true adds /30 while the separator stays a
  // colon. The longer form takes drop frame first, so adding arguments to such a call changes what
  // its first flag means.
  EXPECT_EQ(Text(ZtFormatTimecode(Tc(1, 2, 3, 4, 30), true)), "01:02:03:04/30");
  EXPECT_EQ(Text(ZtFormatPackedTimecode(&packed, false)), "01:02:03:04");
  EXPECT_EQ(Text(ZtFormatPackedTimecode(upacked, true)), "01:02:03:04/30");
}

struct ParseCase {
  const char* text;
  ZtTimecode fields;  // what the timecode holds afterwards, also on failure
  float fraction;
  bool dropFrame;
  const char* message;  // null on success
};

// The failure rows fix the order of work. The rate after the first slash is checked before the
// parts, so a bad rate leaves every field at zero. Parts are then stored one by one; a refused
// value remains in its field and the later ones stay zero. In the row ending in 30/30 the rate
// already limits the frame to 0-29 but is missing from the stored fields.
const ParseCase kParseCases[] = {
    {"1:2:3:4", Tc(1, 2, 3, 4), -1.0f, false, nullptr},
    {"01:02:03:04/30", Tc(1, 2, 3, 4, 30), -1.0f, false, nullptr},
    {"01:02:03:4.5/30", Tc(1, 2, 3, 4, 30), 0.5f, false, nullptr},
    {"01:02:03;04", Tc(1, 2, 3, 4), -1.0f, true, nullptr},
    {"01:02:03;04.25/25", Tc(1, 2, 3, 4, 25), 0.25f, true, nullptr},
    {"+1:02:03:04", Tc(1, 2, 3, 4), -1.0f, false, nullptr},
    {"23:59:59:156", Tc(23, 59, 59, 156), -1.0f, false, nullptr},
    {"00:00:00:00.", Tc(0, 0, 0, 0), 0.0f, false, nullptr},
    {"", Tc(0, 0, 0, 0), -1.0f, false, "No value given for hour."},
    {"01:02", Tc(1, 2, 0, 0), -1.0f, false, "No value given for second."},
    {"01:02:", Tc(1, 2, 0, 0), -1.0f, false, "No value given for second."},
    {"01:02:03:", Tc(1, 2, 3, 0), -1.0f, false, "No value given for frame."},
    {"01::03:04", Tc(1, 0, 0, 0), -1.0f, false, "No value given for minute."},
    {" 01:02:03:04", Tc(0, 0, 0, 0), -1.0f, false, "Invalid character ' ' in timecode."},
    {"01:\t2:03:04", Tc(1, 0, 0, 0), -1.0f, false, "Invalid character ' ' in timecode."},
    {"01:ab:03:04", Tc(1, 0, 0, 0), -1.0f, false, "Invalid value (ab) for minute."},
    {"01:02:03:xx.5", Tc(1, 2, 3, 0), -1.0f, false, "Invalid value (xx.5) for frame."},
    {"01;02:03:04", Tc(1, 0, 0, 0), -1.0f, false, "Expecting separator character ';' after hour."},
    {"01:02;03:04", Tc(1, 2, 0, 0), -1.0f, false, "Expecting separator character ';' after minute."},
    {"01:02:03.04", Tc(1, 2, 3, 0), -1.0f, false, "Expecting separator character '.' after second."},
    {"25:00:00:00", Tc(25, 0, 0, 0), -1.0f, false, "Invalid value (25) for hour.  Valid range of value is 0-23."},
    {"-1:00:00:00", Tc(-1, 0, 0, 0), -1.0f, false, "Invalid value (-1) for hour.  Valid range of value is 0-23."},
    {"01:60:00:00", Tc(1, 60, 0, 0), -1.0f, false,
     "Invalid value (60) for minute.  Valid range of value is 0-59."},
    {"01:02:03:30/30", Tc(1, 2, 3, 30), -1.0f, false,
     "Invalid value (30) for frame.  Valid range of value is 0-29."},
    {"01:02:03:157", Tc(1, 2, 3, 157), -1.0f, false,
     "Invalid value (157) for frame.  Valid range of value is 0-156."},
    // Digits beyond 32 bits must not wrap into the valid range.
    {"4294967297:00:00:00", Tc(INT_MAX, 0, 0, 0), -1.0f, false,
     "Invalid value (2147483647) for hour.  Valid range of value is 0-23."},
    {"01:02:03:04x", Tc(1, 2, 3, 4), -1.0f, false, "Unexpected extra characters \"x\" in timecode."},
    {"01:02:03:04 ", Tc(1, 2, 3, 4), -1.0f, false, "Unexpected extra characters \" \" in timecode."},
    {"01:02:03:04:05", Tc(1, 2, 3, 4), -1.0f, false, "Unexpected extra characters \":05\" in timecode."},
    {"01:02:03;04;05", Tc(1, 2, 3, 4), -1.0f, true, "Unexpected extra characters \";05\" in timecode."},
    {"01:02:03:04.5x", Tc(1, 2, 3, 4), -1.0f, false, "Invalid value \".5x\" for timecode fraction."},
    {"01:02:03:04.5e39", Tc(1, 2, 3, 4), -1.0f, false, "Invalid value \".5e39\" for timecode fraction."},
    {"01:02:03:04/", Tc(0, 0, 0, 0), -1.0f, false, "No value given for timecode frame rate."},
    {"01:02:03:04/200", Tc(0, 0, 0, 0), -1.0f, false, "The timecode frame rate cannot be greater than 157."},
    {"01:02:03:04/4294967326", Tc(0, 0, 0, 0), -1.0f, false,
     "The timecode frame rate cannot be greater than 157."},
    {"01:02:03:04/abc", Tc(0, 0, 0, 0), -1.0f, false, "Invalid value \"abc\" given for timecode frame rate."},
    {"01:02:03:04/0", Tc(0, 0, 0, 0), -1.0f, false, "Invalid value \"0\" given for timecode frame rate."},
    {"01:02:03:04/30 ", Tc(0, 0, 0, 0), -1.0f, false, "Invalid value \"30 \" given for timecode frame rate."},
    {"1/30/5", Tc(0, 0, 0, 0), -1.0f, false, "Invalid value \"30/5\" given for timecode frame rate."},
};

// Some texts are near misses for a simpler reader: 4294967326 is 4294967296 + 30 and would pass as
// rate 30 if cut to 32 bits, and .5e39 is a well-formed number beyond the float range.
TEST_F(TimecodeTest, ParserReadsFieldsAndPostsEachMessage) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    ZtTimecode tc;
    float fraction = 7.0f;
    // Starts as the opposite of the expected value, and the fraction at 7, so the parser has to
    // write both outputs on every path, failures included. A semicolon before the frame counts
    // even when the text fails later.
    bool dropFrame = !c.dropFrame;
    const bool ok = ZtParseTimecodeWithFraction(c.text, &tc, &fraction, &dropFrame, true);
    EXPECT_EQ(ok, c.message == nullptr);
    EXPECT_EQ(Fields(tc), Fields(c.fields));
    EXPECT_FLOAT_EQ(fraction, c.fraction);
    EXPECT_EQ(dropFrame, c.dropFrame);
    if (c.message) {
      EXPECT_TRUE(ZtErrorPending());
      EXPECT_EQ(TakeNewestError(), c.message);
    } else {
      EXPECT_FALSE(ztErrors.hasRecords());
    }
    EXPECT_FALSE(ztErrors.hasRecords());
  }
}

TEST_F(TimecodeTest, ParserWithoutReportPostsNothing) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    ZtTimecode tc;
    // This shorter form has no outputs for the fraction and the drop-frame mark, yet accepts texts
    // that contain them. Result and fields must match the reporting run row by row, so reporting
    // cannot change how a text is read.
    EXPECT_EQ(ZtParseTimecode(c.text, &tc, false), c.message == nullptr);
    EXPECT_EQ(Fields(tc), Fields(c.fields));
    EXPECT_FALSE(ztErrors.hasRecords());
  }
}

TEST_F(TimecodeTest, PackedParseStoresOnlyOnSuccess) {
  int packed = -5;
  EXPECT_TRUE(ZtParsePackedTimecode("01:02:03:04/30", &packed, true));
  EXPECT_EQ(packed, 92353400);
  // Frame 30 is out of range at rate 30. The packed value stored above has to survive, unlike the
  // field form, which leaves partly filled fields behind on failure.
  EXPECT_FALSE(ZtParsePackedTimecode("01:02:03:30/30", &packed, false));
  EXPECT_EQ(packed, 92353400);

  float fraction = 0.0f;
  bool dropFrame = false;
  EXPECT_TRUE(ZtParsePackedTimecodeWithFraction("01:02:03;04.5/30", &packed, &fraction, &dropFrame, true));
  EXPECT_EQ(packed, 92353400);
  EXPECT_FLOAT_EQ(fraction, 0.5f);
  EXPECT_TRUE(dropFrame);

  unsigned upacked = 5;
  EXPECT_FALSE(ZtParsePackedTimecode("01:02:03", upacked, true));
  EXPECT_EQ(upacked, 5u);
  EXPECT_EQ(TakeNewestError(), "No value given for frame.");
  EXPECT_TRUE(ZtParsePackedTimecode("01:02:03:04/30", upacked, true));
  EXPECT_EQ(upacked, 92353400u);
  upacked = 0;
  EXPECT_TRUE(ZtParsePackedTimecodeWithFraction("00:00:00;01.25", upacked, fraction, dropFrame, true));
  // The text names no rate, so 0 goes into the lowest place and one frame makes exactly 158. The
  // fraction and the semicolon come back through their own outputs alone.
  EXPECT_EQ(upacked, 158u);
  EXPECT_FLOAT_EQ(fraction, 0.25f);
  EXPECT_TRUE(dropFrame);
  EXPECT_FALSE(ztErrors.hasRecords());
}

// ---------------------------------------------------------------- rates

TEST_F(TimecodeTest, RateTableNamesAndFramesPerSecond) {
  struct Case {
    ZtTimecodeRate rate;
    const char* name;
    float fps;
  };
  const Case cases[] = {
      {ZtTimecodeRate23_976, "23.976", 24.0f / 1.001f}, {ZtTimecodeRate24, "24", 24.0f},
      {ZtTimecodeRate25, "25", 25.0f},                  {ZtTimecodeRate29_97, "29.97", 30.0f / 1.001f},
      {ZtTimecodeRate29_97DF, "29.97df", 30.0f / 1.001f}, {ZtTimecodeRate30, "30", 30.0f},
      {ZtTimecodeRate47_952, "47.952", 48.0f / 1.001f}, {ZtTimecodeRate48, "48", 48.0f},
      {ZtTimecodeRate59_94, "59.94", 60.0f / 1.001f},   {ZtTimecodeRate60, "60", 60.0f},
  };
  // The enumerators have to run from 0 in table order. The rate reader for value lines hands them
  // out as plain ints, for example 4 for 29.97df, so inserting a rate in the middle would shift
  // those numbers.
  int expectedValue = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(c.rate), expectedValue++);
    EXPECT_EQ(Text(ZtTimecodeRateName(&c.rate)), c.name);
    EXPECT_EQ(ZtTimecodeRateFps(&c.rate), c.fps);  // the exact single-precision quotient
    EXPECT_EQ(ZtTimecodeRateFromName(ZtStr(c.name)), c.rate);
  }
  const float exact[] = {23.976022720336914f, 29.970027923583984f, 47.95204544067383f, 59.94005584716797f};
  const ZtTimecodeRate fractional[] = {ZtTimecodeRate23_976, ZtTimecodeRate29_97, ZtTimecodeRate47_952,
                                       ZtTimecodeRate59_94};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ZtTimecodeRateFps(&fractional[i]), exact[i]);
}

TEST_F(TimecodeTest, RatesOutsideTheTableHaveNoNameAndNoFramesPerSecond) {
  // These values are tolerated: they give 0 frames per second and a null name, which a caller can
  // test for. The dedicated invalid value below aborts instead, without output.
  for (int v : {11, 12, 1000, -1, INT_MIN}) {
    const ZtTimecodeRate rate = static_cast<ZtTimecodeRate>(v);
    EXPECT_EQ(ZtTimecodeRateFps(&rate), 0.0f) << v;
    EXPECT_TRUE(ZtTimecodeRateName(&rate).isNull()) << v;
  }
  const ZtTimecodeRate invalid = ZtTimecodeRateInvalid;
  EXPECT_EXIT(ZtTimecodeRateFps(&invalid), ::testing::KilledBySignal(SIGABRT), "^$");
  EXPECT_EXIT(ZtTimecodeRateName(&invalid), ::testing::KilledBySignal(SIGABRT), "^$");
}

TEST_F(TimecodeTest, RateFromNameMatchesExactly) {
  struct Case {
    ZtStr name;
    ZtTimecodeRate rate;
  };
  // The lookup compares the whole text as it stands, without case folding, trimming or numeric
  // reading, so DF, a leading blank and 24.0 all miss.
  const Case cases[] = {
      {ZtStr("29.97df"), ZtTimecodeRate29_97DF},
      {ZtStr("29.97DF"), ZtTimecodeRateNone},
      {ZtStr("29.97"), ZtTimecodeRate29_97},
      {ZtStr(" 24"), ZtTimecodeRateNone},
      {ZtStr("24.0"), ZtTimecodeRateNone},
      {ZtStr(""), ZtTimecodeRateNone},
      {ZtStr(), ZtTimecodeRateNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ZtTimecodeRateFromName(c.name), c.rate) << Text(c.name);
}

TEST_F(TimecodeTest, RateFromFramesPerSecond) {
  struct Case {
    bool dropFrame, exactOnly;
    float fps;
    ZtTimecodeRate rate;
  };
  // Without exactOnly the highest rate not above fps is taken: 26 gives 25, and 10 lies below the
  // lowest rate and gives none. With exactOnly a small tolerance remains, since 29.97 is not quite
  // 30 / 1.001: a gap of 0.00005 passes and 0.0002 does not. Drop frame leaves 29.97df as the one
  // candidate, so 40 falls back to it and 30 fails the exact match.
  const Case cases[] = {
      {false, false, 26.0f, ZtTimecodeRate25},
      {true, true, 29.97f, ZtTimecodeRate29_97DF},
      {false, true, 26.0f, ZtTimecodeRateNone},
      {false, true, 29.97f, ZtTimecodeRate29_97},
      {false, true, 25.00005f, ZtTimecodeRate25},
      {false, true, 25.0002f, ZtTimecodeRateNone},
      {false, false, 29.99f, ZtTimecodeRate29_97},
      {false, false, 100.0f, ZtTimecodeRate60},
      {false, false, 10.0f, ZtTimecodeRateNone},
      {true, true, 30.0f, ZtTimecodeRateNone},
      {true, false, 40.0f, ZtTimecodeRate29_97DF},
      {true, false, 20.0f, ZtTimecodeRateNone},
      {false, false, std::nanf(""), ZtTimecodeRateNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZtTimecodeRateFromFps(c.dropFrame, c.exactOnly, c.fps), c.rate)
        << c.dropFrame << c.exactOnly << " " << c.fps;
}

TEST_F(TimecodeTest, SnapPicksASupportedRate) {
  struct Case {
    bool dropFrame;
    float fps, snapped;
  };
  // Snapping goes upwards, the other way from the lookup above: 26 becomes 29.97 here and 25
  // there, and 50 goes to 59.94 because 48 lies below it. Past the table 60 is the ceiling. A
  // value within the tolerance of a rate comes back unchanged, so 25.00005 is not rewritten as 25.
  const Case cases[] = {
      {false, 26.0f, 30.0f / 1.001f},
      {false, 20.0f, 24.0f / 1.001f},
      {false, 75.0f, 60.0f},
      {true, 26.0f, 30.0f / 1.001f},
      {false, 25.00005f, 25.00005f},
      {true, 29.97f, 29.97f},
      {false, 24.5f, 25.0f},
      {false, 29.99f, 30.0f},
      {false, 50.0f, 60.0f / 1.001f},
      {false, 59.99f, 60.0f},
      {false, 60.00005f, 60.00005f},
  };
  for (const Case& c : cases) EXPECT_EQ(ZtSnapFrameRate(c.dropFrame, c.fps), c.snapped) << c.dropFrame << " " << c.fps;
}

}  // namespace

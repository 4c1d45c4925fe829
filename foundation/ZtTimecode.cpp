/*
 * Converts timecodes between separate fields, one packed integer, a count of frames or seconds,
 * and text. The fields of ZtTimecode are the meeting point: packed values are unpacked into them,
 * worked on and packed again, and text is parsed into them or written from them. Adding an offset
 * goes through a frame count, summed in a wider integer and then brought back into int. The int
 * and unsigned overloads share one packing layout. The last part maps a table of rates to and from
 * names and frames per second. Parsing reports failure by returning false, while certain invalid
 * part and rate codes abort the process.
 */
#include "foundation/ZtTimecode.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ZtError.h"

namespace {

// Packing multipliers of hour, minute, second and frame.
const int kZtPartMultiplier[4] = {565200, 9420, 157, 1};
// Each multiplier above is the product of the ranges below it: 157 frames to a second, 60 * 157 =
// 9420 to a minute, 60 * 9420 = 565200 to an hour. The rate lies below them all as a remainder of
// 158. The largest valid timecode, 23:59:59:156 at rate 157, packs to 2143238399 and so still fits
// an int. Changing one of these numbers changes the meaning of every packed value.
const int kZtPackedFrames = 157;
const int kZtPackedRates = 158;
// The largest remainder of 158. A rate of 158 would pack as rate 0 with one frame more.
const int kZtMaxParsedRate = 157;
const int kZtSecondsPerDay = 86400;

const char* const kZtPartNames[4] = {"hour", "minute", "second", "frame"};

// The index in both tables is also the numeric value of the ZtTimecodeRate, as the casts below
// rely on. Speeds must not decrease along the table, because ZtTimecodeRateFromFps keeps the last
// slower entry it meets.
const char* const kZtRateNames[10] = {"23.976", "24", "25", "29.97", "29.97df", "30", "47.952", "48", "59.94", "60"};
const float kZtRateFps[10] = {24.0f / 1.001f, 24.0f, 25.0f, 30.0f / 1.001f, 30.0f / 1.001f,
                              30.0f,          48.0f / 1.001f, 48.0f, 60.0f / 1.001f, 60.0f};

[[noreturn]] void ZtInvalidTimecodePart() {
  std::fputs("Invalid timecode part.\n", stderr);
  std::abort();
}

int* ZtTimecodeField(ZtTimecode* tc, int index) {
  switch (index) {
    case 0: return &tc->hour;
    case 1: return &tc->minute;
    case 2: return &tc->second;
    default: return &tc->frame;
  }
}

int ZtTimecodeFieldValue(const ZtTimecode& tc, int index) {
  return *ZtTimecodeField(const_cast<ZtTimecode*>(&tc), index);
}

int ZtClampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A floating-point frame count as an int; a value that is not a number
// counts as 0 and out-of-range values are cut to the int range.
int ZtFramesFromFloating(double v) {
  if (std::isnan(v)) return 0;
  // The limits are tested before the cast, since converting a double outside the int range is
  // undefined.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// A frame count that left the int range is brought back by whole days,
// which keeps the time of day it stands for.
int ZtFramesWithinInt(long long frames, int fps) {
  if (frames >= INT_MIN && frames <= INT_MAX) return static_cast<int>(frames);
  // At 24 fps a day is 2073600 frames, so 2147483648 becomes 1307648 after 1035 whole days are
  // taken off. fps must be at least 1, which both callers check first. The final clamp matters
  // only for rates so high that a single day exceeds an int.
  const long long day = static_cast<long long>(fps) * kZtSecondsPerDay;
  long long f = frames % day;
  if (f < 0) f += day;
  return ZtClampToInt(f);
}

bool ZtIsRateInTable(int v) { return v >= 0 && v < 10; }

}  // namespace

// ---------------------------------------------------------------- parts

int ZtTimecodePartIndex(int part) {
  // Parts are numbered 1 to 4 from hour to frame, while the multipliers and field helpers count
  // from 0. This function and the next convert between the two numberings.
  if (part < 1 || part > 4) std::abort();
  return part - 1;
}

int ZtTimecodePartCode(int index) {
  if (index < 0 || index > 3) std::abort();
  return index + 1;
}

// The highest value allowed for a part numbered 1 to 4. Only the frame depends on the rate: 23 at
// rate 24, and 156, the most the packing can hold, when the rate is 0 for not given.
int ZtTimecodePartMax(int part, int rate) {
  switch (part) {
    case 0: ZtInvalidTimecodePart();
    case 1: return 23;
    case 2:
    case 3: return 59;
    case 4: return rate == 0 ? kZtPackedFrames - 1 : rate - 1;
    default: return 0;
  }
}

const char* ZtTimecodePartName(int part) {
  if (part < 1 || part > 4) ZtInvalidTimecodePart();
  return kZtPartNames[part - 1];
}

// ---------------------------------------------------------------- packing

int ZtPackTimecodeParts(int hour, int minute, int second, int frame, int rate) {
  // Unsigned arithmetic: fields out of range give a wrong packed value, but
  // never an overflow of signed arithmetic.
  const int fields[4] = {hour, minute, second, frame};
  // For 00:00:01:02 at rate 24 the sum is 157 + 2 = 159, and the packed value is 159 * 158 + 24 =
  // 25146.
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) v += static_cast<unsigned>(fields[i]) * static_cast<unsigned>(kZtPartMultiplier[i]);
  v = v * static_cast<unsigned>(kZtPackedRates) + static_cast<unsigned>(rate);
  return static_cast<int>(v);
}

void ZtPackTimecode(const ZtTimecode& tc, int* packed) {
  *packed = ZtPackTimecodeParts(tc.hour, tc.minute, tc.second, tc.frame, tc.rate);
}

void ZtPackTimecode(const ZtTimecode& tc, unsigned& packed) {
  packed = static_cast<unsigned>(ZtPackTimecodeParts(tc.hour, tc.minute, tc.second, tc.frame, tc.rate));
}

// Undoes the packing from the lowest part up: 25146 % 158 gives rate 24 and 25146 / 158 gives 159,
// which splits into 1 second and 2 frames. A negative packed value yields parts that are zero or
// negative, because signed division truncates toward zero.
void ZtUnpackTimecode(const int* packed, ZtTimecode* tc) {
  tc->rate = *packed % kZtPackedRates;
  int rest = *packed / kZtPackedRates;
  for (int i = 0; i < 4; ++i) {
    *ZtTimecodeField(tc, i) = rest / kZtPartMultiplier[i];
    rest %= kZtPartMultiplier[i];
  }
}

// Gives the same parts as the signed form for values up to INT_MAX. Larger values are divided as
// unsigned, so they yield an hour above 23 instead of negative parts.
void ZtUnpackTimecode(const unsigned& packed, ZtTimecode& tc) {
  tc.rate = static_cast<int>(packed % kZtPackedRates);
  unsigned rest = packed / kZtPackedRates;
  for (int i = 0; i < 4; ++i) {
    const unsigned m = static_cast<unsigned>(kZtPartMultiplier[i]);
    *ZtTimecodeField(&tc, i) = static_cast<int>(rest / m);
    rest %= m;
  }
}

int ZtPackedTimecodeRate(const int* packed) { return *packed % kZtPackedRates; }

namespace {

// Compares from hour down to frame, and the first difference decides. The rate is ignored and
// frames are compared as plain numbers, so 01:00:00:12 at 24 equals 01:00:00:12 at 30 even though
// they are different moments.
int ZtCompareTimecodeParts(const ZtTimecode& a, const ZtTimecode& b) {
  for (int i = 0; i < 4; ++i) {
    const int x = ZtTimecodeFieldValue(a, i), y = ZtTimecodeFieldValue(b, i);
    if (x < y) return -1;
    if (x > y) return 1;
  }
  return 0;
}

}  // namespace

// Unpacks first because comparing the packed integers directly would let the rate in the lowest
// digits separate equal times.
int ZtComparePackedTimecodes(int a, int b) {
  ZtTimecode ta, tb;
  ZtUnpackTimecode(&a, &ta);
  ZtUnpackTimecode(&b, &tb);
  return ZtCompareTimecodeParts(ta, tb);
}

int ZtComparePackedTimecodes(unsigned a, unsigned b) {
  ZtTimecode ta, tb;
  ZtUnpackTimecode(a, ta);
  ZtUnpackTimecode(b, tb);
  return ZtCompareTimecodeParts(ta, tb);
}

bool ZtTimecodePartValid(const ZtTimecode& tc, int part) {
  const int value = ZtTimecodeFieldValue(tc, ZtTimecodePartIndex(part));
  return value >= 0 && value <= ZtTimecodePartMax(part, tc.rate);
}

// Checks the four parts against their maxima. The rate is not checked by itself; it only sets the
// limit for the frame.
bool ZtTimecodeValid(const ZtTimecode& tc) {
  for (int part = 1; part <= 4; ++part)
    if (!ZtTimecodePartValid(tc, part)) return false;
  return true;
}

// ---------------------------------------------------------------- frames and time

int ZtTimecodeToFrameCount(const ZtTimecode& tc, int fps, bool dropFrame) {
  // The sum is made in long long, so that large fields do not overflow before the drop-frame
  // correction.
  long long f = ((static_cast<long long>(tc.hour) * 60 + tc.minute) * 60 + tc.second) * fps + tc.frame;
  // Two numbers are skipped in every minute except each tenth, counted here in nominal minutes of
  // 1800 frames. At 30 fps 00:01:00:02 is nominal frame 1802, less 2 * (1 - 0), so it is real
  // frame 1800. The constants assume fps is 30.
  if (dropFrame) f -= 2 * (f / 1800 - f / 18000);
  return static_cast<int>(f);
}

void ZtTimecodeFromFrameCount(ZtTimecode* tc, int frames, int fps, bool dropFrame) {
  if (fps < 1) {
    // Without a rate there is no way to tell frames from seconds.
    *tc = ZtTimecode();
    return;
  }
  // Negative counts wrap back from midnight, so -1 at 24 fps gives 23:59:59:23. Positive counts
  // are not wrapped: 24 hours of frames give hour 24.
  long long f = frames;
  if (f < 0) {
    const long long day = static_cast<long long>(fps) * kZtSecondsPerDay;
    f %= day;
    if (f < 0) f += day;
  }
  // 17982 frames are ten minutes and 1798 one minute of 29.97 drop-frame
  // timecode, which skips frame numbers 0 and 1 at the start of every
  // minute except each tenth.
  if (dropFrame) f += 2 * (9 * (f / 17982) + ((f % 17982) - 2) / 1798);
  // With drop-frame the count now includes the skipped numbers. Frame 1800 gained 2 * (1798 /
  // 1798) = 2 and reads 00:01:00:02, while frame 1799 gained nothing and reads 00:00:59:29.
  const long long seconds = f / fps;
  tc->frame = static_cast<int>(f % fps);
  tc->hour = static_cast<int>(seconds / 3600);
  tc->minute = static_cast<int>((seconds % 3600) / 60);
  tc->second = static_cast<int>(seconds % 60);
  tc->rate = fps;
}

void ZtTimecodeFromSeconds(ZtTimecode* tc, int fps, double seconds) {
  // Rounding down rather than toward zero puts a time just before midnight in the last frame of
  // the day: -0.01 seconds at 24 fps is -0.24 frames, which becomes -1 and then 23:59:59:23.
  ZtTimecodeFromFrameCount(tc, ZtFramesFromFloating(std::floor(fps * seconds)), fps, false);
}

// Counts the frame as a fraction of a second, without drop-frame correction. fps must not be 0.
double ZtTimecodeToSeconds(const ZtTimecode& tc, int fps) {
  return tc.hour * 3600.0 + tc.minute * 60.0 + tc.second + static_cast<double>(tc.frame) / fps;
}

namespace {

// Takes the shorter way round midnight. 00:00:01:00 minus 23:59:59:00 is -86398 seconds and
// becomes 2. One correction is enough for times within a single day, whose difference is less than
// 86400; exactly half a day keeps its sign.
double ZtWithinHalfDay(double d) {
  if (d > 43200.0)
    d -= 86400.0;
  else if (d < -43200.0)
    d += 86400.0;
  return d;
}

}  // namespace

// Each timecode is turned into seconds at its own packed rate, so timecodes of different rates can
// be subtracted.
double ZtPackedTimecodeDifference(const int* a, const int* b) {
  ZtTimecode ta, tb;
  ZtUnpackTimecode(a, &ta);
  ZtUnpackTimecode(b, &tb);
  return ZtWithinHalfDay(ZtTimecodeToSeconds(ta, ta.rate) - ZtTimecodeToSeconds(tb, tb.rate));
}

// The packed rates are ignored and fps is used for both, which serves timecodes packed without a
// rate.
double ZtPackedTimecodeDifferenceAt(const int* a, const int* b, int fps) {
  ZtTimecode ta, tb;
  ZtUnpackTimecode(a, &ta);
  ZtUnpackTimecode(b, &tb);
  return ZtWithinHalfDay(ZtTimecodeToSeconds(ta, fps) - ZtTimecodeToSeconds(tb, fps));
}

int ZtAddFramesToPackedTimecode(const int* packed, int frames) {
  ZtTimecode tc;
  ZtUnpackTimecode(packed, &tc);
  // Without a rate the frames cannot be carried into seconds, so the value is returned unchanged.
  if (tc.rate < 1) return *packed;
  const long long f = static_cast<long long>(ZtTimecodeToFrameCount(tc, tc.rate, false)) + frames;
  ZtTimecodeFromFrameCount(&tc, ZtFramesWithinInt(f, tc.rate), tc.rate, false);
  int out;
  ZtPackTimecode(tc, &out);
  return out;
}

// Each return ends the carry as soon as a field stays in range. At 24 fps 23:59:59:23 runs through
// all four fields to 00:00:00:00. The rate field is left alone.
void ZtStepTimecodeForward(ZtTimecode* tc, int fps) {
  if (fps < 1) return;
  if (++tc->frame < fps) return;
  tc->frame = 0;
  if (++tc->second < 60) return;
  tc->second = 0;
  if (++tc->minute < 60) return;
  tc->minute = 0;
  if (++tc->hour < 24) return;
  tc->hour = 0;
}

// The mirror of stepping forward: each field that falls below 0 takes its maximum and borrows from
// the next, so 00:00:00:00 at 24 fps becomes 23:59:59:23.
void ZtStepTimecodeBack(ZtTimecode* tc, int fps) {
  if (fps < 1) return;
  if (--tc->frame >= 0) return;
  tc->frame = fps - 1;
  if (--tc->second >= 0) return;
  tc->second = 59;
  if (--tc->minute >= 0) return;
  tc->minute = 59;
  if (--tc->hour >= 0) return;
  tc->hour = 23;
}

// Works from frame to hour and passes on a carry of at most 1, so a field may exceed its maximum
// by no more than one whole unit. At 24 fps 00:59:59:24 becomes 01:00:00:00. A carry out of the
// hour is dropped, which wraps at midnight, and negative fields are not borrowed for.
void ZtCarryTimecode(ZtTimecode* tc, int fps) {
  const int maxima[4] = {23, 59, 59, fps - 1};
  int carry = 0;
  for (int i = 3; i >= 0; --i) {
    if (i == 3 && fps < 1) continue;  // no maximum for frames without a rate
    int* part = ZtTimecodeField(tc, i);
    const int value = *part + carry;
    if (value > maxima[i]) {
      *part = value - (maxima[i] + 1);
      carry = 1;
    } else {
      *part = value;
      carry = 0;
    }
  }
}

void ZtInterpolatePackedTimecode(int* out, float* outFraction, const int* a, const int* b, float fa, float fb,
                                 float t) {
  // Positions are measured in frames from a, and a different b is taken to be the frame right
  // after it. With fa 0.5, fb 0.25 and t 0.5, end is 1.25 and x is 0.875, which stays in a; at t
  // 1, x is 1.25, giving b with fraction 0.25.
  const float end = *b != *a ? fb + 1.0f : fb;
  const float x = (1.0f - t) * fa + t * end;
  if (x >= 1.0f) {
    *out = *b;
    *outFraction = x - 1.0f;
  } else {
    *out = *a;
    *outFraction = x;
  }
}

void ZtInterpolatePackedTimecode(unsigned& out, float& outFraction, const unsigned& a, const unsigned& b, float fa,
                                 float fb, float t) {
  const float end = b != a ? fb + 1.0f : fb;
  const float x = (1.0f - t) * fa + t * end;
  if (x >= 1.0f) {
    out = b;
    outFraction = x - 1.0f;
  } else {
    out = a;
    outFraction = x;
  }
}

int ZtOffsetTimecode(const char* text, bool dropFrame, int from, int to, float* fraction, float fps,
                     float unitsPerSecond) {
  // The subtraction is done in long long because the distance between two ints may not fit an int.
  // At 24 fps and 48 units per second, 5 units are 2.5 frames: 2 whole and 0.5 over. Going back 5
  // units gives -3 and 0.5, so the fraction never turns negative.
  const float x = static_cast<float>(static_cast<long long>(to) - from) * (fps / unitsPerSecond);
  const float whole = std::floor(x);
  if (fraction) *fraction = x - whole;

  ZtTimecode tc;
  float ignoredFraction;
  bool ignoredDropFrame;
  // Text that cannot be parsed counts as a default timecode, without a message. Its own rate,
  // fraction and drop-frame mark are not used; the caller's fps and dropFrame decide.
  if (!ZtParseTimecodeWithFraction(text, &tc, &ignoredFraction, &ignoredDropFrame, false)) tc = ZtTimecode();

  // Frame numbering needs a whole rate, so 23.976 counts as 24 and 29.97 as 30. An fps that is not
  // a number fails the comparison and gives 0.
  const double rounded = std::floor(static_cast<double>(fps) + 0.5);
  const int n = rounded >= 1.0 ? ZtFramesFromFloating(rounded) : 0;
  tc.rate = n;
  if (n < 1) {
    // Without a rate the offset cannot be counted in frames.
    int out;
    ZtPackTimecode(tc, &out);
    return out;
  }
  const long long frames = static_cast<long long>(ZtTimecodeToFrameCount(tc, n, dropFrame)) +
                           (std::isfinite(whole) ? ZtFramesFromFloating(whole) : 0);
  ZtTimecodeFromFrameCount(&tc, ZtFramesWithinInt(frames, n), n, dropFrame);
  int out;
  ZtPackTimecode(tc, &out);
  return out;
}

// ---------------------------------------------------------------- text

ZtStr ZtFormatTimecode(const ZtTimecode& tc, bool dropFrame, bool withRate, float fraction) {
  // Four ints of any size, the separators, a fraction of five characters and the rate all fit in
  // this buffer, so n stays a valid offset for the later writes.
  char text[128];
  int n = std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", tc.hour, tc.minute, tc.second,
                        dropFrame ? ';' : ':', tc.frame);
  // A negative fraction (-1.0 by convention) means none; writing its digits
  // would drop the sign and read as a positive fraction.
  if (fraction >= 0.0f) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.4f", static_cast<double>(fraction));
    // Only the text from the point on is appended, so 0.5 adds ".5000". An infinite fraction
    // prints without a point and adds nothing.
    if (const char* point = std::strchr(digits, '.'))
      n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%s", point);
  }
  if (withRate && tc.rate >= 1) std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "/%d", tc.rate);
  return ZtStr(text);
}

ZtStr ZtFormatTimecode(const ZtTimecode& tc, bool withRate) { return ZtFormatTimecode(tc, false, withRate, -1.0f); }

ZtStr ZtFormatPackedTimecodeWithFraction(const int* packed, bool dropFrame, bool withRate, float fraction) {
  ZtTimecode tc;
  ZtUnpackTimecode(packed, &tc);
  return ZtFormatTimecode(tc, dropFrame, withRate, fraction);
}

ZtStr ZtFormatPackedTimecodeWithFraction(const unsigned& packed, bool dropFrame, bool withRate, float fraction) {
  ZtTimecode tc;
  ZtUnpackTimecode(packed, tc);
  return ZtFormatTimecode(tc, dropFrame, withRate, fraction);
}

ZtStr ZtFormatPackedTimecode(const int* packed, bool withRate) {
  return ZtFormatPackedTimecodeWithFraction(packed, false, withRate, -1.0f);
}

ZtStr ZtFormatPackedTimecode(const unsigned& packed, bool withRate) {
  return ZtFormatPackedTimecodeWithFraction(packed, false, withRate, -1.0f);
}

namespace {

// The rate after the '/': a whole decimal integer from 1 to 157.
bool ZtParseTimecodeRateText(const std::string& text, int* rate, bool report) {
  if (text.empty()) {
    if (report) ZtPostError("No value given for timecode frame rate.");
    return false;
  }
  // The value is range-checked as a long, so that digits beyond 32 bits
  // cannot wrap into a valid rate.
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  if (end == begin || *end != '\0' || v < 1) {
    if (report) ZtPostError("Invalid value \"%s\" given for timecode frame rate.", begin);
    return false;
  }
  // strtol returns the largest long on overflow, so overlong digits end up here too.
  if (v > kZtMaxParsedRate) {
    if (report) ZtPostError("The timecode frame rate cannot be greater than %d.", kZtMaxParsedRate);
    return false;
  }
  *rate = static_cast<int>(v);
  return true;
}

}  // namespace

bool ZtParseTimecodeWithFraction(const char* text, ZtTimecode* tc, float* fraction, bool* dropFrame, bool report) {
  // The outputs are reset before parsing, so an early failure leaves no old values in them. After
  // a later failure tc may hold the parts read so far, with rate 0.
  if (dropFrame) *dropFrame = false;
  if (fraction) *fraction = -1.0f;
  tc->rate = 0;

  std::string body = text ? text : "";
  int rate = 0;
  // The rate at the end is read first because it sets the limit for the frame: "01:02:03:24/24" is
  // refused, while without "/24" a frame of 24 is accepted.
  const std::string::size_type slash = body.find('/');
  if (slash != std::string::npos) {
    if (!ZtParseTimecodeRateText(body.substr(slash + 1), &rate, report)) return false;
    body.erase(slash);
  }

  const char* p = body.c_str();
  for (int part = 1; part <= 4; ++part) {
    const char* name = ZtTimecodePartName(part);
    if (*p == '\0') {
      if (report) ZtPostError("No value given for %s.", name);
      return false;
    }
    // strtol would skip leading blanks, so they are refused before it is called.
    if (std::isspace(static_cast<unsigned char>(*p))) {
      if (report) ZtPostError("Invalid character ' ' in timecode.");
      return false;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p) {
      const std::string word(p, std::strcspn(p, ":"));
      if (report) {
        if (word.empty())
          ZtPostError("No value given for %s.", name);
        else
          ZtPostError("Invalid value (%s) for %s.", word.c_str(), name);
      }
      return false;
    }
    // The clamped value serves the field and the message; the range test below uses the full long.
    const int value = ZtClampToInt(v);
    *ZtTimecodeField(tc, part - 1) = value;
    p = end;
    const int max = ZtTimecodePartMax(part, rate);
    if (v < 0 || v > max) {
      if (report) ZtPostError("Invalid value (%d) for %s.  Valid range of value is 0-%d.", value, name, max);
      return false;
    }
    // Text that ends early goes round again, and the next part reports its missing value. After
    // the frame no separator is expected.
    if (part == 4 || *p == '\0') continue;
    // A semicolon is accepted only between second and frame, where it marks drop-frame.
    if (*p == ';' && part == 3) {
      if (dropFrame) *dropFrame = true;
    } else if (*p != ':') {
      if (report) ZtPostError("Expecting separator character '%c' after %s.", *p, name);
      return false;
    }
    ++p;
  }

  if (*p == '.') {
    // The leading 0 lets a lone point be read as 0 and keeps strtod from failing on it.
    const std::string number = std::string("0") + p;
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    const float f = static_cast<float>(v);
    if (end == number.c_str() || *end != '\0' || !std::isfinite(v) || !std::isfinite(f)) {
      if (report) ZtPostError("Invalid value \"%s\" for timecode fraction.", p);
      return false;
    }
    if (fraction) *fraction = f;
    p += std::strlen(p);
  }
  if (*p != '\0') {
    if (report) ZtPostError("Unexpected extra characters \"%s\" in timecode.", p);
    return false;
  }
  // The rate is stored only once the whole text has been accepted.
  tc->rate = rate;
  return true;
}

bool ZtParseTimecode(const char* text, ZtTimecode* tc, bool report) {
  return ZtParseTimecodeWithFraction(text, tc, nullptr, nullptr, report);
}

// packed is written only on success, whereas fraction and dropFrame are reset even when parsing
// fails.
bool ZtParsePackedTimecodeWithFraction(const char* text, int* packed, float* fraction, bool* dropFrame,
                                       bool report) {
  ZtTimecode tc;
  if (!ZtParseTimecodeWithFraction(text, &tc, fraction, dropFrame, report)) return false;
  ZtPackTimecode(tc, packed);
  return true;
}

bool ZtParsePackedTimecodeWithFraction(const char* text, unsigned& packed, float& fraction, bool& dropFrame,
                                       bool report) {
  ZtTimecode tc;
  if (!ZtParseTimecodeWithFraction(text, &tc, &fraction, &dropFrame, report)) return false;
  ZtPackTimecode(tc, packed);
  return true;
}

bool ZtParsePackedTimecode(const char* text, int* packed, bool report) {
  return ZtParsePackedTimecodeWithFraction(text, packed, nullptr, nullptr, report);
}

bool ZtParsePackedTimecode(const char* text, unsigned& packed, bool report) {
  ZtTimecode tc;
  if (!ZtParseTimecode(text, &tc, report)) return false;
  ZtPackTimecode(tc, packed);
  return true;
}

// ---------------------------------------------------------------- rates

float ZtTimecodeRateFps(const ZtTimecodeRate* rate) {
  // A null pointer counts as no rate. Values outside the table give 0 here and a null or empty
  // name below, except the invalid code, which aborts.
  const int v = rate ? static_cast<int>(*rate) : static_cast<int>(ZtTimecodeRateNone);
  if (v == ZtTimecodeRateInvalid) std::abort();
  return ZtIsRateInTable(v) ? kZtRateFps[v] : 0.0f;
}

ZtStr ZtTimecodeRateName(const ZtTimecodeRate* rate) {
  const int v = rate ? static_cast<int>(*rate) : static_cast<int>(ZtTimecodeRateNone);
  if (v == ZtTimecodeRateInvalid) std::abort();
  return ZtIsRateInTable(v) ? ZtStr(kZtRateNames[v]) : ZtStr();
}

ZtTimecodeRate ZtTimecodeRateFromName(const ZtStr& name) {
  if (name.isNull()) return ZtTimecodeRateNone;
  for (int i = 0; i < 10; ++i)
    if (std::strcmp(name.cStr(), kZtRateNames[i]) == 0) return static_cast<ZtTimecodeRate>(i);
  return ZtTimecodeRateNone;
}

ZtTimecodeRate ZtTimecodeRateFromFps(bool dropFrame, bool exactOnly, float fps) {
  int below = ZtTimecodeRateNone;
  for (int i = 0; i < 10; ++i) {
    // Drop-frame considers only the 29.97df entry and non-drop-frame only the others, since the
    // two 29.97 entries cannot be told apart by speed.
    if ((i == ZtTimecodeRate29_97DF) != dropFrame) continue;
    if (static_cast<double>(std::fabs(kZtRateFps[i] - fps)) <= 0.0001) return static_cast<ZtTimecodeRate>(i);
    // Remembers the fastest rate below fps: 26 without drop-frame ends with 25. Below the slowest
    // rate there is none.
    if (kZtRateFps[i] < fps) below = i;
  }
  return exactOnly ? ZtTimecodeRateNone : static_cast<ZtTimecodeRate>(below);
}

float ZtSnapFrameRate(bool dropFrame, float fps) {
  if (ZtTimecodeRateFromFps(dropFrame, true, fps) != ZtTimecodeRateNone) return fps;
  if (dropFrame) return kZtRateFps[ZtTimecodeRate29_97DF];
  if (static_cast<double>(fps - 60.0f) > 0.0001) return 60.0f;
  const int r = ZtTimecodeRateFromFps(false, false, fps);
  if (r == ZtTimecodeRateNone) return kZtRateFps[ZtTimecodeRate23_976];
  int next = r + 1;
  // The entry after 29.97 is its drop-frame twin, which is no faster, so 29.98 goes on to 30.
  if (next == ZtTimecodeRate29_97DF) ++next;
  if (next > ZtTimecodeRate60) return 60.0f;
  return kZtRateFps[next];
}

#ifndef ZT_TIMECODE_H
#define ZT_TIMECODE_H

// Timecodes of motion frames: hours, minutes, seconds and frames counted at
// an integer frame rate, with
// - a packed 32-bit form ((h * 3600 + m * 60 + s) * 157 + f) * 158 + rate,
//   lossless for frames up to 156 and rates up to 157 (a day stays positive);
// - conversions to and from frame counts (with 29.97 drop-frame counting)
//   and seconds, stepping, carrying and interpolation;
// - the text form hh:mm:ss:ff (hh:mm:ss;ff for drop frame) with an optional
//   fraction ".dddd" and rate "/n", and its parser, which posts its messages
//   on the process-wide error chain;
// - the table of the ten supported frame rates with their names.
//
// The four parts are addressed by a part code: 1 hour, 2 minute, 3 second,
// 4 frame. Conversions that count frames need a rate of at least 1; with a
// smaller rate nothing is divided (see each function).

#include "foundation/ZtStr.h"

struct ZtTimecode {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int frame = 0;
  int rate = 0;  // frames per second counted in; 0 means no rate
};

enum ZtTimecodeRate : int {
  ZtTimecodeRate23_976 = 0,
  ZtTimecodeRate24 = 1,
  ZtTimecodeRate25 = 2,
  ZtTimecodeRate29_97 = 3,
  ZtTimecodeRate29_97DF = 4,
  ZtTimecodeRate30 = 5,
  ZtTimecodeRate47_952 = 6,
  ZtTimecodeRate48 = 7,
  ZtTimecodeRate59_94 = 8,
  ZtTimecodeRate60 = 9,
  ZtTimecodeRateInvalid = 10,  // never valid: the rate conversions abort on it
  ZtTimecodeRateNone = 11,
};

// Part codes and their field indices 0-3. Invalid codes or indices abort.
int ZtTimecodePartIndex(int part);
int ZtTimecodePartCode(int index);
// Largest valid value of a part (0-23, 0-59, 0-59, 0 to rate - 1 or 0-156
// without a rate); code 0 aborts with a message, other unknown codes give 0.
int ZtTimecodePartMax(int part, int rate);
// "hour", "minute", "second", "frame"; any other code aborts with a message.
const char* ZtTimecodePartName(int part);

// Packing and comparison.
int ZtPackTimecodeParts(int hour, int minute, int second, int frame, int rate);
void ZtPackTimecode(const ZtTimecode& tc, int* packed);
void ZtPackTimecode(const ZtTimecode& tc, unsigned& packed);
void ZtUnpackTimecode(const int* packed, ZtTimecode* tc);
void ZtUnpackTimecode(const unsigned& packed, ZtTimecode& tc);
int ZtPackedTimecodeRate(const int* packed);
// -1, 0 or 1 by hour, minute, second and frame; the rate is ignored.
int ZtComparePackedTimecodes(int a, int b);
int ZtComparePackedTimecodes(unsigned a, unsigned b);
bool ZtTimecodePartValid(const ZtTimecode& tc, int part);
bool ZtTimecodeValid(const ZtTimecode& tc);

// Frame and time arithmetic.
int ZtTimecodeToFrameCount(const ZtTimecode& tc, int fps, bool dropFrame);
// Negative counts count back from the end of the day; the hour is not
// wrapped at 24. With fps below 1 the timecode becomes 00:00:00:00 without
// a rate.
void ZtTimecodeFromFrameCount(ZtTimecode* tc, int frames, int fps, bool dropFrame);
void ZtTimecodeFromSeconds(ZtTimecode* tc, int fps, double seconds);
double ZtTimecodeToSeconds(const ZtTimecode& tc, int fps);
// Seconds of a minus seconds of b, each at its own rate, within half a day.
double ZtPackedTimecodeDifference(const int* a, const int* b);
double ZtPackedTimecodeDifferenceAt(const int* a, const int* b, int fps);
// A timecode without a rate comes back unchanged.
int ZtAddFramesToPackedTimecode(const int* packed, int frames);
// One frame later or earlier; with fps below 1 nothing changes.
void ZtStepTimecodeForward(ZtTimecode* tc, int fps);
void ZtStepTimecodeBack(ZtTimecode* tc, int fps);
// Brings parts over their maximum by less than one unit of the next part
// back into range; with fps below 1 the frame is left as it is.
void ZtCarryTimecode(ZtTimecode* tc, int fps);
void ZtInterpolatePackedTimecode(int* out, float* outFraction, const int* a, const int* b, float fa, float fb,
                                 float t);
void ZtInterpolatePackedTimecode(unsigned& out, float& outFraction, const unsigned& a, const unsigned& b, float fa,
                                 float fb, float t);
// The packed timecode (to - from) units after the timecode in text, counted
// at fps rounded to an integer. fraction (may be null) receives the part of
// a frame left over.
int ZtOffsetTimecode(const char* text, bool dropFrame, int from, int to, float* fraction, float fps,
                     float unitsPerSecond);

// Text. A negative fraction (-1.0 by convention) writes none.
ZtStr ZtFormatTimecode(const ZtTimecode& tc, bool dropFrame, bool withRate, float fraction);
ZtStr ZtFormatTimecode(const ZtTimecode& tc, bool withRate);
ZtStr ZtFormatPackedTimecodeWithFraction(const int* packed, bool dropFrame, bool withRate, float fraction);
ZtStr ZtFormatPackedTimecodeWithFraction(const unsigned& packed, bool dropFrame, bool withRate, float fraction);
ZtStr ZtFormatPackedTimecode(const int* packed, bool withRate);
ZtStr ZtFormatPackedTimecode(const unsigned& packed, bool withRate);

// Parses hh:mm:ss:ff or hh:mm:ss;ff, optionally followed by ".ddd" and
// "/rate". Messages are posted only when report is set. fraction and
// dropFrame may be null. Fields read before a failure keep their values.
bool ZtParseTimecodeWithFraction(const char* text, ZtTimecode* tc, float* fraction, bool* dropFrame, bool report);
bool ZtParseTimecode(const char* text, ZtTimecode* tc, bool report);
// The packed forms are stored only on success.
bool ZtParsePackedTimecodeWithFraction(const char* text, int* packed, float* fraction, bool* dropFrame,
                                       bool report);
bool ZtParsePackedTimecodeWithFraction(const char* text, unsigned& packed, float& fraction, bool& dropFrame,
                                       bool report);
bool ZtParsePackedTimecode(const char* text, int* packed, bool report);
bool ZtParsePackedTimecode(const char* text, unsigned& packed, bool report);

// Rates. The value 10 aborts; 11 (and anything else outside the table, or a
// null pointer) means no rate: 0.0 frames per second and the null name.
float ZtTimecodeRateFps(const ZtTimecodeRate* rate);
ZtStr ZtTimecodeRateName(const ZtTimecodeRate* rate);
// Exact, case-sensitive match of a name; ZtTimecodeRateNone otherwise.
ZtTimecodeRate ZtTimecodeRateFromName(const ZtStr& name);
// The rate within 0.0001 frames per second (only 29.97df with dropFrame,
// only the others without); failing that, ZtTimecodeRateNone when exactOnly
// is set, else the last such rate below fps.
ZtTimecodeRate ZtTimecodeRateFromFps(bool dropFrame, bool exactOnly, float fps);
// A supported frames-per-second value for fps; values between two rates
// snap up to the higher one.
float ZtSnapFrameRate(bool dropFrame, float fps);

#endif

#pragma once

// Text of a float exactly as a classic-locale stream with default flags and
// precision writes it (six significant digits, shortest form), without going
// through the stream. Writes at most ZaMDFloatTextMax characters to `text`
// (no terminating null) and returns their count, or 0 when the value is left
// to the stream (NaN, infinities, very small or very large magnitudes, and
// values whose rounding is too close to call in double arithmetic).
constexpr int ZaMDFloatTextMax = 16;

int ZaMDFloatText(char* text, float value);

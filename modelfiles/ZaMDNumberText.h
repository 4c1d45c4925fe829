#pragma once

// Number text exactly as a classic-locale stream with default flags and
// precision writes it, without going through the stream: floats with six
// significant digits in the shortest form ("%g"), ints in plain decimal.
// None of them writes a terminating null; each returns the number of
// characters written.

// The longest float text ("-1.17549e-38", "-0.000123457") fits with room.
constexpr int ZaMDFloatTextMax = 16;
// "-2147483648".
constexpr int ZaMDIntTextMax = 11;

// Any finite float; 0 (nothing written) for NaN and the infinities.
int ZaMDFloatText(char* text, float value);

// Every float, NaN and the infinities as the stream writes them ("nan",
// "-nan", "inf", "-inf").
int ZaMDAnyFloatText(char* text, float value);

int ZaMDIntText(char* text, int value);

#include "modelfiles/ZaMDNumberText.h"

#include <cmath>

namespace {

// Powers of ten that a double holds exactly, so scaling by one of them
// rounds only once.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// |value| * 10^(5 - exponent), one rounding from the exact product.
double Scaled(double magnitude, int exponent)
{
    int k = 5 - exponent;
    return k >= 0 ? magnitude * kPowers[k] : magnitude / kPowers[-k];
}

} // namespace

int ZaMDFloatText(char* text, float value)
{
    if (!std::isfinite(value)) return 0;
    char* p = text;
    if (std::signbit(value)) *p++ = '-';
    double magnitude = std::fabs(double(value));
    if (magnitude == 0.0) {
        *p++ = '0';
        return int(p - text);
    }
    // The decimal exponent, kept where every scale factor is exact.
    int exponent = int(std::floor(std::log10(magnitude)));
    if (exponent < -17 || exponent > 27) return 0;
    double scaled = Scaled(magnitude, exponent);
    if (scaled < 100000.0) {
        --exponent;
        if (exponent < -17) return 0;
        scaled = Scaled(magnitude, exponent);
    } else if (scaled >= 1000000.0) {
        ++exponent;
        if (exponent > 27) return 0;
        scaled = Scaled(magnitude, exponent);
    }
    if (scaled < 100000.0 || scaled >= 1000000.0) return 0;
    // The scaled value is off the exact one by far less than 1e-9; a
    // fraction that close to one half could round either way.
    double whole = std::floor(scaled);
    double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-6) return 0;
    long digits = long(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits == 1000000) {
        digits = 100000;
        ++exponent;
    }
    char d[6];
    for (int i = 5; i >= 0; --i) {
        d[i] = char('0' + digits % 10);
        digits /= 10;
    }
    int used = 6;
    while (used > 1 && d[used - 1] == '0') --used;

    if (exponent < -4 || exponent >= 6) {
        *p++ = d[0];
        if (used > 1) {
            *p++ = '.';
            for (int i = 1; i < used; ++i) *p++ = d[i];
        }
        *p++ = 'e';
        int e = exponent;
        if (e < 0) {
            *p++ = '-';
            e = -e;
        } else {
            *p++ = '+';
        }
        if (e >= 10) {
            *p++ = char('0' + e / 10);
        } else {
            *p++ = '0';
        }
        *p++ = char('0' + e % 10);
    } else if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i) *p++ = d[i];
        if (used > exponent + 1) {
            *p++ = '.';
            for (int i = exponent + 1; i < used; ++i) *p++ = d[i];
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -exponent - 1; ++i) *p++ = '0';
        for (int i = 0; i < used; ++i) *p++ = d[i];
    }
    return int(p - text);
}

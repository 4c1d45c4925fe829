#include "modelfiles/ZaMDNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// 10^k for k from kLowestPower up, each the double nearest to it.
constexpr int kLowestPower = -34;
constexpr double kPowers[] = {
    1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27,
    1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19,
    1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11,
    1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,
    1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,
    1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
    1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,
    1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,
    1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,
    1e38,  1e39,  1e40,  1e41,  1e42,  1e43,  1e44,  1e45,
    1e46,  1e47,  1e48,  1e49,  1e50,
};
constexpr int kPowerCount = int(sizeof kPowers / sizeof kPowers[0]);

// "00" to "99".
struct ZaMDDigitPairs {
    char text[200];
    constexpr ZaMDDigitPairs() : text()
    {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = char('0' + i / 10);
            text[2 * i + 1] = char('0' + i % 10);
        }
    }
};
constexpr ZaMDDigitPairs kPairs;

inline void PutPair(char* p, unsigned n)
{
    std::memcpy(p, kPairs.text + 2 * n, 2);
}

// What the stream writes, through the library's own conversion, which
// follows "%g" to the last digit; taken for the values whose sixth digit
// is too close to call in double arithmetic.
int LibraryText(char* text, float value)
{
    std::to_chars_result r =
        std::to_chars(text, text + ZaMDFloatTextMax, double(value), std::chars_format::general, 6);
    return int(r.ptr - text);
}

// |value| * 10^(5 - exponent), or 0 outside the table.
inline double Scaled(double magnitude, int exponent)
{
    int k = 5 - exponent - kLowestPower;
    if (k < 0 || k >= kPowerCount) return 0.0;
    return magnitude * kPowers[k];
}

} // namespace

int ZaMDFloatText(char* text, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t exponentBits = (bits >> 23) & 0xffu;
    if (exponentBits == 0xffu) return 0;
    char* p = text;
    if (bits >> 31) *p++ = '-';
    if ((bits & 0x7fffffffu) == 0) {
        *p++ = '0';
        return int(p - text);
    }
    const double magnitude = std::fabs(double(value));
    // magnitude lies in [2^b, 2^(b + 1)), so its decimal exponent is
    // floor(b log10 2) or one more.
    std::uint64_t doubleBits;
    std::memcpy(&doubleBits, &magnitude, sizeof doubleBits);
    const int b = int(doubleBits >> 52) - 1023;
    int exponent = (b * 78913) >> 18;
    double scaled = Scaled(magnitude, exponent);
    if (scaled >= 1000000.0) {
        ++exponent;
        scaled = Scaled(magnitude, exponent);
    }
    // The scaled value is within a few 1e-9 of the exact one (the power and
    // the product are rounded once each); a fraction that close to one half
    // could round either way.
    const std::int64_t whole = std::int64_t(scaled);
    const double fraction = scaled - double(whole);
    if (std::fabs(fraction - 0.5) < 1e-7) return LibraryText(text, value);
    unsigned digits = unsigned(whole) + (fraction > 0.5 ? 1u : 0u);
    if (digits == 1000000u) {
        digits = 100000u;
        ++exponent;
    }
    if (digits < 100000u || digits > 999999u) return LibraryText(text, value);

    // The six digits, then zeros: every piece below is copied in a fixed
    // size, which stays inside the ZaMDFloatTextMax characters of the text.
    char d[16];
    PutPair(d, digits / 10000u);
    PutPair(d + 2, digits / 100u % 100u);
    PutPair(d + 4, digits % 100u);
    std::memset(d + 6, '0', 10);
    int used = 6;
    while (used > 1 && d[used - 1] == '0') --used;

    if (exponent < -4 || exponent >= 6) {
        // At most "-d.ddddde-dd".
        p[0] = d[0];
        p[1] = '.';
        std::memcpy(p + 2, d + 1, 8);
        p += used > 1 ? used + 1 : 1;
        *p++ = 'e';
        unsigned e;
        if (exponent < 0) {
            *p++ = '-';
            e = unsigned(-exponent);
        } else {
            *p++ = '+';
            e = unsigned(exponent);
        }
        PutPair(p, e);
        p += 2;
    } else if (exponent >= 0) {
        // At most "-dddddd" and a point, the copies reach 14 characters.
        std::memcpy(p, d, 8);
        p += exponent + 1;
        if (used > exponent + 1) {
            *p = '.';
            std::memcpy(p + 1, d + exponent + 1, 8);
            p += used - exponent;
        }
    } else {
        // At most "-0.000dddddd".
        std::memcpy(p, "0.000000", 8);
        p += 1 - exponent;
        std::memcpy(p, d, 8);
        p += used;
    }
    return int(p - text);
}

int ZaMDAnyFloatText(char* text, float value)
{
    int length = ZaMDFloatText(text, value);
    return length > 0 ? length : LibraryText(text, value);
}

int ZaMDIntText(char* text, int value)
{
    char* p = text;
    unsigned n = unsigned(value);
    if (value < 0) {
        *p++ = '-';
        n = 0u - n;
    }
    int count = 1;
    for (unsigned limit = 10u; count < 10 && n >= limit; limit *= 10u) ++count;
    char* d = p + count;
    while (n >= 100u) {
        d -= 2;
        PutPair(d, n % 100u);
        n /= 100u;
    }
    if (n >= 10u)
        PutPair(d - 2, n);
    else
        d[-1] = char('0' + n);
    return int(p - text) + count;
}

#include "modelfiles/ZaMDNumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// 10^k for k from kLowestPower up, each the double nearest to it: every
// decimal exponent of a float and every scale a float needs.
constexpr int kLowestPower = -45;
constexpr double kPowers[] = {
    1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38,
    1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30,
    1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22,
    1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14,
    1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,
    1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,
    1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,
    1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,
    1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,
    1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,
    1e35,  1e36,  1e37,  1e38,  1e39,  1e40,  1e41,  1e42,
    1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,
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

constexpr unsigned kTens[] = {1u,      10u,      100u,      1000u,      10000u,
                              100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

inline void PutPair(char* p, unsigned n)
{
    std::memcpy(p, kPairs.text + 2 * n, 2);
}

// The eight decimal digits of n (below 10^8) as characters, with leading
// zeros, the first in the lowest byte. Worked out in lanes of one word:
// two halves of four digits, then four pairs, then eight digits.
inline std::uint64_t EightDigits(unsigned n)
{
    const std::uint64_t halves = std::uint64_t(n / 10000u) | std::uint64_t(n % 10000u) << 32;
    // v / 100 as (v * 5243) >> 19 holds for every v below 43699.
    const std::uint64_t hundreds = ((halves * 5243u) >> 19) & 0x0000007f0000007full;
    const std::uint64_t pairs = hundreds | (halves - hundreds * 100u) << 16;
    // v / 10 as (v * 103) >> 10 holds for every v below 179.
    const std::uint64_t tens = ((pairs * 103u) >> 10) & 0x000f000f000f000full;
    return tens | (pairs - tens * 10u) << 8 | 0x3030303030303030ull;
}

// The eight bytes of the word, lowest first.
inline void StoreWord(char* p, std::uint64_t word)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &word, 8);
    } else {
        for (int i = 0; i < 8; ++i) p[i] = char(word >> (8 * i));
    }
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

inline double Power(int k)
{
    return kPowers[k - kLowestPower];
}

} // namespace

int ZaMDFloatText(char* text, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (((bits >> 23) & 0xffu) == 0xffu) return 0;
    char* p = text;
    if (bits >> 31) *p++ = '-';
    if ((bits & 0x7fffffffu) == 0) {
        *p++ = '0';
        return int(p - text);
    }
    const double magnitude = std::fabs(double(value));
    // magnitude lies in [2^b, 2^(b + 1)), so its decimal exponent is
    // floor(b log10 2) or one more. A float equal to the double nearest a
    // power of ten may land one too high; the rounding below comes out the
    // same either way.
    std::uint64_t doubleBits;
    std::memcpy(&doubleBits, &magnitude, sizeof doubleBits);
    const int b = int(doubleBits >> 52) - 1023;
    int exponent = (b * 78913) >> 18;
    exponent += magnitude >= Power(exponent + 1) ? 1 : 0;
    // Within a few 1e-9 of the exact scaled value (the power and the
    // product are rounded once each); a fraction that close to one half
    // could round either way.
    const double scaled = magnitude * Power(5 - exponent);
    const std::int64_t whole = std::int64_t(scaled);
    const double fraction = scaled - double(whole);
    if (std::fabs(fraction - 0.5) < 1e-7) return LibraryText(text, value);
    unsigned digits = unsigned(whole) + (fraction > 0.5 ? 1u : 0u);
    if (digits == 1000000u) {
        digits = 100000u;
        ++exponent;
    }
    if (digits < 100000u || digits > 999999u) return LibraryText(text, value);

    // The six digits as characters in the low six bytes of a word, the
    // first digit lowest. Every piece below is stored as a whole word, of
    // which only the characters counted are kept; the stores stay inside
    // the ZaMDFloatTextMax characters.
    const std::uint64_t word = EightDigits(digits) >> 16;
    // The digits without their trailing zeros: up to the highest of the six
    // bytes that is no '0' (the first never is).
    const std::uint64_t nonZero = (word ^ 0x3030303030303030ull) & 0x0000ffffffffffffull;
    const int used = (63 - std::countl_zero(nonZero)) / 8 + 1;

    if (exponent < -4 || exponent >= 6) {
        // At most "-d.ddddde-dd".
        p[0] = char(word);
        p[1] = '.';
        StoreWord(p + 2, word >> 8);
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
        // At most "-dddddd" or "-ddddd.d"; the stores reach 15 characters.
        StoreWord(p, word);
        p += exponent + 1;
        if (used > exponent + 1) {
            *p = '.';
            StoreWord(p + 1, word >> (8 * (exponent + 1)));
            p += used - exponent;
        }
    } else {
        // At most "-0.000dddddd".
        StoreWord(p, 0x3030303030302e30ull);
        p += 1 - exponent;
        StoreWord(p, word);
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
    // The digit count from the bit length: floor(bits * log10 2) is the
    // count or one less.
    const int t = ((32 - std::countl_zero(n | 1u)) * 1233) >> 12;
    const int count = t + ((n | 1u) >= kTens[t] ? 1 : 0);
    if (n < 100000000u) {
        // Eight digits with leading zeros, the first lowest, shifted so that
        // the first significant digit comes first; the store of eight stays
        // inside the ZaMDIntTextMax characters.
        StoreWord(p, EightDigits(n) >> (8 * (8 - count)));
        return int(p - text) + count;
    }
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

/*
 * Converts between packed colours and their text. ZtScanColorText makes one forward pass that
 * checks the shape of the text first and converts the digits only afterwards. ZtColorFromText
 * builds on it and rejects anything around the colour, while ZtColorToText writes the '#' form,
 * which the scanner reads back.
 */
#include "foundation/geometry/ZtFColor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ZtFColor::~ZtFColor() = default;

namespace {

bool IsSpace(char c)
{
    // The cast matters because the ctype functions accept only unsigned char values and EOF; a
    // negative char would be undefined behaviour.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool ZtScanColorText(unsigned* value, int* start, int* end, const char* text)
{
    *end = 0;
    if (text == nullptr || std::strlen(text) < 1)
        return false;

    int pos = 0;
    while (text[pos] != '\0' && IsSpace(text[pos]))
        *end = ++pos;
    if (text[pos] == '\0')
        return false;

    const bool hash = text[pos] == '#';
    if (hash) {
        *start = pos;
        *end = ++pos;
        if (text[pos] == '\0')
            return false;
    } else if (text[pos] == '0') {
        *start = pos;
        *end = ++pos;
        // Only a lower-case x is accepted, so "0X10" fails here.
        if (text[pos] != 'x')
            return false;
        *end = ++pos;
        if (text[pos] == '\0')
            return false;
    } else {
        return false;
    }

    int digits = 0;
    while (IsHexDigit(text[pos])) {
        ++digits;
        *end = ++pos;
    }
    // "#fff" fails because '#' needs exactly six digits, while "0xf" passes.
    if (hash ? digits != 6 : digits < 1)
        return false;
    if (text[pos] != '\0' && !IsSpace(text[pos]))
        return false;

    if (hash) {
        unsigned red = 0, green = 0, blue = 0;
        // Six digits are certain by now, so each field reads exactly two: "#ff8000" gives 255, 128
        // and 0.
        if (std::sscanf(text + *start + 1, "%02x%02x%02x", &red, &green, &blue) != 3)
            return false;
        *value = red << 16 | green << 8 | blue;
    } else {
        // strtoul reads what "%lx" reads, but a number too large for it is
        // clamped instead of being undefined.
        const unsigned long number = std::strtoul(text + *start, nullptr, 16);
        *value = static_cast<unsigned>(number & 0xffffffffUL);
    }
    return true;
}

bool ZtColorFromText(unsigned* value, const char* text)
{
    unsigned colour = 0;
    int start = 0, end = 0;
    if (!ZtScanColorText(&colour, &start, &end, text))
        return false;
    // The span must cover the text: " #ff8000" spans 7 of 8 characters and fails.
    if (static_cast<size_t>(end - start) != std::strlen(text))
        return false;
    *value = colour;
    return true;
}

ZtStr ZtColorToText(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", (value >> 16) & 255u, (value >> 8) & 255u,
                  value & 255u);
    return ZtStr(text);
}

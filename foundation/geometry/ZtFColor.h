// Float colours and the text form of a packed colour.
//
// ZtFColor is red, green and blue as floats behind a virtual destructor, so
// that colour attributes can carry it as a second base.
//
// A packed colour is 0xRRGGBB in an unsigned: red in bits 16-23, green in
// 8-15, blue in 0-7. Its text is "#" with six hexadecimal digits, or "0x"
// with any hexadecimal number, whose low 32 bits are the value.
#ifndef MORLOX_FOUNDATION_GEOMETRY_ZTFCOLOR_H
#define MORLOX_FOUNDATION_GEOMETRY_ZTFCOLOR_H

#include "foundation/ZtStr.h"

class ZtFColor
{
public:
    ZtFColor() : red(0.0f), green(0.0f), blue(0.0f) {}
    ZtFColor(float r, float g, float b) : red(r), green(g), blue(b) {}
    ZtFColor(const ZtFColor& other) = default;
    virtual ~ZtFColor();

    ZtFColor& operator=(const ZtFColor& other) = default;

    float red;
    float green;
    float blue;
};

// Finds a colour at the front of text after leading white space. On success
// value receives the packed colour, start the index of its '#' or '0' and end
// the index just behind its last digit. end starts at 0 and follows the scan,
// so after a failure it tells how far the scan got; start is written only
// once a '#' or '0' was found. The colour must be followed by white space or
// the end of the text. Nothing is reported; the caller chooses a message.
bool ZtScanColorText(unsigned* value, int* start, int* end, const char* text);

// True only when the whole text is one colour, without surrounding blanks.
bool ZtColorFromText(unsigned* value, const char* text);

// "#rrggbb" in lower-case hexadecimal; bits above 23 are ignored.
ZtStr ZtColorToText(unsigned value);

#endif

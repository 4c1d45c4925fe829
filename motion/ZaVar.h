// ZaVar: the value of one system variable in a motion frame.
//
// A system variable is one of the numbers that drive the degrees of freedom
// of a model; a frame holds one ZaVar per variable, the variable with id i
// (counted from 1) at index i - 1. The value is a single-precision float,
// 0.0 unless given.
//
// ZaAnalyzedVar is the record an analysis stage hands over for one variable:
// a word of its own, which this library carries but never reads, and the
// value.
//
// write and read handle one value line of the text frame record: four
// blanks, the value in 9 columns with 8 significant digits, a blank and the
// variable id in 3 columns. Failures are posted on the process-wide error
// chain and answered with false.
#ifndef MORLOX_MOTION_ZAVAR_H
#define MORLOX_MOTION_ZAVAR_H

#include <cstdint>
#include <iosfwd>

struct ZaAnalyzedVar {
    std::int32_t info = 0;
    float value = 0.0f;
};

class ZaVar {
public:
    ZaVar() : value_(0.0f) {}
    ZaVar(float value) : value_(value) {}
    explicit ZaVar(const ZaAnalyzedVar& analyzed) : value_(analyzed.value) {}

    float value() const { return value_; }
    void setValue(float value) { value_ = value; }

    // Compares as floats: a NaN equals nothing, not even itself.
    bool operator==(const ZaVar& other) const { return value_ == other.value_; }
    bool operator!=(const ZaVar& other) const { return !(*this == other); }

    // Writes the value line for the variable with the given id. The stream's
    // adjustment is kept; precision and flags are as before afterwards.
    bool write(std::ostream& os, int id) const;

    // Reads a value line that should carry the given id, and skips the rest
    // of the line. A line with another id still gives its value, but the
    // mismatch is posted and the read answers false. When extraction fails
    // nothing is stored; with endOfValues given, that failure is taken as
    // the end of a list of values of open length: nothing is posted and
    // *endOfValues is set (it is cleared otherwise).
    bool read(std::istream& is, int id, bool* endOfValues = nullptr);

private:
    float value_;
};

#endif

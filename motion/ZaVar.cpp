/*
 * Turns one variable's value into a line of text and back. Both directions use the layout value,
 * then id, and report trouble through ZtPostError and a false result. The id is not stored with
 * the value: the caller names it when writing, and names the one it expects when reading.
 */
#include "motion/ZaVar.h"

#include <ios>
#include <istream>
#include <limits>
#include <ostream>

#include "foundation/ZtError.h"

bool ZaVar::write(std::ostream& os, int id) const
{
    const std::streamsize oldPrecision = os.precision();
    const std::ios_base::fmtflags oldFlags = os.flags();
    os << "    ";
    // With no floatfield bit and 8 digits, 0.1f widened to double prints as 0.1 rather than
    // 0.100000001.
    os.unsetf(std::ios_base::floatfield);
    os.precision(8);
    os.width(9);
    os << double(value_);
    os.precision(oldPrecision);
    os.flags(oldFlags);
    if (!os) {
        ZtPostError("Unable to write system variable value.");
        return false;
    }
    os << ' ';
    os.width(3);
    os << id;
    if (!os) {
        ZtPostError("Unable to write system variable id.");
        return false;
    }
    os << '\n';
    if (!os) {
        ZtPostError("Unable to write system variable id.");
        return false;
    }
    return true;
}

bool ZaVar::read(std::istream& is, int id, bool* endOfValues)
{
    if (endOfValues)
        *endOfValues = false;
    double value = 0.0;
    int readId = 0;
    is >> value >> readId;
    if (!is) {
        if (endOfValues) {
            *endOfValues = true;
            return false;
        }
        ZtPostError("Error reading file");
        return false;
    }
    bool ok = true;
    if (readId != id) {
        ZtPostError("Invalid id for system variable %d.", id);
        ok = false;
    }
    // The whole rest of the line goes, however long it is. A last line that
    // ends with the input is read like any other.
    if (!is.eof())
        is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    // Running out of input while skipping sets eofbit alone, so a missing final newline passes.
    if (is.bad()) {
        ZtPostError("Error reading file");
        return false;
    }
    value_ = float(value);
    return ok;
}

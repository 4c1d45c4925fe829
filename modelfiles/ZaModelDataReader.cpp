/*
 * Runs the header checks in file order, magic line, 'v', then number, and stops at the first
 * failure with one posted error.
 */
#include "modelfiles/ZaModelDataReader.h"

#include <cmath>

#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"

namespace {

constexpr const char* kMagic = "Orv Graphic Model File";
constexpr double kSupportedVersion = 2.0;

}  // namespace

bool ZaCheckModelDataHeader(std::istream& in, float* version)
{
    char line[80];
    // At most 79 characters fit; a longer line sets failbit and counts as unreadable.
    in.getline(line, sizeof line);
    if (in.bad() || in.fail()) {
        ZtPostError("Unable to read from file.");
        return false;
    }
    const std::size_t magicLength = std::char_traits<char>::length(kMagic);
    // Only the beginning of the line must match, so a trailing carriage return does no harm.
    if (std::char_traits<char>::compare(line, kMagic, magicLength) != 0 ||
        std::char_traits<char>::length(line) < magicLength) {
        ZtPostError("Invalid datafile type.");
        return false;
    }
    char v = 0;
    if (!(in >> v)) {
        ZtPostError("Unable to read version identifier.");
        return false;
    }
    if (v != 'v') {
        ZtPostError("Version identifier not found.");
        return false;
    }
    double number = 0.0;
    if (!(in >> number)) {
        ZtPostError("Unable to read datafile version number.");
        return false;
    }
    // With 2.0 supported, 2.1 fails the first test and 1.9 the second, its floor being 1.
    if (number > kSupportedVersion || std::floor(number) != std::floor(kSupportedVersion)) {
        ZtPostError("Unsupported datafile version %.2f. Application supports version %.2f.", number,
                    kSupportedVersion);
        return false;
    }
    if (version)
        *version = static_cast<float>(number);
    return true;
}

bool ZaModelDataFileVersion(const char* fileName, float* version)
{
    ZtCompIFStream in(fileName);
    if (!in.good())
        return false;
    const bool valid = ZaCheckModelDataHeader(in, version);
    if (in.compressed()) {
        char piece[1024];
        // A short last read fails but still has a count: 2500 remaining bytes come as 1024, 1024,
        // 452, then 0 ends the loop.
        while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        }
    }
    in.close();
    return valid;
}

#include "model/ZaTexture.h"

#include <cctype>
#include <istream>
#include <ostream>
#include <string>

#include "foundation/ZtError.h"

ZaTexture::ZaTexture() : marker(kMarker), imageKind(FileImage), type(Decal2D), unit(-1) {}

ZaTexture::ZaTexture(const ZaTexture& other)
    : marker(kMarker),
      imageKind(other.imageKind),
      type(other.type),
      unit(other.unit),
      fileName(other.fileName),
      alphaOverrideImage(other.alphaOverrideImage)
{
}

ZaTexture& ZaTexture::operator=(const ZaTexture& other)
{
    if (this == &other) return *this;
    imageKind = other.imageKind;
    type = other.type;
    unit = other.unit;
    fileName = other.fileName;
    alphaOverrideImage = other.alphaOverrideImage;
    return *this;
}

ZaTexture::~ZaTexture()
{
    // A volatile store: the optimiser may not drop it as a store into a
    // dying object.
    *static_cast<volatile uint64_t*>(&marker) = 0;
}

bool ZaTexture::operator==(const ZaTexture& other) const
{
    return imageKind == other.imageKind && type == other.type && unit == other.unit &&
           fileName == other.fileName && alphaOverrideImage == other.alphaOverrideImage;
}

bool ZaTexture::write(std::ostream& out) const
{
    if (imageKind != FileImage && imageKind != ExplicitImage) {
        ZtPostError("Unknown texture image kind %d.", imageKind);
        return false;
    }
    const char* name = fileName.cStr();
    int length = fileName.length();
    if (imageKind == FileImage) {
        for (int i = 0; i < length; ++i) {
            if (name[i] == '\n') {
                ZtPostError("A texture file name holding a line feed cannot be written.");
                ZtPostError("Unable to write texture file name.");
                return false;
            }
        }
    }

    out << "100 ";
    if (!out) {
        ZtPostError("Unable to write texture type id.");
        return false;
    }
    if (imageKind == FileImage) {
        // The reader takes the character behind a backslash literally, so
        // only the delimiter and the backslash itself need one.
        std::string quoted;
        quoted.reserve(static_cast<size_t>(length) + 2);
        quoted += '"';
        for (int i = 0; i < length; ++i) {
            if (name[i] == '\\' || name[i] == '"') quoted += '\\';
            quoted += name[i];
        }
        quoted += '"';
        out << "1 " << quoted << '\n';
        if (!out) {
            ZtPostError("Unable to write texture file name.");
            return false;
        }
    } else {
        out << "2\n[\n  EXPLICIT IMAGE OUTPUT NOT IMPLEMENTED\n]\n";
        if (!out) {
            ZtPostError("Unable to write explicit texture image data.");
            return false;
        }
    }
    out << "-1\n";
    if (!out) {
        ZtPostError("Unable to write end of texture image specification.");
        return false;
    }
    return true;
}

namespace {

// The name between a delimiter (the first character that is not white
// space) and its next occurrence; a backslash takes the next character
// literally. Null when a line feed comes first; null with an error posted
// when the stream gives out (failed is then set).
ZtStr ZaReadQuotedName(std::istream& in, bool& failed)
{
    failed = true;
    char c = 0;
    do {
        if (!in.get(c)) {
            ZtPostError("Unable to read character.");
            return ZtStr();
        }
    } while (std::isspace(static_cast<unsigned char>(c)));
    const char delimiter = c;
    std::string name;
    for (;;) {
        if (!in.get(c)) {
            ZtPostError("Unable to read character.");
            return ZtStr();
        }
        if (c == delimiter) break;
        if (c == '\\') {
            if (!in.get(c)) {
                ZtPostError("Unable to read character.");
                return ZtStr();
            }
        }
        if (c == '\n') {
            failed = false;
            return ZtStr();
        }
        name += c;
    }
    failed = false;
    return ZtStr(name.data(), static_cast<int>(name.size()));
}

}  // namespace

bool ZaTexture::read(std::istream& in)
{
    int specification = 0;
    if (!(in >> specification)) {
        ZtPostError("Unable to read texture image specification.");
        return false;
    }
    if (specification == 2) {
        imageKind = ExplicitImage;
        ZtPostError("Explicit texture images not implemented.");
        return false;
    }
    if (specification != 1) {
        ZtPostError("Unknown texture image specification.");
        return false;
    }
    imageKind = FileImage;
    bool failed = false;
    fileName = ZaReadQuotedName(in, failed);
    if (failed) {
        ZtPostError("Unable to read texture file name.");
        return false;
    }
    if (fileName.isNull()) {
        ZtPostError("Unterminated texture file name.");
        return false;
    }
    // Texture parameters are not kept; their type numbers run up to -1.
    for (;;) {
        int parameter = 0;
        if (!(in >> parameter)) {
            ZtPostError("Unable to read texture parameter type.");
            return false;
        }
        if (parameter == -1) break;
    }
    return true;
}

// A texture of a material: the image it shows and how it is mapped.
//
// The image is either a file named by fileName (imageKind 0) or an explicit
// image (imageKind 1) whose contents are not held. In the object-stream
// material record a texture is its image specification, which carries the
// image only: type, unit and the alpha override image are not written and
// read back as 0, -1 and null.
#ifndef MORLOX_MODEL_ZATEXTURE_H
#define MORLOX_MODEL_ZATEXTURE_H

#include <cstdint>
#include <iosfwd>

#include "foundation/ZtStr.h"

class ZaTexture
{
public:
    static constexpr uint64_t kMarker = 0x9827a;
    enum { FileImage = 0, ExplicitImage = 1 };
    enum { Decal2D = 0, Env2D = 1, CubeEnv = 2 };

    ZaTexture();
    ZaTexture(const ZaTexture& other);
    ZaTexture& operator=(const ZaTexture& other);
    ~ZaTexture();

    bool operator==(const ZaTexture& other) const;
    bool operator!=(const ZaTexture& other) const { return !(*this == other); }

    // The image specification, from "100" to its closing "-1". A backslash
    // or double quote in the file name is escaped with a backslash, as the
    // reader expects; a name holding a line feed cannot be written.
    bool write(std::ostream& out) const;
    // Reads what follows the code 100.
    bool read(std::istream& in);

    uint64_t marker;
    int imageKind;
    int type;
    int unit;
    ZtStr fileName;
    ZtStr alphaOverrideImage;
};

#endif

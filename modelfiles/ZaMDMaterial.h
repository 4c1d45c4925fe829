#ifndef ZA_MD_MATERIAL_H
#define ZA_MD_MATERIAL_H

// The MATERIAL record of the text model data, its colours and its TEXTURE
// blocks.
//
// Every colour and scalar is optional: a null value is not written and is
// left to the defaults of whoever builds a runtime material from the
// record. Textures are held by value in file order. Copies are field by
// field; strings share their buffers.
//
// The write members are the section writers of the text form; they live
// with the rest of the writer in ZaModelDataWriter.cpp.

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtNullable.h"
#include "foundation/ZtStr.h"

class ZaMDColor {
  public:
    ZaMDColor() : red(0.0f), green(0.0f), blue(0.0f) {}
    ZaMDColor(float r, float g, float b) : red(r), green(g), blue(b) {}

    float red;
    float green;
    float blue;
};

class ZaMDTexture {
  public:
    // The kinds of texture; the format's default is a decal.
    enum Type { Decal2D = 0, Environment2D = 1, CubeEnvironment = 2 };

    ZaMDTexture() : type(Decal2D), unit(-1) {}

    // Writes the TEXTURE block indented by two; the names are written with
    // the data directory contracted to its variable.
    void write(std::ostream& out) const;

    ZtStr name;
    // Null when the texture has no alpha-override image.
    ZtStr alphaOverrideImage;
    int type;
    // Written only when greater than 0.
    int unit;
};

class ZaMDMaterial {
  public:
    // Writes the MATERIAL section; failures are posted on ztErrors.
    void write(std::ostream& out) const;

    ZtStr name;
    ZtNullable<ZaMDColor> emission;
    ZtNullable<ZaMDColor> ambient;
    ZtNullable<ZaMDColor> diffuse;
    ZtNullable<ZaMDColor> specular;
    ZtNullable<float> shininess;
    ZtNullable<float> alpha;
    ZtDArray<ZaMDTexture> textures;
};

#endif

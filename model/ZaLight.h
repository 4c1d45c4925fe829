// Lights of the runtime model.
//
// A light is an id, an on/off status and a list of light attributes
// (Za_LightAttr) that it owns: colours, a position, a spot direction and
// spot parameters. Copies keep only the attributes a light uses (local
// viewer and attenuation belong to the lighting model and are dropped). The
// presets fill a light as a point, directional, spot or ambient light.
//
// In the object stream a light is an 'I' record: the id and status, then
// one line per attribute closed by a line "0". The record carries diffuse,
// ambient, position, spot direction and spot parameters only.
#ifndef MORLOX_MODEL_ZALIGHT_H
#define MORLOX_MODEL_ZALIGHT_H

#include <iosfwd>

#include "foundation/ZtList.h"
#include "model/ZaLightAttr.h"

class ZaLight
{
public:
    ZaLight();
    ZaLight(const ZaLight& other);
    // The same result as a copy; the first two flag bytes stay.
    ZaLight& operator=(const ZaLight& other);
    virtual ~ZaLight();

    void clear();
    // Appends a copy for kinds 0, 1, 2, 3, 5, 6 and 7; other kinds add
    // nothing.
    void addAttribute(const Za_LightAttr& attr);

    // The first attribute of the kind in list order, or null.
    Za_LightAttr* findAttribute(int kind) const;
    ZaLightDiffuseAttr* diffuseAttr() const;
    ZaLightSpecularAttr* specularAttr() const;
    ZaLightPosAttr* positionAttr() const;
    ZaLightAttenuationAttr* attenuationAttr() const;
    ZaLightSpotDirectionAttr* spotDirectionAttr() const;
    ZaLightSpotLightAttr* spotLightAttr() const;

    void addPointLightAttributes();
    void addDirectionalLightAttributes();
    void addSpotLightAttributes();
    void addAmbientLightAttributes();

    // The record after its letter; ends at the first error.
    bool read(std::istream& in);
    bool write(std::ostream& out) const;

    int id;
    bool on;
    unsigned char flag1;
    unsigned char flag2;
    unsigned char flag3;
    ZtList<Za_LightAttr*> attributes;

private:
    void copyAttributesFrom(const ZaLight& other);
};

#endif

// The lighting model of the runtime model: scene-wide lighting settings.
//
// A lighting model is an id, an on/off status and a list of light
// attributes (Za_LightAttr) that it owns; it uses the ambient colour, the
// local-viewer value and the attenuation, and copies keep only those.
//
// In the object stream it is a 'G' record: the id and status, then one line
// per attribute closed by a line "0". The record carries the first two
// attenuation values; the third reads back as 0.
#ifndef MORLOX_MODEL_ZALIGHTINGMODEL_H
#define MORLOX_MODEL_ZALIGHTINGMODEL_H

#include <iosfwd>

#include "foundation/ZtList.h"
#include "model/ZaLightAttr.h"

class ZaLightingModel
{
public:
    ZaLightingModel();
    ZaLightingModel(const ZaLightingModel& other);
    ZaLightingModel& operator=(const ZaLightingModel& other);
    virtual ~ZaLightingModel();

    void clear();
    // Appends a copy of an attribute of any kind 0 to 7.
    void addAttribute(const Za_LightAttr& attr);
    // The first ambient attribute, or null.
    ZaLightAmbientAttr* ambientAttr() const;

    // The record after its letter; ends at the first error.
    bool read(std::istream& in);
    bool write(std::ostream& out) const;

    int id;
    bool on;
    ZtList<Za_LightAttr*> attributes;

private:
    void copyAttributesFrom(const ZaLightingModel& other);
};

#endif

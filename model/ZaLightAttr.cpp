/*
 * Copies light attributes, packs them into floats and handles the stream text that lights and
 * lighting models share. Copying selects the concrete class by kind, while packed data is labelled
 * by code. The header functions and the value reader post a message supplied by the caller; the
 * value writer leaves the stream check to its caller.
 */
#include "model/ZaLightAttr.h"

#include <istream>
#include <ostream>

#include "foundation/ZtError.h"

Za_LightAttr::~Za_LightAttr() = default;
Za_LightRGBAttr::~Za_LightRGBAttr() = default;
Za_LightVectorAttr::~Za_LightVectorAttr() = default;
ZaLightPosAttr::~ZaLightPosAttr() = default;
ZaLightLocalViewerAttr::~ZaLightLocalViewerAttr() = default;
ZaLightAttenuationAttr::~ZaLightAttenuationAttr() = default;
ZaLightSpotLightAttr::~ZaLightSpotLightAttr() = default;

namespace {

template <class T>
Za_LightAttr* ZaCopyAs(const Za_LightAttr& attr)
{
    // A kind that disagrees with the real class yields null here instead of a copy of the wrong
    // type.
    const T* typed = dynamic_cast<const T*>(&attr);
    return typed ? new T(*typed) : nullptr;
}

}  // namespace

// The caller owns the new object.
Za_LightAttr* ZaCopyLightAttr(const Za_LightAttr& attr)
{
    switch (attr.kind) {
    case Za_LightAttr::Diffuse: return ZaCopyAs<ZaLightDiffuseAttr>(attr);
    case Za_LightAttr::Ambient: return ZaCopyAs<ZaLightAmbientAttr>(attr);
    case Za_LightAttr::Specular: return ZaCopyAs<ZaLightSpecularAttr>(attr);
    case Za_LightAttr::Position: return ZaCopyAs<ZaLightPosAttr>(attr);
    case Za_LightAttr::LocalViewer: return ZaCopyAs<ZaLightLocalViewerAttr>(attr);
    case Za_LightAttr::Attenuation: return ZaCopyAs<ZaLightAttenuationAttr>(attr);
    case Za_LightAttr::SpotDirection: return ZaCopyAs<ZaLightSpotDirectionAttr>(attr);
    case Za_LightAttr::SpotLight: return ZaCopyAs<ZaLightSpotLightAttr>(attr);
    default: return nullptr;
    }
}

// Needs room for four floats: an ambient colour (0.5,0,0) becomes 2, 0.5, 0, 0. The returned
// pointer is where the next attribute can be packed.
float* Za_LightRGBAttr::pack(float* buffer) const
{
    *buffer++ = static_cast<float>(code());
    *buffer++ = red;
    *buffer++ = green;
    *buffer++ = blue;
    return buffer;
}

float* Za_LightVectorAttr::pack(float* buffer) const
{
    *buffer++ = static_cast<float>(code());
    *buffer++ = x;
    *buffer++ = y;
    *buffer++ = z;
    return buffer;
}

// One float longer than a colour or vector, because of w: five in all.
float* ZaLightPosAttr::pack(float* buffer) const
{
    *buffer++ = static_cast<float>(code());
    *buffer++ = x;
    *buffer++ = y;
    *buffer++ = z;
    *buffer++ = w;
    return buffer;
}

float* ZaLightLocalViewerAttr::pack(float* buffer) const
{
    *buffer++ = static_cast<float>(code());
    *buffer++ = value;
    return buffer;
}

// The quadratic value is left out, so (1,0,0) packs as 202, 1, 0.
float* ZaLightAttenuationAttr::pack(float* buffer) const
{
    *buffer++ = static_cast<float>(code());
    *buffer++ = constant;
    *buffer++ = linear;
    return buffer;
}

float* ZaLightSpotLightAttr::pack(float* buffer) const
{
    *buffer++ = static_cast<float>(code());
    *buffer++ = exponent;
    *buffer++ = cutoff;
    return buffer;
}

// The copies keep the order of the source list and belong to the owner of the target list. An
// attribute that cannot be copied is dropped without a message.
void ZaCopyLightAttrs(const ZtList<Za_LightAttr*>& from, ZtList<Za_LightAttr*>& to, bool (*keep)(int kind))
{
    for (ZtList<Za_LightAttr*>::ConstRange r(from); !r.atEnd(); r.next()) {
        const Za_LightAttr* a = *r;
        if (a == nullptr || !keep(a->kind)) continue;
        if (Za_LightAttr* copy = ZaCopyLightAttr(*a)) to.append(copy);
    }
}

// Tag I, id 7 and a light that is on give the line "I   7   1".
bool ZaWriteLightHeader(std::ostream& out, const char* tag, int id, bool on, const char* failure)
{
    out << tag << "   " << id << "   " << (on ? 1 : 0) << '\n';
    out.flush();
    if (out) return true;
    ZtPostError("%s", failure);
    return false;
}

// Expects the tag to have been consumed already. If the status fails, the id has been stored but
// the on flag is unchanged.
bool ZaReadLightHeader(std::istream& in, int& id, bool& on, const char* idFailure, const char* statusFailure)
{
    if (!(in >> id)) {
        ZtPostError("%s", idFailure);
        return false;
    }
    int status = 0;
    if (!(in >> status)) {
        ZtPostError("%s", statusFailure);
        return false;
    }
    // Any nonzero status counts as on.
    on = status != 0;
    return true;
}

void ZaWriteLightValues(std::ostream& out, int code, const float* values, int count)
{
    out << code;
    for (int i = 0; i < count; ++i) out << "   " << double(values[i]);
    out << '\n';
    out.flush();
}

// Values are stored one at a time, so those before a failing one have already been overwritten.
bool ZaReadLightValues(std::istream& in, float* values, int count, const char* failure)
{
    for (int i = 0; i < count; ++i) {
        double d = 0.0;
        if (!(in >> d)) {
            ZtPostError("%s", failure);
            return false;
        }
        values[i] = static_cast<float>(d);
    }
    return true;
}

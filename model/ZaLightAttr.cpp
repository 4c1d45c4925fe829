#include "model/ZaLightAttr.h"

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
    const T* typed = dynamic_cast<const T*>(&attr);
    return typed ? new T(*typed) : nullptr;
}

}  // namespace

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

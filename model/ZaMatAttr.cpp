/*
 * Packs material attributes into floats and copies values between attributes of the same branch,
 * colour or scalar.
 */
#include "model/ZaMatAttr.h"

Za_MatAttr::~Za_MatAttr() = default;
Za_MatRGBAttr::~Za_MatRGBAttr() = default;
Za_MatFAttr::~Za_MatFAttr() = default;

float* Za_MatRGBAttr::pack(float* buffer) const
{
    *buffer++ = static_cast<float>(typeId());
    *buffer++ = red;
    *buffer++ = green;
    *buffer++ = blue;
    return buffer;
}

void Za_MatRGBAttr::assign(const Za_MatAttr& other)
{
    // The pointer cast gives null on a mismatch, where a reference cast would throw.
    const Za_MatRGBAttr* colour = dynamic_cast<const Za_MatRGBAttr*>(&other);
    if (colour == nullptr) return;
    red = colour->red;
    green = colour->green;
    blue = colour->blue;
}

// An alpha of 0.5 packs as 7, 0.5.
float* Za_MatFAttr::pack(float* buffer) const
{
    *buffer++ = static_cast<float>(typeId());
    *buffer++ = value;
    return buffer;
}

void Za_MatFAttr::assign(const Za_MatAttr& other)
{
    const Za_MatFAttr* scalar = dynamic_cast<const Za_MatFAttr*>(&other);
    if (scalar == nullptr) return;
    // The kind is left alone, so the attribute keeps its role.
    value = scalar->value;
}

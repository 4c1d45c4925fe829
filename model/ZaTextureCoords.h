// Texture coordinates of one corner of a textured polygon or mesh.
#ifndef MORLOX_MODEL_ZATEXTURECOORDS_H
#define MORLOX_MODEL_ZATEXTURECOORDS_H

#include <cstdint>

class ZaTextureCoords
{
public:
    static constexpr uint64_t kMarker = 0x97819;

    ZaTextureCoords() : marker(kMarker), u(0.0f), v(0.0f) {}
    ZaTextureCoords(float pu, float pv) : marker(kMarker), u(pu), v(pv) {}
    ZaTextureCoords(const ZaTextureCoords& other) : marker(kMarker), u(other.u), v(other.v) {}
    ZaTextureCoords& operator=(const ZaTextureCoords& other)
    {
        u = other.u;
        v = other.v;
        return *this;
    }
    ~ZaTextureCoords();

    // Exact comparison of u and v; not-a-number is never equal.
    bool operator==(const ZaTextureCoords& other) const { return u == other.u && v == other.v; }
    bool operator!=(const ZaTextureCoords& other) const { return !(*this == other); }

    uint64_t marker;
    float u;
    float v;
};

#endif

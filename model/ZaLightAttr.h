// Light attributes: the colours, position, spot parameters, local viewer and
// attenuation that describe a light (ZaLight) or a lighting model
// (ZaLightingModel).
//
// Every attribute carries a kind number (0 to 7, fixed by its class) that
// owners dispatch on when they copy or write attributes, and a code, its
// number in the object stream and in the packed float form. Diffuse and
// specular colours share code 101.
//
// Attributes are heap objects owned by the light or lighting model that
// lists them.
#ifndef MORLOX_MODEL_ZALIGHTATTR_H
#define MORLOX_MODEL_ZALIGHTATTR_H

#include <iosfwd>

#include "foundation/ZtList.h"
#include "foundation/geometry/ZtFColor.h"
#include "foundation/geometry/ZtHomogenCoord.h"
#include "foundation/geometry/ZtPoint.h"

class Za_LightAttr
{
public:
    enum {
        Diffuse = 0,
        Ambient = 1,
        Specular = 2,
        Position = 3,
        LocalViewer = 4,
        Attenuation = 5,
        SpotDirection = 6,
        SpotLight = 7
    };

    explicit Za_LightAttr(int k) : kind(k) {}
    virtual ~Za_LightAttr();

    virtual int code() const = 0;
    // Writes the code as a float, then the values; returns the position
    // behind them.
    virtual float* pack(float* buffer) const = 0;

    int kind;

protected:
    Za_LightAttr(const Za_LightAttr&) = default;
    Za_LightAttr& operator=(const Za_LightAttr&) = default;
};

// A new copy of the attribute made by its kind: the class that the kind
// stands for, with the same values. Null for a kind outside 0 to 7 and for
// an attribute whose class is not the one its kind stands for.
Za_LightAttr* ZaCopyLightAttr(const Za_LightAttr& attr);

// Appends to the list copies of the attributes in from whose kind keep
// accepts; null entries are passed over.
void ZaCopyLightAttrs(const ZtList<Za_LightAttr*>& from, ZtList<Za_LightAttr*>& to, bool (*keep)(int kind));

// The stream form shared by lights and lighting models: a tag line with the
// id and the on/off flag, then one line an attribute (its code and values,
// three blanks apart), then a 0.
bool ZaWriteLightHeader(std::ostream& out, const char* tag, int id, bool on, const char* failure);
bool ZaReadLightHeader(std::istream& in, int& id, bool& on, const char* idFailure, const char* statusFailure);
void ZaWriteLightValues(std::ostream& out, int code, const float* values, int count);
// Reads count numbers as doubles into floats; without them, failure is
// posted and the result is false.
bool ZaReadLightValues(std::istream& in, float* values, int count, const char* failure);

class Za_LightRGBAttr : public Za_LightAttr, public ZtFColor
{
public:
    Za_LightRGBAttr(int kind, float r, float g, float b) : Za_LightAttr(kind), ZtFColor(r, g, b) {}
    ~Za_LightRGBAttr() override;

    float* pack(float* buffer) const override;
};

class Za_LightVectorAttr : public Za_LightAttr, public ZtPoint
{
public:
    Za_LightVectorAttr(int kind, float px, float py, float pz) : Za_LightAttr(kind), ZtPoint(px, py, pz) {}
    ~Za_LightVectorAttr() override;

    float* pack(float* buffer) const override;
};

class ZaLightDiffuseAttr : public Za_LightRGBAttr
{
public:
    static constexpr int kCode = 101;
    explicit ZaLightDiffuseAttr(float r = 0.0f, float g = 0.0f, float b = 0.0f) : Za_LightRGBAttr(Diffuse, r, g, b) {}
    int code() const override { return kCode; }
};

class ZaLightAmbientAttr : public Za_LightRGBAttr
{
public:
    static constexpr int kCode = 2;
    explicit ZaLightAmbientAttr(float r = 0.0f, float g = 0.0f, float b = 0.0f) : Za_LightRGBAttr(Ambient, r, g, b) {}
    int code() const override { return kCode; }
};

class ZaLightSpecularAttr : public Za_LightRGBAttr
{
public:
    static constexpr int kCode = 101;
    explicit ZaLightSpecularAttr(float r = 0.0f, float g = 0.0f, float b = 0.0f) : Za_LightRGBAttr(Specular, r, g, b) {}
    int code() const override { return kCode; }
};

// w = 0 makes a direction, w = 1 a point.
class ZaLightPosAttr : public Za_LightAttr, public ZtHomogenCoord
{
public:
    static constexpr int kCode = 102;
    explicit ZaLightPosAttr(float px = 0.0f, float py = 0.0f, float pz = 0.0f, float pw = 0.0f)
        : Za_LightAttr(Position), ZtHomogenCoord(px, py, pz, pw)
    {
    }
    ~ZaLightPosAttr() override;
    int code() const override { return kCode; }
    float* pack(float* buffer) const override;
};

class ZaLightLocalViewerAttr : public Za_LightAttr
{
public:
    static constexpr int kCode = 201;
    explicit ZaLightLocalViewerAttr(float v = 0.0f) : Za_LightAttr(LocalViewer), value(v) {}
    ~ZaLightLocalViewerAttr() override;
    int code() const override { return kCode; }
    float* pack(float* buffer) const override;

    float value;
};

// The object stream and the packed form carry the first two values only.
class ZaLightAttenuationAttr : public Za_LightAttr
{
public:
    static constexpr int kCode = 202;
    explicit ZaLightAttenuationAttr(float c = 0.0f, float l = 0.0f, float q = 0.0f)
        : Za_LightAttr(Attenuation), constant(c), linear(l), quadratic(q)
    {
    }
    ~ZaLightAttenuationAttr() override;
    int code() const override { return kCode; }
    float* pack(float* buffer) const override;

    float constant;
    float linear;
    float quadratic;
};

class ZaLightSpotDirectionAttr : public Za_LightVectorAttr
{
public:
    static constexpr int kCode = 103;
    explicit ZaLightSpotDirectionAttr(float px = 0.0f, float py = 0.0f, float pz = 0.0f)
        : Za_LightVectorAttr(SpotDirection, px, py, pz)
    {
    }
    int code() const override { return kCode; }
};

class ZaLightSpotLightAttr : public Za_LightAttr
{
public:
    static constexpr int kCode = 104;
    explicit ZaLightSpotLightAttr(float e = 0.0f, float c = 0.0f) : Za_LightAttr(SpotLight), exponent(e), cutoff(c) {}
    ~ZaLightSpotLightAttr() override;
    int code() const override { return kCode; }
    float* pack(float* buffer) const override;

    float exponent;
    float cutoff;
};

#endif

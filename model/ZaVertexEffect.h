// Vertex effects: deformations that move a vertex when the model is
// animated.
//
// Flex effects bind a vertex to its body's parent (flex) or to a named body
// (flex2) with a weight; blend effects hold one slider's blend-shape
// difference vector; morph and bulge effects are older parametric
// deformations. Effects live on the heap and are owned by the vertex that
// lists them.
//
// Each effect reads and writes only its own data in the object stream; the
// vertex writes the stream code in front of it. The object stream has no
// code for blend effects, so their read and write do nothing: blend effects
// live in the text model data only.
//
// Blend effects copy their slider names as shared strings, so that the
// effects of one slider on many vertices hold one text between them.
#ifndef MORLOX_MODEL_ZAVERTEXEFFECT_H
#define MORLOX_MODEL_ZAVERTEXEFFECT_H

#include <cstdint>
#include <iosfwd>

#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtPoint.h"

class Za_VertexEffect
{
public:
    static constexpr uint64_t kMarker = 0x821714;
    // The type numbers of the concrete effects.
    enum { MorphL1V2 = 0, Bulge = 1, Flex = 2, Flex2 = 3, Blend = 4 };

    virtual ~Za_VertexEffect();

    virtual bool read(std::istream& in) = 0;
    virtual bool write(std::ostream& out) const = 0;
    virtual Za_VertexEffect* clone() const = 0;

    // The number that announces an effect of the given type in a vertex of
    // the object stream, -1 for a type that has none (blend). Morph and
    // bulge swap their numbers there.
    static int streamCode(int type);

    uint64_t marker;
    int type;

protected:
    explicit Za_VertexEffect(int t) : marker(kMarker), type(t) {}
    Za_VertexEffect(const Za_VertexEffect& other) : marker(kMarker), type(other.type) {}
    Za_VertexEffect& operator=(const Za_VertexEffect& other)
    {
        type = other.type;
        return *this;
    }
};

class ZaVertexMorphL1V2Effect : public Za_VertexEffect
{
public:
    static constexpr int kStreamCode = 1;

    ZaVertexMorphL1V2Effect() : Za_VertexEffect(MorphL1V2), vn(0), lv(0.0f), uv(0.0f) {}
    ZaVertexMorphL1V2Effect(const ZaVertexMorphL1V2Effect& other) = default;
    ZaVertexMorphL1V2Effect& operator=(const ZaVertexMorphL1V2Effect& other) = default;

    // op x, y, z, then vn, lv, uv, three blanks apart, and a line feed.
    bool read(std::istream& in) override;
    bool write(std::ostream& out) const override;
    Za_VertexEffect* clone() const override { return new ZaVertexMorphL1V2Effect(*this); }

    ZtPoint op;
    int vn;
    float lv;
    float uv;
};

class ZaVertexBulgeEffect : public Za_VertexEffect
{
public:
    static constexpr int kStreamCode = 0;

    ZaVertexBulgeEffect() : Za_VertexEffect(Bulge), br(0.0f), vn(0), fv(0.0f) {}
    ZaVertexBulgeEffect(const ZaVertexBulgeEffect& other) = default;
    ZaVertexBulgeEffect& operator=(const ZaVertexBulgeEffect& other) = default;

    // bo x, y, z, bc x, y, z, br, vn, fv, three blanks apart, and a line feed.
    bool read(std::istream& in) override;
    bool write(std::ostream& out) const override;
    Za_VertexEffect* clone() const override { return new ZaVertexBulgeEffect(*this); }

    ZtPoint bo;
    ZtPoint bc;
    float br;
    int vn;
    float fv;
};

class ZaVertexFlexEffect : public Za_VertexEffect
{
public:
    static constexpr int kStreamCode = 2;

    explicit ZaVertexFlexEffect(float w = 0.0f) : Za_VertexEffect(Flex), weight(w) {}
    ZaVertexFlexEffect(const ZaVertexFlexEffect& other) = default;
    ZaVertexFlexEffect& operator=(const ZaVertexFlexEffect& other) = default;

    // The weight.
    bool read(std::istream& in) override;
    bool write(std::ostream& out) const override;
    Za_VertexEffect* clone() const override { return new ZaVertexFlexEffect(*this); }

    float weight;
};

class ZaVertexFlex2Effect : public Za_VertexEffect
{
public:
    static constexpr int kStreamCode = 3;

    explicit ZaVertexFlex2Effect(float w = 0.0f, int body = 0)
        : Za_VertexEffect(Flex2), weight(w), bodyId(body)
    {
    }
    ZaVertexFlex2Effect(const ZaVertexFlex2Effect& other) = default;
    ZaVertexFlex2Effect& operator=(const ZaVertexFlex2Effect& other) = default;

    // The weight, a blank and the body id.
    bool read(std::istream& in) override;
    bool write(std::ostream& out) const override;
    Za_VertexEffect* clone() const override { return new ZaVertexFlex2Effect(*this); }

    float weight;
    int bodyId;
};

class ZaVertexBlendEffect : public Za_VertexEffect
{
public:
    ZaVertexBlendEffect() : Za_VertexEffect(Blend), dx(0.0f), dy(0.0f), dz(0.0f) {}
    ZaVertexBlendEffect(float x, float y, float z, const ZtStr& group, const ZtStr& slider)
        : Za_VertexEffect(Blend), dx(x), dy(y), dz(z), sliderGroup(group), sliderName(slider)
    {
    }
    ZaVertexBlendEffect(const ZaVertexBlendEffect& other) = default;
    ZaVertexBlendEffect& operator=(const ZaVertexBlendEffect& other) = default;

    // Nothing: the object stream cannot hold a blend effect.
    bool read(std::istream& in) override;
    bool write(std::ostream& out) const override;
    Za_VertexEffect* clone() const override { return new ZaVertexBlendEffect(*this); }

    float dx;
    float dy;
    float dz;
    ZtStr sliderGroup;
    ZtStr sliderName;
};

#endif

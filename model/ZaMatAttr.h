// Material attributes: the four colours and two scalars that describe a
// material (ZaMaterial).
//
// Every attribute carries two numbers. The kind index (0 to 5) is given by
// the creator and is what material code dispatches on when it copies,
// compares or writes attributes. The type id (1 to 5 and 7; there is no 6)
// is fixed by the concrete class and is the attribute's code in the
// object-stream material record and in the packed float form.
//
// Attributes are heap objects owned by the material that lists them.
#ifndef MORLOX_MODEL_ZAMATATTR_H
#define MORLOX_MODEL_ZAMATATTR_H

#include "foundation/geometry/ZtFColor.h"

class Za_MatAttr
{
public:
    explicit Za_MatAttr(int k) : kind(k) {}
    virtual ~Za_MatAttr();

    virtual int typeId() const = 0;
    // Writes the type id as a float, then the values; returns the position
    // behind them (four floats for a colour, two for a scalar).
    virtual float* pack(float* buffer) const = 0;
    virtual Za_MatAttr* clone() const = 0;
    // Copies the values of an attribute of the same branch (colour or
    // scalar); the kind index stays. An attribute of the other branch
    // changes nothing.
    virtual void assign(const Za_MatAttr& other) = 0;

    int kind;

protected:
    Za_MatAttr(const Za_MatAttr&) = default;
    Za_MatAttr& operator=(const Za_MatAttr&) = default;
};

class Za_MatRGBAttr : public Za_MatAttr, public ZtFColor
{
public:
    Za_MatRGBAttr(int kind, const ZtFColor& colour) : Za_MatAttr(kind), ZtFColor(colour) {}
    Za_MatRGBAttr(int kind, float r, float g, float b) : Za_MatAttr(kind), ZtFColor(r, g, b) {}
    explicit Za_MatRGBAttr(int kind) : Za_MatAttr(kind), ZtFColor() {}
    ~Za_MatRGBAttr() override;

    float* pack(float* buffer) const override;
    void assign(const Za_MatAttr& other) override;
};

class Za_MatFAttr : public Za_MatAttr
{
public:
    Za_MatFAttr(int kind, float v) : Za_MatAttr(kind), value(v) {}
    ~Za_MatFAttr() override;

    float* pack(float* buffer) const override;
    void assign(const Za_MatAttr& other) override;

    float value;
};

class ZaMatEmissionAttr : public Za_MatRGBAttr
{
public:
    using Za_MatRGBAttr::Za_MatRGBAttr;
    static constexpr int kTypeId = 1;
    int typeId() const override { return kTypeId; }
    Za_MatAttr* clone() const override { return new ZaMatEmissionAttr(*this); }
};

class ZaMatAmbientAttr : public Za_MatRGBAttr
{
public:
    using Za_MatRGBAttr::Za_MatRGBAttr;
    static constexpr int kTypeId = 2;
    int typeId() const override { return kTypeId; }
    Za_MatAttr* clone() const override { return new ZaMatAmbientAttr(*this); }
};

class ZaMatDiffuseAttr : public Za_MatRGBAttr
{
public:
    using Za_MatRGBAttr::Za_MatRGBAttr;
    static constexpr int kTypeId = 3;
    int typeId() const override { return kTypeId; }
    Za_MatAttr* clone() const override { return new ZaMatDiffuseAttr(*this); }
};

class ZaMatSpecularAttr : public Za_MatRGBAttr
{
public:
    using Za_MatRGBAttr::Za_MatRGBAttr;
    static constexpr int kTypeId = 4;
    int typeId() const override { return kTypeId; }
    Za_MatAttr* clone() const override { return new ZaMatSpecularAttr(*this); }
};

class ZaMatShininessAttr : public Za_MatFAttr
{
public:
    using Za_MatFAttr::Za_MatFAttr;
    static constexpr int kTypeId = 5;
    int typeId() const override { return kTypeId; }
    Za_MatAttr* clone() const override { return new ZaMatShininessAttr(*this); }
};

class ZaMatAlphaAttr : public Za_MatFAttr
{
public:
    using Za_MatFAttr::Za_MatFAttr;
    static constexpr int kTypeId = 7;
    int typeId() const override { return kTypeId; }
    Za_MatAttr* clone() const override { return new ZaMatAlphaAttr(*this); }
};

#endif

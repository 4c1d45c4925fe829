// The unlocked transforms: the degrees of freedom of a body.
//
// Each transform is a translation along, or a rotation about, one axis of
// the body's local frame, by an amount read from the system variables of a
// frame (ZtDArray<ZaVar>, the variable with id i at index i - 1). A simple
// transform (ZaTranslation, ZaRotation) is driven by one variable, id 0
// meaning none: it then only keeps the place of its degree of freedom in a
// list. A combination transform (ZaCombTranslation, ZaCombRotation) is
// driven by a linear combination of variables (ZaSysVarComb).
//
// Transforms are applied in list order to a coordinate system in the
// row-vector convention: each one pre-multiplies, so the first acts in the
// parent's frame and every later one in the frame the earlier ones made.
// A transform keeps its kind for life; its owner deletes it through the
// virtual destructor.
//
// Degrees of freedom are numbered 1 to 6 (tx, ty, tz, rx, ry, rz); channel
// indices put the rotations first (rx 0, ry 1, rz 2, tx 3, ty 4, tz 5).
//
// ZaLockedVariables and ZaLockedTransformRef let motion conversion see a
// transform with some variables held fixed: a locked simple transform is a
// constant, and a locked term of a combination folds into its constant.
#ifndef MORLOX_DOF_ZAUNLOCKEDTRANSFORM_H
#define MORLOX_DOF_ZAUNLOCKEDTRANSFORM_H

#include <cstdint>
#include <iosfwd>
#include <set>

#include "dof/ZaSysVarComb.h"
#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtRotation.h"
#include "motion/ZaVar.h"

enum ZaTransformKind : std::uint32_t {
    ZaKindT = 0,   // ZaTranslation
    ZaKindCT = 1,  // ZaCombTranslation
    ZaKindR = 2,   // ZaRotation
    ZaKindCR = 3,  // ZaCombRotation
};

// Degree-of-freedom numbers.
enum ZaDof : int { ZaDofTx = 1, ZaDofTy = 2, ZaDofTz = 3, ZaDofRx = 4, ZaDofRy = 5, ZaDofRz = 6 };

// Channel indices.
enum ZaChannel : int {
    ZaChannelRx = 0, ZaChannelRy = 1, ZaChannelRz = 2,
    ZaChannelTx = 3, ZaChannelTy = 4, ZaChannelTz = 5,
};

// "T", "CT", "R", "CR" (short) or "Translation", "Combination Translation",
// "Rotation", "Combination Rotation"; empty for another kind.
ZtStr ZaTransformKindName(ZaTransformKind kind, bool shortForm);
// "tx" ... "rz" for 1 to 6; empty for any other number.
ZtStr ZaDofName(int dof);
// 1 to 6 for "tx" ... "rz" in any case; -1 for anything else (null too).
int ZaParseDofName(const char* name);

class ZaUnlockedTransform {
public:
    ZaUnlockedTransform(ZaTransformKind kind, ZtAxis axis) : kind_(kind), axis_(axis) {}
    virtual ~ZaUnlockedTransform();

    // Hands the transform and data to the hook installed for its class;
    // nothing when none is installed. The system installs none.
    virtual void callHook(void* data) = 0;
    // Moves m by the transform's value (see the file comment); an unbound
    // simple transform and an axis other than X, Y, Z change nothing.
    virtual void apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const = 0;
    virtual float value(const ZtDArray<ZaVar>& vars) const = 0;
    // Changes the variables (never the transform) so that value gives v.
    virtual void setValue(ZtDArray<ZaVar>& vars, float v) const = 0;
    // The one-line form of a simple transform, or the block of a
    // combination; no line end after it.
    virtual void print(std::ostream& os) const = 0;
    // Same kind and axis here; the classes add their own fields.
    virtual bool equals(const ZaUnlockedTransform& other) const;

    ZaTransformKind kind() const { return kind_; }
    ZtAxis axis() const { return axis_; }
    bool isTranslation() const { return kind_ == ZaKindT || kind_ == ZaKindCT; }
    bool isRotation() const { return kind_ == ZaKindR || kind_ == ZaKindCR; }
    bool isCombination() const { return kind_ == ZaKindCT || kind_ == ZaKindCR; }
    // A simple transform with an id other than 0, or any combination.
    bool isActive() const;

    // axis + 1, plus 3 for a rotation kind.
    int dofNumber() const;
    int channelIndex() const;

    // The id of a simple transform; 0 for a combination.
    int sysVarId() const;
    // Sets the id of a simple transform (only); returns the kind.
    ZaTransformKind setSysVarId(int id);
    // The combination of a combination transform, null otherwise.
    ZaSysVarComb* sysVarComb();
    const ZaSysVarComb* sysVarComb() const;
    // { id } of a simple transform with id 1 or more, all term ids of a
    // combination in order (repeats kept), otherwise empty.
    ZtDArray<int> sysVarIds() const;
    bool usesSysVar(int id) const;

    ZtStr kindName(bool shortForm) const { return ZaTransformKindName(kind_, shortForm); }
    // "X", "Y", "Z" (empty for another axis), with "Axis" appended unless
    // shortForm.
    ZtStr axisName(bool shortForm) const;

protected:
    ZaUnlockedTransform(const ZaUnlockedTransform&) = default;
    ZaUnlockedTransform& operator=(const ZaUnlockedTransform&) = default;

private:
    ZaTransformKind kind_;
    ZtAxis axis_;
};

// A new copy of the transform, of the same class.
ZaUnlockedTransform* ZaCloneTransform(const ZaUnlockedTransform& t);

class ZaTranslation : public ZaUnlockedTransform {
public:
    using Hook = void (*)(ZaTranslation& t, void* data);
    static Hook hook;

    explicit ZaTranslation(ZtAxis axis, int id = 0) : ZaUnlockedTransform(ZaKindT, axis), id_(id) {}
    ZaTranslation(const ZaTranslation& other) = default;
    ZaTranslation& operator=(const ZaTranslation& other) = default;
    ~ZaTranslation() override;

    void callHook(void* data) override;
    void apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const override;
    float value(const ZtDArray<ZaVar>& vars) const override;
    void setValue(ZtDArray<ZaVar>& vars, float v) const override;
    // "Translation  ", the axis, "  ", the id.
    void print(std::ostream& os) const override;
    bool equals(const ZaUnlockedTransform& other) const override;

    int id() const { return id_; }
    void setId(int id) { id_ = id; }

private:
    std::int32_t id_;
};

class ZaRotation : public ZaUnlockedTransform {
public:
    using Hook = void (*)(ZaRotation& t, void* data);
    static Hook hook;

    explicit ZaRotation(ZtAxis axis, int id = 0) : ZaUnlockedTransform(ZaKindR, axis), id_(id) {}
    ZaRotation(const ZaRotation& other) = default;
    ZaRotation& operator=(const ZaRotation& other) = default;
    ~ZaRotation() override;

    void callHook(void* data) override;
    // The angle in radians, right-handed: about Z an identity frame's x
    // axis turns to (cos, sin, 0).
    void apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const override;
    float value(const ZtDArray<ZaVar>& vars) const override;
    void setValue(ZtDArray<ZaVar>& vars, float v) const override;
    // "Rotation  ", the axis, "  ", the id.
    void print(std::ostream& os) const override;
    bool equals(const ZaUnlockedTransform& other) const override;

    int id() const { return id_; }
    void setId(int id) { id_ = id; }

private:
    std::int32_t id_;
};

class ZaCombTranslation : public ZaUnlockedTransform, public ZaSysVarComb {
public:
    using Hook = void (*)(ZaCombTranslation& t, void* data);
    static Hook hook;

    ZaCombTranslation(ZtAxis axis, const ZtArray<float>& coefficients, const ZtArray<int>& ids,
                      float constant)
        : ZaUnlockedTransform(ZaKindCT, axis), ZaSysVarComb(coefficients, ids, constant) {}
    ZaCombTranslation(const ZaCombTranslation& other) = default;
    ZaCombTranslation& operator=(const ZaCombTranslation& other) = default;
    ~ZaCombTranslation() override;

    // Axis and combination; the combination's own operator would ignore
    // the axis.
    bool operator==(const ZaCombTranslation& other) const { return equals(other); }
    bool operator!=(const ZaCombTranslation& other) const { return !equals(other); }

    void callHook(void* data) override;
    void apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const override;
    float value(const ZtDArray<ZaVar>& vars) const override;
    void setValue(ZtDArray<ZaVar>& vars, float v) const override;
    // "CombTranslation  ", the axis, "  ", a line end, then the
    // combination's own print form.
    void print(std::ostream& os) const override;
    bool equals(const ZaUnlockedTransform& other) const override;
};

class ZaCombRotation : public ZaUnlockedTransform, public ZaSysVarComb {
public:
    using Hook = void (*)(ZaCombRotation& t, void* data);
    static Hook hook;

    ZaCombRotation(ZtAxis axis, const ZtArray<float>& coefficients, const ZtArray<int>& ids,
                   float constant)
        : ZaUnlockedTransform(ZaKindCR, axis), ZaSysVarComb(coefficients, ids, constant) {}
    ZaCombRotation(const ZaCombRotation& other) = default;
    ZaCombRotation& operator=(const ZaCombRotation& other) = default;
    ~ZaCombRotation() override;

    // Axis and combination; the combination's own operator would ignore
    // the axis.
    bool operator==(const ZaCombRotation& other) const { return equals(other); }
    bool operator!=(const ZaCombRotation& other) const { return !equals(other); }

    void callHook(void* data) override;
    void apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const override;
    float value(const ZtDArray<ZaVar>& vars) const override;
    void setValue(ZtDArray<ZaVar>& vars, float v) const override;
    // "CombRotation  ", the axis, "  ", a line end, then the combination's
    // own print form.
    void print(std::ostream& os) const override;
    bool equals(const ZaUnlockedTransform& other) const override;
};

// A set of variables held fixed. An id is locked only while the set is
// enabled and holds it.
struct ZaLockedVariables {
    bool enabled = false;
    std::set<int> ids;

    bool isLocked(int id) const { return enabled && ids.count(id) != 0; }
};

// One transform seen through a set of locked variables (may be null: then
// nothing is locked). Neither is owned; callers build the reference on the
// stack for one transform at a time.
class ZaLockedTransformRef {
public:
    static constexpr std::uint32_t Marker = 0xFDCA9;

    ZaLockedTransformRef(const ZaUnlockedTransform* transform, const ZaLockedVariables* locked)
        : marker(Marker), transform(transform), locked(locked) {}
    ZaLockedTransformRef(const ZaLockedTransformRef& other) = default;
    ZaLockedTransformRef& operator=(const ZaLockedTransformRef& other) = default;
    ~ZaLockedTransformRef() { marker = 0; }

    bool isLocked(int id) const { return locked != nullptr && locked->isLocked(id); }
    // The kind, except that a simple transform whose id (1 or more) is
    // locked counts as the combination of its kind: it is a constant.
    ZaTransformKind effectiveKind() const;
    ZtStr effectiveKindName(bool shortForm) const { return ZaTransformKindName(effectiveKind(), shortForm); }
    // The transform's ids without the locked ones, order kept.
    ZtDArray<int> unlockedSysVarIds() const;
    bool usesUnlockedSysVar(int id) const;
    // True, with id set, for a simple transform whose id is 1 or more and
    // not locked; otherwise false and id untouched.
    bool singleUnlockedSysVarId(int& id) const;

    std::uint32_t marker;
    const ZaUnlockedTransform* transform;
    const ZaLockedVariables* locked;
};

#endif

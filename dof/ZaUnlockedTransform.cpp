/*
 * Turns the variables of a frame into moves of a coordinate system, one degree of freedom per
 * transform. An apply call asks value for the amount, from one variable or from a linear
 * combination, and hands it to Translate or Rotate, which change the matrix in place, so the order
 * of the apply calls matters. setValue runs the other way and writes only to the variables. The
 * queries on ids find the concrete class by dynamic_cast, and the locked view at the end builds on
 * them, leaving out the ids held fixed. The static hooks are the only mutable state the transforms
 * share.
 */
#include "dof/ZaUnlockedTransform.h"

#include <cmath>
#include <ostream>

#include "foundation/ZtStrUtil.h"

namespace {

// Ids count from 1 while the array counts from 0: with three variables the ids 1 to 3 pass and
// read indices 0 to 2. The test must come before each use of id - 1, since 0, negative ids and ids
// past the end all reach here.
bool Usable(int id, const ZtDArray<ZaVar>& vars) { return id >= 1 && id <= vars.count(); }

float SimpleValue(int id, const ZtDArray<ZaVar>& vars)
{
    return Usable(id, vars) ? vars[id - 1].value() : 0.0f;
}

void SetSimpleValue(int id, ZtDArray<ZaVar>& vars, float v)
{
    // A value for an id that has no variable is dropped silently, and reading that id afterwards
    // still gives 0.
    if (Usable(id, vars))
        vars[id - 1].setValue(v);
}

// The origin moves along the frame's own current axis: row 3 += v * row a.
void Translate(ZtCoordSystem& m, ZtAxis axis, float v)
{
    // The axis number picks the row, which starts at element 4 * a. On an identity matrix, axis Y
    // and v = 2 give a = 1 and add 2 to element 13, the y of the origin. The range test keeps
    // another axis from reading a wrong row.
    int a = static_cast<int>(axis);
    if (a < 0 || a > 2)
        return;
    for (int j = 0; j < 4; ++j)
        m.m[12 + j] = m.m[12 + j] + v * m.m[4 * a + j];
}

// m = R(v) * m on the axis rows; each new pair is made from the old values.
void Rotate(ZtCoordSystem& m, ZtAxis axis, float v)
{
    int first;
    int second;
    float sign;
    // Only the two rows other than the rotation axis change. The sign makes one pair of formulas
    // serve all three axes: Y takes its rows as 0 and 2, the reverse of the cyclic order, so its
    // sine terms change sign.
    switch (static_cast<int>(axis)) {
    case 0:
        first = 1, second = 2, sign = 1.0f;
        break;
    case 1:
        first = 0, second = 2, sign = -1.0f;
        break;
    case 2:
        first = 0, second = 1, sign = 1.0f;
        break;
    default:
        return;
    }
    float c = std::cos(v);
    float s = std::sin(v);
    float* r1 = m.m + 4 * first;
    float* r2 = m.m + 4 * second;
    // Column 3 and the origin row are left alone, so the frame turns about its own origin. For a
    // quarter turn about Z on an identity matrix, c = 0 and s = 1 make row 0 (0, 1, 0) and row 1
    // (-1, 0, 0).
    for (int j = 0; j < 3; ++j) {
        float a = r1[j];
        float b = r2[j];
        // X and Z: r1 = c r1 + s r2, r2 = c r2 - s r1.
        // Y:       r0 = c r0 - s r2, r2 = s r0 + c r2.
        r1[j] = c * a + sign * s * b;
        r2[j] = c * b - sign * s * a;
    }
}

} // namespace

ZtStr ZaTransformKindName(ZaTransformKind kind, bool shortForm)
{
    switch (kind) {
    case ZaKindT:
        return shortForm ? "T" : "Translation";
    case ZaKindCT:
        return shortForm ? "CT" : "Combination Translation";
    case ZaKindR:
        return shortForm ? "R" : "Rotation";
    case ZaKindCR:
        return shortForm ? "CR" : "Combination Rotation";
    }
    return "";
}

// The order must match ZaDof, as both lookups below use the index plus 1 as the number: "rx" is at
// index 3 and stands for 4.
static const char* const DofNames[6] = {"tx", "ty", "tz", "rx", "ry", "rz"};

ZtStr ZaDofName(int dof)
{
    if (dof < 1 || dof > 6)
        return "";
    return DofNames[dof - 1];
}

int ZaParseDofName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < 6; ++i) {
        if (ZtStrCaseCmp(name, DofNames[i]) == 0)
            return i + 1;
    }
    return -1;
}

// ---------------------------------------------------------------------------

ZaUnlockedTransform::~ZaUnlockedTransform() = default;

bool ZaUnlockedTransform::equals(const ZaUnlockedTransform& other) const
{
    return kind_ == other.kind_ && axis_ == other.axis_;
}

bool ZaUnlockedTransform::isActive() const
{
    if (kind_ == ZaKindT || kind_ == ZaKindR)
        return sysVarId() != 0;
    return isCombination();
}

int ZaUnlockedTransform::dofNumber() const
{
    // A rotation about Y gives 1 + 1 + 3 = 5, which is ZaDofRy.
    return static_cast<int>(axis_) + 1 + (isRotation() ? 3 : 0);
}

int ZaUnlockedTransform::channelIndex() const
{
    // Relies on both translation kinds being numbered below both rotation kinds in
    // ZaTransformKind.
    bool translation = static_cast<std::uint32_t>(kind_) < 2;
    switch (static_cast<int>(axis_)) {
    case 0:
        return translation ? ZaChannelTx : ZaChannelRx;
    case 1:
        return translation ? ZaChannelTy : ZaChannelRy;
    case 2:
        return translation ? ZaChannelTz : ZaChannelRz;
    default:
        return ZaChannelTx;
    }
}

int ZaUnlockedTransform::sysVarId() const
{
    // The class decides here, not kind_. The combination classes derive from neither simple class,
    // so they fall through to 0.
    if (auto* t = dynamic_cast<const ZaTranslation*>(this))
        return t->id();
    if (auto* r = dynamic_cast<const ZaRotation*>(this))
        return r->id();
    return 0;
}

ZaTransformKind ZaUnlockedTransform::setSysVarId(int id)
{
    if (auto* t = dynamic_cast<ZaTranslation*>(this))
        t->setId(id);
    else if (auto* r = dynamic_cast<ZaRotation*>(this))
        r->setId(id);
    return kind_;
}

ZaSysVarComb* ZaUnlockedTransform::sysVarComb()
{
    // A cast sideways to the other base of a combination class, which needs the run-time type. The
    // result points into this transform and is valid only as long as it lives.
    return dynamic_cast<ZaSysVarComb*>(this);
}

const ZaSysVarComb* ZaUnlockedTransform::sysVarComb() const
{
    return dynamic_cast<const ZaSysVarComb*>(this);
}

ZtDArray<int> ZaUnlockedTransform::sysVarIds() const
{
    if (const ZaSysVarComb* comb = sysVarComb())
        return comb->termIds();
    ZtDArray<int> ids;
    int id = sysVarId();
    // An unbound transform must give an empty list, not a list holding 0, so that callers can
    // treat each entry as a variable id.
    if (id >= 1)
        ids.setSizeFill(1, id);
    return ids;
}

bool ZaUnlockedTransform::usesSysVar(int id) const
{
    if (const ZaSysVarComb* comb = sysVarComb()) {
        const ZtDArray<int>& ids = comb->termIds();
        for (int i = 0; i < ids.count(); ++i) {
            if (ids[i] == id)
                return true;
        }
        return false;
    }
    int own = sysVarId();
    // Without the lower bound, asking for id 0 would be true for every unbound simple transform.
    return own >= 1 && own == id;
}

ZtStr ZaUnlockedTransform::axisName(bool shortForm) const
{
    ZtStr name;
    switch (static_cast<int>(axis_)) {
    case 0:
        name = "X";
        break;
    case 1:
        name = "Y";
        break;
    case 2:
        name = "Z";
        break;
    default:
        name = "";
        break;
    }
    if (!shortForm)
        name += "Axis";
    return name;
}

ZaUnlockedTransform* ZaCloneTransform(const ZaUnlockedTransform& t)
{
    // The base class keeps its copy constructor protected, so a copy has to go through the
    // concrete class, which also brings along the id or the combination. The caller owns the
    // result.
    if (auto* p = dynamic_cast<const ZaTranslation*>(&t))
        return new ZaTranslation(*p);
    if (auto* p = dynamic_cast<const ZaRotation*>(&t))
        return new ZaRotation(*p);
    if (auto* p = dynamic_cast<const ZaCombTranslation*>(&t))
        return new ZaCombTranslation(*p);
    if (auto* p = dynamic_cast<const ZaCombRotation*>(&t))
        return new ZaCombRotation(*p);
    return nullptr;
}

// ---------------------------------------------------------------------------

ZaTranslation::Hook ZaTranslation::hook = nullptr;
// Each class has a single hook that serves all its objects, so setting one affects every transform
// of that class.
ZaRotation::Hook ZaRotation::hook = nullptr;
ZaCombTranslation::Hook ZaCombTranslation::hook = nullptr;
ZaCombRotation::Hook ZaCombRotation::hook = nullptr;

ZaTranslation::~ZaTranslation() = default;

void ZaTranslation::callHook(void* data)
{
    if (hook)
        hook(*this, data);
}

void ZaTranslation::apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const
{
    // An unbound transform only holds a place in the list. An id beyond the variables does pass
    // this test, but its value is 0 and the origin stays put.
    if (id_ == 0)
        return;
    Translate(m, axis(), value(vars));
}

float ZaTranslation::value(const ZtDArray<ZaVar>& vars) const { return SimpleValue(id_, vars); }

void ZaTranslation::setValue(ZtDArray<ZaVar>& vars, float v) const { SetSimpleValue(id_, vars, v); }

void ZaTranslation::print(std::ostream& os) const
{
    os << "Translation  " << axis() << "  " << id_;
}

bool ZaTranslation::equals(const ZaUnlockedTransform& other) const
{
    // The cast gives access to the other id and rejects transforms of other classes.
    auto* o = dynamic_cast<const ZaTranslation*>(&other);
    return o != nullptr && ZaUnlockedTransform::equals(other) && id_ == o->id_;
}

ZaRotation::~ZaRotation() = default;

void ZaRotation::callHook(void* data)
{
    if (hook)
        hook(*this, data);
}

void ZaRotation::apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const
{
    if (id_ == 0)
        return;
    Rotate(m, axis(), value(vars));
}

float ZaRotation::value(const ZtDArray<ZaVar>& vars) const { return SimpleValue(id_, vars); }

void ZaRotation::setValue(ZtDArray<ZaVar>& vars, float v) const { SetSimpleValue(id_, vars, v); }

void ZaRotation::print(std::ostream& os) const
{
    os << "Rotation  " << axis() << "  " << id_;
}

bool ZaRotation::equals(const ZaUnlockedTransform& other) const
{
    auto* o = dynamic_cast<const ZaRotation*>(&other);
    return o != nullptr && ZaUnlockedTransform::equals(other) && id_ == o->id_;
}

ZaCombTranslation::~ZaCombTranslation() = default;

void ZaCombTranslation::callHook(void* data)
{
    if (hook)
        hook(*this, data);
}

void ZaCombTranslation::apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const
{
    // There is no test for an unbound transform as in ZaTranslation, because a combination always
    // counts as active.
    Translate(m, axis(), value(vars));
}

// The qualified name is needed: a plain value(vars) would find this method again and recurse
// without end.
float ZaCombTranslation::value(const ZtDArray<ZaVar>& vars) const { return ZaSysVarComb::value(vars); }

void ZaCombTranslation::setValue(ZtDArray<ZaVar>& vars, float v) const { ZaSysVarComb::setValue(vars, v); }

void ZaCombTranslation::print(std::ostream& os) const
{
    os << "CombTranslation  " << axis() << "  " << std::endl;
    ZaSysVarComb::print(os);
}

bool ZaCombTranslation::equals(const ZaUnlockedTransform& other) const
{
    const ZaSysVarComb* comb = other.sysVarComb();
    // Both combination classes yield a comb, so the base comparison is what tells a translation
    // from a rotation and one axis from another.
    return comb != nullptr && ZaUnlockedTransform::equals(other) && ZaSysVarComb::operator==(*comb);
}

ZaCombRotation::~ZaCombRotation() = default;

void ZaCombRotation::callHook(void* data)
{
    if (hook)
        hook(*this, data);
}

void ZaCombRotation::apply(const ZtDArray<ZaVar>& vars, ZtCoordSystem& m) const
{
    Rotate(m, axis(), value(vars));
}

float ZaCombRotation::value(const ZtDArray<ZaVar>& vars) const { return ZaSysVarComb::value(vars); }

void ZaCombRotation::setValue(ZtDArray<ZaVar>& vars, float v) const { ZaSysVarComb::setValue(vars, v); }

void ZaCombRotation::print(std::ostream& os) const
{
    os << "CombRotation  " << axis() << "  " << std::endl;
    ZaSysVarComb::print(os);
}

bool ZaCombRotation::equals(const ZaUnlockedTransform& other) const
{
    const ZaSysVarComb* comb = other.sysVarComb();
    return comb != nullptr && ZaUnlockedTransform::equals(other) && ZaSysVarComb::operator==(*comb);
}

// ---------------------------------------------------------------------------

ZaTransformKind ZaLockedTransformRef::effectiveKind() const
{
    ZaTransformKind kind = transform->kind();
    if (kind == ZaKindT || kind == ZaKindR) {
        // Id 0 is never treated as locked, even if the set holds it, so an unbound transform keeps
        // its simple kind. A ZaTranslation with id 4 becomes ZaKindCT while 4 is locked.
        int id = transform->sysVarId();
        if (id >= 1 && isLocked(id))
            return kind == ZaKindT ? ZaKindCT : ZaKindCR;
    }
    return kind;
}

ZtDArray<int> ZaLockedTransformRef::unlockedSysVarIds() const
{
    // Works on its own copy and packs it in place; kept never passes i, so no entry is overwritten
    // before it is read. With ids 3, 7, 5 and 7 locked, the list becomes 3, 5, 5 and is then cut
    // to 3, 5.
    ZtDArray<int> all = transform->sysVarIds();
    int kept = 0;
    for (int i = 0; i < all.count(); ++i) {
        if (!isLocked(all[i]))
            all[kept++] = all[i];
    }
    all.resize(kept);
    return all;
}

bool ZaLockedTransformRef::usesUnlockedSysVar(int id) const
{
    // Searches the filtered list, so a locked id gives false even when the transform depends on
    // it.
    ZtDArray<int> ids = unlockedSysVarIds();
    for (int i = 0; i < ids.count(); ++i) {
        if (ids[i] == id)
            return true;
    }
    return false;
}

bool ZaLockedTransformRef::singleUnlockedSysVarId(int& id) const
{
    // A combination is refused even if just one of its terms is unlocked, since its value is not
    // simply that variable.
    ZaTransformKind kind = transform->kind();
    if (kind != ZaKindT && kind != ZaKindR)
        return false;
    int own = transform->sysVarId();
    if (own < 1 || isLocked(own))
        return false;
    id = own;
    return true;
}

/*
 * Builds, orders, edits, reads and prints the transforms that make up one body's motion, and
 * collects the system variable ids that a lock set leaves free. New transforms come from two
 * factories or from cloning and end up as pointers in data_, which the list owns. Completing the
 * list and reading a record both finish with sortTransforms(), which settles the order and deletes
 * what finds no place in it. The locked views at the end only read the map and append ids to the
 * caller's array.
 */
#include "dof/ZaUnlockedBodyMap.h"

#include <climits>
#include <cmath>
#include <istream>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtSStream.h"
#include "foundation/ZtStrUtil.h"
#include "motion/ZaFrame.h"

// ---------------------------------------------------------------------------
// Attributes

ZtStr ZaBodyMapAttribute::tagName(int bodyId) const
{
    // For body 3 and the name "x" the tag is "body3.x", so several bodies can keep an attribute of
    // the same name in one frame.
    ZtStr tag;
    tag.format("body%d.", bodyId);
    tag += name;
    return tag;
}

// Decides for value() and setValue() alike where the number lives: in the frame's values when the
// id is in range, otherwise in a text tag. Sharing the test keeps reads and writes on the same
// place; changing the id or the frame's size can move it.
bool ZaBodyMapAttribute::storedInVariable(const ZaFrame& frame) const
{
    return sysVarId >= 1 && sysVarId <= frame.numValues();
}

bool ZaBodyMapAttribute::value(double& out, int bodyId, const ZaFrame& frame) const
{
    if (storedInVariable(frame)) {
        out = frame.value(sysVarId - 1);
        return true;
    }
    ZtStr text = frame.tag(tagName(bodyId));
    if (text.isNull())
        return false;
    // Parsed into a local so that out keeps its old value when the text is not a number.
    double v = 0.0;
    if (!text.toDouble(v, false))
        return false;
    out = v;
    return true;
}

void ZaBodyMapAttribute::setValue(ZaFrame& frame, int bodyId, double v) const
{
    if (storedInVariable(frame)) {
        float f = static_cast<float>(v);
        if (valueType == IntegerType || valueType == FlagType) {
            // Halves round up: 2.5 becomes 3 and -1.5 becomes -1. A flag is then held to the range
            // 0 to 1, so 7 is stored as 1.
            double rounded = std::floor(double(f) + 0.5);
            if (valueType == FlagType)
                rounded = rounded < 0.0 ? 0.0 : (rounded > 1.0 ? 1.0 : rounded);
            f = static_cast<float>(rounded);
        }
        frame.setValue(sysVarId - 1, f);
        return;
    }
    // The tag takes v as given: the rounding and clamping above apply only to a value stored in a
    // variable.
    ZtOSStream text;
    ZtWriteDouble(text, v);
    frame.setTag(tagName(bodyId), ZtStr(text.str()));
}

// ---------------------------------------------------------------------------
// Construction and copying

ZaUnlockedBodyMap::ZaUnlockedBodyMap() : bodyId_(-1), scaleSysVarIds_{0, 0, 0}
{
    ownsTransforms_ = true;
}

ZaUnlockedBodyMap::ZaUnlockedBodyMap(int bodyId, const ZtList<int>& dofs, const ZtList<int>& ids)
    : bodyId_(bodyId), scaleSysVarIds_{0, 0, 0}
{
    ownsTransforms_ = true;
    setDofs(dofs, ids);
}

ZaUnlockedBodyMap::ZaUnlockedBodyMap(const ZaUnlockedBodyMap& other)
    : ZaUnlockedTransformList(other), bodyId_(other.bodyId_), scaleSysVarIds_{0, 0, 0},
      attributes_(other.attributes_)
{
    for (int i = 0; i < 3; ++i)
        scaleSysVarIds_[i] = other.scaleSysVarIds_[i];
}

ZaUnlockedBodyMap& ZaUnlockedBodyMap::operator=(const ZaUnlockedBodyMap& other)
{
    if (this == &other)
        return *this;
    ZaUnlockedTransformList::operator=(other);
    copyFieldsFrom(other);
    return *this;
}

void ZaUnlockedBodyMap::copyFieldsFrom(const ZaUnlockedBodyMap& other)
{
    bodyId_ = other.bodyId_;
    for (int i = 0; i < 3; ++i)
        scaleSysVarIds_[i] = other.scaleSysVarIds_[i];
    attributes_ = other.attributes_;
}

ZaUnlockedBodyMap::~ZaUnlockedBodyMap()
{
    deleteTransforms();
}

ZaExtBodyMap::~ZaExtBodyMap() = default;

// An axis outside 0 to 2 reads as 0, the same value an axis has after deleteTransforms().
int ZaUnlockedBodyMap::scaleSysVarId(int axis) const
{
    return axis >= 0 && axis < 3 ? scaleSysVarIds_[axis] : 0;
}

void ZaUnlockedBodyMap::setScaleSysVarId(int axis, int id)
{
    if (axis >= 0 && axis < 3)
        scaleSysVarIds_[axis] = id;
}

void ZaUnlockedBodyMap::addAttribute(const ZaBodyMapAttribute& attribute)
{
    attributes_.setSizeFill(attributes_.count() + 1, attribute);
}

// ---------------------------------------------------------------------------
// Building

void ZaUnlockedBodyMap::setDofs(const ZtList<int>& dofs, const ZtList<int>& ids)
{
    // This also zeroes the scale ids, so a caller who wants them must set them after setDofs(),
    // not before.
    deleteTransforms();
    // The ids by degree of freedom, as far as the list reaches.
    int idOf[6] = {0, 0, 0, 0, 0, 0};
    // The two lists are indexed differently: dofs gives the order of the transforms, ids is looked
    // up by degree of freedom. With dofs 3, 1 and ids 7, 8, 9 the result is degree 3 with id 9,
    // then degree 1 with id 7.
    int known = 0;
    for (ZtList<int>::ConstRange r(ids); !r.atEnd() && known < 6; r.next())
        idOf[known++] = *r;
    int position = 0;
    for (ZtList<int>::ConstRange r(dofs); !r.atEnd() && position < 6; r.next(), ++position) {
        int d = *r;
        // A degree of freedom without an entry in ids is skipped, yet it still uses up one of the
        // six positions that are looked at.
        if (d < 1 || d > 6 || d > known)
            continue;
        appendPointer(newTransform(d, idOf[d - 1]));
    }
}

// Returns null when d names no axis and group; otherwise the caller owns the new object until it
// is handed to a list.
ZaUnlockedTransform* ZaUnlockedBodyMap::newTransform(int d, int id)
{
    ZtAxis axis;
    int group;
    if (!ZaDofAxisAndGroup(d, axis, group))
        return nullptr;
    if (group == ZaDofGroupTranslation)
        return new ZaTranslation(axis, id);
    return new ZaRotation(axis, id);
}

// The counterpart of newTransform() for a sum of variables, with the same null result and
// ownership. Ids and coefficients pair up by index.
ZaUnlockedTransform* ZaUnlockedBodyMap::newCombination(int d, const ZtArray<int>& ids,
                                                       const ZtArray<float>& coefficients, float constant)
{
    ZtAxis axis;
    int group;
    if (!ZaDofAxisAndGroup(d, axis, group))
        return nullptr;
    if (group == ZaDofGroupTranslation)
        return new ZaCombTranslation(axis, coefficients, ids, constant);
    return new ZaCombRotation(axis, coefficients, ids, constant);
}

void ZaUnlockedBodyMap::appendTransform(int d, int id)
{
    appendPointer(newTransform(d, id));
}

void ZaUnlockedBodyMap::appendCombination(int d, const ZtArray<int>& ids, const ZtArray<float>& coefficients,
                                          float constant)
{
    appendPointer(newCombination(d, ids, coefficients, constant));
}

void ZaUnlockedBodyMap::appendCopy(const ZaUnlockedTransform& t)
{
    appendPointer(ZaCloneTransform(t));
}

// Takes over t. A position outside the present entries appends, so -1 and count() both put t at
// the end.
void ZaUnlockedBodyMap::insertAt(int position, ZaUnlockedTransform* t)
{
    if (t == nullptr)
        return;
    int n = count();
    if (position < 0 || position >= n) {
        appendPointer(t);
        return;
    }
    resize(n + 1);
    // Runs from the end down so that no pointer is overwritten before it has moved. Inserting at 1
    // in a list of three moves entry 2 to 3, then entry 1 to 2.
    for (int i = n; i > position; --i)
        data_[i] = data_[i - 1];
    data_[position] = t;
}

void ZaUnlockedBodyMap::insertTransform(int position, int d, int id)
{
    insertAt(position, newTransform(d, id));
}

void ZaUnlockedBodyMap::insertCombination(int position, int d, const ZtArray<int>& ids,
                                          const ZtArray<float>& coefficients, float constant)
{
    insertAt(position, newCombination(d, ids, coefficients, constant));
}

void ZaUnlockedBodyMap::replaceTransform(int position, const ZaUnlockedTransform& t)
{
    if (position < 0 || position >= count())
        return;
    // The clone is made before the old transform is deleted, because t may be the very one being
    // replaced. Without a clone the list stays as it was.
    ZaUnlockedTransform* copy = ZaCloneTransform(t);
    if (copy == nullptr)
        return;
    ZaUnlockedTransform* old = data_[position];
    data_[position] = copy;
    delete old;
}

// The list owns t only when this returns true; after false the caller still holds it. With several
// transforms on the channel, t goes behind the first.
bool ZaUnlockedBodyMap::insertAfterChannel(int channel, ZaUnlockedTransform* t)
{
    if (t == nullptr)
        return false;
    for (int i = 0; i < count(); ++i) {
        if (data_[i]->channelIndex() == channel) {
            insertAt(i + 1, t);
            return true;
        }
    }
    return false;
}

// Clears the scale ids along with the transforms. Code that must keep those ids, such as read(),
// calls deleteAll() directly.
void ZaUnlockedBodyMap::deleteTransforms()
{
    deleteAll();
    for (int i = 0; i < 3; ++i)
        scaleSysVarIds_[i] = 0;
}

// ---------------------------------------------------------------------------
// Canonical order

namespace {

// The new order under construction: a few pointers, none twice.
class ZaOrder {
public:
    bool holds(const ZaUnlockedTransform* t) const { return members_.count(t) != 0; }

    void append(ZaUnlockedTransform* t)
    {
        if (t == nullptr || holds(t))
            return;
        list_.push_back(t);
        members_.insert(t);
    }

    void prepend(ZaUnlockedTransform* t)
    {
        if (t == nullptr || holds(t))
            return;
        // Placing t at the front shifts the others but keeps their order.
        list_.insert(list_.begin(), t);
        members_.insert(t);
    }

    // After the first member with that channel index; nothing when none
    // has it.
    void insertAfterChannel(int channel, ZaUnlockedTransform* t)
    {
        if (t == nullptr || holds(t))
            return;
        for (size_t i = 0; i < list_.size(); ++i) {
            if (list_[i]->channelIndex() == channel) {
                list_.insert(list_.begin() + static_cast<long>(i) + 1, t);
                members_.insert(t);
                return;
            }
        }
    }

    const std::vector<ZaUnlockedTransform*>& list() const { return list_; }

private:
    std::vector<ZaUnlockedTransform*> list_;
    // Must gain every pointer that list_ gains: holds() looks only here, and sortTransforms()
    // deletes each transform that holds() denies.
    std::set<const ZaUnlockedTransform*> members_;
};

} // namespace

// Active transforms keep their relative order; the inactive ones are fitted in around them. With
// Rx and Tz active, in that order, and the other four inactive, the result is Tx, Ty, Rx, Tz, Rz,
// Ry. The queries and findChannel() work on the old list, so data_ must stay untouched until the
// new order is complete.
void ZaUnlockedBodyMap::sortTransforms()
{
    ZaOrder order;
    for (int i = 0; i < count(); ++i) {
        // Every active transform is taken, even two on one channel, whereas the steps below add at
        // most one inactive transform per channel.
        if (data_[i]->isActive())
            order.append(data_[i]);
    }
    // Each unbound transform goes behind the one placed by the step before.
    if (!hasTx())
        order.prepend(findChannel(ZaChannelTx));
    // The anchor may be an active transform or one placed a step earlier. When no member has the
    // anchor channel nothing is placed, and the transform is deleted below; completeDofs() avoids
    // that by first adding what is absent.
    if (!hasTy())
        order.insertAfterChannel(ZaChannelTx, findChannel(ZaChannelTy));
    if (!hasTz())
        order.insertAfterChannel(ZaChannelTy, findChannel(ZaChannelTz));
    if (!hasRz())
        order.insertAfterChannel(ZaChannelTz, findChannel(ZaChannelRz));
    if (!hasRy())
        order.insertAfterChannel(ZaChannelRz, findChannel(ZaChannelRy));
    if (!hasRx())
        order.insertAfterChannel(ZaChannelRy, findChannel(ZaChannelRx));

    const std::vector<ZaUnlockedTransform*>& kept = order.list();
    // Each old pointer is either held by the new order or deleted here, so the refill below brings
    // back only live transforms.
    for (int i = 0; i < count(); ++i) {
        if (!order.holds(data_[i]))
            delete data_[i];
        data_[i] = nullptr;
    }
    resize(static_cast<int>(kept.size()));
    for (int i = 0; i < count(); ++i)
        data_[i] = kept[static_cast<size_t>(i)];
}

void ZaUnlockedBodyMap::completeDofs()
{
    // Indexed by the degree of freedom itself, 1 to 6; slot 0 stays unused.
    bool present[7] = {false, false, false, false, false, false, false};
    for (int i = 0; i < count(); ++i) {
        int d = data_[i]->dofNumber();
        if (d >= 1 && d <= 6)
            present[d] = true;
    }
    for (int d = 1; d <= 6; ++d) {
        // Id 0 lies below the first valid variable id, so the added transform reads no variable.
        // These land at the end, and the sort that follows moves them to their places.
        if (!present[d])
            appendTransform(d, 0);
    }
    sortTransforms();
}

void ZaUnlockedBodyMap::activeRotationOrder(ZtArray<int>& out) const
{
    // The first three rotations only; each counts when its axis has an
    // active rotation.
    int axes[3];
    // Axes are coded 1, 2, 3 for x, y, z. If the first three rotations are z, x, y and only z and
    // y are active, out becomes 3, 2.
    int taken = rotationOrder(axes, 3);
    int codes[3];
    int n = 0;
    for (int i = 0; i < taken; ++i) {
        bool active = (axes[i] == 1 && hasRx()) || (axes[i] == 2 && hasRy()) || (axes[i] == 3 && hasRz());
        if (active)
            codes[n++] = axes[i];
    }
    // Replaces what out held, unlike the id queries of the locked views, which append.
    out.resize(n);
    for (int i = 0; i < n; ++i)
        out[i] = codes[i];
}

// ---------------------------------------------------------------------------
// Queries

bool ZaUnlockedBodyMap::usesSysVar(int id) const
{
    for (int i = 0; i < count(); ++i) {
        if (data_[i]->usesSysVar(id))
            return true;
    }
    return false;
}

void ZaUnlockedBodyMap::renumberSysVars(const ZtArray<int>& newIds)
{
    // newIds[id - 1] is the new number of id; ids outside 1 to n, including 0, stay as they are.
    // Each id is looked up once by its old value, so newIds of 2, 1 swaps variables 1 and 2
    // without a clash.
    int n = newIds.count();
    for (int i = 0; i < count(); ++i) {
        ZaUnlockedTransform* t = data_[i];
        // A combination holds one id per term and is renumbered term by term; any other transform
        // has a single id.
        if (ZaSysVarComb* comb = t->sysVarComb()) {
            for (int k = 0; k < comb->numTerms(); ++k) {
                int id = comb->termId(k);
                if (id >= 1 && id <= n)
                    comb->setTermId(k, newIds[id - 1]);
            }
        } else {
            int id = t->sysVarId();
            if (id >= 1 && id <= n)
                t->setSysVarId(newIds[id - 1]);
        }
    }
}

bool ZaUnlockedBodyMap::equalsIgnoringId(const ZaUnlockedBodyMap& other) const
{
    // Equal counts are needed before the loops, which index both maps with the same i. Order
    // matters: the same transforms in another sequence compare as different.
    if (count() != other.count() || attributes_.count() != other.attributes_.count())
        return false;
    for (int i = 0; i < count(); ++i) {
        if (!data_[i]->equals(*other.data_[i]))
            return false;
    }
    for (int i = 0; i < attributes_.count(); ++i) {
        const ZaBodyMapAttribute& a = attributes_[i];
        const ZaBodyMapAttribute& b = other.attributes_[i];
        if (!(a.name == b.name) || a.sysVarId != b.sysVarId || a.valueType != b.valueType)
            return false;
    }
    return true;
}

bool ZaUnlockedBodyMap::operator==(const ZaUnlockedBodyMap& other) const
{
    return bodyId_ == other.bodyId_ && equalsIgnoringId(other);
}

const ZaBodyMapAttribute* ZaUnlockedBodyMap::findAttribute(const char* name, int* position) const
{
    // A null name searches for the empty name. The comparison ignores case, and the first match
    // wins.
    const char* wanted = name ? name : "";
    for (int i = 0; i < attributes_.count(); ++i) {
        if (ZtStrCaseCmp(attributes_[i].name.cStr(), wanted) == 0) {
            if (position)
                *position = i;
            return &attributes_[i];
        }
    }
    // position, when given, is written on both outcomes, so the caller need not preset it.
    if (position)
        *position = -1;
    return nullptr;
}

ZaBodyMapAttribute* ZaUnlockedBodyMap::findAttribute(const char* name, int* position)
{
    // The const reference selects the const overload; calling through this would recurse forever.
    // Casting the result back is valid because the map itself is not const here.
    const ZaUnlockedBodyMap& self = *this;
    return const_cast<ZaBodyMapAttribute*>(self.findAttribute(name, position));
}

bool ZaUnlockedBodyMap::hasTypedAttributes() const
{
    for (int i = 0; i < attributes_.count(); ++i) {
        int type = attributes_[i].valueType;
        if (type >= 1 && type <= 4)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The text record

namespace {

template <class T>
ZtArray<T> ToArray(const std::vector<T>& values)
{
    ZtArray<T> array(static_cast<int>(values.size()));
    for (int i = 0; i < array.count(); ++i)
        array[i] = values[static_cast<size_t>(i)];
    return array;
}

// One entry of the record: the transform of degree of freedom k, or null
// after its message has been posted.
ZaUnlockedTransform* ReadEntry(std::istream& is, int k, int bodyId)
{
    // The first number selects the form: zero or more is the id of a plain transform, a negative
    // one announces a combination and encodes its term count.
    int v = 0;
    if (!(is >> v)) {
        ZtPostError("Unable to read system variable id for transform #%d, body %d.", k, bodyId);
        return nullptr;
    }
    if (v >= 0)
        return ZaUnlockedBodyMap::newTransform(k, v);
    // -(n + 1) for n terms; the smallest int has no such n.
    if (v == INT_MIN) {
        ZtPostError("Invalid system variable id (%d) for transform #%d, body %d.", v, k, bodyId);
        return nullptr;
    }
    // -1 stands for a constant without terms and -3 for two terms. The entry "-3 0.5 4 1 5 2" thus
    // reads as 0.5 + 1 * variable 4 + 2 * variable 5.
    int terms = -(v + 1);
    double constant = 0.0;
    if (!(is >> constant)) {
        ZtPostError("Unable to read constant for linear combination for transform #%d, body %d.", k,
                    bodyId);
        return nullptr;
    }
    // The count comes from the file: the terms are gathered as they are
    // read, never sized by it.
    std::vector<int> ids;
    std::vector<float> coefficients;
    for (int j = 0; j < terms; ++j) {
        int id = 0;
        double coefficient = 0.0;
        is >> id >> coefficient;
        if (!is) {
            ZtOSStream msg;
            msg << "Cannot read sysvar/coefficent pair for transform #" << k << ", body id " << bodyId << ".";
            ZtPostErrorText(ZtStr(msg.str()));
            return nullptr;
        }
        // Stricter than the plain form, where id 0 is accepted: each term of a combination must
        // name a variable.
        if (id < 1) {
            ZtOSStream msg;
            msg << "Invalid system variable id in linear combination " << "for transform #" << k
                << ", body id " << bodyId << ".";
            ZtPostErrorText(ZtStr(msg.str()));
            return nullptr;
        }
        ids.push_back(id);
        coefficients.push_back(static_cast<float>(coefficient));
    }
    return ZaUnlockedBodyMap::newCombination(k, ToArray(ids), ToArray(coefficients),
                                             static_cast<float>(constant));
}

} // namespace

bool ZaUnlockedBodyMap::read(std::istream& is)
{
    int id = 0;
    if (!(is >> id)) {
        ZtPostError("Error reading body id\n");
        return false;
    }
    bodyId_ = id;

    // The six types give the order of the transforms in the list, while the entries that follow
    // them in the record run by degree of freedom from 1 to 6.
    int types[6];
    bool seen[7] = {false, false, false, false, false, false, false};
    for (int i = 0; i < 6; ++i) {
        if (!(is >> types[i])) {
            ZtOSStream msg;
            msg << "Cannot read transformation type for body id " << id << ".";
            ZtPostErrorText(ZtStr(msg.str()));
            return false;
        }
        int t = types[i];
        if (t < 1 || t > 6) {
            ZtPostError("Invalid transformation type (%d) for body id %d.", t, id);
            return false;
        }
        // Six distinct types name the six degrees of freedom; a repeated
        // one would leave another without its transform.
        if (seen[t]) {
            ZtPostError("Transformation type %d is given more than once for body id %d.", t, id);
            return false;
        }
        seen[t] = true;
    }

    // The entries gather here until all six have been read. A bad entry therefore leaves the
    // transforms of the map in place, and those already made are freed on return.
    std::unique_ptr<ZaUnlockedTransform> made[6];
    for (int k = 1; k <= 6; ++k) {
        made[k - 1].reset(ReadEntry(is, k, id));
        if (!made[k - 1])
            return false;
    }

    // The record replaces what the map held; the scale ids stay.
    deleteAll();
    resize(6);
    // Types that start with 4, 1 put made[3] first and made[0] second. release() passes ownership
    // to the list, and since the types are distinct no entry is taken twice.
    for (int i = 0; i < 6; ++i)
        data_[i] = made[types[i] - 1].release();
    sortTransforms();
    return true;
}

ZaUnlockedBodyMap* ZaUnlockedBodyMap::create(std::istream& is)
{
    // The caller owns the returned map. On a failed read the reason has already been posted and
    // the half-filled map is deleted.
    auto* map = new ZaUnlockedBodyMap();
    if (!map->read(is)) {
        delete map;
        return nullptr;
    }
    return map;
}

void ZaUnlockedBodyMap::print(std::ostream& os) const
{
    os << bodyId_ << "  ";
    for (int i = 0; i < count(); ++i) {
        // Line ends go between transforms only, so the first follows the body id on its line and
        // the caller ends the last line.
        if (i > 0)
            os << std::endl;
        data_[i]->print(os);
    }
}

std::ostream& operator<<(std::ostream& os, const ZaUnlockedBodyMap& map)
{
    map.print(os);
    return os;
}

// ---------------------------------------------------------------------------
// Locked views

void ZaLockedBodyMapRef::unlockedSysVarIds(ZtDArray<int>& out) const
{
    ZtDArray<int> all;
    map->sysVarIds(all);
    // Compacts in place, which works because n never passes i. Ids 4, 5, 6 with 5 locked become 4,
    // 6 in the first two slots; the rest is ignored, since n bounds the copy below.
    int n = 0;
    for (int i = 0; i < all.count(); ++i) {
        if (!isLocked(all[i]))
            all[n++] = all[i];
    }
    // Adds behind what out already holds, so the ids of several bodies can be gathered in one
    // array.
    int old = out.count();
    out.resize(old + n);
    for (int i = 0; i < n; ++i)
        out[old + i] = all[i];
}

namespace {

// Gives at most one id per transform of the wanted group, in list order: a combination with three
// unlocked variables contributes only its first.
void AppendFirstUnlocked(ZtDArray<int>& out, const ZaLockedBodyMapRef& ref, bool rotation)
{
    const ZaUnlockedBodyMap& map = *ref.map;
    // One slot per transform is enough, because each adds one id or none.
    ZtDArray<int> firsts(map.count());
    int n = 0;
    for (int i = 0; i < map.count(); ++i) {
        // The kind is asked of the view that carries the lock set rather than of the bare
        // transform. A transform that is neither a rotation nor a translation there falls out of
        // both queries.
        ZaLockedTransformRef t(map[i], ref.locked);
        ZaTransformKind kind = t.effectiveKind();
        bool isRotation = kind == ZaKindR || kind == ZaKindCR;
        bool isTranslation = kind == ZaKindT || kind == ZaKindCT;
        if (rotation ? !isRotation : !isTranslation)
            continue;
        ZtDArray<int> ids = t.unlockedSysVarIds();
        // A transform whose variables are all locked has no id to give and is passed over.
        if (ids.count() > 0)
            firsts[n++] = ids[0];
    }
    int old = out.count();
    out.resize(old + n);
    for (int i = 0; i < n; ++i)
        out[old + i] = firsts[i];
}

bool EmptySet(const ZaLockedVariables* locked) { return locked == nullptr || locked->ids.empty(); }

} // namespace

void ZaLockedBodyMapRef::unlockedRotationSysVarIds(ZtDArray<int>& out) const
{
    AppendFirstUnlocked(out, *this, true);
}

void ZaLockedBodyMapRef::unlockedTranslationSysVarIds(ZtDArray<int>& out) const
{
    AppendFirstUnlocked(out, *this, false);
}

bool ZaSameLockedVariables(const ZaLockedBodyMapRef& a, const ZaLockedBodyMapRef& b)
{
    bool emptyA = EmptySet(a.locked);
    bool emptyB = EmptySet(b.locked);
    // A null set and a set without ids count as the same, whatever its enabled flag says. Past
    // this test both pointers are non-null, which the last comparison relies on; there two sets
    // with the same ids still differ when only one is enabled.
    if (emptyA || emptyB)
        return emptyA == emptyB;
    return a.locked->enabled == b.locked->enabled && a.locked->ids == b.locked->ids;
}

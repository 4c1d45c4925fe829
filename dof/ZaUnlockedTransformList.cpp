/*
 * Keeps an ordered array of transform pointers and answers lookups by linear scans in which the
 * first match wins. One flag decides whether destruction and assignment delete the transforms:
 * copying clones them and sets the flag, a default-constructed list leaves it clear. The queries
 * dereference elements without a null test, so the list must hold no null; appendPointer and the
 * cloning keep nulls out. Methods that fill arrays count first and resize once, because each
 * change of size reallocates the block.
 */
#include "dof/ZaUnlockedTransformList.h"

namespace {

// Appends n values to an array that holds exactly its count: one resize.
void AppendInts(ZtDArray<int>& out, const ZtDArray<int>& values, int n)
{
    // values may be longer than n: callers size it for the worst case and pass the number of
    // places they filled.
    if (n <= 0)
        return;
    int old = out.count();
    out.resize(old + n);
    for (int i = 0; i < n; ++i)
        out[old + i] = values[i];
}

int AxisCode(const ZaUnlockedTransform& t) { return static_cast<int>(t.axis()) + 1; }

} // namespace

bool ZaDofAxisAndGroup(int d, ZtAxis& axis, int& group)
{
    if (d < 1 || d > 6)
        return false;
    // Both groups run through the same three axes: d = 5 gives (5 - 1) % 3 = 1, the second axis,
    // and being above 3 it is a rotation.
    axis = static_cast<ZtAxis>((d - 1) % 3);
    group = d <= 3 ? ZaDofGroupTranslation : ZaDofGroupRotation;
    return true;
}

ZaUnlockedTransformList::ZaUnlockedTransformList(const ZaUnlockedTransformList& other)
    : ZtDArray<ZaUnlockedTransform*>(), ownsTransforms_(true)
{
    appendClonesOf(other);
}

ZaUnlockedTransformList& ZaUnlockedTransformList::operator=(const ZaUnlockedTransformList& other)
{
    if (this == &other)
        return *this;
    // The flag still describes the old content here, so it may change only after this choice. A
    // referring list just drops its pointers.
    if (ownsTransforms_)
        deleteAll();
    else
        resize(0);
    ownsTransforms_ = true;
    appendClonesOf(other);
    return *this;
}

ZaUnlockedTransformList::~ZaUnlockedTransformList()
{
    if (ownsTransforms_)
        deleteAll();
}

void ZaUnlockedTransformList::appendClonesOf(const ZaUnlockedTransformList& other)
{
    // Nulls in other are not counted and not cloned, so the resize fits exactly and leaves no
    // empty place behind.
    int n = 0;
    for (int i = 0; i < other.count(); ++i) {
        if (other[i] != nullptr)
            ++n;
    }
    int old = count();
    resize(old + n);
    int next = old;
    for (int i = 0; i < other.count(); ++i) {
        if (other[i] != nullptr)
            data_[next++] = ZaCloneTransform(*other[i]);
    }
}

void ZaUnlockedTransformList::deleteAll()
{
    // Each pointer leaves the array before its transform is deleted, so the array never holds a
    // dangling one. Going backwards, resize(i) drops just that element.
    for (int i = count() - 1; i >= 0; --i) {
        ZaUnlockedTransform* t = data_[i];
        resize(i);
        delete t;
    }
}

void ZaUnlockedTransformList::appendPointer(ZaUnlockedTransform* t)
{
    if (t != nullptr)
        setSizeFill(count() + 1, t);
}

ZaUnlockedTransform* ZaUnlockedTransformList::findTransform(ZaTransformKind kind, ZtAxis axis) const
{
    for (int i = 0; i < count(); ++i) {
        ZaUnlockedTransform* t = data_[i];
        // The kind must match exactly, unlike in findDof, which takes whatever isRotation() or
        // isTranslation() accepts.
        if (t->kind() == kind && t->axis() == axis)
            return t;
    }
    return nullptr;
}

ZaUnlockedTransform* ZaUnlockedTransformList::findDof(int d) const
{
    ZtAxis axis;
    int group;
    if (!ZaDofAxisAndGroup(d, axis, group))
        return nullptr;
    bool rotation = group == ZaDofGroupRotation;
    for (int i = 0; i < count(); ++i) {
        ZaUnlockedTransform* t = data_[i];
        if (t->axis() == axis && (rotation ? t->isRotation() : t->isTranslation()))
            return t;
    }
    return nullptr;
}

ZaUnlockedTransform* ZaUnlockedTransformList::findChannel(int channel) const
{
    for (int i = 0; i < count(); ++i) {
        if (data_[i]->channelIndex() == channel)
            return data_[i];
    }
    return nullptr;
}

bool ZaUnlockedTransformList::hasActive(bool rotation, ZtAxis axis) const
{
    for (int i = 0; i < count(); ++i) {
        const ZaUnlockedTransform* t = data_[i];
        // An inactive match does not end the scan, so a later active transform on the same axis
        // still counts.
        if (t->axis() == axis && (rotation ? t->isRotation() : t->isTranslation()) && t->isActive())
            return true;
    }
    return false;
}

bool ZaUnlockedTransformList::hasTranslation() const
{
    return hasTx() || hasTy() || hasTz();
}

bool ZaUnlockedTransformList::hasRotation() const
{
    return hasRx() || hasRy() || hasRz();
}

int ZaUnlockedTransformList::dofNumberAt(int position) const
{
    if (position < 0 || position >= count())
        return -1;
    return data_[position]->dofNumber();
}

void ZaUnlockedTransformList::dofNumbers(ZtList<int>& out) const
{
    out.clear();
    // The result has six entries whatever the list's length: two transforms give their two numbers
    // and then four times -1.
    for (int i = 0; i < 6; ++i)
        out.append(dofNumberAt(i));
}

void ZaUnlockedTransformList::rotationOrder(ZtArray<int>& out) const
{
    int n = 0;
    for (int i = 0; i < count(); ++i) {
        if (data_[i]->isRotation())
            ++n;
    }
    out.resize(n);
    // Without rotations n is 0, and the buffer form stops before it touches the null data pointer.
    rotationOrder(out.data(), n);
}

int ZaUnlockedTransformList::rotationOrder(int* out, int capacity) const
{
    int written = 0;
    for (int i = 0; i < count() && written < capacity; ++i) {
        if (data_[i]->isRotation())
            out[written++] = AxisCode(*data_[i]);
    }
    return written;
}

void ZaUnlockedTransformList::rotationOrderFromDofs(ZtArray<int>& out) const
{
    int codes[6];
    int n = 0;
    for (int i = 0; i < 6; ++i) {
        int d = dofNumberAt(i);
        // The range test also drops the -1 of positions past the end. Rotations after the sixth
        // position are not seen here, while rotationOrder does report them.
        if (d >= ZaDofRx && d <= ZaDofRz)
            codes[n++] = d - ZaDofRx + 1;
    }
    out.resize(n);
    for (int i = 0; i < n; ++i)
        out[i] = codes[i];
}

void ZaUnlockedTransformList::sysVarIds(ZtDArray<int>& out) const
{
    // This count must equal the number of ids that sysVarIds() returns below, as the second pass
    // writes without a bounds check.
    int n = 0;
    for (int i = 0; i < count(); ++i) {
        const ZaSysVarComb* comb = data_[i]->sysVarComb();
        n += comb ? comb->numTerms() : (data_[i]->sysVarId() >= 1 ? 1 : 0);
    }
    if (n == 0)
        return;
    int next = out.count();
    out.resize(next + n);
    for (int i = 0; i < count(); ++i) {
        ZtDArray<int> ids = data_[i]->sysVarIds();
        for (int k = 0; k < ids.count(); ++k)
            out[next++] = ids[k];
    }
}

void ZaUnlockedTransformList::rotationSysVarIds(ZtDArray<int>& out) const
{
    // One place per transform is enough, since a rotation contributes at most its first id; n
    // tells how many were filled.
    ZtDArray<int> firsts(count());
    int n = 0;
    for (int i = 0; i < count(); ++i) {
        if (!data_[i]->isRotation())
            continue;
        ZtDArray<int> ids = data_[i]->sysVarIds();
        if (ids.count() > 0)
            firsts[n++] = ids[0];
    }
    AppendInts(out, firsts, n);
}

void ZaUnlockedTransformList::translationSysVarIds(ZtDArray<int>& out) const
{
    ZtDArray<int> firsts(count());
    int n = 0;
    for (int i = 0; i < count(); ++i) {
        if (!data_[i]->isTranslation())
            continue;
        ZtDArray<int> ids = data_[i]->sysVarIds();
        if (ids.count() > 0)
            firsts[n++] = ids[0];
    }
    AppendInts(out, firsts, n);
}

void ZaUnlockedTransformList::collectUsing(ZtList<ZaUnlockedTransform*>& out, int id) const
{
    for (int i = 0; i < count(); ++i) {
        if (data_[i]->usesSysVar(id))
            out.append(data_[i]);
    }
}

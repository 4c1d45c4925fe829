// ZaUnlockedTransformList: the ordered unlocked transforms of one body,
// applied in list order, with the queries motion conversion and the mapping
// ask of them (which transform serves a degree of freedom, which variables
// drive it, in what order the rotations come).
//
// A list made by the default constructor only refers to its transforms:
// it never deletes them. A list made as a copy, or assigned from another
// list, holds new copies of the other's transforms and is their one owner:
// it deletes them (and whatever else it holds then) when it is destroyed
// or assigned again. A body map (ZaUnlockedBodyMap) always owns its list.
//
// Degree-of-freedom numbers, kinds, axes, channel indices and "active" are
// those of ZaUnlockedTransform.h; a query given a degree-of-freedom number
// outside 1 to 6 finds nothing.
#ifndef MORLOX_DOF_ZAUNLOCKEDTRANSFORMLIST_H
#define MORLOX_DOF_ZAUNLOCKEDTRANSFORMLIST_H

#include "dof/ZaUnlockedTransform.h"
#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"

// The groups of degrees of freedom.
enum ZaDofGroup : int { ZaDofGroupTranslation = 1, ZaDofGroupRotation = 2 };

// The axis and group of degree of freedom d; false, with both untouched,
// for a number outside 1 to 6.
bool ZaDofAxisAndGroup(int d, ZtAxis& axis, int& group);

class ZaUnlockedTransformList : public ZtDArray<ZaUnlockedTransform*> {
public:
    ZaUnlockedTransformList() : ownsTransforms_(false) {}
    ZaUnlockedTransformList(const ZaUnlockedTransformList& other);
    ZaUnlockedTransformList& operator=(const ZaUnlockedTransformList& other);
    ~ZaUnlockedTransformList() override;

    // Whether this list deletes its transforms.
    bool ownsTransforms() const { return ownsTransforms_; }

    int numTransforms() const { return count(); }
    ZaUnlockedTransform* transform(int i) const { return data_[i]; }
    // Puts t at the end; an owning list now owns it. Null is ignored.
    void appendPointer(ZaUnlockedTransform* t);

    ZaUnlockedTransform* findTransform(ZaTransformKind kind, ZtAxis axis) const;
    // The first ZaTranslation (kind T only) along X, Y, Z.
    ZaUnlockedTransform* findTx() const { return findTransform(ZaKindT, XAxis); }
    ZaUnlockedTransform* findTy() const { return findTransform(ZaKindT, YAxis); }
    ZaUnlockedTransform* findTz() const { return findTransform(ZaKindT, ZAxis); }
    // The first ZaRotation (kind R only) about X, Y, Z.
    ZaUnlockedTransform* findRx() const { return findTransform(ZaKindR, XAxis); }
    ZaUnlockedTransform* findRy() const { return findTransform(ZaKindR, YAxis); }
    ZaUnlockedTransform* findRz() const { return findTransform(ZaKindR, ZAxis); }
    // The id of what the finder above returns; 0 when it finds nothing (a
    // combination is never found by them).
    int txSysVarId() const { return idOf(findTx()); }
    int tySysVarId() const { return idOf(findTy()); }
    int tzSysVarId() const { return idOf(findTz()); }
    int rxSysVarId() const { return idOf(findRx()); }
    int rySysVarId() const { return idOf(findRy()); }
    int rzSysVarId() const { return idOf(findRz()); }
    // The first transform of d's axis whose kind belongs to d's group
    // (simple or combination).
    ZaUnlockedTransform* findDof(int d) const;
    // The first transform with that channel index.
    ZaUnlockedTransform* findChannel(int channel) const;

    // An active transform of that degree of freedom is present.
    bool hasTx() const { return hasActive(false, XAxis); }
    bool hasTy() const { return hasActive(false, YAxis); }
    bool hasTz() const { return hasActive(false, ZAxis); }
    bool hasRx() const { return hasActive(true, XAxis); }
    bool hasRy() const { return hasActive(true, YAxis); }
    bool hasRz() const { return hasActive(true, ZAxis); }
    bool hasTranslation() const;
    bool hasRotation() const;

    // The degree-of-freedom number at the position; -1 outside the list.
    int dofNumberAt(int position) const;
    // The list emptied, then dofNumberAt of positions 0 to 5.
    void dofNumbers(ZtList<int>& out) const;

    // The axes (1 X, 2 Y, 3 Z) of the rotations (simple or combination) in
    // list order. The array form replaces the array's content with them;
    // the buffer form writes at most capacity of them and returns how many
    // it wrote.
    void rotationOrder(ZtArray<int>& out) const;
    int rotationOrder(int* out, int capacity) const;
    // The same from the degree-of-freedom numbers of positions 0 to 5
    // (rx 1, ry 2, rz 3), replacing the array's content.
    void rotationOrderFromDofs(ZtArray<int>& out) const;

    // Append the ids of every transform in list order, repeats kept.
    void sysVarIds(ZtDArray<int>& out) const;
    // Append the first id of each rotation (translation) that has one.
    void rotationSysVarIds(ZtDArray<int>& out) const;
    void translationSysVarIds(ZtDArray<int>& out) const;
    // Appends every transform that uses the id; the pointers stay owned by
    // their owner.
    void collectUsing(ZtList<ZaUnlockedTransform*>& out, int id) const;

protected:
    // Deletes every transform and empties the list, from the last to the
    // first.
    void deleteAll();

    bool ownsTransforms_;

private:
    static int idOf(const ZaUnlockedTransform* t) { return t ? t->sysVarId() : 0; }
    bool hasActive(bool rotation, ZtAxis axis) const;
    void appendClonesOf(const ZaUnlockedTransformList& other);
};

#endif

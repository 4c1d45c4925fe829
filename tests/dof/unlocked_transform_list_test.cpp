// Guards the transform list queries: finders by kind, degree of freedom and
// channel, the active tests, degree-of-freedom numbers, rotation orders
// that never write past what the caller holds, the variable ids gathered in
// order, and copies: a copied list holds its own transforms and deletes
// them, while a plain list never deletes what it only refers to (the
// sanitizer build catches a double delete or a leak).
#include <gtest/gtest.h>

#include <vector>

#include "dof/ZaUnlockedTransformList.h"

namespace {

ZtArray<float> Floats(std::vector<float> values)
{
    ZtArray<float> a(static_cast<int>(values.size()));
    for (int i = 0; i < a.count(); ++i)
        a[i] = values[static_cast<size_t>(i)];
    return a;
}

ZtArray<int> Ints(std::vector<int> values)
{
    ZtArray<int> a(static_cast<int>(values.size()));
    for (int i = 0; i < a.count(); ++i)
        a[i] = values[static_cast<size_t>(i)];
    return a;
}

std::vector<int> ToVector(const ZtArray<int>& a)
{
    return std::vector<int>(a.data(), a.data() + a.count());
}

std::vector<int> ToVector(const ZtList<int>& list)
{
    std::vector<int> v;
    for (ZtList<int>::ConstRange r(list); !r.atEnd(); r.next())
        v.push_back(*r);
    return v;
}

// A list that refers to transforms owned by the fixture.
struct Fixture {
    std::vector<ZaUnlockedTransform*> owned;
    ZaUnlockedTransformList list;

    // Returns the pointer it was given, so that a test can check for the identical object and not
    // merely an equal one.
    ZaUnlockedTransform* add(ZaUnlockedTransform* t)
    {
        owned.push_back(t);
        list.appendPointer(t);
        return t;
    }
    // The list member is destroyed after this body has run, when its pointers already dangle. That
    // works because a list filled through appendPointer neither deletes nor needs its transforms
    // at that point.
    ~Fixture()
    {
        for (ZaUnlockedTransform* t : owned)
            delete t;
    }
};

TEST(UnlockedTransformList, FindersByKindDofAndChannel)
{
    Fixture f;
    // The combination along X comes before the simple tx, so a finder that confuses the two forms
    // returns the wrong object.
    ZaUnlockedTransform* ctx = f.add(new ZaCombTranslation(XAxis, Floats({1}), Ints({4}), 0));
    ZaUnlockedTransform* ty = f.add(new ZaTranslation(YAxis, 2));
    ZaUnlockedTransform* tz = f.add(new ZaTranslation(ZAxis, 0));
    ZaUnlockedTransform* rz = f.add(new ZaRotation(ZAxis, 3));
    ZaUnlockedTransform* crx = f.add(new ZaCombRotation(XAxis, Floats({1, 1}), Ints({5, 6}), 0));
    ZaUnlockedTransform* tx = f.add(new ZaTranslation(XAxis, 9));

    // The finders by degree of freedom see simple transforms only.
    EXPECT_EQ(f.list.findTx(), tx);
    EXPECT_EQ(f.list.findTy(), ty);
    EXPECT_EQ(f.list.findTz(), tz);
    EXPECT_EQ(f.list.findRx(), nullptr);
    EXPECT_EQ(f.list.findRy(), nullptr);
    EXPECT_EQ(f.list.findRz(), rz);
    EXPECT_EQ(f.list.txSysVarId(), 9);
    EXPECT_EQ(f.list.tySysVarId(), 2);
    // A result of 0 has two meanings: tz is present but unbound here, while rx exists only as a
    // combination. A caller that must tell them apart has to use the finders.
    EXPECT_EQ(f.list.tzSysVarId(), 0);
    EXPECT_EQ(f.list.rxSysVarId(), 0);
    EXPECT_EQ(f.list.rzSysVarId(), 3);
    EXPECT_EQ(f.list.findTransform(ZaKindCR, XAxis), crx);
    EXPECT_EQ(f.list.findTransform(ZaKindCR, YAxis), nullptr);

    // findDof takes either form, the first in the list.
    const ZaUnlockedTransform* byDof[] = {nullptr, ctx, ty, tz, crx, nullptr, rz, nullptr};
    for (int d = 0; d <= 7; ++d)
        EXPECT_EQ(f.list.findDof(d), byDof[d]) << d;
    EXPECT_EQ(f.list.findDof(-1), nullptr);

    // Channels count rotations first: 0 is rotation X and 3 is translation X, unlike degrees of
    // freedom, where translations come first. Mixing up the two numberings finds the wrong
    // transform.
    EXPECT_EQ(f.list.findChannel(3), ctx);
    EXPECT_EQ(f.list.findChannel(0), crx);
    EXPECT_EQ(f.list.findChannel(1), nullptr);
    EXPECT_EQ(f.list.findChannel(6), nullptr);
}

TEST(UnlockedTransformList, CombinationAlongXIsNoSimpleTx)
{
    Fixture f;
    ZaUnlockedTransform* ctx = f.add(new ZaCombTranslation(XAxis, Floats({1}), Ints({4}), 0));
    // The simple id query reports 0, yet hasTx is true, because the active tests count
    // combinations. An id of 0 is therefore no proof that nothing moves the body along X.
    EXPECT_EQ(f.list.txSysVarId(), 0);
    EXPECT_EQ(f.list.findDof(1), ctx);
    EXPECT_TRUE(f.list.hasTx());
}

TEST(UnlockedTransformList, ActiveTests)
{
    struct Case {
        std::vector<ZaUnlockedTransform*> transforms;
        std::vector<bool> has;  // tx ty tz rx ry rz translation rotation
    };
    // A simple transform is active when its id is not 0, so -1 counts. A combination is active
    // even without terms, as the third case shows.
    std::vector<Case> cases;
    cases.push_back({{new ZaTranslation(XAxis, 0), new ZaRotation(YAxis, 0)},
                     {false, false, false, false, false, false, false, false}});
    cases.push_back({{new ZaTranslation(XAxis, 1), new ZaRotation(YAxis, -1)},
                     {true, false, false, false, true, false, true, true}});
    cases.push_back({{new ZaCombTranslation(ZAxis, ZtArray<float>(), ZtArray<int>(), 0),
                      new ZaCombRotation(XAxis, Floats({1}), Ints({1}), 0)},
                     {false, false, true, true, false, false, true, true}});
    cases.push_back({{new ZaRotation(ZAxis, 4), new ZaTranslation(YAxis, 0)},
                     {false, false, false, false, false, true, false, true}});
    for (size_t i = 0; i < cases.size(); ++i) {
        Fixture f;
        // The transforms were allocated while the table was filled; here the fixture takes them
        // over and deletes them at the end of each pass.
        for (ZaUnlockedTransform* t : cases[i].transforms)
            f.add(t);
        std::vector<bool> has = {f.list.hasTx(), f.list.hasTy(), f.list.hasTz(), f.list.hasRx(),
                                 f.list.hasRy(), f.list.hasRz(), f.list.hasTranslation(),
                                 f.list.hasRotation()};
        EXPECT_EQ(has, cases[i].has) << "case " << i;
    }
}

TEST(UnlockedTransformList, DofNumbersAndRotationOrders)
{
    Fixture f;
    f.add(new ZaRotation(ZAxis, 1));
    f.add(new ZaTranslation(XAxis, 0));
    f.add(new ZaCombRotation(XAxis, Floats({1}), Ints({2}), 0));
    f.add(new ZaRotation(YAxis, 0));

    EXPECT_EQ(f.list.dofNumberAt(0), 6);
    EXPECT_EQ(f.list.dofNumberAt(1), 1);
    EXPECT_EQ(f.list.dofNumberAt(4), -1);
    EXPECT_EQ(f.list.dofNumberAt(-1), -1);

    ZtList<int> dofs;
    dofs.append(42);
    f.list.dofNumbers(dofs);
    // The earlier 42 is gone: the list is replaced, not extended. Four transforms give four
    // numbers, and -1 fills it up to six.
    EXPECT_EQ(ToVector(dofs), std::vector<int>({6, 1, 4, 5, -1, -1}));

    // The array is replaced by exactly the rotations, whatever it held.
    ZtArray<int> order(7, -5);
    f.list.rotationOrder(order);
    // The axes are numbered 1 to 3 and listed in list order, skipping the translation. The unbound
    // ry is included, which sets this apart from an order of active rotations.
    EXPECT_EQ(ToVector(order), std::vector<int>({3, 1, 2}));
    ZtArray<int> fromDofs(1, -5);
    f.list.rotationOrderFromDofs(fromDofs);
    EXPECT_EQ(ToVector(fromDofs), std::vector<int>({3, 1, 2}));

    // The buffer form stops at the caller's capacity.
    int buffer[3] = {-7, -7, -7};
    // Returns the number of entries written, here 2 of the 3 rotations. The last element keeps its
    // marker -7, which proves that nothing was written past the capacity.
    EXPECT_EQ(f.list.rotationOrder(buffer, 2), 2);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(buffer[1], 1);
    EXPECT_EQ(buffer[2], -7);

    // More than three rotations: all are listed, still within the array.
    f.add(new ZaRotation(ZAxis, 0));
    f.list.rotationOrder(order);
    EXPECT_EQ(ToVector(order), std::vector<int>({3, 1, 2, 3}));
    ZaUnlockedTransformList empty;
    empty.rotationOrder(order);
    EXPECT_TRUE(order.isEmpty());
}

TEST(UnlockedTransformList, VariableIdsAreAppendedInOrder)
{
    Fixture f;
    f.add(new ZaTranslation(XAxis, 3));
    f.add(new ZaRotation(ZAxis, 0));
    f.add(new ZaCombRotation(XAxis, Floats({1, 1, 1}), Ints({7, 3, 7}), 0));
    f.add(new ZaCombTranslation(YAxis, ZtArray<float>(), ZtArray<int>(), 1));
    f.add(new ZaRotation(YAxis, 5));
    f.add(new ZaCombTranslation(ZAxis, Floats({2}), Ints({8}), 0));

    // The 99 shows that ids are appended. Unbound transforms and combinations without terms add
    // nothing, and repeats are kept, so 7, 3, 7 goes in whole.
    ZtDArray<int> ids(1, 99);
    f.list.sysVarIds(ids);
    EXPECT_EQ(ToVector(ids), std::vector<int>({99, 3, 7, 3, 7, 5, 8}));
    ZtDArray<int> rotations(1, 99);
    f.list.rotationSysVarIds(rotations);
    // A combination adds its first id alone here, so 7, 3, 7 contributes one 7. Code that needs
    // every variable behind the rotations cannot rely on this list.
    EXPECT_EQ(ToVector(rotations), std::vector<int>({99, 7, 5}));
    ZtDArray<int> translations;
    f.list.translationSysVarIds(translations);
    EXPECT_EQ(ToVector(translations), std::vector<int>({3, 8}));

    ZtList<ZaUnlockedTransform*> using3;
    // Variable 3 is found both as the id of the simple tx and inside the combination's terms. The
    // result points at the list's own transforms, not at copies, so it must not be used to delete
    // them.
    f.list.collectUsing(using3, 3);
    ASSERT_EQ(using3.count(), 2u);
    EXPECT_EQ(*using3[0], f.owned[0]);
    EXPECT_EQ(*using3[1], f.owned[2]);
    ZtList<ZaUnlockedTransform*> using0;
    f.list.collectUsing(using0, 0);
    // The unbound rz has id 0, but asking for 0 collects nothing, since 0 stands for no variable.
    EXPECT_EQ(using0.count(), 0u);
}

TEST(UnlockedTransformList, CopiesOwnTheirTransforms)
{
    Fixture f;
    f.add(new ZaTranslation(XAxis, 1));
    f.add(new ZaCombRotation(ZAxis, Floats({1}), Ints({2}), 0.5f));
    EXPECT_FALSE(f.list.ownsTransforms());

    ZaUnlockedTransformList copy(f.list);
    EXPECT_TRUE(copy.ownsTransforms());
    ASSERT_EQ(copy.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copy[i], f.list[i]);
        EXPECT_TRUE(copy[i]->equals(*f.list[i]));
    }
    // Assigning again replaces (and deletes) the copies made before.
    ZaUnlockedTransformList other;
    // The rotation is on the stack and the list merely refers to it, so a list that deleted it
    // would crash. Assigning that list must make a copy of the object.
    ZaRotation ry(YAxis, 4);
    other.appendPointer(&ry);
    copy = other;
    ASSERT_EQ(copy.count(), 1);
    EXPECT_NE(copy[0], &ry);
    EXPECT_TRUE(copy[0]->equals(ry));

    // A plain list assigned from another becomes the owner of its copies.
    ZaUnlockedTransformList plain;
    plain.appendPointer(&ry);
    // The assignment turns a referring list into an owning one. It has to drop the pointer to ry
    // without deleting it, and that depends on the ownership before the assignment, not after.
    plain = f.list;
    EXPECT_TRUE(plain.ownsTransforms());
    EXPECT_EQ(plain.count(), 2);

    ZaUnlockedTransformList& self = copy;
    // An owning list assigned to itself must not delete its transforms before copying them.
    copy = self;
    ASSERT_EQ(copy.count(), 1);
    EXPECT_TRUE(copy[0]->equals(ry));
}

TEST(UnlockedTransformList, DofAxisAndGroup)
{
    // Entry 0 is a filler so that the degree of freedom can index the table directly; 4 to 6
    // repeat the axes of 1 to 3, and the group, 1 or 2, tells translation from rotation.
    const int axes[] = {0, 0, 1, 2, 0, 1, 2};
    for (int d = 1; d <= 6; ++d) {
        ZtAxis axis = ZAxis;
        int group = 0;
        ASSERT_TRUE(ZaDofAxisAndGroup(d, axis, group));
        EXPECT_EQ(static_cast<int>(axis), axes[d]);
        EXPECT_EQ(group, d <= 3 ? 1 : 2);
    }
    for (int d : {0, 7, -1}) {
        // On failure both outputs must keep what the caller had put there, so they start with
        // recognizable values.
        ZtAxis axis = ZAxis;
        int group = 9;
        EXPECT_FALSE(ZaDofAxisAndGroup(d, axis, group));
        EXPECT_EQ(axis, ZAxis);
        EXPECT_EQ(group, 9);
    }
}

} // namespace

// Guards the unlocked transforms: the numbers, channels and names of the
// six degrees of freedom; applying each kind to a coordinate system in the
// row-vector convention (pre-multiplied, right-handed, unbound and bad-axis
// transforms inert); reading and writing variables, including ids outside
// the frame that must neither be read nor written; equality by class and
// fields; clones; the print forms; and the view through locked variables.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dof/ZaUnlockedTransform.h"

namespace {

// Builds the variable array the transforms are applied to. A variable's id is its position plus
// one, so Vars({HalfPi, 2.0f}) makes the angle id 1 and the distance id 2.
ZtDArray<ZaVar> Vars(std::vector<float> values)
{
    ZtDArray<ZaVar> vars(static_cast<int>(values.size()));
    for (int i = 0; i < vars.count(); ++i)
        vars[i] = ZaVar(values[static_cast<size_t>(i)]);
    return vars;
}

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

// Copies the ids into a vector so that gtest can compare and print them. An empty array gives an
// empty range, even when its data pointer is null.
std::vector<int> ToVector(const ZtArray<int>& a)
{
    return std::vector<int>(a.data(), a.data() + a.count());
}

// Serves both as the value checked in PrintForms and as the label that tells which transform a
// failed check was about.
std::string Printed(const ZaUnlockedTransform& t)
{
    std::ostringstream os;
    t.print(os);
    return os.str();
}

// Expected must hold 16 values, written row by row; elements 12 to 14 are the translation row. The
// tolerance is needed because the cosine of the float HalfPi is about -4e-8, not exactly 0.
void ExpectMatrix(const ZtCoordSystem& m, std::vector<float> expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], expected[static_cast<size_t>(i)], 1e-6) << "element " << i;
}

const float HalfPi = 1.5707963267948966f;

TEST(UnlockedTransform, DofNumbersAndChannelsOfEveryKindAndAxis)
{
    struct Case {
        ZaUnlockedTransform* t;
        int dof;
        int channel;
        const char* kindShort;
        const char* kindLong;
    };
    ZaTranslation tx(XAxis, 1), ty(YAxis, 1), tz(ZAxis, 1);
    ZaRotation rx(XAxis, 1), ry(YAxis, 1), rz(ZAxis, 1);
    ZaCombTranslation cty(YAxis, Floats({1}), Ints({2}), 0);
    ZaCombRotation crz(ZAxis, Floats({1}), Ints({2}), 0);
    // The two numberings run in opposite order: degrees of freedom count translations first (1 to
    // 3, then rotations 4 to 6), while channels put rotations at 0 to 2 and translations at 3 to
    // 5. So ty is degree 2 but channel 4. A combination shares the numbers of the simple transform
    // on its axis and differs only in its names.
    const Case cases[] = {
        {&tx, 1, 3, "T", "Translation"},
        {&ty, 2, 4, "T", "Translation"},
        {&tz, 3, 5, "T", "Translation"},
        {&rx, 4, 0, "R", "Rotation"},
        {&ry, 5, 1, "R", "Rotation"},
        {&rz, 6, 2, "R", "Rotation"},
        {&cty, 2, 4, "CT", "Combination Translation"},
        {&crz, 6, 2, "CR", "Combination Rotation"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t->dofNumber(), c.dof) << c.kindLong;
        EXPECT_EQ(c.t->channelIndex(), c.channel) << c.kindLong;
        EXPECT_EQ(std::string(c.t->kindName(true).cStr()), c.kindShort);
        EXPECT_EQ(std::string(c.t->kindName(false).cStr()), c.kindLong);
    }
    // An axis that is none of the three still gives channel tx.
    ZaRotation odd(static_cast<ZtAxis>(7), 1);
    // The object is a rotation, yet the fallback is 3, the channel of tx, and not 0, the first
    // rotation channel.
    EXPECT_EQ(odd.channelIndex(), 3);
    // A kind without a name gives an empty string, never a null pointer, which std::string could
    // not be built from.
    EXPECT_EQ(std::string(ZaTransformKindName(static_cast<ZaTransformKind>(9), true).cStr()), "");
}

TEST(UnlockedTransform, DofAndAxisNames)
{
    // Entries 0 and 7 lie just outside the valid numbers 1 to 6 and must give an empty name.
    const char* names[] = {"", "tx", "ty", "tz", "rx", "ry", "rz", ""};
    for (int d = 0; d <= 7; ++d)
        EXPECT_EQ(std::string(ZaDofName(d).cStr()), names[d]) << d;
    struct Parse {
        const char* name;
        int dof;
    };
    // Parsing ignores case but wants the whole name: "r" is too short, and "rzz" fails although it
    // starts with a valid name. Failure, a null pointer included, is reported as -1, so it cannot
    // be mistaken for a degree of freedom.
    const Parse parses[] = {{"tx", 1}, {"TY", 2}, {"tZ", 3}, {"rx", 4}, {"Ry", 5}, {"RZ", 6},
                            {"r", -1}, {"rzz", -1}, {"", -1}, {nullptr, -1}, {"sx", -1}};
    for (const Parse& p : parses)
        EXPECT_EQ(ZaParseDofName(p.name), p.dof) << (p.name ? p.name : "(null)");

    EXPECT_EQ(std::string(ZaRotation(YAxis, 3).axisName(false).cStr()), "YAxis");
    EXPECT_EQ(std::string(ZaRotation(ZAxis, 3).axisName(true).cStr()), "Z");
    // For an axis outside the three, the long form keeps the bare word "Axis" while the short form
    // is empty.
    EXPECT_EQ(std::string(ZaTranslation(static_cast<ZtAxis>(5)).axisName(false).cStr()), "Axis");
    EXPECT_EQ(std::string(ZaTranslation(static_cast<ZtAxis>(5)).axisName(true).cStr()), "");
}

TEST(UnlockedTransform, RotationAboutZThenTranslationAlongTheTurnedAxis)
{
    // Id 1 is the angle for the rotation and id 2 the distance for the translation that follows.
    ZtDArray<ZaVar> vars = Vars({HalfPi, 2.0f});
    ZtCoordSystem m;
    ZaRotation(ZAxis, 1).apply(vars, m);
    ExpectMatrix(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // The frame's own x axis now points along the parent's y.
    ZaTranslation(XAxis, 2).apply(vars, m);
    // The translation adds 2 times the current x row, which is (0, 1, 0) after the turn, to the
    // translation row, giving (0, 2, 0). Multiplying on the other side would have moved along the
    // parent's x and given (2, 0, 0).
    ExpectMatrix(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1});
}

TEST(UnlockedTransform, RotationsAreRightHandedAboutEachAxis)
{
    // A quarter turn: about X y goes to z, about Y z goes to x, about Z x
    // goes to y; the translation row never turns.
    struct Case {
        ZtAxis axis;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {XAxis, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 5, 6, 7, 1}},
        {YAxis, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 6, 7, 1}},
        {ZAxis, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}},
    };
    ZtDArray<ZaVar> vars = Vars({HalfPi});
    for (const Case& c : cases) {
        ZtCoordSystem m;
        // A translation that is not zero shows on which side the rotation is multiplied. Applied
        // on the wrong side, the quarter turn about Z would carry (5, 6, 7) to (-6, 5, 7).
        m.m[12] = 5, m.m[13] = 6, m.m[14] = 7;
        ZaRotation(c.axis, 1).apply(vars, m);
        ExpectMatrix(m, c.expected);
        ZtCoordSystem n;
        n.m[12] = 5, n.m[13] = 6, n.m[14] = 7;
        // The combination reaches the same angle from a term and its constant: 0.5 * HalfPi +
        // HalfPi / 2 = HalfPi. It must therefore produce the same matrix as the simple rotation.
        ZaCombRotation(c.axis, Floats({0.5f}), Ints({1}), HalfPi / 2).apply(vars, n);
        ExpectMatrix(n, c.expected);
    }
}

TEST(UnlockedTransform, InertTransformsLeaveTheCoordSystemAlone)
{
    // Sixteen different values are used instead of the identity, so that a stray write to an
    // element, or a swap of two, cannot go unnoticed by the exact comparison below.
    ZtCoordSystem start;
    for (int i = 0; i < 16; ++i)
        start.m[i] = float(i + 1);
    // Both variables are nonzero, so a transform that wrongly acted would have something to apply;
    // the combination with the bad axis, for instance, evaluates to 1 * 3 + 1 = 4.
    ZtDArray<ZaVar> vars = Vars({3.0f, 4.0f});
    ZaTranslation unboundT(XAxis, 0);
    ZaRotation unboundR(YAxis, 0);
    // The bad axes lie on both sides of the valid range, since a check of the upper bound alone
    // would let -1 through.
    ZaTranslation badAxisT(static_cast<ZtAxis>(3), 1);
    ZaRotation badAxisR(static_cast<ZtAxis>(-1), 1);
    ZaCombTranslation badAxisC(static_cast<ZtAxis>(4), Floats({1}), Ints({1}), 1);
    const ZaUnlockedTransform* inert[] = {&unboundT, &unboundR, &badAxisT, &badAxisR, &badAxisC};
    for (const ZaUnlockedTransform* t : inert) {
        ZtCoordSystem m = start;
        t->apply(vars, m);
        EXPECT_TRUE(m == start) << Printed(*t);
    }
}

TEST(UnlockedTransform, CombinationWithoutTermsTranslatesByItsConstant)
{
    // There are no variables at all, so the result has to come from the constant: an empty sum is
    // 0, and 0 + 1.5 moves along y.
    ZtDArray<ZaVar> none;
    ZtCoordSystem m;
    ZaCombTranslation(YAxis, ZtArray<float>(), ZtArray<int>(), 1.5f).apply(none, m);
    ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.5f, 0, 1});
}

TEST(UnlockedTransform, SimpleValuesStayInsideTheVariables)
{
    ZtDArray<ZaVar> vars = Vars({1.0f, 2.0f, 3.0f});
    struct Case {
        int id;
        float read;
    };
    // Only ids from 1 to the count address a variable.
    const Case cases[] = {{1, 1.0f}, {3, 3.0f}, {4, 0.0f}, {0, 0.0f}, {-1, 0.0f}, {1 << 30, 0.0f}};
    // Each id is tried for both simple kinds, first reading and then writing. An id outside 1 to 3
    // reads as 0 and its write is dropped.
    for (const Case& c : cases) {
        ZaTranslation t(XAxis, c.id);
        ZaRotation r(ZAxis, c.id);
        EXPECT_EQ(t.value(vars), c.read) << c.id;
        EXPECT_EQ(r.value(vars), c.read) << c.id;
        // A snapshot from before the writes gives the expected value of the variables that must
        // stay untouched.
        ZtDArray<ZaVar> before = vars;
        t.setValue(vars, 9.0f);
        r.setValue(vars, 9.0f);
        for (int i = 0; i < vars.count(); ++i) {
            // Only the variable at position id - 1 may become 9. For id 3 that is position 2; for
            // ids 0 and 4 no position matches, so all three variables must keep their values.
            float expected = (i == c.id - 1) ? 9.0f : before[i].value();
            EXPECT_EQ(vars[i].value(), expected) << "id " << c.id << " variable " << i + 1;
        }
        // The valid ids have overwritten a variable by now, so the next case needs the starting
        // values back.
        vars = Vars({1.0f, 2.0f, 3.0f});
    }
    // Reading and writing agree.
    ZaRotation r(YAxis, 2);
    r.setValue(vars, -0.25f);
    // -0.25 is exactly representable as a float, so the comparison can be exact.
    EXPECT_EQ(r.value(vars), -0.25f);
}

TEST(UnlockedTransform, SysVarIdsUseAndSetting)
{
    ZaTranslation bound(XAxis, 4);
    ZaTranslation unbound(XAxis, 0);
    ZaRotation negative(XAxis, -2);
    // Variable 5 appears in two terms. The id list has to report it twice and in term order,
    // because it mirrors the terms and is not a set.
    ZaCombRotation comb(YAxis, Floats({1, 2, 3}), Ints({5, 2, 5}), 0);
    EXPECT_EQ(ToVector(bound.sysVarIds()), std::vector<int>({4}));
    EXPECT_TRUE(unbound.sysVarIds().isEmpty());
    EXPECT_TRUE(negative.sysVarIds().isEmpty());
    EXPECT_EQ(ToVector(comb.sysVarIds()), std::vector<int>({5, 2, 5}));

    EXPECT_TRUE(bound.usesSysVar(4));
    EXPECT_FALSE(bound.usesSysVar(3));
    // Asking with the transform's own id still gives false: ids below 1 name no variable, so 0 and
    // -2 are not in use even by the transforms that carry them.
    EXPECT_FALSE(unbound.usesSysVar(0));
    EXPECT_FALSE(negative.usesSysVar(-2));
    EXPECT_TRUE(comb.usesSysVar(2));
    EXPECT_FALSE(comb.usesSysVar(3));

    EXPECT_TRUE(bound.isActive());
    EXPECT_FALSE(unbound.isActive());
    // A combination counts as active even without terms and with a zero constant, unlike a simple
    // transform, which is inactive with id 0.
    EXPECT_TRUE(ZaCombTranslation(XAxis, ZtArray<float>(), ZtArray<int>(), 0).isActive());

    // The return value is the kind of the transform, both when the id is taken over and when, as
    // for the combination below, it is ignored.
    EXPECT_EQ(unbound.setSysVarId(7), ZaKindT);
    EXPECT_EQ(unbound.id(), 7);
    // A combination keeps its terms.
    EXPECT_EQ(comb.setSysVarId(7), ZaKindCR);
    EXPECT_EQ(ToVector(comb.sysVarIds()), std::vector<int>({5, 2, 5}));
    // A combination has no single variable of its own, so it answers 0 here, both before and after
    // such an attempt.
    EXPECT_EQ(comb.sysVarId(), 0);

    // A null result is how a caller tells a simple transform from a combination through the base
    // class.
    EXPECT_EQ(bound.sysVarComb(), nullptr);
    ASSERT_NE(comb.sysVarComb(), nullptr);
    EXPECT_EQ(comb.sysVarComb()->numTerms(), 3);
}

TEST(UnlockedTransform, EqualityComparesClassAxisAndFields)
{
    ZaTranslation t1(XAxis, 1);
    ZaRotation r1(XAxis, 1);
    ZaCombTranslation ct(XAxis, Floats({1, 2}), Ints({1, 2}), 0.5f);
    ZaCombTranslation ctSwapped(XAxis, Floats({2, 1}), Ints({2, 1}), 0.5f);
    ZaCombRotation cr(XAxis, Floats({1, 2}), Ints({1, 2}), 0.5f);
    // Coefficients compare as floats, and NaN is unequal to itself. This combination is therefore
    // not even equal to itself, which rules out a shortcut for identical addresses.
    ZaCombTranslation nanComb(XAxis, Floats({NAN}), Ints({1}), 0.0f);
    struct Case {
        const ZaUnlockedTransform& a;
        const ZaUnlockedTransform& b;
        bool equal;
    };
    ZaTranslation t1copy(t1), t2(XAxis, 2), t1y(YAxis, 1);
    ZaCombTranslation ctCopy(ct), ctConstant(XAxis, Floats({1, 2}), Ints({1, 2}), 0.75f);
    // The swapped combination describes the same sum as ct, 1 * v1 + 2 * v2 + 0.5, but its terms
    // stand in another order. Equality looks at the stored fields, not at the value they give, so
    // the two differ.
    const Case cases[] = {
        {t1, t1copy, true},   {t1, t2, false},  {t1, t1y, false},       {t1, r1, false},
        {ct, ctCopy, true},   {ct, ctSwapped, false}, {ct, cr, false}, {ct, ctConstant, false},
        {nanComb, nanComb, false},
    };
    for (const Case& c : cases) {
        // Equality is checked from both sides, because the call is dispatched on the left object
        // and either class could get the mixed case wrong.
        EXPECT_EQ(c.a.equals(c.b), c.equal) << Printed(c.a) << " / " << Printed(c.b);
        EXPECT_EQ(c.b.equals(c.a), c.equal) << Printed(c.b) << " / " << Printed(c.a);
    }
    // Two combinations of one class compare their axes too.
    ZaCombTranslation alongY(YAxis, Floats({1, 2}), Ints({1, 2}), 0.5f);
    EXPECT_FALSE(ct == alongY);
    EXPECT_TRUE(ct == ctCopy);
}

TEST(UnlockedTransform, ClonesAreEqualCopiesOfTheSameClass)
{
    ZaTranslation t(ZAxis, 3);
    ZaRotation r(YAxis, 2);
    ZaCombTranslation ct(XAxis, Floats({1.5f}), Ints({4}), 2);
    ZaCombRotation cr(ZAxis, Floats({-1, 1}), Ints({1, 2}), 0);
    const ZaUnlockedTransform* all[] = {&t, &r, &ct, &cr};
    for (const ZaUnlockedTransform* original : all) {
        // The clone belongs to the caller and is deleted through the base pointer once it has been
        // checked.
        ZaUnlockedTransform* clone = ZaCloneTransform(*original);
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, original);
        EXPECT_TRUE(clone->equals(*original));
        EXPECT_EQ(clone->kind(), original->kind());
        delete clone;
    }
    // The clone of a combination has arrays of its own.
    ZaUnlockedTransform* clone = ZaCloneTransform(ct);
    // If the arrays were shared, the term added to the clone would also turn up in ct, which would
    // then count two.
    clone->sysVarComb()->addTerm(9, 1);
    EXPECT_EQ(ct.numTerms(), 1);
    delete clone;
}

TEST(UnlockedTransform, PrintForms)
{
    struct Case {
        const ZaUnlockedTransform* t;
        const char* text;
    };
    ZaRotation ry(YAxis, 3);
    ZaTranslation tx(XAxis, 0);
    // Printing uses ZAxis for an axis outside the three, whereas axisName answers "Axis" for such
    // a value.
    ZaTranslation odd(static_cast<ZtAxis>(6), 2);
    ZaCombTranslation ct(YAxis, Floats({2, 0.25f}), Ints({3, 7}), 0.5f);
    ZaCombRotation empty(XAxis, ZtArray<float>(), ZtArray<int>(), 1);
    // The combination prints its ids before its coefficients and leaves out its constant: 0.5
    // appears nowhere in the text. The last coefficient ends without a line break, while an empty
    // list leaves the break that follows its heading.
    const Case cases[] = {
        {&ry, "Rotation  YAxis  3"},
        {&tx, "Translation  XAxis  0"},
        {&odd, "Translation  ZAxis  2"},
        {&ct, "CombTranslation  YAxis  \n  System Variables:\n  3\n  7\n  Coefficients:\n  2\n  0.25"},
        {&empty, "CombRotation  XAxis  \n  System Variables:\n  Coefficients:\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printed(*c.t), c.text);
}

TEST(UnlockedTransform, HooksForwardToTheirClassCellOnly)
{
    struct Seen {
        int translations = 0;
        int rotations = 0;
    } seen;
    // The hook is a static member, one cell for the whole class. It captures nothing and reaches
    // the counters through the data pointer handed to callHook.
    ZaTranslation::hook = [](ZaTranslation&, void* data) { ++static_cast<Seen*>(data)->translations; };
    ZaTranslation t(XAxis, 1);
    ZaRotation r(XAxis, 1);
    ZaCombTranslation ct(XAxis, Floats({1}), Ints({1}), 0);
    t.callHook(&seen);
    r.callHook(&seen);   // no hook for rotations: nothing happens
    ct.callHook(&seen);  // a combination has a cell of its own
    // The cell outlives this test, so it is emptied before seen goes out of scope and other
    // translations are made.
    ZaTranslation::hook = nullptr;
    // The count is exactly 1: the call on t is counted, the call on the combination translation is
    // not.
    EXPECT_EQ(seen.translations, 1);
    EXPECT_EQ(seen.rotations, 0);
}

TEST(LockedTransformRef, LockedSimpleTransformsBecomeConstants)
{
    ZaLockedVariables locks;
    locks.enabled = true;
    // Variables 2 and 5 are locked, so of the ids used below only 3 stays free.
    locks.ids = {2, 5};
    ZaTranslation lockedT(XAxis, 2);
    ZaRotation lockedR(YAxis, 5);
    ZaTranslation freeT(XAxis, 3);
    ZaRotation unbound(ZAxis, 0);
    ZaCombRotation comb(ZAxis, Floats({1, 1, 1}), Ints({2, 3, 5}), 0);

    struct Case {
        const ZaUnlockedTransform* t;
        const ZaLockedVariables* locks;
        ZaTransformKind effective;
        std::vector<int> unlocked;
        bool single;
        int singleId;
    };
    // The ids are kept and only the flag changes, so this record shows that the flag alone
    // switches locking off.
    ZaLockedVariables disabled = locks;
    disabled.enabled = false;
    // A locked simple transform is seen as a combination of its own family without variables. An
    // unbound one keeps its kind, since it has no variable to lock. The combination over 2, 3 and
    // 5 is left with 3, but still does not count as having a single variable: that answer is kept
    // for simple transforms.
    const Case cases[] = {
        {&lockedT, &locks, ZaKindCT, {}, false, 0},
        {&lockedR, &locks, ZaKindCR, {}, false, 0},
        {&freeT, &locks, ZaKindT, {3}, true, 3},
        {&unbound, &locks, ZaKindR, {}, false, 0},
        {&comb, &locks, ZaKindCR, {3}, false, 0},
        {&lockedT, &disabled, ZaKindT, {2}, true, 2},
        {&lockedT, nullptr, ZaKindT, {2}, true, 2},
        {&comb, nullptr, ZaKindCR, {2, 3, 5}, false, 0},
    };
    for (const Case& c : cases) {
        ZaLockedTransformRef ref(c.t, c.locks);
        EXPECT_EQ(ref.marker, 0xFDCA9u);
        EXPECT_EQ(ref.effectiveKind(), c.effective) << Printed(*c.t);
        EXPECT_EQ(ToVector(ref.unlockedSysVarIds()), c.unlocked) << Printed(*c.t);
        // This sentinel shows that the output argument is left alone when the answer is false;
        // only a true answer may write an id.
        int id = -99;
        EXPECT_EQ(ref.singleUnlockedSysVarId(id), c.single) << Printed(*c.t);
        EXPECT_EQ(id, c.single ? c.singleId : -99);
        // The range covers 0, locked and free ids, and 6, which no transform uses. A variable
        // counts as used exactly when it is in the unlocked list, so the locked combination
        // answers true for 3 only.
        for (int v = 0; v <= 6; ++v) {
            bool expected = false;
            for (int u : c.unlocked)
                expected = expected || u == v;
            EXPECT_EQ(ref.usesUnlockedSysVar(v), expected) << Printed(*c.t) << " id " << v;
        }
    }
    ZaLockedTransformRef ref(&lockedT, &locks);
    // The names follow the effective kind: a plain translation on a locked variable is presented
    // as a combination.
    EXPECT_EQ(std::string(ref.effectiveKindName(true).cStr()), "CT");
    EXPECT_EQ(std::string(ref.effectiveKindName(false).cStr()), "Combination Translation");
}

} // namespace

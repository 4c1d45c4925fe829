// Guards the 4x4 coordinate system: row-by-row storage with the translation
// in row 3 and points as row vectors (so a · b applies a first), the full
// product behind ZtMultiplyCoordSystems, the general, adjugate, affine, rigid
// and scaled rigid inverses, the translate, scale and rotate family checked
// against the products they stand for, the tolerance tests and the printed
// forms.
#include "foundation/geometry/ZtCoordSystem.h"
#include "tests/support/GeometryElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the product by value so that calls can be nested; a acts first on a point.
ZtCoordSystem Product(const ZtCoordSystem& a, const ZtCoordSystem& b)
{
    ZtCoordSystem r;
    r.setProduct(a, b);
    return r;
}

// Written out element by element, so that the expected values do not rest on the translate methods
// under test.
ZtCoordSystem Translation(float dx, float dy, float dz)
{
    return CoordSystemOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, dx, dy, dz, 1});
}

// Spelled out like Translation, to be independent of preScale and postScale.
ZtCoordSystem Scale(float sx, float sy, float sz)
{
    return CoordSystemOf({sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1});
}

// Neither affine nor symmetric, so every row and column shows.
const ZtCoordSystem kC = CoordSystemOf({1, 2, 0, 1, 0, 1, 3, 2, 2, 0, 1, 1, 1, 1, 1, 2});
// Does not commute with kC, so swapped factors show. The small whole numbers keep sums and
// products exact in float, which lets the tests compare with EXPECT_EQ.
const ZtCoordSystem kD = CoordSystemOf({3, 1, 0, 2, 1, 0, 2, 1, 0, 4, 1, 0, 2, 1, 1, 3});
// A quarter turn about Z (X to Y), with a translation.
const ZtCoordSystem kTurn = CoordSystemOf({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});

TEST(CoordSystemBuild, ConstructorsAndDiagonals)
{
    EXPECT_EQ(Elements(ZtIdentityCoordSystem),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Elements(ZtCoordSystem()), Elements(ZtIdentityCoordSystem));

    ZtMatrix3 r;
    // Nine different values, so a transposed or shifted copy of the block would show.
    for (int i = 0; i < 9; ++i)
        r.m[i] = static_cast<float>(i + 1);
    EXPECT_EQ(Elements(ZtCoordSystem(r, ZtPoint(10, 11, 12))),
              (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1}));

    ZtCoordSystem m = kC;
    // Clears everything off the diagonal and sets all four diagonal elements, the last one
    // included. The result is the object itself, so calls can be chained.
    EXPECT_EQ(&m.setDiagonal(2), &m);
    EXPECT_EQ(Elements(m), (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2}));

    m = kC;
    // In contrast to setDiagonal, the elements off the diagonal stay.
    m.setDiagonalElements(9);
    EXPECT_EQ(Elements(m), (std::vector<float>{9, 2, 0, 1, 0, 9, 3, 2, 2, 0, 9, 1, 1, 1, 1, 9}));

    m.copyFrom(kD);
    EXPECT_EQ(Elements(m), Elements(kD));
}

TEST(CoordSystemBuild, RotationAndTranslationParts)
{
    ZtMatrix3 r;
    // The block is the first three elements of rows 0 to 2; column 3 is skipped.
    kC.getRotation(r);
    EXPECT_EQ(Elements(r), (std::vector<float>{1, 2, 0, 0, 1, 3, 2, 0, 1}));
    float plain[9];
    kD.getRotation(plain);
    EXPECT_EQ(std::vector<float>(plain, plain + 9), (std::vector<float>{3, 1, 0, 1, 0, 2, 0, 4, 1}));

    ZtCoordSystem m = kC;
    // Column 3 (1, 2, 1, 2) and row 3 stay as they were in kC; just the nine block elements
    // change.
    m.setRotation(ZtMatrix3(5));
    EXPECT_EQ(Elements(m), (std::vector<float>{5, 0, 0, 1, 0, 5, 0, 2, 0, 0, 5, 1, 1, 1, 1, 2}));
    m.setRotation(plain);
    EXPECT_EQ(Elements(m), (std::vector<float>{3, 1, 0, 1, 1, 0, 2, 2, 0, 4, 1, 1, 1, 1, 1, 2}));

    ZtPoint t;
    kTurn.getTranslation(t);
    EXPECT_EQ(Components(t), Components(ZtPoint(5, 6, 7)));
    EXPECT_EQ(Components(kTurn.translation()), Components(ZtPoint(5, 6, 7)));
    // Writes elements 12 to 14. Element 15 keeps its 2, so setting a translation does not make a
    // transform affine.
    m.setTranslation(ZtPoint(-1, -2, -3));
    EXPECT_EQ(Elements(m), (std::vector<float>{3, 1, 0, 1, 1, 0, 2, 2, 0, 4, 1, 1, -1, -2, -3, 2}));
}

TEST(CoordSystemProduct, FullProductInOrderAndOverwrittenInputs)
{
    // The first element of cd is row 0 of kC times column 0 of kD: 1·3 + 2·1 + 0·0 + 1·2 = 7. In
    // the other order it is 3·1 + 1·0 + 0·2 + 2·1 = 5.
    const std::vector<float> cd = {7, 2, 5, 7, 5, 14, 7, 7, 8, 7, 2, 7, 8, 7, 5, 9};
    const std::vector<float> dc = {5, 9, 5, 9, 6, 3, 3, 5, 2, 4, 13, 9, 7, 8, 7, 11};
    EXPECT_EQ(Elements(Product(kC, kD)), cd);
    EXPECT_EQ(Elements(Product(kD, kC)), dc);

    ZtCoordSystem m = kC;
    // The destination may be the left or the right factor, so both are tried: a product written
    // straight into place would read elements it had already replaced.
    m.setProduct(m, kD);
    EXPECT_EQ(Elements(m), cd);
    m = kD;
    m.setProduct(kC, m);
    EXPECT_EQ(Elements(m), cd);

    ZtCoordSystem out;
    ZtMultiplyCoordSystems(out, kC, kD);
    EXPECT_EQ(Elements(out), cd);
    out = kD;
    ZtMultiplyCoordSystems(out, out, kC);
    EXPECT_EQ(Elements(out), dc);
}

TEST(CoordSystemProduct, LeftFactorActsFirstOnAPoint)
{
    const ZtCoordSystem shift = Translation(1, 0, 0);
    const ZtCoordSystem twice = Scale(2, 2, 2);
    ZtPoint p(0, 0, 0);
    // The origin is shifted to x = 1 and then doubled to 2. In the other order doubling leaves it
    // at 0 and the shift takes it to 1.
    p.transformBy(Product(shift, twice));
    EXPECT_EQ(Components(p), Components(ZtPoint(2, 0, 0)));
    p = ZtPoint(0, 0, 0);
    p.transformBy(Product(twice, shift));
    EXPECT_EQ(Components(p), Components(ZtPoint(1, 0, 0)));
}

TEST(CoordSystemArithmetic, ElementWiseAndTranspose)
{
    ZtCoordSystem m;
    // The scalar is added to all 16 elements, not just to the diagonal.
    m.setSum(kC, 1);
    EXPECT_EQ(Elements(m), (std::vector<float>{2, 3, 1, 2, 1, 2, 4, 3, 3, 1, 2, 2, 2, 2, 2, 3}));
    m.setSum(kC, kD);
    EXPECT_EQ(Elements(m), (std::vector<float>{4, 3, 0, 3, 1, 1, 5, 3, 2, 4, 2, 1, 3, 2, 2, 5}));
    m.setDifference(kC, kD);
    EXPECT_EQ(Elements(m),
              (std::vector<float>{-2, 1, 0, -1, -1, 1, 1, 1, 2, -4, 0, 1, -1, 0, 0, -1}));
    m = kC;
    EXPECT_EQ(&(m *= 3), &m);
    EXPECT_EQ(Elements(m), (std::vector<float>{3, 6, 0, 3, 0, 3, 9, 6, 6, 0, 3, 3, 3, 3, 3, 6}));

    const std::vector<float> transposed = {1, 0, 2, 1, 2, 1, 0, 1, 0, 3, 1, 1, 1, 2, 1, 2};
    m = kC;
    m.transpose();
    EXPECT_EQ(Elements(m), transposed);
    m.setTransposeOf(kC);
    EXPECT_EQ(Elements(m), transposed);
    m = kC;
    // Source and destination are the same object, so a plain element-by-element copy would
    // overwrite elements before they were read.
    m.setTransposeOf(m);
    EXPECT_EQ(Elements(m), transposed);
}

TEST(CoordSystemInverse, DeterminantAndCofactors)
{
    // Agrees with the adjugate below: row 0 of kC times its column 0 is 1·2 + 2·7 + 0·1 + 1·(-5) =
    // 11.
    EXPECT_EQ(kC.determinant(), 11.0f);
    EXPECT_EQ(kD.determinant(), -38.0f);
    EXPECT_EQ(ZtIdentityCoordSystem.determinant(), 1.0f);

    // cofactor(r, c) of kC is element [c][r] of its adjugate.
    const float adjugate[16] = {2, -1, 6, -3, 7, 2, -1, -5, 1, 5, 3, -7, -5, -3, -4, 13};
    // The indices are swapped on purpose. cofactor(0, 1) leaves out row 0 and column 1, giving a
    // minor of -7; the odd position turns the sign, and the 7 is found at adjugate[4].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(kC.cofactor(r, c), adjugate[4 * c + r]) << r << ", " << c;

    ZtCoordSystem m = kC;
    // Not divided by the determinant: the inverse would be these elements over 11.
    m.setAdjugate();
    EXPECT_EQ(Elements(m), std::vector<float>(adjugate, adjugate + 16));
}

TEST(CoordSystemInverse, GeneralInverseInBothForms)
{
    // Unimodular and not symmetric: the inverse is exact and a transposed
    // one shows.
    const ZtCoordSystem v = CoordSystemOf({1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 2});
    const std::vector<float> inverse = {2, -2, 2, -1, -1, 2, -2, 1, 1, -1, 2, -1, -1, 1, -1, 1};

    ZtCoordSystem m;
    m.setInverseOf(v);
    EXPECT_EQ(Elements(m), inverse);
    m = v;
    // The inverse must also come out right when the source is overwritten, as must invert() below.
    m.setInverseOf(m);
    EXPECT_EQ(Elements(m), inverse);
    m = v;
    m.invert();
    EXPECT_EQ(Elements(m), inverse);

    // With determinants 11 and -38 the inverses of kC and kD have elements that float cannot hold
    // exactly, so these checks use the tolerance of isEqual. Multiplying on both sides checks the
    // left and the right inverse.
    for (const ZtCoordSystem* a : {&kC, &kD, &kTurn}) {
        ZtCoordSystem general, recursive;
        general.setInverseOf(*a);
        recursive = *a;
        recursive.invert();
        EXPECT_TRUE(general.isEqual(recursive));
        EXPECT_TRUE(Product(*a, general).isEqual(ZtIdentityCoordSystem));
        EXPECT_TRUE(Product(general, *a).isEqual(ZtIdentityCoordSystem));
    }
}

TEST(CoordSystemInverse, SingularGivesNonFiniteElements)
{
    ZtCoordSystem singular = kC;
    // Row 3 becomes the sum of rows 0 and 1. The sums are whole numbers, so the determinant is
    // exactly 0 and not merely small.
    for (int c = 0; c < 4; ++c)
        singular.m[12 + c] = singular.m[c] + singular.m[4 + c];
    EXPECT_EQ(singular.determinant(), 0.0f);

    ZtCoordSystem general, recursive = singular;
    general.setInverseOf(singular);
    recursive.invert();
    // One infinite or NaN element is enough. Which elements are affected may differ between the
    // two methods, so that is not pinned down.
    for (const ZtCoordSystem* m : {&general, &recursive}) {
        bool allFinite = true;
        for (float e : m->m)
            allFinite = allFinite && std::isfinite(e);
        EXPECT_FALSE(allFinite);
    }
}

TEST(CoordSystemInverse, AffineRigidAndScaledRigid)
{
    // Pointers to members let one loop run all the inverses. A null invertInPlace skips the
    // in-place check for that case.
    struct Case
    {
        const char* name;
        void (ZtCoordSystem::*setInverse)(const ZtCoordSystem&);
        void (ZtCoordSystem::*invertInPlace)();
        ZtCoordSystem source;
        std::vector<float> inverse;
    };
    // The scaled rigid inverse transposes the block and divides by squared row lengths: row 0 is
    // (0, 2, 0), so column 0 of the inverse is (0, 2/4, 0) = (0, 0.5, 0), and row 1 gives -4/16 =
    // -0.25. The affine source has 9s in column 3, to show that they are ignored and the result
    // gets 0, 0, 0, 1. All the numbers are binary fractions, so exact comparison holds.
    const Case cases[] = {
        // The block's inverse; translation -(t · R⁻¹); column 3 reset.
        {"affine", &ZtCoordSystem::setAffineInverseOf, nullptr,
         CoordSystemOf({0, 2, 0, 9, -1, 0, 0, 9, 0, 0, 4, 9, 1, 2, 3, 9}),
         {0, -1, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0.25f, 0, -1, 1, -0.75f, 1}},
        // Transposed block; translation -(t · Rᵀ).
        {"rigid", &ZtCoordSystem::setRigidInverseOf, &ZtCoordSystem::invertRigid, kTurn,
         {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -6, 5, -7, 1}},
        // Rows of lengths 2, 4 and 0.5.
        {"scaled rigid", &ZtCoordSystem::setScaledRigidInverseOf,
         &ZtCoordSystem::invertScaledRigid,
         CoordSystemOf({0, 2, 0, 0, -4, 0, 0, 0, 0, 0, 0.5f, 0, 1, 2, 3, 1}),
         {0, -0.25f, 0, 0, 0.5f, 0, 0, 0, 0, 0, 2, 0, -1, 0.25f, -6, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtCoordSystem m;
        (m.*c.setInverse)(c.source);
        EXPECT_EQ(Elements(m), c.inverse);
        m = c.source;
        (m.*c.setInverse)(m);
        EXPECT_EQ(Elements(m), c.inverse);
        if (c.invertInPlace != nullptr) {
            m = c.source;
            (m.*c.invertInPlace)();
            EXPECT_EQ(Elements(m), c.inverse);
        }
    }

    // A rigid inverse takes a placed point back.
    ZtCoordSystem back;
    // kTurn takes (1, 2, 3) to (3, 7, 10): the turn gives (-2, 1, 3) and the translation adds (5,
    // 6, 7). The inverse has to undo the translation first.
    back.setRigidInverseOf(kTurn);
    ZtPoint p(1, 2, 3);
    p.transformBy(kTurn);
    p.transformBy(back);
    EXPECT_EQ(Components(p), Components(ZtPoint(1, 2, 3)));
}

TEST(CoordSystemCompose, PostMultiplyAndRotationsOfTheBlock)
{
    // Affine, with column 3 equal to 0, 0, 0, 1, so for an affine left factor postMultiply must
    // agree with the full product.
    const ZtCoordSystem other = CoordSystemOf({2, 0, 1, 0, 0, 1, 0, 0, 1, 3, 0, 0, -1, 4, 2, 1});
    ZtCoordSystem m = kTurn;
    m.postMultiply(other);
    EXPECT_EQ(Elements(m), Elements(Product(kTurn, other)));
    m = kTurn;
    m.postMultiply(m);
    EXPECT_EQ(Elements(m), Elements(Product(kTurn, kTurn)));

    // Column 3 of a non-affine transform is left as it was; the block and
    // the translation are composed as for an affine one.
    m = CoordSystemOf({1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 2});
    // The new translation is (1, 2, 3) times the block, (5, 11, 1), plus (-1, 4, 2), which is (4,
    // 15, 3). A full product would weight other's translation with element 15, which is 2, and
    // give (3, 19, 5).
    m.postMultiply(other);
    EXPECT_EQ(Elements(m),
              (std::vector<float>{2, 0, 1, 0.5f, 0, 1, 0, 0, 1, 3, 0, 0, 4, 15, 3, 2}));

    ZtMatrix3 r;
    // Not a rotation at all: the rows are (0, 1, 2), (3, 0, 1) and (2, 3, 0). The methods multiply
    // by whatever block they get, and an asymmetric one shows a swapped order.
    for (int i = 0; i < 9; ++i)
        r.m[i] = static_cast<float>(i % 4);
    const ZtCoordSystem block(r, ZtPoint(0, 0, 0));

    m = kC;
    // Only the block of m takes part. In the full product element 3 would become 0·1 + 1·2 + 2·1 =
    // 4, but preRotate keeps kC's 1, so row 3 and column 3 of the expected matrix are put back.
    m.preRotate(r);
    ZtCoordSystem expected = Product(block, kC);
    for (int i = 12; i < 16; ++i)
        expected.m[i] = kC.m[i];
    for (int i : {3, 7, 11})
        expected.m[i] = kC.m[i];
    EXPECT_EQ(Elements(m), Elements(expected));

    m = kTurn;
    // Unlike preRotate this also turns the translation: (5, 6, 7) becomes (32, 26, 16), as in the
    // full product.
    m.postRotate(r);
    EXPECT_EQ(Elements(m), Elements(Product(kTurn, block)));
}

TEST(CoordSystemCompose, AxisRotationsTurnOnlyTheBlock)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    // The list needs one common type, so the three methods share a signature; the comparisons
    // below choose the ZtMatrix3 method that goes with each.
    for (auto rotate : {&ZtCoordSystem::rotateX, &ZtCoordSystem::rotateY, &ZtCoordSystem::rotateZ}) {
        ZtCoordSystem m = kC;
        (m.*rotate)(quarter);
        ZtMatrix3 expected;
        kC.getRotation(expected);
        if (rotate == &ZtCoordSystem::rotateX)
            expected.rotateX(quarter);
        else if (rotate == &ZtCoordSystem::rotateY)
            expected.rotateY(quarter);
        else
            expected.rotateZ(quarter);
        ZtMatrix3 block;
        m.getRotation(block);
        // Exact even though the sine and cosine are rounded, so both classes have to arrive at the
        // same floats.
        EXPECT_EQ(Elements(block), Elements(expected));
        // The seven elements outside the block: column 3 and the translation. kC has no zeros
        // there, so a change would show.
        for (int i : {3, 7, 11, 12, 13, 14, 15})
            EXPECT_EQ(m.m[i], kC.m[i]) << i;
    }

    // kTurn already holds a quarter turn about Z, so the two add up to a half turn. The cosine of
    // the rounded angle is not exactly 0, hence isEqual.
    ZtCoordSystem m = kTurn;
    m.rotateZ(quarter);
    ZtPoint p(1, 0, 0);
    p.transformBy(m);
    EXPECT_TRUE(p.isEqual(ZtPoint(4, 6, 7))) << p; // X to -X, then the translation
}

TEST(CoordSystemCompose, AboutPivotKeepsThePivotFixed)
{
    ZtCoordSystem m = kTurn;
    // Without this, kTurn's own translation would be added after the turn and the pivot would not
    // stay put.
    m.setTranslation(ZtPoint(0, 0, 0));
    m.aboutPivot(ZtPoint(1, 0, 0));
    // The pivot moves to the origin, is turned there and moves back. The point beside it goes from
    // (2, 0, 0) to (1, 0, 0), turns to (0, 1, 0) and comes back as (1, 1, 0).
    ZtPoint pivot(1, 0, 0), beside(2, 0, 0);
    pivot.transformBy(m);
    beside.transformBy(m);
    EXPECT_EQ(Components(pivot), Components(ZtPoint(1, 0, 0)));
    EXPECT_EQ(Components(beside), Components(ZtPoint(1, 1, 0)));
    ZtCoordSystem turn = kTurn;
    turn.setTranslation(ZtPoint(0, 0, 0));
    EXPECT_EQ(Elements(m),
              Elements(Product(Product(Translation(-1, 0, 0), turn), Translation(1, 0, 0))));
}

TEST(CoordSystemCompose, TranslateAndScaleMatchTheirProducts)
{
    // The pre methods put the factor on the left, so it acts before the transform; the post
    // methods put it on the right.
    struct Case
    {
        const char* name;
        std::function<void(ZtCoordSystem&)> apply;
        ZtCoordSystem factor;
        bool onTheLeft;
    };
    const ZtPoint d(2, -3, 5);
    const Case cases[] = {
        {"preTranslate", [](ZtCoordSystem& m) { m.preTranslate(2, -3, 5); }, Translation(2, -3, 5), true},
        {"preTranslate point", [&](ZtCoordSystem& m) { m.preTranslate(d); }, Translation(2, -3, 5), true},
        {"preTranslateX", [](ZtCoordSystem& m) { m.preTranslateX(3); }, Translation(3, 0, 0), true},
        {"preTranslateY", [](ZtCoordSystem& m) { m.preTranslateY(3); }, Translation(0, 3, 0), true},
        {"preTranslateZ", [](ZtCoordSystem& m) { m.preTranslateZ(3); }, Translation(0, 0, 3), true},
        {"postTranslate", [](ZtCoordSystem& m) { m.postTranslate(2, -3, 5); }, Translation(2, -3, 5), false},
        {"postTranslate point", [&](ZtCoordSystem& m) { m.postTranslate(d); }, Translation(2, -3, 5), false},
        {"postTranslateX", [](ZtCoordSystem& m) { m.postTranslateX(3); }, Translation(3, 0, 0), false},
        {"postTranslateY", [](ZtCoordSystem& m) { m.postTranslateY(3); }, Translation(0, 3, 0), false},
        {"postTranslateZ", [](ZtCoordSystem& m) { m.postTranslateZ(3); }, Translation(0, 0, 3), false},
        {"preScale", [](ZtCoordSystem& m) { m.preScale(2, -3, 5); }, Scale(2, -3, 5), true},
        {"preScale point", [&](ZtCoordSystem& m) { m.preScale(d); }, Scale(2, -3, 5), true},
        {"postScale", [](ZtCoordSystem& m) { m.postScale(2, -3, 5); }, Scale(2, -3, 5), false},
        {"postScale point", [&](ZtCoordSystem& m) { m.postScale(d); }, Scale(2, -3, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kC is not affine, so shortcuts that assume column 3 is 0, 0, 0, 1 would show.
        // preTranslateX(3) adds three times row 0 to row 3, giving (4, 7, 1, 5), while
        // postTranslateX(3) adds three times column 3 to column 0, so element 0 becomes 1 + 3·1 =
        // 4.
        ZtCoordSystem m = kC;
        c.apply(m);
        EXPECT_EQ(Elements(m), Elements(c.onTheLeft ? Product(c.factor, kC) : Product(kC, c.factor)));
    }
}

TEST(CoordSystemCompare, ExactToleranceAndShapeTests)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A case replaces one element of the identity and lists what the five tests must answer.
    struct Case
    {
        const char* name;
        int index;
        float value;
        bool exact;
        bool close;
        bool valid;
        bool affine;
        bool unitAxes;
    };
    // These values bracket the tolerance of isEqual between 0.00005 and 0.0002. isAffine has none:
    // 0.00001 in column 3 is enough to fail, and hasUnitAxes then fails as well, although the axes
    // still have length 1.
    const Case cases[] = {
        {"identity", 0, 1, true, true, true, true, true},
        {"0.0002 apart", 13, 0.0002f, false, false, true, true, true},
        {"0.00005 apart", 14, 0.00005f, false, true, true, true, true},
        {"element 15 is 0.99999", 15, 0.99999f, false, true, true, false, false},
        {"element 3 not 0", 3, 0.00001f, false, true, true, false, false},
        {"element 11 not 0", 11, -0.00001f, false, true, true, false, false},
        {"axis 1.0002 long", 5, 1.0002f, false, false, true, true, false},
        {"not a number", 6, nan, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtCoordSystem m;
        m.m[c.index] = c.value;
        EXPECT_EQ(m == ZtIdentityCoordSystem, c.exact);
        EXPECT_EQ(m.isEqual(ZtIdentityCoordSystem), c.close);
        EXPECT_EQ(m.isValid(), c.valid);
        EXPECT_EQ(m.isAffine(), c.affine);
        EXPECT_EQ(m.hasUnitAxes(), c.unitAxes);
        if (!c.valid) {
            // NaN differs from itself, so a transform holding one is unequal even to itself, with
            // or without the tolerance.
            EXPECT_FALSE(m == m);
            EXPECT_FALSE(m.isEqual(m));
        }
    }

    EXPECT_TRUE(kTurn.hasOrthogonalRows());
    EXPECT_TRUE(kTurn.hasUnitAxes());
    ZtCoordSystem skewed = kTurn;
    // Element 5 is the y of row 1. Row 0 is (0, 1, 0), so the dot product of the two rows becomes
    // 0.001, which is already too much.
    skewed.m[5] = 0.001f;
    EXPECT_FALSE(skewed.hasOrthogonalRows());
    ZtCoordSystem scaled = kTurn;
    // Scaling on the left multiplies whole rows, here to lengths 2, 3 and 4, so they stay
    // perpendicular but are no longer unit length.
    scaled.preScale(2, 3, 4);
    EXPECT_TRUE(scaled.hasOrthogonalRows());
    EXPECT_FALSE(scaled.hasUnitAxes());
}

TEST(CoordSystemVector4, RowAndColumnProductsWithoutDivision)
{
    const float v[4] = {1, -1, 2, 3};
    float out[4];
    // The first element is v times column 0: 1·1 - 1·0 + 2·2 + 3·1 = 8. The fourth comes out as 7
    // and is kept; a point would be divided by it.
    ZtVector4TimesCoordSystem(out, v, kC);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{8, 4, 2, 7}));
    // Here the rows of kC are multiplied with v, so the first element is 1·1 + 2·(-1) + 0·2 + 1·3
    // = 2.
    ZtCoordSystemTimesVector4(out, kC, v);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{2, 11, 7, 8}));

    float inPlace[4] = {1, -1, 2, 3};
    ZtVector4TimesCoordSystem(inPlace, inPlace, kC);
    EXPECT_EQ(std::vector<float>(inPlace, inPlace + 4), (std::vector<float>{8, 4, 2, 7}));
    // The call before has overwritten the input, so it is restored before the second product is
    // tried in place.
    ZtCopyFloat4(inPlace, v);
    ZtCoordSystemTimesVector4(inPlace, kC, inPlace);
    EXPECT_EQ(std::vector<float>(inPlace, inPlace + 4), (std::vector<float>{2, 11, 7, 8}));
}

TEST(CoordSystemPrint, BothForms)
{
    std::ostringstream block;
    kTurn.print(block);
    // Compared character by character, so the padding, the space that indents rows 1 to 3 and the
    // absence of a final newline are all part of the format.
    EXPECT_EQ(block.str(), "[\n"
                           "[             0               1               0               0  ]\n"
                           " [            -1               0               0               0  ]\n"
                           " [             0               0               1               0  ]\n"
                           " [             5               6               7               1  ]\n"
                           "]");

    std::ostringstream rows;
    // The stream operator uses the other layout: no padding of the numbers, and an empty line
    // before the closing bracket.
    rows << ZtIdentityCoordSystem;
    EXPECT_EQ(rows.str(), "[\n  [ 1 0 0 0 ]\n  [ 0 1 0 0 ]\n  [ 0 0 1 0 ]\n  [ 0 0 0 1 ]\n\n]");
}

} // namespace

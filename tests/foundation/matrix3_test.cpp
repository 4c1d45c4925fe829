// Guards the 3x3 matrix: row-by-row storage with points as row vectors (so
// a · b applies a first), products and inverses that may overwrite their own
// inputs, the orthogonality and tolerance tests in float against a double
// bound, the axis rotations, and both printed forms to the character.
#include "foundation/geometry/ZtMatrix3.h"
#include "tests/support/GeometryElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Neither matrix is symmetric and the two do not commute, so swapped factors or a transposed
// result change the expected values.
const ZtMatrix3 kA = Matrix3Of({1, 2, 3, 4, 5, 6, 7, 8, 10});
const ZtMatrix3 kB = Matrix3Of({2, 0, 1, 1, 3, 0, 0, 1, 4});
// Rows of the left factor meet columns of the right one: the first element of kAB is 1*2 + 2*1 +
// 3*0 = 4, that of kBA is 2*1 + 0*4 + 1*7 = 9.
const std::vector<float> kAB = {4, 9, 13, 13, 21, 28, 22, 34, 47};
const std::vector<float> kBA = {9, 12, 16, 13, 17, 21, 32, 37, 46};

TEST(Matrix3Build, DiagonalForms)
{
    EXPECT_EQ(Elements(ZtMatrix3(2.5f)), (std::vector<float>{2.5f, 0, 0, 0, 2.5f, 0, 0, 0, 2.5f}));
    EXPECT_EQ(Elements(ZtMatrix3()), Elements(ZtMatrix3(1)));
    EXPECT_EQ(Elements(ZtIdentityMatrix3), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    ZtMatrix3 m = kA;
    // setDiagonal also zeroes everything off the diagonal, whereas setDiagonalElements below
    // leaves those six values as they were.
    EXPECT_EQ(&m.setDiagonal(3), &m);
    EXPECT_EQ(Elements(m), Elements(ZtMatrix3(3)));

    m = kA;
    m.setDiagonalElements(0);
    EXPECT_EQ(Elements(m), (std::vector<float>{0, 2, 3, 4, 0, 6, 7, 8, 0}));

    m.copyFrom(kB);
    EXPECT_EQ(Elements(m), Elements(kB));
}

TEST(Matrix3Product, OrderAndOverwrittenInputs)
{
    ZtMatrix3 m;
    m.setProduct(kA, kB);
    EXPECT_EQ(Elements(m), kAB);
    m.setProduct(kB, kA);
    EXPECT_EQ(Elements(m), kBA);

    m = kA;
    // The result may replace an input only if the old values are read first. Written element by
    // element into m, element 0 would already be 4 when element 2 is formed, giving 4*1 + 9*0 +
    // 3*4 = 16 instead of 13.
    m.setProduct(m, kB);
    EXPECT_EQ(Elements(m), kAB);
    m = kB;
    m.setProduct(kA, m);
    EXPECT_EQ(Elements(m), kAB);
    m = kA;
    m.setProduct(m, m);
    EXPECT_EQ(Elements(m), (std::vector<float>{30, 36, 45, 66, 81, 102, 109, 134, 169}));
}

TEST(Matrix3Product, LeftFactorActsFirstOnARowVector)
{
    // a turns X into Y; b doubles X only.
    const ZtMatrix3 a = Matrix3Of({0, 1, 0, -1, 0, 0, 0, 0, 1});
    const ZtMatrix3 b = Matrix3Of({2, 0, 0, 0, 1, 0, 0, 0, 1});
    ZtMatrix3 ab;
    ab.setProduct(a, b);
    ZtPoint p(1, 0, 0);
    p.transformBy(ab);
    EXPECT_EQ(Components(p), Components(ZtPoint(0, 1, 0)));

    ZtMatrix3 ba;
    // With b on the left, X is doubled to (2, 0, 0) and then turned into (0, 2, 0). In the product
    // ab the turn came first and left b no X component to double.
    ba.setProduct(b, a);
    p = ZtPoint(1, 0, 0);
    p.transformBy(ba);
    EXPECT_EQ(Components(p), Components(ZtPoint(0, 2, 0)));
}

TEST(Matrix3Arithmetic, ElementWiseOperations)
{
    ZtMatrix3 m;
    m.setScaled(kA, 0.5f);
    EXPECT_EQ(Elements(m), (std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 5}));
    // A scalar is added to all nine elements, not just to the diagonal as adding a multiple of the
    // identity would do.
    m.setSum(kA, 1);
    EXPECT_EQ(Elements(m), (std::vector<float>{2, 3, 4, 5, 6, 7, 8, 9, 11}));
    m.setDifference(kA, 1);
    EXPECT_EQ(Elements(m), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    m.setSum(kA, kB);
    EXPECT_EQ(Elements(m), (std::vector<float>{3, 2, 4, 5, 8, 6, 7, 9, 14}));
    m.setDifference(kA, kB);
    EXPECT_EQ(Elements(m), (std::vector<float>{-1, 2, 2, 3, 2, 6, 7, 7, 6}));

    m = kA;
    EXPECT_EQ(&(m *= -2), &m);
    EXPECT_EQ(Elements(m), (std::vector<float>{-2, -4, -6, -8, -10, -12, -14, -16, -20}));
    // m holds -2 times kA here, so adding kA leaves -kA.
    m += kA;
    EXPECT_EQ(Elements(m), (std::vector<float>{-1, -2, -3, -4, -5, -6, -7, -8, -10}));

    m = kA;
    // The factors scale the columns, that is, the x, y and z of a row vector after the matrix has
    // acted: row 0 goes from (1, 2, 3) to (2, 6, 12).
    m.postScale(2, 3, 4);
    EXPECT_EQ(Elements(m), (std::vector<float>{2, 6, 12, 8, 15, 24, 14, 24, 40}));
}

TEST(Matrix3Arithmetic, TransposeInPlaceAndFromItself)
{
    const std::vector<float> transposed = {1, 4, 7, 2, 5, 8, 3, 6, 10};
    ZtMatrix3 m = kA;
    EXPECT_EQ(&m.transpose(), &m);
    EXPECT_EQ(Elements(m), transposed);

    m.setTransposeOf(kA);
    EXPECT_EQ(Elements(m), transposed);
    m = kA;
    // Source and target are the same object, so mirrored elements must be exchanged: once element
    // 1 has become 4, element 3 could no longer read the old 2 from it.
    m.setTransposeOf(m);
    EXPECT_EQ(Elements(m), transposed);
}

TEST(Matrix3Inverse, DeterminantAndCofactorInverse)
{
    // Small integers stay exact in float, so the determinants are compared without tolerance:
    // 1*(50-48) - 2*(40-42) + 3*(32-35) = -3.
    EXPECT_EQ(kA.determinant(), -3.0f);
    EXPECT_EQ(kB.determinant(), 25.0f);
    EXPECT_EQ(ZtIdentityMatrix3.determinant(), 1.0f);

    // Unimodular, so the inverse is exact; it is not symmetric, so a
    // transposed inverse shows.
    const ZtMatrix3 u = Matrix3Of({2, 3, 1, 1, 2, 1, 1, 1, 1});
    const std::vector<float> inverse = {1, -2, 1, 0, 1, -1, -1, 1, 1};
    ZtMatrix3 m;
    m.setInverseOf(u);
    EXPECT_EQ(Elements(m), inverse);
    m = u;
    m.setInverseOf(m);
    EXPECT_EQ(Elements(m), inverse);

    ZtMatrix3 product;
    // The determinant of -3 brings thirds into the inverse, which float cannot hold exactly, hence
    // the tolerance test. Both orders are multiplied, since a true inverse works from either side.
    m.setInverseOf(kA);
    product.setProduct(kA, m);
    EXPECT_TRUE(product.isEqual(ZtIdentityMatrix3));
    product.setProduct(m, kA);
    EXPECT_TRUE(product.isEqual(ZtIdentityMatrix3));
}

TEST(Matrix3Inverse, SingularMatrixGivesNonFiniteElements)
{
    ZtMatrix3 m;
    // Row 1 is twice row 0, so the determinant is 0. The contract is only that at least one
    // element turns infinite or not-a-number; a caller has to check the result, as no error is
    // reported.
    m.setInverseOf(Matrix3Of({1, 2, 3, 2, 4, 6, 0, 1, 1}));
    bool allFinite = true;
    for (float v : m.m)
        allFinite = allFinite && std::isfinite(v);
    EXPECT_FALSE(allFinite);
}

TEST(Matrix3Inverse, ScaledRotation)
{
    // Orthogonal rows of lengths 2, 4 and 0.5.
    const ZtMatrix3 s = Matrix3Of({0, 2, 0, -4, 0, 0, 0, 0, 0.5f});
    // For orthogonal rows the inverse is the transpose with each former row divided by its squared
    // length: (0, 2, 0) / 4 becomes column 0 as (0, 0.5, 0), and (-4, 0, 0) / 16 becomes column 1
    // as (-0.25, 0, 0). The powers of two keep it exact.
    const std::vector<float> inverse = {0, -0.25f, 0, 0.5f, 0, 0, 0, 0, 2};
    ZtMatrix3 m;
    m.setScaledRotationInverseOf(s);
    EXPECT_EQ(Elements(m), inverse);
    m = s;
    m.setScaledRotationInverseOf(m);
    EXPECT_EQ(Elements(m), inverse);
    m = s;
    m.invertScaledRotation();
    EXPECT_EQ(Elements(m), inverse);
}

TEST(Matrix3Compare, ExactAndToleranceTests)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int index;
        float value;
        bool exact;
        bool close;
        bool valid;
    };
    const Case cases[] = {
        {"same", 4, 5, true, true, true},
        {"0.0002 apart", 4, 5.0002f, false, false, true},
        {"0.00005 apart", 8, 10.00005f, false, true, true},
        {"not a number", 0, nan, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtMatrix3 m = kA;
        m.m[c.index] = c.value;
        EXPECT_EQ(m == kA, c.exact);
        EXPECT_EQ(m.isEqual(kA), c.close);
        // The tolerance test must give the same answer with the operands swapped.
        EXPECT_EQ(kA.isEqual(m), c.close);
        EXPECT_EQ(m.isValid(), c.valid);
        if (!c.valid) {
            // Not-a-number differs from itself, so a matrix holding one equals nothing, not even
            // itself, in either test.
            EXPECT_FALSE(m == m);
            EXPECT_FALSE(m.isEqual(m));
        }
    }

    // 0.0001f is just below the double bound; and a difference that exceeds
    // it exactly but not once rounded to float still counts as equal.
    ZtMatrix3 small(0), other(0);
    small.m[3] = 0.0001f;
    EXPECT_TRUE(small.isEqual(other));
    // The exact difference is about 5e-13 above 0.0001, but floats near 0.0001 lie about 7.3e-12
    // apart, so it rounds back to 0.0001f and passes. Subtracting in double would fail here.
    other.m[3] = -3e-12f;
    EXPECT_TRUE(small.isEqual(other));
    // This difference is more than half a float step above 0.0001f, so it rounds up to the next
    // float, which exceeds the bound.
    other.m[3] = -1e-11f;
    EXPECT_FALSE(small.isEqual(other));
}

TEST(Matrix3Compare, UnitOrthogonalAndRightHandedRows)
{
    struct Case
    {
        const char* name;
        ZtMatrix3 m;
        bool unitRows;
        bool orthogonalRows;
        bool rightHanded;
    };
    // The three answers are independent: scaled rows stay orthogonal, and a mirror has unit
    // orthogonal rows but determinant -1. A length error of 0.0001 fails where 0.00005 passes, and
    // so does a dot product of 0.001 against 0.00005. The zero row has dot products of 0 and still
    // must not count as orthogonal, nor as right-handed, its determinant being 0.
    const Case cases[] = {
        {"identity", ZtIdentityMatrix3, true, true, true},
        {"turn", Matrix3Of({0.6f, 0.8f, 0, -0.8f, 0.6f, 0, 0, 0, 1}), true, true, true},
        {"mirror", Matrix3Of({0, 1, 0, 1, 0, 0, 0, 0, 1}), true, true, false},
        {"scaled rows", Matrix3Of({2, 0, 0, 0, 3, 0, 0, 0, 4}), false, true, true},
        {"row 1.0001 long", Matrix3Of({1.0001f, 0, 0, 0, 1, 0, 0, 0, 1}), false, true, true},
        {"row 0.99995 long", Matrix3Of({1, 0, 0, 0, 0.99995f, 0, 0, 0, 1}), true, true, true},
        {"slightly skewed", Matrix3Of({1, 0, 0, 0.00005f, 1, 0, 0, 0, 1}), true, true, true},
        {"skewed", Matrix3Of({1, 0, 0, 0.001f, 1, 0, 0, 0, 1}), true, false, true},
        {"zero row", Matrix3Of({1, 0, 0, 0, 0, 0, 0, 0, 1}), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m.hasUnitRows(), c.unitRows);
        EXPECT_EQ(c.m.hasOrthogonalRows(), c.orthogonalRows);
        EXPECT_EQ(c.m.isRightHanded(), c.rightHanded);
    }
}

TEST(Matrix3Rotate, AxisRotationsTurnRowsAndComposeOnTheLeft)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    struct Case
    {
        const char* name;
        void (ZtMatrix3::*rotate)(float);
        ZtPoint from, to; // the quarter turn maps from to to, counter-clockwise
    };
    // The axes follow each other in a cycle: about X, Y goes to Z; about Y, Z goes to X; about Z,
    // X goes to Y. A sign error in one rotation would land on the negative axis.
    const Case cases[] = {
        {"X", &ZtMatrix3::rotateX, ZtPoint(0, 1, 0), ZtPoint(0, 0, 1)},
        {"Y", &ZtMatrix3::rotateY, ZtPoint(0, 0, 1), ZtPoint(1, 0, 0)},
        {"Z", &ZtMatrix3::rotateZ, ZtPoint(1, 0, 0), ZtPoint(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZtMatrix3 m;
        (m.*c.rotate)(quarter);
        ZtPoint p = c.from;
        p.transformBy(m);
        // The float quarter turn has a cosine that is tiny but not 0, so the point is compared
        // with tolerance.
        EXPECT_TRUE(p.isEqual(c.to)) << p;
        EXPECT_TRUE(m.hasUnitRows());
        EXPECT_TRUE(m.isRightHanded());
    }

    // Each rotation multiplies from the left, so the latest acts first.
    ZtMatrix3 m;
    m.rotateX(quarter);
    // The point turns about Z first, to (0, 1, 0), then about X to (0, 0, 1). Composed the other
    // way, the X turn would leave it alone and it would end at (0, 1, 0).
    m.rotateZ(quarter);
    ZtPoint p(1, 0, 0);
    p.transformBy(m);
    EXPECT_TRUE(p.isEqual(ZtPoint(0, 0, 1))) << p;

    // The rows of a general matrix are mixed, not replaced.
    m = kA;
    m.rotateZ(quarter);
    // A quarter turn on the left makes row 0 the old row 1 and row 1 the negated old row 0; row 2
    // is untouched.
    EXPECT_TRUE(m.isEqual(Matrix3Of({4, 5, 6, -1, -2, -3, 7, 8, 10})));
}

TEST(Matrix3Print, BlockFormWithFieldsOfFourteen)
{
    std::ostringstream os;
    // Each value is right-aligned in 14 columns with two blanks after it, and the rows after the
    // first are indented by one.
    ZtIdentityMatrix3.print(os);
    EXPECT_EQ(os.str(), "[\n"
                        "[             1               0               0  ]\n"
                        " [             0               1               0  ]\n"
                        " [             0               0               1  ]\n"
                        "]");

    std::ostringstream general;
    // Six significant digits turn 1234.5678 into 1234.57, and very small values switch to exponent
    // form without breaking the columns.
    Matrix3Of({-0.5f, 1234.5678f, 0, 1e-10f, 2, 3, 4, 5, 6}).print(general);
    EXPECT_EQ(general.str(), "[\n"
                             "[          -0.5         1234.57               0  ]\n"
                             " [         1e-10               2               3  ]\n"
                             " [             4               5               6  ]\n"
                             "]");
}

TEST(Matrix3Print, RowListFormWithTheStreamSettings)
{
    std::ostringstream os;
    os << ZtIdentityMatrix3;
    // The empty line before the closing bracket belongs to the expected form.
    EXPECT_EQ(os.str(), "[\n  [ 1 0 0 ]\n  [ 0 1 0 ]\n  [ 0 0 1 ]\n\n]");

    std::ostringstream precise;
    // Unlike the block form, the values here are unpadded, and the caller's precision of 3
    // shortens 3.14159 to 3.14.
    precise.precision(3);
    precise << Matrix3Of({3.14159f, 0, 0, 0, 2.5f, 0, 0, 0, -1});
    EXPECT_EQ(precise.str(), "[\n  [ 3.14 0 0 ]\n  [ 0 2.5 0 ]\n  [ 0 0 -1 ]\n\n]");
}

} // namespace

/*
 * Implements a 4x4 float matrix stored row by row, used as a transform for row vectors: a point is
 * multiplied from the left, the first three rows are the axes and m[12] to m[14] hold the
 * translation. In a product a * b, a therefore acts first; the "pre" methods put a step before the
 * existing transform and the "post" methods after it. Several inverses are offered, from the
 * general one to forms that assume an affine, rigid or scaled rigid matrix and give wrong results
 * for others. The matrix-building methods work from copies or temporaries, so source and target
 * may be the same object.
 */
#include "foundation/geometry/ZtCoordSystem.h"

#include <cmath>
#include <iomanip>
#include <ostream>

// constinit makes the compiler initialise this before any code runs, so static initialisers in
// other source files can use it.
constinit const ZtCoordSystem ZtIdentityCoordSystem;

// A constant pointer to ZtSetCoordSystemProduct, so a call through it gives the same result as
// setProduct.
void (*const ZtMultiplyCoordSystems)(ZtCoordSystem&, const ZtCoordSystem&,
                                     const ZtCoordSystem&) = ZtSetCoordSystemProduct;

namespace {

// The tolerance is absolute, whatever the size of the values. A NaN on either side fails the
// comparison, and so do two equal infinities, whose difference is NaN.
bool WithinTolerance(float a, float b)
{
    return static_cast<double>(std::fabs(a - b)) <= 0.0001;
}

float AxisLength(const float* row)
{
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}

// Determinant of the n by n part of m picked out by the two index lists. It and SubCofactor call
// each other, with n falling by one each round until a single element is left.
float SubDeterminant(const float* m, const int* rows, const int* cols, int n);

// (-1)^(r + c) times the determinant of the lists without entry r of the
// rows and entry c of the columns.
float SubCofactor(const float* m, const int* rows, const int* cols, int n, int r, int c)
{
    // Three entries are enough because n is at most 4 and one entry is dropped. r and c are
    // positions in the lists, not rows and columns of m: dropping position 1 from {0, 2, 3} leaves
    // {0, 3}.
    int minorRows[3], minorCols[3];
    for (int i = 0, k = 0; i < n; ++i)
        if (i != r)
            minorRows[k++] = rows[i];
    for (int i = 0, k = 0; i < n; ++i)
        if (i != c)
            minorCols[k++] = cols[i];
    const float minor = SubDeterminant(m, minorRows, minorCols, n - 1);
    return ((r + c) % 2 == 0) ? minor : -minor;
}

// Expansion along the first listed row.
float SubDeterminant(const float* m, const int* rows, const int* cols, int n)
{
    if (n == 1)
        return m[4 * rows[0] + cols[0]];
    // For n = 2 this gives the familiar difference of the two diagonal products, the minus sign
    // coming from SubCofactor at j = 1.
    float sum = 0.0f;
    for (int j = 0; j < n; ++j)
        sum += m[4 * rows[0] + cols[j]] * SubCofactor(m, rows, cols, n, 0, j);
    return sum;
}

// Lists that select the whole matrix, the starting point for determinant and cofactor.
const int kAll[4] = {0, 1, 2, 3};

} // namespace

// Fixing the last column at 0, 0, 0, 1 makes the result affine, so point transforms divide by
// exactly 1.
ZtCoordSystem::ZtCoordSystem(const ZtMatrix3& r, const ZtPoint& t)
{
    setRotation(r);
    m[3] = 0.0f;
    m[7] = 0.0f;
    m[11] = 0.0f;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1.0f;
}

ZtCoordSystem& ZtCoordSystem::setDiagonal(float s)
{
    // Indices 0, 5, 10 and 15 are the diagonal, the multiples of 5. A value of 1 therefore gives
    // the identity and 0 the zero matrix.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? s : 0.0f;
    return *this;
}

// Keeps everything off the diagonal, unlike setDiagonal. m[15] is set as well, so with s = 2 the
// point transforms divide an affine matrix's results by 2.
void ZtCoordSystem::setDiagonalElements(float s)
{
    m[0] = s;
    m[5] = s;
    m[10] = s;
    m[15] = s;
}

void ZtCoordSystem::copyFrom(const ZtCoordSystem& a)
{
    *this = a;
}

void ZtCoordSystem::setProduct(const ZtCoordSystem& a, const ZtCoordSystem& b)
{
    // Collected in a local because a or b may be this object; writing directly would change
    // elements that later sums still read.
    ZtCoordSystem r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[4 * row + col] = a.m[4 * row] * b.m[col] + a.m[4 * row + 1] * b.m[4 + col] +
                                 a.m[4 * row + 2] * b.m[8 + col] +
                                 a.m[4 * row + 3] * b.m[12 + col];
    *this = r;
}

// Adds s to all sixteen elements, the last column included, so an affine matrix does not stay
// affine unless s is 0.
void ZtCoordSystem::setSum(const ZtCoordSystem& a, float s)
{
    for (int i = 0; i < 16; ++i)
        m[i] = a.m[i] + s;
}

// Plain element-wise sum, not a combination of transforms: two affine matrices give 2 in m[15].
void ZtCoordSystem::setSum(const ZtCoordSystem& a, const ZtCoordSystem& b)
{
    for (int i = 0; i < 16; ++i)
        m[i] = a.m[i] + b.m[i];
}

void ZtCoordSystem::setDifference(const ZtCoordSystem& a, const ZtCoordSystem& b)
{
    for (int i = 0; i < 16; ++i)
        m[i] = a.m[i] - b.m[i];
}

// Scales m[15] along with the rest, so the division by w in the point transforms cancels the
// factor: points land where they did before, apart from rounding.
ZtCoordSystem& ZtCoordSystem::operator*=(float s)
{
    for (float& v : m)
        v *= s;
    return *this;
}

// Passing the object to itself works because setTransposeOf fills a temporary first.
void ZtCoordSystem::transpose()
{
    setTransposeOf(*this);
}

void ZtCoordSystem::setTransposeOf(const ZtCoordSystem& a)
{
    ZtCoordSystem r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[4 * row + col] = a.m[4 * col + row];
    *this = r;
}

void ZtCoordSystem::getRotation(ZtMatrix3& r) const
{
    getRotation(r.m);
}

// Copies the upper left 3x3 block as it stands, including any scale or shear. The strides differ,
// 4 floats per row here and 3 in the target.
void ZtCoordSystem::getRotation(float r[9]) const
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[3 * row + col] = m[4 * row + col];
}

void ZtCoordSystem::setRotation(const ZtMatrix3& r)
{
    setRotation(r.m);
}

// Replaces the 3x3 block only; the translation and the last column keep their values.
void ZtCoordSystem::setRotation(const float r[9])
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[4 * row + col] = r[3 * row + col];
}

void ZtCoordSystem::getTranslation(ZtPoint& t) const
{
    t = ZtPoint(m[12], m[13], m[14]);
}

ZtPoint ZtCoordSystem::translation() const
{
    return ZtPoint(m[12], m[13], m[14]);
}

void ZtCoordSystem::setTranslation(const ZtPoint& t)
{
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

float ZtCoordSystem::determinant() const
{
    return SubDeterminant(m, kAll, kAll, 4);
}

// r and c must be 0 to 3. SubCofactor counts on one entry being dropped; with another index
// nothing would be, and four entries would go into lists of three.
float ZtCoordSystem::cofactor(int r, int c) const
{
    return SubCofactor(m, kAll, kAll, 4, r, c);
}

void ZtCoordSystem::setInverseOf(const ZtCoordSystem& a)
{
    // All elements are read into locals before anything is written, which is what allows a to be
    // this object.
    const float* e = a.m;
    const float a00 = e[0], a01 = e[1], a02 = e[2], a03 = e[3];
    const float a10 = e[4], a11 = e[5], a12 = e[6], a13 = e[7];
    const float a20 = e[8], a21 = e[9], a22 = e[10], a23 = e[11];
    const float a30 = e[12], a31 = e[13], a32 = e[14], a33 = e[15];

    // 2x2 minors of rows 0-1 (s) and of rows 2-3 (c), by column pairs.
    const float s0 = a00 * a11 - a10 * a01;
    const float s1 = a00 * a12 - a10 * a02;
    const float s2 = a00 * a13 - a10 * a03;
    const float s3 = a01 * a12 - a11 * a02;
    const float s4 = a01 * a13 - a11 * a03;
    const float s5 = a02 * a13 - a12 * a03;
    const float c5 = a22 * a33 - a32 * a23;
    const float c4 = a21 * a33 - a31 * a23;
    const float c3 = a21 * a32 - a31 * a22;
    const float c2 = a20 * a33 - a30 * a23;
    const float c1 = a20 * a32 - a30 * a22;
    const float c0 = a20 * a31 - a30 * a21;

    // Expansion by the first two rows: each upper minor is multiplied by the lower minor of the
    // other two columns, as s1 (columns 0 and 2) with c4 (columns 1 and 3). The determinant must
    // not be zero, or the divisions below give infinities or NaN.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;

    float* r = m;
    r[0] = (a11 * c5 - a12 * c4 + a13 * c3) / det;
    r[1] = (-a01 * c5 + a02 * c4 - a03 * c3) / det;
    r[2] = (a31 * s5 - a32 * s4 + a33 * s3) / det;
    r[3] = (-a21 * s5 + a22 * s4 - a23 * s3) / det;
    r[4] = (-a10 * c5 + a12 * c2 - a13 * c1) / det;
    r[5] = (a00 * c5 - a02 * c2 + a03 * c1) / det;
    r[6] = (-a30 * s5 + a32 * s2 - a33 * s1) / det;
    r[7] = (a20 * s5 - a22 * s2 + a23 * s1) / det;
    r[8] = (a10 * c4 - a11 * c2 + a13 * c0) / det;
    r[9] = (-a00 * c4 + a01 * c2 - a03 * c0) / det;
    r[10] = (a30 * s4 - a31 * s2 + a33 * s0) / det;
    r[11] = (-a20 * s4 + a21 * s2 - a23 * s0) / det;
    r[12] = (-a10 * c3 + a11 * c1 - a12 * c0) / det;
    r[13] = (a00 * c3 - a01 * c1 + a02 * c0) / det;
    r[14] = (-a30 * s3 + a31 * s1 - a32 * s0) / det;
    r[15] = (a20 * s3 - a21 * s1 + a22 * s0) / det;
}

// Same inverse as setInverseOf, reached through the cofactors: the transposed cofactor matrix
// divided by the determinant. The object must stay unchanged until r is complete, because every
// cofactor call reads it.
void ZtCoordSystem::invert()
{
    const float det = determinant();
    ZtCoordSystem r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[4 * row + col] = cofactor(col, row) / det;
    *this = r;
}

// Replaces the matrix by its transposed cofactors. That is the inverse times the determinant, and
// as nothing is divided it also exists for singular matrices.
void ZtCoordSystem::setAdjugate()
{
    ZtCoordSystem r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[4 * row + col] = cofactor(col, row);
    *this = r;
}

// Solves p = x * R + t for x, giving x = p * R⁻¹ - t * R⁻¹. The 3x3 block may hold scale and shear
// but must be invertible. The last column of a is not read and is taken to be 0, 0, 0, 1.
void ZtCoordSystem::setAffineInverseOf(const ZtCoordSystem& a)
{
    ZtMatrix3 rotation;
    a.getRotation(rotation);
    const ZtPoint t = a.translation();
    ZtMatrix3 inverse;
    inverse.setInverseOf(rotation);
    ZtPoint moved;
    ZtPointTimesMatrix3(moved, t, inverse);
    *this = ZtCoordSystem(inverse, ZtPoint(-moved.x, -moved.y, -moved.z));
}

// Needs perpendicular unit rows, since it uses the transpose as the inverse of the 3x3 block. The
// new translation is minus the old one measured along each axis: with rows (0,1,0), (-1,0,0),
// (0,0,1) and translation (5,0,0) it becomes (0,5,0).
void ZtCoordSystem::setRigidInverseOf(const ZtCoordSystem& a)
{
    // invertRigid passes the object itself, and the loop below overwrites elements it would still
    // have to read.
    const ZtCoordSystem source = a;
    const float* s = source.m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[4 * row + col] = s[4 * col + row];
    for (int j = 0; j < 3; ++j)
        m[12 + j] = -(s[12] * s[4 * j] + s[13] * s[4 * j + 1] + s[14] * s[4 * j + 2]);
    m[3] = 0.0f;
    m[7] = 0.0f;
    m[11] = 0.0f;
    m[15] = 1.0f;
}

void ZtCoordSystem::invertRigid()
{
    setRigidInverseOf(*this);
}

// Treats a as a scale per axis followed by a rigid transform, so the rows must be perpendicular
// and none may have length zero. Dividing the rows by their lengths leaves the rigid part.
void ZtCoordSystem::setScaledRigidInverseOf(const ZtCoordSystem& a)
{
    const float l0 = AxisLength(a.m);
    const float l1 = AxisLength(a.m + 4);
    const float l2 = AxisLength(a.m + 8);
    ZtCoordSystem unit = a;
    const float lengths[3] = {l0, l1, l2};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            unit.m[4 * row + col] /= lengths[row];
    unit.invertRigid();
    // Undoing in reverse order puts the inverse scale last, so it acts on the translation too. For
    // a uniform scale of 2 with translation (4,0,0) the rigid inverse holds (-4,0,0), and this
    // step makes it (-2,0,0) with 0.5 on the diagonal.
    unit.postScale(1.0f / l0, 1.0f / l1, 1.0f / l2);
    *this = unit;
}

void ZtCoordSystem::invertScaledRigid()
{
    setScaledRigidInverseOf(*this);
}

// Appends o after this transform using just the 3x3 blocks and translations: the old translation
// goes through o's block and then gains o's translation. It equals the full product when both last
// columns are 0, 0, 0, 1; this object's last column is left untouched.
void ZtCoordSystem::postMultiply(const ZtCoordSystem& o)
{
    ZtMatrix3 own, other;
    getRotation(own);
    o.getRotation(other);
    const ZtPoint otherTranslation = o.translation();
    ZtPoint moved;
    ZtPointTimesMatrix3(moved, translation(), other);
    own.setProduct(own, other);
    setRotation(own);
    setTranslation(ZtPoint(moved.x + otherTranslation.x, moved.y + otherTranslation.y,
                           moved.z + otherTranslation.z));
}

// The rotation happens before the existing transform, so the translation does not change and an
// object turns about its own origin.
void ZtCoordSystem::preRotate(const ZtMatrix3& r)
{
    ZtMatrix3 block;
    getRotation(block);
    block.setProduct(r, block);
    setRotation(block);
}

void ZtCoordSystem::postRotate(const ZtMatrix3& r)
{
    ZtMatrix3 block;
    getRotation(block);
    block.setProduct(block, r);
    // As the rotation comes after the transform, the translation has to turn with the axes; the
    // object swings around the outer origin instead of spinning in place.
    ZtPoint t = translation();
    t.transformBy(r);
    setRotation(block);
    setTranslation(t);
}

// Hands the 3x3 block to ZtMatrix3 and stores it back, so the translation stays as it is whatever
// the angle; rotateY and rotateZ do the same.
void ZtCoordSystem::rotateX(float angle)
{
    ZtMatrix3 block;
    getRotation(block);
    block.rotateX(angle);
    setRotation(block);
}

void ZtCoordSystem::rotateY(float angle)
{
    ZtMatrix3 block;
    getRotation(block);
    block.rotateY(angle);
    setRotation(block);
}

void ZtCoordSystem::rotateZ(float angle)
{
    ZtMatrix3 block;
    getRotation(block);
    block.rotateZ(angle);
    setRotation(block);
}

// Surrounds the transform with a move of p to the origin and back. With a scale of 2, no
// translation and p = (1,0,0), the translation becomes -2 + 1 = -1, and p maps to 2 - 1 = 1, its
// old place.
void ZtCoordSystem::aboutPivot(const ZtPoint& p)
{
    const ZtPoint pivot = p;
    preTranslate(-pivot.x, -pivot.y, -pivot.z);
    postTranslate(pivot);
}

// The offset is measured along the matrix's own axes, so it passes through their rotation and
// scale: under a scale of 2, dx = 1 moves the translation by 2. Column 3 is included to stay exact
// for matrices that are not affine.
void ZtCoordSystem::preTranslate(float dx, float dy, float dz)
{
    for (int col = 0; col < 4; ++col)
        m[12 + col] += dx * m[col] + dy * m[4 + col] + dz * m[8 + col];
}

void ZtCoordSystem::preTranslate(const ZtPoint& d)
{
    preTranslate(d.x, d.y, d.z);
}

void ZtCoordSystem::preTranslateX(float d)
{
    for (int col = 0; col < 4; ++col)
        m[12 + col] += d * m[col];
}

void ZtCoordSystem::preTranslateY(float d)
{
    for (int col = 0; col < 4; ++col)
        m[12 + col] += d * m[4 + col];
}

void ZtCoordSystem::preTranslateZ(float d)
{
    for (int col = 0; col < 4; ++col)
        m[12 + col] += d * m[8 + col];
}

// The axis number selects the row, 0 to 2; any other number leaves the matrix unchanged.
void ZtCoordSystem::preTranslateAxis(int axis, float d)
{
    if (axis < 0 || axis > 2)
        return;
    for (int col = 0; col < 4; ++col)
        m[12 + col] += d * m[4 * axis + col];
}

// Adds the offset in outer coordinates, weighted by column 3. In an affine matrix that column is
// 0, 0, 0, 1, so just the translation row changes, by exactly the offset.
void ZtCoordSystem::postTranslate(float dx, float dy, float dz)
{
    for (int row = 0; row < 4; ++row) {
        float* r = m + 4 * row;
        r[0] += r[3] * dx;
        r[1] += r[3] * dy;
        r[2] += r[3] * dz;
    }
}

void ZtCoordSystem::postTranslate(const ZtPoint& d)
{
    postTranslate(d.x, d.y, d.z);
}

void ZtCoordSystem::postTranslateX(float d)
{
    for (int row = 0; row < 4; ++row)
        m[4 * row] += d * m[4 * row + 3];
}

void ZtCoordSystem::postTranslateY(float d)
{
    for (int row = 0; row < 4; ++row)
        m[4 * row + 1] += d * m[4 * row + 3];
}

void ZtCoordSystem::postTranslateZ(float d)
{
    for (int row = 0; row < 4; ++row)
        m[4 * row + 2] += d * m[4 * row + 3];
}

// Scales the axis rows before the transform acts; the translation row is not touched.
void ZtCoordSystem::preScale(float sx, float sy, float sz)
{
    const float s[3] = {sx, sy, sz};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            m[4 * row + col] *= s[row];
}

void ZtCoordSystem::preScale(const ZtPoint& s)
{
    preScale(s.x, s.y, s.z);
}

// Scales after the transform, so the translation row is scaled as well: translation (1,0,0) with
// sx = 2 becomes (2,0,0). Column 3 keeps its values.
void ZtCoordSystem::postScale(float sx, float sy, float sz)
{
    for (int row = 0; row < 4; ++row) {
        m[4 * row] *= sx;
        m[4 * row + 1] *= sy;
        m[4 * row + 2] *= sz;
    }
}

void ZtCoordSystem::postScale(const ZtPoint& s)
{
    postScale(s.x, s.y, s.z);
}

// Exact comparison. A matrix holding a NaN is unequal even to itself, while 0.0 and -0.0 count as
// equal.
bool ZtCoordSystem::operator==(const ZtCoordSystem& b) const
{
    for (int i = 0; i < 16; ++i)
        if (!(m[i] == b.m[i]))
            return false;
    return true;
}

// Compares every element with the same absolute tolerance, translation included. Being equal in
// this sense does not carry over: a can match b and b match c without a matching c.
bool ZtCoordSystem::isEqual(const ZtCoordSystem& b) const
{
    for (int i = 0; i < 16; ++i)
        if (!WithinTolerance(m[i], b.m[i]))
            return false;
    return true;
}

// Looks for NaN only; infinite elements pass.
bool ZtCoordSystem::isValid() const
{
    for (float v : m)
        if (std::isnan(v))
            return false;
    return true;
}

// The last column is compared exactly, so a matrix whose m[15] has drifted to 0.99999 through
// rounding is not affine here.
bool ZtCoordSystem::isAffine() const
{
    return isValid() && m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

bool ZtCoordSystem::hasUnitAxes() const
{
    if (!(m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f))
        return false;
    // Tests the lengths but not the angles between the axes; hasOrthogonalRows covers those. The
    // negated comparison makes a NaN length fail.
    for (int row = 0; row < 3; ++row)
        if (!(std::fabs(static_cast<double>(AxisLength(m + 4 * row)) - 1.0) < 0.0001))
            return false;
    return true;
}

bool ZtCoordSystem::hasOrthogonalRows() const
{
    ZtMatrix3 block;
    getRotation(block);
    return block.hasOrthogonalRows();
}

void ZtCoordSystem::print(std::ostream& os) const
{
    os << "[\n";
    for (int row = 0; row < 4; ++row) {
        if (row > 0)
            os << "\n ";
        os << "[";
        for (int col = 0; col < 4; ++col)
            os << std::setw(14) << static_cast<double>(m[4 * row + col]) << "  ";
        os << "]" << std::flush;
    }
    os << "\n]" << std::flush;
}

void ZtSetCoordSystemProduct(ZtCoordSystem& out, const ZtCoordSystem& a, const ZtCoordSystem& b)
{
    out.setProduct(a, b);
}

void ZtPointTimesCoordSystem(ZtPoint& out, const ZtPoint& p, const ZtCoordSystem& m)
{
    const float x = p.x, y = p.y, z = p.z;
    const float* e = m.m;
    // For an affine matrix w is exactly 1 for finite points and the division changes nothing. When
    // w is 0, as a projective matrix can produce, the coordinates become infinite or NaN. out is
    // assigned last and may be the same point as p.
    const float w = x * e[3] + y * e[7] + z * e[11] + e[15];
    const float ox = (x * e[0] + y * e[4] + z * e[8] + e[12]) / w;
    const float oy = (x * e[1] + y * e[5] + z * e[9] + e[13]) / w;
    const float oz = (x * e[2] + y * e[6] + z * e[10] + e[14]) / w;
    out = ZtPoint(ox, oy, oz);
}

// Treats the point as a column vector, which equals ZtPointTimesCoordSystem with the transposed
// matrix. Here m[3], m[7] and m[11] act as the offset and m[12] to m[14] feed into w.
void ZtCoordSystemTimesPoint(ZtPoint& out, const ZtCoordSystem& m, const ZtPoint& p)
{
    const float x = p.x, y = p.y, z = p.z;
    const float* e = m.m;
    const float w = e[12] * x + e[13] * y + e[14] * z + e[15];
    const float ox = (e[0] * x + e[1] * y + e[2] * z + e[3]) / w;
    const float oy = (e[4] * x + e[5] * y + e[6] * z + e[7]) / w;
    const float oz = (e[8] * x + e[9] * y + e[10] * z + e[11]) / w;
    out = ZtPoint(ox, oy, oz);
}

// No division by w follows, so the fourth component survives. With an affine matrix, v[3] = 1
// transforms a position and v[3] = 0 a direction, which the translation does not affect.
void ZtVector4TimesCoordSystem(float out[4], const float v[4], const ZtCoordSystem& m)
{
    float r[4];
    for (int col = 0; col < 4; ++col)
        r[col] = v[0] * m.m[col] + v[1] * m.m[4 + col] + v[2] * m.m[8 + col] +
                 v[3] * m.m[12 + col];
    ZtCopyFloat4(out, r);
}

void ZtCoordSystemTimesVector4(float out[4], const ZtCoordSystem& m, const float v[4])
{
    // Held apart from out, since out and v may be the same array and every row reads all four
    // inputs.
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = m.m[4 * row] * v[0] + m.m[4 * row + 1] * v[1] + m.m[4 * row + 2] * v[2] +
                 m.m[4 * row + 3] * v[3];
    ZtCopyFloat4(out, r);
}

void ZtCopyFloat4(float out[4], const float in[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = in[i];
}

// Unlike print, sets no column width and does not flush, so widths vary with the values.
std::ostream& operator<<(std::ostream& os, const ZtCoordSystem& a)
{
    os << "[\n";
    for (int row = 0; row < 4; ++row) {
        os << "  [ ";
        for (int col = 0; col < 4; ++col)
            os << static_cast<double>(a.m[4 * row + col]) << " ";
        os << "]\n";
    }
    return os << "\n]";
}

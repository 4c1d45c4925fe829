/*
 * Implements the arithmetic, inversion, axis rotation, tests and printing of a row-major 3x3
 * matrix, plus its products with points. Operations that mix elements build their result in locals
 * before writing, which lets the target also be an input. The tests are phrased so that
 * not-a-number fails them, and the scaled-rotation inverse avoids the determinant by using row
 * lengths.
 */
#include "foundation/geometry/ZtMatrix3.h"

#include <cmath>
#include <iomanip>
#include <ostream>
#include <utility>

// constinit guarantees initialisation at compile time, so static initialisers elsewhere can read
// the identity whatever their order.
constinit const ZtMatrix3 ZtIdentityMatrix3(1.0f);

namespace {

bool WithinTolerance(float a, float b)
{
    // A not-a-number difference compares false, so two infinities of the same sign do not match
    // either.
    return static_cast<double>(std::fabs(a - b)) <= 0.0001;
}

float RowLength(const float* row)
{
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}

} // namespace

ZtMatrix3& ZtMatrix3::setDiagonal(float s)
{
    *this = ZtMatrix3(s);
    return *this;
}

void ZtMatrix3::setDiagonalElements(float s)
{
    m[0] = s;
    m[4] = s;
    m[8] = s;
}

void ZtMatrix3::copyFrom(const ZtMatrix3& a)
{
    *this = a;
}

void ZtMatrix3::setProduct(const ZtMatrix3& a, const ZtMatrix3& b)
{
    // The product is collected in r because this may be a or b, and writing m directly would
    // change elements still to be read.
    float r[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[3 * row + col] = a.m[3 * row] * b.m[col] + a.m[3 * row + 1] * b.m[3 + col] +
                               a.m[3 * row + 2] * b.m[6 + col];
    for (int i = 0; i < 9; ++i)
        m[i] = r[i];
}

void ZtMatrix3::setScaled(const ZtMatrix3& a, float s)
{
    for (int i = 0; i < 9; ++i)
        m[i] = a.m[i] * s;
}

void ZtMatrix3::setSum(const ZtMatrix3& a, float s)
{
    for (int i = 0; i < 9; ++i)
        m[i] = a.m[i] + s;
}

void ZtMatrix3::setDifference(const ZtMatrix3& a, float s)
{
    for (int i = 0; i < 9; ++i)
        m[i] = a.m[i] - s;
}

void ZtMatrix3::setSum(const ZtMatrix3& a, const ZtMatrix3& b)
{
    for (int i = 0; i < 9; ++i)
        m[i] = a.m[i] + b.m[i];
}

void ZtMatrix3::setDifference(const ZtMatrix3& a, const ZtMatrix3& b)
{
    for (int i = 0; i < 9; ++i)
        m[i] = a.m[i] - b.m[i];
}

ZtMatrix3& ZtMatrix3::operator*=(float s)
{
    for (float& v : m)
        v *= s;
    return *this;
}

ZtMatrix3& ZtMatrix3::operator+=(const ZtMatrix3& b)
{
    for (int i = 0; i < 9; ++i)
        m[i] += b.m[i];
    return *this;
}

ZtMatrix3& ZtMatrix3::transpose()
{
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
    return *this;
}

void ZtMatrix3::setTransposeOf(const ZtMatrix3& a)
{
    // The copy is needed when a is this matrix, since each write would otherwise destroy the
    // mirrored element.
    const ZtMatrix3 source = a;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[3 * row + col] = source.m[3 * col + row];
}

float ZtMatrix3::determinant() const
{
    // Expansion along row 0; the middle term has its factors swapped, which absorbs its minus
    // sign.
    return m[0] * (m[4] * m[8] - m[5] * m[7]) + m[1] * (m[5] * m[6] - m[3] * m[8]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

void ZtMatrix3::setInverseOf(const ZtMatrix3& a)
{
    const float det = a.determinant();
    float r[9];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The cofactor of a at [col][row] in its cyclic form.
            const int c1 = (col + 1) % 3, c2 = (col + 2) % 3;
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
            // Wrapping the indices cyclically supplies the cofactor's sign, so no alternating
            // factor appears. For row 0, col 1 this gives m[7] * m[2] - m[8] * m[1].
            const float cofactor =
                a.m[3 * c1 + r1] * a.m[3 * c2 + r2] - a.m[3 * c1 + r2] * a.m[3 * c2 + r1];
            r[3 * row + col] = cofactor / det;
        }
    }
    for (int i = 0; i < 9; ++i)
        m[i] = r[i];
}

void ZtMatrix3::setScaledRotationInverseOf(const ZtMatrix3& a)
{
    // Lengths are taken before m is written, so a may be this matrix. A zero row has length 0 and
    // leads to not-a-number elements.
    const float l0 = RowLength(a.m);
    const float l1 = RowLength(a.m + 3);
    const float l2 = RowLength(a.m + 6);
    const float lengths[3] = {l0, l1, l2};
    float r[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[3 * row + col] = a.m[3 * row + col] / lengths[row];
    for (int i = 0; i < 9; ++i)
        m[i] = r[i];
    // Transposing inverts the normalised rotation and moves row i to column i, which is why the
    // remaining scale is removed by column. For 2 on the diagonal, normalising gives 1 and the
    // last step gives 0.5.
    transpose();
    const float inverse[3] = {1.0f / l0, 1.0f / l1, 1.0f / l2};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[3 * row + col] *= inverse[col];
}

void ZtMatrix3::invertScaledRotation()
{
    setScaledRotationInverseOf(*this);
}

void ZtMatrix3::postScale(float sx, float sy, float sz)
{
    for (int row = 0; row < 3; ++row) {
        m[3 * row] *= sx;
        m[3 * row + 1] *= sy;
        m[3 * row + 2] *= sz;
    }
}

void ZtMatrix3::rotateX(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int col = 0; col < 3; ++col) {
        // Both old values are read before either row is written. A quarter turn of the identity
        // makes row 1 the Z axis and row 2 the negative Y axis, so positive angles carry Y towards
        // Z.
        const float r1 = m[3 + col], r2 = m[6 + col];
        m[3 + col] = c * r1 + s * r2;
        m[6 + col] = c * r2 - s * r1;
    }
}

void ZtMatrix3::rotateY(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int col = 0; col < 3; ++col) {
        const float r0 = m[col], r2 = m[6 + col];
        // The signs are placed differently from the other two axes because a positive turn about Y
        // carries Z towards X, and so X towards negative Z.
        m[col] = c * r0 - s * r2;
        m[6 + col] = s * r0 + c * r2;
    }
}

void ZtMatrix3::rotateZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int col = 0; col < 3; ++col) {
        const float r0 = m[col], r1 = m[3 + col];
        // A positive turn about Z carries X towards Y.
        m[col] = c * r0 + s * r1;
        m[3 + col] = c * r1 - s * r0;
    }
}

bool ZtMatrix3::operator==(const ZtMatrix3& b) const
{
    for (int i = 0; i < 9; ++i)
        if (!(m[i] == b.m[i]))
            return false;
    return true;
}

bool ZtMatrix3::isEqual(const ZtMatrix3& b) const
{
    for (int i = 0; i < 9; ++i)
        if (!WithinTolerance(m[i], b.m[i]))
            return false;
    return true;
}

bool ZtMatrix3::isValid() const
{
    // Infinities pass this test.
    for (float v : m)
        if (std::isnan(v))
            return false;
    return true;
}

bool ZtMatrix3::hasUnitRows() const
{
    // The negated comparison makes a not-a-number length fail as well.
    for (int row = 0; row < 3; ++row)
        if (!(std::fabs(static_cast<double>(RowLength(m + 3 * row)) - 1.0) < 0.0001))
            return false;
    return true;
}

bool ZtMatrix3::hasOrthogonalRows() const
{
    ZtPoint rows[3];
    for (int row = 0; row < 3; ++row) {
        const float length = RowLength(m + 3 * row);
        rows[row] = ZtPoint(m[3 * row] / length, m[3 * row + 1] / length, m[3 * row + 2] / length);
    }
    const float dots[3] = {ZtDotProduct(rows[0], rows[1]), ZtDotProduct(rows[0], rows[2]),
                           ZtDotProduct(rows[1], rows[2])};
    // A zero row was divided by its zero length above; the resulting not-a-number dots fail here.
    for (float d : dots)
        if (!(static_cast<double>(std::fabs(d)) <= 0.0001))
            return false;
    return true;
}

bool ZtMatrix3::isRightHanded() const
{
    const ZtPoint r0(m[0], m[1], m[2]), r1(m[3], m[4], m[5]), r2(m[6], m[7], m[8]);
    // This triple product is the determinant, so a mirroring matrix gives a negative value, and a
    // singular one gives false.
    return ZtDotProduct(ZtCrossProduct(r0, r1), r2) > 0.0f;
}

void ZtMatrix3::print(std::ostream& os) const
{
    os << "[\n";
    for (int row = 0; row < 3; ++row) {
        if (row > 0)
            os << "\n ";
        os << "[";
        // The width set by setw applies to one output only, so it is repeated for every element.
        for (int col = 0; col < 3; ++col)
            os << std::setw(14) << static_cast<double>(m[3 * row + col]) << "  ";
        os << "]" << std::flush;
    }
    os << "\n]" << std::flush;
}

void ZtPointTimesMatrix3(ZtPoint& out, const ZtPoint& p, const ZtMatrix3& m)
{
    const float x = p.x * m.m[0] + p.y * m.m[3] + p.z * m.m[6];
    const float y = p.x * m.m[1] + p.y * m.m[4] + p.z * m.m[7];
    const float z = p.x * m.m[2] + p.y * m.m[5] + p.z * m.m[8];
    out = ZtPoint(x, y, z);
}

void ZtMatrix3TimesPoint(ZtPoint& out, const ZtMatrix3& m, const ZtPoint& p)
{
    // Rows are dotted with p here, where ZtPointTimesMatrix3 uses columns. For a rotation this
    // therefore undoes what that function does.
    const float x = m.m[0] * p.x + m.m[1] * p.y + m.m[2] * p.z;
    const float y = m.m[3] * p.x + m.m[4] * p.y + m.m[5] * p.z;
    const float z = m.m[6] * p.x + m.m[7] * p.y + m.m[8] * p.z;
    out = ZtPoint(x, y, z);
}

std::ostream& operator<<(std::ostream& os, const ZtMatrix3& a)
{
    os << "[\n";
    for (int row = 0; row < 3; ++row) {
        os << "  [ ";
        for (int col = 0; col < 3; ++col)
            os << static_cast<double>(a.m[3 * row + col]) << " ";
        os << "]\n";
    }
    return os << "\n]";
}

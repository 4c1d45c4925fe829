// The 3x3 float matrix that carries rotations.
//
// Nine floats stored row by row: m[3 * r + c] is row r, column c. Points are
// row vectors multiplied from the left (p' = p · M), so the rows are the
// images of the X, Y and Z axes and a product A · B applies A first.
// Every operation that writes this matrix from others reads all of its inputs
// first, so the matrix may be one of its own inputs.
#ifndef MORLOX_FOUNDATION_GEOMETRY_ZTMATRIX3_H
#define MORLOX_FOUNDATION_GEOMETRY_ZTMATRIX3_H

#include "foundation/geometry/ZtPoint.h"

#include <iosfwd>

// The axis codes of the rotations (0 X, 1 Y, 2 Z).
enum ZtAxis : int;

class ZtMatrix3
{
public:
    // A new matrix is the identity.
    constexpr ZtMatrix3() : ZtMatrix3(1.0f) {}
    // s on the diagonal, 0 elsewhere.
    constexpr explicit ZtMatrix3(float s) : m{s, 0.0f, 0.0f, 0.0f, s, 0.0f, 0.0f, 0.0f, s} {}

    ZtMatrix3& setDiagonal(float s);
    // Only the diagonal changes.
    void setDiagonalElements(float s);
    void copyFrom(const ZtMatrix3& a);

    // this = a · b.
    void setProduct(const ZtMatrix3& a, const ZtMatrix3& b);
    // Element by element.
    void setScaled(const ZtMatrix3& a, float s);
    void setSum(const ZtMatrix3& a, float s);
    void setDifference(const ZtMatrix3& a, float s);
    void setSum(const ZtMatrix3& a, const ZtMatrix3& b);
    void setDifference(const ZtMatrix3& a, const ZtMatrix3& b);
    ZtMatrix3& operator*=(float s);
    ZtMatrix3& operator+=(const ZtMatrix3& b);

    ZtMatrix3& transpose();
    void setTransposeOf(const ZtMatrix3& a);

    float determinant() const;
    // Inverse by cofactors; a singular matrix gives infinities or
    // not-a-number, without a message.
    void setInverseOf(const ZtMatrix3& a);
    // Inverse of a matrix whose rows are orthogonal but of any length.
    void setScaledRotationInverseOf(const ZtMatrix3& a);
    void invertScaledRotation();
    // this = this · S: columns 0, 1, 2 times sx, sy, sz.
    void postScale(float sx, float sy, float sz);

    // this = R(angle) · this for the rotation about the axis: the rows turn.
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);
    // this = this · R(angle): the columns turn.
    void postRotateX(float angle);
    void postRotateY(float angle);
    void postRotateZ(float angle);
    // The angles by axis (x, y, z) whose product in the given axis order
    // gives this rotation.
    void toEuler(float angles[3], const int order[3]) const;
    // The rotation about one axis (0 X, 1 Y, 2 Z) that matches this best;
    // any other axis aborts the process.
    void keepAxisRotation(ZtAxis axis);
    // The nearest rotation by a truncated series; converges for matrices
    // close to a rotation.
    ZtMatrix3& orthonormalize();
    // Two passes of row and column normalisation; returns the passes made.
    int orthonormalizeIterative();

    // All nine elements exactly equal; not-a-number is never equal.
    bool operator==(const ZtMatrix3& b) const;
    // Every element within 0.0001 of the other's.
    bool isEqual(const ZtMatrix3& b) const;
    // No element is not-a-number.
    bool isValid() const;
    // Every row's length within 0.0001 of 1.
    bool hasUnitRows() const;
    // The normalised rows are pairwise orthogonal within 0.0001.
    bool hasOrthogonalRows() const;
    // (row 0 × row 1) · row 2 > 0.
    bool isRightHanded() const;

    // The block form: "[\n", rows "\n " apart, "\n]"; each row "[", the
    // elements in fields of 14 followed by two blanks, "]". Flushes.
    void print(std::ostream& os) const;

    float m[9];
};

// The identity, set before the program's main work starts; copy it where an
// identity is needed.
extern const ZtMatrix3 ZtIdentityMatrix3;

// out = p · m with p as a row vector; out may be p.
void ZtPointTimesMatrix3(ZtPoint& out, const ZtPoint& p, const ZtMatrix3& m);
// out = m · p with p as a column vector; out may be p.
void ZtMatrix3TimesPoint(ZtPoint& out, const ZtMatrix3& m, const ZtPoint& p);

// The row-list form: "[\n", each row as "  [ " with every value followed by
// one blank and "]\n", then "\n]". Uses the stream's settings; no flush.
std::ostream& operator<<(std::ostream& os, const ZtMatrix3& a);

#endif

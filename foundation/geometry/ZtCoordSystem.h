// The 4x4 float transform that places bodies, lights and geometric objects.
//
// Sixteen floats stored row by row: m[4 * r + c] is row r, column c. Points
// are row vectors, p' = p · M: rows 0 to 2 (columns 0 to 2) are the images of
// the X, Y and Z axes, row 3 (elements 12, 13, 14) is the translation and
// column 3 (elements 3, 7, 11, 15) is (0, 0, 0, 1) for an affine transform.
// A product A · B applies A first. Operations that write this transform from
// others read all of their inputs first, so it may be one of its own inputs.
#ifndef MORLOX_FOUNDATION_GEOMETRY_ZTCOORDSYSTEM_H
#define MORLOX_FOUNDATION_GEOMETRY_ZTCOORDSYSTEM_H

#include "foundation/geometry/ZtMatrix3.h"
#include "foundation/geometry/ZtPoint.h"

#include <iosfwd>

class ZtCoordSystem
{
public:
    // A new transform is the identity.
    constexpr ZtCoordSystem()
        : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}
    {
    }
    // Rotation block r, translation t, column 3 (0, 0, 0, 1).
    ZtCoordSystem(const ZtMatrix3& r, const ZtPoint& t);

    // s on the diagonal, 0 elsewhere.
    ZtCoordSystem& setDiagonal(float s);
    // Only the diagonal changes.
    void setDiagonalElements(float s);
    void copyFrom(const ZtCoordSystem& a);

    // this = a · b, the full 4x4 product.
    void setProduct(const ZtCoordSystem& a, const ZtCoordSystem& b);
    // Element by element.
    void setSum(const ZtCoordSystem& a, float s);
    void setSum(const ZtCoordSystem& a, const ZtCoordSystem& b);
    void setDifference(const ZtCoordSystem& a, const ZtCoordSystem& b);
    ZtCoordSystem& operator*=(float s);
    void transpose();
    void setTransposeOf(const ZtCoordSystem& a);

    // The rotation block, against a matrix or nine floats row by row.
    void getRotation(ZtMatrix3& r) const;
    void getRotation(float r[9]) const;
    void setRotation(const ZtMatrix3& r);
    void setRotation(const float r[9]);
    void getTranslation(ZtPoint& t) const;
    ZtPoint translation() const;
    void setTranslation(const ZtPoint& t);

    float determinant() const;
    // (-1)^(r + c) times the determinant of the minor without row r, column c.
    float cofactor(int r, int c) const;
    // General inverse; a singular transform gives infinities or
    // not-a-number, without a message.
    void setInverseOf(const ZtCoordSystem& a);
    // In place: the adjugate divided by the determinant.
    void invert();
    // In place: the transpose of the cofactor matrix.
    void setAdjugate();
    // Inverse of an affine transform (any invertible block, column 3 ignored).
    void setAffineInverseOf(const ZtCoordSystem& a);
    // Inverse of a rotation plus translation.
    void setRigidInverseOf(const ZtCoordSystem& a);
    void invertRigid();
    // Inverse of a rotation with scaled rows plus translation.
    void setScaledRigidInverseOf(const ZtCoordSystem& a);
    void invertScaledRigid();

    // this = this · o for affine transforms; column 3 of this is kept.
    void postMultiply(const ZtCoordSystem& o);
    // Rotation block = r · block.
    void preRotate(const ZtMatrix3& r);
    // Rotation block = block · r and translation = translation · r.
    void postRotate(const ZtMatrix3& r);
    // The rotation block turned by R(angle) · block; translation kept.
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);
    // Columns 0 to 2 of all four rows turned, so the translation turns too.
    void postRotateX(float angle);
    void postRotateY(float angle);
    void postRotateZ(float angle);
    // Rows 0 to 2 replaced by B · rows, and columns 0 to 2 by columns · B,
    // for the rotation B about `axis` (used as given, not normalised).
    void preRotate(const ZtPoint& axis, float angle);
    void postRotate(const ZtPoint& axis, float angle);
    // The Euler angles of the rotation block, as ZtMatrix3::toEuler.
    void toEuler(float angles[3], const int order[3]) const;
    // The rotation block orthonormalised as ZtMatrix3::orthonormalize;
    // translation and column 3 kept.
    ZtCoordSystem& orthonormalize();
    // this = T(-p) · this · T(p): the transform acts about the point p.
    void aboutPivot(const ZtPoint& p);

    // this = T(d) · this.
    void preTranslate(float dx, float dy, float dz);
    void preTranslate(const ZtPoint& d);
    void preTranslateX(float d);
    void preTranslateY(float d);
    void preTranslateZ(float d);
    // preTranslateX, Y or Z chosen by axis (0, 1, 2); other axes change nothing.
    void preTranslateAxis(int axis, float d);
    // this = this · T(d).
    void postTranslate(float dx, float dy, float dz);
    void postTranslate(const ZtPoint& d);
    void postTranslateX(float d);
    void postTranslateY(float d);
    void postTranslateZ(float d);
    // this = S · this: rows 0, 1, 2 scaled.
    void preScale(float sx, float sy, float sz);
    void preScale(const ZtPoint& s);
    // this = this · S: columns 0, 1, 2 scaled, the translation too.
    void postScale(float sx, float sy, float sz);
    void postScale(const ZtPoint& s);

    // All sixteen elements exactly equal; not-a-number is never equal.
    bool operator==(const ZtCoordSystem& b) const;
    // Every element within 0.0001 of the other's.
    bool isEqual(const ZtCoordSystem& b) const;
    bool isValid() const;
    // Valid, with column 3 exactly (0, 0, 0, 1).
    bool isAffine() const;
    // Column 3 exactly (0, 0, 0, 1) and the axes of unit length within 0.0001.
    bool hasUnitAxes() const;
    // The normalised axes are pairwise orthogonal within 0.0001.
    bool hasOrthogonalRows() const;

    // The block form of ZtMatrix3::print with four rows of four. Flushes.
    void print(std::ostream& os) const;

    float m[16];
};

// The identity, set before the program's main work starts; copy it where an
// identity is needed.
extern const ZtCoordSystem ZtIdentityCoordSystem;

// out = a · b; out may be a or b.
void ZtSetCoordSystemProduct(ZtCoordSystem& out, const ZtCoordSystem& a, const ZtCoordSystem& b);
// The product through which the motion and editing code composes transforms.
extern void (*const ZtMultiplyCoordSystems)(ZtCoordSystem& out, const ZtCoordSystem& a,
                                            const ZtCoordSystem& b);

// out = (p, 1) · m divided by the resulting w; out may be p.
void ZtPointTimesCoordSystem(ZtPoint& out, const ZtPoint& p, const ZtCoordSystem& m);
// out = m · (p, 1) as a column divided by the resulting w; out may be p.
void ZtCoordSystemTimesPoint(ZtPoint& out, const ZtCoordSystem& m, const ZtPoint& p);
// out = v · m, no division; out may be v.
void ZtVector4TimesCoordSystem(float out[4], const float v[4], const ZtCoordSystem& m);
// out = m · v as a column, no division; out may be v.
void ZtCoordSystemTimesVector4(float out[4], const ZtCoordSystem& m, const float v[4]);
void ZtCopyFloat4(float out[4], const float in[4]);

// The row-list form of the ZtMatrix3 operator with four rows of four.
std::ostream& operator<<(std::ostream& os, const ZtCoordSystem& a);

#endif

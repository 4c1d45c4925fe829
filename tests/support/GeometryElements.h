// Matrices and points as plain element lists, so that tests compare them
// element by element, exactly, with every element shown on a mismatch.
#ifndef MORLOX_TESTS_SUPPORT_GEOMETRYELEMENTS_H
#define MORLOX_TESTS_SUPPORT_GEOMETRYELEMENTS_H

#include <vector>

#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtMatrix3.h"
#include "foundation/geometry/ZtPoint.h"

// A matrix from its elements in storage order (9 or 16 of them).
template <class Matrix, int N>
Matrix MatrixOf(const std::vector<float>& e)
{
    Matrix m;
    for (int i = 0; i < N; ++i)
        m.m[i] = e[i];
    return m;
}

inline ZtMatrix3 Matrix3Of(const std::vector<float>& e)
{
    return MatrixOf<ZtMatrix3, 9>(e);
}

inline ZtCoordSystem CoordSystemOf(const std::vector<float>& e)
{
    return MatrixOf<ZtCoordSystem, 16>(e);
}

inline std::vector<float> Elements(const ZtMatrix3& m)
{
    return std::vector<float>(m.m, m.m + 9);
}

inline std::vector<float> Elements(const ZtCoordSystem& m)
{
    return std::vector<float>(m.m, m.m + 16);
}

inline std::vector<float> Components(const ZtPoint& p)
{
    return {p.x, p.y, p.z};
}

#endif

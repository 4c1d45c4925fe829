/*
 * Copies points and indices together; the copy constructor relies on assignment, which ignores
 * self-assignment.
 */
#include "foundation/geometry/ZtTMeshData.h"

ZtTMeshData::ZtTMeshData(const ZtTMeshData& other)
{
    *this = other;
}

ZtTMeshData& ZtTMeshData::operator=(const ZtTMeshData& other)
{
    if (this != &other) {
        points = other.points;
        indices = other.indices;
    }
    return *this;
}

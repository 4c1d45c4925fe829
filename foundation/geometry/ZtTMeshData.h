#ifndef ZT_TMESH_DATA_H
#define ZT_TMESH_DATA_H

// The record in which a geometric object hands its triangles to the model:
// vertex positions and the corner indices into them, three per triangle.
// Copies are deep; the record owns both arrays.

#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtPoint.h"

class ZtTMeshData {
public:
    ZtDArray<ZtPoint> points;
    ZtDArray<int> indices;

    ZtTMeshData() = default;
    ZtTMeshData(const ZtTMeshData& other);
    ZtTMeshData& operator=(const ZtTMeshData& other);
    ~ZtTMeshData() = default; // indices go first, then points (reverse order)
};

#endif

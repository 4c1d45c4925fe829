/*
 * Gives geometric objects their shared placement and builds world-space mesh records by copying
 * what meshData returns and transforming the copied points.
 */
#include "foundation/geometry/ZtGeoObj.h"

#include <new>

Zt_GeoObj::Zt_GeoObj()
    : placement(ZtIdentityCoordSystem)
{
}

Zt_GeoObj::~Zt_GeoObj() = default;

ZtArray<ZtTMeshData> Zt_GeoObj::worldMeshData()
{
    ZtArray<ZtTMeshData> world;
    const ZtArray<ZtTMeshData>* local = meshData();
    if (!local || local->count() == 0)
        return world;
    const int n = local->count();
    world.resize(n);
    for (int i = 0; i < n; ++i) {
        // Placement new copy-constructs the record in its slot instead of assigning to it.
        ZtTMeshData* copy = new (&world[i]) ZtTMeshData((*local)[i]);
        for (int p = 0; p < copy->points.count(); ++p)
            copy->points[p].transformBy(placement);
    }
    return world;
}

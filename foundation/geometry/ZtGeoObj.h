#ifndef ZT_GEO_OBJ_H
#define ZT_GEO_OBJ_H

// An abstract geometric object that the model can hold: it supplies its
// triangle-mesh records in its own coordinates, and its placement puts them
// into the world.

#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtTMeshData.h"

class Zt_GeoObj {
public:
    ZtCoordSystem placement;

    Zt_GeoObj();
    virtual ~Zt_GeoObj();
    // The object's mesh records in its own coordinates; owned by the object.
    // A null result counts as no records.
    virtual ZtArray<ZtTMeshData>* meshData() = 0;

    // A new array of copies of the records with every point transformed by
    // the placement (row vector, divided by w); indices unchanged.
    ZtArray<ZtTMeshData> worldMeshData();
};

#endif

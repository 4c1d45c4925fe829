// Flexible polygons: polygons that span two bodies, their own (bodyId) and
// a second one (otherBodyId); each vertex carries a mode. Only the object
// stream carries them, as 'f' records.
#ifndef MORLOX_MODEL_ZAFLEXIBLEPOLYGON_H
#define MORLOX_MODEL_ZAFLEXIBLEPOLYGON_H

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "model/ZaFlexibleVertex.h"

class ZaFlexiblePolygon
{
public:
    ZaFlexiblePolygon() : bodyId(0), materialId(0), otherBodyId(0) {}
    ZaFlexiblePolygon(const ZaFlexiblePolygon& other) = default;
    ZaFlexiblePolygon& operator=(const ZaFlexiblePolygon& other);
    ~ZaFlexiblePolygon() = default;

    // The record after its letter; ends at the first error.
    bool read(std::istream& in);
    bool write(std::ostream& out) const;

    int bodyId;
    int materialId;
    ZtDArray<ZaFlexibleVertex> vertices;
    int otherBodyId;
};

#endif

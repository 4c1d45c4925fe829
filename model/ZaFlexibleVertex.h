// Flexible vertices: the vertices of flexible polygons, each a vertex
// (ZaVertex, owning its effects) with a mode.
//
// In the object stream a flexible vertex is a line with a blank and the
// mode, followed by the vertex text.
#ifndef MORLOX_MODEL_ZAFLEXIBLEVERTEX_H
#define MORLOX_MODEL_ZAFLEXIBLEVERTEX_H

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtPoint.h"
#include "model/ZaVertex.h"

class ZaFlexibleVertex : public ZaVertex
{
public:
    ZaFlexibleVertex() : mode(0) {}
    ZaFlexibleVertex(const ZaFlexibleVertex& other) = default;
    ZaFlexibleVertex& operator=(const ZaFlexibleVertex& other);
    ~ZaFlexibleVertex() override;

    bool read(std::istream& in);
    bool write(std::ostream& out) const;

    int mode;
};

// The normalised sum of (p2 - p1) x (p0 - p1) over every three consecutive
// vertices p0, p1, p2 (the last ones are not paired with the first). The
// zero vector for fewer than three vertices or a sum of length 0.
ZtPoint ZaFlexibleVertexNormal(const ZtArray<ZaFlexibleVertex>& vertices);

#endif

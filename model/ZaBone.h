// A bone: the simplest element of a body, a segment between two points
// with a material. The mass estimate of the model editing treats it as a
// thin prism about its axis.
//
// Bodies list their bones and the model owns them. In the object stream a
// bone is the 'B' record: the letter, the body id and the material id on
// one line, the six coordinates on the next.
#ifndef MORLOX_MODEL_ZABONE_H
#define MORLOX_MODEL_ZABONE_H

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtPoint.h"

class ZaBone
{
public:
    ZaBone() : bodyId(0), materialId(0) {}

    // Writes the record, letter included; the first failure is posted and
    // ends the writing. False after a failure.
    bool write(std::ostream& out) const;
    // Reads the record after its letter; the first failure is posted and
    // ends the reading, leaving what was read before. False after a failure.
    bool read(std::istream& in);

    // 2n points: n on a circle of radius r about the first point, then the
    // same n moved to the second point. A bone too short to have a direction
    // gets a prism of radius 1.5 r along z, stretched 1.5 r past each end.
    void prismPoints(ZtArray<ZtPoint>& points, int n, float r) const;
    // The axis-aligned bounds of those 2n points. For n below 1 there are no
    // points and the outputs are left as they are.
    void boundingBox(float& minX, float& maxX, float& minY, float& maxY, float& minZ,
                     float& maxZ, int n, float r) const;

    int bodyId;
    int materialId;
    ZtPoint firstPoint;
    ZtPoint secondPoint;
};

#endif

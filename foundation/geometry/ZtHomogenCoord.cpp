/*
 * Stores, reads, transforms and prints four-component coordinates, with transform writing its
 * result back through set.
 */
#include "foundation/geometry/ZtHomogenCoord.h"

#include <ostream>

ZtHomogenCoord::~ZtHomogenCoord() = default;

void ZtHomogenCoord::set(float px, float py, float pz, float pw)
{
    x = px;
    y = py;
    z = pz;
    w = pw;
}

void ZtHomogenCoord::set(const float v[4])
{
    set(v[0], v[1], v[2], v[3]);
}

void ZtHomogenCoord::get(float v[4]) const
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}

void ZtHomogenCoord::transform(const ZtHomogenCoord rows[4])
{
    // All four results are computed before set writes, so this object may itself be one of the
    // rows. With identity rows except row 3 = (5, 0, 0, 1), (1, 2, 3, 1) becomes (6, 2, 3, 1),
    // while w = 0 leaves (1, 2, 3, 0) unmoved.
    const float px = x, py = y, pz = z, pw = w;
    const ZtHomogenCoord &r0 = rows[0], &r1 = rows[1], &r2 = rows[2], &r3 = rows[3];
    const float ox = px * r0.x + py * r1.x + pz * r2.x + pw * r3.x;
    const float oy = px * r0.y + py * r1.y + pz * r2.y + pw * r3.y;
    const float oz = px * r0.z + py * r1.z + pz * r2.z + pw * r3.z;
    const float ow = px * r0.w + py * r1.w + pz * r2.w + pw * r3.w;
    set(ox, oy, oz, ow);
}

std::ostream& operator<<(std::ostream& os, const ZtHomogenCoord& h)
{
    return os << "[ " << static_cast<double>(h.x) << "  " << static_cast<double>(h.y) << "  "
              << static_cast<double>(h.z) << "  " << static_cast<double>(h.w) << " ]";
}

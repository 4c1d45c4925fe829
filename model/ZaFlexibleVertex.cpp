/*
 * Reads and writes a flexible vertex as its mode followed by the base vertex text, and computes a
 * normal for a run of such vertices. The two halves depend on order: the mode comes first in both
 * directions, and a failure there leaves the vertex part untouched.
 */
#include "model/ZaFlexibleVertex.h"

#include <istream>
#include <ostream>

#include "foundation/ZtError.h"

ZaFlexibleVertex& ZaFlexibleVertex::operator=(const ZaFlexibleVertex& other)
{
    if (this == &other) return *this;
    ZaVertex::operator=(other);
    mode = other.mode;
    return *this;
}

ZaFlexibleVertex::~ZaFlexibleVertex() = default;

bool ZaFlexibleVertex::read(std::istream& in)
{
    if (!(in >> mode)) {
        ZtPostError("Unable to read mode.");
        return false;
    }
    return ZaVertex::read(in);
}

bool ZaFlexibleVertex::write(std::ostream& out) const
{
    out << ' ' << mode << '\n';
    // Flushing here brings out a failed write while the message can still name the mode.
    out.flush();
    if (!out) {
        ZtPostError("Unable to write mode.");
        return false;
    }
    return ZaVertex::write(out);
}

ZtPoint ZaFlexibleVertexNormal(const ZtArray<ZaFlexibleVertex>& vertices)
{
    ZtPoint sum;
    // For (0,0,0), (1,0,0), (0,1,0) the only step gives a = (-1,1,0), b = (-1,0,0) and the normal
    // (0,0,1).
    for (int i = 0; i + 2 < vertices.count(); ++i) {
        const ZaFlexibleVertex& p0 = vertices[i];
        const ZaFlexibleVertex& p1 = vertices[i + 1];
        const ZaFlexibleVertex& p2 = vertices[i + 2];
        ZtPoint a(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
        ZtPoint b(p0.x - p1.x, p0.y - p1.y, p0.z - p1.z);
        ZtPoint c = ZtCrossProduct(a, b);
        sum.x += c.x;
        sum.y += c.y;
        sum.z += c.z;
    }
    float length = ZtVectorLength(sum);
    if (!(length > 0.0f)) return ZtPoint();
    return ZtPoint(sum.x / length, sum.y / length, sum.z / length);
}

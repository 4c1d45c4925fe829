/*
 * Copies a flexible polygon and stores it as a text record, whose head line carries both body ids
 * and the vertex count, followed by the vertices in array order.
 */
#include "model/ZaFlexiblePolygon.h"

#include <istream>
#include <ostream>

#include "foundation/ZtError.h"
#include "model/ZaPolygon.h"

ZaFlexiblePolygon& ZaFlexiblePolygon::operator=(const ZaFlexiblePolygon& other)
{
    if (this == &other) return *this;
    bodyId = other.bodyId;
    otherBodyId = other.otherBodyId;
    materialId = other.materialId;
    vertices = other.vertices;
    return *this;
}

bool ZaFlexiblePolygon::read(std::istream& in)
{
    int n = 0;
    if (!ZaReadRecordHead(in, bodyId, materialId, n, "Unable to read number of vertices.")) return false;
    // The old vertices go only after the head has been read; a later failure leaves those read so
    // far.
    vertices.clear();
    if (!(in >> otherBodyId)) {
        ZtPostError("Unable to read other body id.");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        // This comes before the access below, since the array was emptied and vertex i has no
        // place in it yet.
        ZaGrowForRecord(vertices, i, n);
        if (!vertices[i].read(in) || !in) {
            ZtPostError("Unable to read flexible vertex.");
            return false;
        }
    }
    return true;
}

bool ZaFlexiblePolygon::write(std::ostream& out) const
{
    out.setf(std::ios::fixed, std::ios::floatfield);
    out << "f   " << bodyId << "   " << materialId << "   " << vertices.count() << "   " << otherBodyId
        << '\n';
    // Flushing makes a failure of the buffered head line show in the test that follows.
    out.flush();
    if (!out) {
        ZtPostError("Unable to write body id, material id, numberof vertices, and other body id.");
        return false;
    }
    for (int i = 0; i < vertices.count(); ++i) {
        if (!vertices[i].write(out) || !out) {
            ZtPostError("Unable to write flexible vertex.");
            return false;
        }
    }
    return true;
}

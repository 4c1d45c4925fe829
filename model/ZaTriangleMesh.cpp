/*
 * Stores, reads and writes triangle strips and steps through their triangles. Both mesh kinds
 * share one record reader and one header writer; the textured kind gathers its coordinates in a
 * temporary array and then takes them over through setTextureCoords. That method sizes the owned
 * array by the current vertices, so the vertices must be in place before it is called. Nothing in
 * the meshes is virtual: a call through a plain mesh reference uses the untextured record form.
 * The walker keeps only positions and reads the swap flags from the mesh as it goes.
 */
#include "model/ZaTriangleMesh.h"

#include <istream>
#include <ostream>

#include "foundation/ZtError.h"
#include "model/ZaPolygon.h"

namespace {

// The body of both mesh records after the letter. With coords the record
// carries u and v in front of each swap flag.
bool ZaReadMeshRecord(ZaTriangleMesh& mesh, ZtArray<ZaTextureCoords>* coords, std::istream& in)
{
    if (!(in >> mesh.bodyId)) {
        ZtPostError("Unable to read body id.");
        return false;
    }
    if (!(in >> mesh.materialId)) {
        ZtPostError("Unable to read material id.");
        return false;
    }
    int n = 0;
    if (!(in >> n) || n < 0 || n > kZaMaxRecordVertices) {
        ZtPostError("Unable to read the number of vertices.");
        return false;
    }
    // Cleared only once the head is accepted. coords is not cleared here, so the caller has to
    // pass an empty array.
    mesh.vertices.clear();
    mesh.swapFlags.clear();
    for (int i = 0; i < n; ++i) {
        // The arrays grow by the same rule and stay equally long, even when the read stops
        // halfway.
        ZaGrowForRecord(mesh.vertices, i, n);
        ZaGrowForRecord(mesh.swapFlags, i, n);
        if (coords) {
            ZaGrowForRecord(*coords, i, n);
            double u = 0.0, v = 0.0;
            if (!(in >> u >> v)) {
                ZtPostError("Unable to read texture coordinates.");
                return false;
            }
            (*coords)[i] = ZaTextureCoords(static_cast<float>(u), static_cast<float>(v));
        }
        // A repeated vertex is kept together with its flag: dropping one would change the
        // triangles closed after it.
        if (!(in >> mesh.swapFlags[i])) {
            ZtPostError("Unable to read swap flag.");
            return false;
        }
        if (!mesh.vertices[i].read(in) || !in) {
            ZtPostError("Unable to read vertex.");
            return false;
        }
    }
    return true;
}

bool ZaWriteMeshHeader(const ZaTriangleMesh& mesh, char letter, std::ostream& out)
{
    out << letter << "  " << mesh.bodyId << "  " << mesh.materialId << "  " << mesh.vertices.count()
        << '\n';
    out.flush();
    if (!out) {
        ZtPostError("Unable to write body id material id and number of vertices.");
        return false;
    }
    // These settings outlast the call, so the u and v values that follow are written with six
    // decimals.
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    return true;
}

}  // namespace

// ---- ZaTriangleMesh ----------------------------------------------------------

ZaTriangleMesh::ZaTriangleMesh() : bodyId(-1), materialId(0) {}

ZaTriangleMesh& ZaTriangleMesh::operator=(const ZaTriangleMesh& other)
{
    if (this == &other) return *this;
    bodyId = other.bodyId;
    materialId = other.materialId;
    vertices = other.vertices;
    swapFlags = other.swapFlags;
    return *this;
}

void ZaTriangleMesh::setBodyId(int id)
{
    // Saved before bodyId is overwritten, since the effects are found by the old id: going from 3
    // to 7 renames those naming 3.
    const int old = bodyId;
    bodyId = id;
    for (int i = 0; i < vertices.count(); ++i) vertices[i].replaceFlex2BodyId(old, id);
}

void ZaTriangleMesh::changeBodyId(int oldId, int newId)
{
    if (bodyId == oldId) bodyId = newId;
    for (int i = 0; i < vertices.count(); ++i) vertices[i].replaceFlex2BodyId(oldId, newId);
}

bool ZaTriangleMesh::read(std::istream& in)
{
    return ZaReadMeshRecord(*this, nullptr, in);
}

bool ZaTriangleMesh::write(std::ostream& out) const
{
    if (!ZaWriteMeshHeader(*this, 'T', out)) return false;
    for (int i = 0; i < vertices.count(); ++i) {
        // Going through swapFlagAt puts a flag in front of every vertex even when the flag array
        // is shorter, as the reader requires.
        out << swapFlagAt(i) << "  ";
        if (!vertices[i].write(out)) return false;
    }
    return true;
}

// ---- ZaTexturedTriangleMesh --------------------------------------------------

ZaTexturedTriangleMesh::ZaTexturedTriangleMesh() : textureCoordCount(0) {}

ZaTexturedTriangleMesh::ZaTexturedTriangleMesh(const ZaTexturedTriangleMesh& other)
    : ZaTriangleMesh(other), textureCoordCount(0)
{
    // The base copy has already brought the vertices, whose count sets the length of the new
    // array. Should the other array be shorter, the rest is (0, 0).
    if (other.textureCoords) setTextureCoords(other.textureCoords.get(), other.textureCoordCount);
}

ZaTexturedTriangleMesh& ZaTexturedTriangleMesh::operator=(const ZaTexturedTriangleMesh& other)
{
    if (this == &other) return *this;
    // Has to come first, because setTextureCoords below measures the vertices just assigned.
    ZaTriangleMesh::operator=(other);
    if (other.textureCoords)
        setTextureCoords(other.textureCoords.get(), other.textureCoordCount);
    else
        clearTextureCoords();
    return *this;
}

bool ZaTexturedTriangleMesh::setTextureCoords(const ZtArray<ZaTextureCoords>& coords)
{
    return setTextureCoords(coords.data(), coords.count());
}

bool ZaTexturedTriangleMesh::setTextureCoords(const ZaTextureCoords* coords, int count)
{
    const int n = vertices.count();
    // Null counts as zero entries, so the copy loop never touches the pointer.
    if (coords == nullptr) count = 0;
    if (n <= 0) {
        clearTextureCoords();
        return count >= n;
    }
    // Built apart first: coords may be this mesh's own array.
    std::unique_ptr<ZaTextureCoords[]> copy(new ZaTextureCoords[n]);
    // With 5 vertices and 3 entries, three are copied, two stay (0, 0) and the result is false;
    // with 7 entries the first five are copied and it is true.
    const int copied = count < n ? count : n;
    for (int i = 0; i < copied; ++i) copy[i] = coords[i];
    textureCoords = std::move(copy);
    textureCoordCount = n;
    return copied == n;
}

void ZaTexturedTriangleMesh::setTextureCoords(const ZaTextureCoords* coords)
{
    // Caught here because the two-argument form would treat null as an empty list and build an
    // array of (0, 0) entries instead of removing the coordinates.
    if (coords == nullptr) {
        clearTextureCoords();
        return;
    }
    setTextureCoords(coords, vertices.count());
}

void ZaTexturedTriangleMesh::clearTextureCoords()
{
    textureCoords.reset();
    textureCoordCount = 0;
}

ZaTextureCoords ZaTexturedTriangleMesh::textureCoordsAt(int i) const
{
    if (textureCoords && i >= 0 && i < textureCoordCount) return textureCoords[i];
    return ZaTextureCoords();
}

bool ZaTexturedTriangleMesh::read(std::istream& in)
{
    ZtArray<ZaTextureCoords> coords;
    bool ok = ZaReadMeshRecord(*this, &coords, in);
    // Done after a failed read too, so that the array has one entry for each vertex the mesh then
    // holds.
    setTextureCoords(coords);
    return ok;
}

bool ZaTexturedTriangleMesh::write(std::ostream& out) const
{
    if (!ZaWriteMeshHeader(*this, 't', out)) return false;
    for (int i = 0; i < vertices.count(); ++i) {
        ZaTextureCoords t = textureCoordsAt(i);
        out << double(t.u) << "  " << double(t.v) << "  " << swapFlagAt(i) << "  ";
        if (!vertices[i].write(out)) return false;
    }
    return true;
}

// ---- ZaTriangleStripWalker ---------------------------------------------------

ZaTriangleStripWalker::ZaTriangleStripWalker(const ZaTriangleMesh& m)
    : mesh(&m), flip(0), kept{0, 1}, position(2)
{
}

// flip names the kept corner that the new vertex replaces. Starting from (0, 1, 2) with no swap,
// vertex 2 replaces corner 0 and the next triangle is (2, 1, 3); a swap flag on vertex 2 makes it
// replace corner 1, giving (0, 2, 3). There is no end test, so the caller must stop after n - 2
// calls.
int ZaTriangleStripWalker::next(int triangle[3])
{
    triangle[0] = kept[0];
    triangle[1] = kept[1];
    triangle[2] = position;
    if (mesh->swapFlagAt(position)) flip = !flip;
    kept[flip] = position;
    // Alternates the corner for the next vertex; the value returned is the one to be replaced next
    // unless that vertex has a swap flag.
    flip = !flip;
    ++position;
    return flip;
}

// The following call of next gives this triangle and continues from t[2] + 1: after 4, 3, 5 the
// new vertex is 6. flip is left alone, so the corner replaced then still depends on the earlier
// calls.
void ZaTriangleStripWalker::setTriangle(const ZtArray<int>& t)
{
    if (t.count() < 3) return;
    kept[0] = t[0];
    kept[1] = t[1];
    position = t[2];
}

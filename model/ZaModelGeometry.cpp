// Geometry of the model's bodies as a whole: fan triangulation of their
// polygons, triangle meshes built from geometric objects, and the list of
// every vertex.
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtGeoObj.h"
#include "foundation/geometry/ZtPoint.h"
#include "foundation/geometry/ZtTMeshData.h"
#include "model/ZaBody.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaModel.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"

namespace {

// Whether an error record was posted after the chain's newest record was
// mark: older pending errors are none of this operation's business.
bool ErrorPostedSince(const ZtErrorRecord* mark)
{
    for (const ZtErrorRecord* r = ztErrors.newest(); r != nullptr && r != mark; r = r->next())
        if (r->isError()) return true;
    return false;
}

// The triangles of one kind gathered for a body; owned until handed to the
// model.
template <class T>
class ZaTriangleBatch
{
public:
    explicit ZaTriangleBatch(std::size_t firstSize) { elements_.reserve(firstSize); }

    // False after "Memory allocation error."
    bool add(T* element)
    {
        if (!ZaCheckAllocation(element)) return false;
        elements_.emplace_back(element);
        return true;
    }
    // The elements become the caller's.
    std::vector<T*> release()
    {
        std::vector<T*> out;
        out.reserve(elements_.size());
        for (std::unique_ptr<T>& element : elements_)
            out.push_back(element.release());
        elements_.clear();
        return out;
    }

private:
    std::vector<std::unique_ptr<T>> elements_;
};

bool SamePosition(const ZtPoint& a, const ZtPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A triangle of a plain polygon stays only with a cross product of positive
// length; a length that is not a number fails the test too.
bool HasArea(const ZtPoint& a, const ZtPoint& b, const ZtPoint& c)
{
    ZtPoint u(b.x - a.x, b.y - a.y, b.z - a.z);
    ZtPoint v(c.x - a.x, c.y - a.y, c.z - a.z);
    ZtPoint n = ZtCrossProduct(u, v);
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0.0f;
}

// The fans of every element of a pool around its first corner. Elements of
// three corners or fewer are copied whole; `keep` says whether the triangle
// of corners 0, i and i + 1 stays, and `fill` sets it up from its source.
template <class T, class Keep, class Fill>
bool FanPool(const ZaElementPool<T>& pool, ZaTriangleBatch<T>& batch, Keep keep, Fill fill)
{
    for (int e = 0; e < pool.count(); ++e) {
        const T* source = pool[e];
        if (source == nullptr) continue;
        const int n = source->vertices.count();
        if (n <= 3) {
            if (!batch.add(new T(*source))) return false;
            continue;
        }
        for (int i = 1; i <= n - 2; ++i) {
            if (!keep(*source, i)) continue;
            T* triangle = new T;
            if (!batch.add(triangle)) return false;
            fill(*source, i, *triangle);
        }
    }
    return true;
}

bool FanPolygons(const ZaBody& body, ZaTriangleBatch<ZaPolygon>& batch)
{
    return FanPool(
        body.polygons(), batch,
        [](const ZaPolygon& source, int i) {
            const ZtDArray<ZaVertex>& c = source.vertices;
            return HasArea(c[0], c[i], c[i + 1]);
        },
        [](const ZaPolygon& source, int i, ZaPolygon& triangle) {
            const ZtDArray<ZaVertex>& c = source.vertices;
            triangle.bodyId = source.bodyId;
            triangle.materialId = source.materialId;
            ZtArray<ZaVertex> corners(3);
            corners[0] = c[0];
            corners[1] = c[i];
            corners[2] = c[i + 1];
            triangle.setVertices(corners);
        });
}

bool FanTexturedPolygons(const ZaBody& body, ZaTriangleBatch<ZaTexturedPolygon>& batch)
{
    return FanPool(
        body.texturedPolygons(), batch,
        [](const ZaTexturedPolygon& source, int i) {
            const ZtDArray<ZaVertex>& c = source.vertices;
            return !(SamePosition(c[0], c[i]) || SamePosition(c[0], c[i + 1]) ||
                     SamePosition(c[i], c[i + 1]));
        },
        [](const ZaTexturedPolygon& source, int i, ZaTexturedPolygon& triangle) {
            const ZtDArray<ZaVertex>& c = source.vertices;
            triangle.bodyId = source.bodyId;
            triangle.materialId = source.materialId;
            ZtArray<ZaVertex> corners(3);
            corners[0] = c[0];
            corners[1] = c[i];
            corners[2] = c[i + 1];
            triangle.setVertices(corners);
            ZtArray<ZaTextureCoords> coords(3);
            coords[0] = source.textureCoordsAt(0);
            coords[1] = source.textureCoordsAt(i);
            coords[2] = source.textureCoordsAt(i + 1);
            triangle.setTextureCoords(coords);
        });
}

bool FanFlexiblePolygons(const ZaBody& body, ZaTriangleBatch<ZaFlexiblePolygon>& batch)
{
    return FanPool(
        body.flexiblePolygons(), batch, [](const ZaFlexiblePolygon&, int) { return true; },
        [](const ZaFlexiblePolygon& source, int i, ZaFlexiblePolygon& triangle) {
            const ZtDArray<ZaFlexibleVertex>& c = source.vertices;
            triangle.bodyId = source.bodyId;
            triangle.materialId = source.materialId;
            triangle.otherBodyId = source.otherBodyId;
            triangle.vertices.resize(3);
            triangle.vertices[0] = c[0];
            triangle.vertices[1] = c[i];
            triangle.vertices[2] = c[i + 1];
        });
}

// The whole model at once, for one kind: every body's fans are built from
// its pool, then one pass over the model's list deletes the elements of
// every body and the fans follow in body order. The result is that of
// triangulating the bodies one by one in ascending id order, without a pass
// over the whole list per body.
template <class T, class Fan, class SetPool>
bool FanEveryBody(ZtDArray<ZaBody*>& bodies, std::vector<T*>& list, Fan fan, SetPool setPool)
{
    const int n = bodies.count();
    std::vector<std::unique_ptr<ZaTriangleBatch<T>>> batches(std::size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        if (bodies[i] == nullptr) continue;
        // Unsized: growing geometrically already avoids a reallocation per
        // triangle, and many bodies must not each hold a large block.
        batches[std::size_t(i)] = std::make_unique<ZaTriangleBatch<T>>(0);
        if (!fan(*bodies[i], *batches[std::size_t(i)])) return false;
    }
    std::size_t kept = 0;
    for (T* element : list) {
        const int id = element != nullptr ? element->bodyId : -1;
        if (element != nullptr && id >= 0 && id < n && bodies[id] != nullptr)
            delete element;
        else
            list[kept++] = element;
    }
    list.resize(kept);
    for (int i = 0; i < n; ++i) {
        if (bodies[i] == nullptr) continue;
        std::vector<T*> triangles = batches[std::size_t(i)]->release();
        list.insert(list.end(), triangles.begin(), triangles.end());
        setPool(*bodies[i], triangles);
    }
    return true;
}

}  // namespace

void ZaModel::triangulateBody(ZaBody& body)
{
    const ZtErrorRecord* mark = ztErrors.newest();
    const int id = body.id();
    if (id < 0 || id >= bodies.count() || bodies[id] != &body) return;

    // Each kind is replaced only once all its triangles exist, so a failure
    // leaves the body as it was for that kind and the kinds after it.
    auto replace = [&](auto& batch, auto fan, auto remove, auto& list, auto setPool) {
        if (!fan(body, batch)) return false;
        remove(id);
        if (ErrorPostedSince(mark)) return false;
        auto triangles = batch.release();
        list.insert(list.end(), triangles.begin(), triangles.end());
        setPool(triangles);
        return true;
    };
    ZaTriangleBatch<ZaPolygon> plain(1000);
    if (!replace(plain, FanPolygons, [&](int b) { removePolygons(b); }, polygons,
                 [&](const std::vector<ZaPolygon*>& t) { body.setPolygons(t); }))
        return;
    ZaTriangleBatch<ZaTexturedPolygon> textured(500);
    if (!replace(textured, FanTexturedPolygons, [&](int b) { removeTexturedPolygons(b); },
                 texturedPolygons,
                 [&](const std::vector<ZaTexturedPolygon*>& t) { body.setTexturedPolygons(t); }))
        return;
    ZaTriangleBatch<ZaFlexiblePolygon> flexible(500);
    replace(flexible, FanFlexiblePolygons, [&](int b) { removeFlexiblePolygons(b); },
            flexiblePolygons,
            [&](const std::vector<ZaFlexiblePolygon*>& t) { body.setFlexiblePolygons(t); });
}

void ZaModel::triangulate()
{
    if (!FanEveryBody(bodies, polygons, FanPolygons,
                      [](ZaBody& b, const std::vector<ZaPolygon*>& t) { b.setPolygons(t); }))
        return;
    if (!FanEveryBody(bodies, texturedPolygons, FanTexturedPolygons,
                      [](ZaBody& b, const std::vector<ZaTexturedPolygon*>& t) { b.setTexturedPolygons(t); }))
        return;
    FanEveryBody(bodies, flexiblePolygons, FanFlexiblePolygons,
                 [](ZaBody& b, const std::vector<ZaFlexiblePolygon*>& t) { b.setFlexiblePolygons(t); });
}

void ZaModel::addGeometry(int bodyId, int materialId, const Zt_GeoObj& object)
{
    if (bodyId < 0 || bodyId >= bodies.count() || bodies[bodyId] == nullptr) {
        ZtPostError("Body id %d does not name a body of the model.", bodyId);
        return;
    }
    // The world mesh data is a fresh copy; the object itself is not changed.
    ZtArray<ZtTMeshData> records = const_cast<Zt_GeoObj&>(object).worldMeshData();
    std::vector<std::unique_ptr<ZaTriangleMesh>> meshes;
    meshes.reserve(std::size_t(records.count()));
    for (int r = 0; r < records.count(); ++r) {
        const ZtTMeshData& record = records[r];
        ZaTriangleMesh* mesh = new ZaTriangleMesh;
        if (!ZaCheckAllocation(mesh)) return;
        meshes.emplace_back(mesh);
        mesh->setBodyId(bodyId);
        mesh->materialId = materialId;
        mesh->vertices.resize(record.points.count());
        for (int p = 0; p < record.points.count(); ++p)
            mesh->vertices[p].setPosition(record.points[p]);
        mesh->swapFlags = record.indices;
    }
    std::vector<ZaTriangleMesh*> given;
    given.reserve(meshes.size());
    for (const std::unique_ptr<ZaTriangleMesh>& mesh : meshes)
        given.push_back(mesh.get());
    addTriangleMeshes(bodyId, given);
}

ZaBody* ZaModel::addGeometryBody(int id, int parentId, const char* name,
                                 const ZtCoordSystem& transform, int materialId,
                                 const Zt_GeoObj& object)
{
    const ZtErrorRecord* mark = ztErrors.newest();
    ZaBody* body = addBody(id, parentId, name, transform);
    // A refused body is no body of this call: whatever holds the id stays.
    if (body == nullptr) return nullptr;
    if (!ErrorPostedSince(mark)) {
        addGeometry(id, materialId, object);
        if (!ErrorPostedSince(mark)) return body;
        removeTriangleMeshes(id);
    }
    if (body->parent() != nullptr) body->parent()->removeChild(body);
    bodies[id] = nullptr;
    delete body;
    return nullptr;
}

void ZaModel::collectVertices(ZtArray<ZaVertex*>& vertices)
{
    const int old = vertices.count();
    const int total = vertexCount();
    vertices.resize(total);
    for (int i = old; i < total; ++i)
        vertices[i] = nullptr;
    int k = 0;
    auto take = [&vertices, &k, total](ZtArray<ZaVertex>& own) {
        for (int v = 0; v < own.count() && k < total; ++v)
            vertices[k++] = &own[v];
    };
    for (ZaPolygon* p : polygons)
        if (p != nullptr) take(p->vertices);
    for (ZaTexturedPolygon* p : texturedPolygons)
        if (p != nullptr) take(p->vertices);
    for (ZaTriangleMesh* m : triangleMeshes)
        if (m != nullptr) take(m->vertices);
    for (ZaTexturedTriangleMesh* m : texturedTriangleMeshes)
        if (m != nullptr) take(m->vertices);
}

/*
 * Manages a body's geometry and bones, which live in six pools beside its list of children.
 * Changes to the body's id are pushed down to the pooled elements, which carry their own copy of
 * it. Work on vertices goes through one shared walk over four of the pools; flexible polygons and
 * bones are not part of it.
 */
#include "model/ZaBody.h"

#include "model/ZaBone.h"
#include "model/ZaFlexiblePolygon.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"
#include "model/ZaVertex.h"

namespace {

// Calls visit for every vertex of the polygons, textured polygons, triangle
// meshes and textured triangle meshes of the pools, in that order.
template <class Visit>
void ForEachVertex(const ZaElementPool<ZaPolygon>& polygons,
                   const ZaElementPool<ZaTexturedPolygon>& texturedPolygons,
                   const ZaElementPool<ZaTriangleMesh>& meshes,
                   const ZaElementPool<ZaTexturedTriangleMesh>& texturedMeshes, Visit visit)
{
    // A generic lambda, because the pools hold different element types that share only a vertices
    // member. Elements of a const pool are still mutable, which is how const methods such as
    // replaceFlex2BodyId can change vertices.
    auto visitAll = [&visit](const auto& pool) {
        for (int i = 0; i < pool.count(); ++i) {
            auto& vertices = pool[i]->vertices;
            for (int v = 0; v < vertices.count(); ++v)
                visit(vertices[v]);
        }
    };
    visitAll(polygons);
    visitAll(texturedPolygons);
    visitAll(meshes);
    visitAll(texturedMeshes);
}

} // namespace

ZaBody::ZaBody()
    : polygons_(100),
      flexiblePolygons_(50),
      texturedPolygons_(50),
      triangleMeshes_(100),
      texturedTriangleMeshes_(100),
      bones_(1)
{
}

// Copies only the ZaBodyObj part. The pools are constructed as for a new body, and no polygons,
// meshes or bones are taken over from other.
ZaBody::ZaBody(const ZaBody& other)
    : ZaBodyObj(other),
      polygons_(100),
      flexiblePolygons_(50),
      texturedPolygons_(50),
      triangleMeshes_(100),
      texturedTriangleMeshes_(100),
      bones_(1)
{
}

ZaBody::~ZaBody()
{
    clear();
}

void ZaBody::clear()
{
    // Children go before the pools, and bones last. The body's own id, name and transform are
    // kept, so it can be filled again.
    children_.clear();
    polygons_.clear();
    flexiblePolygons_.clear();
    texturedPolygons_.clear();
    triangleMeshes_.clear();
    texturedTriangleMeshes_.clear();
    bones_.clear();
}

void ZaBody::setId(int id)
{
    // The base class takes the id first, then each pooled element present now. An element added
    // later has to be given the id by whoever adds it, and a new pool needs its own loop here.
    // Renumbering Flex2 body ids is a separate call to replaceFlex2BodyId.
    ZaBodyObj::setId(id);
    for (int i = 0; i < bones_.count(); ++i)
        bones_[i]->bodyId = id;
    for (int i = 0; i < polygons_.count(); ++i)
        polygons_[i]->setBodyId(id);
    for (int i = 0; i < flexiblePolygons_.count(); ++i)
        flexiblePolygons_[i]->bodyId = id;
    for (int i = 0; i < texturedPolygons_.count(); ++i)
        texturedPolygons_[i]->setBodyId(id);
    for (int i = 0; i < triangleMeshes_.count(); ++i)
        triangleMeshes_[i]->setBodyId(id);
    for (int i = 0; i < texturedTriangleMeshes_.count(); ++i)
        texturedTriangleMeshes_[i]->setBodyId(id);
}

void ZaBody::trimPools()
{
    polygons_.trim();
    flexiblePolygons_.trim();
    texturedPolygons_.trim();
    triangleMeshes_.trim();
    texturedTriangleMeshes_.trim();
    bones_.trim();
}

bool ZaBody::hasGeometry() const
{
    // Bones and children do not count as geometry.
    return !polygons_.isEmpty() || !flexiblePolygons_.isEmpty() || !texturedPolygons_.isEmpty() ||
           !triangleMeshes_.isEmpty() || !texturedTriangleMeshes_.isEmpty();
}

void ZaBody::replaceFlex2BodyId(int oldId, int newId) const
{
    ForEachVertex(polygons_, texturedPolygons_, triangleMeshes_, texturedTriangleMeshes_,
                  [oldId, newId](ZaVertex& vertex) { vertex.replaceFlex2BodyId(oldId, newId); });
}

void ZaBody::collectFlex2BodyIds(ZtList<int>& ids) const
{
    ForEachVertex(polygons_, texturedPolygons_, triangleMeshes_, texturedTriangleMeshes_,
                  [&ids](ZaVertex& vertex) { vertex.collectFlex2BodyIds(ids); });
}

void ZaBody::collectVertices(std::vector<ZaVertex*>& vertices) const
{
    // Appends without clearing the caller's vector. The pointers refer to vertices still held by
    // the pools, so they must not be used after clear().
    ForEachVertex(polygons_, texturedPolygons_, triangleMeshes_, texturedTriangleMeshes_,
                  [&vertices](ZaVertex& vertex) { vertices.push_back(&vertex); });
}

void ZaBody::copyToBodyObj(ZaBodyObj& out) const
{
    // Hands over parent, id, name and transform only; geometry, bones and children stay behind.
    out.setParentId(parentId_);
    out.setId(id_);
    out.setName(name_);
    out.setTransform(transform_);
}

// The runtime model: the object graph of one articulated model in memory.
//
// The model holds its bodies in an array indexed by body id (null where no
// body has an id; entry 0 is the root "ReferenceSystemZero" once it has
// been added), the model-wide lists of lighting models, lights and
// materials, one flat list per element kind, the slider groups, and the
// length and angle units with their scale factors.
//
// The model owns everything it holds and deletes each object once, in
// clear and in the destructor. A body's element pools only refer: every
// element of the six bodily kinds stands once in the model's list of its
// kind and once in the pool of the body its body id names; muscles stand
// only in the model's list. Every body but the root is linked to the body
// of its parent id and stands among that body's children.
#ifndef MORLOX_MODEL_ZAMODEL_H
#define MORLOX_MODEL_ZAMODEL_H

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "model/ZaElementIndexer.h"

class ZaBody;
class ZaBone;
class ZaFlexiblePolygon;
class ZaLight;
class ZaLightingModel;
class ZaMDSliderGroup;
class ZaMaterial;
class ZaMuscle;
class ZaPolygon;
class ZaTexturedPolygon;
class ZaTexturedTriangleMesh;
class ZaTriangleMesh;

class ZaModel
{
public:
    static constexpr int32_t kMarker = 0x985e1b;

    // An empty model: no bodies, not even the root; "INCHES" and "RADIANS",
    // both with scale 1.
    ZaModel();
    ZaModel(const ZaModel&) = delete;
    ZaModel& operator=(const ZaModel&) = delete;
    ~ZaModel();

    // Deletes every body, element, light, lighting model, material and
    // slider group; the body array is left with no entries. The version,
    // the combine flag, the units and the scales keep their values.
    void clear();

    // Walking helpers.

    // Every body from slot 1 on gets the body in the slot of its parent id
    // as parent, or none when the parent id lies outside the array; the
    // children lists are not touched.
    void relinkParents();
    // The body array has no entries.
    bool isEmpty() const;
    // The bodies from slot 1 on: the root is not counted.
    int bodyCount() const;
    // The vertices of all polygons, textured polygons, triangle meshes and
    // textured triangle meshes of the model's lists.
    int vertexCount() const;
    // For the body and its descendants, the material id of every polygon,
    // bone, textured polygon, triangle mesh and textured triangle mesh
    // becomes the map's value for it, 0 when the map has none. Flexible
    // polygons keep their ids.
    void remapMaterialIds(ZaBody* body, const std::map<int, int>& map);
    // Removes polygon i of body b's pool from the pool and from the model's
    // list and deletes it: the pool's last element takes its slot and the
    // list's last element its place, which the indexer is told. A body id or
    // slot the model does not have changes nothing. The forms without
    // indexer search the model's list.
    void removePolygon(int bodyId, int i, ZaElementIndexer<ZaPolygon>& indexer);
    void removePolygon(int bodyId, int i);
    void removeTexturedPolygon(int bodyId, int i, ZaElementIndexer<ZaTexturedPolygon>& indexer);
    void removeTexturedPolygon(int bodyId, int i);

    int32_t marker;
    // The version of the object-stream file the model was read from.
    float version;
    // COMBINE_VERTEX_NORMALS of the model data, 0 or 1.
    int32_t combineVertexNormals;
    ZtDArray<ZaBody*> bodies;
    ZtList<ZaLightingModel*> lightingModels;
    ZtList<ZaLight*> lights;
    ZtList<ZaMaterial*> materials;
    std::vector<ZaPolygon*> polygons;
    std::vector<ZaBone*> bones;
    std::vector<ZaTexturedPolygon*> texturedPolygons;
    std::vector<ZaFlexiblePolygon*> flexiblePolygons;
    std::vector<ZaTriangleMesh*> triangleMeshes;
    std::vector<ZaTexturedTriangleMesh*> texturedTriangleMeshes;
    std::vector<ZaMuscle*> muscles;
    ZtList<ZaMDSliderGroup*> sliderGroups;
    ZtStr lengthUnits;
    float lengthScale;
    ZtStr angleUnits;
    float angleScale;
};

// Deletes every non-null element, then empties the vector.
template <class T>
void ZaDeleteVectorElements(std::vector<T*>& elements)
{
    for (T* element : elements)
        delete element;
    elements.clear();
}

// 1 for a non-null object; otherwise posts "Memory allocation error." and
// returns 0.
int ZaCheckAllocation(const void* object);

#endif

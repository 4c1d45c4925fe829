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

// ---- Used by the body, material, copying and geometry operations.
#include <iosfwd>
#include <set>

class ZaBodyTree;
class ZaVertex;
class ZtCoordSystem;
class Zt_GeoObj;
// ---- end.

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

    // ---- Bodies, elements, materials, lights, slider groups, copying and
    // ---- geometry of the model.

    // Copies of the other model; an assignment keeps the target's units and
    // scales, the copy constructor takes the other's.
    ZaModel(const ZaModel& other);
    ZaModel& operator=(const ZaModel& other);

    // Stores a copy of the body at the slot of its id, linked under the body
    // at the slot of its parent id when there is one. A taken or invalid id
    // (negative, or above 16777216) posts an error, changes nothing and
    // gives null.
    ZaBody* addBody(const ZaBody& body);
    ZaBody* addBody(int id, int parentId, const char* name, const ZtCoordSystem& transform);
    // The root body "ReferenceSystemZero" at slot 0.
    ZaBody* addReferenceSystemZero();
    // The body of lowest id with that name; null when none.
    ZaBody* findBody(const char* name) const;
    // The body takes the new id, and every element, child and muscle that
    // named the old id names the new one. A new id that is invalid or taken
    // by another body posts an error and changes nothing.
    void setBodyId(ZaBody* body, int newId);
    void setBodyId(int oldId, int newId);
    // The two bodies exchange their ids and slots; both must exist.
    void swapBodyIds(int a, int b);
    // Deletes a body that has a parent, with its bones; its children move
    // under its parent. Its other elements stay in the model.
    void removeBody(ZaBody* body);
    // The childless bodies below the root (or the body), depth first.
    void collectLeafBodies(ZtList<ZaBody*>& list) const;
    void collectSubtreeLeafBodies(ZtList<ZaBody*>& list, const ZaBody* body) const;
    // The names of every body below the root; of the body and every body
    // below it.
    void collectBodyNames(std::set<ZtStr>& names) const;
    void collectSubtreeBodyNames(std::set<ZtStr>& names, const ZaBody* body) const;

    // A copy of the element, kept in the model's list and the body's pool.
    // The body id must name a body of the model: otherwise an error is
    // posted and nothing is added.
    ZaPolygon* addPolygon(int bodyId, const ZaPolygon& polygon);
    ZaTexturedPolygon* addTexturedPolygon(int bodyId, const ZaTexturedPolygon& polygon);
    ZaTriangleMesh* addTriangleMesh(int bodyId, const ZaTriangleMesh& mesh);
    ZaTexturedTriangleMesh* addTexturedTriangleMesh(int bodyId, const ZaTexturedTriangleMesh& mesh);
    void addBone(const ZaBone& bone);

    // Per body: delete its elements of a kind; move them out of the model's
    // list into out (pools untouched); add copies that take the body's id;
    // make copies the body's whole pool.
    void removePolygons(int bodyId);
    void removeTexturedPolygons(int bodyId);
    void removeFlexiblePolygons(int bodyId);
    void removeTriangleMeshes(int bodyId);
    void removeTexturedTriangleMeshes(int bodyId);
    void removeBones(int bodyId);
    void extractPolygons(std::vector<ZaPolygon*>& out, int bodyId);
    void extractTexturedPolygons(std::vector<ZaTexturedPolygon*>& out, int bodyId);
    void extractFlexiblePolygons(std::vector<ZaFlexiblePolygon*>& out, int bodyId);
    void extractTriangleMeshes(std::vector<ZaTriangleMesh*>& out, int bodyId);
    void extractTexturedTriangleMeshes(std::vector<ZaTexturedTriangleMesh*>& out, int bodyId);
    void extractBones(std::vector<ZaBone*>& out, int bodyId);
    void addPolygons(int bodyId, const std::vector<ZaPolygon*>& elements);
    void addTexturedPolygons(int bodyId, const std::vector<ZaTexturedPolygon*>& elements);
    void addTriangleMeshes(int bodyId, const std::vector<ZaTriangleMesh*>& elements);
    void addTexturedTriangleMeshes(int bodyId, const std::vector<ZaTexturedTriangleMesh*>& elements);
    void setBodyPolygons(int bodyId, const std::vector<ZaPolygon*>& elements);
    void setBodyTexturedPolygons(int bodyId, const std::vector<ZaTexturedPolygon*>& elements);
    void setBodyFlexiblePolygons(int bodyId, const std::vector<ZaFlexiblePolygon*>& elements);
    void removeAllBones();
    // Every polygon and mesh of every kind; bones and muscles stay.
    void removeAllGeometry();

    // Moves the elements (muscles aside) of the bodies in the set to the
    // ends of the target's lists; no pool changes.
    void moveBodyElements(ZaModel& target, const std::set<int>& bodyIds);
    // Moves the body with its descendants, their elements and the materials
    // they use under the target's root. A material keeps its id only where
    // the target has no material of that id. A missing body, the root, or a
    // subtree id that the target already uses posts an error and changes
    // nothing.
    void moveBodyTree(ZaModel& target, int bodyId, bool toWorld);

    // Fans every polygon, textured polygon and flexible polygon of more
    // than three vertices into triangles, dropping degenerate ones.
    void triangulateBody(ZaBody& body);
    void triangulate();
    // One triangle mesh per mesh record of the object's world mesh data.
    void addGeometry(int bodyId, int materialId, const Zt_GeoObj& object);
    // A new body with the object's meshes; null, with no new body, when an
    // error was posted on the way.
    ZaBody* addGeometryBody(int id, int parentId, const char* name, const ZtCoordSystem& transform,
                            int materialId, const Zt_GeoObj& object);
    // Every vertex of the polygons, textured polygons and meshes.
    void collectVertices(ZtArray<ZaVertex*>& vertices);

    // Materials.
    ZaMaterial* addMaterial(const ZaMaterial& material);
    ZaMaterial* findMaterial(const char* name) const;
    ZaMaterial* findMaterial(int id) const;
    // The id of the first equal material, 0 when none.
    int findMaterialId(const ZaMaterial& material, bool compareTextures) const;
    // The largest id, 0 when there is none above 0.
    int maxMaterialId() const;
    // The smallest id from 1 that no material has.
    int unusedMaterialId() const;
    // The model's own pointers, split by whether an element uses the id.
    void partitionMaterials(ZtList<ZaMaterial*>& used, ZtList<ZaMaterial*>& unused) const;
    void usedMaterials(ZtList<ZaMaterial*>& used) const;
    void unusedMaterials(ZtList<ZaMaterial*>& unused) const;
    // The materials used by the elements in the body's pools.
    void bodyMaterials(ZtList<ZaMaterial*>& used, int bodyId) const;
    // Deletes the materials no element uses; with renumber the others get
    // compact ids, their elements following.
    void removeUnusedMaterials(bool renumber);
    void collectTextureFileNames(ZtList<ZtStr>& names) const;

    // Lights and lighting models: 1, or 0 when no copy was made.
    int addLightingModel(const ZaLightingModel& lightingModel);
    int addLight(const ZaLight& light);
    void removeAllLights();

    // Slider groups.
    void setSliderGroups(const ZtArray<ZaMDSliderGroup*>& groups);
    void setSliderGroups(const ZtList<ZaMDSliderGroup*>& groups);
    void addSliderGroups(const ZtList<ZaMDSliderGroup*>& groups);
    ZaMDSliderGroup* findSliderGroup(const ZtStr& name) const;
    // Deletes the first group of that name.
    void removeSliderGroup(const ZtStr& name);

    // The body side of the object-stream file: every body below the root as
    // 'X' records, depth first; links and pools set after reading; the
    // character after white space (0 at the end of the stream); the
    // hierarchy copied into a body tree.
    void writeBodies(std::ostream& out);
    void writeBodyTree(std::ostream& out, ZaBody* body);
    void linkBodies();
    void linkChildren();
    int skipWhiteSpace(std::istream& in);
    void getBodyTree(ZaBodyTree& tree);
    // ---- end of bodies, elements, materials, copying and geometry.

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

// ---- Helpers of the body, material and copying operations of the model.
class ZaGenericBody;

// Adds a copy of the built-in "bone_material" or "default_material" with
// that id to the model.
void ZaAddBoneMaterial(ZaModel& model, int id);
void ZaAddDefaultMaterial(ZaModel& model, int id);
// The ids of the body and its descendants, the highest of them (raised from
// its value), and the material ids of their polygons, bones, textured
// polygons and meshes.
void ZaCollectSubtreeIds(const ZaBody& body, std::set<int>& bodyIds, int& highestId,
                         std::set<int>& materialIds);
// Multiplies onto the transform, from the right, the transforms of the body
// and its ancestors below the root.
void ZaAccumulateWorldTransform(ZtCoordSystem& transform, const ZaGenericBody& body);
// Deletes every flex-to-body effect of the subtree's vertices that names a
// body outside the set; true when one was deleted.
bool ZaRemoveInvalidFlexEffects(ZaBody& body, const std::set<int>& bodyIds);
// ---- end of helpers.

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

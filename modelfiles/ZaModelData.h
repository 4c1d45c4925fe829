#ifndef ZA_MODEL_DATA_H
#define ZA_MODEL_DATA_H

// ZaModelData: the text model data in memory, one object that mirrors an
// "Orv Graphic Model File" section by section.
//
// Each BODY, SLIDER_GROUP, MATERIAL, VERTICES, GEOMETRY and INCLUDE section
// is one record in the array of its kind, in file order; the file flags and
// the UNITS section are plain members.
//
// Ownership: the model data owns every record its arrays point to and
// deletes them; the adders store new copies and leave their argument alone.
// An array entry may be null (only copies of null entries make one); copies
// keep it null and deletion skips it. Copies are deep: nothing is shared
// with the source but the character buffers of strings.

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtGrowArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "modelfiles/ZaMDBody.h"
#include "modelfiles/ZaMDGeometry.h"
#include "modelfiles/ZaMDInclude.h"
#include "modelfiles/ZaMDMaterial.h"
#include "model/ZaMDSliderGroup.h"
#include "modelfiles/ZaMDVertices.h"

// Called by the body walks of ZaModelData with a body and one record of it;
// override the form the walk passes.
class ZaMDVisitor {
  public:
    virtual ~ZaMDVisitor() = default;
    virtual void visit(ZaMDBody& body, ZaMDVertices& vertices);
    virtual void visit(ZaMDBody& body, ZaMDGeometry& geometry);
    virtual void visit(ZaMDBody& body, ZaMDMaterialGroup& group);
};

class ZaModelData {
  public:
    // Units "INCHES" and "RADIANS" with scale 1, vertex normals combined,
    // no EXTERNAL flag, no records.
    ZaModelData();
    ZaModelData(const ZaModelData& other);
    // Deep; assigning a model data to itself changes nothing.
    ZaModelData& operator=(const ZaModelData& other);
    ~ZaModelData();

    // Deletes every record; the unit names become null, scales and flags
    // stay.
    void clear();

    // Finders: the first match in array order, null when none.
    ZaMDBody* findBody(const ZtStr& name) const;
    ZaMDBody* findBodyById(int id) const;
    ZaMDMaterial* findMaterial(const ZtStr& name) const;
    // Never matches a vertex set without a name.
    ZaMDVertices* findVertices(const ZtStr& name) const;
    // Append every geometry of the body / every body of the parent.
    void findGeometries(ZtList<ZaMDGeometry*>& list, const ZtStr& bodyName) const;
    void findChildBodies(ZtList<ZaMDBody*>& list, const ZtStr& parentName) const;
    // The greatest body id set, at least 0.
    int maxBodyId() const;

    // Adders: each appends a new copy, growing its array by one entry.
    void addBody(const ZaMDBody& body);
    void addSliderGroup(const ZaMDSliderGroup& group);
    void addMaterial(const ZaMDMaterial& material);
    void addVertices(const ZaMDVertices& vertices);
    void addGeometry(const ZaMDGeometry& geometry);
    void addInclude(const ZaMDInclude& include);

    // Replaces every slider group by copies of the given ones.
    void setSliderGroups(const ZtArray<ZaMDSliderGroup>& groups);
    // Delete every vertex set of that name / every geometry of that body,
    // keeping the order of the rest.
    void removeVertices(const ZtStr& name);
    void removeGeometry(const ZtStr& bodyName);
    // Deletes every geometry, then every vertex set.
    void deleteMeshes();
    void deleteIncludes();

    // The material and every material group that names it get the new name.
    void renameMaterial(const char* from, const char* to);
    // Appends every material a material group uses that the list does not
    // hold yet, each once, in the order of first use.
    void collectUsedMaterialNames(ZtList<ZtStr>& names) const;
    // Appends the name of every texture of every material (repeats kept).
    void collectTextureNames(ZtArray<ZtStr>& names) const;
    // Deletes every material that no material group uses.
    void pruneMaterials();

    // No bodies, slider groups, materials, vertex sets or geometries.
    bool hasNoRecords() const;
    // No records and no includes either.
    bool isEmpty() const;

    // Walks over the bodies in array order: each vertex set that a geometry
    // of the body names / each geometry / each material group of each
    // geometry.
    void forEachBodyVertices(ZaMDVisitor& visitor) const;
    void forEachBodyGeometry(ZaMDVisitor& visitor) const;
    void forEachBodyMaterialGroup(ZaMDVisitor& visitor) const;

    // Writers of the UNITS section and of all VERTICES and GEOMETRY
    // sections; failures are posted on ztErrors.
    void writeUnits(std::ostream& out) const;
    void writeMeshes(std::ostream& out) const;

    bool bodiesExternal;
    bool materialsExternal;
    ZtStr lengthUnit;
    float lengthScale;
    ZtStr angleUnit;
    float angleScale;
    bool combineVertexNormals;
    ZtDArray<ZaMDBody*> bodies;
    ZtDArray<ZaMDSliderGroup*> sliderGroups;
    ZtDArray<ZaMDMaterial*> materials;
    ZtDArray<ZaMDVertices*> vertices;
    ZtDArray<ZaMDGeometry*> geometries;
    ZtDArray<ZaMDInclude*> includes;
};

// Appends the gathered records to the array with one resize; the array's
// owner takes them over and the gathered buffer is emptied. Loops that add
// many records gather first: the record arrays grow exactly.
template <class T>
void ZaMDHandOver(ZtArray<T*>& records, ZtGrowArray<T*>& gathered)
{
    int old = records.count();
    records.resize(old + gathered.count());
    for (int i = 0; i < gathered.count(); ++i) records[old + i] = gathered[i];
    gathered.clear();
}

// Deletes every record whose name (vertex sets) or body (geometries) equals
// the name, and closes the gaps keeping the order of the rest.
template <class T>
void ZaMDDeleteNamed(ZtArray<T*>& records, ZtStr name);

// Deletes every material whose name the list does not hold, keeping the
// order of the rest.
template <class T>
void ZaMDDeleteUnlisted(ZtArray<T*>& records, const ZtList<ZtStr>& keep);

// Deletes every record whose name (vertex sets) or body (geometries) the
// list holds, in one pass, keeping the order of the rest.
template <class T>
void ZaMDDeleteListed(ZtArray<T*>& records, const ZtList<ZtStr>& names);

#endif

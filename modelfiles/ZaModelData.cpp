/*
 * Holds the records of a text model as arrays of owned pointers, and copies, finds, renames,
 * removes and walks them. Records refer to each other by name, not by pointer: a geometry names
 * its body and its vertex set, a material group its material. Adding stores a copy of the
 * argument; removing by name deletes the matches, nulls their entries and then closes the gaps.
 * The walks over bodies build a temporary name index and pass each match to a visitor. Arrays may
 * hold null entries, which copying keeps and the lookups skip.
 */
#include "modelfiles/ZaModelData.h"

#include <map>
#include <set>
#include <vector>

#include "foundation/ZtGrowArray.h"

// The defaults do nothing, so a visitor overrides just the overload that its walk calls.
void ZaMDVisitor::visit(ZaMDBody&, ZaMDVertices&) {}
void ZaMDVisitor::visit(ZaMDBody&, ZaMDGeometry&) {}
void ZaMDVisitor::visit(ZaMDBody&, ZaMDMaterialGroup&) {}

namespace {

// The name a record is removed by.
const ZtStr& ZaMDLeadingName(const ZaMDVertices& v) { return v.name; }
const ZtStr& ZaMDLeadingName(const ZaMDGeometry& g) { return g.body; }
const ZtStr& ZaMDLeadingName(const ZaMDMaterial& m) { return m.name; }

// Grows the array by one entry and stores the pointer in it.
template <class T>
void ZaMDAppend(ZtArray<T*>& records, T* record)
{
    // The array takes over the pointer, and the record is deleted later with the other elements.
    int n = records.count();
    records.resize(n + 1);
    records[n] = record;
}

// Drops the null entries, keeping the order of the rest.
template <class T>
void ZaMDCompact(ZtArray<T*>& records)
{
    // Works in place: kept never passes i, so no entry is overwritten before it is read. A, null,
    // B becomes A, B, B and is then cut to two entries.
    int kept = 0;
    for (int i = 0; i < records.count(); ++i) {
        if (records[i] != nullptr) records[kept++] = records[i];
    }
    records.resize(kept);
}

// A new array of copies of the source's records; null entries stay null.
template <class T>
void ZaMDCopyRecords(ZtArray<T*>& into, const ZtArray<T*>& from)
{
    // The old pointers are overwritten without being deleted, so the target must have been cleared
    // first, as the assignment operator does.
    into.resize(from.count());
    for (int i = 0; i < from.count(); ++i) into[i] = from[i] ? new T(*from[i]) : nullptr;
}

}  // namespace

// The name is taken by value because a caller may pass a reference to the name of a record in this
// very array. Deleting that record would end the reference while later records still have to be
// compared. Every match is deleted, not just the first, and null entries that were there before
// also disappear in the compaction.
template <class T>
void ZaMDDeleteNamed(ZtArray<T*>& records, ZtStr name)
{
    for (int i = 0; i < records.count(); ++i) {
        if (records[i] != nullptr && ZaMDLeadingName(*records[i]) == name) {
            delete records[i];
            records[i] = nullptr;
        }
    }
    ZaMDCompact(records);
}

namespace {

// Deletes the records whose leading name is (or is not) in the list, in one
// pass, and closes the gaps keeping the order of the rest.
template <class T>
void DeleteByList(ZtArray<T*>& records, const ZtList<ZtStr>& names, bool listed)
{
    // The set replaces a scan of the list for each record. It also holds its own strings, so the
    // comparison does not depend on the list while records are being deleted.
    std::set<ZtStr> set;
    for (ZtList<ZtStr>::ConstRange r(names); !r.atEnd(); r.next()) set.insert(*r);
    for (int i = 0; i < records.count(); ++i) {
        // One test serves both directions. With the list holding a and the records a and b, listed
        // true deletes a, and listed false deletes b.
        if (records[i] != nullptr && (set.count(ZaMDLeadingName(*records[i])) != 0) == listed) {
            delete records[i];
            records[i] = nullptr;
        }
    }
    ZaMDCompact(records);
}

} // namespace

template <class T>
void ZaMDDeleteUnlisted(ZtArray<T*>& records, const ZtList<ZtStr>& keep)
{
    // With an empty keep list every record goes.
    DeleteByList(records, keep, false);
}

template <class T>
void ZaMDDeleteListed(ZtArray<T*>& records, const ZtList<ZtStr>& names)
{
    DeleteByList(records, names, true);
}

// The template bodies are defined in this source file, so other source files can link only against
// the instantiations named here. Using a further record type elsewhere needs another line, and a
// ZaMDLeadingName overload for that type.
template void ZaMDDeleteNamed<ZaMDVertices>(ZtArray<ZaMDVertices*>&, ZtStr);
template void ZaMDDeleteNamed<ZaMDGeometry>(ZtArray<ZaMDGeometry*>&, ZtStr);
template void ZaMDDeleteUnlisted<ZaMDMaterial>(ZtArray<ZaMDMaterial*>&, const ZtList<ZtStr>&);
template void ZaMDDeleteListed<ZaMDVertices>(ZtArray<ZaMDVertices*>&, const ZtList<ZtStr>&);
template void ZaMDDeleteListed<ZaMDGeometry>(ZtArray<ZaMDGeometry*>&, const ZtList<ZtStr>&);

ZaModelData::ZaModelData()
    : bodiesExternal(false),
      materialsExternal(false),
      lengthUnit("INCHES"),
      lengthScale(1.0f),
      angleUnit("RADIANS"),
      angleScale(1.0f),
      combineVertexNormals(true)
{
}

// Starts from the defaults, so that the assignment, which clears its target first, runs on a fully
// constructed object.
ZaModelData::ZaModelData(const ZaModelData& other) : ZaModelData()
{
    *this = other;
}

ZaModelData& ZaModelData::operator=(const ZaModelData& other)
{
    // Assigning to itself would otherwise delete the records before they are copied.
    if (this == &other) return *this;
    clear();
    bodiesExternal = other.bodiesExternal;
    materialsExternal = other.materialsExternal;
    combineVertexNormals = other.combineVertexNormals;
    lengthUnit = other.lengthUnit;
    lengthScale = other.lengthScale;
    angleUnit = other.angleUnit;
    angleScale = other.angleScale;
    ZaMDCopyRecords(bodies, other.bodies);
    ZaMDCopyRecords(sliderGroups, other.sliderGroups);
    ZaMDCopyRecords(materials, other.materials);
    ZaMDCopyRecords(vertices, other.vertices);
    ZaMDCopyRecords(geometries, other.geometries);
    ZaMDCopyRecords(includes, other.includes);
    return *this;
}

ZaModelData::~ZaModelData()
{
    clear();
}

// The unit names become null here instead of returning to the constructor's defaults. The
// assignment operator sets them again from its source, together with the scales and the flags,
// which this method leaves alone.
void ZaModelData::clear()
{
    lengthUnit.release();
    angleUnit.release();
    ZtDeleteElements(bodies);
    ZtDeleteElements(materials);
    ZtDeleteElements(vertices);
    ZtDeleteElements(geometries);
    ZtDeleteElements(sliderGroups);
    ZtDeleteElements(includes);
}

// The first match in array order wins, so a later body of the same name is not reached. The result
// stays owned by the model data.
ZaMDBody* ZaModelData::findBody(const ZtStr& name) const
{
    for (int i = 0; i < bodies.count(); ++i) {
        if (bodies[i] && bodies[i]->name == name) return bodies[i];
    }
    return nullptr;
}

ZaMDBody* ZaModelData::findBodyById(int id) const
{
    for (int i = 0; i < bodies.count(); ++i) {
        // The null test on the id comes first because a body need not have one, and such a body
        // matches no number.
        if (bodies[i] && !bodies[i]->id.isNull() && bodies[i]->id.value() == id) return bodies[i];
    }
    return nullptr;
}

ZaMDMaterial* ZaModelData::findMaterial(const ZtStr& name) const
{
    for (int i = 0; i < materials.count(); ++i) {
        if (materials[i] && materials[i]->name == name) return materials[i];
    }
    return nullptr;
}

ZaMDVertices* ZaModelData::findVertices(const ZtStr& name) const
{
    for (int i = 0; i < vertices.count(); ++i) {
        // A set without a name is never found, even when the name asked for is null.
        if (vertices[i] && !vertices[i]->name.isNull() && vertices[i]->name == name) return vertices[i];
    }
    return nullptr;
}

// Matches are appended to what the list already holds, in array order. The pointers are borrowed:
// the geometries stay owned here, and the list must not outlive them.
void ZaModelData::findGeometries(ZtList<ZaMDGeometry*>& list, const ZtStr& bodyName) const
{
    for (int i = 0; i < geometries.count(); ++i) {
        if (geometries[i] && !geometries[i]->body.isNull() && geometries[i]->body == bodyName)
            list.append(geometries[i]);
    }
}

void ZaModelData::findChildBodies(ZtList<ZaMDBody*>& list, const ZtStr& parentName) const
{
    for (int i = 0; i < bodies.count(); ++i) {
        if (bodies[i] && bodies[i]->parentName == parentName) list.append(bodies[i]);
    }
}

int ZaModelData::maxBodyId() const
{
    // Starting at 0 means that a model without ids, or with negative ids only, gives 0. For the
    // ids -3, none and 7 the result is 7.
    int result = 0;
    for (int i = 0; i < bodies.count(); ++i) {
        if (bodies[i] && !bodies[i]->id.isNull() && bodies[i]->id.value() > result) result = bodies[i]->id.value();
    }
    return result;
}

void ZaModelData::addBody(const ZaMDBody& body)
{
    ZaMDAppend(bodies, new ZaMDBody(body));
}

void ZaModelData::addSliderGroup(const ZaMDSliderGroup& group)
{
    ZaMDAppend(sliderGroups, new ZaMDSliderGroup(group));
}

void ZaModelData::addMaterial(const ZaMDMaterial& material)
{
    ZaMDAppend(materials, new ZaMDMaterial(material));
}

void ZaModelData::addVertices(const ZaMDVertices& set)
{
    ZaMDAppend(vertices, new ZaMDVertices(set));
}

void ZaModelData::addGeometry(const ZaMDGeometry& geometry)
{
    ZaMDAppend(geometries, new ZaMDGeometry(geometry));
}

void ZaModelData::addInclude(const ZaMDInclude& include)
{
    ZaMDAppend(includes, new ZaMDInclude(include));
}

void ZaModelData::setSliderGroups(const ZtArray<ZaMDSliderGroup>& groups)
{
    // The copies are made before the old groups go, so that the argument
    // may be built from this model data's own groups.
    ZtArray<ZaMDSliderGroup*> copies(groups.count());
    for (int i = 0; i < groups.count(); ++i) copies[i] = new ZaMDSliderGroup(groups[i]);
    ZtDeleteElements(sliderGroups);
    // Only the pointers are assigned; the groups made above now belong to this object.
    sliderGroups = copies;
}

void ZaModelData::removeVertices(const ZtStr& name)
{
    ZaMDDeleteNamed(vertices, name);
}

void ZaModelData::removeGeometry(const ZtStr& bodyName)
{
    ZaMDDeleteNamed(geometries, bodyName);
}

// Geometries and vertex sets go together because a geometry's indices refer to a vertex set by
// name. Bodies, materials, slider groups and includes stay.
void ZaModelData::deleteMeshes()
{
    ZtDeleteElements(geometries);
    ZtDeleteElements(vertices);
}

void ZaModelData::deleteIncludes()
{
    ZtDeleteElements(includes);
}

void ZaModelData::renameMaterial(const char* from, const char* to)
{
    ZtStr oldName(from);
    for (int i = 0; i < materials.count(); ++i) {
        if (materials[i] && materials[i]->name == oldName) materials[i]->name = to;
    }
    // The material groups must follow the records. Otherwise they would still name the old
    // material, and pruneMaterials would then delete the renamed record as unused.
    for (int i = 0; i < geometries.count(); ++i) {
        if (geometries[i]) geometries[i]->renameMaterial(from, to);
    }
}

void ZaModelData::collectUsedMaterialNames(ZtList<ZtStr>& names) const
{
    // Seeded with the names already in the list, so that those are not appended again. New names
    // follow in the order of their first use.
    std::set<ZtStr> listed;
    for (ZtList<ZtStr>::ConstRange r(names); !r.atEnd(); r.next()) listed.insert(*r);
    for (int i = 0; i < geometries.count(); ++i) {
        if (!geometries[i]) continue;
        for (ZtList<ZaMDMaterialGroup*>::ConstRange r(geometries[i]->materialGroups); !r.atEnd(); r.next()) {
            // The insertion reports whether the name was new, so one step both tests and records
            // it.
            if (*r && listed.insert((*r)->material).second) names.append((*r)->material);
        }
    }
}

void ZaModelData::collectTextureNames(ZtArray<ZtStr>& names) const
{
    // The names are gathered first so that the caller's array is resized once. Repeated names are
    // kept: two materials sharing a texture give two entries.
    ZtGrowArray<ZtStr> found;
    for (int i = 0; i < materials.count(); ++i) {
        if (!materials[i]) continue;
        for (int t = 0; t < materials[i]->textures.count(); ++t) found.append(materials[i]->textures[t].name);
    }
    // The existing entries stay in front. With 2 names present and 3 found, the new ones fill
    // positions 2 to 4.
    int old = names.count();
    names.resize(old + found.count());
    for (int i = 0; i < found.count(); ++i) names[old + i] = found[i];
}

void ZaModelData::pruneMaterials()
{
    ZtList<ZtStr> used;
    collectUsedMaterialNames(used);
    // A material counts as used when any group names it, even if that group has no polygons or
    // strips.
    ZaMDDeleteUnlisted(materials, used);
}

// Includes are left out on purpose of the name: a model with nothing but includes has no records,
// yet isEmpty is false for it. Null entries do count.
bool ZaModelData::hasNoRecords() const
{
    return bodies.count() == 0 && sliderGroups.count() == 0 && materials.count() == 0 && vertices.count() == 0 &&
           geometries.count() == 0;
}

bool ZaModelData::isEmpty() const
{
    return hasNoRecords() && includes.count() == 0;
}

namespace {

// The geometries of every body name in array order, and the first vertex
// set of every name, looked up once per walk instead of once per body.
class ZaMDWalkIndex {
  public:
    // The index borrows its pointers and records the names as they are now. A visitor must
    // therefore not delete geometries or vertex sets during a walk, and a change to a body,
    // geometry or vertex set name is not picked up by the index.
    explicit ZaMDWalkIndex(const ZaModelData& md, bool withVertices)
    {
        for (int i = 0; i < md.geometries.count(); ++i) {
            ZaMDGeometry* geometry = md.geometries[i];
            if (geometry && !geometry->body.isNull()) geometriesOf[geometry->body].push_back(geometry);
        }
        // The vertex map is needed only by forEachBodyVertices; the other walks skip its cost.
        if (!withVertices) return;
        for (int i = 0; i < md.vertices.count(); ++i) {
            ZaMDVertices* set = md.vertices[i];
            // Inserting leaves an existing entry alone, so of two sets with one name the first is
            // kept, in agreement with findVertices.
            if (set && !set->name.isNull()) verticesNamed.emplace(set->name, set);
        }
    }
    const std::vector<ZaMDGeometry*>* geometries(const ZtStr& body) const
    {
        auto found = geometriesOf.find(body);
        return found == geometriesOf.end() ? nullptr : &found->second;
    }
    ZaMDVertices* vertices(const ZtStr& name) const
    {
        if (name.isNull()) return nullptr;
        auto found = verticesNamed.find(name);
        return found == verticesNamed.end() ? nullptr : found->second;
    }

  private:
    std::map<ZtStr, std::vector<ZaMDGeometry*>> geometriesOf;
    std::map<ZtStr, ZaMDVertices*> verticesNamed;
};

}  // namespace

void ZaModelData::forEachBodyVertices(ZaMDVisitor& visitor) const
{
    ZaMDWalkIndex index(*this, true);
    for (int i = 0; i < bodies.count(); ++i) {
        if (!bodies[i] || bodies[i]->name.isNull()) continue;
        const std::vector<ZaMDGeometry*>* found = index.geometries(bodies[i]->name);
        if (!found) continue;
        for (ZaMDGeometry* geometry : *found) {
            ZaMDVertices* set = index.vertices(geometry->verticesName);
            // A set that two geometries of the body name is visited twice, so a visitor that
            // changes vertices must allow for repeats. A geometry whose set is not found is passed
            // over.
            if (set) visitor.visit(*bodies[i], *set);
        }
    }
}

void ZaModelData::forEachBodyGeometry(ZaMDVisitor& visitor) const
{
    ZaMDWalkIndex index(*this, false);
    for (int i = 0; i < bodies.count(); ++i) {
        if (!bodies[i] || bodies[i]->name.isNull()) continue;
        const std::vector<ZaMDGeometry*>* found = index.geometries(bodies[i]->name);
        if (!found) continue;
        // Bodies sharing a name each receive the same geometries.
        for (ZaMDGeometry* geometry : *found) visitor.visit(*bodies[i], *geometry);
    }
}

void ZaModelData::forEachBodyMaterialGroup(ZaMDVisitor& visitor) const
{
    ZaMDWalkIndex index(*this, false);
    for (int i = 0; i < bodies.count(); ++i) {
        if (!bodies[i] || bodies[i]->name.isNull()) continue;
        const std::vector<ZaMDGeometry*>* found = index.geometries(bodies[i]->name);
        if (!found) continue;
        for (ZaMDGeometry* geometry : *found) {
            // The method is const, but the visitor gets modifiable records, since the arrays hold
            // pointers to non-const objects.
            for (ZtList<ZaMDMaterialGroup*>::Range g(geometry->materialGroups); !g.atEnd(); g.next()) {
                if (*g) visitor.visit(*bodies[i], **g);
            }
        }
    }
}

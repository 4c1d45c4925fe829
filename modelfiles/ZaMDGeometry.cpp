/*
 * Holds the primitives of a geometry in groups by material, and copies, renames, counts and visits
 * them. The geometry owns its groups through pointers: adding a group stores a copy, and clear()
 * deletes them all. Removing texture coordinates moves the textured sequences into the plain
 * lists, so a later visit makes only plain calls.
 */
#include "modelfiles/ZaMDGeometry.h"

namespace {

// Appends every textured sequence of from to into as a plain sequence of
// its vertices, sizing both arrays once.
void ZaMDAppendVertexSequences(ZaMDIndexList& into, ZaMDTIndexList& from)
{
    int sequences = from.sequenceCount();
    if (sequences > 0) {
        int oldIndices = into.indices.count();
        int oldOffsets = into.offsets.count();
        int added = from.indices.count();
        into.indices.resize(oldIndices + added);
        for (int i = 0; i < added; ++i) into.indices[oldIndices + i] = from.indices[i].vertex;
        into.offsets.resize(oldOffsets + sequences);
        // Offsets mark where sequences end, so those of from are shifted by the last end in into,
        // which must already have at least one offset. With {0, 3} in into and {0, 4, 7} in from,
        // the result is {0, 3, 7, 10}.
        unsigned long base = into.offsets[oldOffsets - 1];
        for (int k = 1; k <= sequences; ++k) into.offsets[oldOffsets + k - 1] = base + (from.offsets[k] - from.offsets[0]);
    }
    from.reset();
}

}  // namespace

void ZaMDMaterialGroup::reset()
{
    material.release();
    bones.resize(0);
    polygons.reset();
    triangleStrips.reset();
    texturedPolygons.reset();
    texturedTriangleStrips.reset();
}

int64_t ZaMDMaterialGroup::elementCount() const
{
    // The cast on the first term makes the whole sum 64-bit, so large int counts cannot overflow
    // it.
    return int64_t(polygons.sequenceCount()) + triangleStrips.sequenceCount() +
           texturedPolygons.sequenceCount() + texturedTriangleStrips.sequenceCount() + bones.count();
}

// Bones do not count here: a group with nothing but bones has elements but no primitives.
bool ZaMDMaterialGroup::hasPrimitives() const
{
    int64_t sum = int64_t(polygons.sequenceCount()) + triangleStrips.sequenceCount() +
                  texturedPolygons.sequenceCount() + texturedTriangleStrips.sequenceCount();
    return sum > 0;
}

void ZaMDMaterialGroup::removeTextureCoordinates()
{
    // Converted sequences go after the plain ones already there, keeping their order.
    ZaMDAppendVertexSequences(polygons, texturedPolygons);
    ZaMDAppendVertexSequences(triangleStrips, texturedTriangleStrips);
}

ZaMDGeometry::ZaMDGeometry(const ZaMDGeometry& other)
{
    *this = other;
}

ZaMDGeometry& ZaMDGeometry::operator=(const ZaMDGeometry& other)
{
    // Without this test, clear() would delete the groups about to be copied.
    if (this == &other) return *this;
    clear();
    body = other.body;
    verticesName = other.verticesName;
    textureCoordinates = other.textureCoordinates;
    // The groups are copied, not their pointers, because each geometry deletes its own in clear().
    materialGroups.appendCopies(other.materialGroups);
    return *this;
}

ZaMDGeometry::~ZaMDGeometry()
{
    clear();
}

void ZaMDGeometry::clear()
{
    ZtDeleteListElements(materialGroups);
    body.release();
    verticesName.release();
    textureCoordinates.resize(0);
}

void ZaMDGeometry::addMaterialGroup(const ZaMDMaterialGroup& group)
{
    materialGroups.append(new ZaMDMaterialGroup(group));
}

void ZaMDGeometry::renameMaterial(const char* from, const char* to)
{
    ZtStr oldName(from);
    for (ZtList<ZaMDMaterialGroup*>::Range r(materialGroups); !r.atEnd(); r.next()) {
        // Groups are not merged: if one already has the new name, both stay in the list.
        if (*r && (*r)->material == oldName) (*r)->material = to;
    }
}

bool ZaMDGeometry::hasPrimitives() const
{
    for (ZtList<ZaMDMaterialGroup*>::ConstRange r(materialGroups); !r.atEnd(); r.next()) {
        if (*r && (*r)->hasPrimitives()) return true;
    }
    return false;
}

void ZaMDGeometry::removeTextureCoordinates()
{
    // The groups go first, turning their corners into bare vertex numbers, so none still refers to
    // the coordinates emptied below.
    for (ZtList<ZaMDMaterialGroup*>::Range r(materialGroups); !r.atEnd(); r.next()) {
        if (*r) (*r)->removeTextureCoordinates();
    }
    textureCoordinates.resize(0);
}

void ZaMDGeometry::visitPrimitives(ZaMDPrimitiveVisitor& visitor) const
{
    for (ZtList<ZaMDMaterialGroup*>::ConstRange r(materialGroups); !r.atEnd(); r.next()) {
        const ZaMDMaterialGroup* group = *r;
        if (!group) continue;
        int n = 0;
        // Within a group the order is fixed: polygons, textured polygons, strips, textured strips.
        // Bones are not visited, and sequence() sets n to the length of the sequence it returns.
        for (int k = 0; k < group->polygons.sequenceCount(); ++k) {
            const int* s = group->polygons.sequence(k, &n);
            visitor.polygon(s, n);
        }
        for (int k = 0; k < group->texturedPolygons.sequenceCount(); ++k) {
            const ZaMDTVertexIndex* s = group->texturedPolygons.sequence(k, &n);
            visitor.texturedPolygon(s, n);
        }
        for (int k = 0; k < group->triangleStrips.sequenceCount(); ++k) {
            const int* s = group->triangleStrips.sequence(k, &n);
            visitor.triangleStrip(s, n);
        }
        for (int k = 0; k < group->texturedTriangleStrips.sequenceCount(); ++k) {
            const ZaMDTVertexIndex* s = group->texturedTriangleStrips.sequence(k, &n);
            visitor.texturedTriangleStrip(s, n);
        }
    }
}

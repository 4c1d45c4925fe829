#ifndef ZA_MD_GEOMETRY_H
#define ZA_MD_GEOMETRY_H

// The GEOMETRY record of the text model data, its MATERIAL_GROUP blocks and
// the packed lists of index sequences they hold.
//
// Ownership: a geometry owns its material groups (copies are deep; a null
// entry stays null and deletion skips it). Everything else is held by value.
//
// An index list packs its sequences (polygons or strips) one after the
// other in indices; offsets starts with 0 and holds the running total after
// each sequence, so sequence k runs from offsets[k] up to offsets[k + 1] and
// a list with the single offset 0 is empty. Offsets never decrease and the
// last one is the number of indices.
//
// The write members are the section writers of the text form; they live
// with the rest of the writer in ZaModelDataWriter.cpp.

#include <cstdint>
#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "model/ZaTextureCoords.h"

class ZaMDTVertexIndex {
  public:
    int vertex;
    // Index into the geometry's texture coordinates.
    int textureCoordinate;
};

// The packed sequences of one kind. I is int for plain and ZaMDTVertexIndex
// for textured sequences.
template <class I>
class ZaMDPackedIndexList {
  public:
    ZaMDPackedIndexList() : offsets(1) { offsets[0] = 0; }

    int sequenceCount() const { return offsets.count() - 1; }
    bool isEmpty() const { return offsets.count() <= 1; }
    // Sequence k: its first index and its length.
    const I* sequence(int k, int* length) const
    {
        *length = int(offsets[k + 1] - offsets[k]);
        return indices.data() + offsets[k];
    }
    // No indices and the single offset 0.
    void reset()
    {
        indices.resize(0);
        offsets.resize(1);
        offsets[0] = 0;
    }
    // Appends one sequence of n indices.
    void addSequence(const I* first, int n)
    {
        int old = indices.count();
        indices.resize(old + n);
        for (int i = 0; i < n; ++i) indices[old + i] = first[i];
        int k = offsets.count();
        offsets.resize(k + 1);
        offsets[k] = (unsigned long)indices.count();
    }

    // Appends many sequences at once, sizing both arrays once: the indices
    // one sequence after the other, and the length of each sequence. This is
    // how a reader hands over what it gathered.
    void appendSequences(const I* first, const int* lengths, int sequences)
    {
        if (sequences <= 0) return;
        int oldOffsets = offsets.count();
        offsets.resize(oldOffsets + sequences);
        unsigned long end = offsets[oldOffsets - 1];
        for (int k = 0; k < sequences; ++k) {
            end += (unsigned long)(lengths[k] > 0 ? lengths[k] : 0);
            offsets[oldOffsets + k] = end;
        }
        int old = indices.count();
        int added = int(end - offsets[oldOffsets - 1]);
        indices.resize(old + added);
        for (int i = 0; i < added; ++i) indices[old + i] = first[i];
    }

    ZtDArray<I> indices;
    ZtDArray<unsigned long> offsets;
};

class ZaMDIndexList : public ZaMDPackedIndexList<int> {};
class ZaMDTIndexList : public ZaMDPackedIndexList<ZaMDTVertexIndex> {};

// One BONES line: the first end point, then the second.
class ZaMDBone {
  public:
    float x1, y1, z1;
    float x2, y2, z2;
};

// Receives the index sequences of a geometry, one call per sequence.
class ZaMDPrimitiveVisitor {
  public:
    virtual ~ZaMDPrimitiveVisitor() = default;
    virtual void polygon(const int* indices, int count) = 0;
    virtual void texturedPolygon(const ZaMDTVertexIndex* indices, int count) = 0;
    virtual void triangleStrip(const int* indices, int count) = 0;
    virtual void texturedTriangleStrip(const ZaMDTVertexIndex* indices, int count) = 0;
};

class ZaMDMaterialGroup {
  public:
    ZaMDMaterialGroup() = default;
    ZaMDMaterialGroup(const ZaMDMaterialGroup& other) = default;
    ZaMDMaterialGroup& operator=(const ZaMDMaterialGroup& other) = default;
    ~ZaMDMaterialGroup() = default;

    // Null material, no bones, every index list empty.
    void reset();

    // Polygons, strips, textured polygons and textured strips, plus bones.
    int64_t elementCount() const;
    // At least one polygon or strip of any kind (bones do not count).
    bool hasPrimitives() const;

    // Turns every textured polygon into a plain polygon of its vertices and
    // every textured strip into a plain strip, after the plain ones.
    void removeTextureCoordinates();

    // Writes the MATERIAL_GROUP block indented by two, with its BONES only
    // when withBones is set; failures are posted on ztErrors.
    void write(std::ostream& out, bool withBones) const;

    ZtStr material;
    ZtDArray<ZaMDBone> bones;
    ZaMDIndexList polygons;
    ZaMDIndexList triangleStrips;
    ZaMDTIndexList texturedPolygons;
    ZaMDTIndexList texturedTriangleStrips;
};

class ZaMDGeometry {
  public:
    ZaMDGeometry() = default;
    ZaMDGeometry(const ZaMDGeometry& other);
    ZaMDGeometry& operator=(const ZaMDGeometry& other);
    ~ZaMDGeometry();

    // No material groups, null names, no texture coordinates.
    void clear();

    // Appends a copy of the group.
    void addMaterialGroup(const ZaMDMaterialGroup& group);

    // Every material group naming the old material names the new one.
    void renameMaterial(const char* from, const char* to);

    bool hasPrimitives() const;
    // Drops the texture coordinates; textured sequences become plain ones.
    void removeTextureCoordinates();

    // Per material group: polygons, textured polygons, strips, textured
    // strips, each in list order.
    void visitPrimitives(ZaMDPrimitiveVisitor& visitor) const;

    // Writes the GEOMETRY section; without withBones the groups without
    // primitives are left out and no BONES are written.
    void write(std::ostream& out, bool withBones) const;

    // The body that owns the geometry.
    ZtStr body;
    // The vertex set the indices refer to; may be null.
    ZtStr verticesName;
    ZtDArray<ZaTextureCoords> textureCoordinates;
    ZtList<ZaMDMaterialGroup*> materialGroups;
};

// One index sequence on the stream: the indices separated by one blank, or
// the corners as vertex "/" texture coordinate. No line feed.
void ZaMDWriteIndices(std::ostream& out, const int* indices, int count);
void ZaMDWriteTexturedIndices(std::ostream& out, const ZaMDTVertexIndex* indices, int count);

#endif

#ifndef ZA_MD_VERTICES_H
#define ZA_MD_VERTICES_H

// The VERTICES record of the text model data with its EFFECTS blocks and
// their FLEX and BLEND effects.
//
// Ownership: a vertex set owns its EFFECTS blocks and each block owns its
// FLEX and BLEND effects; copies are deep. A list entry may be null: copies
// keep it null at its place and deletion skips it.
//
// Vertex indices inside the effects are in the numbering of the file
// (counted from 1).
//
// The write members are the section writers of the text form; they live
// with the rest of the writer in ZaModelDataWriter.cpp.

#include <iosfwd>
#include <map>

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtPoint.h"

// Old body name to new body name, for renaming the bodies of a model.
using ZaMDRenameMap = std::map<ZtStr, ZtStr>;

// The map's entry for the name, or the name itself when it has none.
ZtStr ZaMDApplyRename(const ZtStr& name, const ZaMDRenameMap& renames);

// The name of a body's vertex set: the body's name followed by "_vertices".
ZtStr ZaMDVerticesName(const ZtStr& bodyName);

class ZaMDFlexVEffects {
  public:
    class Weight {
      public:
        float weight;
        int index;
    };

    // True when no vertex index occurs twice among the weights.
    bool hasDistinctVertices() const;

    // Writes the FLEX block indented by four; failures are posted.
    void write(std::ostream& out) const;

    // The body whose motion the listed vertices follow.
    ZtStr body;
    ZtDArray<Weight> weights;
};

class ZaMDBlendVEffects {
  public:
    class Vector {
      public:
        float dx;
        float dy;
        float dz;
        int index;
    };

    // Writes the BLEND block indented by four; failures are posted.
    void write(std::ostream& out) const;

    ZtStr sliderGroup;
    ZtStr sliderName;
    ZtDArray<Vector> vectors;
};

class ZaMDVEffects {
  public:
    ZaMDVEffects() = default;
    ZaMDVEffects(const ZaMDVEffects& other);
    ZaMDVEffects& operator=(const ZaMDVEffects& other);
    ~ZaMDVEffects();

    // Deletes every effect and empties both lists.
    void clear();

    void addFlexEffect(const ZaMDFlexVEffects& effect);
    void addBlendEffect(const ZaMDBlendVEffects& effect);

    // Every FLEX effect's body passes through the rename map.
    void renameBodies(const ZaMDRenameMap& renames);

    // Writes the block's BLEND effects, then its FLEX effects, inside the
    // EFFECTS wrapper that the vertex set writes.
    void write(std::ostream& out) const;

    ZtList<ZaMDFlexVEffects*> flexEffects;
    ZtList<ZaMDBlendVEffects*> blendEffects;
};

class ZaMDVertices {
  public:
    ZaMDVertices() = default;
    ZaMDVertices(const ZaMDVertices& other);
    ZaMDVertices& operator=(const ZaMDVertices& other);
    ~ZaMDVertices();

    // Null name, no coordinates, no EFFECTS blocks.
    void clear();

    // Appends a deep copy of the block.
    void addEffects(const ZaMDVEffects& effects);
    // Deletes every EFFECTS block.
    void deleteEffects();

    // Writes the VERTICES section; failures are posted on ztErrors.
    void write(std::ostream& out) const;

    // Null for a set without a name.
    ZtStr name;
    ZtDArray<ZtPoint> coordinates;
    ZtList<ZaMDVEffects*> effects;
};

// Reads three numbers into x, y and z. 0 without a message when the input
// ends before x; 0 after "Error reading X coordinate." (or Y, Z) when a
// number is missing or malformed; 1 otherwise.
int ZaMDReadPoint(std::istream& in, ZtPoint& point);

// Reads points until ZaMDReadPoint gives 0; the coordinates become exactly
// the points read.
void ZaMDReadPoints(ZaMDVertices& vertices, std::istream& in);

#endif

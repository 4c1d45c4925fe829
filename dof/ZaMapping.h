#ifndef ZA_MAPPING_H
#define ZA_MAPPING_H

// ZaMapping says how the system variables of a motion drive a model: one
// body map per body (the transforms of the body and the variables that
// drive them), the number of system variables, the blend-effect maps that
// bind slider groups to variables, the material-texture-index maps and the
// include records that name further mapping files. It is the content of the
// mapping file ("Orv Graphic Mapping File", version 1.0).
//
// Ownership: the mapping owns its body maps, always plain ZaUnlockedBodyMap
// copies that it made itself, never a caller's object, and its include
// records. The list keeps insertion order (the order of the file); the
// index finds a body map by body id in constant time. The index may hold
// more null slots than the highest body id needs, so that it grows without
// copying itself at every insertion; a body id at or beyond its count, or
// below 0, has no body map.
//
// Failures are posted on ztErrors; operations with a bool result also
// answer through it.

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "dof/ZaBlendEffectMap.h"
#include "dof/ZaUnlockedBodyMap.h"
#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"

class ZaModel;
class ZaUnlockedTransform;

// The texture index of a material follows a system variable.
struct ZaMaterialTextureIndexMap {
  int materialId = 0;
  int sysVarId = 0;
  bool operator==(const ZaMaterialTextureIndexMap& o) const {
    return materialId == o.materialId && sysVarId == o.sysVarId;
  }
};

// A further mapping file merged into the mapping. A variable-id offset of
// -1 places the included variables after the including mapping's.
struct ZaMappingInclude {
  ZtStr fileName;
  int bodyIdOffset = 0;
  int sysVarIdOffset = -1;
  bool operator==(const ZaMappingInclude& o) const {
    return fileName == o.fileName && bodyIdOffset == o.bodyIdOffset &&
           sysVarIdOffset == o.sysVarIdOffset;
  }
};

class ZaMapping {
 public:
  static constexpr std::uint64_t kMarker = 0x0971823A;
  // The magic line of the mapping file.
  static const ZtStr fileId;

  ZaMapping();
  // Copies of the listed body maps; the variable count is the number of
  // distinct variables they use.
  explicit ZaMapping(const ZtList<ZaUnlockedBodyMap*>& bodyMaps);
  ZaMapping(const ZaMapping& other);
  ZaMapping& operator=(const ZaMapping& other);
  ~ZaMapping();

  std::uint64_t marker() const { return marker_; }

  // Everything removed; the index keeps its count with all slots null.
  void clear();

  // --- body maps ---
  // Inserts a copy, then counts the variables.
  void addBodyMap(const ZaUnlockedBodyMap& bodyMap);
  // Inserts a plain copy (also of a ZaExtBodyMap); false when the body id
  // cannot be indexed (below 0, or too large; the latter is posted).
  bool addBodyMapCopy(const ZaUnlockedBodyMap& bodyMap);
  // Takes ownership. A body map that cannot be indexed is destroyed and
  // false returned.
  bool insertBodyMap(ZaUnlockedBodyMap* bodyMap);
  void removeBodyMap(int bodyId);
  // Removes every body map without an active translation or rotation.
  void removeInactiveBodyMaps();
  // Moves the body map of oldId to newId. Nothing happens when the ids are
  // equal, either is negative, oldId has no body map or newId cannot be
  // indexed (posted). A body map already at newId stays in the list; the
  // moved one takes the index slot.
  void changeBodyId(int oldId, int newId);
  void bodyIds(ZtDArray<int>& out) const;

  // Both hand out pointers through which the body maps can change: the next
  // count looks at them afresh.
  const ZtList<ZaUnlockedBodyMap*>& bodyMaps() const {
    bodyMapSysVarMaxValid_ = false;
    return bodyMaps_;
  }
  // Slot i holds the body map of body id i or null.
  const ZtDArray<ZaUnlockedBodyMap*>& bodyMapsById() const {
    bodyMapSysVarMaxValid_ = false;
    return index_;
  }
  const ZaUnlockedBodyMap* findBodyMap(int bodyId) const;
  // A body map changed through this pointer is seen by the next counting
  // of the variables; one changed through the pointers of the list or the
  // index, by the next countVariables.
  ZaUnlockedBodyMap* findBodyMap(int bodyId);

  // --- system variables ---
  int variableCount() const { return variableCount_; }
  void setVariableCount(int count) { variableCount_ = count; }
  // The variable count becomes the highest variable id in use by the body
  // maps (transforms, scale variables, attributes) and the sliders.
  void countVariables();
  static int countDistinctSysVars(const ZtList<ZaUnlockedBodyMap*>& bodyMaps);
  static void collectSysVars(ZtList<int>& ids, const ZaUnlockedBodyMap& bodyMap);
  // The distinct variable ids of all transforms, ascending.
  void usedSysVars(ZtDArray<int>& out) const;
  // Id i (1 <= i <= table count) of transforms and sliders becomes table[i-1].
  void renumberSysVars(const ZtArray<int>& table);
  // Renumbers the variables of the transforms to 1 ... n and returns the old
  // ids, ascending.
  ZtDArray<int> compactSysVars();

  // --- queries ---
  void bodiesDrivenBy(ZtDArray<int>& out, int sysVarId) const;
  // Appends; the transforms stay owned by the body maps.
  void transformsDrivenBy(ZtList<ZaUnlockedTransform*>& out, int sysVarId) const;
  void coupledBodies(ZtDArray<int>& out, const ZaUnlockedTransform* transform) const;
  bool isCoupled(const ZaUnlockedTransform* transform) const;
  // The variable counts are not compared.
  bool operator==(const ZaMapping& other) const;
  bool operator!=(const ZaMapping& other) const { return !(*this == other); }
  // Every body map of the source must equal this mapping's body maps of the
  // same id; false with the reason posted.
  bool checkTransformsMatch(const ZaMapping& source, const ZaModel* model) const;

  // --- blend-effect maps, material-texture-index maps, includes ---
  std::vector<ZaBlendEffectMap>& blendEffectMaps() { return blendEffectMaps_; }
  const std::vector<ZaBlendEffectMap>& blendEffectMaps() const { return blendEffectMaps_; }
  ZaBlendEffectMap* findBlendEffectMap(const ZtStr& sliderGroup);
  const ZaBlendEffectMap* findBlendEffectMap(const ZtStr& sliderGroup) const;
  void removeBlendEffectMaps(const ZtStr& sliderGroup);
  // 0 when no slider of that name stands in a map of that group.
  int sliderSysVar(const ZtStr& sliderName, const char* sliderGroup) const;

  ZtList<ZaMaterialTextureIndexMap>& materialTextureIndexMaps() { return textureIndexMaps_; }
  const ZtList<ZaMaterialTextureIndexMap>& materialTextureIndexMaps() const {
    return textureIndexMaps_;
  }

  const ZtList<ZaMappingInclude*>& includes() const { return includes_; }
  void addInclude(const ZtStr& fileName, int bodyIdOffset, int sysVarIdOffset);
  void clearIncludes();
  static void copyIncludes(ZtList<ZaMappingInclude*>& to, const ZtList<ZaMappingInclude*>& from);

  // --- combination ---
  // Merges copies of the other mapping's body maps, their body ids moved by
  // bodyIdOffset and their variables placed after variableIdOffset (after
  // this mapping's variables when it is negative). Every new id is checked
  // first: false, with the reason posted and the mapping unchanged, when
  // any would be invalid, taken or overlapping.
  bool combine(const ZaMapping& other, int bodyIdOffset, int variableIdOffset);
  bool setCombination(const ZaMapping& first, const ZaMapping& second, int bodyIdOffset,
                      int variableIdOffset);

  // --- the mapping file ---
  // Writes the file text and flushes. A name holding a line break, or a body
  // map that names a degree of freedom twice, is refused before anything is
  // written: false with the reason posted, and the stream set failed.
  bool write(std::ostream& os) const;
  static void writeBodyMap(std::ostream& os, const ZaUnlockedBodyMap& bodyMap);
  // Writes the file under path. On failure the reason is posted with
  // "Unable to write '<path>'." on top, and whatever stood under the path
  // stays as it was.
  bool save(const char* path) const;

 private:
  bool growIndexFor(int bodyId);
  void unindex(ZaUnlockedBodyMap* bodyMap);
  int highestBodyMapSysVar() const;
  // countVariables through the kept maximum of the body maps.
  void recountVariables();

  std::uint64_t marker_;
  ZtList<ZaUnlockedBodyMap*> bodyMaps_;
  ZtDArray<ZaUnlockedBodyMap*> index_;
  int variableCount_;
  std::vector<ZaBlendEffectMap> blendEffectMaps_;
  ZtList<ZaMaterialTextureIndexMap> textureIndexMaps_;
  ZtList<ZaMappingInclude*> includes_;
  // The highest variable id used by the body maps, kept while only
  // insertions happen, so that adding n body maps (each followed by a
  // count) costs O(n), not O(n^2).
  mutable int bodyMapSysVarMax_;
  mutable bool bodyMapSysVarMaxValid_;
};

std::ostream& operator<<(std::ostream& os, const ZaMapping& mapping);

// A mapping seen through one set of locked variables for all its body maps,
// the form in which motion conversion takes its target. A variable is
// locked while the set is enabled and holds its id.
class ZaLockedMapping : public ZaMapping {
 public:
  ZaLockedMapping() = default;
  explicit ZaLockedMapping(const ZaMapping& mapping) : ZaMapping(mapping) {}

  // The degree-of-freedom numbers, in transform order, of the body's
  // transforms that are driven by variables all of which are locked; empty
  // while the locks are disabled or the body has no body map.
  ZtDArray<int> lockedDofs(int bodyId) const;
  // The locked variables of the body's transforms, in transform order,
  // repeats kept; empty under the same conditions.
  ZtDArray<int> lockedSysVars(int bodyId) const;
  // bodiesDrivenBy, empty for a locked variable.
  void unlockedBodiesDrivenBy(ZtDArray<int>& out, int sysVarId) const;

  ZaLockedVariables locked;
};

#endif

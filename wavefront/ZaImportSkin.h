#ifndef ZA_IMPORT_SKIN_H
#define ZA_IMPORT_SKIN_H

// Import of an OBJ skin into the text model data of one body: one VERTICES
// record named by the body name and "_vertices", one GEOMETRY record with the
// texture coordinates and one MATERIAL_GROUP per material, and a MATERIAL
// record for every material the faces name.
//
// ZaSkinImportContext gathers what one import adds to one body. Everything
// that grows with the mesh (positions, texture coordinates, the index lists
// of each material group) is collected in growable buffers and handed over
// to the model data once, by store(); lookups by OBJ vertex index, by (u, v)
// and by material name go through maps, so an import grows linearly with the size
// of the mesh. The context refers to the model data's records but owns none
// of them.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtPoint.h"
#include "model/ZaTextureCoords.h"
#include "modelfiles/ZaModelData.h"

class ZaGenericBody;
class ZaModel;
class ZaWFGroup;
class ZaWFSkinFile;

// A (u, v) pair as a key. The two zeros are one key; a pair holding a NaN is
// never made a key (see ZaSkinImportContext::textureNumber).
class ZaTextureKey {
 public:
  ZaTextureKey(float pu, float pv) : u(pu == 0.0f ? 0.0f : pu), v(pv == 0.0f ? 0.0f : pv) {}
  bool operator==(const ZaTextureKey& other) const { return u == other.u && v == other.v; }

  float u;
  float v;
};

// Hashes the bit patterns, which equal keys share once the zeros are one.
class ZaTextureKeyHash {
 public:
  size_t operator()(const ZaTextureKey& key) const {
    uint32_t u, v;
    std::memcpy(&u, &key.u, sizeof u);
    std::memcpy(&v, &key.v, sizeof v);
    // Coordinates on a grid differ in a few low mantissa bits only; mixing
    // spreads them over the buckets.
    uint64_t h = (uint64_t(u) << 32) | v;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return size_t(h);
  }
};

// A material group of the geometry with the polygons gathered for it since
// the last hand-over.
class ZaSkinImportGroup {
 public:
  explicit ZaSkinImportGroup(ZaMDMaterialGroup* stored) : group(stored) {}

  void addPolygon(const int* numbers, int count);
  void addTexturedPolygon(const ZaMDTVertexIndex* corners, int count);
  // Appends the gathered polygons to the stored group's lists and empties
  // the buffers.
  void handOver();

  ZaMDMaterialGroup* group;
  std::vector<int> polygonIndices;
  std::vector<int> polygonLengths;
  std::vector<ZaMDTVertexIndex> texturedIndices;
  std::vector<int> texturedLengths;
};

class ZaSkinImportContext {
 public:
  // Starts from the body's first GEOMETRY record when there is one: its
  // vertex set, material groups and texture coordinates are taken in, so a
  // second import appends to them and reuses equal names and values.
  ZaSkinImportContext(const ZtStr& bodyName, ZaModelData& modelData);
  ZaSkinImportContext(const ZaSkinImportContext&) = delete;
  ZaSkinImportContext& operator=(const ZaSkinImportContext&) = delete;
  ~ZaSkinImportContext();

  // The number (from 1) of the OBJ vertex, appending the position the first
  // time the OBJ vertex is seen.
  int vertexNumber(int objIndex, const ZtPoint& position);
  // A position of its own, shared with nothing.
  int addVertex(const ZtPoint& position);
  // The number (from 1) of the texture coordinate; equal pairs share one
  // number, -0.0 equals +0.0, and a pair holding a NaN always gets a new one.
  int textureNumber(float u, float v);
  // The group of the material, creating the geometry and the group when the
  // material has none yet.
  ZaSkinImportGroup& materialGroup(const ZtStr& materialName);

  // Hands everything gathered over to the model data: the gathered polygons
  // to their groups, and, when the context holds a vertex or a texture
  // coordinate, the positions to the body's VERTICES record (created when
  // missing) and the texture coordinates and vertex-set name to the geometry.
  void store();

  ZaMDGeometry* geometry;
  ZtStr bodyName;
  ZaModelData* modelData;
  std::map<ZtStr, std::unique_ptr<ZaSkinImportGroup>> materialGroups;
  std::vector<ZtPoint> vertices;
  std::vector<ZaTextureCoords> textureCoords;
  std::unordered_map<int, int> vertexNumbers;
  // Numbers of OBJ indices below kDenseVertexLimit, 0 where none was given.
  static constexpr int kDenseVertexLimit = 1 << 24;
  std::vector<int> denseVertexNumbers;
  std::unordered_map<ZaTextureKey, int, ZaTextureKeyHash> textureNumbers;
};

// What the face and surface imports need beside the context: whether
// positions are carried into the body's own frame, the scale factor, and the
// coordinate system that does it (identity unless local is set).
class ZaSkinCoordState {
 public:
  ZaSkinCoordState(ZaSkinImportContext& importContext, bool local, float factor)
      : context(importContext), localCoordinates(local), scale(factor) {
    coordSystem.setDiagonal(1.0f);
  }

  ZaSkinImportContext& context;
  bool localCoordinates;
  float scale;
  ZtCoordSystem coordSystem;
};

// Whether the file is a text model-data file rather than an OBJ file. The
// probe leaves the error chain as it found it: whatever it posts is dropped.
bool ZaIsModelDataFile(const ZtStr& path);

// Imports the skin into the body of that id of the model data, through a
// temporary runtime model set up from the model data's bodies and materials.
void ZaImportSkin(ZaModelData& modelData, int bodyId, ZaWFSkinFile& skin, bool removeDuplicates,
                  bool reportRemovals, float scale);

// The same on a runtime model that the caller has set up.
void ZaImportSkinBody(ZaModel& model, ZaModelData& modelData, int bodyId, ZaWFSkinFile& skin,
                      bool removeDuplicates, bool reportRemovals, float scale);

// Hands the faces (not the lines) and then the surfaces of the skin, of the
// group when one is given, to the face and surface imports, marking each in
// the mark arrays when given. The result is the number of faces handed over.
// The caller stores the context afterwards.
int ZaImportSkinElements(ZaModel& model, ZaSkinImportContext& context, ZaWFSkinFile& skin,
                         int bodyId, ZaWFGroup* group, bool localCoordinates,
                         ZtDArray<int>* elementMarks, ZtDArray<int>* surfaceMarks,
                         bool removeDuplicates, bool reportRemovals, float scale);

// The name of the runtime body under that id; null when there is none.
ZtStr ZaModelBodyName(ZaModel& model, int bodyId);

// Appends an empty GEOMETRY record for the body and returns the stored one.
ZaMDGeometry* ZaAddBodyGeometry(const ZtStr& bodyName, ZaModelData& modelData);

// The body's transform followed by those of all its ancestors.
void ZaBodyToRootCoordSystem(ZtCoordSystem& result, ZaGenericBody* body);

// The name with its prefix and suffix exchanged: an empty old affix adds the
// new one, any other is replaced only where the name has it.
ZtStr ZaReplaceAffixes(const ZtStr& name, const ZtStr& oldPrefix, const ZtStr& newPrefix,
                       const ZtStr& oldSuffix, const ZtStr& newSuffix);

template <class T>
bool ZaContainsPointer(const std::vector<T*>& list, const void* item) {
  for (const T* entry : list)
    if (entry == item) return true;
  return false;
}

#endif

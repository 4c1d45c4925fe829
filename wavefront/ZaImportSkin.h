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
// and by material name go through tables and maps, so an import grows
// linearly with the size of the mesh. The context refers to the model data's
// records but owns none of them.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
class ZaSkinCoordState;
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
    return ofBits(u, v);
  }
  static size_t ofBits(uint32_t u, uint32_t v) {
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

// Numbers of (u, v) keys by open addressing. A slot holds only the number
// (0 marks a free one); number n stands for the key of coords[n - 1], the
// coordinates the numbers were given to, so the table stays small enough to
// be probed from the cache. At most half the slots, a power of two, are in
// use. No key holds a NaN.
class ZaTextureNumberTable {
 public:
  using Coords = std::vector<ZaTextureCoords>;

  // The slot holding the number of an equal key; for a new key a free slot
  // that the caller fills with the key's number at once, the coordinates
  // at that number holding the key by then.
  int& entry(const ZaTextureKey& key, const Coords& coords);
  // Room for that many keys in all without growing.
  void reserve(size_t keys, const Coords& coords);
  size_t size() const { return used_; }

 private:
  void grow(size_t slots, const Coords& coords);

  std::vector<int> slots_;
  size_t used_ = 0;
};

// A material group of the geometry with the polygons gathered for it since
// the last hand-over.
class ZaSkinImportGroup {
 public:
  explicit ZaSkinImportGroup(ZaMDMaterialGroup* stored) : group(stored) {}

  // One element at a time: a range insert of a few corners costs more
  // than the corners.
  void addPolygon(const int* numbers, int count)
  {
    for (int k = 0; k < count; ++k)
      polygonIndices.push_back(numbers[k]);
    polygonLengths.push_back(count);
  }
  void addTexturedPolygon(const ZaMDTVertexIndex* corners, int count)
  {
    for (int k = 0; k < count; ++k)
      texturedIndices.push_back(corners[k]);
    texturedLengths.push_back(count);
  }
  // Room for that many more polygons of that many corners in all.
  void reservePlain(size_t polygons, size_t corners);
  void reserveTextured(size_t polygons, size_t corners);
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
  int vertexNumber(int objIndex, const ZtPoint& position)
  {
    if (objIndex >= 0 && size_t(objIndex) < denseVertexNumbers.size()) {
      const int number = denseVertexNumbers[size_t(objIndex)];
      if (number != 0)
        return number;
    }
    return newVertexNumber(objIndex, position);
  }
  // A position of its own, shared with nothing.
  int addVertex(const ZtPoint& position)
  {
    vertices.push_back(position);
    return int(vertices.size());
  }
  // The number (from 1) of the texture coordinate; equal pairs share one
  // number, -0.0 equals +0.0, and a pair holding a NaN always gets a new one.
  int textureNumber(float u, float v)
  {
    if (std::isnan(u) || std::isnan(v)) {
      textureCoords.emplace_back(u, v);
      return int(textureCoords.size());
    }
    int& number = textureNumbers.entry(ZaTextureKey(u, v), textureCoords);
    if (number == 0) {
      textureCoords.emplace_back(u, v);
      number = int(textureCoords.size());
    }
    return number;
  }
  // The group of the material, creating the geometry and the group when the
  // material has none yet.
  ZaSkinImportGroup& materialGroup(const ZtStr& materialName);
  // Room for a skin of that many OBJ vertices and texture vertices: the
  // numbering tables and position buffers grow once instead of step by step.
  void reserveFor(size_t objVertices, size_t objTextureVertices);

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
  // Refers to textureCoords by number, which therefore only ever grows.
  ZaTextureNumberTable textureNumbers;

 private:
  // vertexNumber for an OBJ index without a number in the dense table.
  int newVertexNumber(int objIndex, const ZtPoint& position);
};

// What one pass of face imports over a skin learns once and reuses:
//
// - the group each material name resolved to. A name goes through
//   ZaImportMaterial the first time it comes; after that the material it
//   gave exists in the model under that id, and since a pass only ever
//   appends materials, every later resolution of the name would give the
//   same group without any side effect. Names compare as text; a null name
//   is a name of its own.
// - the scaled (and carried) position of each OBJ vertex, read from the
//   skin on first use.
// - the texture number of each OBJ texture vertex; one holding a NaN is
//   numbered anew at every use and never kept.
// The tables by OBJ index are sized for the whole skin by reserveFor, else
// grow with the highest index asked for.
//
// The cache belongs to one model, skin, context and coordinate setting and
// starts over when a face comes with others. The skin and the model's
// materials are left alone by everything else during a pass.
class ZaSkinPassCache {
 public:
  // Starts over unless everything the cached values depend on is the same.
  void check(const ZaModel& model, const ZaWFSkinFile& skin, const ZaSkinCoordState& state)
  {
    if (&model != model_ || &skin != skin_ || !sameSetting(state))
      restart(model, skin, state);
  }
  // Sizes the tables by OBJ index for the whole skin at once (after check).
  void reserveFor(const ZaWFSkinFile& skin);

  // The group remembered for the name, null when there is none yet.
  ZaSkinImportGroup* findGroup(const ZtStr& name)
  {
    // Faces after one "usemtl" share its text buffer.
    if (last_ && name.rep() == lastName_.rep() && name.start() == lastName_.start())
      return last_;
    return findGroupByText(name);
  }
  void rememberGroup(const ZtStr& name, ZaSkinImportGroup* group);

  // The position of the OBJ vertex (1-based, checked by the caller).
  const ZtPoint& position(const ZaWFSkinFile& skin, const ZaSkinCoordState& state, int objIndex)
  {
    const size_t at = size_t(objIndex - 1);
    if (at >= positions_.size() || !positions_[at].known)
      learnPosition(skin, state, at);
    return positions_[at].position;
  }

  // The texture number of the OBJ texture vertex (1-based, checked by the
  // caller) in the context.
  int textureNumber(const ZaWFSkinFile& skin, ZaSkinImportContext& context, int objIndex)
  {
    const size_t at = size_t(objIndex - 1);
    if (at < textureNumbers_.size() && textureNumbers_[at] != 0)
      return textureNumbers_[at];
    return learnTextureNumber(skin, context, at);
  }

 private:
  bool sameSetting(const ZaSkinCoordState& state) const;
  void restart(const ZaModel& model, const ZaWFSkinFile& skin, const ZaSkinCoordState& state);
  ZaSkinImportGroup* findGroupByText(const ZtStr& name);
  void learnPosition(const ZaWFSkinFile& skin, const ZaSkinCoordState& state, size_t at);
  int learnTextureNumber(const ZaWFSkinFile& skin, ZaSkinImportContext& context, size_t at);

  const ZaModel* model_ = nullptr;
  const ZaWFSkinFile* skin_ = nullptr;
  const ZaSkinImportContext* context_ = nullptr;
  bool localCoordinates_ = false;
  float scale_ = 0.0f;
  ZtCoordSystem coordSystem_;

  // Held, so that its buffer stays the same text while it is compared by
  // address.
  ZtStr lastName_;
  ZaSkinImportGroup* last_ = nullptr;
  ZaSkinImportGroup* nullName_ = nullptr;
  std::unordered_map<std::string, ZaSkinImportGroup*> byText_;

  class KnownPosition {
   public:
    ZtPoint position;
    int known = 0;
  };
  std::vector<KnownPosition> positions_;
  // 0 where not yet known.
  std::vector<int> textureNumbers_;
};

// What the face and surface imports need beside the context: whether
// positions are carried into the body's own frame, the scale factor, and the
// coordinate system that does it (identity unless local is set); the
// material groups the faces resolved to and the buffers a face is built in,
// reused from face to face.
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
  ZaSkinPassCache pass;
  // The faces a pass over the whole skin has still to import, this one
  // included (0 when unknown): the first group buffers to receive a polygon
  // are sized for all of them, as many corners each as that polygon, and
  // the number is set to 0.
  size_t facesAhead = 0;
  std::vector<ZtPoint> cornerPositions;
  std::vector<int> cornerIndices;
  std::vector<int> cornerNumbers;
  std::vector<ZaMDTVertexIndex> cornerTexturedNumbers;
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

#endif

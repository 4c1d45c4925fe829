#include "tool/ZaTextureMatch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The texture coordinates of a corner, or null when its index lies outside
// the geometry's array.
const ZaTextureCoords* CornerCoords(const ZaMDGeometry& geometry, const ZaMDTVertexIndex& corner)
{
    int i = corner.textureCoordinate;
    if (i < 1 || i > geometry.textureCoordinates.count()) return nullptr;
    return &geometry.textureCoordinates[i - 1];
}

// The bits of a coordinate as equality sees it: both zeros are one value.
uint32_t EqualityBits(float f)
{
    if (f == 0.0f) f = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A hash of the corner count and the corner coordinates in order. False
// when a corner has no coordinates or one that is not a number: such a
// polygon equals no other.
bool PolygonKey(const ZaMDGeometry& geometry, const ZaMDTVertexIndex* corners, int count,
                uint64_t& key)
{
    uint64_t h = 1469598103934665603ull ^ uint64_t(uint32_t(count));
    for (int c = 0; c < count; ++c) {
        const ZaTextureCoords* t = CornerCoords(geometry, corners[c]);
        if (!t || std::isnan(t->u) || std::isnan(t->v)) return false;
        uint64_t pair = (uint64_t(EqualityBits(t->u)) << 32) | EqualityBits(t->v);
        h ^= pair;
        h *= 1099511628211ull;
        h ^= h >> 29;
    }
    key = h;
    return true;
}

bool SameCorners(const ZaMDGeometry& neutral, const ZaMDTVertexIndex* a,
                 const ZaMDGeometry& blend, const ZaMDTVertexIndex* b, int count)
{
    for (int c = 0; c < count; ++c) {
        const ZaTextureCoords* ta = CornerCoords(neutral, a[c]);
        const ZaTextureCoords* tb = CornerCoords(blend, b[c]);
        if (!ta || !tb || !(ta->u == tb->u) || !(ta->v == tb->v)) return false;
    }
    return true;
}

// The keys of a polygon list worked out a few polygons ahead of their use,
// in a ring; each key is handed to fetch as it is made, so that what the
// key leads to is on its way from memory by the time it is needed.
template <class Fetch>
class KeysAhead {
  public:
    static constexpr int kAhead = 16;

    KeysAhead(const ZaMDGeometry& geometry, const ZaMDTIndexList& polygons, Fetch fetch)
        : geometry_(geometry), polygons_(polygons), fetch_(fetch) {}

    // Works out the key of polygon p.
    void make(int p)
    {
        int length = 0;
        const ZaMDTVertexIndex* corners = polygons_.sequence(p, &length);
        keyed_[p % kAhead] = PolygonKey(geometry_, corners, length, keys_[p % kAhead]);
        if (keyed_[p % kAhead]) fetch_(keys_[p % kAhead]);
    }
    // Polygon p's key, made within the last kAhead calls; false when the
    // polygon has none.
    bool key(int p, uint64_t& key) const
    {
        key = keys_[p % kAhead];
        return keyed_[p % kAhead];
    }

  private:
    const ZaMDGeometry& geometry_;
    const ZaMDTIndexList& polygons_;
    Fetch fetch_;
    uint64_t keys_[kAhead] = {};
    bool keyed_[kAhead] = {};
};

// The textured polygons of one blend group by key. A slot holds a key and
// the first polygon with it; later polygons of the same key follow in list
// order through next_, so the first equal candidate is the first match of a
// scan through the list. A lookup touches one slot for the key.
class PolygonIndex {
  public:
    PolygonIndex(const ZaMDGeometry& geometry, const ZaMDTIndexList& polygons)
        : geometry_(geometry), polygons_(polygons)
    {
        const int n = polygons.sequenceCount() > 0 ? polygons.sequenceCount() : 0;
        size_t size = 16;
        while (size < size_t(n) * 2) size *= 2;
        mask_ = size - 1;
        slots_.assign(size, Slot{0, -1});
        next_.assign(size_t(n), -1);
        // Walking the list backwards and putting each polygon in front of
        // those of its key leaves every chain in list order.
        // Keys are worked out ahead, so that their slots are on their way
        // from memory by the time they are filled.
        auto fetch = [this](uint64_t key) { prefetch(key); };
        KeysAhead<decltype(fetch)> keys(geometry, polygons, fetch);
        constexpr int kAhead = KeysAhead<decltype(fetch)>::kAhead;
        for (int q = n - 1; q >= 0 && q >= n - kAhead; --q) keys.make(q);
        for (int q = n - 1; q >= 0; --q) {
            uint64_t key;
            const bool hasKey = keys.key(q, key);
            if (q - kAhead >= 0) keys.make(q - kAhead);
            if (!hasKey) continue;
            Slot& slot = slots_[Find(key)];
            if (slot.first != -1) next_[size_t(q)] = slot.first;
            slot.key = key;
            slot.first = q;
        }
    }

    // The slot of the key: the one holding it, or the empty one where it
    // would go.
    size_t Find(uint64_t key) const
    {
        size_t at = Home(key);
        while (slots_[at].first != -1 && slots_[at].key != key) at = (at + 1) & mask_;
        return at;
    }

    // Brings the key's slot towards the cache ahead of its lookup.
    void prefetch(uint64_t key) const { __builtin_prefetch(&slots_[Home(key)]); }

    // The first blend polygon of the key, -1 when none; its corners are
    // brought towards the cache.
    int first(uint64_t key) const
    {
        int q = slots_[Find(key)].first;
        if (q != -1) {
            int length = 0;
            __builtin_prefetch(polygons_.sequence(q, &length));
        }
        return q;
    }

    // The first blend polygon from q on in its key's chain that equals the
    // neutral one, or null.
    const ZaMDTVertexIndex* find(const ZaMDGeometry& neutral, const ZaMDTVertexIndex* corners,
                                 int count, int q) const
    {
        for (; q != -1; q = next_[size_t(q)]) {
            int length = 0;
            const ZaMDTVertexIndex* candidate = polygons_.sequence(q, &length);
            if (length == count && SameCorners(neutral, corners, geometry_, candidate, count))
                return candidate;
        }
        return nullptr;
    }

  private:
    class Slot {
      public:
        uint64_t key;
        int first;  // -1: empty
    };

    // Keys of neighbouring polygons share most of their bits; every key
    // bit is mixed into the slot so that probe runs stay short.
    size_t Home(uint64_t key) const
    {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        key *= 0xc4ceb9fe1a85ec53ull;
        key ^= key >> 33;
        return size_t(key) & mask_;
    }

    const ZaMDGeometry& geometry_;
    const ZaMDTIndexList& polygons_;
    std::vector<Slot> slots_;
    std::vector<int> next_;
    size_t mask_ = 0;
};

// A material name as a map key; the null name is a key of its own.
std::pair<bool, std::string> MaterialKey(const ZtStr& material)
{
    return {material.isNull(), material.cStr()};
}

// The body's first geometry, or null.
ZaMDGeometry* FirstGeometry(const ZaModelData& modelData, const ZtStr& bodyName, int* count)
{
    ZtList<ZaMDGeometry*> found;
    modelData.findGeometries(found, bodyName);
    *count = int(found.count());
    return found.count() > 0 ? *found[0] : nullptr;
}

constexpr int kUnpaired = INT_MIN;

} // namespace

int ZaMatchTexturedPolygons(ZaModelData& modelData, int blendBodyId)
{
    const ZaMDBody* blendBody = modelData.findBodyById(blendBodyId);
    if (!blendBody) return 0;
    int blendGeometries = 0;
    const ZaMDGeometry* blend = FirstGeometry(modelData, blendBody->name, &blendGeometries);
    if (!blend) return 0;
    const ZaMDBody* neutralBody = modelData.findBodyById(1);
    if (!neutralBody) return 0;
    int neutralGeometries = 0;
    const ZaMDGeometry* neutral = FirstGeometry(modelData, neutralBody->name, &neutralGeometries);
    if (!neutral || neutralGeometries != 1) return 0;

    ZaMDVertices* blendSet = modelData.findVertices(blend->verticesName);
    const int count = blendSet ? blendSet->coordinates.count() : 0;

    // The partner of a material is its first group in the neutral geometry.
    std::map<std::pair<bool, std::string>, const ZaMDMaterialGroup*> partners;
    for (ZtList<ZaMDMaterialGroup*>::ConstRange r(neutral->materialGroups); !r.atEnd(); r.next())
        if (*r) partners.emplace(MaterialKey((*r)->material), *r);

    // Slot k holds the neutral vertex of blend vertex k; pairs of blend
    // vertices outside the set have no slot and are only counted.
    std::vector<int> pairs(size_t(count) + 1, kUnpaired);
    bool paired = false;

    for (ZtList<ZaMDMaterialGroup*>::ConstRange r(blend->materialGroups); !r.atEnd(); r.next()) {
        const ZaMDMaterialGroup* group = *r;
        if (!group) continue;
        auto found = partners.find(MaterialKey(group->material));
        if (found == partners.end()) continue;
        const ZaMDTIndexList& neutralPolygons = found->second->texturedPolygons;
        if (neutralPolygons.isEmpty()) continue;

        PolygonIndex index(*blend, group->texturedPolygons);
        // Each polygon's key is worked out well ahead and its slot fetched;
        // its first candidate is read from the slot a little later and that
        // candidate's corners fetched; by the time the polygon is compared,
        // both have come from memory.
        auto fetch = [&index](uint64_t key) { index.prefetch(key); };
        KeysAhead<decltype(fetch)> keys(*neutral, neutralPolygons, fetch);
        constexpr int kSlotAhead = KeysAhead<decltype(fetch)>::kAhead;
        constexpr int kCandidateAhead = kSlotAhead / 2;
        const int polygons = neutralPolygons.sequenceCount();
        int candidates[kSlotAhead];
        auto candidateOf = [&](int p) {
            uint64_t key;
            candidates[p % kSlotAhead] = keys.key(p, key) ? index.first(key) : -1;
        };
        for (int p = 0; p < kSlotAhead && p < polygons; ++p) keys.make(p);
        for (int p = 0; p < kCandidateAhead && p < polygons; ++p) candidateOf(p);
        for (int p = 0; p < polygons; ++p) {
            int length = 0;
            const ZaMDTVertexIndex* corners = neutralPolygons.sequence(p, &length);
            const int candidate = candidates[p % kSlotAhead];
            if (p + kCandidateAhead < polygons) candidateOf(p + kCandidateAhead);
            if (p + kSlotAhead < polygons) keys.make(p + kSlotAhead);
            const ZaMDTVertexIndex* match = index.find(*neutral, corners, length, candidate);
            if (!match) return p + 1;
            for (int c = 0; c < length; ++c) {
                paired = true;
                int from = match[c].vertex;
                if (from < 1 || from > count) continue;
                if (pairs[size_t(from)] == kUnpaired) pairs[size_t(from)] = corners[c].vertex;
            }
        }
    }
    if (!paired || !blendSet) return 0;

    ZaMDVertices rebuilt;
    rebuilt.name = blendSet->name;
    rebuilt.coordinates.resize(count);
    for (int k = 0; k < count; ++k) rebuilt.coordinates[k] = ZtPoint(0.0f, 0.0f, 0.0f);
    for (int k = 1; k <= count; ++k) {
        int to = pairs[size_t(k)];
        if (to >= 1 && to <= count) rebuilt.coordinates[to - 1] = blendSet->coordinates[k - 1];
    }
    ZtStr name = rebuilt.name;
    modelData.removeVertices(name);
    modelData.addVertices(rebuilt);
    return 0;
}

void MatchByTextureCoordinates(ZaModelData& modelData, int blendBodyId)
{
    int unmatched = ZaMatchTexturedPolygons(modelData, blendBodyId);
    if (unmatched != 0) ZaReportUnmatchedPolygon(unmatched);
}

void ZaReportUnmatchedPolygon(int unmatched)
{
    std::cerr << "Error: No match for neutral textured polygon " << unmatched << ".\n";
    std::exit(1);
}

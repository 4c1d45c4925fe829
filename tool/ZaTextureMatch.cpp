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

// The textured polygons of one blend group by key; equal keys keep the
// polygons in list order, so the first equal candidate is the first match
// of a scan through the list.
class PolygonIndex {
  public:
    PolygonIndex(const ZaMDGeometry& geometry, const ZaMDTIndexList& polygons)
        : geometry_(geometry), polygons_(polygons)
    {
        const int n = polygons.sequenceCount();
        entries_.reserve(size_t(n > 0 ? n : 0));
        for (int q = 0; q < n; ++q) {
            int length = 0;
            const ZaMDTVertexIndex* corners = polygons.sequence(q, &length);
            uint64_t key;
            if (PolygonKey(geometry, corners, length, key)) entries_.emplace_back(key, q);
        }
        std::sort(entries_.begin(), entries_.end());
        // Each distinct key leads straight to its first entry, so a lookup
        // is one probe rather than a binary search through the whole list.
        size_t size = 16;
        while (size < entries_.size() * 2) size *= 2;
        mask_ = size - 1;
        slots_.assign(size, -1);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (i > 0 && entries_[i].first == entries_[i - 1].first) continue;
            size_t at = Slot(entries_[i].first);
            while (slots_[at] != -1) at = (at + 1) & mask_;
            slots_[at] = int(i);
        }
    }

    // The first blend polygon equal to the neutral one, or null.
    const ZaMDTVertexIndex* find(const ZaMDGeometry& neutral, const ZaMDTVertexIndex* corners,
                                 int count) const
    {
        uint64_t key;
        if (!PolygonKey(neutral, corners, count, key)) return nullptr;
        size_t slot = Slot(key);
        while (slots_[slot] != -1 && entries_[size_t(slots_[slot])].first != key)
            slot = (slot + 1) & mask_;
        if (slots_[slot] == -1) return nullptr;
        auto at = entries_.begin() + slots_[slot];
        for (; at != entries_.end() && at->first == key; ++at) {
            int length = 0;
            const ZaMDTVertexIndex* candidate = polygons_.sequence(at->second, &length);
            if (length == count && SameCorners(neutral, corners, geometry_, candidate, count))
                return candidate;
        }
        return nullptr;
    }

  private:
    size_t Slot(uint64_t key) const { return size_t((key ^ (key >> 32)) * 0x9E3779B97F4A7C15ull >> 17) & mask_; }

    const ZaMDGeometry& geometry_;
    const ZaMDTIndexList& polygons_;
    std::vector<std::pair<uint64_t, int>> entries_;
    std::vector<int> slots_;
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
        for (int p = 0; p < neutralPolygons.sequenceCount(); ++p) {
            int length = 0;
            const ZaMDTVertexIndex* corners = neutralPolygons.sequence(p, &length);
            const ZaMDTVertexIndex* match = index.find(*neutral, corners, length);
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

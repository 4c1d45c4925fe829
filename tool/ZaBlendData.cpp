#include "tool/ZaBlendData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtThread.h"
#include "modelfiles/ZaMDVertices.h"

namespace {

void PostMissingVertices(const ZtStr& name)
{
    ZtStr text("Could not find vertices named \"");
    text += name;
    text += "\".";
    ZtPostErrorText(text);
}

// The differences of one slider set to the neutral one that are longer than
// 0.01, or null when there are none. Which are kept is settled first, so
// that the array is sized once.
std::unique_ptr<ZaMDBlendVEffects> Differences(const ZaMDVertices& neutral,
                                               const ZaMDVertices& slider)
{
    const int count = neutral.coordinates.count();
    std::vector<char> keep(size_t(count), 0);
    int kept = 0;
    for (int v = 0; v < count; ++v) {
        const ZtPoint& from = neutral.coordinates[v];
        const ZtPoint& to = slider.coordinates[v];
        float dx = to.x - from.x;
        float dy = to.y - from.y;
        float dz = to.z - from.z;
        float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A length that is not a number fails the comparison and is
        // dropped with the short ones.
        if (double(length) > 0.01) {
            keep[size_t(v)] = 1;
            ++kept;
        }
    }
    if (kept == 0) return nullptr;

    auto effect = std::make_unique<ZaMDBlendVEffects>();
    effect->vectors.resize(kept);
    int at = 0;
    for (int v = 0; v < count; ++v) {
        if (!keep[size_t(v)]) continue;
        const ZtPoint& from = neutral.coordinates[v];
        const ZtPoint& to = slider.coordinates[v];
        ZaMDBlendVEffects::Vector& vector = effect->vectors[at++];
        vector.dx = to.x - from.x;
        vector.dy = to.y - from.y;
        vector.dz = to.z - from.z;
        vector.index = v + 1;
    }
    return effect;
}

} // namespace

void GenerateBlendData(ZaModelData& modelData, const ZtStr& bodyName,
                       const ZaMDSliderGroup& sliderGroup, ZtList<ZtStr>& objPaths,
                       const ZtDArray<ZtStr>& sliderNames)
{
    std::cerr << "Generating blend data.\n";

    ZtStr neutralName = ZaMDVerticesName(bodyName);
    ZaMDVertices* neutral = modelData.findVertices(neutralName);
    if (!neutral) {
        PostMissingVertices(neutralName);
        return;
    }
    const int count = neutral->coordinates.count();
    const int sliders = sliderGroup.sliders.count();

    // The sets are looked up here; the differences of every set of the
    // right size are worked out on several threads, reading the sets only.
    std::vector<const ZaMDVertices*> sets(size_t(sliders > 0 ? sliders : 0), nullptr);
    for (int j = 0; j < sliders; ++j) {
        ZtStr sliderName = j < sliderNames.count() ? sliderNames[j] : ZtStr();
        sets[size_t(j)] = modelData.findVertices(ZaMDVerticesName(sliderName));
    }
    std::vector<std::unique_ptr<ZaMDBlendVEffects>> effects(sets.size());
    std::atomic<int> next{0};
    auto work = [&] {
        for (int j = next++; j < sliders; j = next++) {
            const ZaMDVertices* set = sets[size_t(j)];
            if (set && set->coordinates.count() == count)
                effects[size_t(j)] = Differences(*neutral, *set);
        }
    };
    const unsigned threads = ZtThread::usefulCount(sliders, 8);
    std::vector<std::unique_ptr<ZtThread>> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        auto helper = std::make_unique<ZtThread>();
        if (!helper->start(work)) break;
        helpers.push_back(std::move(helper));
    }
    work();
    for (std::unique_ptr<ZtThread>& helper : helpers) helper->join();

    // The slider's OBJ path walks along with the sliders; the first entry is
    // the neutral file.
    ZtList<ZtStr>::Range paths(objPaths);
    if (!paths.atEnd()) paths.next();

    for (int j = 0; j < sliders; ++j) {
        const ZaMDVertices* slider = sets[size_t(j)];
        if (!slider) {
            ZtStr sliderName = j < sliderNames.count() ? sliderNames[j] : ZtStr();
            PostMissingVertices(ZaMDVerticesName(sliderName));
            return;
        }
        if (slider->coordinates.count() != count) {
            std::ostringstream text;
            text << "Wrong number of vertices (" << slider->coordinates.count() << ") in file \""
                 << (paths.atEnd() ? "" : paths->cStr()) << "\".  Should be " << count
                 << " vertices.";
            ZtPostErrorText(ZtStr(text.str().c_str()));
            return;
        }
        if (!paths.atEnd()) paths.next();
        std::unique_ptr<ZaMDBlendVEffects>& effect = effects[size_t(j)];
        if (!effect) continue;

        effect->sliderGroup = sliderGroup.name;
        effect->sliderName = sliderGroup.sliders[j];
        auto* block = new ZaMDVEffects;
        block->blendEffects.append(effect.release());
        neutral->effects.append(block);
    }
}

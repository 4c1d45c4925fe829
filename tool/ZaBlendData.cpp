#include "tool/ZaBlendData.h"

#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include "foundation/ZtError.h"
#include "modelfiles/ZaMDVertices.h"

namespace {

void PostMissingVertices(const ZtStr& name)
{
    ZtStr text("Could not find vertices named \"");
    text += name;
    text += "\".";
    ZtPostErrorText(text);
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

    // The slider's OBJ path walks along with the sliders; the first entry is
    // the neutral file.
    ZtList<ZtStr>::Range paths(objPaths);
    if (!paths.atEnd()) paths.next();

    const int sliders = sliderGroup.sliders.count();
    std::vector<char> keep;
    for (int j = 0; j < sliders; ++j) {
        ZtStr sliderName = j < sliderNames.count() ? sliderNames[j] : ZtStr();
        ZtStr setName = ZaMDVerticesName(sliderName);
        const ZaMDVertices* slider = modelData.findVertices(setName);
        if (!slider) {
            PostMissingVertices(setName);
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

        // Which differences are kept is settled first, so that the effect's
        // array is sized once and the block is built where it stays.
        keep.assign(size_t(count), 0);
        int kept = 0;
        for (int v = 0; v < count; ++v) {
            const ZtPoint& from = neutral->coordinates[v];
            const ZtPoint& to = slider->coordinates[v];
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
        if (!paths.atEnd()) paths.next();
        if (kept == 0) continue;

        auto* effect = new ZaMDBlendVEffects;
        effect->sliderGroup = sliderGroup.name;
        effect->sliderName = sliderGroup.sliders[j];
        effect->vectors.resize(kept);
        int at = 0;
        for (int v = 0; v < count; ++v) {
            if (!keep[size_t(v)]) continue;
            const ZtPoint& from = neutral->coordinates[v];
            const ZtPoint& to = slider->coordinates[v];
            ZaMDBlendVEffects::Vector& vector = effect->vectors[at++];
            vector.dx = to.x - from.x;
            vector.dy = to.y - from.y;
            vector.dz = to.z - from.z;
            vector.index = v + 1;
        }
        auto* block = new ZaMDVEffects;
        block->blendEffects.append(effect);
        neutral->effects.append(block);
    }
}

#include "wavefront/ZaImportFace.h"

#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtSStream.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "wavefront/ZaImportMaterial.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

bool SamePosition(const ZtPoint& a, const ZtPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The group of the face's material: resolved through ZaImportMaterial the
// first time a name comes, taken from the cache after that.
ZaSkinImportGroup& FaceGroup(ZaModel& model, ZaSkinCoordState& state, ZaWFSkinFile& skin,
                             const ZtStr& name)
{
    if (ZaSkinImportGroup* cached = state.pass.findGroup(name))
        return *cached;
    ZaSkinImportContext& context = state.context;
    int materialId = ZaImportMaterial(model, *context.modelData, skin, name, nullptr);
    ZaMaterial* material = model.findMaterial(materialId);
    ZaSkinImportGroup& group = context.materialGroup(material ? material->name : ZtStr());
    // Without a material in the model (its allocation failed) the next face
    // of the name tries again, as it always did.
    if (material)
        state.pass.rememberGroup(name, &group);
    return group;
}

}  // namespace

void ZaImportFaceElement(ZaModel& model, ZaSkinCoordState& state, ZaWFSkinFile& skin,
                         const ZaWFElement& element, bool removeDuplicates, bool reportRemovals)
{
    const int objVertices = int(skin.vertices.size());
    int count = element.vertexIndices.count();
    if (element.vertexCount < count)
        count = element.vertexCount > 0 ? element.vertexCount : 0;
    const bool hasTexture = !element.textureIndices.isEmpty();
    const int* vertexIndices = element.vertexIndices.data();

    // An index the OBJ file does not hold would read past its vertices; such
    // a face is not imported.
    for (int i = 0; i < count; ++i) {
        int index = vertexIndices[i];
        if (index < 1 || index > objVertices)
            return;
    }

    ZaSkinPassCache& pass = state.pass;
    pass.check(model, skin, state);

    // The scaled (and carried) position of every corner, and the corners
    // kept, by their place in the element.
    std::vector<ZtPoint>& positions = state.cornerPositions;
    std::vector<int>& kept = state.cornerIndices;
    positions.resize(size_t(count));
    kept.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        positions[size_t(i)] = pass.position(skin, state, vertexIndices[i]);
        kept[size_t(i)] = i;
    }

    if (removeDuplicates && count > 0) {
        size_t keptCount = 0;
        int firstRemoved = count;
        for (int i = 0; i < count; ++i) {
            if (keptCount > 0 &&
                SamePosition(positions[size_t(i)], positions[size_t(kept[keptCount - 1])])) {
                if (firstRemoved == count) firstRemoved = i;
                continue;
            }
            kept[keptCount++] = i;
        }
        // A lone corner left is its own first and last: it goes as well,
        // unless its position is not a number.
        if (keptCount > 0 && SamePosition(positions[size_t(kept[keptCount - 1])],
                                          positions[size_t(kept[0])])) {
            if (kept[keptCount - 1] < firstRemoved) firstRemoved = kept[keptCount - 1];
            --keptCount;
        }
        if (firstRemoved < count && reportRemovals) {
            const ZaWFVertex& v = *skin.vertices[size_t(vertexIndices[firstRemoved] - 1)];
            ZtOSStream indices;
            for (int i = 0; i < count; ++i)
                indices << vertexIndices[i] << ' ';
            ZtStr text = indices.str();
            ZtPostWarning("Duplicate vertex position of %g,%g,%g removed from polygon.  "
                          "Offending OBJ (f)ace element has these vertex indices: %s\n",
                          double(v.x), double(v.y), double(v.z), text.cStr());
        }
        kept.resize(keptCount);
    }

    if (kept.size() < 3) {
        if (reportRemovals)
            ZtPostWarning("Degenerate polygon removed.");
        return;
    }

    ZaSkinImportContext& context = state.context;
    ZaSkinImportGroup& group = FaceGroup(model, state, skin, element.material);

    // Every texture index of the element counts, those of dropped corners
    // included: one outside the file's texture vertices makes the polygon plain.
    const int textureCount = element.textureIndices.count();
    const int* textureIndices = element.textureIndices.data();
    bool textured = hasTexture && textureCount >= count;
    const int objTextures = int(skin.textureVertices.size());
    for (int i = 0; textured && i < textureCount; ++i)
        if (textureIndices[i] < 1 || textureIndices[i] > objTextures)
            textured = false;

    if (textured) {
        std::vector<ZaMDTVertexIndex>& numbers = state.cornerTexturedNumbers;
        numbers.resize(kept.size());
        for (size_t k = 0; k < kept.size(); ++k) {
            const int i = kept[k];
            numbers[k].vertex = context.vertexNumber(vertexIndices[i], positions[size_t(i)]);
            numbers[k].textureCoordinate = pass.textureNumber(skin, context, textureIndices[i]);
        }
        group.addTexturedPolygon(numbers.data(), int(numbers.size()));
    } else {
        std::vector<int>& numbers = state.cornerNumbers;
        numbers.resize(kept.size());
        for (size_t k = 0; k < kept.size(); ++k) {
            const int i = kept[k];
            numbers[k] = context.vertexNumber(vertexIndices[i], positions[size_t(i)]);
        }
        group.addPolygon(numbers.data(), int(numbers.size()));
    }
}

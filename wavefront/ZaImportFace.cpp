#include "wavefront/ZaImportFace.h"

#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtSStream.h"
#include "wavefront/ZaImportMaterial.h"
#include "wavefront/ZaImportSkin.h"
#include "wavefront/ZaWFSkinFile.h"

namespace {

bool SamePosition(const ZtPoint& a, const ZtPoint& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

class Corner {
  public:
    ZtPoint position;
    int objIndex;
    int textureIndex;
};

}  // namespace

void ZaImportFaceElement(ZaModel& model, ZaSkinCoordState& state, ZaWFSkinFile& skin,
                         const ZaWFElement& element, bool removeDuplicates, bool reportRemovals)
{
    const int objVertices = int(skin.vertices.size());
    int count = element.vertexIndices.count();
    if (element.vertexCount < count)
        count = element.vertexCount > 0 ? element.vertexCount : 0;
    const bool hasTexture = !element.textureIndices.isEmpty();

    // An index the OBJ file does not hold would read past its vertices; such
    // a face is not imported.
    for (int i = 0; i < count; ++i) {
        int index = element.vertexIndices[i];
        if (index < 1 || index > objVertices)
            return;
    }

    // Reused from face to face: the import runs once per polygon.
    static thread_local std::vector<Corner> corners;
    corners.clear();
    for (int i = 0; i < count; ++i) {
        const ZaWFVertex& v = *skin.vertices[size_t(element.vertexIndices[i] - 1)];
        Corner corner;
        corner.position = ZtPoint(state.scale * v.x, state.scale * v.y, state.scale * v.z);
        if (state.localCoordinates) {
            ZtPoint local;
            ZtPointTimesCoordSystem(local, corner.position, state.coordSystem);
            corner.position = local;
        }
        corner.objIndex = element.vertexIndices[i];
        corner.textureIndex = hasTexture && i < element.textureIndices.count()
                                  ? element.textureIndices[i]
                                  : 0;
        corners.push_back(corner);
    }

    if (removeDuplicates && !corners.empty()) {
        // Positions of the kept corners in the element's order.
        static thread_local std::vector<size_t> kept;
        kept.clear();
        size_t firstRemoved = corners.size();
        for (size_t i = 0; i < corners.size(); ++i) {
            if (!kept.empty() && SamePosition(corners[i].position, corners[kept.back()].position)) {
                if (firstRemoved == corners.size()) firstRemoved = i;
                continue;
            }
            kept.push_back(i);
        }
        // A lone corner left is its own first and last: it goes as well,
        // unless its position is not a number.
        if (!kept.empty() &&
            SamePosition(corners[kept.back()].position, corners[kept.front()].position)) {
            if (kept.back() < firstRemoved) firstRemoved = kept.back();
            kept.pop_back();
        }
        if (firstRemoved < corners.size()) {
            if (reportRemovals) {
                const ZaWFVertex& v = *skin.vertices[size_t(corners[firstRemoved].objIndex - 1)];
                ZtOSStream indices;
                for (int i = 0; i < count; ++i)
                    indices << element.vertexIndices[i] << ' ';
                ZtStr text = indices.str();
                ZtPostWarning("Duplicate vertex position of %g,%g,%g removed from polygon.  "
                              "Offending OBJ (f)ace element has these vertex indices: %s\n",
                              double(v.x), double(v.y), double(v.z), text.cStr());
            }
            // Kept positions only grow, so the corners close up in place.
            for (size_t k = 0; k < kept.size(); ++k)
                corners[k] = corners[kept[k]];
            corners.resize(kept.size());
        }
    }

    if (corners.size() < 3) {
        if (reportRemovals)
            ZtPostWarning("Degenerate polygon removed.");
        return;
    }

    ZaSkinImportContext& context = state.context;
    int materialId = ZaImportMaterial(model, *context.modelData, skin, element.material, nullptr);
    ZtStr materialName = ZaModelMaterialName(model, materialId);

    // Every texture index of the element counts, those of dropped corners
    // included: one outside the file's texture vertices makes the polygon plain.
    bool textured = hasTexture && element.textureIndices.count() >= count;
    const int objTextures = int(skin.textureVertices.size());
    for (int i = 0; textured && i < element.textureIndices.count(); ++i)
        if (element.textureIndices[i] < 1 || element.textureIndices[i] > objTextures)
            textured = false;

    ZaSkinImportGroup& group = context.materialGroup(materialName);
    if (textured) {
        static thread_local std::vector<ZaMDTVertexIndex> numbers;
        numbers.resize(corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            numbers[i].vertex = context.vertexNumber(corners[i].objIndex, corners[i].position);
            const ZaWFVertex& t = *skin.textureVertices[size_t(corners[i].textureIndex - 1)];
            numbers[i].textureCoordinate = context.textureNumber(t.x, t.y);
        }
        group.addTexturedPolygon(numbers.data(), int(numbers.size()));
    } else {
        static thread_local std::vector<int> numbers;
        numbers.resize(corners.size());
        for (size_t i = 0; i < corners.size(); ++i)
            numbers[i] = context.vertexNumber(corners[i].objIndex, corners[i].position);
        group.addPolygon(numbers.data(), int(numbers.size()));
    }
}

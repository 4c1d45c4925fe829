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

// The corners to expect of each face still to come, from the first face of
// a group: a large first polygon says nothing about the rest, and the
// buffers grow by themselves beyond what is reserved.
size_t CornersToReserve(size_t firstCorners)
{
    return firstCorners < 4 ? firstCorners : 4;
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

    // The scratch buffers only ever grow; the face works on their first
    // count places.
    const size_t corners = size_t(count);
    if (state.cornerPositions.size() < corners) {
        state.cornerPositions.resize(corners);
        state.cornerIndices.resize(corners);
        state.cornerNumbers.resize(corners);
        state.cornerTexturedNumbers.resize(corners);
    }
    // The scaled (and carried) position of every corner, and the corners
    // kept, by their place in the element.
    ZtPoint* positions = state.cornerPositions.data();
    int* kept = state.cornerIndices.data();
    size_t keptCount = corners;
    for (size_t i = 0; i < corners; ++i) {
        positions[i] = pass.position(skin, state, vertexIndices[i]);
        kept[i] = int(i);
    }

    if (removeDuplicates && count > 0) {
        keptCount = 0;
        int firstRemoved = count;
        for (int i = 0; i < count; ++i) {
            if (keptCount > 0 && SamePosition(positions[i], positions[kept[keptCount - 1]])) {
                if (firstRemoved == count) firstRemoved = i;
                continue;
            }
            kept[keptCount++] = i;
        }
        // A lone corner left is its own first and last: it goes as well,
        // unless its position is not a number.
        if (keptCount > 0 && SamePosition(positions[kept[keptCount - 1]], positions[kept[0]])) {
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
    }

    if (keptCount < 3) {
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
        ZaMDTVertexIndex* numbers = state.cornerTexturedNumbers.data();
        for (size_t k = 0; k < keptCount; ++k) {
            const int i = kept[k];
            numbers[k].vertex = context.vertexNumber(vertexIndices[i], positions[i]);
            numbers[k].textureCoordinate = pass.textureNumber(skin, context, textureIndices[i]);
        }
        if (state.facesAhead != 0 && group.texturedLengths.capacity() == 0) {
            group.reserveTextured(state.facesAhead, state.facesAhead * CornersToReserve(keptCount));
            state.facesAhead = 0;
        }
        group.addTexturedPolygon(numbers, int(keptCount));
    } else {
        int* numbers = state.cornerNumbers.data();
        for (size_t k = 0; k < keptCount; ++k) {
            const int i = kept[k];
            numbers[k] = context.vertexNumber(vertexIndices[i], positions[i]);
        }
        if (state.facesAhead != 0 && group.polygonLengths.capacity() == 0) {
            group.reservePlain(state.facesAhead, state.facesAhead * CornersToReserve(keptCount));
            state.facesAhead = 0;
        }
        group.addPolygon(numbers, int(keptCount));
    }
}

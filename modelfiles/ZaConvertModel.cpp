/*
 * Turns bodies, materials, vertices and geometry of the runtime model into the records of a
 * ZaModelData. Helpers build heap records of one kind, which are gathered in a growing array and
 * passed together to ZaMDHandOver with the target list. Vertices and geometry of a body are tied
 * by its ZaMDBodyMesh: both records have to come from the same mesh, because the geometry names
 * vertices by their place in it. Mesh numbers count from 0 and the numbers in the records from 1.
 * The entry points convert a whole model, one body with what it uses, or single parts.
 */
#include "modelfiles/ZaConvertModel.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtEulerAngles.h"
#include "foundation/geometry/ZtMatrix3.h"
#include "model/ZaBody.h"
#include "model/ZaBone.h"
#include "model/ZaMDSliderGroup.h"
#include "model/ZaMaterial.h"
#include "model/ZaModel.h"
#include "model/ZaPolygon.h"
#include "model/ZaTriangleMesh.h"
#include "modelfiles/ZaMDBodyMesh.h"
#include "modelfiles/ZaModelData.h"

namespace {

ZtStr ReferenceName(const ZtStr& name)
{
    return ZaMDBodyReferenceName(name);
}

std::map<int, const ZaMaterial*> MaterialsById(const ZaModel& model)
{
    std::map<int, const ZaMaterial*> byId;
    // emplace does not replace an entry, so when two materials share an id the first one in the
    // list wins.
    for (ZtList<ZaMaterial*>::ConstRange r(model.materials); !r.atEnd(); r.next())
        if (*r != nullptr) byId.emplace((*r)->id, *r);
    return byId;
}

ZaMDBody* NewBodyRecord(const ZaGenericBody& body)
{
    ZaMDBody* record = new ZaMDBody;
    record->name = body.name();
    record->id = body.id();
    ZtCoordSystem transform;
    body.getTransform(transform);
    record->coordinateSystem.translation = transform.translation();
    record->coordinateSystem.rotationOrder = ZaMDDefaultRotationOrder();
    const int order[3] = {3, 2, 1};
    float angles[3] = {0.0f, 0.0f, 0.0f};
    ZtCoordSystemToEuler(angles, order, transform);
    // Adding 0 turns a negative zero into zero, which is written "0".
    record->coordinateSystem.rotation = ZtPoint(angles[0] + 0.0f, angles[1] + 0.0f, angles[2] + 0.0f);
    // The parent is named by its reference name, with blanks replaced, while the body's own name
    // above is stored unchanged. A body with a nonzero parent id but no parent object leaves
    // parentName as the new record had it.
    if (body.parentId() == 0)
        record->parentName = "GLOBAL";
    else if (body.parent() != nullptr)
        record->parentName = ReferenceName(body.parent()->name());
    return record;
}

// Depth first, parents before children; a body met twice is written once.
void GatherSubtree(ZtGrowArray<ZaMDBody*>& records, const ZaGenericBody& top)
{
    // An explicit stack replaces recursion, so deep trees do not use up the call stack, and the
    // set also ends the walk should the links form a circle.
    std::set<const ZaGenericBody*> seen;
    std::vector<const ZaGenericBody*> stack{&top};
    while (!stack.empty()) {
        const ZaGenericBody* body = stack.back();
        stack.pop_back();
        if (body == nullptr || !seen.insert(body).second) continue;
        records.append(NewBodyRecord(*body));
        // Pushed from last to first so that child 0 is popped next. With children A and B the
        // order is body, A, everything below A, then B.
        for (int i = body->childCount() - 1; i >= 0; --i) stack.push_back(body->child(i));
    }
}

void GatherBodyTree(ZtGrowArray<ZaMDBody*>& records, const ZaModel& model)
{
    // Entry 0 is passed over, and so is any body with id 0. Each body directly below id 0 starts a
    // walk of its own; the others are reached through their parents' child links.
    for (int i = 1; i < model.bodies.count(); ++i) {
        const ZaBody* body = model.bodies[i];
        if (body != nullptr && body->id() != 0 && body->parentId() == 0) GatherSubtree(records, *body);
    }
}

ZaMDMaterial* NewMaterialRecord(const ZaMaterial& material)
{
    ZaMDMaterial* record = new ZaMDMaterial;
    ZaConvertMaterialToModelData(*record, material);
    return record;
}

ZaMDVertices* NewVerticesRecord(const ZaModel& model, const ZaBody& body, const ZaMDBodyMesh& mesh)
{
    ZaMDVertices* record = new ZaMDVertices;
    record->name = ZaMDVerticesName(ReferenceName(body.name()));
    const int n = mesh.vertices.count();
    record->coordinates.resize(n);
    for (int i = 0; i < n; ++i) {
        const ZaVertex& v = mesh.vertices[i];
        record->coordinates[i] = ZtPoint(v.x, v.y, v.z);
    }

    // A vertex's number is its place in the mesh: with sharing the mesh
    // holds one vertex per position, without it every vertex its own.
    std::map<int, ZtGrowArray<ZaMDFlexVEffects::Weight>> weights;
    // Collects weights by target body. A plain flex effect counts toward the mesh's parent, so it
    // shares a list with flex2 effects that name that same body. The vertex at index 4 with flex
    // 0.6, parent 2, and flex2 0.4 toward body 3 puts {0.6, 5} in list 2 and {0.4, 5} in list 3.
    // The map then hands the lists out by rising body id.
    for (int i = 0; i < n; ++i) {
        const ZaVertexEffects& effects = mesh.vertices[i].effects;
        for (int e = 0; e < effects.count(); ++e) {
            const Za_VertexEffect* effect = effects[e];
            if (effect == nullptr) continue;
            if (const auto* flex = dynamic_cast<const ZaVertexFlexEffect*>(effect))
                weights[mesh.parentId].append(ZaMDFlexVEffects::Weight{flex->weight, i + 1});
            else if (const auto* flex2 = dynamic_cast<const ZaVertexFlex2Effect*>(effect))
                weights[flex2->bodyId].append(ZaMDFlexVEffects::Weight{flex2->weight, i + 1});
        }
    }

    ZaMDVEffects block;
    for (auto& [id, list] : weights) {
        // The id serves as an index into model.bodies, so it is checked first. Weights toward a
        // body that is not there are left out without a message.
        if (id < 0 || id >= model.bodies.count() || model.bodies[id] == nullptr) continue;
        ZaMDFlexVEffects flex;
        flex.body = ReferenceName(model.bodies[id]->name());
        flex.weights.resize(list.count());
        for (int k = 0; k < list.count(); ++k) flex.weights[k] = list[k];
        block.addFlexEffect(flex);
    }
    ZaMDBlendVEffects blend;
    // One record with a single vector is reused for every blend effect, so group, name and vector
    // must all be set anew before each addBlendEffect call.
    blend.vectors.resize(1);
    for (int i = 0; i < n; ++i) {
        const ZaVertexEffects& effects = mesh.vertices[i].effects;
        for (int e = 0; e < effects.count(); ++e) {
            const auto* shape = dynamic_cast<const ZaVertexBlendEffect*>(effects[e]);
            if (shape == nullptr) continue;
            blend.sliderGroup = shape->sliderGroup;
            blend.sliderName = shape->sliderName;
            blend.vectors[0] = ZaMDBlendVEffects::Vector{shape->dx, shape->dy, shape->dz, i + 1};
            block.addBlendEffect(blend);
        }
    }
    // A body without usable effects gets no effect block at all, rather than an empty one.
    if (block.flexEffects.count() > 0 || block.blendEffects.count() > 0) record->addEffects(block);
    return record;
}

// Gathers sequences of one kind and hands them to the index list at once.
template <class I>
class SequenceGatherer
{
public:
    void add(const I* first, int n)
    {
        // The numbers are copied, so the caller may overwrite its buffer right after the call.
        // Adding 1 2 3 and then 4 5 6 7 leaves seven numbers in indices_ and the lengths 3 and 4.
        for (int i = 0; i < n; ++i) indices_.append(first[i]);
        lengths_.append(n);
    }
    void handTo(ZaMDPackedIndexList<I>& list)
    {
        list.appendSequences(indices_.data(), lengths_.data(), lengths_.count());
    }

private:
    // All sequences end to end, without separators; the entries of lengths_ add up to its count.
    ZtGrowArray<I> indices_;
    // One length per add call, in the same order; this alone tells where a sequence ends.
    ZtGrowArray<int> lengths_;
};

// Vertex numbers + 1 of a run of mesh numbers.
void PlainSequence(SequenceGatherer<int>& out, const ZtArray<int>& numbers, std::vector<int>& buffer)
{
    // The buffer belongs to the caller and is reused from one sequence to the next, which saves an
    // allocation for each.
    buffer.resize(std::size_t(numbers.count()));
    for (int j = 0; j < numbers.count(); ++j) buffer[std::size_t(j)] = numbers[j] + 1;
    out.add(buffer.data(), numbers.count());
}

void TexturedSequence(SequenceGatherer<ZaMDTVertexIndex>& out, const ZtArray<int>& numbers,
                      const std::vector<int>& uvNumbers, std::vector<ZaMDTVertexIndex>& buffer)
{
    const int n = numbers.count();
    buffer.resize(std::size_t(n));
    for (int j = 0; j < n; ++j) {
        // A corner beyond the listed coordinates falls back to the first table entry. Mesh number
        // 7 with coordinate number 2 becomes {8, 3}; without a coordinate number it becomes {8,
        // 1}.
        const int uv = j < int(uvNumbers.size()) ? uvNumbers[std::size_t(j)] : 0;
        buffer[std::size_t(j)] = ZaMDTVertexIndex{numbers[j] + 1, uv + 1};
    }
    out.add(buffer.data(), n);
}

ZaMDGeometry* NewGeometryRecord(const ZaBody& body, const ZaMDBodyMesh* mesh,
                                const std::map<int, const ZaMaterial*>& materialsById)
{
    // Only the mesh made from this very body numbers its elements in pool
    // order; without one, a body with geometry gets its own.
    std::unique_ptr<ZaMDBodyMesh> own;
    // The pointer own keeps the mesh alive until the record is finished. A body that has bones but
    // no geometry goes on with a null mesh, and its groups then receive bones alone.
    if (mesh == nullptr && body.hasGeometry()) {
        own = std::make_unique<ZaMDBodyMesh>(body);
        mesh = own.get();
    }

    ZaMDGeometry* record = new ZaMDGeometry;
    record->body = ReferenceName(body.name());
    if (body.hasGeometry()) record->verticesName = ZaMDVerticesName(record->body);

    const auto& polygons = body.polygons().elements();
    const auto& texturedPolygons = body.texturedPolygons().elements();
    const auto& meshes = body.triangleMeshes().elements();
    const auto& texturedMeshes = body.texturedTriangleMeshes().elements();

    // Texture coordinates in first-use order. A textured element without
    // coordinates takes (0, 0) for each corner, so that its corners still
    // name an entry of the table.
    ZaTextureCoordsTable table;
    // One list per pool entry, null entries included, so that the same i finds the polygon and its
    // numbers further down. Textured polygons are numbered before textured strips, and both use
    // one table, so equal coordinates are stored once across them.
    std::vector<std::vector<int>> polygonUvs(texturedPolygons.size());
    for (std::size_t i = 0; i < texturedPolygons.size(); ++i) {
        const ZaTexturedPolygon* p = texturedPolygons[i];
        if (p == nullptr) continue;
        for (int j = 0; j < p->vertices.count(); ++j)
            polygonUvs[i].push_back(ZaTextureCoordsIndex(p->textureCoordsAt(j), table));
    }
    std::vector<std::vector<int>> meshUvs(texturedMeshes.size());
    for (std::size_t i = 0; i < texturedMeshes.size(); ++i) {
        const ZaTexturedTriangleMesh* m = texturedMeshes[i];
        if (m == nullptr) continue;
        for (int j = 0; j < m->vertices.count(); ++j)
            meshUvs[i].push_back(ZaTextureCoordsIndex(m->textureCoordsAt(j), table));
    }
    // The table must be complete by now: the numbers noted above are places in it, and it is
    // copied entry for entry.
    record->textureCoordinates.resize(table.coords.count());
    for (int i = 0; i < table.coords.count(); ++i) record->textureCoordinates[i] = table.coords[i];

    ZtGrowArray<int> ids;
    // Gives each material id once, in the order of first use, which becomes the order of the
    // material groups.
    ZaCollectBodyMaterialIds(body, ids);
    std::vector<int> plainBuffer;
    std::vector<ZaMDTVertexIndex> texturedBuffer;
    for (int k = 0; k < ids.count(); ++k) {
        const int id = ids[k];
        auto found = materialsById.find(id);
        if (found == materialsById.end()) {
            ZtStr text;
            text.format("Body \"%s\" uses the material id %d, which no material of the model has; "
                        "its elements of that material are not written.",
                        body.name().cStr(), id);
            // Warned once per missing id and body. The loop goes on, so elements of the other
            // materials are still written.
            ZtPostWarningText(text);
            continue;
        }
        ZaMDMaterialGroup group;
        group.material = found->second->name;

        ZtGrowArray<ZaMDBone> bones;
        // The pool is scanned once for each material and filtered by id; the bones of one group
        // keep their pool order.
        for (const ZaBone* b : body.bones().elements()) {
            if (b == nullptr || b->materialId != id) continue;
            bones.append(ZaMDBone{b->firstPoint.x, b->firstPoint.y, b->firstPoint.z, b->secondPoint.x,
                                  b->secondPoint.y, b->secondPoint.z});
        }
        group.bones.resize(bones.count());
        for (int i = 0; i < bones.count(); ++i) group.bones[i] = bones[i];

        if (mesh != nullptr) {
            // The mesh holds one polygon per polygon and textured polygon and
            // one number run per strip, in pool order, null entries aside.
            int face = 0;
            SequenceGatherer<int> plain;
            for (const ZaPolygon* p : polygons) {
                if (p == nullptr) continue;
                if (p->materialId == id) PlainSequence(plain, mesh->polygons[face].vertexIndices, plainBuffer);
                // Counts every polygon that is not null, whatever its material, because the mesh
                // numbers them all. Counting just the matching ones would pick the vertices of
                // other polygons.
                ++face;
            }
            plain.handTo(group.polygons);

            SequenceGatherer<ZaMDTVertexIndex> textured;
            // The face number runs on from the plain polygons and must not restart. With three
            // plain and two textured polygons, the textured ones are mesh polygons 3 and 4.
            for (std::size_t i = 0; i < texturedPolygons.size(); ++i) {
                if (texturedPolygons[i] == nullptr) continue;
                if (texturedPolygons[i]->materialId == id)
                    TexturedSequence(textured, mesh->polygons[face].vertexIndices, polygonUvs[i],
                                     texturedBuffer);
                ++face;
            }
            textured.handTo(group.texturedPolygons);

            // Strips have a count of their own, starting at 0 and running through the plain strips
            // into the textured ones in the same way.
            int run = 0;
            SequenceGatherer<int> strips;
            for (const ZaTriangleMesh* m : meshes) {
                if (m == nullptr) continue;
                if (m->materialId == id) PlainSequence(strips, mesh->stripVertexNumbers[run], plainBuffer);
                ++run;
            }
            strips.handTo(group.triangleStrips);

            SequenceGatherer<ZaMDTVertexIndex> texturedStrips;
            for (std::size_t i = 0; i < texturedMeshes.size(); ++i) {
                if (texturedMeshes[i] == nullptr) continue;
                if (texturedMeshes[i]->materialId == id)
                    TexturedSequence(texturedStrips, mesh->stripVertexNumbers[run], meshUvs[i],
                                     texturedBuffer);
                ++run;
            }
            texturedStrips.handTo(group.texturedTriangleStrips);
        }
        record->addMaterialGroup(group);
    }
    return record;
}

bool UsesMaterial(const ZaBody& body)
{
    // Bones carry a material id too, so a body with nothing but bones still needs a geometry
    // record.
    return body.hasGeometry() || !body.bones().isEmpty();
}

} // namespace

ZtStr ZaMDBodyReferenceName(const ZtStr& name)
{
    // A null name is passed back as it is, before its characters are touched.
    if (name.isNull()) return name;
    std::vector<char> text(name.cStr(), name.cStr() + name.length());
    // Only blanks change: "left arm" becomes "left_arm". Two bodies named "left arm" and
    // "left_arm" thus share one reference name.
    for (char& c : text)
        if (c == ' ') c = '_';
    return ZtStr(text.data(), int(text.size()));
}

bool ZaTextureCoordsTable::PairLess::operator()(const std::pair<float, float>& a,
                                                const std::pair<float, float>& b) const
{
    // Orders by u and looks at v only when the u values compare as equal. The map relies on this
    // as its sole notion of order.
    int c = ZaCompareCoordinates(a.first, b.first);
    if (c == 0) c = ZaCompareCoordinates(a.second, b.second);
    return c < 0;
}

int ZaTextureCoordsIndex(const ZaTextureCoords& uv, ZaTextureCoordsTable& table)
{
    const std::pair<float, float> key(uv.u, uv.v);
    // lower_bound finds the first pair not ordered before the key, which is also where a new pair
    // belongs. A hit requires exact equality, stricter than the order's own comparison.
    auto it = table.index.lower_bound(key);
    if (it != table.index.end() && it->first.first == uv.u && it->first.second == uv.v)
        return it->second;
    // Taken before the append, so it is the place of the new entry, counted from 0. Asking for (0,
    // 0), (0.5, 1) and (0, 0) again on an empty table gives 0, 1 and 0.
    const int number = table.coords.count();
    table.coords.append(ZaTextureCoords(uv.u, uv.v));
    // A pair that the order takes as equal to a held one, but whose values differ, gets its own
    // table entry and is not indexed; the map goes on pointing to the earlier pair.
    if (it == table.index.end() || ZaTextureCoordsTable::PairLess()(key, it->first))
        table.index.emplace_hint(it, key, number);
    return number;
}

void ZaCollectBodyMaterialIds(const ZaBody& body, ZtGrowArray<int>& ids)
{
    // Starts from the ids already in the list, so calls for several bodies can build up one list
    // without duplicates. The set answers the membership test while ids keeps the order of first
    // use.
    std::set<int> held;
    for (int i = 0; i < ids.count(); ++i) held.insert(ids[i]);
    auto note = [&](int id) {
        if (held.insert(id).second) ids.append(id);
    };
    for (const ZaBone* e : body.bones().elements())
        if (e != nullptr) note(e->materialId);
    for (const ZaPolygon* e : body.polygons().elements())
        if (e != nullptr) note(e->materialId);
    for (const ZaTexturedPolygon* e : body.texturedPolygons().elements())
        if (e != nullptr) note(e->materialId);
    for (const ZaTriangleMesh* e : body.triangleMeshes().elements())
        if (e != nullptr) note(e->materialId);
    for (const ZaTexturedTriangleMesh* e : body.texturedTriangleMeshes().elements())
        if (e != nullptr) note(e->materialId);
}

void ZaConvertMaterialToModelData(ZaMDMaterial& record, const ZaMaterial& material)
{
    record.name = material.name;
    for (ZtList<Za_MatAttr*>::ConstRange r(material.attributes); !r.atEnd(); r.next()) {
        const Za_MatAttr* attr = *r;
        if (attr == nullptr) continue;
        // Both the kind number and the class must fit: a colour kind on an attribute that is not a
        // Za_MatRGBAttr is passed over, and the record keeps its value. When a kind occurs twice,
        // the later attribute wins.
        const auto* rgb = dynamic_cast<const Za_MatRGBAttr*>(attr);
        const auto* scalar = dynamic_cast<const Za_MatFAttr*>(attr);
        switch (attr->kind) {
        case 0:
            if (rgb) record.emission = ZaMDColor(rgb->red, rgb->green, rgb->blue);
            break;
        case 1:
            if (rgb) record.ambient = ZaMDColor(rgb->red, rgb->green, rgb->blue);
            break;
        case 2:
            if (rgb) record.diffuse = ZaMDColor(rgb->red, rgb->green, rgb->blue);
            break;
        case 3:
            if (rgb) record.specular = ZaMDColor(rgb->red, rgb->green, rgb->blue);
            break;
        case 4:
            if (scalar) record.shininess = scalar->value;
            break;
        case 5:
            if (scalar) record.alpha = scalar->value;
            break;
        default:
            break;
        }
    }
    const int n = material.textures.count();
    // Textures are added behind those the record already holds, whereas name and colours are
    // overwritten. Converting into a used record therefore keeps its old textures.
    const int old = record.textures.count();
    record.textures.resize(old + n);
    for (int i = 0; i < n; ++i) {
        const ZaTexture& t = material.textures[i];
        ZaMDTexture& out = record.textures[old + i];
        // Reset first, so that fields not set below have their defaults and not leftovers of the
        // resized array.
        out = ZaMDTexture();
        out.name = t.fileName;
        out.alphaOverrideImage = t.alphaOverrideImage;
        out.type = t.type;
        out.unit = -1;
    }
}

void ZaAddMaterialToModelData(ZaModelData& data, const ZaMaterial& material)
{
    ZaMDMaterial record;
    ZaConvertMaterialToModelData(record, material);
    data.addMaterial(record);
}

void ZaConvertMaterialsToModelData(ZaModelData& data, const ZaModel& model)
{
    ZtGrowArray<ZaMDMaterial*> records;
    // Null entries are dropped. Materials sharing an id or a name are all converted here, unlike
    // in the lookup by id.
    for (ZtList<ZaMaterial*>::ConstRange r(model.materials); !r.atEnd(); r.next())
        if (*r != nullptr) records.append(NewMaterialRecord(**r));
    ZaMDHandOver(data.materials, records);
}

void ZaConvertBodyToModelData(ZaModelData& data, const ZaGenericBody& body)
{
    ZtGrowArray<ZaMDBody*> records;
    // Just this body: its children are not followed, and the parent appears by name even if no
    // record of it exists in data.
    records.append(NewBodyRecord(body));
    ZaMDHandOver(data.bodies, records);
}

void ZaConvertBodySubtreeToModelData(ZaModelData& data, const ZaGenericBody& body)
{
    ZtGrowArray<ZaMDBody*> records;
    GatherSubtree(records, body);
    ZaMDHandOver(data.bodies, records);
}

void ZaConvertBodyTreeToModelData(ZaModelData& data, const ZaModel& model)
{
    ZtGrowArray<ZaMDBody*> records;
    GatherBodyTree(records, model);
    ZaMDHandOver(data.bodies, records);
}

void ZaConvertBodyVerticesToModelData(ZaModelData& data, const ZaModel& model, const ZaBody& body,
                                      const ZaMDBodyMesh& mesh)
{
    ZtGrowArray<ZaMDVertices*> records;
    records.append(NewVerticesRecord(model, body, mesh));
    ZaMDHandOver(data.vertices, records);
}

void ZaConvertBodyGeometryToModelData(ZaModelData& data, const ZaModel& model, const ZaBody& body,
                                      const ZaMDBodyMesh* mesh)
{
    ZtGrowArray<ZaMDGeometry*> records;
    // The lookup by id is rebuilt on each call. A loop over many bodies is better served by
    // building it once, as the whole-model conversion does.
    records.append(NewGeometryRecord(body, mesh, MaterialsById(model)));
    ZaMDHandOver(data.geometries, records);
}

void ZaConvertModelToModelData(ZaModelData& data, const ZaModel& model, int shareEqualVertices)
{
    data.combineVertexNormals = model.combineVertexNormals != 0;
    // This setting is global and stays in force while the meshes are made. At the end it is put
    // back to 1, not to the value it had before the call.
    zaMDShareEqualVertices = shareEqualVertices;

    // Counted first because the array is sized once; the second pass skips the same null entries,
    // so g ends at groupCount.
    int groupCount = 0;
    for (ZtList<ZaMDSliderGroup*>::ConstRange r(model.sliderGroups); !r.atEnd(); r.next())
        if (*r != nullptr) ++groupCount;
    ZtArray<ZaMDSliderGroup> groups(groupCount);
    int g = 0;
    for (ZtList<ZaMDSliderGroup*>::ConstRange r(model.sliderGroups); !r.atEnd(); r.next())
        if (*r != nullptr) groups[g++] = **r;
    data.setSliderGroups(groups);

    data.lengthUnit = model.lengthUnits;
    data.lengthScale = model.lengthScale;
    data.angleUnit = model.angleUnits;
    data.angleScale = model.angleScale;

    ZaConvertBodyTreeToModelData(data, model);
    ZaConvertMaterialsToModelData(data, model);

    ZaMDBodyMeshList meshes;
    // Indexed like model.bodies, with null for bodies without geometry. The vertex and geometry
    // loops both take their mesh from here, which keeps their vertex numbers in step.
    std::vector<const ZaMDBodyMesh*> meshOfBody(std::size_t(model.bodies.count()), nullptr);
    for (int i = 0; i < model.bodies.count(); ++i) {
        const ZaBody* body = model.bodies[i];
        if (body == nullptr || !body->hasGeometry()) continue;
        ZaMDBodyMesh* mesh = new ZaMDBodyMesh(*body);
        meshes.append(mesh);
        meshOfBody[std::size_t(i)] = mesh;
    }

    ZtGrowArray<ZaMDVertices*> vertexSets;
    for (int i = 0; i < model.bodies.count(); ++i)
        if (meshOfBody[std::size_t(i)] != nullptr)
            vertexSets.append(NewVerticesRecord(model, *model.bodies[i], *meshOfBody[std::size_t(i)]));
    ZaMDHandOver(data.vertices, vertexSets);

    const std::map<int, const ZaMaterial*> materialsById = MaterialsById(model);
    ZtGrowArray<ZaMDGeometry*> geometries;
    for (int i = 0; i < model.bodies.count(); ++i) {
        const ZaBody* body = model.bodies[i];
        // Wider than the test for a mesh: a body with bones alone gets a geometry record although
        // it has no vertices record, and its mesh pointer is null.
        if (body != nullptr && UsesMaterial(*body))
            geometries.append(NewGeometryRecord(*body, meshOfBody[std::size_t(i)], materialsById));
    }
    ZaMDHandOver(data.geometries, geometries);

    zaMDShareEqualVertices = 1;
}

void ZaConvertBodyWithGeometryToModelData(ZaModelData& data, const ZaModel& model, int bodyNumber,
                                          int shareEqualVertices)
{
    // With a number out of range or an empty slot, data stays unchanged and the sharing setting is
    // not touched.
    if (bodyNumber < 0 || bodyNumber >= model.bodies.count() || model.bodies[bodyNumber] == nullptr)
        return;
    const ZaBody& body = *model.bodies[bodyNumber];
    ZaConvertBodyToModelData(data, body);

    ZtList<ZaMaterial*> used;
    model.bodyMaterials(used, bodyNumber);
    // Materials are matched by name, so converting several bodies into the same data adds a shared
    // material once. The body record above is added without such a test.
    for (ZtList<ZaMaterial*>::ConstRange r(used); !r.atEnd(); r.next())
        if (*r != nullptr && data.findMaterial((*r)->name) == nullptr) ZaAddMaterialToModelData(data, **r);

    zaMDShareEqualVertices = shareEqualVertices;
    std::unique_ptr<ZaMDBodyMesh> mesh;
    if (body.hasGeometry()) {
        // Made after the sharing setting is in place, and used for both the vertices and the
        // geometry so that their numbers agree.
        mesh = std::make_unique<ZaMDBodyMesh>(body);
        ZaConvertBodyVerticesToModelData(data, model, body, *mesh);
    }
    // Called even without geometry; the mesh is then null. Unlike the whole-model conversion, this
    // writes a geometry record even for a body that has neither geometry nor bones.
    ZaConvertBodyGeometryToModelData(data, model, body, mesh.get());
    zaMDShareEqualVertices = 1;
}

void ZaConvertBodyToModelData(ZaModelData& data, const ZaGenericBody* body)
{
    // A null body adds nothing to data, which spares callers with an optional body the test.
    if (body)
        ZaConvertBodyToModelData(data, *body);
}

// Writing a runtime model (ZaModel) into the text model data, so that it can
// be saved in the text format.
//
// Every body reachable from the root becomes a BODY record, every material
// a MATERIAL record, and the elements of each body one VERTICES set and one
// GEOMETRY record, whose vertices are numbered through a body mesh
// (ZaMDBodyMesh). References to a body (parent names, a geometry's body, a
// vertex set's name, a FLEX effect's body) write the body's name with every
// blank turned into "_"; a BODY record's own name and the material names are
// written as they are.
//
// The model is only read. Records are appended to those the model data
// holds; only the slider groups and the units are replaced. Not written:
// the root body, material ids, body scales, swap flags, flexible polygons,
// lights, lighting models and muscles.
#ifndef ZA_CONVERT_MODEL_H
#define ZA_CONVERT_MODEL_H

#include <map>
#include <utility>

#include "foundation/ZtGrowArray.h"
#include "foundation/ZtStr.h"
#include "model/ZaTextureCoords.h"

class ZaBody;
class ZaGenericBody;
class ZaMaterial;
class ZaMDBodyMesh;
class ZaMDMaterial;
class ZaModel;
class ZaModelData;

// The name by which model data refers to a body: every blank becomes "_".
ZtStr ZaMDBodyReferenceName(const ZtStr& name);

// The whole model, vertices at equal positions sharing a number when
// shareEqualVertices is set. zaMDShareEqualVertices is 1 afterwards.
void ZaConvertModelToModelData(ZaModelData& data, const ZaModel& model, int shareEqualVertices);

// A BODY record for each body below the root, each subtree depth first,
// parents before children.
void ZaConvertBodyTreeToModelData(ZaModelData& data, const ZaModel& model);
void ZaConvertBodySubtreeToModelData(ZaModelData& data, const ZaGenericBody& body);
// One BODY record: name, id, the transform as translation and Euler angles
// in the order Z, Y, X, and "GLOBAL" or the parent's name.
void ZaConvertBodyToModelData(ZaModelData& data, const ZaGenericBody& body);
// The same through a pointer; a null body adds nothing.
void ZaConvertBodyToModelData(ZaModelData& data, const ZaGenericBody* body);

// A MATERIAL record for every material of the model, in list order.
void ZaConvertMaterialsToModelData(ZaModelData& data, const ZaModel& model);
void ZaAddMaterialToModelData(ZaModelData& data, const ZaMaterial& material);
// The record takes the material's name, the value of each attribute by
// kind (0 emission, 1 ambient, 2 diffuse, 3 specular, 4 shininess, 5
// alpha; a later one of a kind wins, other kinds are skipped) and its
// textures with unit -1.
void ZaConvertMaterialToModelData(ZaMDMaterial& record, const ZaMaterial& material);

// The body's VERTICES set: the mesh's positions, and one EFFECTS block with
// a FLEX effect per body the vertices flex to (in body-id order) and a
// BLEND effect per blend effect of each vertex.
void ZaConvertBodyVerticesToModelData(ZaModelData& data, const ZaModel& model, const ZaBody& body,
                                      const ZaMDBodyMesh& mesh);
// The body's GEOMETRY record: its texture coordinates and a MATERIAL_GROUP
// per material its elements use. The mesh must be the one made from the
// body; it may be null for a body without polygons and meshes. Elements of
// a material id the model does not have are left out with a warning.
void ZaConvertBodyGeometryToModelData(ZaModelData& data, const ZaModel& model, const ZaBody& body,
                                      const ZaMDBodyMesh* mesh);

// Appends each material id the body's bones, polygons, textured polygons,
// triangle meshes and textured triangle meshes use that the array does not
// hold yet, in the order of first use.
void ZaCollectBodyMaterialIds(const ZaBody& body, ZtGrowArray<int>& ids);

// Texture coordinates of one GEOMETRY, each exactly equal pair once.
class ZaTextureCoordsTable
{
public:
    struct PairLess
    {
        bool operator()(const std::pair<float, float>& a, const std::pair<float, float>& b) const;
    };

    ZtGrowArray<ZaTextureCoords> coords;
    std::map<std::pair<float, float>, int, PairLess> index;
};

// The number of the pair in the table, appended when the table has no
// exactly equal pair (a pair that is not a number is always appended).
int ZaTextureCoordsIndex(const ZaTextureCoords& uv, ZaTextureCoordsTable& table);

// One body with what it needs: its BODY record, a MATERIAL record for each
// material it uses that the data does not name yet, its VERTICES set when
// it has geometry and its GEOMETRY record. A body number the model does not
// have adds nothing.
void ZaConvertBodyWithGeometryToModelData(ZaModelData& data, const ZaModel& model, int bodyNumber,
                                          int shareEqualVertices);

#endif

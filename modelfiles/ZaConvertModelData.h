// Building a runtime model (ZaModel) from the text model data.
//
// BODY records become bodies linked by parent, MATERIAL records materials
// with fresh ids, and the VERTICES and GEOMETRY records the polygons,
// meshes and bones of the bodies, every corner carrying clones of the FLEX
// and BLEND effects of its vertex. Vertices are not shared: each corner owns
// its position and its effects.
//
// The model data is only read; the model is extended, and what was added
// before a failure stays. Failures are posted on ztErrors. Since warnings
// may be posted after an error has been seen elsewhere, the converters also
// answer whether an error was posted during the call: true when none was.
#ifndef ZA_CONVERT_MODEL_DATA_H
#define ZA_CONVERT_MODEL_DATA_H

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "model/ZaMaterial.h"
#include "model/ZaTextureCoords.h"
#include "model/ZaVertex.h"
#include "model/ZaVertexEffect.h"

class ZaMDBody;
class ZaMDMaterial;
class ZaModel;
class ZaModelData;

// Bodies, slider groups and materials, then the geometry with bones. The
// geometry is not converted when the bodies could not be.
bool ZaConvertModelDataToModel(const ZaModelData& data, ZaModel& model);

// Sets up a model without bodies from the data, geometry left out: the
// combine-vertex-normals flag, the slider groups, every material (the bone
// material included), the root "ReferenceSystemZero" and one body per BODY
// record. Bodies without an ID take the one after the previous body's; an
// id below 1 or one already in the model, and a parent that is not there
// yet, post an error and end the conversion of bodies. "GLOBAL" (in any
// case) names the root.
bool ZaConvertModelDataBodies(const ZaModelData& data, ZaModel& model);

// Adds a converted copy of each MATERIAL record, in order, with the
// smallest id from 1 that no material of the model has. Without
// includeBoneMaterial a record named "bone_material" is left out; with
// skipExisting so is a record whose name the model already has.
bool ZaConvertModelDataMaterials(const ZaModelData& data, ZaModel& model, bool includeBoneMaterial,
                                 bool skipExisting);

// The runtime material of a record: its name, one attribute per colour or
// scalar the record sets (emission, ambient, diffuse, specular, shininess,
// alpha, in that order, kinds 0 to 5) and its textures; transparent when
// ALPHA is below 1. Id and version are those of a new material.
ZaMaterial ZaConvertModelDataMaterial(const ZaMDMaterial& record);

// The name of the first MATERIAL record whose converted material equals the
// converted record (attributes, and textures when compareTextures is set);
// the null string when none does.
ZtStr ZaFindEqualModelDataMaterial(const ZaModelData& data, const ZaMDMaterial& record,
                                   bool compareTextures);

// Adds the elements of every GEOMETRY record to the model's bodies; BONES
// entries become bones only withBones. A missing body, FLEX target body or
// material, a vertex or texture-coordinate number outside its array and
// polygons without their vertex set post an error and end the conversion.
// FLEX and BLEND entries whose vertex lies outside the set are dropped.
bool ZaConvertModelDataGeometry(const ZaModelData& data, ZaModel& model, bool withBones);

// The transform of a BODY record: the rotation of its Euler angles in its
// rotation order and its translation, column 3 (0, 0, 0, 1).
void ZaConvertModelDataCoordSystem(const ZaMDBody& body, ZtCoordSystem& out);

// Appends a clone of every effect of the list to the vertex, in list order;
// the list keeps its own effects.
void ZaCopyVertexEffects(ZaVertex& vertex, const ZtList<Za_VertexEffect*>& effects);

// Removes repeated corners (and their texture coordinates when given), then
// warns "Duplicate vertex coordinates in polygon removed." when any was.
void ZaRemoveDuplicatePolygonVertices(ZtDArray<ZaVertex>& vertices,
                                      ZtDArray<ZaTextureCoords>* coords = nullptr);

#endif

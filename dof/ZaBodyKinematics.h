#ifndef ZA_BODY_KINEMATICS_H
#define ZA_BODY_KINEMATICS_H

// Body kinematics: body maps and the values of a frame turned into
// coordinate systems and per-axis values. The local pose of a body map is
// its transforms applied to the identity in list order; a body's global
// coordinate system runs up its parent chain to (not including) the root
// of id 0, each body's pose acting in its own frame before its rest
// transform: G = P(b) · T(b) · P(parent) · T(parent) · ...
//
// Coordinate systems are row-vector ZtCoordSystems (a point p maps to
// p · M). A variable array is the values of one frame; id i addresses
// element i - 1, and an id beyond the array reads as no variable (a scale
// factor of 1.0, a value of 0) and is never written.
//
// Whole subtrees are walked without recursion, so that a deep body chain
// cannot exhaust the stack.

#include "dof/ZaMapping.h"
#include "dof/ZaUnlockedBodyMap.h"
#include "foundation/ZtArray.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtMatrix3.h"
#include "foundation/geometry/ZtPoint.h"
#include "foundation/geometry/ZtQuaternion.h"
#include "motion/ZaVar.h"

class ZaGenericBody;
class ZaMotion;

// Global coordinate systems of a body subtree. entries are appended in
// visiting order, a parent always before its children; index[body id] is
// the position of that body's entry. The caller sizes the index to hold
// every body id of the subtree; the functions here never resize it.
struct ZaCoordSystemTable {
  ZtDArray<ZtCoordSystem> entries;
  ZtArray<int> index;
};

// The local pose of the body map: the identity with each transform applied
// in list order. Only the body map of the reference is used.
void ZaBodyMapCoordSystem(ZtCoordSystem& out, const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref);
// The rotation block and the origin of ZaBodyMapCoordSystem.
void ZaBodyMapRotationAndTranslation(ZtMatrix3& rotation, ZtPoint& translation,
                                     const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref);
// The quaternion (w, x, y, z) of that rotation.
void ZaBodyMapRotationQuaternion(const ZaLockedBodyMapRef& ref, float out[4], const ZtDArray<ZaVar>& vars);
void ZaBodyMapRotationQuaternion(const ZaLockedBodyMapRef& ref, ZtQuaternion& out,
                                 const ZtDArray<ZaVar>& vars);

// The rest-pose global coordinate system: T(b) · T(parent) · ..., the root
// of id 0 excluded (its own result is the identity).
void ZaBodyGlobalCoordSystem(ZtCoordSystem& out, const ZaGenericBody* body);
void ZaBodyGlobalOrigin(ZtPoint& out, const ZaGenericBody* body);
// The posed global coordinate system through the mapping's body maps.
void ZaBodyPosedGlobalCoordSystem(ZtCoordSystem& out, const ZaGenericBody* body,
                                  const ZaMapping& mapping, const ZtDArray<ZaVar>& vars);

// The body's transform times the table entry of its parent; the transform
// alone for a body without a parent. False, with the transform alone, when
// the body has a parent whose entry the table does not hold.
bool ZaGlobalCoordSystemFromParent(ZtCoordSystem& out, const ZaGenericBody* body,
                                   const ZaCoordSystemTable& table);
// Appends the rest-pose global coordinate systems of the body and all its
// descendants (the body first, then each child's subtree in order). False,
// with the reason posted and the table unchanged, when a body id has no
// place in the index or the top body's parent has no entry.
bool ZaAddGlobalCoordSystems(ZaCoordSystemTable& table, const ZaGenericBody* body);
// The same with each body posed by its body map in bodyMapsById (indexed by
// body id, null where a body has none).
bool ZaAddPosedGlobalCoordSystems(ZaCoordSystemTable& table, const ZaGenericBody* body,
                                  const ZtDArray<ZaUnlockedBodyMap*>& bodyMapsById,
                                  const ZtDArray<ZaVar>& vars);

// The difference of the poses A and B of one body map. Mode 1: the change
// in the parent's frame (RA = RB · rotation, translation tA - tB); mode 2:
// in the frame of pose B (RA = rotation · RB, translation (tA - tB) · RBᵀ);
// any other mode: RA = rotation · RB, translation tA - tB. Equal rotation
// blocks give exactly the identity.
void ZaBodyMapPoseDifference(ZtMatrix3& rotation, float translation[3], const ZaLockedBodyMapRef& ref,
                             const ZtDArray<ZaVar>& varsA, const ZtDArray<ZaVar>& varsB, int mode);

// Per-axis values of the active translations (rotations, in radians); a
// later transform on an axis replaces an earlier one, unset axes are 0.
void ZaBodyMapTranslation(const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref, float out[3]);
void ZaBodyMapRotation(float out[3], const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref);

// Scale variables hold the factor minus 1.0, so that 0 means a factor of 1.
void ZaBodyMapScale(const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref, float out[3]);
void ZaSetBodyMapScale(ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref, const float scale[3]);
void ZaScaleSysVarValue(const ZtDArray<ZaVar>& vars, int id, float& out);
void ZaSetScaleSysVar(ZtDArray<ZaVar>& vars, int id, float factor);

// Appends the key and a new group holding the id.
void ZaAddIdGroup(ZtArray<int>& keys, ZtArray<ZtDArray<int>>& groups, int key, int id);

// Whether any variable of the body's transforms changes over the motion's
// frames (a value that is not a number counts as a change). A frame that
// lacks the variable reads it as 0.
bool ZaBodyHasMotion(int bodyId, const ZaMapping& mapping, const ZaMotion& motion);

#endif

/*
 * Computes poses and coordinate systems for bodies, either one at a time by walking up the parent
 * chain or for a whole subtree in one pass through a table. The local pose from
 * ZaBodyMapCoordSystem feeds the rotation, quaternion, difference and posed global results. The
 * table route needs the entry of the top body's parent to be present first, then derives each
 * child from its parent's finished entry. The remaining functions read or write per-axis and scale
 * values in a frame's variable array, group ids, and test a motion for change.
 */
#include "dof/ZaBodyKinematics.h"

#include <cmath>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtGrowArray.h"
#include "model/ZaBodyObj.h"
#include "motion/ZaFrame.h"
#include "motion/ZaMotion.h"

namespace {

// Variable ids start at 1, so this check comes before each vars[id - 1]; an id of 0 fails it and
// means no variable.
bool HasVar(const ZtDArray<ZaVar>& vars, int id) { return id >= 1 && id <= vars.count(); }

// Unlike variable ids, body ids index their array directly, so 0 is a valid position here.
const ZaUnlockedBodyMap* BodyMapOf(const ZtDArray<ZaUnlockedBodyMap*>& byId, int id) {
  return id >= 0 && id < byId.count() ? byId[id] : nullptr;
}

// A body of a subtree in visiting order, with the position of its parent
// in that order (-1 for the top).
struct ZaVisit {
  const ZaGenericBody* body;
  int parent;
};

// The bodies of a subtree in visiting order: the body, then the subtree of
// each child in order. An explicit stack keeps deep chains off the call
// stack.
std::vector<ZaVisit> SubtreeOrder(const ZaGenericBody* top) {
  std::vector<ZaVisit> order;
  std::vector<ZaVisit> stack;
  if (top) stack.push_back({top, -1});
  while (!stack.empty()) {
    ZaVisit visit = stack.back();
    stack.pop_back();
    int at = static_cast<int>(order.size());
    order.push_back(visit);
    // Pushing the children last to first makes the first child pop first. With children A and B, B
    // is pushed, then A; A's whole subtree is visited before B comes off the stack.
    for (int i = visit.body->childCount() - 1; i >= 0; --i)
      if (const ZaGenericBody* child = visit.body->child(i)) stack.push_back({child, at});
  }
  return order;
}

// Serves both the rest and the posed table: with either pointer null, the pose step is left out.
bool AddGlobalCoordSystems(ZaCoordSystemTable& table, const ZaGenericBody* top,
                           const ZtDArray<ZaUnlockedBodyMap*>* bodyMapsById,
                           const ZtDArray<ZaVar>* vars) {
  if (!top) return true;
  std::vector<ZaVisit> order = SubtreeOrder(top);
  // Every id is checked before anything is written, so that a failure can't leave the table half
  // filled.
  for (const ZaVisit& visit : order) {
    int id = visit.body->id();
    if (id < 0 || id >= table.index.count()) {
      ZtPostError("The coordinate-system table has no place for body id %d.", id);
      return false;
    }
  }
  ZtCoordSystem topEntry;
  if (!ZaGlobalCoordSystemFromParent(topEntry, top, table)) {
    ZtPostError("The coordinate-system table holds no entry for the parent of body id %d.", top->id());
    return false;
  }

  // New entries are gathered and handed to the exact-size array once; the
  // index receives the positions they will have there.
  const int base = table.entries.count();
  ZtGrowArray<ZtCoordSystem> gathered;
  for (const ZaVisit& visit : order) {
    ZtCoordSystem entry;
    if (visit.parent < 0) {
      entry = topEntry;
    } else {
      // The parent was visited, and its entry made, before its children.
      visit.body->getTransform(entry);
      // Bodies are gathered in visiting order, so a position in order is also the position in
      // gathered. The parent's entry already includes its pose, which is how a pose carries down
      // to the descendants.
      ZtMultiplyCoordSystems(entry, entry, gathered[visit.parent]);
    }
    if (bodyMapsById && vars) {
      if (const ZaUnlockedBodyMap* map = BodyMapOf(*bodyMapsById, visit.body->id())) {
        ZtCoordSystem pose;
        ZaBodyMapCoordSystem(pose, *vars, ZaLockedBodyMapRef(map, nullptr));
        // With row vectors the left factor acts first, so the pose acts in the body's own frame,
        // ahead of its rest transform and its ancestors.
        ZtMultiplyCoordSystems(entry, pose, entry);
      }
    }
    // The count is read before the append, so it is the position this entry is about to take.
    table.index[visit.body->id()] = base + gathered.count();
    gathered.append(entry);
  }
  table.entries.resize(base + gathered.count());
  for (int i = 0; i < gathered.count(); ++i) table.entries[base + i] = gathered[i];
  return true;
}

}  // namespace

// Each transform applies itself onto the result so far, so the list order matters. Without a body
// map the result is the identity.
void ZaBodyMapCoordSystem(ZtCoordSystem& out, const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref) {
  out = ZtIdentityCoordSystem;
  if (!ref.map) return;
  for (int t = 0; t < ref.map->count(); ++t)
    if (const ZaUnlockedTransform* transform = (*ref.map)[t]) transform->apply(vars, out);
}

void ZaBodyMapRotationAndTranslation(ZtMatrix3& rotation, ZtPoint& translation,
                                     const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref) {
  ZtCoordSystem pose;
  ZaBodyMapCoordSystem(pose, vars, ref);
  pose.getRotation(rotation);
  pose.getTranslation(translation);
}

void ZaBodyMapRotationQuaternion(const ZaLockedBodyMapRef& ref, float out[4], const ZtDArray<ZaVar>& vars) {
  ZtMatrix3 rotation;
  ZtPoint translation;
  ZaBodyMapRotationAndTranslation(rotation, translation, vars, ref);
  ZtMatrix3ToQuaternion(rotation, out);
}

void ZaBodyMapRotationQuaternion(const ZaLockedBodyMapRef& ref, ZtQuaternion& out,
                                 const ZtDArray<ZaVar>& vars) {
  ZtMatrix3 rotation;
  ZtPoint translation;
  ZaBodyMapRotationAndTranslation(rotation, translation, vars, ref);
  ZtMatrix3ToQuaternion(rotation, out);
}

void ZaBodyGlobalCoordSystem(ZtCoordSystem& out, const ZaGenericBody* body) {
  out = ZtIdentityCoordSystem;
  // Each step multiplies the next ancestor on the right. The walk ends at id 0 or at a body
  // without a parent, so a null body gives the identity.
  for (const ZaGenericBody* b = body; b && b->id() != 0; b = b->parent()) {
    ZtCoordSystem transform;
    b->getTransform(transform);
    ZtMultiplyCoordSystems(out, out, transform);
  }
}

void ZaBodyGlobalOrigin(ZtPoint& out, const ZaGenericBody* body) {
  ZtCoordSystem global;
  ZaBodyGlobalCoordSystem(global, body);
  global.getTranslation(out);
}

void ZaBodyPosedGlobalCoordSystem(ZtCoordSystem& out, const ZaGenericBody* body,
                                  const ZaMapping& mapping, const ZtDArray<ZaVar>& vars) {
  out = ZtIdentityCoordSystem;
  for (const ZaGenericBody* b = body; b && b->id() != 0; b = b->parent()) {
    // The pose goes in before the same body's rest transform; swapping the two would turn the body
    // about its parent's origin instead of its own. A body without a map adds only its rest
    // transform.
    if (const ZaUnlockedBodyMap* map = mapping.findBodyMap(b->id())) {
      ZtCoordSystem pose;
      ZaBodyMapCoordSystem(pose, vars, ZaLockedBodyMapRef(map, nullptr));
      ZtMultiplyCoordSystems(out, out, pose);
    }
    ZtCoordSystem transform;
    b->getTransform(transform);
    ZtMultiplyCoordSystems(out, out, transform);
  }
}

bool ZaGlobalCoordSystemFromParent(ZtCoordSystem& out, const ZaGenericBody* body,
                                   const ZaCoordSystemTable& table) {
  out = ZtIdentityCoordSystem;
  if (!body) return true;
  body->getTransform(out);
  const ZaGenericBody* parent = body->parent();
  if (!parent) return true;
  // A parent of id 0 is looked up like any other, so the root needs an entry in the table too,
  // unlike in the walks up the parent chain, which stop before it.
  int id = parent->id();
  if (id < 0 || id >= table.index.count()) return false;
  int at = table.index[id];
  if (at < 0 || at >= table.entries.count()) return false;
  ZtMultiplyCoordSystems(out, out, table.entries[at]);
  return true;
}

bool ZaAddGlobalCoordSystems(ZaCoordSystemTable& table, const ZaGenericBody* body) {
  return AddGlobalCoordSystems(table, body, nullptr, nullptr);
}

bool ZaAddPosedGlobalCoordSystems(ZaCoordSystemTable& table, const ZaGenericBody* body,
                                  const ZtDArray<ZaUnlockedBodyMap*>& bodyMapsById,
                                  const ZtDArray<ZaVar>& vars) {
  return AddGlobalCoordSystems(table, body, &bodyMapsById, &vars);
}

void ZaBodyMapPoseDifference(ZtMatrix3& rotation, float translation[3], const ZaLockedBodyMapRef& ref,
                             const ZtDArray<ZaVar>& varsA, const ZtDArray<ZaVar>& varsB, int mode) {
  ZtMatrix3 ra, rb;
  ZtPoint ta, tb;
  ZaBodyMapRotationAndTranslation(ra, ta, varsA, ref);
  ZaBodyMapRotationAndTranslation(rb, tb, varsB, ref);
  // The transpose of a pure rotation is its inverse, which lets the products below take pose B out
  // of pose A.
  ZtMatrix3 rbt;
  rbt.setTransposeOf(rb);

  // Compared exactly, because multiplying a rotation by its own transpose can leave rounding noise
  // in place of a clean identity.
  bool same = true;
  for (int i = 0; i < 9; ++i) same = same && ra.m[i] == rb.m[i];
  if (same)
    rotation = ZtMatrix3();
  else if (mode == 1)
    rotation.setProduct(rbt, ra);
  else
    rotation.setProduct(ra, rbt);

  ZtPoint d(ta.x - tb.x, ta.y - tb.y, ta.z - tb.z);
  // The input is a copy of d, since d is also the output.
  if (mode == 2) ZtPointTimesMatrix3(d, ZtPoint(d), rbt);
  translation[0] = d.x;
  translation[1] = d.y;
  translation[2] = d.z;
}

namespace {

void AxisValues(float out[3], const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref, bool rotations) {
  out[0] = out[1] = out[2] = 0.0f;
  if (!ref.map) return;
  for (int t = 0; t < ref.map->count(); ++t) {
    const ZaUnlockedTransform* transform = (*ref.map)[t];
    if (!transform || !transform->isActive()) continue;
    if (rotations ? !transform->isRotation() : !transform->isTranslation()) continue;
    // A later transform on the same axis overwrites the earlier value; the values aren't summed.
    int axis = static_cast<int>(transform->axis());
    if (axis >= 0 && axis <= 2) out[axis] = transform->value(vars);
  }
}

}  // namespace

void ZaBodyMapTranslation(const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref, float out[3]) {
  AxisValues(out, vars, ref, false);
}

void ZaBodyMapRotation(float out[3], const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref) {
  AxisValues(out, vars, ref, true);
}

void ZaBodyMapScale(const ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref, float out[3]) {
  for (int a = 0; a < 3; ++a) {
    out[a] = 1.0f;
    // Without a body map the id is 0, which HasVar rejects, so the factor stays 1. A stored 0.25
    // reads as a factor of 1.25.
    int id = ref.map ? ref.map->scaleSysVarId(a) : 0;
    if (HasVar(vars, id)) out[a] = vars[id - 1].value() + 1.0f;
  }
}

void ZaSetBodyMapScale(ZtDArray<ZaVar>& vars, const ZaLockedBodyMapRef& ref, const float scale[3]) {
  if (!ref.map) return;
  for (int a = 0; a < 3; ++a) {
    int id = ref.map->scaleSysVarId(a);
    // The reverse of ZaBodyMapScale: a factor of 1.25 is stored as 0.25. Axes without a variable
    // are passed over.
    if (HasVar(vars, id)) vars[id - 1].setValue(scale[a] - 1.0f);
  }
}

void ZaScaleSysVarValue(const ZtDArray<ZaVar>& vars, int id, float& out) {
  out = HasVar(vars, id) ? 1.0f + vars[id - 1].value() : 1.0f;
}

void ZaSetScaleSysVar(ZtDArray<ZaVar>& vars, int id, float factor) {
  if (HasVar(vars, id)) vars[id - 1].setValue(factor - 1.0f);
}

// The two arrays run in parallel, keys[n] belonging to groups[n]. Existing keys aren't searched,
// so adding the same key twice makes two entries.
void ZaAddIdGroup(ZtArray<int>& keys, ZtArray<ZtDArray<int>>& groups, int key, int id) {
  int n = keys.count();
  keys.resize(n + 1);
  keys[n] = key;
  // Grows groups only when it is shorter than keys; a group already at position n is kept and the
  // id is appended to it.
  if (groups.count() < n + 1) groups.setSizeFill(n + 1, ZtDArray<int>());
  ZtDArray<int>& group = groups[n];
  int m = group.count();
  group.resize(m + 1);
  group[m] = id;
}

bool ZaBodyHasMotion(int bodyId, const ZaMapping& mapping, const ZaMotion& motion) {
  const ZaUnlockedBodyMap* map = mapping.findBodyMap(bodyId);
  if (!map || motion.numFrames() == 0) return false;
  ZtDArray<int> ids;
  map->sysVarIds(ids);
  // A missing frame or value reads as 0, so a variable that is 2 in one frame and absent from
  // another counts as moving.
  auto valueOf = [](const ZaFrame* frame, int id) {
    return frame && id >= 1 && id <= frame->numValues() ? frame->value(id - 1) : 0.0f;
  };
  const ZaFrame* first = motion.frame(0);
  for (int k = 0; k < ids.count(); ++k) {
    float reference = valueOf(first, ids[k]);
    // Starts at frame 0, comparing it with itself, so that a value that is not a number is found
    // even in a motion of one frame. The comparison has no tolerance: 0 followed by 0.0001 is a
    // change.
    for (int f = 0; f < motion.numFrames(); ++f) {
      float v = valueOf(motion.frame(f), ids[k]);
      if (std::isnan(v) || std::isnan(reference) || v != reference) return true;
    }
  }
  return false;
}

// Body kinematics: local poses of body maps, global coordinate systems
// through parent chains (rest and posed, one body or whole subtrees, deep
// chains without running out of stack), pose differences, per-axis values,
// scale variables (ids beyond the frame are neither read nor written) and
// whether a body moves over a motion.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dof/ZaBodyKinematics.h"
#include "foundation/ZtError.h"
#include "model/ZaBodyObj.h"
#include "motion/ZaFrame.h"
#include "motion/ZaMotion.h"

namespace {

const float kPi = 3.14159265358979f;

// A body of a hand-built tree.
class FakeBody : public ZaGenericBody {
 public:
  FakeBody(int id, const ZtCoordSystem& transform) : id_(id), transform_(transform) {}
  const ZtStr& name() const override { return name_; }
  int parentId() const override { return parent_ ? parent_->id() : -1; }
  int id() const override { return id_; }
  ZaGenericBody* parent() const override { return parent_; }
  int childCount() const override { return static_cast<int>(children_.size()); }
  ZaGenericBody* child(int i) const override { return children_[i]; }
  void getTransform(ZtCoordSystem& out) const override { out = transform_; }
  float scale() const override { return 1.0f; }

  void adopt(FakeBody* child) {
    child->parent_ = this;
    children_.push_back(child);
  }

 private:
  int id_;
  ZtCoordSystem transform_;
  ZtStr name_;
  FakeBody* parent_ = nullptr;
  std::vector<FakeBody*> children_;
};

// Owns the bodies of a test. Each sits behind a unique_ptr, so the raw pointers handed out by add,
// and those the bodies hold of each other, stay valid when the vector reallocates.
struct Tree {
  std::vector<std::unique_ptr<FakeBody>> bodies;
  FakeBody* add(int id, const ZtCoordSystem& transform, FakeBody* parent) {
    bodies.push_back(std::make_unique<FakeBody>(id, transform));
    if (parent) parent->adopt(bodies.back().get());
    return bodies.back().get();
  }
};

ZtCoordSystem Translation(float x, float y, float z) {
  ZtCoordSystem c = ZtIdentityCoordSystem;
  c.setTranslation(ZtPoint(x, y, z));
  return c;
}

ZtCoordSystem RotationZ(float angle) {
  ZtCoordSystem c = ZtIdentityCoordSystem;
  c.rotateZ(angle);
  return c;
}

// The left factor acts on a point first: Product(RotationZ(kPi / 2), Translation(0, 3, 0)) leaves
// the origin at (0, 3, 0), while the swapped product moves it to (-3, 0, 0).
ZtCoordSystem Product(const ZtCoordSystem& a, const ZtCoordSystem& b) {
  ZtCoordSystem out;
  ZtSetCoordSystemProduct(out, a, b);
  return out;
}

void ExpectNear(const ZtCoordSystem& a, const ZtCoordSystem& b) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5) << "element " << i;
}

// Ids count from 1, so values[i] becomes the value of variable i + 1. The array gets its full size
// first because the loop assigns to existing elements.
ZtDArray<ZaVar> Vars(std::vector<float> values) {
  ZtDArray<ZaVar> vars;
  vars.setSizeFill(static_cast<int>(values.size()), ZaVar());
  for (size_t i = 0; i < values.size(); ++i) vars[static_cast<int>(i)] = ZaVar(values[i]);
  return vars;
}

// Dof d driven by vars[d - 1], in canonical order.
ZaExtBodyMap BodyMap(int bodyId, std::vector<int> vars) {
  // vars needs six entries, for tx ty tz rx ry rz; 0 leaves a dof without a variable. {0, 1, 0, 0,
  // 0, 2} drives ty by variable 1 and rz by variable 2.
  ZtList<int> dofs, ids;
  for (int d = 1; d <= 6; ++d) {
    dofs.append(d);
    ids.append(vars[d - 1]);
  }
  ZaExtBodyMap map(bodyId, dofs, ids);
  map.sortTransforms();
  return map;
}

ZaLockedBodyMapRef Ref(const ZaUnlockedBodyMap& map) { return ZaLockedBodyMapRef(&map, nullptr); }

class BodyKinematicsTest : public ::testing::Test {
 protected:
  void SetUp() override { ztErrors.clear(); }
  void TearDown() override { ztErrors.clear(); }
};

TEST_F(BodyKinematicsTest, LocalPoseAppliesTheTransformsInListOrder) {
  ZaExtBodyMap unbound = BodyMap(2, {0, 0, 0, 0, 0, 0});
  ZtCoordSystem pose;
  ZaBodyMapCoordSystem(pose, Vars({5, 6}), Ref(unbound));
  EXPECT_TRUE(pose == ZtIdentityCoordSystem);

  // ty by variable 1 and rz by variable 2, in the order tx ty tz rz ry rx:
  // M = Rz · Ty, a point is rotated first and then translated.
  ZaExtBodyMap map = BodyMap(2, {0, 1, 0, 0, 0, 2});
  ZtDArray<ZaVar> vars = Vars({3, kPi / 2});
  ZaBodyMapCoordSystem(pose, vars, Ref(map));
  ExpectNear(pose, Product(RotationZ(kPi / 2), Translation(0, 3, 0)));
  // m[12] to m[14] hold the translation. It stays (0, 3, 0) because the rotation acts before it
  // and so does not turn it; m[0] and m[1] show the x axis turned to (0, 1, 0).
  EXPECT_NEAR(pose.m[12], 0, 1e-6);
  EXPECT_NEAR(pose.m[13], 3, 1e-6);
  EXPECT_NEAR(pose.m[0], 0, 1e-6);
  EXPECT_NEAR(pose.m[1], 1, 1e-6);

  ZtMatrix3 rotation;
  ZtPoint origin;
  ZaBodyMapRotationAndTranslation(rotation, origin, vars, Ref(map));
  EXPECT_NEAR(rotation.m[1], 1, 1e-6);
  EXPECT_NEAR(origin.y, 3, 1e-6);

  float translation[3], angles[3];
  ZaBodyMapTranslation(vars, Ref(map), translation);
  ZaBodyMapRotation(angles, vars, Ref(map));
  EXPECT_EQ(std::vector<float>(translation, translation + 3), (std::vector<float>{0, 3, 0}));
  EXPECT_EQ(std::vector<float>(angles, angles + 3), (std::vector<float>{0, 0, kPi / 2}));

  // A quarter turn about Z.
  float q[4];
  ZaBodyMapRotationQuaternion(Ref(map), q, vars);
  // Half of the quarter turn is 45 degrees, where sine and cosine are both sqrt(0.5). The signs
  // are dropped because q and -q describe the same rotation.
  EXPECT_NEAR(std::fabs(q[0]), std::sqrt(0.5f), 1e-5);
  EXPECT_NEAR(std::fabs(q[3]), std::sqrt(0.5f), 1e-5);
}

TEST_F(BodyKinematicsTest, GlobalCoordSystemsRunUpTheParentChain) {
  Tree tree;
  // The 100 along x must not show up in any result: the transform of the root itself is left out
  // of global coordinate systems.
  FakeBody* root = tree.add(0, Translation(100, 0, 0), nullptr);
  FakeBody* hip = tree.add(1, Translation(0, 10, 0), root);
  FakeBody* knee = tree.add(2, RotationZ(kPi / 2), hip);
  FakeBody* foot = tree.add(3, Translation(1, 0, 0), knee);

  ZtCoordSystem global;
  ZaBodyGlobalCoordSystem(global, root);
  EXPECT_TRUE(global == ZtIdentityCoordSystem);
  ZaBodyGlobalCoordSystem(global, hip);
  EXPECT_TRUE(global == Translation(0, 10, 0));
  ZaBodyGlobalCoordSystem(global, foot);
  // Factors run from the foot up to the hip. The foot's offset (1, 0, 0) is turned to (0, 1, 0) by
  // the knee, then raised by 10, giving the origin (0, 11, 0) checked below.
  ExpectNear(global, Product(Product(Translation(1, 0, 0), RotationZ(kPi / 2)), Translation(0, 10, 0)));
  ZtPoint origin;
  ZaBodyGlobalOrigin(origin, foot);
  EXPECT_NEAR(origin.x, 0, 1e-5);
  EXPECT_NEAR(origin.y, 11, 1e-5);

  // Without body maps the posed form is the rest form.
  ZaMapping empty;
  ZtCoordSystem posed;
  ZaBodyPosedGlobalCoordSystem(posed, foot, empty, Vars({}));
  EXPECT_TRUE(posed == global);

  // Each pose acts in its body's frame before the rest transform.
  ZaMapping mapping;
  mapping.addBodyMap(BodyMap(2, {1, 0, 0, 0, 0, 0}));
  mapping.addBodyMap(BodyMap(1, {0, 0, 2, 0, 0, 0}));
  ZtDArray<ZaVar> vars = Vars({2, 5});
  ZaBodyPosedGlobalCoordSystem(posed, foot, mapping, vars);
  // For each body the pose stands left of its rest transform; the foot has no body map and gives
  // its rest transform alone. The foot's origin goes (1, 0, 0), (3, 0, 0), (0, 3, 0), (0, 3, 5),
  // (0, 13, 5).
  ZtCoordSystem expected = Translation(1, 0, 0);
  expected = Product(expected, Translation(2, 0, 0));
  expected = Product(expected, RotationZ(kPi / 2));
  expected = Product(expected, Translation(0, 0, 5));
  expected = Product(expected, Translation(0, 10, 0));
  ExpectNear(posed, expected);
}

TEST_F(BodyKinematicsTest, TablesHoldEveryBodyOfTheSubtreeParentsFirst) {
  Tree tree;
  FakeBody* root = tree.add(0, ZtIdentityCoordSystem, nullptr);
  FakeBody* a = tree.add(1, Translation(1, 0, 0), root);
  FakeBody* b = tree.add(3, Translation(0, 2, 0), a);
  FakeBody* c = tree.add(2, RotationZ(kPi / 2), root);
  FakeBody* d = tree.add(4, Translation(0, 0, 3), c);

  ZaCoordSystemTable table;
  // index is addressed by body id and holds a position in entries, with -1 for a body that has
  // none. Ids 0 to 4 need five slots.
  table.index.setSizeFill(5, -1);
  ASSERT_TRUE(ZaAddGlobalCoordSystems(table, root));
  // Visiting order: root, a, b, c, d.
  EXPECT_EQ(table.entries.count(), 5);
  std::vector<int> index(table.index.data(), table.index.data() + 5);
  // b has id 3 but is visited third, so index[3] is 2; c has id 2 but is visited fourth, so
  // index[2] is 3.
  EXPECT_EQ(index, (std::vector<int>{0, 1, 3, 2, 4}));
  for (FakeBody* body : {a, b, c, d}) {
    ZtCoordSystem global;
    ZaBodyGlobalCoordSystem(global, body);
    ExpectNear(table.entries[table.index[body->id()]], global);
  }

  // The posed table gives each body its posed global coordinate system.
  ZaMapping mapping;
  mapping.addBodyMap(BodyMap(2, {0, 0, 0, 0, 0, 1}));
  mapping.addBodyMap(BodyMap(4, {2, 0, 0, 0, 0, 0}));
  ZtDArray<ZaVar> vars = Vars({0.5f, 7});
  ZaCoordSystemTable posed;
  posed.index.setSizeFill(5, -1);
  ASSERT_TRUE(ZaAddPosedGlobalCoordSystems(posed, root, mapping.bodyMapsById(), vars));
  for (FakeBody* body : {a, b, c, d}) {
    ZtCoordSystem global;
    ZaBodyPosedGlobalCoordSystem(global, body, mapping, vars);
    ExpectNear(posed.entries[posed.index[body->id()]], global);
  }

  // A subtree added later finds its parent's entry.
  ZaCoordSystemTable part;
  part.index.setSizeFill(5, -1);
  ASSERT_TRUE(ZaAddGlobalCoordSystems(part, root));
  FakeBody* e = tree.add(5, Translation(0, 1, 0), d);
  // Gives id 5 a slot. The call below still needs index[4], the entry of parent d; with five
  // entries present, e goes to position 5.
  part.index.setSizeFill(6, -1);
  ASSERT_TRUE(ZaAddGlobalCoordSystems(part, e));
  EXPECT_EQ(part.index[5], 5);
  ZtCoordSystem global;
  ZaBodyGlobalCoordSystem(global, e);
  ExpectNear(part.entries[5], global);
}

TEST_F(BodyKinematicsTest, TablesRefuseBodiesWithoutAPlace) {
  Tree tree;
  FakeBody* root = tree.add(0, ZtIdentityCoordSystem, nullptr);
  FakeBody* a = tree.add(1, Translation(1, 0, 0), root);
  tree.add(7, Translation(0, 1, 0), a);
  // In the first case ids 0 and 1 fit an index of 2 and id 7, further down, does not. In the
  // second the index is large enough, but the root was never added, so a has no parent entry to
  // build on.
  struct Case {
    const char* what;
    FakeBody* top;
    int indexSize;
    std::string message;
  };
  const Case cases[] = {
      {"body id beyond the index", root, 2, "The coordinate-system table has no place for body id 7."},
      {"parent without an entry", a, 8,
       "The coordinate-system table holds no entry for the parent of body id 1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ztErrors.clear();
    ZaCoordSystemTable table;
    table.index.setSizeFill(c.indexSize, -1);
    EXPECT_FALSE(ZaAddGlobalCoordSystems(table, c.top));
    ASSERT_NE(ztErrors.newest(), nullptr);
    EXPECT_EQ(std::string(ztErrors.newest()->text().cStr()), c.message);
    // A refusal leaves no trace, even where bodies visited before the offending one would have
    // fitted.
    EXPECT_EQ(table.entries.count(), 0);
    for (int i = 0; i < table.index.count(); ++i) EXPECT_EQ(table.index[i], -1);
  }
}

// With 300001 bodies in one chain, a call frame per level could exhaust the stack. The table
// covers the way down, ZaBodyGlobalOrigin the way up.
TEST_F(BodyKinematicsTest, DeepChainsNeedNoDeepRecursion) {
  const int depth = 300000;
  Tree tree;
  FakeBody* top = tree.add(0, ZtIdentityCoordSystem, nullptr);
  FakeBody* last = top;
  for (int id = 1; id <= depth; ++id) last = tree.add(id, Translation(1, 0, 0), last);
  ZaCoordSystemTable table;
  table.index.setSizeFill(depth + 1, -1);
  ASSERT_TRUE(ZaAddGlobalCoordSystems(table, top));
  EXPECT_EQ(table.entries.count(), depth + 1);
  EXPECT_EQ(table.index[depth], depth);
  EXPECT_FLOAT_EQ(table.entries[depth].m[12], static_cast<float>(depth));
  ZtPoint origin;
  ZaBodyGlobalOrigin(origin, last);
  EXPECT_FLOAT_EQ(origin.x, static_cast<float>(depth));
}

TEST_F(BodyKinematicsTest, PoseDifference) {
  ZaExtBodyMap map = BodyMap(2, {1, 0, 0, 0, 0, 2});
  ZtDArray<ZaVar> a = Vars({3, kPi / 2});
  ZtDArray<ZaVar> b = Vars({1, 0});
  struct Case {
    // With b as the first pose and a as the second, the origins differ by (-2, 0, 0). Mode 0 gives
    // that as it stands; mode 2 gives it along the axes of a, whose y axis is (-1, 0, 0), hence
    // (0, 2, 0).
    int mode;
    ZtDArray<ZaVar> varsA, varsB;
    std::vector<float> translation;
  };
  // The x axis of pose A is (0, 1, 0): the A origin (3, 0, 0) lies at
  // (2, 0, 0) from B's origin (1, 0, 0), and B's frame is unrotated.
  const Case cases[] = {{1, a, b, {2, 0, 0}}, {2, a, b, {2, 0, 0}}, {0, b, a, {-2, 0, 0}},
                        {2, b, a, {0, 2, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ZtMatrix3 rotation;
    float translation[3];
    ZaBodyMapPoseDifference(rotation, translation, Ref(map), c.varsA, c.varsB, c.mode);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(translation[i], c.translation[i], 1e-5) << i;
    ZtMatrix3 ra, rb;
    ZtPoint ta, tb;
    ZaBodyMapRotationAndTranslation(ra, ta, c.varsA, Ref(map));
    ZaBodyMapRotationAndTranslation(rb, tb, c.varsB, Ref(map));
    ZtMatrix3 rebuilt;
    // The mode decides the side on which the difference applies: in mode 1 the rotation of A is rb
    // · rotation, in modes 0 and 2 it is rotation · rb.
    if (c.mode == 1)
      rebuilt.setProduct(rb, rotation);
    else
      rebuilt.setProduct(rotation, rb);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(rebuilt.m[i], ra.m[i], 1e-5) << i;
  }
  for (int mode : {1, 2}) {
    ZtMatrix3 rotation(0.0f);
    float translation[3] = {9, 9, 9};
    ZaBodyMapPoseDifference(rotation, translation, Ref(map), a, a, mode);
    // Equal poses have to give the exact identity, although a's quarter turn has a rounded sine
    // and cosine.
    EXPECT_TRUE(rotation == ZtMatrix3());
    EXPECT_EQ(std::vector<float>(translation, translation + 3), (std::vector<float>{0, 0, 0}));
  }
}

TEST_F(BodyKinematicsTest, ScaleVariablesHoldTheFactorMinusOne) {
  ZaExtBodyMap map = BodyMap(2, {0, 0, 0, 0, 0, 0});
  float scale[3];
  ZtDArray<ZaVar> vars = Vars({0, 0, 0});
  ZaBodyMapScale(vars, Ref(map), scale);
  EXPECT_EQ(std::vector<float>(scale, scale + 3), (std::vector<float>{1, 1, 1}));

  map.setScaleSysVarId(0, 1);
  map.setScaleSysVarId(1, 2);
  map.setScaleSysVarId(2, 3);
  // Stored as factor minus one: 2 becomes 1, 1 becomes 0 and 0.5 becomes -0.5. A frame of zeros
  // therefore means no scaling.
  const float factors[3] = {2, 1, 0.5f};
  ZaSetBodyMapScale(vars, Ref(map), factors);
  EXPECT_EQ(vars[0].value(), 1.0f);
  EXPECT_EQ(vars[1].value(), 0.0f);
  EXPECT_EQ(vars[2].value(), -0.5f);
  ZaBodyMapScale(vars, Ref(map), scale);
  EXPECT_EQ(std::vector<float>(scale, scale + 3), (std::vector<float>{2, 1, 0.5f}));

  // Ids beyond the frame are neither read nor written.
  map.setScaleSysVarId(2, 9);
  ZaSetBodyMapScale(vars, Ref(map), factors);
  ZaBodyMapScale(vars, Ref(map), scale);
  // Axis 2 now names variable 9 of a frame of three: reading falls back to the factor 1, and
  // writing must not lengthen the frame.
  EXPECT_EQ(scale[2], 1.0f);
  EXPECT_EQ(vars.count(), 3);
  float factor = 0;
  ZaScaleSysVarValue(vars, 3, factor);
  EXPECT_EQ(factor, 0.5f);
  ZaScaleSysVarValue(vars, 4, factor);
  EXPECT_EQ(factor, 1.0f);
  // Of these ids just 1 names a variable, which becomes 3 - 1 = 2; 0 and 4 lie outside the frame.
  ZaSetScaleSysVar(vars, 1, 3.0f);
  ZaSetScaleSysVar(vars, 0, 3.0f);
  ZaSetScaleSysVar(vars, 4, 3.0f);
  EXPECT_EQ(vars[0].value(), 2.0f);
}

TEST_F(BodyKinematicsTest, IdGroups) {
  ZtArray<int> keys;
  ZtArray<ZtDArray<int>> groups;
  ZaAddIdGroup(keys, groups, 7, 1);
  ZaAddIdGroup(keys, groups, 9, 4);
  ASSERT_EQ(keys.count(), 2);
  ASSERT_EQ(groups.count(), 2);
  EXPECT_EQ(keys[1], 9);
  ASSERT_EQ(groups[1].count(), 1);
  EXPECT_EQ(groups[1][0], 4);
  EXPECT_EQ(groups[0][0], 1);
}

TEST_F(BodyKinematicsTest, WhetherABodyMoves) {
  ZaMapping mapping;
  // Body 2 depends on variables 2 and 3, so a motion that changes variable 1 alone, as in the
  // first case, leaves it still.
  mapping.addBodyMap(BodyMap(2, {0, 2, 0, 0, 0, 3}));
  mapping.addBodyMap(BodyMap(4, {0, 0, 0, 0, 0, 0}));
  auto motion = [](std::vector<std::vector<float>> frames) {
    ZaMotion m(3, static_cast<int>(frames.size()));
    for (size_t f = 0; f < frames.size(); ++f)
      for (size_t v = 0; v < frames[f].size(); ++v)
        m.frame(static_cast<int>(f))->setValue(static_cast<int>(v), frames[f][v]);
    return m;
  };
  struct Case {
    const char* what;
    int bodyId;
    ZaMotion motion;
    bool moves;
  };
  // A NaN compares unequal even to itself, so two frames that both hold it count as different.
  const float nan = std::nanf("");
  const Case cases[] = {
      {"still", 2, motion({{1, 2, 3}, {9, 2, 3}, {0, 2, 3}}), false},
      {"one frame differs in variable 3", 2, motion({{0, 2, 3}, {0, 2, 3}, {0, 2, 4}}), true},
      {"not a number", 2, motion({{0, nan, 3}, {0, nan, 3}}), true},
      {"no frames", 2, ZaMotion(), false},
      {"body without variables", 4, motion({{0, 0, 0}, {1, 1, 1}}), false},
      {"no body map", 3, motion({{0, 0, 0}, {1, 1, 1}}), false},
      {"beyond the body maps", 1000, motion({{0, 0, 0}, {1, 1, 1}}), false},
      {"negative id", -1, motion({{0, 0, 0}, {1, 1, 1}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ZaBodyHasMotion(c.bodyId, mapping, c.motion), c.moves);
  }
  // A frame too short for the variable reads it as 0.
  ZaMotion shortFrames(1, 2);
  EXPECT_FALSE(ZaBodyHasMotion(2, mapping, shortFrames));
  ZaMotion mixed = motion({{0, 0, 0}, {0, 0, 0}});
  // Frame 1 keeps variable 1 alone, and its missing values match the zeros of frame 0. Once
  // variable 2 is 5 in frame 0, the two differ.
  mixed.frame(1)->setNumValues(1);
  EXPECT_FALSE(ZaBodyHasMotion(2, mapping, mixed));
  mixed.frame(0)->setValue(1, 5);
  EXPECT_TRUE(ZaBodyHasMotion(2, mapping, mixed));
}

}  // namespace

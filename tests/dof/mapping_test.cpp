// The mapping of bodies to system variables: body maps found by id (also
// when two share one), counting, compacting and combining the variables
// (a failed combination changes nothing, ids that would overflow are
// refused, untrusted counts size nothing), equality and the queries.

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dof/ZaMapping.h"
#include "foundation/ZtError.h"
#include "model/ZaModel.h"

namespace {

// Newest first, so ErrorTexts()[0] is the text posted last; the tests that compare a message read
// that one.
std::vector<std::string> ErrorTexts() {
  std::vector<std::string> texts;
  for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
    texts.push_back(r->text().cStr());
  return texts;
}

// A body map with the six degrees of freedom in canonical order, dof d
// driven by vars[d - 1].
ZaExtBodyMap BodyMap(int bodyId, std::vector<int> vars) {
  ZtList<int> dofs, ids;
  for (int d = 1; d <= 6; ++d) {
    dofs.append(d);
    ids.append(vars[d - 1]);
  }
  ZaExtBodyMap map(bodyId, dofs, ids);
  map.sortTransforms();
  return map;
}

std::vector<int> Ids(const ZtDArray<int>& a) {
  std::vector<int> v;
  for (int i = 0; i < a.count(); ++i) v.push_back(a[i]);
  return v;
}

std::vector<int> ListIds(const ZaMapping& m) {
  ZtDArray<int> ids;
  m.bodyIds(ids);
  return Ids(ids);
}

// The variables of a body map's transforms in the fixed order tx ... rz.
std::vector<int> DofVars(const ZaUnlockedBodyMap* map) {
  // 0 means a transform without a variable, -1 no transform at all. A null map gives six times -1,
  // so a failed lookup ends in a readable mismatch and not in a crash.
  std::vector<int> v;
  for (int d = 1; d <= 6; ++d) {
    const ZaUnlockedTransform* t = map ? map->findDof(d) : nullptr;
    v.push_back(t ? t->sysVarId() : -1);
  }
  return v;
}

class MappingTest : public ::testing::Test {
 protected:
  // The error chain is process-wide, and several tests expect it to be empty after a success;
  // records of earlier tests must not remain.
  void SetUp() override { ztErrors.clear(); }
  void TearDown() override { ztErrors.clear(); }
};

TEST_F(MappingTest, StoresPlainCopiesFoundByBodyId) {
  ZaMapping mapping;
  EXPECT_EQ(mapping.marker(), 0x0971823Au);
  ZaExtBodyMap given = BodyMap(4, {0, 1, 0, 0, 0, 0});
  mapping.addBodyMap(given);
  const ZaUnlockedBodyMap* stored = mapping.findBodyMap(4);
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, &given);
  EXPECT_EQ(dynamic_cast<const ZaExtBodyMap*>(stored), nullptr);
  EXPECT_TRUE(*stored == given);
  for (int id : {-1, 0, 3, 5, 1000}) EXPECT_EQ(mapping.findBodyMap(id), nullptr) << id;

  // A body map without a body id has no place and is not taken.
  mapping.addBodyMap(BodyMap(-1, {1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ListIds(mapping), std::vector<int>{4});
  EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(MappingTest, TwoBodyMapsOfOneIdStayFindable) {
  ZaMapping mapping;
  mapping.addBodyMap(BodyMap(3, {0, 1, 0, 0, 0, 0}));
  mapping.addBodyMap(BodyMap(3, {0, 0, 0, 0, 0, 0}));  // inactive
  EXPECT_EQ(ListIds(mapping), (std::vector<int>{3, 3}));
  // Of two maps with one id the lookup gives the one added last, here the inactive one with no
  // variable.
  EXPECT_EQ(DofVars(mapping.findBodyMap(3)), (std::vector<int>{0, 0, 0, 0, 0, 0}));

  // Removing the one the index names leaves the other in its slot.
  mapping.removeInactiveBodyMaps();
  EXPECT_EQ(ListIds(mapping), std::vector<int>{3});
  EXPECT_EQ(DofVars(mapping.findBodyMap(3)), (std::vector<int>{0, 1, 0, 0, 0, 0}));

  mapping.addBodyMap(BodyMap(3, {0, 0, 2, 0, 0, 0}));
  // Takes out both maps of id 3, not just the one that the lookup gives.
  mapping.removeBodyMap(3);
  EXPECT_TRUE(ListIds(mapping).empty());
  EXPECT_EQ(mapping.findBodyMap(3), nullptr);
}

TEST_F(MappingTest, ChangeBodyIdMovesTheSlot) {
  ZaMapping mapping;
  mapping.addBodyMap(BodyMap(2, {0, 1, 0, 0, 0, 0}));
  mapping.addBodyMap(BodyMap(5, {0, 2, 0, 0, 0, 0}));
  // The new id 40 lies past the slots needed so far. The map keeps its place in the list, so the
  // order becomes 40, 5.
  mapping.changeBodyId(2, 40);
  EXPECT_EQ(mapping.findBodyMap(2), nullptr);
  ASSERT_NE(mapping.findBodyMap(40), nullptr);
  EXPECT_EQ(mapping.findBodyMap(40)->bodyId(), 40);
  EXPECT_EQ(ListIds(mapping), (std::vector<int>{40, 5}));
  // Nothing for ids that name no body map or are negative.
  for (auto [from, to] : std::vector<std::pair<int, int>>{{2, 7}, {-1, 7}, {5, -1}, {999, 1}, {5, 5}})
    mapping.changeBodyId(from, to);
  EXPECT_EQ(ListIds(mapping), (std::vector<int>{40, 5}));
  EXPECT_NE(mapping.findBodyMap(5), nullptr);
}

TEST_F(MappingTest, ABodyIdThatCannotBeIndexedIsRefused) {
  ZaMapping mapping;
  // The lookup is indexed by body id, so this id would take INT_MAX + 1 slots, more than an int
  // can count. The map is refused with a message, unlike the negative id, which is dropped
  // silently.
  mapping.addBodyMap(BodyMap(INT_MAX, {0, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(ListIds(mapping).empty());
  ASSERT_FALSE(ErrorTexts().empty());
  EXPECT_EQ(ErrorTexts()[0], "The body id 2147483647 is too large for a mapping.");
}

TEST_F(MappingTest, ManyBodyMapsAreAddedInLinearTime) {
  // Ascending ids, each insertion growing the index and counting the
  // variables: quadratic work would not finish in time.
  const int n = 200000;
  ZaMapping mapping;
  for (int id = 1; id <= n; ++id) mapping.addBodyMap(BodyMap(id, {0, id, 0, 0, 0, 0}));
  EXPECT_EQ(mapping.variableCount(), n);
  EXPECT_EQ(static_cast<int>(mapping.bodyMaps().count()), n);
  for (int id : {1, 2, n / 2, n}) EXPECT_EQ(DofVars(mapping.findBodyMap(id))[1], id) << id;
  EXPECT_EQ(mapping.findBodyMap(n + 1), nullptr);
}

TEST_F(MappingTest, CountsTheHighestVariableInUse) {
  ZaExtBodyMap map = BodyMap(2, {1, 0, 3, 0, 0, 0});
  ZaMapping mapping;
  mapping.addBodyMap(map);
  EXPECT_EQ(mapping.variableCount(), 3);
  mapping.blendEffectMaps().push_back(ZaBlendEffectMap(ZtStr("g"), {ZaBlendSlider(ZtStr("s"), 7)}));
  mapping.countVariables();
  EXPECT_EQ(mapping.variableCount(), 7);

  // Built from a list, the count is the number of distinct variables.
  ZtList<ZaUnlockedBodyMap*> list;
  list.append(&map);
  // map uses the variables 1 and 3, so this constructor arrives at 2, where addBodyMap arrived at
  // 3, the highest id.
  EXPECT_EQ(ZaMapping(list).variableCount(), 2);

  // Scale variables and attributes count as well; material maps do not.
  ZaExtBodyMap scaled = BodyMap(3, {1, 0, 0, 0, 0, 0});
  scaled.setScaleSysVarId(1, 11);
  scaled.addAttribute(ZaBodyMapAttribute(ZtStr("open"), 13, 0));
  mapping.materialTextureIndexMaps().append(ZaMaterialTextureIndexMap{1, 99});
  mapping.addBodyMap(scaled);
  // 13 comes from the attribute, above the scale variable 11 and the slider's 7; the 99 of the
  // material map is ignored.
  EXPECT_EQ(mapping.variableCount(), 13);

  // A change through the mapping's own pointer is seen by the next count.
  mapping.findBodyMap(3)->attributes()[0].sysVarId = 2;
  mapping.findBodyMap(3)->setScaleSysVarId(1, 0);
  mapping.blendEffectMaps().clear();
  mapping.addBodyMap(BodyMap(4, {0, 0, 0, 0, 0, 0}));
  // With the attribute at 2, the scale variable unset and the sliders gone, the highest id left is
  // the 3 of body 2. Adding a map without variables thus lowers the count from 13 to 3.
  EXPECT_EQ(mapping.variableCount(), 3);
  mapping.bodyMapsById()[4]->setScaleSysVarId(0, 21);
  mapping.countVariables();
  EXPECT_EQ(mapping.variableCount(), 21);
  // Every way to a body map's pointer is seen by the count of the next
  // addBodyMap, which the file's variable count line shows.
  const struct {
    const char* what;
    std::function<void(const ZaMapping&)> change;
  } changes[] = {
      {"by id", [](const ZaMapping& m) { m.bodyMapsById()[2]->setScaleSysVarId(2, 30); }},
      {"list", [](const ZaMapping& m) { (*m.bodyMaps()[0])->setScaleSysVarId(2, 31); }},
      {"driven transforms",
       [](const ZaMapping& m) {
         ZtList<ZaUnlockedTransform*> driven;
         m.transformsDrivenBy(driven, 3);
         (*driven[0])->setSysVarId(32);
       }},
  };
  int next = 5;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.change(mapping);
    mapping.addBodyMap(BodyMap(next++, {0, 0, 0, 0, 0, 0}));
    std::ostringstream os;
    mapping.write(os);
    std::istringstream lines(os.str());
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(lines, line);
    // next has already moved on: it is 6 in the first pass, giving 30, then 31 and 32, the ids the
    // changes set.
    EXPECT_EQ(line, std::to_string(24 + next));
  }
}

TEST_F(MappingTest, CompactsTheVariablesOfTheTransforms) {
  ZaMapping mapping;
  mapping.addBodyMap(BodyMap(2, {0, 5, 0, 0, 0, 0}));
  mapping.addBodyMap(BodyMap(3, {2, 0, 0, 0, 9, 0}));
  mapping.blendEffectMaps().push_back(ZaBlendEffectMap(
      ZtStr("g"), {ZaBlendSlider(ZtStr("a"), 5), ZaBlendSlider(ZtStr("b"), 7),
                   ZaBlendSlider(ZtStr("c"), 12)}));
  // The count 9 bounds what is renumbered. Slider b at 7 lies within it, but no transform uses 7,
  // so it loses its variable; slider c at 12 lies outside and sets the final count to 12.
  mapping.setVariableCount(9);
  // The result lists the old ids in ascending order, and the position gives the new one: 2 becomes
  // 1, 5 becomes 2 and 9 becomes 3. Slider a follows from 5 to 2.
  EXPECT_EQ(Ids(mapping.compactSysVars()), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(DofVars(mapping.findBodyMap(2)), (std::vector<int>{0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(DofVars(mapping.findBodyMap(3)), (std::vector<int>{1, 0, 0, 0, 3, 0}));
  const auto& sliders = mapping.blendEffectMaps()[0].sliders;
  EXPECT_EQ(sliders[0].sysVarId, 2);
  EXPECT_EQ(sliders[1].sysVarId, 0);
  EXPECT_EQ(sliders[2].sysVarId, 12);  // beyond the count: kept
  EXPECT_EQ(mapping.variableCount(), 12);

  // A variable count read from a file sizes nothing.
  ZaMapping huge;
  huge.addBodyMap(BodyMap(2, {0, 0, 0, 0, 0, 70000}));
  huge.setVariableCount(INT_MAX);
  // The one id in use, 70000, becomes 1. Work or memory in proportion to the stated count of
  // INT_MAX would be out of reach here.
  EXPECT_EQ(Ids(huge.compactSysVars()), std::vector<int>{70000});
  EXPECT_EQ(DofVars(huge.findBodyMap(2))[5], 1);
  EXPECT_EQ(huge.variableCount(), 1);
}

TEST_F(MappingTest, RenumbersTransformsAndSlidersThroughATable) {
  ZaMapping mapping;
  mapping.addBodyMap(BodyMap(2, {1, 2, 0, 0, 0, 4}));
  mapping.blendEffectMaps().push_back(
      ZaBlendEffectMap(ZtStr("g"), {ZaBlendSlider(ZtStr("a"), 2), ZaBlendSlider(ZtStr("b"), 4)}));
  ZtDArray<int> table;
  table.setSizeFill(3, 0);
  // table[i] is the new id of variable i + 1: 1 becomes 10, 2 becomes 20. Variable 4 lies past the
  // three entries and keeps its id, and 0 stays 0.
  table[0] = 10;
  table[1] = 20;
  table[2] = 30;
  mapping.renumberSysVars(table);
  EXPECT_EQ(DofVars(mapping.findBodyMap(2)), (std::vector<int>{10, 20, 0, 0, 0, 4}));
  EXPECT_EQ(mapping.blendEffectMaps()[0].sliders[0].sysVarId, 20);
  EXPECT_EQ(mapping.blendEffectMaps()[0].sliders[1].sysVarId, 4);
}

// The mapping of the combination examples: 3 variables on bodies 1 and 2.
ZaMapping Three() {
  ZaMapping m;
  m.addBodyMap(BodyMap(1, {1, 2, 0, 0, 0, 0}));
  m.addBodyMap(BodyMap(2, {0, 0, 3, 0, 0, 0}));
  m.materialTextureIndexMaps().append(ZaMaterialTextureIndexMap{1, 1});
  return m;
}

// Uses variables 1 and 2 on two neighbouring bodies. The include is there to show that a
// combination does not take it over.
ZaMapping Two(int firstBody = 1) {
  ZaMapping m;
  m.addBodyMap(BodyMap(firstBody, {0, 1, 0, 0, 0, 0}));
  m.addBodyMap(BodyMap(firstBody + 1, {0, 0, 0, 2, 0, 0}));
  m.addInclude(ZtStr("other.dof"), 0, -1);
  return m;
}

TEST_F(MappingTest, CombinesAfterTheVariablesOfTheMapping) {
  struct Case {
    // -1 asks for the mapping's own variable count as offset, which is 3 for Three(), so the first
    // two cases agree: 1 becomes 4 and 2 becomes 5. Offset 10 leaves the ids 4 to 10 unused and
    // gives a count of 12.
    int variableOffset;
    std::vector<int> tyOfBody11, rxOfBody12;
    int count;
  };
  const Case cases[] = {
      {-1, {0, 4, 0, 0, 0, 0}, {0, 0, 0, 5, 0, 0}, 5},
      {3, {0, 4, 0, 0, 0, 0}, {0, 0, 0, 5, 0, 0}, 5},
      {10, {0, 11, 0, 0, 0, 0}, {0, 0, 0, 12, 0, 0}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variableOffset);
    ZaMapping m = Three();
    EXPECT_TRUE(m.combine(Two(), 10, c.variableOffset));
    EXPECT_TRUE(ErrorTexts().empty());
    EXPECT_EQ(ListIds(m), (std::vector<int>{1, 2, 11, 12}));
    EXPECT_EQ(DofVars(m.findBodyMap(11)), c.tyOfBody11);
    EXPECT_EQ(DofVars(m.findBodyMap(12)), c.rxOfBody12);
    EXPECT_EQ(m.variableCount(), c.count);
    // Only body maps are taken over.
    EXPECT_TRUE(m.includes().isEmpty());
    EXPECT_EQ(m.materialTextureIndexMaps().count(), 1u);
  }
}

TEST_F(MappingTest, AFailedCombinationChangesNothing) {
  // Each other mapping is built on demand. Variable offset 2 would turn variable 1 into 3, which
  // Three() uses; body offset -1 turns body 1 into 0; body offset INT_MAX - 1 turns it into
  // 2147483647, which is refused although it fits an int.
  struct Case {
    const char* what;
    std::function<ZaMapping()> other;
    int bodyOffset, variableOffset;
    std::string message;
  };
  const Case cases[] = {
      {"overlapping variables", [] { return Two(); }, 10, 2,
       "The resulting mapping would have overlapping system variable ids."},
      {"body id 0", [] { return Two(); }, -1, -1, "The resulting body id 0 would be invalid."},
      // The second body map clashes: the first must not have gone in.
      {"taken body id", [] {
         ZaMapping m;
         m.addBodyMap(BodyMap(9, {0, 1, 0, 0, 0, 0}));
         m.addBodyMap(BodyMap(2, {0, 2, 0, 0, 0, 0}));
         return m;
       }, 0, -1, "The resulting mapping would contain two mappings for body id 2."},
      {"two of one id in the other", [] {
         ZaMapping m = Two(5);
         // Neither 5 nor 6 clashes with Three(); the clash is between the two maps of the other
         // mapping.
         m.addBodyMap(BodyMap(5, {1, 0, 0, 0, 0, 0}));
         return m;
       }, 0, -1, "The resulting mapping would contain two mappings for body id 5."},
      {"body id overflow", [] { return Two(); }, INT_MAX - 1, -1,
       "The resulting body id 2147483647 would be invalid."},
      {"variable id overflow", [] {
         ZaMapping m = Two();
         // The check goes by the stated count, not by the ids in use: 3 + (INT_MAX - 1) is
         // 2147483649, which an int cannot hold.
         m.setVariableCount(INT_MAX - 1);
         return m;
       }, 10, -1, "The resulting system variable id 2147483649 would be invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ztErrors.clear();
    ZaMapping m = Three();
    ZaMapping before = m;
    EXPECT_FALSE(m.combine(c.other(), c.bodyOffset, c.variableOffset));
    ASSERT_FALSE(ErrorTexts().empty());
    EXPECT_EQ(ErrorTexts()[0], c.message);
    EXPECT_TRUE(m == before);
    // Equality ignores the order of the body maps and the variable count, so both are checked
    // apart.
    EXPECT_EQ(ListIds(m), (std::vector<int>{1, 2}));
    EXPECT_EQ(m.variableCount(), 3);
  }
}

TEST_F(MappingTest, CombinesWithItselfAndWithoutAllocatingByCount) {
  ZaMapping m = Two();
  // Source and target are one object here: the maps that are added must not be taken as further
  // input. The offset is its own count 2, so variable 2 of body 2 becomes 4.
  EXPECT_TRUE(m.combine(m, 10, -1));
  EXPECT_EQ(ListIds(m), (std::vector<int>{1, 2, 11, 12}));
  EXPECT_EQ(DofVars(m.findBodyMap(12)), (std::vector<int>{0, 0, 0, 4, 0, 0}));
  EXPECT_EQ(m.variableCount(), 4);

  // A huge variable count of the other mapping is only a number.
  ZaMapping big = Two();
  // Three() has 3 variables, so the sum is exactly INT_MAX and still acceptable.
  big.setVariableCount(INT_MAX - 3);
  ZaMapping target = Three();
  EXPECT_TRUE(target.combine(big, 100, -1));
  EXPECT_EQ(DofVars(target.findBodyMap(101))[1], 4);

  ZaMapping set;
  EXPECT_TRUE(set.setCombination(Three(), Two(), 20, -1));
  EXPECT_EQ(ListIds(set), (std::vector<int>{1, 2, 21, 22}));
  EXPECT_TRUE(set.includes().isEmpty());
}

TEST_F(MappingTest, CopiesAreDeepAndSelfAssignmentChangesNothing) {
  ZaMapping m = Two();
  m.blendEffectMaps().push_back(ZaBlendEffectMap(ZtStr("g"), {ZaBlendSlider(ZtStr("a"), 1)}));
  m.setVariableCount(8);
  ZaMapping& alias = m;
  // Clearing the target before copying would lose the source as well, since they are one object.
  m = alias;
  EXPECT_EQ(ListIds(m), (std::vector<int>{1, 2}));
  EXPECT_EQ(m.variableCount(), 8);
  EXPECT_EQ(m.includes().count(), 1u);

  ZaMapping copy(m);
  EXPECT_TRUE(copy == m);
  EXPECT_NE(copy.findBodyMap(1), m.findBodyMap(1));
  EXPECT_NE(*copy.includes()[0], *m.includes()[0]);
  copy.removeBodyMap(1);
  EXPECT_NE(m.findBodyMap(1), nullptr);

  int slots = m.bodyMapsById().count();
  m.clear();
  EXPECT_TRUE(ListIds(m).empty());
  EXPECT_EQ(m.variableCount(), 0);
  // The slot table keeps its length and is emptied, so looking up id 1 meets an empty slot.
  EXPECT_EQ(m.bodyMapsById().count(), slots);
  EXPECT_EQ(m.findBodyMap(1), nullptr);
}

TEST_F(MappingTest, Equality) {
  struct Case {
    const char* what;
    std::function<void(ZaMapping&)> change;
    bool equal;
  };
  const Case cases[] = {
      {"variable count only", [](ZaMapping& m) { m.setVariableCount(40); }, true},
      {"body maps in another order", [](ZaMapping& m) {
         m.removeBodyMap(1);
         m.addBodyMap(BodyMap(1, {0, 1, 0, 0, 0, 0}));
       }, true},
      {"another variable", [](ZaMapping& m) {
         m.removeBodyMap(1);
         m.addBodyMap(BodyMap(1, {0, 3, 0, 0, 0, 0}));
       }, false},
      {"another body id", [](ZaMapping& m) { m.changeBodyId(2, 3); }, false},
      {"a slider's variable", [](ZaMapping& m) { m.blendEffectMaps()[0].sliders[0].sysVarId = 2; }, false},
      {"a material map", [](ZaMapping& m) { m.materialTextureIndexMaps().append({1, 2}); }, false},
      {"an include's offset", [](ZaMapping& m) {
         m.clearIncludes();
         m.addInclude(ZtStr("other.dof"), 0, 0);
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZaMapping a = Two();
    a.blendEffectMaps().push_back(ZaBlendEffectMap(ZtStr("g"), {ZaBlendSlider(ZtStr("a"), 1)}));
    ZaMapping b = a;
    c.change(b);
    // Asked both ways, since looking up the maps of one side alone would miss extra ones on the
    // other.
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(b == a, c.equal);
  }
}

TEST_F(MappingTest, QueriesOfVariablesAndSliders) {
  ZaMapping m;
  m.addBodyMap(BodyMap(2, {0, 1, 0, 0, 0, 0}));
  m.addBodyMap(BodyMap(3, {0, 0, 0, 1, 0, 2}));
  m.addBodyMap(BodyMap(4, {0, 0, 0, 0, 0, 0}));
  ZtDArray<int> out;
  m.bodiesDrivenBy(out, 1);
  EXPECT_EQ(Ids(out), (std::vector<int>{2, 3}));
  m.bodiesDrivenBy(out, 0);
  // 0 stands for no variable, so no body is driven by it although many transforms carry it. The
  // two ids of the previous query are gone from out as well.
  EXPECT_TRUE(Ids(out).empty());
  ZtList<ZaUnlockedTransform*> transforms;
  m.transformsDrivenBy(transforms, 1);
  EXPECT_EQ(transforms.count(), 2u);

  const ZaUnlockedTransform* ty = m.findBodyMap(2)->findDof(2);
  // ty of body 2 shares variable 1 with rx of body 3. The transform's own body is not listed, and
  // rz of body 3 is alone on variable 2, so it is not coupled.
  m.coupledBodies(out, ty);
  EXPECT_EQ(Ids(out), std::vector<int>{3});
  EXPECT_TRUE(m.isCoupled(ty));
  EXPECT_FALSE(m.isCoupled(m.findBodyMap(3)->findDof(6)));

  m.blendEffectMaps().push_back(ZaBlendEffectMap(ZtStr("g"), {ZaBlendSlider(ZtStr("a"), 4)}));
  m.blendEffectMaps().push_back(ZaBlendEffectMap(ZtStr("h"), {ZaBlendSlider(ZtStr("a"), 5)}));
  m.blendEffectMaps().push_back(ZaBlendEffectMap(ZtStr("g"), {ZaBlendSlider(ZtStr("b"), 6)}));
  // Group g is spread over two maps and slider a occurs in g and in h, so the search has to match
  // both names and go on past the first g map to find b. 0 means nothing was found.
  EXPECT_EQ(m.sliderSysVar(ZtStr("a"), "g"), 4);
  EXPECT_EQ(m.sliderSysVar(ZtStr("b"), "g"), 6);
  EXPECT_EQ(m.sliderSysVar(ZtStr("a"), "x"), 0);
  EXPECT_EQ(m.sliderSysVar(ZtStr("c"), "g"), 0);
  EXPECT_EQ(m.findBlendEffectMap(ZtStr("h")), &m.blendEffectMaps()[1]);
  m.removeBlendEffectMaps(ZtStr("g"));
  ASSERT_EQ(m.blendEffectMaps().size(), 1u);
  EXPECT_EQ(m.blendEffectMaps()[0].sliderGroup, "h");
  EXPECT_EQ(m.findBlendEffectMap(ZtStr("g")), nullptr);
}

TEST_F(MappingTest, ChecksTransformsAgainstASource) {
  struct Case {
    const char* what;
    std::function<void(ZaMapping&)> change;
    // Null where the check should pass. The check is one-sided: a source that lacks a body passes,
    // a source with a body of its own fails.
    const char* message;
  };
  const Case cases[] = {
      {"same", [](ZaMapping&) {}, nullptr},
      {"source lacks a body", [](ZaMapping& s) { s.removeBodyMap(2); }, nullptr},
      {"differs", [](ZaMapping& s) {
         s.removeBodyMap(2);
         s.addBodyMap(BodyMap(2, {0, 0, 0, 9, 0, 0}));
       }, "The transformations do not match for body with id of 2."},
      {"extra", [](ZaMapping& s) { s.addBodyMap(BodyMap(7, {1, 0, 0, 0, 0, 0})); },
       "The source model has extra transformations for body with id of 7."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ztErrors.clear();
    ZaMapping mine = Two();
    ZaMapping source = Two();
    c.change(source);
    EXPECT_EQ(mine.checkTransformsMatch(source, nullptr), c.message == nullptr);
    if (c.message) {
      ASSERT_FALSE(ErrorTexts().empty());
      EXPECT_EQ(ErrorTexts()[0], c.message);
    } else {
      EXPECT_TRUE(ErrorTexts().empty());
    }
  }
}

TEST_F(MappingTest, CheckMessagesNameTheModelsBodies) {
  ZaModel model;
  model.addBody(0, -1, "ReferenceSystemZero", ZtIdentityCoordSystem);
  model.addBody(1, 0, "hip", ZtIdentityCoordSystem);
  ZaMapping mine = Two();
  ZaMapping source = Two();
  // The source's body 1 now differs in its dofs, and the model knows that id as hip, so the
  // message gives the name.
  source.removeBodyMap(1);
  source.addBodyMap(BodyMap(1, {0, 0, 0, 9, 0, 0}));
  EXPECT_FALSE(mine.checkTransformsMatch(source, &model));
  ASSERT_NE(ztErrors.newest(), nullptr);
  EXPECT_EQ(std::string(ztErrors.newest()->text().cStr()),
            "The transformations do not match for body \"hip\".");

  // Body 2 lies beyond the model's bodies: the id form.
  ztErrors.clear();
  ZaMapping one;
  one.addBodyMap(BodyMap(1, {0, 1, 0, 0, 0, 0}));
  // Body 1 matches, so the message is about body 2, for which the model has no name.
  EXPECT_FALSE(one.checkTransformsMatch(Two(), &model));
  ASSERT_NE(ztErrors.newest(), nullptr);
  EXPECT_EQ(std::string(ztErrors.newest()->text().cStr()),
            "The source model has extra transformations for body with id of 2.");
}

TEST_F(MappingTest, LockedVariablesOfTheBodies) {
  ZaLockedMapping m;
  m.addBodyMap(BodyMap(2, {1, 2, 0, 0, 0, 3}));
  ZtDArray<float> coefficients;
  ZtDArray<int> ids;
  coefficients.setSizeFill(2, 1.0f);
  ids.setSizeFill(2, 2);
  ids[1] = 4;
  ZaExtBodyMap comb = BodyMap(5, {0, 0, 0, 0, 0, 0});
  comb.replaceTransform(0, ZaCombTranslation(XAxis, coefficients, ids, 0.0f));
  comb.sortTransforms();
  m.addBodyMap(comb);
  // Variables 2 and 3 are locked. On body 2 they drive ty and rz, hence the dofs 2 and 6; tx
  // follows variable 1 and stays free. With enabled false the same ids have no effect.
  m.locked.ids = {2, 3};

  struct Case {
    bool enabled;
    int bodyId;
    std::vector<int> dofs, vars;
  };
  const Case cases[] = {
      {false, 2, {}, {}},
      {true, 2, {2, 6}, {2, 3}},
      // The combination uses 2 and 4: only 2 is locked, so its dof is not.
      {true, 5, {}, {2}},
      {true, 9, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodyId);
    m.locked.enabled = c.enabled;
    EXPECT_EQ(Ids(m.lockedDofs(c.bodyId)), c.dofs);
    EXPECT_EQ(Ids(m.lockedSysVars(c.bodyId)), c.vars);
  }
  ZtDArray<int> out;
  m.locked.enabled = true;
  // Variable 2 is locked, so it yields no bodies, though it drives 2 and 5; variable 4 is not
  // locked and yields 5.
  m.unlockedBodiesDrivenBy(out, 2);
  EXPECT_TRUE(Ids(out).empty());
  m.unlockedBodiesDrivenBy(out, 4);
  EXPECT_EQ(Ids(out), std::vector<int>{5});
  m.locked.enabled = false;
  m.unlockedBodiesDrivenBy(out, 2);
  EXPECT_EQ(Ids(out), (std::vector<int>{2, 5}));
}

}  // namespace

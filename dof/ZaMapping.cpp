/*
 * Keeps a list of owned body maps in insertion order beside an index by body id, and answers which
 * variables drive which bodies. Insertions pass through insertBodyMap, which updates list, index
 * and a kept maximum of the variable ids together. Removals, and calls that hand out changeable
 * pointers, mark that maximum stale, and highestBodyMapSysVar rebuilds it when a count next needs
 * it. Renumbering walks transforms and sliders, while combine checks the new ids first and then
 * inserts shifted copies. ZaLockedMapping filters the same lookups through its set of locked
 * variables.
 */
#include "dof/ZaMapping.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <set>

#include "foundation/ZtError.h"
#include "foundation/ZtGrowArray.h"
#include "model/ZaBody.h"
#include "model/ZaModel.h"

const ZtStr ZaMapping::fileId("Orv Graphic Mapping File");

namespace {

// The highest variable id that the body map uses: its transforms, its scale
// variables and its attributes.
int HighestSysVar(const ZaUnlockedBodyMap& bodyMap) {
  // Starting at 0 means that a body map without variables yields 0, which leaves a running maximum
  // unchanged.
  int m = 0;
  for (int t = 0; t < bodyMap.count(); ++t) {
    const ZaUnlockedTransform* transform = bodyMap[t];
    if (!transform) continue;
    ZtDArray<int> ids = transform->sysVarIds();
    for (int k = 0; k < ids.count(); ++k) m = std::max(m, ids[k]);
  }
  m = std::max(m, bodyMap.scaleSysVarId(0));
  m = std::max(m, bodyMap.scaleSysVarId(1));
  m = std::max(m, bodyMap.scaleSysVarId(2));
  const ZtDArray<ZaBodyMapAttribute>& attributes = bodyMap.attributes();
  for (int a = 0; a < attributes.count(); ++a) m = std::max(m, attributes[a].sysVarId);
  return m;
}

// Compares instead of subtracting, since the difference of two ints of opposite sign can overflow.
int CompareInts(const int* a, const int* b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); }

// Gives every variable id of the body map's transforms the id newId(old).
// Working through a function keeps the renumbering free of tables sized by
// a variable count that a file may have set to anything.
template <class F>
void MapSysVars(ZaUnlockedBodyMap& bodyMap, F newId) {
  for (int t = 0; t < bodyMap.count(); ++t) {
    ZaUnlockedTransform* transform = bodyMap[t];
    if (!transform) continue;
    // A combination takes precedence over the single id: its terms are mapped one by one and its
    // coefficients stay. For a single variable, 0 means that nothing drives the transform, so it
    // is kept from newId and stays 0.
    if (ZaSysVarComb* comb = transform->sysVarComb()) {
      for (int k = 0; k < comb->numTerms(); ++k) comb->setTermId(k, newId(comb->termId(k)));
    } else if (transform->sysVarId() != 0) {
      transform->setSysVarId(newId(transform->sysVarId()));
    }
  }
}

}  // namespace

// A maximum of 0 is correct for an empty list, so it starts out valid and the first insertions can
// build on it.
ZaMapping::ZaMapping()
    : marker_(kMarker), variableCount_(0), bodyMapSysVarMax_(0), bodyMapSysVarMaxValid_(true) {}

ZaMapping::ZaMapping(const ZtList<ZaUnlockedBodyMap*>& bodyMaps) : ZaMapping() {
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps); !r.atEnd(); r.next())
    if (*r) addBodyMapCopy(**r);
  // This is a number of variables, not the highest id: body maps using ids 2 and 7 give 2 here,
  // whereas countVariables would give 7.
  variableCount_ = countDistinctSysVars(bodyMaps);
}

// Delegating first gives the members defined values, which the clear() inside the assignment
// relies on.
ZaMapping::ZaMapping(const ZaMapping& other) : ZaMapping() { *this = other; }

ZaMapping& ZaMapping::operator=(const ZaMapping& other) {
  // Without this test a self-assignment would clear the very lists it is about to copy from.
  if (this == &other) return *this;
  clear();
  // The count is taken over as it stands, so the loop uses addBodyMapCopy; addBodyMap would
  // recount and overwrite a count set through setVariableCount.
  variableCount_ = other.variableCount_;
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(other.bodyMaps_); !r.atEnd(); r.next())
    addBodyMapCopy(**r);
  blendEffectMaps_ = other.blendEffectMaps_;
  textureIndexMaps_ = other.textureIndexMaps_;
  // Copies are appended, so the list must already be empty here, which clear() above has seen to.
  // Each mapping then deletes its own records.
  copyIncludes(includes_, other.includes_);
  return *this;
}

ZaMapping::~ZaMapping() {
  clear();
  index_.clear();
  marker_ = 0;
}

void ZaMapping::clear() {
  // The list hands back the cell that held the pointer, so two things are freed: the cell and the
  // body map. The id is read before the delete because it names the index slot to reset.
  while (ZaUnlockedBodyMap** cell = bodyMaps_.removeLast()) {
    ZaUnlockedBodyMap* bodyMap = *cell;
    delete cell;
    int id = bodyMap->bodyId();
    if (id >= 0 && id < index_.count()) index_[id] = nullptr;
    delete bodyMap;
  }
  variableCount_ = 0;
  // With the list empty, 0 is the true maximum again, so the flag can be set valid instead of
  // stale.
  bodyMapSysVarMax_ = 0;
  bodyMapSysVarMaxValid_ = true;
  blendEffectMaps_.clear();
  textureIndexMaps_.clear();
  clearIncludes();
}

// --- body maps ---

bool ZaMapping::growIndexFor(int bodyId) {
  if (bodyId < 0) return false;
  if (bodyId < index_.count()) return true;
  // An index that reaches this id would need INT_MAX + 1 slots, more than an int can count.
  if (bodyId == INT_MAX) {
    ZtPostError("The body id %d is too large for a mapping.", bodyId);
    return false;
  }
  // Geometric growth: inserting ascending ids one by one must not copy the
  // whole index each time.
  long long wanted = static_cast<long long>(index_.count()) * 2;
  // Doubling covers the common case and a far id sets its own size: with 8 slots, id 8 gives 16
  // and id 40 gives 41. The sum is done in long long, as is the doubling, so that neither
  // overflows before the cap below.
  if (wanted < bodyId + 1LL) wanted = bodyId + 1LL;
  if (wanted > INT_MAX) wanted = INT_MAX;
  // The fill must be null because findBodyMap returns whatever stands in a slot.
  index_.setSizeFill(static_cast<int>(wanted), nullptr);
  return true;
}

// Clears the slot of a body map that leaves the list; another body map of
// the same id that stays takes the slot.
void ZaMapping::unindex(ZaUnlockedBodyMap* bodyMap) {
  int id = bodyMap->bodyId();
  if (id < 0 || id >= index_.count() || index_[id] != bodyMap) return;
  index_[id] = nullptr;
  // The loop runs to the end without stopping, so among several body maps of the id the last in
  // the list takes the slot, just as the latest insertion does in insertBodyMap.
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next())
    if (*r != bodyMap && (*r)->bodyId() == id) index_[id] = *r;
}

bool ZaMapping::insertBodyMap(ZaUnlockedBodyMap* bodyMap) {
  // Refusing null here keeps nulls out of the list, which is why the loops over bodyMaps_
  // dereference their entries untested.
  if (!bodyMap) return false;
  int id = bodyMap->bodyId();
  // The index is grown before the list is touched, so a refused body map leaves both as they were.
  if (!growIndexFor(id)) {
    delete bodyMap;
    return false;
  }
  bodyMaps_.append(bodyMap);
  // A body map already in this slot stays in the list but is no longer found by id.
  index_[id] = bodyMap;
  // Insertion can only raise the maximum, so one comparison keeps it current. A stale maximum is
  // left alone, since it will be rebuilt from the whole list anyway.
  if (bodyMapSysVarMaxValid_) bodyMapSysVarMax_ = std::max(bodyMapSysVarMax_, HighestSysVar(*bodyMap));
  return true;
}

bool ZaMapping::addBodyMapCopy(const ZaUnlockedBodyMap& bodyMap) {
  if (bodyMap.bodyId() < 0) return false;
  // The copy constructor of the plain class, so that a ZaExtBodyMap is
  // stored as a plain body map.
  return insertBodyMap(new ZaUnlockedBodyMap(bodyMap));
}

void ZaMapping::addBodyMap(const ZaUnlockedBodyMap& bodyMap) {
  // recountVariables suffices here because the insertion has kept the maximum up to date;
  // countVariables would rescan the whole list for each added body map.
  if (addBodyMapCopy(bodyMap)) recountVariables();
}

// Takes out every body map of the id, not just the indexed one, so the slot can simply be nulled
// afterwards. The variable count stays as it is until the next count.
void ZaMapping::removeBodyMap(int bodyId) {
  ZtDLListNode* node = bodyMaps_.head();
  while (node) {
    // The successor is fetched first because the node may be removed from the list below.
    ZtDLListNode* next = node->next;
    if (!node->deleted) {
      ZaUnlockedBodyMap* bodyMap = *static_cast<ZaUnlockedBodyMap**>(node->data);
      if (bodyMap->bodyId() == bodyId) {
        delete static_cast<ZaUnlockedBodyMap**>(bodyMaps_.remove(node));
        delete bodyMap;
        // The removed body map may have held the highest id, and the kept value cannot tell what
        // the next highest is.
        bodyMapSysVarMaxValid_ = false;
      }
    }
    node = next;
  }
  if (bodyId >= 0 && bodyId < index_.count()) index_[bodyId] = nullptr;
}

void ZaMapping::removeInactiveBodyMaps() {
  ZtDLListNode* node = bodyMaps_.head();
  while (node) {
    ZtDLListNode* next = node->next;
    if (!node->deleted) {
      ZaUnlockedBodyMap* bodyMap = *static_cast<ZaUnlockedBodyMap**>(node->data);
      if (!bodyMap->hasTranslation() && !bodyMap->hasRotation()) {
        delete static_cast<ZaUnlockedBodyMap**>(bodyMaps_.remove(node));
        // Unlike in removeBodyMap, an active body map of the same id may remain, so the slot is
        // handed on instead of just nulled. This must come before the delete, as unindex reads the
        // id.
        unindex(bodyMap);
        delete bodyMap;
        bodyMapSysVarMaxValid_ = false;
      }
    }
    node = next;
  }
}

void ZaMapping::changeBodyId(int oldId, int newId) {
  if (oldId == newId || oldId < 0 || newId < 0 || oldId >= index_.count()) return;
  ZaUnlockedBodyMap* bodyMap = index_[oldId];
  if (!bodyMap) return;
  // Growing comes before any change, so a newId that cannot be indexed leaves the body map under
  // its old id.
  if (!growIndexFor(newId)) return;
  // The order matters: unindex finds the slot through the old id, so setBodyId has to follow it.
  unindex(bodyMap);
  bodyMap->setBodyId(newId);
  index_[newId] = bodyMap;
}

void ZaMapping::bodyIds(ZtDArray<int>& out) const {
  ZtGrowArray<int> ids;
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next())
    ids.append((*r)->bodyId());
  out.resize(ids.count());
  for (int i = 0; i < ids.count(); ++i) out[i] = ids[i];
}

const ZaUnlockedBodyMap* ZaMapping::findBodyMap(int bodyId) const {
  return bodyId >= 0 && bodyId < index_.count() ? index_[bodyId] : nullptr;
}

// This overload marks the maximum stale even if the caller changes nothing. Code that only looks
// should go through a const mapping, which spares the next count a full scan.
ZaUnlockedBodyMap* ZaMapping::findBodyMap(int bodyId) {
  ZaUnlockedBodyMap* bodyMap = bodyId >= 0 && bodyId < index_.count() ? index_[bodyId] : nullptr;
  if (bodyMap) bodyMapSysVarMaxValid_ = false;
  return bodyMap;
}

// --- system variables ---

int ZaMapping::highestBodyMapSysVar() const {
  // Rebuilding inside a const method is possible because both fields are mutable; the result is
  // the same maximum that insertBodyMap would have kept.
  if (!bodyMapSysVarMaxValid_) {
    int m = 0;
    for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next())
      m = std::max(m, HighestSysVar(**r));
    bodyMapSysVarMax_ = m;
    bodyMapSysVarMaxValid_ = true;
  }
  return bodyMapSysVarMax_;
}

void ZaMapping::countVariables() {
  // Body maps may have been changed through their pointers: count afresh.
  bodyMapSysVarMaxValid_ = false;
  recountVariables();
}

// Trusts the kept maximum if it is valid and looks through the sliders each time, as
// blendEffectMaps() hands them out for change without any flag being set.
void ZaMapping::recountVariables() {
  int m = highestBodyMapSysVar();
  for (const ZaBlendEffectMap& map : blendEffectMaps_)
    for (const ZaBlendSlider& slider : map.sliders) m = std::max(m, slider.sysVarId);
  variableCount_ = m;
}

void ZaMapping::collectSysVars(ZtList<int>& ids, const ZaUnlockedBodyMap& bodyMap) {
  // Seeded with what the caller already has, so ids gathered over several body maps stay distinct.
  // New ones are appended in the order met: a list of 3 and transforms using 5, 3, 5 give 3, 5.
  std::set<int> held;
  for (ZtList<int>::ConstRange r(ids); !r.atEnd(); r.next()) held.insert(*r);
  for (int t = 0; t < bodyMap.count(); ++t) {
    const ZaUnlockedTransform* transform = bodyMap[t];
    if (!transform) continue;
    ZtDArray<int> used = transform->sysVarIds();
    for (int k = 0; k < used.count(); ++k)
      if (held.insert(used[k]).second) ids.append(used[k]);
  }
}

int ZaMapping::countDistinctSysVars(const ZtList<ZaUnlockedBodyMap*>& bodyMaps) {
  std::set<int> distinct;
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps); !r.atEnd(); r.next()) {
    if (!*r) continue;
    ZtDArray<int> ids;
    (*r)->sysVarIds(ids);
    for (int k = 0; k < ids.count(); ++k) distinct.insert(ids[k]);
  }
  return static_cast<int>(distinct.size());
}

void ZaMapping::usedSysVars(ZtDArray<int>& out) const {
  // The set removes repeats and also yields the ids in ascending order, which the binary search in
  // compactSysVars depends on.
  std::set<int> distinct;
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next()) {
    ZtDArray<int> ids;
    (*r)->sysVarIds(ids);
    for (int k = 0; k < ids.count(); ++k) distinct.insert(ids[k]);
  }
  out.resize(static_cast<int>(distinct.size()));
  int i = 0;
  for (int id : distinct) out[i++] = id;
}

void ZaMapping::renumberSysVars(const ZtArray<int>& table) {
  for (ZtList<ZaUnlockedBodyMap*>::Range r(bodyMaps_); !r.atEnd(); r.next())
    (*r)->renumberSysVars(table);
  for (ZaBlendEffectMap& map : blendEffectMaps_) ZaRenumberSliderSysVars(map.sliders, table);
  // The table may lower ids as well as raise them, so the maximum must be rebuilt. The variable
  // count itself is not touched here.
  bodyMapSysVarMaxValid_ = false;
}

// Sliders follow the transforms: a slider on a used variable gets the same new id, and one on an
// unused variable within the count gets 0.
ZtDArray<int> ZaMapping::compactSysVars() {
  ZtDArray<int> used;
  usedSysVars(used);
  // Old id i (1 <= i <= the variable count) becomes its rank among the used
  // ids, 0 when no transform uses it; other ids stay.
  const int count = variableCount_;
  auto rank = [&](int id) {
    if (id < 1 || id > count) return id;
    const int* begin = used.data();
    const int* end = begin + used.count();
    // With used ids 2, 5, 9 and a count of 9, id 5 is found at position 1 and becomes 2. Id 4 also
    // lands on position 1, but the value there is 5, so it becomes 0. Id 12 lies beyond the count
    // and stays.
    const int* at = std::lower_bound(begin, end, id);
    return at != end && *at == id ? static_cast<int>(at - begin) + 1 : 0;
  };
  for (ZtList<ZaUnlockedBodyMap*>::Range r(bodyMaps_); !r.atEnd(); r.next()) MapSysVars(**r, rank);
  for (ZaBlendEffectMap& map : blendEffectMaps_)
    for (ZaBlendSlider& slider : map.sliders) slider.sysVarId = rank(slider.sysVarId);
  bodyMapSysVarMaxValid_ = false;
  countVariables();
  return used;
}

// --- queries ---

void ZaMapping::bodiesDrivenBy(ZtDArray<int>& out, int sysVarId) const {
  out.clear();
  // Id 0 stands for no variable, so it drives no body.
  if (sysVarId == 0) return;
  ZtGrowArray<int> ids;
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next())
    if ((*r)->usesSysVar(sysVarId)) ids.append((*r)->bodyId());
  out.resize(ids.count());
  for (int i = 0; i < ids.count(); ++i) out[i] = ids[i];
}

void ZaMapping::transformsDrivenBy(ZtList<ZaUnlockedTransform*>& out, int sysVarId) const {
  // A const call still has to mark the maximum stale, because the caller receives transforms it
  // may modify.
  bodyMapSysVarMaxValid_ = false;  // the transforms can be changed through out
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next())
    (*r)->collectUsing(out, sysVarId);
}

// Finds the bodies having some other transform that shares a variable with this one. Only the
// given transform is left out, so its own body is listed too when a second transform of that body
// uses the same variable.
void ZaMapping::coupledBodies(ZtDArray<int>& out, const ZaUnlockedTransform* transform) const {
  out.clear();
  if (!transform) return;
  ZtGrowArray<int> ids;
  ZtDArray<int> vars = transform->sysVarIds();
  for (int v = 0; v < vars.count(); ++v) {
    for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next()) {
      const ZaUnlockedBodyMap& bodyMap = **r;
      for (int t = 0; t < bodyMap.count(); ++t)
        if (bodyMap[t] != transform && bodyMap[t]->usesSysVar(vars[v])) ids.append(bodyMap.bodyId());
    }
  }
  out.resize(ids.count());
  for (int i = 0; i < ids.count(); ++i) out[i] = ids[i];
  // A body is appended once per shared variable and transform, so repeats are common; sorting
  // brings them together before unique() drops them.
  out.sort(CompareInts, 0, 0, out.count() - 1);
  out.unique();
}

bool ZaMapping::isCoupled(const ZaUnlockedTransform* transform) const {
  ZtDArray<int> bodies;
  coupledBodies(bodies, transform);
  return !bodies.isEmpty();
}

// The order of the body maps does not matter, but blend-effect maps, texture-index maps and
// includes must match position by position.
bool ZaMapping::operator==(const ZaMapping& other) const {
  if (bodyMaps_.count() != other.bodyMaps_.count()) return false;
  // Body maps of the other grouped by id, each with whether it was met.
  std::vector<std::pair<const ZaUnlockedBodyMap*, bool>> others;
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(other.bodyMaps_); !r.atEnd(); r.next())
    others.push_back({*r, false});
  std::stable_sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
    return a.first->bodyId() < b.first->bodyId();
  });
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next()) {
    int id = (*r)->bodyId();
    auto it = std::lower_bound(others.begin(), others.end(), id,
                               [](const auto& e, int key) { return e.first->bodyId() < key; });
    if (it == others.end() || it->first->bodyId() != id) return false;
    // Each body map is compared with all of the same id on the other side, so where an id occurs
    // more than once, every pairing has to be equal.
    for (; it != others.end() && it->first->bodyId() == id; ++it) {
      if (!(*it->first == **r)) return false;
      it->second = true;
    }
  }
  // Equal counts alone do not prove a match: ids 1, 1 against 1, 2 pass the loop above if the maps
  // of id 1 agree, and the unmet 2 is caught here.
  for (const auto& e : others)
    if (!e.second) return false;

  if (blendEffectMaps_.size() != other.blendEffectMaps_.size()) return false;
  for (size_t i = 0; i < blendEffectMaps_.size(); ++i) {
    const ZaBlendEffectMap& a = blendEffectMaps_[i];
    const ZaBlendEffectMap& b = other.blendEffectMaps_[i];
    if (a.sliderGroup != b.sliderGroup || a.sliders.size() != b.sliders.size()) return false;
    for (size_t s = 0; s < a.sliders.size(); ++s)
      if (a.sliders[s].name != b.sliders[s].name || a.sliders[s].sysVarId != b.sliders[s].sysVarId)
        return false;
  }

  if (textureIndexMaps_.count() != other.textureIndexMaps_.count()) return false;
  // The second range has no end test of its own; the equal counts checked just before keep it in
  // step with the first. The includes below work the same way.
  ZtList<ZaMaterialTextureIndexMap>::ConstRange tb(other.textureIndexMaps_);
  for (ZtList<ZaMaterialTextureIndexMap>::ConstRange ta(textureIndexMaps_); !ta.atEnd();
       ta.next(), tb.next())
    if (!(*ta == *tb)) return false;

  if (includes_.count() != other.includes_.count()) return false;
  ZtList<ZaMappingInclude*>::ConstRange ib(other.includes_);
  for (ZtList<ZaMappingInclude*>::ConstRange ia(includes_); !ia.atEnd(); ia.next(), ib.next())
    if (!(**ia == **ib)) return false;
  return true;
}

// The check is one-sided: body maps that the source lacks are accepted. If this mapping has bodies
// 1 and 2 and the source only 1, it passes when the maps of body 1 agree; the other way round,
// body 2 is reported as extra.
bool ZaMapping::checkTransformsMatch(const ZaMapping& source, const ZaModel* model) const {
  auto bodyName = [model](int id) -> const ZaGenericBody* {
    // Without a model, or with an id outside its bodies, the messages fall back to the number.
    if (!model || id < 0 || id >= model->bodies.count()) return nullptr;
    return model->bodies[id];
  };
  std::vector<std::pair<const ZaUnlockedBodyMap*, bool>> sources;
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(source.bodyMaps_); !r.atEnd(); r.next())
    sources.push_back({*r, false});
  // Sorted copies keep the check linear in the number of body maps; the
  // first unmet source body map is still found in list order below.
  std::vector<size_t> order(sources.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return sources[a].first->bodyId() < sources[b].first->bodyId();
  });
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next()) {
    int id = (*r)->bodyId();
    auto it = std::lower_bound(order.begin(), order.end(), id, [&](size_t e, int key) {
      return sources[e].first->bodyId() < key;
    });
    for (; it != order.end() && sources[*it].first->bodyId() == id; ++it) {
      if (!(*sources[*it].first == **r)) {
        if (const ZaGenericBody* body = bodyName(id))
          ZtPostError("The transformations do not match for body \"%s\".", body->name().cStr());
        else
          ZtPostError("The transformations do not match for body with id of %d.", id);
        return false;
      }
      sources[*it].second = true;
    }
  }
  for (const auto& e : sources) {
    if (e.second) continue;
    int id = e.first->bodyId();
    if (const ZaGenericBody* body = bodyName(id))
      ZtPostError("The source model has extra transformations for body \"%s\".", body->name().cStr());
    else
      ZtPostError("The source model has extra transformations for body with id of %d.", id);
    return false;
  }
  return true;
}

// --- blend-effect maps and includes ---

ZaBlendEffectMap* ZaMapping::findBlendEffectMap(const ZtStr& sliderGroup) {
  for (ZaBlendEffectMap& map : blendEffectMaps_)
    if (map.sliderGroup == sliderGroup) return &map;
  return nullptr;
}

const ZaBlendEffectMap* ZaMapping::findBlendEffectMap(const ZtStr& sliderGroup) const {
  for (const ZaBlendEffectMap& map : blendEffectMaps_)
    if (map.sliderGroup == sliderGroup) return &map;
  return nullptr;
}

void ZaMapping::removeBlendEffectMaps(const ZtStr& sliderGroup) {
  std::erase_if(blendEffectMaps_,
                [&](const ZaBlendEffectMap& map) { return map.sliderGroup == sliderGroup; });
}

int ZaMapping::sliderSysVar(const ZtStr& sliderName, const char* sliderGroup) const {
  ZtStr group(sliderGroup);
  // The search goes on through later maps of the same group when the first lacks the slider.
  for (const ZaBlendEffectMap& map : blendEffectMaps_) {
    if (map.sliderGroup != group) continue;
    for (const ZaBlendSlider& slider : map.sliders)
      if (slider.name == sliderName) return slider.sysVarId;
  }
  return 0;
}

void ZaMapping::addInclude(const ZtStr& fileName, int bodyIdOffset, int sysVarIdOffset) {
  ZaMappingInclude* record = new ZaMappingInclude;
  record->fileName = fileName;
  record->bodyIdOffset = bodyIdOffset;
  record->sysVarIdOffset = sysVarIdOffset;
  includes_.append(record);
}

void ZaMapping::clearIncludes() { ZtDeleteListElements(includes_); }

void ZaMapping::copyIncludes(ZtList<ZaMappingInclude*>& to, const ZtList<ZaMappingInclude*>& from) {
  to.appendCopies(from);
}

// --- combination ---

bool ZaMapping::combine(const ZaMapping& other, int bodyIdOffset, int variableIdOffset) {
  // If this mapping has 10 variables and the other 4, a negative offset gives base 10 and ids 1 to
  // 4 become 11 to 14. An offset of 8 is refused below, since the first new id, 9, is already
  // within the 10.
  const long long base = variableIdOffset < 0 ? variableCount_ : variableIdOffset;
  const int limit = other.variableCount_;
  if (limit >= 1) {
    // Entry i - 1 of the table would be i + base; the first one is the
    // lowest and the last the highest, so the table is never built.
    if (1 + base <= variableCount_) {
      ZtPostError("The resulting mapping would have overlapping system variable ids.");
      return false;
    }
    // base is a long long, so this sum is computed without overflow and can be compared with the
    // int range.
    if (limit + base > INT_MAX) {
      ZtPostError("The resulting system variable id %lld would be invalid.", limit + base);
      return false;
    }
  }

  // Every new body id is checked before anything is inserted.
  std::set<long long> newIds;
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(other.bodyMaps_); !r.atEnd(); r.next()) {
    long long id = static_cast<long long>(bodyIdOffset) + (*r)->bodyId();
    // The upper bound matches the one in growIndexFor, so insertBodyMap cannot turn down a copy
    // later and leave the merge half done.
    if (id < 1 || id >= INT_MAX) {
      ZtPostError("The resulting body id %lld would be invalid.", id);
      return false;
    }
    // The cast picks the const lookup, which leaves the kept maximum valid. The set catches
    // clashes among the incoming body maps themselves, which the index cannot show yet.
    if (static_cast<const ZaMapping&>(*this).findBodyMap(static_cast<int>(id)) ||
        !newIds.insert(id).second) {
      ZtPostError("The resulting mapping would contain two mappings for body id %lld.", id);
      return false;
    }
  }

  // Copies first: the other mapping may be this one.
  std::vector<std::unique_ptr<ZaUnlockedBodyMap>> copies;
  // Inserting while walking would lengthen the list being read if a mapping is combined with
  // itself.
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(other.bodyMaps_); !r.atEnd(); r.next()) {
    auto copy = std::make_unique<ZaUnlockedBodyMap>(**r);
    copy->setBodyId(bodyIdOffset + (*r)->bodyId());
    if (limit >= 1)
      MapSysVars(*copy, [&](int id) { return id >= 1 && id <= limit ? id + static_cast<int>(base) : id; });
    copies.push_back(std::move(copy));
  }
  // Ownership passes to insertBodyMap, so each unique_ptr must let go first.
  for (auto& copy : copies) insertBodyMap(copy.release());
  // The count becomes the highest id in use, which can be below base plus the other's count if
  // that mapping's last ids drive nothing.
  countVariables();
  return true;
}

bool ZaMapping::setCombination(const ZaMapping& first, const ZaMapping& second, int bodyIdOffset,
                               int variableIdOffset) {
  // Assigning first would overwrite second when it is this mapping, so it is saved in a copy. If
  // both arguments are this mapping, the assignment does nothing and combine copes with the
  // self-merge.
  if (this == &second && this != &first) {
    ZaMapping keep(second);
    return setCombination(first, keep, bodyIdOffset, variableIdOffset);
  }
  *this = first;
  // The includes copied from first are dropped before the merge, so the result carries no include
  // records. If combine then fails, this mapping is left holding first without them.
  clearIncludes();
  return combine(second, bodyIdOffset, variableIdOffset);
}

// --- locked variables ---

ZtDArray<int> ZaLockedMapping::lockedDofs(int bodyId) const {
  ZtDArray<int> out;
  const ZaUnlockedBodyMap* map = findBodyMap(bodyId);
  if (!locked.enabled || !map) return out;
  ZtGrowArray<int> dofs;
  for (int t = 0; t < map->count(); ++t) {
    const ZaUnlockedTransform* transform = (*map)[t];
    if (!transform) continue;
    ZtDArray<int> ids = transform->sysVarIds();
    // Starting from false for an empty list keeps a transform without variables from counting as
    // locked. With ids 3 and 4, locking 3 alone is not enough.
    bool all = !ids.isEmpty();
    for (int k = 0; all && k < ids.count(); ++k) all = locked.isLocked(ids[k]);
    if (all) dofs.append(transform->dofNumber());
  }
  out.resize(dofs.count());
  for (int i = 0; i < dofs.count(); ++i) out[i] = dofs[i];
  return out;
}

ZtDArray<int> ZaLockedMapping::lockedSysVars(int bodyId) const {
  ZtDArray<int> out;
  const ZaUnlockedBodyMap* map = findBodyMap(bodyId);
  if (!locked.enabled || !map) return out;
  // Judges each variable by itself, so a transform driven by 3 and 4 with only 3 locked
  // contributes 3 here, yet is absent from lockedDofs.
  ZtDArray<int> ids;
  map->sysVarIds(ids);
  ZtGrowArray<int> kept;
  for (int k = 0; k < ids.count(); ++k)
    if (locked.isLocked(ids[k])) kept.append(ids[k]);
  out.resize(kept.count());
  for (int i = 0; i < kept.count(); ++i) out[i] = kept[i];
  return out;
}

void ZaLockedMapping::unlockedBodiesDrivenBy(ZtDArray<int>& out, int sysVarId) const {
  if (locked.isLocked(sysVarId)) {
    // out has to be emptied here because bodiesDrivenBy, which would otherwise clear it, is
    // skipped.
    out.clear();
    return;
  }
  bodiesDrivenBy(out, sysVarId);
}

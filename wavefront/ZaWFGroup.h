#ifndef ZA_WF_GROUP_H
#define ZA_WF_GROUP_H

// A named group of an OBJ file ("g" statements). Groups are owned by the
// ZaWFObjFile that holds them; vertices and elements only point at them.
// Names are compared whole and case-sensitively; a null name equals only a
// null name.
//
// ZaWFGroupTable indexes one group list by name so that a reader finds the
// group of a name without scanning the list: it answers the first group of
// that name in list order, as ZaWFFindGroup does.

#include <cstdint>
#include <istream>
#include <map>
#include <vector>

#include "foundation/ZtStr.h"

class ZaWFGroup {
 public:
  static constexpr uint64_t kMarker = 0xABC1;

  explicit ZaWFGroup(const ZtStr& groupName = ZtStr()) : marker(kMarker), name(groupName) {}
  ZaWFGroup(const ZaWFGroup& other) : marker(kMarker), name(other.name) {}
  ZaWFGroup& operator=(const ZaWFGroup& other) {
    name = other.name;
    return *this;
  }
  ~ZaWFGroup() { marker = 0; }

  uint64_t marker;
  ZtStr name;
};

using ZaWFGroupList = std::vector<ZaWFGroup*>;

// The first group of the list whose name equals the given one; null when none.
ZaWFGroup* ZaWFFindGroup(const ZaWFGroupList& groups, const ZtStr& name);
// Creates a group, appends it to the list and returns it; null, with
// "Memory allocation error." posted, when it cannot be allocated.
ZaWFGroup* ZaWFNewGroup(ZaWFGroupList& groups, const ZtStr& name);
// Both lists have as many entries, and every group of the first has a
// namesake in the second (order-free; duplicates are not counted).
bool ZaWFSameGroups(const ZaWFGroupList& a, const ZaWFGroupList& b);

class ZaWFGroupTable {
 public:
  // Indexes the groups already in the list; the list must outlive the table
  // and grow only through it.
  explicit ZaWFGroupTable(ZaWFGroupList& groups);

  ZaWFGroup* find(const ZtStr& name) const;
  // The group of that name, created and appended to the list when there is
  // none; null only when the allocation failed (posted).
  ZaWFGroup* findOrAdd(const ZtStr& name);
  // A new group of that name, appended even when one exists (which then
  // stays the one found); null only when the allocation failed (posted).
  ZaWFGroup* add(const ZtStr& name);
  ZaWFGroupList& groups() { return groups_; }

 private:
  ZaWFGroupList& groups_;
  std::map<ZtStr, ZaWFGroup*> byName_;
  // The null name cannot be a map key; it has its own slot.
  ZaWFGroup* nullNamed_;
};

// The group names of the rest of a "g" line, as the statement splits them:
// the line trimmed at both ends, then names cut at each blank (tabs do not
// separate), so that every extra blank of a run yields an empty name.
std::vector<ZtStr> ZaWFSplitGroupNames(const ZtStr& line);

// A "g" statement inside a free-form block: the rest of the line gives the
// names, the current groups become those groups (found or created), and stay
// empty when no name is given.
void ZaWFReadGroupNames(std::istream& in, ZaWFGroupTable& groups, ZaWFGroupList& current);

#endif

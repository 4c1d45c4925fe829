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

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <istream>
#include <map>
#include <utility>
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

// A list of groups with the interface of a vector of pointers that readers
// and writers use. One entry, what nearly every record holds, lives in the
// list itself; longer lists go to the heap. The list owns nothing it points
// at. Iterators are plain pointers, invalidated as a vector's are.
class ZaWFGroupList {
 public:
  using value_type = ZaWFGroup*;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = ZaWFGroup*&;
  using const_reference = ZaWFGroup* const&;
  using pointer = ZaWFGroup**;
  using const_pointer = ZaWFGroup* const*;
  using iterator = ZaWFGroup**;
  using const_iterator = ZaWFGroup* const*;

  ZaWFGroupList() noexcept : data_(&inline_), size_(0), capacity_(1), inline_(nullptr) {}
  ZaWFGroupList(std::initializer_list<ZaWFGroup*> list) : ZaWFGroupList() { assign(list.begin(), list.end()); }
  ZaWFGroupList(const ZaWFGroupList& other) : ZaWFGroupList() { assign(other.begin(), other.end()); }
  ZaWFGroupList(ZaWFGroupList&& other) noexcept : ZaWFGroupList() { take(other); }
  ~ZaWFGroupList() { release(); }

  ZaWFGroupList& operator=(const ZaWFGroupList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  ZaWFGroupList& operator=(ZaWFGroupList&& other) noexcept {
    if (this != &other) {
      release();
      data_ = &inline_;
      size_ = 0;
      capacity_ = 1;
      take(other);
    }
    return *this;
  }
  ZaWFGroupList& operator=(std::initializer_list<ZaWFGroup*> list) {
    assign(list.begin(), list.end());
    return *this;
  }

  size_type size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  size_type capacity() const noexcept { return capacity_; }
  ZaWFGroup** data() noexcept { return data_; }
  ZaWFGroup* const* data() const noexcept { return data_; }
  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  const_iterator cbegin() const noexcept { return data_; }
  const_iterator cend() const noexcept { return data_ + size_; }
  ZaWFGroup*& operator[](size_type i) { return data_[i]; }
  ZaWFGroup* const& operator[](size_type i) const { return data_[i]; }
  ZaWFGroup*& front() { return data_[0]; }
  ZaWFGroup* const& front() const { return data_[0]; }
  ZaWFGroup*& back() { return data_[size_ - 1]; }
  ZaWFGroup* const& back() const { return data_[size_ - 1]; }

  void clear() noexcept { size_ = 0; }
  void reserve(size_type n) {
    if (n > capacity_) grow(n);
  }
  void push_back(ZaWFGroup* group) {
    if (size_ == capacity_) grow(capacity_ * 2);
    data_[size_++] = group;
  }
  void pop_back() { --size_; }
  void assign(size_type n, ZaWFGroup* group) {
    size_ = 0;
    reserve(n);
    for (size_type i = 0; i < n; ++i) data_[i] = group;
    size_ = n;
  }
  void assign(const_iterator first, const_iterator last) {
    size_type n = size_type(last - first);
    if (n > capacity_) {
      // The source may be this list's own entries: copy before letting go.
      ZaWFGroupList copy;
      copy.grow(n);
      for (size_type i = 0; i < n; ++i) copy.data_[i] = first[i];
      copy.size_ = n;
      *this = std::move(copy);
      return;
    }
    for (size_type i = 0; i < n; ++i) data_[i] = first[i];
    size_ = n;
  }

  friend bool operator==(const ZaWFGroupList& a, const ZaWFGroupList& b) {
    if (a.size_ != b.size_) return false;
    for (size_type i = 0; i < a.size_; ++i)
      if (a.data_[i] != b.data_[i]) return false;
    return true;
  }

 private:
  void grow(size_type n) {
    ZaWFGroup** bigger = new ZaWFGroup*[n];
    for (size_type i = 0; i < size_; ++i) bigger[i] = data_[i];
    release();
    data_ = bigger;
    capacity_ = n;
  }
  void release() noexcept {
    if (data_ != &inline_) delete[] data_;
  }
  // Takes the other's entries and leaves it empty; this list is empty.
  void take(ZaWFGroupList& other) noexcept {
    if (other.data_ == &other.inline_) {
      inline_ = other.inline_;
      size_ = other.size_;
    } else {
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = &other.inline_;
      other.capacity_ = 1;
    }
    other.size_ = 0;
  }

  ZaWFGroup** data_;
  size_type size_;
  size_type capacity_;
  ZaWFGroup* inline_;
};

// True when the list holds that very group; found by callers that look for
// a pointer in a list of records.
inline bool ZaContainsPointer(const ZaWFGroupList& list, const void* item)
{
  for (const ZaWFGroup* entry : list)
    if (entry == item) return true;
  return false;
}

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

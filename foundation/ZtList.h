#ifndef ZT_LIST_H
#define ZT_LIST_H

// ZtList<T> is the ordered collection of the system: a ZtDoubleLinkedList
// whose every element is a heap cell holding a copy of the value given to
// it. The list owns the cells: a ZtList<ZtStr> owns its string copies, a
// ZtList<Foo*> owns small cells holding pointers but never the Foo objects
// (ZtDeleteListElements deletes those when the owner wants to).
//
// The untyped cursors work on a ZtList as on any ZtDoubleLinkedList; what a
// cursor's remove hands back is the cell, which the caller then deletes.
// Emptying always runs from the tail, so that nodes still held by cursors
// are only marked deleted and freed when their last cursor leaves.
//
// Walking:  for (ZtList<T>::Range r(list); !r.atEnd(); r.next()) use(*r);

#include <cstdint>
#include <type_traits>

#include "foundation/ZtDoubleLinkedList.h"

// A walk over the elements of a list with two read cursors, one standing off
// end and the current one. E is the element type as the walk exposes it.
template <class L, class E>
class ZtListWalk {
 public:
  explicit ZtListWalk(L& list) : list_(&list), end_(list), current_(list) {
    end_.seek(static_cast<int>(list.count()));
  }

  bool atEnd() const {
    if (end_.offEnd() || current_.offEnd()) return end_.offEnd() == current_.offEnd();
    return end_.node() == current_.node();
  }
  void next() { current_.next(); }

  E& element() const { return *static_cast<E*>(current_.data()); }
  E& operator*() const { return element(); }
  E* operator->() const { return &element(); }

  L* list() const { return list_; }
  const ZtDLListReadCursor& cursor() const { return current_; }

 private:
  L* list_;
  ZtDLListReadCursor end_;
  ZtDLListReadCursor current_;
};

template <class T>
class ZtList : public ZtDoubleLinkedList {
 public:
  class Range : public ZtListWalk<ZtList, T> {
   public:
    explicit Range(ZtList& list) : ZtListWalk<ZtList, T>(list) {}
  };
  class ConstRange : public ZtListWalk<const ZtList, const T> {
   public:
    explicit ConstRange(const ZtList& list) : ZtListWalk<const ZtList, const T>(list) {}
  };

  ZtList() = default;
  ZtList(const ZtList& other) : ZtDoubleLinkedList() { appendCellCopies(other); }
  ZtList& operator=(const ZtList& other) {
    if (this == &other) return *this;
    clear();
    appendCellCopies(other);
    return *this;
  }
  ~ZtList() { clear(); }

  ZtList& append(const T& value) {
    ZtDoubleLinkedList::append(new T(value));
    return *this;
  }

  ZtList& clear() {
    while (ZtDLListNode* node = lastNode()) delete static_cast<T*>(remove(node));
    return *this;
  }

  // The cell of the last element, now the caller's to delete; null when the
  // list is empty.
  T* removeLast() {
    ZtDLListNode* node = lastNode();
    return node ? static_cast<T*>(remove(node)) : nullptr;
  }

  // The cell of the i-th element; null (after the list's message on
  // standard output) when there is none.
  T* operator[](int i) const { return static_cast<T*>(ZtDoubleLinkedList::operator[](i)); }

  // Position of the first element equal to value, or -1.
  int indexOf(const T& value) const {
    int i = 0;
    for (ConstRange r(*this); !r.atEnd(); r.next(), ++i)
      if (*r == value) return i;
    return -1;
  }

  // Appends a new copy of each object that other's elements point to (a
  // null element stays null).
  ZtList& appendCopies(const ZtList& other)
    requires std::is_pointer_v<T>
  {
    using Object = std::remove_pointer_t<T>;
    // Counted first: copying a list onto itself stops at its old end.
    std::uint32_t left = other.count();
    for (ConstRange r(other); left > 0 && !r.atEnd(); r.next(), --left) {
      T source = *r;
      append(source ? new Object(*source) : nullptr);
    }
    return *this;
  }

  // Untyped additions would share cells between lists or put foreign
  // pointers where cells belong.
  void prepend(void*) = delete;
  void appendAll(const ZtDoubleLinkedList&) = delete;
  ZtDoubleLinkedList& operator+=(const ZtDoubleLinkedList&) = delete;

 private:
  void appendCellCopies(const ZtList& other) {
    for (ConstRange r(other); !r.atEnd(); r.next()) append(*r);
  }
};

// A read-only walk over a list, the same as ZtList<T>::ConstRange.
template <class T>
class ZtListReadIterator : public ZtListWalk<const ZtList<T>, const T> {
 public:
  explicit ZtListReadIterator(const ZtList<T>& list) : ZtListWalk<const ZtList<T>, const T>(list) {}
};

// Deletes every object the list points to and empties the list, from the
// tail; the list stays usable.
template <class T>
void ZtDeleteListElements(ZtList<T*>& list) {
  while (ZtDLListNode* node = list.lastNode()) {
    T** cell = static_cast<T**>(list.remove(node));
    T* object = cell ? *cell : nullptr;
    delete cell;
    delete object;
  }
}

#endif

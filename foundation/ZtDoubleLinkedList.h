#ifndef ZT_DOUBLE_LINKED_LIST_H
#define ZT_DOUBLE_LINKED_LIST_H

// ZtDoubleLinkedList is the untyped list of opaque element pointers under
// every ordered collection of the system. The list owns its nodes, never the
// elements they point to.
//
// Lists are walked with cursors. A node that a cursor stands on may be
// removed while the cursor is there: it is then only marked deleted, skipped
// by every walk and not counted, and freed when the last cursor leaves it.
// So code may remove the element under a cursor and then move on, and
// several cursors may walk one list while elements disappear. Cursors must
// not outlive their list.

#include <cstdint>
#include <iosfwd>

struct ZtDLListNode {
  void* data = nullptr;
  std::uint8_t deleted = 0;
  std::uint32_t cursorRefs = 0;
  ZtDLListNode* next = nullptr;
  ZtDLListNode* prev = nullptr;

  ZtDLListNode() = default;
  explicit ZtDLListNode(void* element) : data(element) {}
};

class ZtDLListCursor;

class ZtDoubleLinkedList {
 public:
  ZtDoubleLinkedList() = default;
  // A copy holds the same element pointers in the same order.
  ZtDoubleLinkedList(const ZtDoubleLinkedList& other);
  ZtDoubleLinkedList& operator=(const ZtDoubleLinkedList& other);
  // Frees every node, deleted or not; no cursor may stand on the list.
  ~ZtDoubleLinkedList();

  void append(void* element);
  void prepend(void* element);
  // Appends every live element of other; appending a list to itself
  // appends the elements it held when the call began.
  void appendAll(const ZtDoubleLinkedList& other);
  ZtDoubleLinkedList& operator+=(const ZtDoubleLinkedList& other);

  // Takes the node's element out of the list and returns it. A node that a
  // cursor holds is only marked deleted; the cursor frees it on leaving.
  void* remove(ZtDLListNode* node);
  // Removes the i-th live element and returns it (null when there is none).
  void* removeAt(int i);

  ZtDLListNode* lastNode() const;
  ZtDLListNode* nodeAt(int i) const;
  // The i-th live element; when there is none a message goes to standard
  // output and the result is null.
  void* operator[](int i) const;

  // Exchanges the elements under two cursors standing on different live
  // nodes; anything else leaves the list as it is.
  void swap(ZtDLListCursor& a, ZtDLListCursor& b);

  std::uint32_t count() const { return count_; }
  bool isEmpty() const { return count_ == 0; }
  // The raw ends, which may be nodes marked deleted.
  ZtDLListNode* head() const { return head_; }
  ZtDLListNode* tail() const { return tail_; }

 private:
  friend class Zt_DLListCursor;
  friend class ZtDLListCursor;
  friend class ZtDLListReadCursor;

  void removeAllLive();
  void unlink(ZtDLListNode* node);

  ZtDLListNode* head_ = nullptr;
  ZtDLListNode* tail_ = nullptr;
  std::uint32_t count_ = 0;
};

std::ostream& operator<<(std::ostream& os, const ZtDoubleLinkedList& list);

// A position in a list: on a node (live, or removed while the cursor stood
// there), or on no node and off end. Each node a cursor stands on is held.
class Zt_DLListCursor {
 public:
  virtual ~Zt_DLListCursor();
  virtual const ZtDoubleLinkedList* list() const = 0;
  virtual void freeNode(ZtDLListNode* node) = 0;

  void holdNode(ZtDLListNode* node);
  // When the node is deleted and no cursor holds it any more it is freed.
  void releaseNode(ZtDLListNode* node);

  void next();
  ZtDLListNode* prevNode() const;
  void prev();
  void first();
  void last();
  // 0 <= i <= count; i equal to the count puts the cursor off end.
  void seek(int i);
  // Position among the live nodes; -1 when the cursor is on no live node.
  int index() const;
  // The element under the cursor; on a node removed under the cursor the
  // process aborts, off end the result is null.
  void* data() const;

  ZtDLListNode* node() const { return node_; }
  bool offEnd() const { return offEnd_ != 0; }

 protected:
  Zt_DLListCursor() = default;
  Zt_DLListCursor(const Zt_DLListCursor&) = delete;
  Zt_DLListCursor& operator=(const Zt_DLListCursor&) = delete;

  // Stands on the list's first live node, or off end.
  void start();
  // Stands on node (holding it before the old node is released), or off end
  // when node is null.
  void moveTo(ZtDLListNode* node);
  // Stands where other stands (holding its node) for a cursor on no node.
  void copyPosition(const Zt_DLListCursor& other);
  // Releases the node the cursor stands on, which may free it; the list the
  // cursor names must still be the node's own.
  void leaveNode();

  ZtDLListNode* node_ = nullptr;
  std::uint8_t offEnd_ = 0;
};

// A cursor that may change its list.
class ZtDLListCursor : public Zt_DLListCursor {
 public:
  explicit ZtDLListCursor(ZtDoubleLinkedList& list);
  ZtDLListCursor(const ZtDLListCursor& other);
  ZtDLListCursor& operator=(const ZtDLListCursor& other);
  ~ZtDLListCursor() override;

  ZtDoubleLinkedList* list() const override { return list_; }
  void freeNode(ZtDLListNode* node) override;

  // Marks the node under the cursor deleted and returns its element; the
  // node stays linked until the cursor leaves it.
  void* remove();
  void setData(void* element);
  void insertAfter(void* element);
  void insertBefore(void* element);

 private:
  ZtDoubleLinkedList* list_;
};

// A cursor that only reads its list. It never changes the list's head or
// tail: a deleted node it leaves there stays linked, skipped by every walk,
// until the list frees it.
class ZtDLListReadCursor : public Zt_DLListCursor {
 public:
  explicit ZtDLListReadCursor(const ZtDoubleLinkedList& list);
  ZtDLListReadCursor(const ZtDLListReadCursor& other);
  ZtDLListReadCursor& operator=(const ZtDLListReadCursor& other);
  ~ZtDLListReadCursor() override;

  const ZtDoubleLinkedList* list() const override { return list_; }
  void freeNode(ZtDLListNode* node) override;

 private:
  const ZtDoubleLinkedList* list_;
};

#endif

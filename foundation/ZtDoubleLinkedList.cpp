/*
 * Implements a doubly linked list of opaque pointers whose nodes can outlive their removal while a
 * cursor stands on them. Removal lowers the live count at once, but the links and the memory may
 * wait until cursorRefs falls to zero. Cursors change position through moveTo, or through
 * leaveNode and copyPosition, which keep cursorRefs in step; releaseNode then hands a dead node to
 * the cursor's own freeNode. Walks filter by the deleted mark, because head_ and tail_ may name
 * nodes that are no longer elements.
 */
#include "foundation/ZtDoubleLinkedList.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

// Returns node itself when it is live, so a walk steps by passing node->next. Null goes in and
// comes out unchanged.
ZtDLListNode* FirstLive(ZtDLListNode* node) {
  while (node && node->deleted) node = node->next;
  return node;
}

ZtDLListNode* LastLive(ZtDLListNode* node) {
  while (node && node->deleted) node = node->prev;
  return node;
}

}  // namespace

// ---------------------------------------------------------------- list

ZtDoubleLinkedList::ZtDoubleLinkedList(const ZtDoubleLinkedList& other) {
  appendAll(other);
}

ZtDoubleLinkedList& ZtDoubleLinkedList::operator=(const ZtDoubleLinkedList& other) {
  // Without this test removeAllLive would empty the very list that is about to be copied.
  if (this == &other) return *this;
  // Nodes held by cursors stay linked and marked, so a cursor standing on one can still walk on to
  // the elements appended next.
  removeAllLive();
  appendAll(other);
  return *this;
}

ZtDoubleLinkedList::~ZtDoubleLinkedList() {
  ZtDLListNode* node = head_;
  while (node) {
    // The link is read before the delete because it lives inside the node. The raw links are
    // followed, so marked nodes are freed too.
    ZtDLListNode* next = node->next;
    delete node;
    node = next;
  }
  head_ = nullptr;
  tail_ = nullptr;
  count_ = 0;
}

// Emptiness is decided by the links, not by the live count: nodes left
// marked deleted still belong to the chain and must stay reachable, both to
// be freed and for a cursor waiting on them to reach the new element.
void ZtDoubleLinkedList::append(void* element) {
  ZtDLListNode* node = new ZtDLListNode(element);
  if (!tail_) {
    head_ = node;
    tail_ = node;
  } else {
    node->prev = tail_;
    tail_->next = node;
    tail_ = node;
  }
  ++count_;
}

void ZtDoubleLinkedList::prepend(void* element) {
  ZtDLListNode* node = new ZtDLListNode(element);
  if (!head_) {
    head_ = node;
    tail_ = node;
  } else {
    node->next = head_;
    head_->prev = node;
    head_ = node;
  }
  ++count_;
}

void ZtDoubleLinkedList::appendAll(const ZtDoubleLinkedList& other) {
  // The last element is fixed before the walk so that a list appended to
  // itself stops instead of chasing its own new tail.
  ZtDLListNode* stop = other.lastNode();
  if (!stop) return;
  ZtDLListReadCursor cursor(other);
  while (cursor.node()) {
    ZtDLListNode* node = cursor.node();
    append(node->data);
    // For a list A, B appended to itself, stop is B: A and B are appended once, giving A, B, A, B,
    // and the walk ends before it reaches the new A.
    if (node == stop) break;
    cursor.next();
  }
}

ZtDoubleLinkedList& ZtDoubleLinkedList::operator+=(const ZtDoubleLinkedList& other) {
  appendAll(other);
  return *this;
}

// Joins the neighbours and corrects head_ or tail_ when the node was an end. count_ is not
// touched: it was already lowered when the node's element was removed.
void ZtDoubleLinkedList::unlink(ZtDLListNode* node) {
  if (node->prev)
    node->prev->next = node->next;
  else
    head_ = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    tail_ = node->prev;
  node->next = nullptr;
  node->prev = nullptr;
}

void* ZtDoubleLinkedList::remove(ZtDLListNode* node) {
  // A node already taken out gave its element away and was uncounted then.
  if (!node || node->deleted) return nullptr;
  void* data = node->data;
  --count_;
  // A cursor still needs this node's links to find its way on, so the node is only marked here.
  if (node->cursorRefs > 0) {
    node->deleted = 1;
  } else {
    unlink(node);
    delete node;
  }
  return data;
}

void* ZtDoubleLinkedList::removeAt(int i) {
  // The sign is tested first because a negative i would turn into a huge unsigned number in the
  // cast.
  if (i < 0 || static_cast<std::uint32_t>(i) >= count_) return nullptr;
  ZtDLListCursor cursor(*this);
  cursor.seek(i);
  // This only marks the node. The local cursor's destructor then frees it, unless another cursor
  // stands there as well.
  return cursor.remove();
}

// The loop ends because each remove either unlinks the last live node or marks it, so lastNode
// never returns the same node twice.
void ZtDoubleLinkedList::removeAllLive() {
  while (ZtDLListNode* node = lastNode()) remove(node);
}

ZtDLListNode* ZtDoubleLinkedList::lastNode() const { return LastLive(tail_); }

// Counts live nodes only: with A, a deleted B and C in the chain, index 1 gives C.
ZtDLListNode* ZtDoubleLinkedList::nodeAt(int i) const {
  if (i < 0) return nullptr;
  ZtDLListNode* node = FirstLive(head_);
  while (node && i > 0) {
    node = FirstLive(node->next);
    --i;
  }
  return node;
}

void* ZtDoubleLinkedList::operator[](int i) const {
  ZtDLListNode* node = nodeAt(i);
  if (!node) {
    std::printf("ZtDoubleLinkedList::operator [] (int) : element %d not found!\n", i);
    std::fflush(stdout);
    return nullptr;
  }
  return node->data;
}

// Exchanges the element pointers and leaves the links alone, so each cursor keeps its node and
// place but now sees the other element.
void ZtDoubleLinkedList::swap(ZtDLListCursor& a, ZtDLListCursor& b) {
  ZtDLListNode* na = a.node();
  ZtDLListNode* nb = b.node();
  if (a.list() != this || b.list() != this) return;
  if (!na || !nb || na == nb || na->deleted || nb->deleted) return;
  void* data = na->data;
  na->data = nb->data;
  nb->data = data;
}

std::ostream& operator<<(std::ostream& os, const ZtDoubleLinkedList& list) {
  os << "[\n";
  if (list.count() == 0) {
    os << "Empty\n";
  } else {
    // The elements are opaque, so what gets printed for each is its address.
    for (ZtDLListNode* node = FirstLive(list.head()); node; node = FirstLive(node->next))
      os << "   " << node->data << "\n";
  }
  os << "]";
  return os;
}

// ---------------------------------------------------------------- cursors

Zt_DLListCursor::~Zt_DLListCursor() = default;

void Zt_DLListCursor::holdNode(ZtDLListNode* node) { ++node->cursorRefs; }

// The node may be gone when this returns, so callers must read whatever they need from it
// beforehand.
void Zt_DLListCursor::releaseNode(ZtDLListNode* node) {
  if (node->cursorRefs > 0) --node->cursorRefs;
  if (node->deleted && node->cursorRefs == 0) freeNode(node);
}

// Moving to the node already stood on takes its references from 1 to 2 and back to 1, so the count
// never touches zero on the way.
void Zt_DLListCursor::moveTo(ZtDLListNode* node) {
  if (node) holdNode(node);
  ZtDLListNode* old = node_;
  node_ = node;
  offEnd_ = node ? 0 : 1;
  if (old) releaseNode(old);
}

// Overwrites node_ without releasing it. A cursor that already stands on a node must call
// leaveNode first, or that node's reference is never given back.
void Zt_DLListCursor::copyPosition(const Zt_DLListCursor& other) {
  if (other.node_) holdNode(other.node_);
  node_ = other.node_;
  offEnd_ = other.offEnd_;
}

void Zt_DLListCursor::leaveNode() {
  ZtDLListNode* old = node_;
  node_ = nullptr;
  if (old) releaseNode(old);
}

void Zt_DLListCursor::start() { moveTo(FirstLive(list()->head_)); }

void Zt_DLListCursor::next() {
  // A cursor on no node stays off end; it does not start again at the head.
  if (!node_) {
    offEnd_ = 1;
    return;
  }
  ZtDLListNode* node = node_->next;
  // Each deleted node passed is held while its successor is read, so that
  // releasing it (which may free it) cannot lose the way on.
  while (node && node->deleted) {
    // Such a node can have no references left, for instance one that a read cursor left at the
    // tail before more was appended. Holding and releasing it takes the count from 0 to 1 to 0,
    // and that last step frees it.
    holdNode(node);
    ZtDLListNode* after = node->next;
    releaseNode(node);
    node = after;
  }
  moveTo(node);
}

// From off end this yields the last live node, so prev() there steps back onto the end of the
// list. Marked nodes are passed over without being held or freed.
ZtDLListNode* Zt_DLListCursor::prevNode() const {
  return LastLive(node_ ? node_->prev : list()->tail_);
}

void Zt_DLListCursor::prev() { moveTo(prevNode()); }

void Zt_DLListCursor::first() { moveTo(FirstLive(list()->head_)); }

void Zt_DLListCursor::last() { moveTo(list()->lastNode()); }

void Zt_DLListCursor::seek(int i) {
  const ZtDoubleLinkedList* l = list();
  // An index equal to the count fails this test too, which is how a seek to the end lands off end.
  if (i < 0 || static_cast<std::uint32_t>(i) >= l->count_)
    moveTo(nullptr);
  else
    moveTo(l->nodeAt(i));
}

int Zt_DLListCursor::index() const {
  if (!node_ || node_->deleted) return -1;
  int i = 0;
  for (ZtDLListNode* node = FirstLive(list()->head_); node; node = FirstLive(node->next)) {
    if (node == node_) return i;
    ++i;
  }
  return -1;
}

void* Zt_DLListCursor::data() const {
  if (!node_) return nullptr;
  if (node_->deleted) {
    std::fputs("Zt_DLListCursor::data(): retrieving data from deleted node.\n", stdout);
    std::fflush(stdout);
    std::abort();
  }
  return node_->data;
}

// ---------------------------------------------------------------- ZtDLListCursor

ZtDLListCursor::ZtDLListCursor(ZtDoubleLinkedList& list) : list_(&list) { start(); }

// The base class cannot be copied, so it starts on no node, as copyPosition requires.
ZtDLListCursor::ZtDLListCursor(const ZtDLListCursor& other)
    : Zt_DLListCursor(), list_(other.list_) {
  copyPosition(other);
}

ZtDLListCursor& ZtDLListCursor::operator=(const ZtDLListCursor& other) {
  if (this == &other) return *this;
  // The old node is released while list_ still names its list, whose ends
  // freeing it may have to correct. The node other stands on is held by
  // other, so releasing first cannot free it.
  leaveNode();
  list_ = other.list_;
  copyPosition(other);
  return *this;
}

// The node has to be released here and not in the base destructor, where the call to freeNode
// would no longer reach this class.
ZtDLListCursor::~ZtDLListCursor() { leaveNode(); }

void ZtDLListCursor::freeNode(ZtDLListNode* node) {
  list_->unlink(node);
  delete node;
}

void* ZtDLListCursor::remove() {
  // data() aborts on a node already marked, so one node can never be uncounted twice.
  void* element = data();
  if (!node_) return nullptr;
  node_->deleted = 1;
  --list_->count_;
  return element;
}

void ZtDLListCursor::setData(void* element) {
  if (node_) node_->data = element;
}

// The cursor does not move. Off end counts as the gap between tail and head, so inserting after it
// means the front of the list, and insertBefore there means the back.
void ZtDLListCursor::insertAfter(void* element) {
  if (!node_) {
    list_->prepend(element);
  } else if (node_ == list_->tail_) {
    list_->append(element);
  } else {
    // The node is not the tail, so node_->next exists and can be relinked without a null test.
    ZtDLListNode* node = new ZtDLListNode(element);
    node->prev = node_;
    node->next = node_->next;
    node_->next->prev = node;
    node_->next = node;
    ++list_->count_;
  }
}

void ZtDLListCursor::insertBefore(void* element) {
  if (!node_) {
    list_->append(element);
  } else if (node_ == list_->head_) {
    list_->prepend(element);
  } else {
    ZtDLListNode* node = new ZtDLListNode(element);
    node->next = node_;
    node->prev = node_->prev;
    node_->prev->next = node;
    node_->prev = node;
    ++list_->count_;
  }
}

// ---------------------------------------------------------------- ZtDLListReadCursor

ZtDLListReadCursor::ZtDLListReadCursor(const ZtDoubleLinkedList& list) : list_(&list) {
  start();
}

ZtDLListReadCursor::ZtDLListReadCursor(const ZtDLListReadCursor& other)
    : Zt_DLListCursor(), list_(other.list_) {
  copyPosition(other);
}

ZtDLListReadCursor& ZtDLListReadCursor::operator=(const ZtDLListReadCursor& other) {
  if (this == &other) return *this;
  leaveNode();
  list_ = other.list_;
  copyPosition(other);
  return *this;
}

ZtDLListReadCursor::~ZtDLListReadCursor() { leaveNode(); }

void ZtDLListReadCursor::freeNode(ZtDLListNode* node) {
  // The list is const here, so its ends cannot be corrected. The node stays linked and marked; any
  // other node has neighbours on both sides, which the next lines rely on.
  if (node == list_->head_ || node == list_->tail_) return;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  delete node;
}

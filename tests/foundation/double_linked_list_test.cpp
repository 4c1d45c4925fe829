// Guards the untyped list and its cursors: elements removed under a cursor
// stay linked (uncounted, skipped) until the last cursor leaves them and are
// then freed by that cursor; a read cursor never moves the list's ends; the
// list is never orphaned from its deleted nodes when it grows again; and the
// two fault messages reach standard output exactly.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtDoubleLinkedList.h"
#include "tests/support/ChildProcess.h"

extern char** environ;

namespace {

// Ten distinct elements; tests put &kValues[i] into lists and read i back.
int kValues[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

void* E(int i) { return &kValues[i]; }
int V(void* element) { return element ? *static_cast<int*>(element) : -1; }

ZtDoubleLinkedList* Make(std::initializer_list<int> values, ZtDoubleLinkedList* list) {
  for (int v : values) list->append(E(v));
  return list;
}

// Live elements as a walk with a read cursor sees them.
std::vector<int> Walk(const ZtDoubleLinkedList& list) {
  std::vector<int> out;
  for (ZtDLListReadCursor c(list); !c.offEnd(); c.next()) out.push_back(V(c.data()));
  return out;
}

// Live elements walked backwards from the last one.
std::vector<int> WalkBack(const ZtDoubleLinkedList& list) {
  std::vector<int> out;
  ZtDLListReadCursor c(list);
  for (c.last(); !c.offEnd(); c.prev()) out.push_back(V(c.data()));
  return out;
}

// Every linked node from head to tail, deleted ones marked negative (-1 - v),
// after checking that the links agree in both directions.
std::vector<int> Chain(const ZtDoubleLinkedList& list) {
  std::vector<int> out;
  ZtDLListNode* prev = nullptr;
  for (ZtDLListNode* n = list.head(); n; n = n->next) {
    EXPECT_EQ(n->prev, prev);
    out.push_back(n->deleted ? -1 - V(n->data) : V(n->data));
    prev = n;
  }
  EXPECT_EQ(list.tail(), prev);
  return out;
}

using Ints = std::vector<int>;

ChildResult RunProbe(const std::vector<std::string>& args) {
  std::vector<std::string> argv{std::string(MORLOX_PROBE_DIR) + "/list_fault_probe"};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildResult result = RunChild(argv);
  EXPECT_TRUE(result.started) << argv[0];
  return result;
}

}  // namespace

TEST(DoubleLinkedList, AppendPrependAndIndex) {
  ZtDoubleLinkedList list;
  EXPECT_EQ(Walk(list), Ints{});
  EXPECT_EQ(list.lastNode(), nullptr);
  list.append(E(2));
  list.prepend(E(1));
  list.append(E(3));
  list.prepend(E(0));
  EXPECT_EQ(list.count(), 4u);
  EXPECT_EQ(Chain(list), (Ints{0, 1, 2, 3}));
  EXPECT_EQ(WalkBack(list), (Ints{3, 2, 1, 0}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(V(list[i]), i);
    EXPECT_EQ(V(list.nodeAt(i)->data), i);
  }
  EXPECT_EQ(list.nodeAt(4), nullptr);
  EXPECT_EQ(list.nodeAt(-1), nullptr);
  EXPECT_EQ(V(list.lastNode()->data), 3);
}

// The removal through the list itself while a cursor waits on the node.
TEST(DoubleLinkedList, NodeRemovedUnderCursorWaitsForIt) {
  ZtDoubleLinkedList list;
  Make({1, 2, 3}, &list);
  ZtDLListCursor cursor(list);
  cursor.next();
  ZtDLListNode* second = cursor.node();
  EXPECT_EQ(V(list.remove(second)), 2);
  EXPECT_EQ(list.count(), 2u);
  EXPECT_EQ(Chain(list), (Ints{1, -1 - 2, 3}));
  EXPECT_EQ(Walk(list), (Ints{1, 3}));
  EXPECT_EQ(WalkBack(list), (Ints{3, 1}));
  EXPECT_EQ(V(list[1]), 3);
  EXPECT_EQ(cursor.index(), -1);

  cursor.next();
  EXPECT_EQ(V(cursor.data()), 3);
  EXPECT_EQ(Chain(list), (Ints{1, 3}));
}

TEST(DoubleLinkedList, NodeIsFreedOnlyWhenTheLastCursorLeaves) {
  ZtDoubleLinkedList list;
  Make({1, 2, 3}, &list);
  ZtDLListCursor a(list);
  a.next();
  ZtDLListReadCursor b(list);
  b.seek(1);
  ZtDLListCursor copy(a);
  EXPECT_EQ(a.node()->cursorRefs, 3u);

  EXPECT_EQ(V(a.remove()), 2);
  EXPECT_EQ(list.count(), 2u);
  a.next();
  EXPECT_EQ(Chain(list), (Ints{1, -1 - 2, 3}));
  b.first();
  EXPECT_EQ(Chain(list), (Ints{1, -1 - 2, 3}));
  copy.prev();
  EXPECT_EQ(V(copy.data()), 1);
  EXPECT_EQ(Chain(list), (Ints{1, 3}));
}

TEST(DoubleLinkedList, CursorRemoveThenNextContinues) {
  ZtDoubleLinkedList list;
  Make({1, 2, 3, 4}, &list);
  // Remove every even element while walking once.
  std::vector<int> seen;
  for (ZtDLListCursor c(list); !c.offEnd(); c.next()) {
    seen.push_back(V(c.data()));
    if (V(c.data()) % 2 == 0) c.remove();
  }
  EXPECT_EQ(seen, (Ints{1, 2, 3, 4}));
  EXPECT_EQ(Chain(list), (Ints{1, 3}));
  EXPECT_EQ(list.count(), 2u);

  // Removing the whole list from the front.
  ZtDLListCursor c(list);
  while (!c.offEnd()) {
    c.remove();
    c.next();
  }
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.head(), nullptr);
  EXPECT_EQ(list.tail(), nullptr);
}

TEST(DoubleLinkedList, MovesAtTheEnds) {
  ZtDoubleLinkedList list;
  Make({1, 2, 3}, &list);
  ZtDLListReadCursor c(list);
  c.last();
  c.next();
  EXPECT_TRUE(c.offEnd());
  EXPECT_EQ(c.node(), nullptr);
  EXPECT_EQ(c.data(), nullptr);
  c.prev();
  EXPECT_FALSE(c.offEnd());
  EXPECT_EQ(V(c.data()), 3);
  EXPECT_EQ(V(c.prevNode()->data), 2);

  c.first();
  EXPECT_EQ(c.prevNode(), nullptr);
  c.prev();
  EXPECT_TRUE(c.offEnd());
  c.next();  // a walk that went off end stays there
  EXPECT_TRUE(c.offEnd());

  ZtDoubleLinkedList empty;
  ZtDLListCursor e(empty);
  EXPECT_TRUE(e.offEnd());
  e.first();
  EXPECT_TRUE(e.offEnd());
  e.last();
  EXPECT_TRUE(e.offEnd());
  e.prev();
  EXPECT_TRUE(e.offEnd());
}

TEST(DoubleLinkedList, SeekAndIndex) {
  ZtDoubleLinkedList list;
  Make({0, 1, 2, 3, 4}, &list);
  list.remove(list.nodeAt(2));  // live: 0 1 3 4
  struct Case {
    int seek;
    bool offEnd;
    int element;
  } cases[] = {{0, false, 0}, {1, false, 1}, {2, false, 3}, {3, false, 4}, {4, true, -1}};
  ZtDLListReadCursor c(list);
  for (const Case& k : cases) {
    c.seek(k.seek);
    EXPECT_EQ(c.offEnd(), k.offEnd) << k.seek;
    EXPECT_EQ(V(c.data()), k.element) << k.seek;
    EXPECT_EQ(c.index(), k.offEnd ? -1 : k.seek) << k.seek;
  }
}

// A read cursor holding the head or tail when it is removed leaves the node
// linked; walks skip it and the list frees it.
TEST(DoubleLinkedList, ReadCursorLeavesRemovedEndsLinked) {
  ZtDoubleLinkedList list;
  Make({1, 2, 3}, &list);
  {
    ZtDLListReadCursor c(list);
    list.remove(c.node());
    c.next();
    EXPECT_EQ(V(c.data()), 2);
    EXPECT_EQ(Chain(list), (Ints{-1 - 1, 2, 3}));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(V(list[0]), 2);
    EXPECT_EQ(Walk(list), (Ints{2, 3}));
    ZtDLListReadCursor from(list);
    EXPECT_EQ(V(from.data()), 2);
  }
  {
    ZtDLListReadCursor c(list);
    c.last();
    list.remove(c.node());
    c.next();
    EXPECT_TRUE(c.offEnd());
  }
  EXPECT_EQ(Chain(list), (Ints{-1 - 1, 2, -1 - 3}));
  EXPECT_EQ(WalkBack(list), (Ints{2}));
  EXPECT_EQ(V(list.lastNode()->data), 2);

  // A modifying cursor passing a deleted node that no cursor holds frees it
  // and corrects the tail.
  {
    ZtDLListCursor c(list);
    c.next();
    EXPECT_TRUE(c.offEnd());
  }
  EXPECT_EQ(Chain(list), (Ints{-1 - 1, 2}));

  // A middle node is unlinked by the read cursor as by any other.
  Make({4, 5}, &list);
  {
    ZtDLListReadCursor c(list);
    c.seek(1);
    list.remove(c.node());
    c.next();
    EXPECT_EQ(V(c.data()), 5);
  }
  EXPECT_EQ(Chain(list), (Ints{-1 - 1, 2, 5}));
}

// The list grows again after every live element is gone while deleted nodes
// are still linked: they are kept in the chain (freed with it, no leak) and a
// cursor waiting on one reaches the new element.
TEST(DoubleLinkedList, GrowingAgainKeepsDeletedNodesLinked) {
  struct Case {
    const char* name;
    bool prepend;
  } cases[] = {{"append", false}, {"prepend", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ZtDoubleLinkedList list;
    Make({1, 2}, &list);
    ZtDLListCursor waiting(list);
    waiting.last();
    list.remove(list.nodeAt(0));
    list.remove(waiting.node());
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(Chain(list), (Ints{-1 - 2}));
    if (k.prepend)
      list.prepend(E(5));
    else
      list.append(E(5));
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(Chain(list), k.prepend ? (Ints{5, -1 - 2}) : (Ints{-1 - 2, 5}));
    EXPECT_EQ(Walk(list), Ints{5});
    waiting.next();
    if (k.prepend) {
      EXPECT_TRUE(waiting.offEnd());
    } else {
      EXPECT_EQ(V(waiting.data()), 5);
    }
    EXPECT_EQ(Chain(list), Ints{5});
  }

  // A read cursor's leftover head is kept when the list grows from empty.
  ZtDoubleLinkedList list;
  list.append(E(1));
  {
    ZtDLListReadCursor c(list);
    list.remove(c.node());
  }
  EXPECT_EQ(Chain(list), Ints{-1 - 1});
  list.append(E(2));
  list.prepend(E(0));
  EXPECT_EQ(Chain(list), (Ints{0, -1 - 1, 2}));
  EXPECT_EQ(Walk(list), (Ints{0, 2}));
}

TEST(DoubleLinkedList, InsertAroundTheCursor) {
  // where: -1 off end, else the index the cursor stands on in {1, 2, 3}.
  struct Case {
    int where;
    bool after;
    Ints expected;
  } cases[] = {
      {-1, true, {9, 1, 2, 3}}, {-1, false, {1, 2, 3, 9}}, {0, true, {1, 9, 2, 3}},
      {0, false, {9, 1, 2, 3}}, {1, true, {1, 2, 9, 3}}, {1, false, {1, 9, 2, 3}},
      {2, true, {1, 2, 3, 9}},  {2, false, {1, 2, 9, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "at " << k.where << (k.after ? " after" : " before"));
    ZtDoubleLinkedList list;
    Make({1, 2, 3}, &list);
    ZtDLListCursor c(list);
    c.seek(k.where < 0 ? 3 : k.where);
    if (k.after)
      c.insertAfter(E(9));
    else
      c.insertBefore(E(9));
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(Chain(list), k.expected);
    EXPECT_EQ(WalkBack(list), Ints(k.expected.rbegin(), k.expected.rend()));
  }

  ZtDoubleLinkedList empty;
  ZtDLListCursor c(empty);
  c.insertAfter(E(1));
  EXPECT_EQ(Chain(empty), Ints{1});
}

TEST(DoubleLinkedList, SetDataSwapAndRemoveAt) {
  ZtDoubleLinkedList list;
  Make({1, 2, 3, 4}, &list);
  ZtDLListCursor a(list), b(list);
  b.last();
  list.swap(a, b);
  EXPECT_EQ(Walk(list), (Ints{4, 2, 3, 1}));
  ZtDLListCursor same(list);
  list.swap(a, same);
  EXPECT_EQ(Walk(list), (Ints{4, 2, 3, 1}));
  b.next();  // off end: nothing to exchange with
  list.swap(a, b);
  EXPECT_EQ(Walk(list), (Ints{4, 2, 3, 1}));
  a.setData(E(7));
  EXPECT_EQ(Walk(list), (Ints{7, 2, 3, 1}));

  a.next();
  EXPECT_EQ(V(list.removeAt(1)), 2);  // held by a: only marked
  EXPECT_EQ(Walk(list), (Ints{7, 3, 1}));
  EXPECT_EQ(V(list.removeAt(2)), 1);
  EXPECT_EQ(list.removeAt(2), nullptr);
  EXPECT_EQ(list.removeAt(-1), nullptr);
  EXPECT_EQ(list.count(), 2u);
  a.next();
  EXPECT_EQ(Chain(list), (Ints{7, 3}));
}

TEST(DoubleLinkedList, AppendAllCopyAndAssign) {
  ZtDoubleLinkedList a, b;
  Make({1, 2, 3}, &a);
  a.remove(a.nodeAt(1));
  {
    ZtDLListCursor hold(a);
    a.remove(hold.node());
    Make({4}, &b);
    b += a;  // a's deleted nodes are skipped
    EXPECT_EQ(Walk(b), (Ints{4, 3}));
  }
  b.appendAll(b);
  EXPECT_EQ(Walk(b), (Ints{4, 3, 4, 3}));

  ZtDoubleLinkedList copy(b);
  EXPECT_EQ(Walk(copy), (Ints{4, 3, 4, 3}));
  copy = a;
  EXPECT_EQ(Chain(copy), Ints{3});
  ZtDoubleLinkedList& alias = copy;
  copy = alias;
  EXPECT_EQ(Chain(copy), Ints{3});
  EXPECT_EQ(Walk(b), (Ints{4, 3, 4, 3}));
}

TEST(DoubleLinkedList, OutputOperator) {
  ZtDoubleLinkedList list;
  std::ostringstream empty;
  empty << list;
  EXPECT_EQ(empty.str(), "[\nEmpty\n]");

  Make({1, 2, 3}, &list);
  ZtDLListCursor c(list);
  list.remove(list.nodeAt(1));
  std::ostringstream expected, out;
  expected << "[\n   " << E(1) << "\n   " << E(3) << "\n]";
  out << list;
  EXPECT_EQ(out.str(), expected.str());

  // Only deleted nodes left: printed as empty.
  list.remove(list.nodeAt(1));
  list.remove(c.node());
  std::ostringstream none;
  none << list;
  EXPECT_EQ(none.str(), "[\nEmpty\n]");
}

TEST(DoubleLinkedList, IndexPastTheElementsPrintsAndReturnsNull) {
  struct Case {
    const char* list;
    const char* index;
    const char* out;
  } cases[] = {
      {"three", "3", "ZtDoubleLinkedList::operator [] (int) : element 3 not found!\nresult null\n"},
      {"three", "-1", "ZtDoubleLinkedList::operator [] (int) : element -1 not found!\nresult null\n"},
      {"empty", "0", "ZtDoubleLinkedList::operator [] (int) : element 0 not found!\nresult null\n"},
      {"three", "2", "result element\n"},
  };
  for (const Case& k : cases) {
    ChildResult r = RunProbe({"index", k.list, k.index});
    EXPECT_EQ(r.out, k.out) << k.list << " " << k.index;
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
  }
}

TEST(DoubleLinkedList, DataOfDeletedNodeAborts) {
  for (const char* mode : {"removed-under-cursor", "removed-by-cursor", "range-removed"}) {
    ChildResult r = RunProbe({mode});
    EXPECT_EQ(r.out, "Zt_DLListCursor::data(): retrieving data from deleted node.\n") << mode;
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGABRT) << mode << " " << r.status;
  }
}

TEST(DoubleLinkedList, LongListIsFreedWithoutRecursion) {
  ZtDoubleLinkedList* list = new ZtDoubleLinkedList;
  for (int i = 0; i < 1000000; ++i) list->append(E(i % 10));
  EXPECT_EQ(list->count(), 1000000u);
  delete list;
}

// Guards the typed list: it holds its own heap copies and destroys each
// exactly once (never what pointer elements point to, unless asked), it
// empties from the tail so that elements under a cursor are only marked
// deleted, it grows again without losing such nodes, its copies and walks
// see the live elements in order, and very long lists are emptied without
// recursion.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"

namespace {

// An element that counts its live instances.
struct Tracked {
  static int live;
  int value;
  explicit Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& other) : value(other.value) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --live; }
  bool operator==(const Tracked& other) const { return value == other.value; }
};
int Tracked::live = 0;

// A plain record of two 8-byte fields.
struct Use {
  double weight;
  long id;
};

template <class L>
std::vector<int> Values(const L& list) {
  std::vector<int> out;
  for (typename L::ConstRange r(list); !r.atEnd(); r.next()) out.push_back(r->value);
  return out;
}

std::vector<int> Ints(const ZtList<int>& list) {
  std::vector<int> out;
  for (ZtList<int>::ConstRange r(list); !r.atEnd(); r.next()) out.push_back(*r);
  return out;
}

using V = std::vector<int>;

}  // namespace

TEST(List, HoldsItsOwnCopies) {
  Tracked::live = 0;
  {
    Tracked source(1);
    ZtList<Tracked> list;
    list.append(source).append(Tracked(2));
    EXPECT_EQ(Tracked::live, 3);
    source.value = 9;
    EXPECT_EQ(Values(list), (V{1, 2}));
    EXPECT_NE(list[0], &source);
    EXPECT_EQ(list[1]->value, 2);

    ZtList<Use> uses;
    uses.append(Use{0.5, 7});
    EXPECT_EQ(uses[0]->weight, 0.5);
    EXPECT_EQ(uses[0]->id, 7);

    ZtList<std::set<int>> sets;
    std::set<int> s{1, 2, 3};
    sets.append(s);
    s.insert(4);
    EXPECT_EQ(*sets[0], (std::set<int>{1, 2, 3}));
  }
  EXPECT_EQ(Tracked::live, 0);
}

// A string element is a copy sharing the source's text until the source
// changes; the change leaves the element as it was.
TEST(List, StringElementsAreCopies) {
  ZtStr name("skin");
  ZtList<ZtStr> names;
  names.append(name).append(ZtStr());
  EXPECT_EQ(names[0]->cStr(), name.cStr());
  name += "_vertices";
  EXPECT_STREQ(names[0]->cStr(), "skin");
  EXPECT_STREQ(name.cStr(), "skin_vertices");
  EXPECT_TRUE(names[1]->isNull());
}

TEST(List, IndexOfStrings) {
  ZtList<ZtStr> empty;
  EXPECT_EQ(empty.indexOf(ZtStr("a")), -1);

  ZtList<ZtStr> list;
  list.append(ZtStr("b")).append(ZtStr("a")).append(ZtStr("")).append(ZtStr("a")).append(ZtStr());
  struct Case {
    ZtStr value;
    int expected;
  } cases[] = {
      {ZtStr("a"), 1}, {ZtStr("b"), 0}, {ZtStr(""), 2}, {ZtStr(), 4}, {ZtStr("A"), -1}, {ZtStr("ab"), -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(list.indexOf(k.value), k.expected) << (k.value.isNull() ? "(null)" : k.value.cStr());
  }
}

TEST(List, DestroyingAPointerListLeavesThePointees) {
  Tracked::live = 0;
  Tracked a(1), b(2);
  {
    ZtList<Tracked*> list;
    list.append(&a).append(&b).append(nullptr);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(*list[1], &b);
  }
  EXPECT_EQ(Tracked::live, 2);
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(b.value, 2);
}

TEST(List, ClearAndRemoveLast) {
  Tracked::live = 0;
  ZtList<Tracked> list;
  for (int i = 0; i < 4; ++i) list.append(Tracked(i));
  Tracked* last = list.removeLast();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->value, 3);
  delete last;
  EXPECT_EQ(Values(list), (V{0, 1, 2}));
  EXPECT_EQ(&list.clear(), &list);
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(Tracked::live, 0);
  EXPECT_EQ(list.removeLast(), nullptr);
  list.append(Tracked(5));
  EXPECT_EQ(Values(list), V{5});
}

// Clearing while a walk stands on an element: the node stays marked deleted
// under the walk, the list grows again behind it, the walk reaches the new
// element, and nothing leaks (the sanitizer build checks the last part).
TEST(List, ClearUnderAWalkThenGrowAgain) {
  Tracked::live = 0;
  ZtList<Tracked> list;
  list.append(Tracked(1)).append(Tracked(2));
  ZtDLListReadCursor walk(list);
  walk.last();
  list.clear();
  EXPECT_EQ(Tracked::live, 0);
  EXPECT_EQ(list.count(), 0u);
  EXPECT_NE(list.tail(), nullptr);  // the held node is still linked
  list.append(Tracked(3));
  EXPECT_EQ(Values(list), V{3});
  walk.next();
  ASSERT_FALSE(walk.offEnd());
  EXPECT_EQ(static_cast<Tracked*>(walk.data())->value, 3);
  // A read cursor leaves the old head linked; the list frees it.
  EXPECT_TRUE(list.head()->deleted);
  EXPECT_EQ(list.head()->next, list.tail());
}

TEST(List, RemovingWhileWalkingWithACursor) {
  ZtList<int> list;
  for (int i = 0; i < 6; ++i) list.append(i);
  for (ZtDLListCursor c(list); !c.offEnd(); c.next()) {
    if (*static_cast<int*>(c.data()) % 3 == 0) delete static_cast<int*>(c.remove());
  }
  EXPECT_EQ(Ints(list), (V{1, 2, 4, 5}));
  EXPECT_EQ(list.count(), 4u);
}

TEST(List, IndexOf) {
  struct Case {
    V elements;
    int value;
    int expected;
  } cases[] = {
      {{}, 1, -1},
      {{4, 5, 6}, 4, 0},
      {{4, 5, 6}, 6, 2},
      {{4, 5, 6}, 7, -1},
      {{4, 5, 5, 5}, 5, 1},
  };
  for (const Case& k : cases) {
    ZtList<int> list;
    for (int v : k.elements) list.append(v);
    EXPECT_EQ(list.indexOf(k.value), k.expected) << k.value;
  }
}

TEST(List, AppendCopies) {
  Tracked::live = 0;
  Tracked a(1), b(2);
  ZtList<Tracked*> source, copies;
  source.append(&a).append(nullptr).append(&b);
  copies.appendCopies(source);
  ASSERT_EQ(copies.count(), 3u);
  EXPECT_EQ(*copies[1], nullptr);
  EXPECT_NE(*copies[0], &a);
  EXPECT_NE(*copies[2], &b);
  EXPECT_EQ(**copies[0], a);
  EXPECT_EQ(**copies[2], b);
  EXPECT_EQ(Tracked::live, 4);

  // Onto itself: the elements present when the call began, once.
  copies.appendCopies(copies);
  ASSERT_EQ(copies.count(), 6u);
  EXPECT_EQ((*copies[3])->value, 1);
  EXPECT_EQ(*copies[4], nullptr);
  EXPECT_EQ((*copies[5])->value, 2);
  EXPECT_NE(*copies[3], *copies[0]);
  EXPECT_EQ(Tracked::live, 6);

  ZtDeleteListElements(copies);
  EXPECT_EQ(Tracked::live, 2);
  EXPECT_EQ(copies.count(), 0u);
  EXPECT_EQ(copies.head(), nullptr);
  copies.append(&a);
  EXPECT_EQ(*copies[0], &a);
}

TEST(List, CopyAndAssignment) {
  Tracked::live = 0;
  {
    ZtList<Tracked> a;
    a.append(Tracked(1)).append(Tracked(2));
    ZtList<Tracked> b(a);
    EXPECT_EQ(Values(b), (V{1, 2}));
    EXPECT_NE(b[0], a[0]);
    b[0]->value = 7;
    EXPECT_EQ(Values(a), (V{1, 2}));

    ZtList<Tracked> c;
    c.append(Tracked(9));
    c = a;
    EXPECT_EQ(Values(c), (V{1, 2}));
    EXPECT_EQ(Tracked::live, 6);

    Tracked* cell = a[1];
    ZtList<Tracked>& alias = a;
    a = alias;
    EXPECT_EQ(a[1], cell);
    EXPECT_EQ(Values(a), (V{1, 2}));
    EXPECT_EQ(Tracked::live, 6);
  }
  EXPECT_EQ(Tracked::live, 0);
}

// Lists held in an array: a dropped list destroys its elements, and a copy
// of the array holds lists of its own.
TEST(List, ListsInAnArray) {
  Tracked::live = 0;
  {
    ZtArray<ZtList<Tracked>> lists;
    lists.resize(3);
    for (int i = 0; i < 3; ++i) lists[i].append(Tracked(i)).append(Tracked(10 + i));
    lists.resize(2);
    EXPECT_EQ(Tracked::live, 4);
    ZtArray<ZtList<Tracked>> copy;
    copy = lists;
    copy[1][0]->value = 7;
    EXPECT_EQ(Values(lists[1]), (V{1, 11}));
    EXPECT_EQ(Values(copy[1]), (V{7, 11}));
    EXPECT_EQ(Tracked::live, 8);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(List, Walks) {
  ZtList<int> empty;
  ZtList<int>::Range r(empty);
  EXPECT_TRUE(r.atEnd());
  ZtListReadIterator<int> it(empty);
  EXPECT_TRUE(it.atEnd());

  ZtList<int> list;
  list.append(1).append(2).append(3);
  for (ZtList<int>::Range w(list); !w.atEnd(); w.next()) *w *= 10;
  EXPECT_EQ(Ints(list), (V{10, 20, 30}));
  V seen;
  for (ZtListReadIterator<int> w(list); !w.atEnd(); w.next()) seen.push_back(w.element());
  EXPECT_EQ(seen, (V{10, 20, 30}));

  // A walk skips an element removed ahead of it and survives the removal of
  // the element it stands on once it moves on.
  ZtList<int>::Range w(list);
  delete static_cast<int*>(list.remove(list.nodeAt(1)));
  EXPECT_EQ(*w, 10);
  delete list.removeLast();
  delete static_cast<int*>(list.remove(list.nodeAt(0)));
  w.next();
  EXPECT_TRUE(w.atEnd());
  EXPECT_EQ(list.count(), 0u);
}

TEST(List, MillionElementsEmptyWithoutRecursion) {
  ZtList<int>* list = new ZtList<int>;
  for (int i = 0; i < 1000000; ++i) list->append(i);
  EXPECT_EQ(list->count(), 1000000u);
  list->clear();
  EXPECT_EQ(list->count(), 0u);
  for (int i = 0; i < 1000000; ++i) list->append(i);
  delete list;
}

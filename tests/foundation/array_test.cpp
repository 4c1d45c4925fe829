// Guards the exact-size array: its block always holds exactly count
// elements; resizing destroys exactly the dropped elements and leaves new
// ones safe to destroy or assign; assignment follows its three cases by
// count and changes nothing on itself; appending a copy of an own element
// survives the block moving; unique keeps the first of each run; the
// quicksort orders, keeps its exchange order when it loops instead of
// recursing, records where each element came from and stays shallow on
// equal keys; pointer arrays are emptied by ZtDeleteElements; and a failed
// allocation writes its report and aborts.
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtPoint.h"
#include "tests/support/ChildProcess.h"

// POSIX leaves it to the program to declare this variable; the allocation probe copies its entries
// into the child's environment.
extern char** environ;

namespace {

using V = std::vector<int>;

// An element that logs what happens to it, by id.
struct Tracked {
  // One log is shared by all instances, across arrays and across tests, so a test has to clear it
  // before the step it wants to observe.
  static std::vector<std::string> log;
  int id;
  // The id -1 marks an element that was constructed but never given an id.
  Tracked() : id(-1) { log.push_back("default"); }
  explicit Tracked(int i) : id(i) {}
  Tracked(const Tracked& other) : id(other.id) { log.push_back("copy " + std::to_string(id)); }
  Tracked& operator=(const Tracked& other) {
    // Logged before the id changes, so the entry shows both sides: "assign 100=0" means element
    // 100 was overwritten by element 0.
    log.push_back("assign " + std::to_string(id) + "=" + std::to_string(other.id));
    id = other.id;
    return *this;
  }
  ~Tracked() { log.push_back("destroy " + std::to_string(id)); }
};
std::vector<std::string> Tracked::log;

// A plain record whose constructor marks it, without a destructor.
struct Marked {
  // The type can be moved bytewise and needs no destruction, but it does have a constructor. That
  // is the combination on which resize and setSize differ.
  int mark;
  int index;
  Marked() : mark(0x97819) {}
};

struct Plain {
  int a;
  double b;
};

// Fills an array of Tracked with ids 0 .. n-1 and forgets the log.
void FillTracked(ZtArray<Tracked>& array, int n) {
  // The resize logs one "default" per element and the ids are written directly, without an
  // assignment. Clearing comes last, so the caller starts with an empty log.
  array.resize(n);
  for (int i = 0; i < n; ++i) array[i].id = i;
  Tracked::log.clear();
}

ZtArray<int> Ints(const V& values) {
  ZtArray<int> array(static_cast<int>(values.size()));
  for (int i = 0; i < array.count(); ++i) array[i] = values[static_cast<size_t>(i)];
  return array;
}

V Values(const ZtArray<int>& array) { return V(array.data(), array.data() + array.count()); }

// Compares instead of subtracting, because a difference such as 2147483647 - (-1) would overflow
// int.
int CompareInts(const int* a, const int* b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); }

}  // namespace

TEST(Array, ResizeKeepsExactlyTheCount) {
  struct Case {
    int from, to;
  };
  // The pairs cover staying empty, growing from nothing and from a filled array, shrinking by one
  // element and to a single one, and emptying.
  for (Case c : {Case{0, 0}, Case{0, 1}, Case{0, 1000}, Case{600, 1000}, Case{1000, 999}, Case{1000, 1},
                 Case{7, 0}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    ZtArray<int> array;
    array.resize(c.from);
    array.resize(c.to);
    EXPECT_EQ(array.count(), c.to);
    if (c.to == 0) {
      // An empty array owns no block at all, so its pointer has to be null and not a block of zero
      // bytes.
      EXPECT_EQ(array.data(), nullptr);
    } else {
      ASSERT_NE(array.data(), nullptr);
      // The block may be rounded up by the allocator, never by the array.
      size_t bytes = static_cast<size_t>(c.to) * sizeof(int);
      EXPECT_GE(malloc_usable_size(array.data()), bytes);
      // The allowance of four pointers covers the allocator's rounding but not spare capacity:
      // with 8-byte pointers, 1000 ints take 4000 bytes and the block must stay below 4032. An
      // array that doubled its block would fail here.
      EXPECT_LT(malloc_usable_size(array.data()), bytes + 4 * sizeof(void*));
    }
  }
}

TEST(Array, ResizeToTheSameCountDoesNothing) {
  ZtArray<Tracked> array;
  FillTracked(array, 3);
  Tracked* block = array.data();
  array.resize(3);
  EXPECT_EQ(array.data(), block);
  EXPECT_TRUE(Tracked::log.empty());
}

TEST(Array, ResizeDestroysExactlyTheDroppedElements) {
  ZtArray<Tracked> array;
  FillTracked(array, 5);
  array.resize(3);
  // The log holds nothing about elements 0 to 2. They keep their place or are moved bytewise,
  // without a copy or a destructor call, and the dropped ones go in ascending order.
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"destroy 3", "destroy 4"}));
  EXPECT_EQ(array[0].id, 0);
  EXPECT_EQ(array[2].id, 2);

  Tracked::log.clear();
  array.clear();
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"destroy 0", "destroy 1", "destroy 2"}));
  EXPECT_EQ(array.data(), nullptr);
  EXPECT_EQ(array.count(), 0);
}

TEST(Array, ResizeDropsStringsItNoLongerHolds) {
  ZtStr kept("kept"), dropped("dropped");
  {
    ZtArray<ZtStr> array;
    array.resize(4);
    array[0] = kept;
    array[1] = kept;
    array[2] = dropped;
    array[3] = dropped;
    // The count is 3 because the local variable and two elements share one string. Each destroyed
    // element gives back one reference, so dropping both leaves 1.
    EXPECT_EQ(dropped.rep()->refCount(), 3u);
    array.resize(2);
    EXPECT_EQ(dropped.rep()->refCount(), 1u);
    EXPECT_EQ(kept.rep()->refCount(), 3u);
  }
  // The array has gone out of scope here, and its destructor has released the last two elements.
  EXPECT_EQ(kept.rep()->refCount(), 1u);
}

TEST(Array, NewElementsAreSafeToDestroyAndAssign) {
  {
    ZtArray<Tracked> array;
    FillTracked(array, 1);
    array.resize(3);
    // Only the two added elements are constructed; the element already there is not touched.
    EXPECT_EQ(Tracked::log, (std::vector<std::string>{"default", "default"}));
    EXPECT_EQ(array[2].id, -1);
  }
  ZtArray<ZtStr> strings;
  strings.resize(2);
  // The first assignment to a new element releases its old value, so the memory has to hold a
  // valid null string by then and not leftover bytes.
  EXPECT_TRUE(strings[0].isNull());
  EXPECT_TRUE(strings[1].isNull());
  strings[1] = "b";
  strings.resize(1);
  EXPECT_TRUE(strings[0].isNull());

  ZtArray<int> ints;
  ints.resize(3);
  // Types without a constructor get zeroes, both from resize and from the constructor that takes a
  // count.
  EXPECT_EQ(Values(ints), (V{0, 0, 0}));
  ZtArray<int> counted(4);
  EXPECT_EQ(Values(counted), (V{0, 0, 0, 0}));
}

TEST(Array, SetSizeDefaultConstructsWhatNeedsIt) {
  ZtArray<ZtStr> strings;
  strings.setSize(3);
  ASSERT_EQ(strings.count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(strings[i].isNull());

  ZtArray<ZtPoint> points;
  points.setSize(3);
  ASSERT_EQ(points.count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(points[i].x, 0.0f);
    EXPECT_EQ(points[i].y, 0.0f);
    EXPECT_EQ(points[i].z, 0.0f);
  }

  // resize only zeroes a plain record; setSize runs its constructor on the
  // new elements and leaves the old ones alone.
  ZtArray<Marked> marked;
  // Here the constructor is skipped: the mark stays 0 instead of 0x97819.
  marked.resize(1);
  EXPECT_EQ(marked[0].mark, 0);
  // A value that neither zeroing nor the constructor would leave behind shows that setSize passes
  // over the old element.
  marked[0].mark = 5;
  marked.setSize(3);
  EXPECT_EQ(marked[0].mark, 5);
  EXPECT_EQ(marked[1].mark, 0x97819);
  EXPECT_EQ(marked[2].mark, 0x97819);

  ZtArray<Plain> plain;
  plain.setSize(2);
  EXPECT_EQ(plain[1].a, 0);
  EXPECT_EQ(plain[1].b, 0.0);

  ZtArray<Tracked> tracked;
  // Earlier tests have left entries in the shared log, so it is emptied before the one step under
  // test.
  Tracked::log.clear();
  tracked.setSize(2);
  EXPECT_EQ(Tracked::log, (std::vector<std::string>{"default", "default"}));
}

TEST(Array, AssignmentFollowsTheCounts) {
  struct Case {
    const char* name;
    int to, from;
    std::vector<std::string> log;
  };
  // With equal counts the block is reused. A shorter source, 3 to 1, first drops elements 1 and 2
  // and then assigns over element 0. A longer one, 2 to 3, destroys both old elements and
  // copy-constructs all three, so no assignment shows up in the log.
  std::vector<Case> cases = {
      {"equal counts assign in place", 2, 2, {"assign 100=0", "assign 101=1"}},
      {"a shorter source drops the surplus and assigns",
       3,
       1,
       {"destroy 101", "destroy 102", "assign 100=0"}},
      {"a longer source destroys everything before copying",
       2,
       3,
       {"destroy 100", "destroy 101", "copy 0", "copy 1", "copy 2"}},
      {"an empty source empties", 2, 0, {"destroy 100", "destroy 101"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtArray<Tracked> from, to;
    FillTracked(from, c.from);
    FillTracked(to, c.to);
    // Ids from 100 mark the elements of the target, so the log tells them apart from the source's
    // 0, 1, 2. They are set directly and leave no entry.
    for (int i = 0; i < to.count(); ++i) to[i].id = 100 + i;
    Tracked* block = to.data();
    to = from;
    EXPECT_EQ(Tracked::log, c.log);
    ASSERT_EQ(to.count(), c.from);
    for (int i = 0; i < c.from; ++i) EXPECT_EQ(to[i].id, i);
    if (c.from == c.to) {
      EXPECT_EQ(to.data(), block);
    }
  }
}

TEST(Array, SelfAssignmentChangesNothing) {
  ZtArray<Tracked> array;
  FillTracked(array, 3);
  Tracked* block = array.data();
  ZtArray<Tracked>& same = array;
  // Going through a reference puts the same object on both sides without the warning some
  // compilers give for array = array. An assignment that destroyed its own elements first would
  // then copy from what it had just destroyed.
  array = same;
  EXPECT_TRUE(Tracked::log.empty());
  EXPECT_EQ(array.data(), block);
  EXPECT_EQ(array.count(), 3);

  ZtDArray<ZtStr> strings;
  strings.setSize(2);
  strings[0] = "a";
  ZtDArray<ZtStr>& sameStrings = strings;
  strings = sameStrings;
  EXPECT_TRUE(strings[0] == "a");
  EXPECT_TRUE(strings[1].isNull());
}

TEST(Array, CopiesAreIndependent) {
  ZtArray<int> filled(3, 7);
  EXPECT_EQ(Values(filled), (V{7, 7, 7}));
  ZtArray<int> copy(filled);
  copy[0] = 1;
  EXPECT_EQ(Values(filled), (V{7, 7, 7}));
  EXPECT_EQ(Values(copy), (V{1, 7, 7}));

  ZtDArray<ZtStr> names;
  names.setSize(2);
  names[0] = "a";
  ZtDArray<ZtStr> other(names);
  // The copied strings may share their text with the originals, so appending must give this
  // element a text of its own; otherwise names[0] would read "ab" too.
  other[0] += "b";
  EXPECT_TRUE(names[0] == "a");
  EXPECT_TRUE(other[0] == "ab");
  EXPECT_TRUE(other[1].isNull());

  ZtArray<int> empty;
  ZtArray<int> emptyCopy(empty);
  // Copying an empty array must not allocate a block.
  EXPECT_EQ(emptyCopy.data(), nullptr);
}

TEST(Array, SetSizeFillAppends) {
  ZtArray<int> array;
  // A count one higher with the new value as fill is the way to append a single element.
  for (int v : {4, 5, 6}) array.setSizeFill(array.count() + 1, v);
  EXPECT_EQ(Values(array), (V{4, 5, 6}));
  // The fill value goes only to elements 3 and 4; the existing ones keep their values.
  array.setSizeFill(5, 9);
  EXPECT_EQ(Values(array), (V{4, 5, 6, 9, 9}));
  // When shrinking there is nothing to fill, so the value 1 is ignored.
  array.setSizeFill(2, 1);
  EXPECT_EQ(Values(array), (V{4, 5}));
}

TEST(Array, AppendingACopyOfAnOwnElementSurvivesTheBlockMoving) {
  ZtArray<ZtStr> names;
  names.setSizeFill(1, ZtStr("first"));
  // The fill argument is a reference into the very block that the call may move. The value must be
  // saved before resizing, or the fill would read freed memory; 200 rounds make a move practically
  // certain.
  for (int i = 0; i < 200; ++i) names.setSizeFill(names.count() + 1, names[0]);
  ASSERT_EQ(names.count(), 201);
  EXPECT_TRUE(names[200] == "first");

  ZtArray<int> ints(1, 3);
  for (int i = 0; i < 200; ++i) ints.setSizeFill(ints.count() + 1, ints[ints.count() - 1]);
  EXPECT_EQ(ints[200], 3);
}

TEST(Array, UniqueKeepsTheFirstOfEachRun) {
  struct Case {
    V in, out;
  };
  // Only neighbours are compared, so in 1 1 2 2 2 3 1 the last 1 survives: it starts a run of its
  // own. The block shrinks along with the count.
  for (const Case& c : {Case{{1, 1, 2, 2, 2, 3, 1}, {1, 2, 3, 1}}, Case{{}, {}}, Case{{5}, {5}},
                        Case{{4, 4, 4}, {4}}, Case{{1, 2, 3}, {1, 2, 3}}, Case{{2, 1, 1}, {2, 1}}}) {
    ZtArray<int> array = Ints(c.in);
    array.unique();
    EXPECT_EQ(Values(array), c.out);
    EXPECT_EQ(array.count(), static_cast<int>(c.out.size()));
    if (c.out.empty()) {
      EXPECT_EQ(array.data(), nullptr);
    }
  }
}

TEST(Array, SortOrdersTheRange) {
  struct Case {
    V in;
    // Order 0 sorts ascending and 1 descending; any other value leaves the array alone. Both ends
    // of the range are included.
    int order, lo, hi;
    V out;
  };
  // The range is cut to the elements that exist: -1 to 9 on three elements sorts all of them,
  // while -3 to -1 or 2 to 5 on two elements selects none. Range 1 to 3 of 5 3 9 1 3 sorts just 3
  // 9 1 and leaves both ends in place. A reversed range does nothing.
  std::vector<Case> cases = {
      {{5, 3, 9, 1, 3}, 0, 0, 4, {1, 3, 3, 5, 9}},
      {{5, 3, 9, 1, 3}, 1, 0, 4, {9, 5, 3, 3, 1}},
      {{5, 3, 9, 1, 3}, 0, 1, 3, {5, 1, 3, 9, 3}},
      {{2, 1}, 0, 0, 1, {1, 2}},
      {{2, 1}, 0, 0, 0, {2, 1}},
      {{2, 1}, 0, 1, 0, {2, 1}},
      {{2, 1}, 0, -3, -1, {2, 1}},
      {{2, 1}, 0, 2, 5, {2, 1}},
      {{3, 2, 1}, 0, -1, 9, {1, 2, 3}},
      {{3, 1, 2}, 2, 0, 2, {3, 1, 2}},
      {{3, 1, 2}, -1, 0, 2, {3, 1, 2}},
      {{}, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    ZtArray<int> array = Ints(c.in);
    array.sort(CompareInts, c.order, c.lo, c.hi);
    EXPECT_EQ(Values(array), c.out) << "order " << c.order << " range " << c.lo << ".." << c.hi;
  }
}

TEST(Array, SortAscendingThenDescendingReverses) {
  // The fixed seed gives the same numbers in each run, so a failure can be repeated.
  std::mt19937 random(7);
  ZtArray<int> array(500);
  for (int i = 0; i < 500; ++i) array[i] = static_cast<int>(random() % 1000);
  array.sort(CompareInts, 0, 0, 499);
  V ascending = Values(array);
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
  // The second sort starts from ascending data, the opposite of what it has to produce. Equal ints
  // cannot be told apart, so the reversed result must match exactly.
  array.sort(CompareInts, 1, 0, 499);
  V descending = Values(array);
  std::reverse(descending.begin(), descending.end());
  EXPECT_EQ(descending, ascending);
}

TEST(Array, SortWithAComparisonOfEqualsTerminates) {
  ZtArray<int> array = Ints({4, 2, 8, 6, 2});
  // A comparison that calls everything equal never stops a scan by itself, so the loops have to be
  // bounded by the range.
  array.sort([](const int*, const int*) { return 0; }, 0, 0, 4);
  V values = Values(array);
  // With all elements equal no final order is promised, so the test only checks that the same
  // values are still there.
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (V{2, 2, 4, 6, 8}));
}

TEST(Array, SortsStringsByTheirComparisonAndRecordsWhereTheyCameFrom) {
  const char* names[] = {"pear", "apple", "fig", "apple", "kiwi"};
  ZtArray<ZtStr> array;
  array.setSize(5);
  for (int i = 0; i < 5; ++i) array[i] = names[i];

  ZtArray<ZtStr> sorted(array);
  sorted.sort([](const ZtStr* a, const ZtStr* b) { return std::strcmp(a->cStr(), b->cStr()); }, 0, 0, 4);
  const char* ascending[] = {"apple", "apple", "fig", "kiwi", "pear"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(sorted[i].cStr(), ascending[i]);

  for (int order : {0, 1}) {
    ZtArray<ZtStr> strings(array);
    ZtArray<int> index(5);
    // The index starts as 0 to 4 and takes part in each exchange, so afterwards index[i] is the
    // position that element i came from.
    for (int i = 0; i < 5; ++i) index[i] = i;
    strings.sortWithIndex(index, order, 0, 4);
    for (int i = 0; i < 5; ++i) {
      EXPECT_STREQ(strings[i].cStr(), names[index[i]]);
      if (i > 0) {
        // "apple" occurs twice, so neighbours may be equal; the check only rejects a pair in the
        // wrong order.
        EXPECT_TRUE(order == 0 ? !(strings[i] < strings[i - 1]) : !(strings[i] > strings[i - 1]));
      }
    }
  }
}

TEST(Array, SortWithIndexNeverReachesBeyondTheIndex) {
  ZtArray<ZtStr> strings;
  strings.setSize(4);
  const char* names[] = {"d", "c", "b", "a"};
  for (int i = 0; i < 4; ++i) strings[i] = names[i];
  // Two entries for four strings: the range 0 to 3 must be cut to 0 to 1. So "d" and "c" trade
  // places and the index becomes 1, 0, while "b" stays where it was.
  ZtArray<int> index = Ints({0, 1});
  strings.sortWithIndex(index, 0, 0, 3);
  EXPECT_TRUE(strings[0] == "c");
  EXPECT_TRUE(strings[1] == "d");
  EXPECT_TRUE(strings[2] == "b");
  EXPECT_EQ(Values(index), (V{1, 0}));
}

namespace {

// The quicksort in its plain recursive form: middle element to the front as
// pivot, the earlier ones gathered behind it, then both sides in turn.
void PlainQuickSort(std::vector<int>& keys, std::vector<int>& index, int lo, int hi) {
  if (hi <= lo) return;
  // Both vectors change together, so index keeps saying where each key started.
  auto swap = [&](int a, int b) {
    std::swap(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
    std::swap(index[static_cast<size_t>(a)], index[static_cast<size_t>(b)]);
  };
  swap(lo, (lo + hi) / 2);
  // Keys from lo + 1 to last are smaller than the pivot at lo. The comparison is strict, so keys
  // equal to the pivot stay on the right; with all keys equal the left side is empty.
  int last = lo;
  for (int i = lo + 1; i <= hi; ++i)
    if (keys[static_cast<size_t>(i)] < keys[static_cast<size_t>(lo)]) swap(++last, i);
  // Puts the pivot between the two sides, in its final place. For 3 1 2 the first pass moves 1 to
  // the front, finds nothing smaller and leaves it there; the right side 3 2 then becomes 2 3.
  swap(lo, last);
  PlainQuickSort(keys, index, lo, last - 1);
  PlainQuickSort(keys, index, last + 1, hi);
}

}  // namespace

TEST(Array, SortMakesTheSameExchangesAsThePlainRecursion) {
  // Many repeated keys, so that the final place of equal keys shows the
  // exchanges that were made.
  std::mt19937 random(11);
  for (int n : {2, 3, 7, 64, 1000}) {
    for (int round = 0; round < 5; ++round) {
      std::vector<int> keys(static_cast<size_t>(n)), expectIndex(static_cast<size_t>(n));
      ZtArray<int> array(n), index(n);
      for (int i = 0; i < n; ++i) {
        // Only the keys 0 to 4 occur, so with 1000 elements each value repeats about 200 times.
        keys[static_cast<size_t>(i)] = array[i] = static_cast<int>(random() % 5);
        expectIndex[static_cast<size_t>(i)] = index[i] = i;
      }
      PlainQuickSort(keys, expectIndex, 0, n - 1);
      array.sortWithIndex(index, 0, 0, n - 1);
      EXPECT_EQ(Values(array), keys) << "n " << n;
      // The keys would match after any correct sort. The index matches only if equal keys were
      // exchanged in the same way too.
      EXPECT_EQ(Values(index), expectIndex) << "n " << n;
    }
  }
}

namespace {

// Runs on the thread with the small stack and tries both sorts there. It reports through the
// result pointer, leaving the checks to the test that started it.
void* SortEqualKeys(void* result) {
  const int n = 20000;
  ZtArray<int> keys(n, 42), index(n);
  for (int i = 0; i < n; ++i) index[i] = i;
  keys.sortWithIndex(index, 0, 0, n - 1);
  ZtArray<int> values(n, 42);
  values.sort(CompareInts, 1, 0, n - 1);
  // Once sorted, the index must run from 0 to n - 1, which shows that the first and last positions
  // survived the exchanges.
  V seen = Values(index);
  std::sort(seen.begin(), seen.end());
  *static_cast<bool*>(result) = seen.front() == 0 && seen.back() == n - 1 && keys[n - 1] == 42;
  return nullptr;
}

}  // namespace

TEST(Array, SortOfEqualKeysStaysShallow) {
  // Every partition of equal keys is as lopsided as can be; recursing into
  // that side would need thousands of frames, far beyond this small stack.
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 128 KiB shared among 20000 frames would be under 7 bytes each, so a recursion as deep as the
  // array is long cannot fit.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 128 * 1024), 0);
  bool ok = false;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, SortEqualKeys, &ok), 0);
  // The thread writes into a local variable of this test, so it has to be finished before ok is
  // read or goes out of scope.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(ok);
}

TEST(Array, DeleteElementsSkipsNullsAndEmpties) {
  // Static, because a member function of a local class cannot use an ordinary local variable.
  static int deleted = 0;
  struct Owned {
    ~Owned() { ++deleted; }
  };
  ZtDArray<Owned*> array;
  // New pointer elements start as null, so element 1, which is never set, is the null that has to
  // be skipped.
  array.resize(4);
  array[0] = new Owned;
  array[2] = new Owned;
  array[3] = new Owned;
  ZtDeleteElements(array);
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(array.count(), 0);
  EXPECT_EQ(array.data(), nullptr);

  // The first call left the array empty, so a second one finds nothing to delete twice.
  ZtDeleteElements(array);
  EXPECT_EQ(deleted, 3);
}

TEST(Array, PointerArraysNeverDeleteWhatTheyPointTo) {
  int target = 5;
  {
    ZtDArray<int*> array;
    array.resize(3);
    EXPECT_EQ(array[1], nullptr);
    array[1] = &target;
    array.resize(1);
    // The slot comes back as null and does not still hold the address it had before the array
    // shrank.
    array.resize(2);
    EXPECT_EQ(array[1], nullptr);
  }
  // The target is a local variable, so deleting it through the array would have been an invalid
  // free.
  EXPECT_EQ(target, 5);
}

TEST(Array, ArraysOfArraysClearTheInnerOnes) {
  ZtDArray<ZtDArray<int>> outer;
  outer.resize(2);
  outer[0].setSizeFill(3, 1);
  outer[1].setSizeFill(2, 2);
  ZtDArray<ZtDArray<int>> copy(outer);
  // The inner arrays are copied as well, so this write must not show in outer[1].
  copy[1][0] = 9;
  EXPECT_EQ(Values(outer[1]), (V{2, 2}));
  // Destroys outer[1] along with its block; copy[1] has its own block and stays usable.
  outer.resize(1);
  EXPECT_EQ(Values(outer[0]), (V{1, 1, 1}));
  EXPECT_EQ(Values(copy[1]), (V{9, 2}));
}

namespace {

// A polymorphic element: its only self-reference is its virtual table.
struct Shape {
  static int destroyed;
  // Set by the constructor, so reading it back from a new element shows that the constructor ran
  // there.
  int marker = 0x821714;
  int corners = 0;
  virtual ~Shape() { ++destroyed; }
  virtual int kind() const { return 1; }
};
int Shape::destroyed = 0;

}  // namespace

TEST(Array, ElementsMovedBytewiseStayWhole) {
  int a = 1, b = 2;
  {
    ZtDArray<ZtList<int*>> lists;
    lists.resize(1);
    lists[0].append(&a).append(&b);
    // Growing one element at a time to 299 gives the block many occasions to move, with the first
    // list already filled.
    for (int n = 2; n < 300; ++n) lists.resize(n);
    ASSERT_EQ(lists[0].count(), 2u);
    EXPECT_EQ(*lists[0][1], &b);
    lists[298].append(&b);
    // Lists 100 to 298 are destroyed here, including the last one, which has just been given an
    // element.
    lists.resize(100);
  }
  EXPECT_EQ(a + b, 3);

  Shape::destroyed = 0;
  {
    ZtDArray<Shape> shapes;
    shapes.resize(1);
    shapes[0].corners = 3;
    for (int n = 2; n < 300; ++n) shapes.resize(n);
    EXPECT_EQ(shapes[0].corners, 3);
    // The virtual call works only if the table pointer came through the moves intact.
    EXPECT_EQ(shapes[0].kind(), 1);
    EXPECT_EQ(shapes[298].marker, 0x821714);
    // Growing must move the shapes without destroying the old places; the 299 destructor calls
    // come at the end of the scope, one per element.
    EXPECT_EQ(Shape::destroyed, 0);
  }
  EXPECT_EQ(Shape::destroyed, 299);
}

namespace {

// Runs the allocation probe with the sanitizer's allocator told to fail
// like the C library's instead of ending the process itself, and to keep
// its own notes off standard error.
ChildResult RunProbe(const char* mode, const std::string& sanitizerLog) {
  std::vector<std::string> env;
  std::string options = "allocator_may_return_null=1:log_path=" + sanitizerLog;
  std::string asan = "ASAN_OPTIONS=" + options;
  for (char** e = environ; *e != nullptr; ++e) {
    // 13 is the length of "ASAN_OPTIONS=". An existing setting is extended, so that the child does
    // not receive the variable twice; the new options stand last because a later value overrides
    // an earlier one.
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
      asan = std::string(*e) + ":" + options;
    else
      env.push_back(*e);
  }
  env.push_back(asan);
  ChildOptions childOptions;
  // Only the address is stored, so env has to stay alive until the child has run.
  childOptions.env = &env;
  return RunChild({std::string(MORLOX_PROBE_DIR) + "/array_alloc_probe", mode}, childOptions);
}

}  // namespace

TEST(Array, FailedAllocationReportsAndAborts) {
  struct Case {
    const char* mode;
    std::string report;
    std::string count;
  };
  // The total is computed in more than 32 bits: 2147483647 elements of 1048576 bytes give
  // 2251799812636672. With bool, one byte each, count and total are the same.
  std::vector<Case> cases = {
      {"huge",
       "\nUnable to allocate memory!\nAttempted to allocate 2147483647 elements, total size: 2251799812636672.\n\n",
       "count 2147483647\n"},
      {"bool",
       "\nUnable to allocate memory!\nAttempted to allocate 2147483647 elements, total size: 2147483647.\n\n",
       "count 2147483647\n"},
  };
  // A writable array, because mkdtemp replaces the six X characters in place.
  char directory[] = "/tmp/array_probe_XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string sanitizerLog = std::string(directory) + "/sanitizer";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ChildResult r = RunProbe(c.mode, sanitizerLog);
    // The terminating signal has a meaning only if the child was ended by one, so this check is
    // fatal and comes before WTERMSIG.
    ASSERT_TRUE(WIFSIGNALED(r.status)) << "status " << r.status << "\n" << r.out << r.err;
    EXPECT_EQ(WTERMSIG(r.status), SIGABRT);
    // The whole of standard error must match, which is why the sanitizer writes its notes to a
    // file instead.
    EXPECT_EQ(r.err, c.report);
    EXPECT_EQ(r.out, c.count);
  }
  // The files go first, because remove deletes a directory only when it is empty.
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory))
    std::filesystem::remove(entry.path());
  std::filesystem::remove(directory);
}

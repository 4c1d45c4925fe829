// Guards the growable array: room for 1024 elements arrives with the first
// one and doubles when it runs out, the elements survive each move, every
// element is destroyed exactly once and the last first, dropping elements
// destroys them, appending a copy of an own element survives the block
// moving, an emptied array frees its block, and copies are independent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZtGrowArray.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtPoint.h"

namespace {

// An element that logs its destruction and counts live instances.
struct Tracked {
  // Both statics are shared by all Tracked objects, so a test resets the ones it checks before
  // counting; destroyed holds the ids in the order the destructors ran.
  static std::vector<int> destroyed;
  static int live;
  int id;
  explicit Tracked(int i) : id(i) { ++live; }
  // A copy counts as one more live instance under the same id, while assignment leaves the count
  // alone because no object is born.
  Tracked(const Tracked& other) : id(other.id) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() {
    --live;
    destroyed.push_back(id);
  }
};
std::vector<int> Tracked::destroyed;
int Tracked::live = 0;

// A polymorphic element, destroyed through its virtual destructor.
struct Base {
  static int destroyed;
  virtual ~Base() { ++destroyed; }
  int value = 0;
};
int Base::destroyed = 0;

}  // namespace

TEST(GrowArray, CapacityStartsAt1024AndDoubles) {
  struct Step {
    int count;
    int capacity;
  };
  ZtGrowArray<int> array;
  EXPECT_EQ(array.capacity(), 0);
  EXPECT_EQ(array.data(), nullptr);
  int next = 0;
  // The steps run on one array, so their counts must ascend. The last one doubles twice on its way
  // to 9000: 4096, 8192, 16384.
  for (Step s : {Step{1, 1024}, Step{1024, 1024}, Step{1025, 2048}, Step{2048, 2048}, Step{2049, 4096},
                 Step{9000, 16384}}) {
    while (array.count() < s.count) array.append(next++);
    EXPECT_EQ(array.capacity(), s.capacity) << "count " << s.count;
  }
  for (int i = 0; i < array.count(); ++i) ASSERT_EQ(array[i], i);

  ZtGrowArray<int> bulk;
  // One bulk append must double as often as needed: 1024, 2048 and 4096 are too small for 5000,
  // 8192 is the first that fits.
  bulk.append(5000, 7);
  EXPECT_EQ(bulk.count(), 5000);
  EXPECT_EQ(bulk.capacity(), 8192);
  EXPECT_EQ(bulk[4999], 7);
}

TEST(GrowArray, ElementsSurviveTheMoveIntoALargerBlock) {
  ZtGrowArray<ZtStr> names;
  for (int i = 0; i < 1025; ++i) names.append(ZtStr(std::to_string(i).c_str()));
  EXPECT_EQ(names.capacity(), 2048);
  EXPECT_TRUE(names[0] == "0");
  EXPECT_TRUE(names[1023] == "1023");
  EXPECT_TRUE(names[1024] == "1024");
  // A count of 1 shows that neither the temporary passed to append nor the string left in the old
  // block still shares the text.
  EXPECT_EQ(names[0].rep()->refCount(), 1u);
}

TEST(GrowArray, AppendingACopyOfAnOwnElementSurvivesTheMove) {
  ZtGrowArray<std::string> texts;
  texts.append(1024, std::string(40, 'x'));
  EXPECT_EQ(texts.capacity(), 1024);
  // The 1024 strings fill the block exactly, so this append must move it while its argument still
  // refers into the old one. Releasing the old block before the copies are made would leave
  // texts[5] dangling.
  texts.append(3, texts[5]);
  EXPECT_EQ(texts.capacity(), 2048);
  EXPECT_EQ(texts.count(), 1027);
  EXPECT_EQ(texts[1026], std::string(40, 'x'));
}

TEST(GrowArray, ClearAndRemoveLastDestroyTheLastFirst) {
  Tracked::destroyed.clear();
  Tracked::live = 0;
  {
    ZtGrowArray<Tracked> array;
    for (int i = 0; i < 5; ++i) array.append(Tracked(i));
    // The temporaries passed to append have logged their ids too, so the log is emptied before the
    // removal under test.
    Tracked::destroyed.clear();
    array.removeLast(2);
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{4, 3}));
    EXPECT_EQ(array.count(), 3);
    EXPECT_EQ(array.capacity(), 1024);
    Tracked::destroyed.clear();
    array.clear();
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(array.capacity(), 0);
    EXPECT_EQ(array.data(), nullptr);
    // The block was freed by clear, so this append must allocate anew; the scope's end then
    // destroys element 9, which brings live back to 0.
    array.append(Tracked(9));
  }
  EXPECT_EQ(Tracked::live, 0);

  Base::destroyed = 0;
  {
    ZtGrowArray<Base> bases;
    bases.append(3, Base());
    // The temporary Base() has been counted as well; from here only the three elements can raise
    // the counter.
    Base::destroyed = 0;
  }
  EXPECT_EQ(Base::destroyed, 3);
}

TEST(GrowArray, RemovingEverythingFreesTheBlock) {
  struct Case {
    int append, remove, count, capacity;
  };
  // Removing 7 of 3 acts like removing 3, and 0 or -2 removes nothing. The block stays at 1024 as
  // long as one element is left.
  for (Case c : {Case{3, 1, 2, 1024}, Case{3, 3, 0, 0}, Case{3, 7, 0, 0}, Case{3, 0, 3, 1024},
                 Case{3, -2, 3, 1024}}) {
    Tracked::live = 0;
    {
      ZtGrowArray<Tracked> array;
      array.append(c.append, Tracked(1));
      array.removeLast(c.remove);
      EXPECT_EQ(array.count(), c.count) << "remove " << c.remove;
      EXPECT_EQ(array.capacity(), c.capacity) << "remove " << c.remove;
      EXPECT_EQ(Tracked::live, c.count) << "remove " << c.remove;
      if (c.count == 0) {
        EXPECT_EQ(array.data(), nullptr);
      }
    }
    EXPECT_EQ(Tracked::live, 0);
  }
}

TEST(GrowArray, ResizeFillsAndDrops) {
  ZtGrowArray<ZtPoint> points;
  points.resize(3, ZtPoint(1.0f, 2.0f, 3.0f));
  ASSERT_EQ(points.count(), 3);
  EXPECT_EQ(points[2].y, 2.0f);
  // The fill value reaches only the new slots 3 and 4; slot 1 keeps its z of 3.
  points.resize(5, ZtPoint(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(points[1].z, 3.0f);
  EXPECT_EQ(points[4].x, 4.0f);
  // Shrinking to 2 keeps the block, while shrinking to 0 below frees it.
  points.resize(2, ZtPoint());
  EXPECT_EQ(points.count(), 2);
  EXPECT_EQ(points.capacity(), 1024);
  points.resize(0, ZtPoint());
  EXPECT_EQ(points.capacity(), 0);
  EXPECT_EQ(points.data(), nullptr);

  // Dropped elements are destroyed, so growing again does not lose them.
  Tracked::live = 0;
  {
    ZtGrowArray<Tracked> tracked;
    tracked.resize(4, Tracked(0));
    tracked.resize(1, Tracked(0));
    EXPECT_EQ(Tracked::live, 1);
    tracked.resize(3, Tracked(2));
    EXPECT_EQ(tracked[2].id, 2);
    tracked.resize(0, Tracked(0));
    EXPECT_EQ(Tracked::live, 0);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(GrowArray, CopiesAreIndependent) {
  ZtGrowArray<std::string> texts;
  texts.append(2, "a");
  ZtGrowArray<std::string> copy(texts);
  copy[0] = "b";
  EXPECT_EQ(texts[0], "a");
  EXPECT_EQ(copy.count(), 2);

  ZtGrowArray<std::string>& same = copy;
  // Self-assignment must keep the elements; destroying the target's own before copying would lose
  // "b".
  copy = same;
  EXPECT_EQ(copy[0], "b");
  EXPECT_EQ(copy.count(), 2);

  copy = ZtGrowArray<std::string>();
  EXPECT_EQ(copy.count(), 0);
  EXPECT_EQ(copy.data(), nullptr);
}

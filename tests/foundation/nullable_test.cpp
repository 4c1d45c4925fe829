// Guards the optional value: it starts null, copies carry a value only when
// the source holds one, setting constructs a value once and assigns after
// that, making it null destroys a held value exactly once, and the value is
// laid out before its null flag.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "foundation/ZtNullable.h"
#include "foundation/ZtStr.h"

namespace {

struct Color {
  float r, g, b;
};

// A value that counts its live instances and its assignments.
struct Counted {
  static int live;
  static int assigned;
  int v;
  explicit Counted(int x) : v(x) { ++live; }
  Counted(const Counted& other) : v(other.v) { ++live; }
  Counted& operator=(const Counted& other) {
    v = other.v;
    ++assigned;
    return *this;
  }
  ~Counted() { --live; }
};
int Counted::live = 0;
int Counted::assigned = 0;

}  // namespace

TEST(Nullable, CopiesCarryOnlyHeldValues) {
  ZtNullable<float> none;
  EXPECT_TRUE(none.isNull());
  ZtNullable<float> fromNone(none);
  EXPECT_TRUE(fromNone.isNull());

  ZtNullable<float> held;
  held = 2.5f;
  EXPECT_FALSE(held.isNull());
  ZtNullable<float> fromHeld(held);
  EXPECT_FALSE(fromHeld.isNull());
  EXPECT_EQ(fromHeld.value(), 2.5f);
  EXPECT_EQ(fromHeld.constStorage(), 2.5f);

  fromHeld = none;
  EXPECT_TRUE(fromHeld.isNull());
  fromHeld = held;
  EXPECT_EQ(fromHeld.value(), 2.5f);

  ZtNullable<Color> color(Color{0.1f, 0.2f, 0.3f});
  ZtNullable<Color> colorCopy(color);
  EXPECT_EQ(colorCopy.value().g, 0.2f);
}

TEST(Nullable, SettingConstructsOnceThenAssigns) {
  Counted::live = 0;
  Counted::assigned = 0;
  {
    ZtNullable<Counted> n;
    EXPECT_EQ(Counted::live, 0);
    n.set(Counted(1));
    EXPECT_EQ(Counted::live, 1);
    EXPECT_EQ(Counted::assigned, 0);
    n.set(Counted(2));
    EXPECT_EQ(Counted::live, 1);
    EXPECT_EQ(Counted::assigned, 1);
    EXPECT_EQ(n.value().v, 2);
    n.setNull();
    EXPECT_EQ(Counted::live, 0);
    n.setNull();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_TRUE(n.isNull());
    n.set(Counted(3));
    ZtNullable<Counted>& same = n;
    n = same;
    EXPECT_EQ(n.value().v, 3);
    EXPECT_EQ(Counted::live, 1);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(Nullable, HeldStringsAreReleased) {
  ZtStr name("body");
  {
    ZtNullable<ZtStr> n;
    n = name;
    EXPECT_EQ(name.rep()->refCount(), 2u);
    ZtNullable<ZtStr> copy(n);
    EXPECT_EQ(name.rep()->refCount(), 3u);
    copy.setNull();
    EXPECT_EQ(name.rep()->refCount(), 2u);
  }
  EXPECT_EQ(name.rep()->refCount(), 1u);
}

TEST(Nullable, ValueComesBeforeTheNullFlag) {
  ZtNullable<int> n(7);
  const unsigned char* base = reinterpret_cast<const unsigned char*>(&n);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&n.constStorage()), base);
  int flag;
  std::memcpy(&flag, base + sizeof(int), sizeof flag);
  EXPECT_EQ(flag, 0);
  n.setNull();
  std::memcpy(&flag, base + sizeof(int), sizeof flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(sizeof(ZtNullable<int>), 2 * sizeof(int));
  EXPECT_EQ(sizeof(ZtNullable<Color>), sizeof(Color) + sizeof(int));
}

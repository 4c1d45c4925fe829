// Guards the numeric arrays: the stepped constructors, element-wise
// arithmetic with scalars and arrays over this array's count (a shorter
// second array leaves the unpaired elements alone), integer division with
// its truncation and its two defined faults, 32-bit wrap-around, exact float
// comparison, and value operators that leave their operands untouched.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/ZtNumericArray.h"

namespace {

using VI = std::vector<int>;
using VF = std::vector<float>;

ZtIntArray Ints(const VI& values) {
  ZtIntArray a(static_cast<int>(values.size()));
  for (int i = 0; i < a.count(); ++i) a[i] = values[static_cast<size_t>(i)];
  return a;
}
ZtFloatArray Floats(const VF& values) {
  ZtFloatArray a(static_cast<int>(values.size()));
  for (int i = 0; i < a.count(); ++i) a[i] = values[static_cast<size_t>(i)];
  return a;
}
// Copies the elements out so that the tests compare count and contents together. The integer
// arrays' own == would not do, since it accepts extra elements on the right: {1, 2} equals {1, 2,
// 3}. For an empty array the null data() gives an empty range.
VI Values(const ZtIntArray& a) { return VI(a.data(), a.data() + a.count()); }
VF Values(const ZtFloatArray& a) { return VF(a.data(), a.data() + a.count()); }

}  // namespace

TEST(NumericArray, SteppedConstruction) {
  EXPECT_EQ(Values(ZtIntArray(4, 10, -3)), (VI{10, 7, 4, 1}));
  EXPECT_EQ(Values(ZtIntArray(3, 3, -1)), (VI{3, 2, 1}));
  EXPECT_EQ(Values(ZtIntArray(0, 5, 1)), VI{});
  EXPECT_EQ(ZtIntArray(0, 5, 1).data(), nullptr);
  EXPECT_EQ(Values(ZtIntArray(3, INT_MAX, 1)), (VI{INT_MAX, INT_MIN, INT_MIN + 1}));

  EXPECT_EQ(Values(ZtFloatArray(3, 0.5f, 0.25f)), (VF{0.5f, 0.75f, 1.0f}));
  // The steps are summed on their own before the start is added, in single
  // precision: adding 1 to 1e8 step by step would never leave 1e8.
  ZtFloatArray big(11, 1e8f, 1.0f);
  float offset = 0.0f;
  for (int i = 0; i < 10; ++i) offset += 1.0f;
  EXPECT_EQ(big[10], 1e8f + offset);
  // Floats of this size are 8 apart, so the exact sum 100000010 rounds to the nearer neighbour,
  // 100000008.
  EXPECT_EQ(big[10], 100000008.0f);
}

TEST(NumericArray, ScalarArithmetic) {
  struct Case {
    const char* op;
    int scalar;
    VI expected;
  };
  // The division rows fix truncation towards zero: 7 / -2 is -3, where rounding down would give
  // -4, and 1 / -2 is 0.
  for (const Case& c : {Case{"+", 2, {3, 0, 9}}, Case{"-", 2, {-1, -4, 5}}, Case{"*", -3, {-3, 6, -21}},
                        Case{"/", 2, {0, -1, 3}}, Case{"/", -2, {0, 1, -3}}}) {
    SCOPED_TRACE(std::string(c.op) + std::to_string(c.scalar));
    ZtIntArray a = Ints({1, -2, 7});
    ZtIntArray value = c.op[0] == '+'   ? a + c.scalar
                       : c.op[0] == '-' ? a - c.scalar
                       : c.op[0] == '*' ? a * c.scalar
                                        : a / c.scalar;
    EXPECT_EQ(Values(value), c.expected);
    // Must run before the compound operator below, which changes a.
    EXPECT_EQ(Values(a), (VI{1, -2, 7}));
    ZtIntArray& self = c.op[0] == '+'   ? (a += c.scalar)
                       : c.op[0] == '-' ? (a -= c.scalar)
                       : c.op[0] == '*' ? (a *= c.scalar)
                                        : (a /= c.scalar);
    EXPECT_EQ(&self, &a);
    EXPECT_EQ(Values(a), c.expected);
  }
  EXPECT_EQ(Values(ZtIntArray(3, 7, 0) / 2), (VI{3, 3, 3}));
  EXPECT_EQ(Values(Ints({-7}) / 2), (VI{-3}));

  ZtFloatArray f = Floats({1.0f, -0.5f});
  EXPECT_EQ(Values(f + 0.25f), (VF{1.25f, -0.25f}));
  EXPECT_EQ(Values(f - 1.0f), (VF{0.0f, -1.5f}));
  EXPECT_EQ(Values(f * 4.0f), (VF{4.0f, -2.0f}));
  EXPECT_EQ(Values(f / 2.0f), (VF{0.5f, -0.25f}));
}

TEST(NumericArray, ElementWiseArithmeticRunsOverThisCount) {
  ZtIntArray a = Ints({8, -9, 6});
  ZtIntArray b = Ints({2, 4, -3, 100});
  EXPECT_EQ(Values(a + b), (VI{10, -5, 3}));
  EXPECT_EQ(Values(a - b), (VI{6, -13, 9}));
  EXPECT_EQ(Values(a * b), (VI{16, -36, -18}));
  EXPECT_EQ(Values(a / b), (VI{4, -2, -2}));
  EXPECT_EQ(Values(a), (VI{8, -9, 6}));

  // A shorter second array pairs only its own elements.
  ZtIntArray shorter = Ints({1});
  EXPECT_EQ(Values(a + shorter), (VI{9, -9, 6}));
  ZtIntArray c = a;
  // With an empty right side no pair exists, so c keeps its values instead of being zeroed.
  c *= ZtIntArray();
  EXPECT_EQ(Values(c), (VI{8, -9, 6}));

  ZtFloatArray f = Floats({1.0f, 3.0f});
  ZtFloatArray g = Floats({0.5f, 2.0f, 9.0f});
  EXPECT_EQ(Values(f + g), (VF{1.5f, 5.0f}));
  EXPECT_EQ(Values(f - g), (VF{0.5f, 1.0f}));
  EXPECT_EQ(Values(f * g), (VF{0.5f, 6.0f}));
  EXPECT_EQ(Values(f / g), (VF{2.0f, 1.5f}));
  f /= g;
  EXPECT_EQ(Values(f), (VF{2.0f, 1.5f}));

  // An array combined with itself.
  ZtIntArray d = Ints({3, -4});
  // Source and target share storage, yet each product needs only its own index: -4 * -4 is read
  // before 16 is stored.
  d *= d;
  EXPECT_EQ(Values(d), (VI{9, 16}));
}

// Plain C++ leaves both divisions undefined. Here a zero divisor gives 0, and INT_MIN / -1 gives
// INT_MIN because 2147483648 does not fit in an int. The array form applies the same rules to each
// pair.
TEST(NumericArray, IntegerFaultsHaveDefinedResults) {
  EXPECT_EQ(Values(Ints({5, -5, 0}) / 0), (VI{0, 0, 0}));
  EXPECT_EQ(Values(Ints({INT_MIN, 4}) / -1), (VI{INT_MIN, -4}));
  EXPECT_EQ(Values(Ints({7, INT_MIN}) / Ints({0, -1})), (VI{0, INT_MIN}));
  EXPECT_EQ(Values(Ints({INT_MAX}) + 1), (VI{INT_MIN}));
  EXPECT_EQ(Values(Ints({INT_MIN}) - 1), (VI{INT_MAX}));
  // The product is 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(Values(Ints({0x10000}) * 0x10000), (VI{0}));
}

TEST(NumericArray, FloatDivisionByZeroGivesInfinityOrNan) {
  ZtFloatArray f = Floats({1.0f, -1.0f, 0.0f}) / 0.0f;
  EXPECT_EQ(f[0], std::numeric_limits<float>::infinity());
  EXPECT_EQ(f[1], -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(f[2]));
}

TEST(NumericArray, Equality) {
  struct Case {
    VI a, b;
    bool equal;
  };
  // The left count decides how far the comparison goes, so the order of operands matters: {1, 2}
  // == {1, 2, 3} holds, while {1, 2} == {1} fails, and an empty left side equals {4, 5}.
  for (const Case& c : {Case{{1, 2}, {1, 2}, true}, Case{{1, 2}, {1, 3}, false}, Case{{}, {}, true},
                        Case{{}, {4, 5}, true}, Case{{1, 2}, {1, 2, 3}, true}, Case{{1, 2}, {1}, false}}) {
    EXPECT_EQ(Ints(c.a) == Ints(c.b), c.equal);
  }
  // The scalar form needs every element to match: 4, 5, 6 fails at 5. An empty array has no
  // element that differs, so it equals the scalar.
  EXPECT_TRUE(ZtIntArray(3, 4, 0) == 4);
  EXPECT_FALSE(ZtIntArray(3, 4, 1) == 4);
  EXPECT_TRUE(ZtIntArray() == 4);
  EXPECT_TRUE(ZtFloatArray() == 1.0f);

  float nan = std::numeric_limits<float>::quiet_NaN();
  ZtFloatArray withNan = Floats({1.0f, nan});
  // An array holding NaN differs from itself, which rules out a shortcut on equal addresses.
  // Comparing raw bytes would fail too: 0.0 and -0.0 must be equal despite different bits.
  EXPECT_FALSE(withNan == withNan);
  EXPECT_FALSE(withNan == nan);
  EXPECT_TRUE(Floats({0.0f}) == Floats({-0.0f}));
  EXPECT_FALSE(Floats({0.1f}) == Floats({0.1f + 1e-7f}));
}

TEST(NumericArray, CopiesAndAssignmentsAreIndependent) {
  ZtIntArray a(3, 1, 1);
  ZtIntArray b;
  b = a;
  b += 10;
  EXPECT_EQ(Values(a), (VI{1, 2, 3}));
  EXPECT_EQ(Values(b), (VI{11, 12, 13}));
  ZtIntArray& same = b;
  // Self-assignment must keep the contents; releasing the old storage before copying would lose
  // them.
  b = same;
  EXPECT_EQ(Values(b), (VI{11, 12, 13}));
  ZtArray<int>& base = b;
  EXPECT_EQ(base.count(), 3);
}

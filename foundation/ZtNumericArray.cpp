/*
 * Arithmetic operators pass a small lambda to one of two loops, eachScalar or eachElement, which
 * change the array in place and return it. The lambda calls add, subtract, multiply or divide, and
 * overload resolution on T picks the int or the float rule. The bodies live here, so the explicit
 * instantiations must follow them; the header's extern declarations rely on those for both array
 * types.
 */
#include "foundation/ZtNumericArray.h"

#include <climits>
#include <cstdint>

namespace {

// int arithmetic is done on the unsigned representation so that overflow
// wraps around instead of being undefined.
int wrapped(std::uint32_t v) { return static_cast<int>(v); }

int add(int a, int b) { return wrapped(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
int subtract(int a, int b) { return wrapped(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }
int multiply(int a, int b) { return wrapped(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)); }
// The smallest int divided by -1 does not fit in an int, so -1 goes through the wrapping subtract:
// -2147483648 gives itself, 5 gives -5.
int divide(int a, int b) {
  if (b == 0) return 0;
  if (b == -1) return subtract(0, a);
  return a / b;
}

float add(float a, float b) { return a + b; }
float subtract(float a, float b) { return a - b; }
float multiply(float a, float b) { return a * b; }
float divide(float a, float b) { return a / b; }

}  // namespace

// s is a copy, so an element of the same array may be the operand: {2, 3} += a[0] gives {4, 5},
// not {4, 7}.
template <class A, class T>
template <class Op>
A& ZtNumericArray<A, T>::eachScalar(T s, Op op) {
  for (int i = 0; i < this->count_; ++i) this->data_[i] = op(this->data_[i], s);
  return self();
}

// {1, 2, 3} += {10, 20} gives {11, 22, 3}. b may be this array, since an index is read before it
// is written.
template <class A, class T>
template <class Op>
A& ZtNumericArray<A, T>::eachElement(const A& b, Op op) {
  int n = this->count_ < b.count() ? this->count_ : b.count();
  for (int i = 0; i < n; ++i) this->data_[i] = op(this->data_[i], b[i]);
  return self();
}

template <class A, class T>
A& ZtNumericArray<A, T>::operator+=(T s) {
  return eachScalar(s, [](T a, T b) { return add(a, b); });
}
template <class A, class T>
A& ZtNumericArray<A, T>::operator-=(T s) {
  return eachScalar(s, [](T a, T b) { return subtract(a, b); });
}
template <class A, class T>
A& ZtNumericArray<A, T>::operator*=(T s) {
  return eachScalar(s, [](T a, T b) { return multiply(a, b); });
}
template <class A, class T>
A& ZtNumericArray<A, T>::operator/=(T s) {
  return eachScalar(s, [](T a, T b) { return divide(a, b); });
}
template <class A, class T>
A& ZtNumericArray<A, T>::operator+=(const A& b) {
  return eachElement(b, [](T x, T y) { return add(x, y); });
}
template <class A, class T>
A& ZtNumericArray<A, T>::operator-=(const A& b) {
  return eachElement(b, [](T x, T y) { return subtract(x, y); });
}
template <class A, class T>
A& ZtNumericArray<A, T>::operator*=(const A& b) {
  return eachElement(b, [](T x, T y) { return multiply(x, y); });
}
template <class A, class T>
A& ZtNumericArray<A, T>::operator/=(const A& b) {
  return eachElement(b, [](T x, T y) { return divide(x, y); });
}

template <class A, class T>
bool ZtNumericArray<A, T>::operator==(T s) const {
  for (int i = 0; i < this->count_; ++i)
    if (!(this->data_[i] == s)) return false;
  return true;
}

// Extra elements of b are not looked at, so the test depends on the order: {1, 2} == {1, 2, 3} is
// true, the reverse false.
template <class A, class T>
bool ZtNumericArray<A, T>::operator==(const A& b) const {
  if (b.count() < this->count_) return false;
  for (int i = 0; i < this->count_; ++i)
    if (!(this->data_[i] == b[i])) return false;
  return true;
}

template class ZtNumericArray<ZtIntArray, int>;
template class ZtNumericArray<ZtFloatArray, float>;

ZtIntArray::ZtIntArray(int count, int start, int step) : ZtNumericArray(count) {
  std::uint32_t value = static_cast<std::uint32_t>(start);
  for (int i = 0; i < count_; ++i) {
    data_[i] = wrapped(value);
    // A negative step works through the wraparound: start 10 and step -5 give 10, 5, 0.
    value += static_cast<std::uint32_t>(step);
  }
}

ZtFloatArray::ZtFloatArray(int count, float start, float step) : ZtNumericArray(count) {
  // Steps are summed apart from start, so a large start does not swallow them: 16777216 with step
  // 1 reaches 16777218 at the third element, where adding 1 to the element before would never
  // move.
  float offset = 0.0f;
  for (int i = 0; i < count_; ++i) {
    data_[i] = start + offset;
    offset += step;
  }
}

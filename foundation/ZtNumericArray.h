#ifndef ZT_NUMERIC_ARRAY_H
#define ZT_NUMERIC_ARRAY_H

// ZtIntArray and ZtFloatArray are exact-size arrays of int and float with
// element-wise arithmetic, for small numeric vectors such as a rotation
// order or a set of Euler angles. They add no fields to ZtArray.
//
// An operation with a second array runs over this array's count; elements
// of this array that have no partner in a shorter second array are left as
// they are, and make the arrays unequal. An empty array equals every scalar
// and every array. Float comparison is exact, so a NaN is never equal.
//
// int arithmetic wraps around at 32 bits; int division truncates toward
// zero, a division by 0 gives 0 and the smallest int divided by -1 wraps to
// itself.

#include "foundation/ZtArray.h"

template <class A, class T>
class ZtNumericArray : public ZtArray<T> {
 public:
  A& operator+=(T s);
  A& operator-=(T s);
  A& operator*=(T s);
  A& operator/=(T s);
  A& operator+=(const A& b);
  A& operator-=(const A& b);
  A& operator*=(const A& b);
  A& operator/=(const A& b);

  A operator+(T s) const {
    A result(self());
    result += s;
    return result;
  }
  A operator-(T s) const {
    A result(self());
    result -= s;
    return result;
  }
  A operator*(T s) const {
    A result(self());
    result *= s;
    return result;
  }
  A operator/(T s) const {
    A result(self());
    result /= s;
    return result;
  }
  A operator+(const A& b) const {
    A result(self());
    result += b;
    return result;
  }
  A operator-(const A& b) const {
    A result(self());
    result -= b;
    return result;
  }
  A operator*(const A& b) const {
    A result(self());
    result *= b;
    return result;
  }
  A operator/(const A& b) const {
    A result(self());
    result /= b;
    return result;
  }

  bool operator==(T s) const;
  bool operator==(const A& b) const;

 protected:
  ZtNumericArray() = default;
  explicit ZtNumericArray(int n) : ZtArray<T>(n) {}
  ZtNumericArray(const ZtNumericArray& other) : ZtArray<T>(other) {}
  ZtNumericArray& operator=(const ZtNumericArray& other) {
    ZtArray<T>::operator=(other);
    return *this;
  }

 private:
  A& self() { return static_cast<A&>(*this); }
  const A& self() const { return static_cast<const A&>(*this); }

  template <class Op>
  A& eachScalar(T s, Op op);
  template <class Op>
  A& eachElement(const A& b, Op op);
};

class ZtIntArray : public ZtNumericArray<ZtIntArray, int> {
 public:
  ZtIntArray() = default;
  explicit ZtIntArray(int count) : ZtNumericArray(count) {}
  // count elements: start, start + step, start + 2 step, ...
  ZtIntArray(int count, int start, int step);
  ZtIntArray(const ZtIntArray& other) : ZtNumericArray(other) {}
  ZtIntArray& operator=(const ZtIntArray& other) {
    ZtNumericArray::operator=(other);
    return *this;
  }
  using ZtNumericArray::operator==;
};

class ZtFloatArray : public ZtNumericArray<ZtFloatArray, float> {
 public:
  ZtFloatArray() = default;
  explicit ZtFloatArray(int count) : ZtNumericArray(count) {}
  // count elements: start, then start plus the running sum of steps, all in
  // single precision.
  ZtFloatArray(int count, float start, float step);
  ZtFloatArray(const ZtFloatArray& other) : ZtNumericArray(other) {}
  ZtFloatArray& operator=(const ZtFloatArray& other) {
    ZtNumericArray::operator=(other);
    return *this;
  }
  using ZtNumericArray::operator==;
};

extern template class ZtNumericArray<ZtIntArray, int>;
extern template class ZtNumericArray<ZtFloatArray, float>;

#endif

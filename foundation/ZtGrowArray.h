#ifndef ZT_GROW_ARRAY_H
#define ZT_GROW_ARRAY_H

// ZtGrowArray<T> gathers elements one by one: it keeps spare places, 1024
// when the first element arrives and twice as many each time it runs out,
// so appending costs amortised constant time. Places beyond count are raw;
// only the count elements are constructed. Elements are destroyed last
// first. The array owns its elements; an array of pointers does not own
// what they point to.
//
// A failing allocation ends the process through the standard library; the
// array reports nothing of its own.

#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

template <class T>
class ZtGrowArray {
 public:
  ZtGrowArray() : data_(nullptr), capacity_(0), count_(0) {}
  ZtGrowArray(const ZtGrowArray& other) : data_(nullptr), capacity_(0), count_(0) { copyFrom(other); }
  ZtGrowArray& operator=(const ZtGrowArray& other) {
    if (this == &other) return *this;
    clear();
    copyFrom(other);
    return *this;
  }
  ~ZtGrowArray() { clear(); }

  int count() const { return count_; }
  int capacity() const { return capacity_; }
  bool isEmpty() const { return count_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](int i) { return data_[i]; }
  const T& operator[](int i) const { return data_[i]; }

  void clear() {
    destroyDownTo(0);
    freeBlock();
  }

  // Fewer elements drops (and destroys) the surplus, none frees the block;
  // more elements appends copies of fill.
  void resize(int n, const T& fill) {
    if (n <= count_) {
      if (n < 0) n = 0;
      destroyDownTo(n);
      if (n == 0) freeBlock();
      return;
    }
    append(n - count_, fill);
  }

  // Appends k copies of value. value may be an element of this array: the
  // old block is only released after the copies are made.
  void append(int k, const T& value) {
    if (k <= 0) return;
    long long needed = static_cast<long long>(count_) + k;
    if (needed > capacity_) {
      grow(needed, k, value);
      return;
    }
    for (int i = 0; i < k; ++i) new (static_cast<void*>(data_ + count_ + i)) T(value);
    count_ += k;
  }
  void append(const T& value) { append(1, value); }

  // Destroys the last k elements, the last first; the block is freed when
  // nothing is left.
  void removeLast(int k) {
    if (k <= 0) return;
    destroyDownTo(k >= count_ ? 0 : count_ - k);
    if (count_ == 0) freeBlock();
  }

 private:
  static int grownCapacity(int capacity, long long needed) {
    if (needed > INT_MAX) std::abort();
    long long c = capacity == 0 ? 1024 : capacity;
    while (c < needed) c *= 2;
    return c > INT_MAX ? INT_MAX : static_cast<int>(c);
  }

  // Moves the elements into a block large enough for needed and appends k
  // copies of value before the old block goes.
  void grow(long long needed, int k, const T& value) {
    int capacity = grownCapacity(capacity_, needed);
    T* block = std::allocator<T>().allocate(static_cast<std::size_t>(capacity));
    for (int i = 0; i < count_; ++i) new (static_cast<void*>(block + i)) T(data_[i]);
    for (int i = 0; i < k; ++i) new (static_cast<void*>(block + count_ + i)) T(value);
    int count = count_ + k;
    destroyDownTo(0);
    freeBlock();
    data_ = block;
    capacity_ = capacity;
    count_ = count;
  }

  void destroyDownTo(int n) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      while (count_ > n) data_[--count_].~T();
    }
    if (count_ > n) count_ = n;
  }

  void freeBlock() {
    if (data_ != nullptr) std::allocator<T>().deallocate(data_, static_cast<std::size_t>(capacity_));
    data_ = nullptr;
    capacity_ = 0;
  }

  // Only on an empty array.
  void copyFrom(const ZtGrowArray& other) {
    if (other.count_ == 0) return;
    int capacity = grownCapacity(0, other.count_);
    data_ = std::allocator<T>().allocate(static_cast<std::size_t>(capacity));
    capacity_ = capacity;
    for (; count_ < other.count_; ++count_) new (static_cast<void*>(data_ + count_)) T(other.data_[count_]);
  }

  T* data_;
  int capacity_;
  int count_;
};

#endif

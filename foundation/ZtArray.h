#ifndef ZT_ARRAY_H
#define ZT_ARRAY_H

// ZtArray<T> is the counted block of the system: a C-heap block that always
// holds exactly count elements, never more, so every resize reallocates to
// the new count. Readers that know their final count resize once; loops that
// gather an unknown number of elements use ZtGrowArray and hand over.
//
// The block moves with realloc, so elements are relocated bytewise: element
// types must tolerate that (strings, plain records, pointers, objects whose
// only self-reference is their virtual table pointer). Elements are built
// and destroyed in place by the array.
//
// A growing resize value-initialises the new elements of types that have a
// destructor and zeroes the others, so every element is always safe to
// destroy or assign to. An array of pointers never deletes what it points
// to; ZtDeleteElements does that for the owner.
//
// A failed allocation writes the out-of-memory report to standard error and
// aborts: no caller ever sees a failed resize.
//
// ZtDArray<T> is the same array, the form classes use for their members.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Writes the out-of-memory report of an array resize and aborts.
[[noreturn]] void ZtArrayAllocationFailure(int count, std::size_t bytes);

template <class T>
class ZtArray {
 public:
  ZtArray() : data_(nullptr), count_(0) {}
  explicit ZtArray(int n) : data_(nullptr), count_(0) { resize(n); }
  ZtArray(int n, const T& value) : data_(nullptr), count_(0) { setSizeFill(n, value); }
  ZtArray(const ZtArray& other) : data_(nullptr), count_(0) { copyConstructFrom(other); }
  virtual ~ZtArray() { clear(); }

  ZtArray& operator=(const ZtArray& other) {
    if (this == &other) return *this;
    if (other.count_ == count_) {
      assignFrom(other);
    } else if (other.count_ < count_) {
      resize(other.count_);
      assignFrom(other);
    } else {
      clear();
      copyConstructFrom(other);
    }
    return *this;
  }

  int count() const { return count_; }
  bool isEmpty() const { return count_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](int i) { return data_[i]; }
  const T& operator[](int i) const { return data_[i]; }

  void clear() {
    if (data_ == nullptr) return;
    destroyRange(0, count_);
    std::free(static_cast<void*>(data_));
    data_ = nullptr;
    count_ = 0;
  }

  // Exactly n elements afterwards (none for n below 1); dropped elements
  // are destroyed, new ones value-initialised (types with a destructor) or
  // zeroed (the others).
  void resize(int n) {
    int old = count_;
    if (n == old) return;
    if (n <= 0) {
      clear();
      return;
    }
    reallocate(n);
    initialiseRange(old, n);
  }

  // resize, then default-construct the new elements of types whose default
  // constructor does something (a plain record that zeroes its fields).
  void setSize(int n) {
    int old = count_;
    resize(n);
    if constexpr (std::is_trivially_destructible_v<T> &&
                  !std::is_trivially_default_constructible_v<T> &&
                  std::is_default_constructible_v<T>) {
      for (int i = old; i < count_; ++i) new (static_cast<void*>(data_ + i)) T();
    }
  }

  // resize, then set every new element to value. The value is copied first,
  // so it may be an element of this array (appending a copy of one).
  void setSizeFill(int n, const T& value) {
    int old = count_;
    if (n <= old) {
      resize(n);
      return;
    }
    T fill(value);
    reallocate(n);
    for (int i = old; i < n; ++i) new (static_cast<void*>(data_ + i)) T(fill);
  }

  // Removes adjacent equal elements in place, keeping the first of each run.
  void unique() {
    if (count_ == 0) return;
    int kept = 1;
    for (int i = 1; i < count_; ++i) {
      if (!(data_[i] == data_[kept - 1])) {
        if (i != kept) data_[kept] = data_[i];
        ++kept;
      }
    }
    resize(kept);
  }

  // Quicksort of the elements lo to hi inclusive. compare takes pointers to
  // two elements and returns a negative, zero or positive int; order 0 sorts
  // ascending, 1 descending, any other order leaves the array as it is.
  template <class Compare>
  void sort(Compare compare, int order, int lo, int hi) {
    if (order != 0 && order != 1) return;
    if (!clampRange(lo, hi, count_)) return;
    auto before = [&](int i, int pivot) {
      int c = compare(static_cast<const T*>(data_ + i), static_cast<const T*>(data_ + pivot));
      return order == 0 ? c < 0 : c > 0;
    };
    auto swap = [&](int a, int b) { exchange(data_[a], data_[b]); };
    quickSort(lo, hi, before, swap);
  }

  // The same quicksort ordering by the element type's own operators (less
  // for order 0, greater for order 1); every exchange is also made at the
  // same two positions of index, so that index records where each element
  // came from. Positions beyond index's count are not sorted.
  void sortWithIndex(ZtArray<int>& index, int order, int lo, int hi) {
    if (order != 0 && order != 1) return;
    int limit = count_ < index.count() ? count_ : index.count();
    if (!clampRange(lo, hi, limit)) return;
    auto before = [&](int i, int pivot) {
      return order == 0 ? bool(data_[i] < data_[pivot]) : bool(data_[i] > data_[pivot]);
    };
    auto swap = [&](int a, int b) {
      exchange(data_[a], data_[b]);
      exchange(index[a], index[b]);
    };
    quickSort(lo, hi, before, swap);
  }

 protected:
  T* data_;
  int count_;

 private:
  template <class U>
  static void exchange(U& a, U& b) {
    U t = a;
    a = b;
    b = t;
  }

  // Narrows lo..hi to the elements that exist; false when nothing is left.
  static bool clampRange(int& lo, int& hi, int limit) {
    if (hi < 0 || lo >= limit || hi <= lo) return false;
    if (lo < 0) lo = 0;
    if (hi > limit - 1) hi = limit - 1;
    return hi > lo;
  }

  // The middle element is moved to lo and serves as pivot; elements that
  // compare before it are gathered behind it, equal ones stay put. The
  // smaller side is sorted by recursion and the larger one by the loop, so
  // the stack stays shallow even when every key is equal.
  template <class Before, class Swap>
  static void quickSort(int lo, int hi, Before& before, Swap& swap) {
    while (lo < hi) {
      swap(lo, lo + (hi - lo) / 2);
      int last = lo;
      for (int i = lo + 1; i <= hi; ++i) {
        if (before(i, lo)) swap(++last, i);
      }
      swap(lo, last);
      if (last - lo < hi - last) {
        quickSort(lo, last - 1, before, swap);
        lo = last + 1;
      } else {
        quickSort(last + 1, hi, before, swap);
        hi = last - 1;
      }
    }
  }

  // Sets count to n and moves the block to exactly n elements, leaving the
  // new places raw. Elements beyond n are destroyed first.
  void reallocate(int n) {
    int old = count_;
    if (n < old) destroyRange(n, old);
    count_ = n;
    std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
    void* block = data_ == nullptr ? std::malloc(bytes) : std::realloc(static_cast<void*>(data_), bytes);
    if (block == nullptr) ZtArrayAllocationFailure(n, bytes);
    data_ = static_cast<T*>(block);
  }

  void initialiseRange(int from, int to) {
    if (from >= to) return;
    if constexpr (!std::is_trivially_destructible_v<T> && std::is_default_constructible_v<T>) {
      for (int i = from; i < to; ++i) new (static_cast<void*>(data_ + i)) T();
    } else {
      std::memset(static_cast<void*>(data_ + from), 0, static_cast<std::size_t>(to - from) * sizeof(T));
    }
  }

  void destroyRange(int from, int to) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (int i = from; i < to; ++i) data_[i].~T();
    }
  }

  void assignFrom(const ZtArray& other) {
    for (int i = 0; i < count_; ++i) data_[i] = other.data_[i];
  }

  // Only on an empty array.
  void copyConstructFrom(const ZtArray& other) {
    if (other.count_ <= 0) return;
    reallocate(other.count_);
    for (int i = 0; i < count_; ++i) new (static_cast<void*>(data_ + i)) T(other.data_[i]);
  }
};

template <class T>
class ZtDArray : public ZtArray<T> {
 public:
  ZtDArray() = default;
  explicit ZtDArray(int n) : ZtArray<T>(n) {}
  ZtDArray(int n, const T& value) : ZtArray<T>(n, value) {}
  ZtDArray(const ZtDArray& other) : ZtArray<T>(other) {}
  ZtDArray(const ZtArray<T>& other) : ZtArray<T>(other) {}
  ~ZtDArray() override { this->clear(); }

  ZtDArray& operator=(const ZtDArray& other) {
    ZtArray<T>::operator=(other);
    return *this;
  }
  ZtDArray& operator=(const ZtArray<T>& other) {
    ZtArray<T>::operator=(other);
    return *this;
  }
};

// Deletes every non-null element of an array of pointers, then empties it.
template <class T>
void ZtDeleteElements(ZtArray<T*>& array) {
  for (int i = 0; i < array.count(); ++i) {
    delete array[i];
    array[i] = nullptr;
  }
  array.resize(0);
}

#endif

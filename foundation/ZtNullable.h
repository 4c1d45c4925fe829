#ifndef ZT_NULLABLE_H
#define ZT_NULLABLE_H

// ZtNullable<T> is an optional value: the value's storage followed by an
// int that is 1 when there is no value and 0 when the storage holds one.
// The value is constructed in place when it is first set and destroyed when
// the nullable is made null or goes away; reading it is valid only while it
// is not null.

#include <new>
#include <utility>

// The storage of the value, constructed or not; ZtNullable says which.
template <class T>
class ZtNullableBase {
 public:
  const T& constStorage() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }
  T& storage() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 protected:
  ZtNullableBase() = default;
  ~ZtNullableBase() = default;
  void* place() { return storage_; }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

template <class T>
class ZtNullable : public ZtNullableBase<T> {
 public:
  ZtNullable() : isNull_(1) {}
  ZtNullable(const T& value) : isNull_(1) { set(value); }
  ZtNullable(const ZtNullable& other) : isNull_(1) {
    if (!other.isNull()) set(other.value());
  }
  ~ZtNullable() { setNull(); }

  ZtNullable& operator=(const ZtNullable& other) {
    if (this == &other) return *this;
    if (other.isNull())
      setNull();
    else
      set(other.value());
    return *this;
  }
  ZtNullable& operator=(const T& value) {
    set(value);
    return *this;
  }

  bool isNull() const { return isNull_ != 0; }

  // Assigns into a held value, constructs one otherwise.
  void set(const T& value) {
    if (isNull_ == 0) {
      this->storage() = value;
    } else {
      new (this->place()) T(value);
      isNull_ = 0;
    }
  }

  void setNull() {
    if (isNull_ == 0) this->storage().~T();
    isNull_ = 1;
  }

  const T& value() const { return this->constStorage(); }
  T& value() { return this->storage(); }

 private:
  int isNull_;
};

#endif

// zeroed_vector: a std::vector of numbers whose storage comes zero-filled
// from the system, for the long arrays of the data input that are sized by
// an option (nmdata_max) rather than by the data.
//
// The storage is taken with calloc: a large block comes as fresh pages that
// the system fills with zeros only when they are first touched, so the part
// of an array that a run never uses costs neither time nor memory, and the
// part it uses is not written twice (zeros, then the data).
//
// The elements of a new vector (zeroed_vector<T>(n)) are 0.  Value
// initialisation writes nothing, so a vector must be made anew to be
// zero-filled: resize() after clear() or after a shrink would bring back
// old values.  The arrays that use it are therefore sized only by
// assignment of a new vector.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qor {

template <class T>
struct zeroing_allocator {
  static_assert(std::is_arithmetic_v<T>, "zeroing_allocator holds numbers, whose zero is all bits 0");
  using value_type = T;

  zeroing_allocator() noexcept = default;
  template <class U>
  zeroing_allocator(const zeroing_allocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n == 0) n = 1;
    void* p = std::calloc(n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }

  // A value-initialised element is the zero the storage already holds.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }

  template <class U>
  bool operator==(const zeroing_allocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using zeroed_vector = std::vector<T, zeroing_allocator<T>>;

}  // namespace qor

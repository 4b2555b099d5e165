// Arrays whose lengths come from options and files (the data series, the
// reading arrays of a data file, the normal equations and the store of the
// observation rows).
//
// allocate_array sizes `v` to n values, each `value`.  When the memory does
// not hold the array, or its length is beyond what an array can have, the
// run ends with a run-time error (io_error) whose message names the array
// (`what`, for example "file_values, the values of one data file"), its
// number of values and its size in bytes, instead of an anonymous
// std::bad_alloc.  resize_array does the same for a resize that keeps the
// values already held; allocate_zeroed for a zeroed_vector: a new array of
// n zeros whose pages come as they are first written.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "shared/zeroed_vector.hpp"

namespace qor {

// Throws the io_error of a failed allocation of n values of value_size bytes.
[[noreturn]] void no_memory(std::string_view what, std::size_t n, std::size_t value_size);

// Runs `size_it`, which sizes an array of n values of value_size bytes; a
// failed allocation ends the run through no_memory.
template <class F>
void sized_or_no_memory(std::string_view what, std::size_t n, std::size_t value_size, F&& size_it) {
  try {
    size_it();
  } catch (const std::bad_alloc&) {
    no_memory(what, n, value_size);
  } catch (const std::length_error&) {
    no_memory(what, n, value_size);
  }
}

template <class T>
void allocate_array(std::vector<T>& v, std::size_t n, const T& value, std::string_view what) {
  sized_or_no_memory(what, n, sizeof(T), [&] { v.assign(n, value); });
}

template <class T>
void resize_array(std::vector<T>& v, std::size_t n, const T& value, std::string_view what) {
  sized_or_no_memory(what, n, sizeof(T), [&] { v.resize(n, value); });
}

template <class T>
void allocate_zeroed(zeroed_vector<T>& v, std::size_t n, std::string_view what) {
  v = {};  // the old storage goes before the new one comes
  sized_or_no_memory(what, n, sizeof(T), [&] { v = zeroed_vector<T>(n); });
}

}  // namespace qor

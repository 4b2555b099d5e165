// The message of a failed allocation.

#include "shared/allocate.hpp"

#include <cstdio>
#include <string>

#include "shared/errors.hpp"

namespace qor {

void no_memory(std::string_view what, std::size_t n, std::size_t value_size) {
  // n * value_size in long double: the product may not fit 64 bits.
  const long double bytes = static_cast<long double>(n) * static_cast<long double>(value_size);
  char size[64];
  std::snprintf(size, sizeof size, "%.0Lf", bytes);
  throw io_error("no memory for " + std::string(what) + ": " + std::to_string(n) + " values of " +
                 std::to_string(value_size) + " bytes (" + size + " bytes)");
}

}  // namespace qor

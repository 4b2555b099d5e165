// A failed allocation of an array sized by options or files: a run-time
// error that names the array and its size.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/data_series.hpp"
#include "shared/allocate.hpp"
#include "shared/errors.hpp"

namespace {

using ::testing::HasSubstr;

std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const qor::io_error& e) {
    return e.what();
  }
  return "(no io_error)";
}

TEST(Allocate, SizesAndFills) {
  std::vector<int32_t> v{7};
  qor::allocate_array(v, 3, int32_t{5}, "v");
  EXPECT_EQ(v, (std::vector<int32_t>{5, 5, 5}));
}

// A length beyond what an array can hold (std::length_error, the same path
// as std::bad_alloc) names the array, the values and the bytes.
// (The lengths pass through a volatile, so that the compiler does not see
// them while it checks the fill of the array.)
TEST(Allocate, ArrayTooLargeIsNamedWithItsSize) {
  volatile std::size_t one = 1;
  std::vector<double> v;
  const std::size_t n = v.max_size() + one;
  EXPECT_EQ(message_of([&] { qor::allocate_array(v, n, 0.0, "file_thr, the epochs of one data file"); }),
            "no memory for file_thr, the epochs of one data file: " + std::to_string(n) +
                " values of 8 bytes (9223372036854775808 bytes)");
  // The product of the length and the value size is not cut to 64 bits.
  std::vector<char> c;
  const std::size_t m = c.max_size() + one;
  EXPECT_THAT(message_of([&] { qor::allocate_array(c, m, 'x', "c"); }),
              HasSubstr(std::to_string(m) + " values of 1 bytes (" + std::to_string(m) + " bytes)"));
}

TEST(Allocate, DataSeriesNamesItsArray) {
  qor::data_series ds;
  // 2^31 - 1 data of 2^31 - 1 channels: a length beyond the address space.
  volatile int32_t big = 2147483647;
  EXPECT_THAT(message_of([&] { ds.allocate(big, big, 10, 1, 0); }),
              HasSubstr("no memory for yobs, the channels of the data series: 4611686014132420609 values of 4 bytes "
                        "(18446744056529682436 bytes)"));
}

}  // namespace

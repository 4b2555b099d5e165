// normal_rows: weighted observation rows summed into the packed normal
// equations, A'y and y'y, by blocks of rows.
//
// Each element of the normal matrix receives the products of the rows in
// the order the rows were added, exactly as when every row is summed on its
// own (one rank-1 update per row): the sums are the same to the last bit.
// A block of rows is held in double precision and added column by column,
// so that each column of the packed matrix is read and written once per
// block instead of once per row.
//
// Packed storage: element (i, k), i <= k, 1-based, at (k k - k)/2 + i.  A
// row value of exactly 0 in column k adds nothing to column k of the matrix
// (its products are skipped), but 0 x y is still added to A'y.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qor {

class normal_rows {
 public:
  // Sums into nmat_packed (mxall (mxall + 1)/2 values), aty (mxall values)
  // and yty, which keep what they hold.
  normal_rows(int32_t mxall, std::span<double> nmat_packed, std::span<double> aty, double& yty);
  normal_rows(const normal_rows&) = delete;
  normal_rows& operator=(const normal_rows&) = delete;
  ~normal_rows() { flush(); }

  // Adds the first mxall values of `row` with the weighted right side y.
  // The row is copied: it may change after the call.
  void add(const float* row, double y);
  // Sums the rows added so far; the sums are complete after it.
  void flush();

  static constexpr int32_t block_rows = 32;  // rows summed together

 private:
  int32_t mxall_;
  std::span<double> nmat_, aty_;
  double& yty_;
  std::vector<double> rows_;  // (mxall, block_rows): the rows of the block
  std::vector<double> y_;     // (block_rows)
  int32_t n_ = 0;             // rows in the block
};

}  // namespace qor

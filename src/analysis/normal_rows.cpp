// normal_rows: the normal equations summed by blocks of rows.

#include "analysis/normal_rows.hpp"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "shared/vector_clones.hpp"

namespace qor {

normal_rows::normal_rows(int32_t mxall, std::span<double> nmat_packed, std::span<double> aty, double& yty)
    : mxall_(mxall), nmat_(nmat_packed), aty_(aty), yty_(yty) {
  const auto m = static_cast<std::size_t>(mxall < 0 ? 0 : mxall);
  if (nmat_.size() < m * (m + 1) / 2 || aty_.size() < m)
    throw std::invalid_argument("normal_rows: " + std::to_string(mxall) + " unknowns do not fit a matrix of " +
                                std::to_string(nmat_.size()) + " and a right side of " +
                                std::to_string(aty_.size()) + " values");
  rows_.resize(m * block_rows);
  y_.resize(block_rows);
}

void normal_rows::add(const float* row, double y) {
  double* r = rows_.data() + static_cast<std::size_t>(n_) * static_cast<std::size_t>(mxall_);
  for (int32_t k = 0; k < mxall_; ++k) r[k] = row[k];
  y_[static_cast<std::size_t>(n_)] = y;
  if (++n_ == block_rows) flush();
}

namespace {

// The rows of a block that take part in one column: those whose value in
// the column is not 0, and that value.
struct column_rows {
  std::array<const double*, normal_rows::block_rows> row{};
  std::array<double, normal_rows::block_rows> value{};
  std::size_t n = 0;
};

// col[i] += the sum over the rows of q[i] v, i = first .. len - 1, the rows
// in their order; eight elements at a time stay in registers.
QOR_VECTOR_CLONES void add_column(double* col, std::size_t first, std::size_t len, const column_rows& c) {
  std::size_t i = first;
  for (; i + 8 <= len; i += 8) {
    double a0 = col[i], a1 = col[i + 1], a2 = col[i + 2], a3 = col[i + 3];
    double a4 = col[i + 4], a5 = col[i + 5], a6 = col[i + 6], a7 = col[i + 7];
    for (std::size_t l = 0; l < c.n; ++l) {
      const double* q = c.row[l] + i;
      const double v = c.value[l];
      a0 += q[0] * v;
      a1 += q[1] * v;
      a2 += q[2] * v;
      a3 += q[3] * v;
      a4 += q[4] * v;
      a5 += q[5] * v;
      a6 += q[6] * v;
      a7 += q[7] * v;
    }
    col[i] = a0;
    col[i + 1] = a1;
    col[i + 2] = a2;
    col[i + 3] = a3;
    col[i + 4] = a4;
    col[i + 5] = a5;
    col[i + 6] = a6;
    col[i + 7] = a7;
  }
  for (; i < len; ++i) {
    double a = col[i];
    for (std::size_t l = 0; l < c.n; ++l) a += c.row[l][i] * c.value[l];
    col[i] = a;
  }
}

// Two neighbouring columns whose values are not 0 in the same rows: the
// elements 0 .. len - 1 of the first and 0 .. len of the second (its
// diagonal), eight elements of each row loaded once for both columns.
QOR_VECTOR_CLONES void add_column_pair(double* col0, double* col1, std::size_t len, const column_rows& c0,
                                         const column_rows& c1) {
  std::size_t i = 0;
  for (; i + 8 <= len; i += 8) {
    double a0 = col0[i], a1 = col0[i + 1], a2 = col0[i + 2], a3 = col0[i + 3];
    double a4 = col0[i + 4], a5 = col0[i + 5], a6 = col0[i + 6], a7 = col0[i + 7];
    double b0 = col1[i], b1 = col1[i + 1], b2 = col1[i + 2], b3 = col1[i + 3];
    double b4 = col1[i + 4], b5 = col1[i + 5], b6 = col1[i + 6], b7 = col1[i + 7];
    for (std::size_t l = 0; l < c0.n; ++l) {
      const double* q = c0.row[l] + i;
      const double v = c0.value[l], w = c1.value[l];
      a0 += q[0] * v;
      a1 += q[1] * v;
      a2 += q[2] * v;
      a3 += q[3] * v;
      a4 += q[4] * v;
      a5 += q[5] * v;
      a6 += q[6] * v;
      a7 += q[7] * v;
      b0 += q[0] * w;
      b1 += q[1] * w;
      b2 += q[2] * w;
      b3 += q[3] * w;
      b4 += q[4] * w;
      b5 += q[5] * w;
      b6 += q[6] * w;
      b7 += q[7] * w;
    }
    col0[i] = a0;
    col0[i + 1] = a1;
    col0[i + 2] = a2;
    col0[i + 3] = a3;
    col0[i + 4] = a4;
    col0[i + 5] = a5;
    col0[i + 6] = a6;
    col0[i + 7] = a7;
    col1[i] = b0;
    col1[i + 1] = b1;
    col1[i + 2] = b2;
    col1[i + 3] = b3;
    col1[i + 4] = b4;
    col1[i + 5] = b5;
    col1[i + 6] = b6;
    col1[i + 7] = b7;
  }
  add_column(col0, i, len, c0);
  add_column(col1, i, len + 1, c1);
}

}  // namespace

void normal_rows::flush() {
  if (n_ == 0) return;
  const auto m = static_cast<std::size_t>(mxall_);
  const auto nb = static_cast<std::size_t>(n_);
  const double* rows = rows_.data();
  const double* y = y_.data();
  for (std::size_t b = 0; b < nb; ++b) yty_ += y[b] * y[b];
  double* aty = aty_.data();
  for (std::size_t k = 0; k < m; ++k)
    for (std::size_t b = 0; b < nb; ++b) aty[k] += rows[b * m + k] * y[b];

  // Column k + 1 of the packed matrix holds the elements 1 .. k + 1.
  double* nmat = nmat_.data();
  column_rows c0, c1;
  auto rows_of = [&](std::size_t k, column_rows& c) {
    c.n = 0;
    for (std::size_t b = 0; b < nb; ++b) {
      const double v = rows[b * m + k];
      if (v == 0.0) continue;
      c.row[c.n] = rows + b * m;
      c.value[c.n] = v;
      ++c.n;
    }
  };
  auto same_rows = [](const column_rows& a, const column_rows& b) {
    if (a.n != b.n) return false;
    for (std::size_t l = 0; l < a.n; ++l)
      if (a.row[l] != b.row[l]) return false;
    return true;
  };
  std::size_t k = 0;
  while (k < m) {
    rows_of(k, c0);
    double* col0 = nmat + k * (k + 1) / 2;
    if (k + 1 < m) {
      rows_of(k + 1, c1);
      if (same_rows(c0, c1)) {
        double* col1 = nmat + (k + 1) * (k + 2) / 2;
        if (c0.n > 0) add_column_pair(col0, col1, k + 1, c0, c1);
        k += 2;
        continue;
      }
    }
    add_column(col0, 0, k + 1, c0);
    ++k;
  }
  n_ = 0;
}

}  // namespace qor

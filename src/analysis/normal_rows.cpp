// normal_rows: the normal equations summed by blocks of rows.

#include "analysis/normal_rows.hpp"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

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

void normal_rows::flush() {
  if (n_ == 0) return;
  const auto m = static_cast<std::size_t>(mxall_);
  const auto nb = static_cast<std::size_t>(n_);
  const double* rows = rows_.data();
  const double* y = y_.data();
  for (std::size_t b = 0; b < nb; ++b) yty_ += y[b] * y[b];
  double* aty = aty_.data();
  double* nmat = nmat_.data();
  std::array<const double*, block_rows> r{};  // the rows whose value in column k is not 0
  std::array<double, block_rows> rk{};        // and that value
  for (std::size_t k = 0; k < m; ++k) {
    for (std::size_t b = 0; b < nb; ++b) aty[k] += rows[b * m + k] * y[b];
    std::size_t nl = 0;
    for (std::size_t b = 0; b < nb; ++b) {
      if (rows[b * m + k] == 0.0) continue;
      r[nl] = rows + b * m;
      rk[nl] = rows[b * m + k];
      ++nl;
    }
    if (nl == 0) continue;
    // Column k + 1 of the packed matrix, elements 1 .. k + 1: eight of
    // them at a time stay in registers while the rows of the block pass.
    double* col = nmat + k * (k + 1) / 2;
    const std::size_t len = k + 1;
    std::size_t i = 0;
    for (; i + 8 <= len; i += 8) {
      double a0 = col[i], a1 = col[i + 1], a2 = col[i + 2], a3 = col[i + 3];
      double a4 = col[i + 4], a5 = col[i + 5], a6 = col[i + 6], a7 = col[i + 7];
      for (std::size_t l = 0; l < nl; ++l) {
        const double* q = r[l] + i;
        const double v = rk[l];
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
      for (std::size_t l = 0; l < nl; ++l) a += r[l][i] * rk[l];
      col[i] = a;
    }
  }
  n_ = 0;
}

}  // namespace qor

// Uniform and Gaussian random numbers, synthetic white noise, sorting.

#include "shared/random.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace qor {

namespace {

// Minimal standard generator of Park and Miller: idum := 16807 idum mod
// (2^31 - 1), formed without overflow in int32 by Schrage's method
// (m = a q + r with q = 127773, r = 2836).
constexpr int32_t ia = 16807;
constexpr int32_t im = 2147483647;
constexpr int32_t iq = 127773;
constexpr int32_t ir = 2836;
constexpr int32_t ntab = 32;
constexpr int32_t ndiv = 1 + (im - 1) / ntab;  // 67108864
// 1/(2^31 - 1) and the largest value returned, both in single precision.
constexpr float am = 4.656613e-10f;
constexpr float rnmx = 1.0f - 1.2e-7f;

static_assert(ndiv == 67108864);

void schrage_step(int32_t& idum) {
  const int32_t k = idum / iq;
  idum = ia * (idum - k * iq) - ir * k;
  if (idum < 0) idum += im;
}

}  // namespace

// RAN1: uniform deviate in (0, 1 - 1.2e-7], single precision: the minimal
// standard generator behind a 32-entry Bays-Durham shuffle table.  A seed
// idum <= 0, or the first use of the table, restarts the generator from
// max(-idum, 1); idum is advanced at every call.  The table in st is shared
// by every user of the run.
float RAN1(random_state& st, int32_t& idum) {
  if (idum <= 0 || st.output == 0) {
    // -idum of the most negative int32 is taken as the seed 1.
    idum = idum == std::numeric_limits<int32_t>::min() ? 1 : std::max(-idum, 1);
    for (int32_t j = ntab + 8; j >= 1; --j) {  // 8 warm-up steps, then fill
      schrage_step(idum);
      if (j <= ntab) st.table[j - 1] = idum;
    }
    st.output = st.table[0];
  }
  schrage_step(idum);
  const int32_t j = 1 + st.output / ndiv;
  st.output = st.table[j - 1];
  st.table[j - 1] = idum;
  return std::min(am * static_cast<float>(st.output), rnmx);
}

// GASDEV: standard normal deviate by the polar Box-Muller method, single
// precision.  Each accepted pair (y, z) with 0 < r = y^2 + z^2 < 1 gives
// z f now and y f at the next call, f = sqrt(-2 ln(r) / r).
float GASDEV(random_state& st, int32_t& idum) {
  if (st.gauss_cached != 0) {
    st.gauss_cached = 0;
    return st.gauss_value;
  }
  float y = 0.0f;
  float z = 0.0f;
  float r = 0.0f;
  do {
    y = 2.0f * RAN1(st, idum) - 1.0f;
    z = 2.0f * RAN1(st, idum) - 1.0f;
    r = y * y + z * z;
  } while (r >= 1.0f || r == 0.0f);
  const float f = std::sqrt(-2.0f * std::log(r) / r);
  st.gauss_value = y * f;
  st.gauss_cached = 1;
  return z * f;
}

// RANDOM_MOD: adds white Gaussian noise of standard deviation
// w_sigma_param[0] to the first column x(1..ndata, 1) of a file's values
// (nmdim values per column).  The noise stream restarts with the seed -17
// at every call, so every file with the same number of data gets the same
// noise in every run.  Of each pair of deviates the first is used (rounded to
// single precision); 2 (ndata + 24) deviates are drawn in all, which leaves
// the Gaussian cache empty and the shared table in a fixed state.
void RANDOM_MOD(random_state& st, std::span<double> x, int32_t nmdim, int32_t ncol, int32_t ndata,
                std::span<const double, 5> w_sigma_param) {
  if (ndata < 0 || ndata > nmdim || ncol < 1 || x.size() < static_cast<std::size_t>(ndata)) {
    throw std::invalid_argument("RANDOM_MOD: ndata " + std::to_string(ndata) + " does not fit " +
                                std::to_string(nmdim) + " rows of " + std::to_string(x.size()) + " values");
  }
  noise_stream noise(st, w_sigma_param[0]);
  for (int32_t k = 0; k < ndata; ++k) x[static_cast<std::size_t>(k)] += noise.next();
  noise.finish();
}

noise_stream::noise_stream(random_state& st, double sigma) : st_(st), sigma_(sigma) {
  st_.gauss_cached = 0;  // a new Gaussian stream
}

double noise_stream::next() {
  const float noise = static_cast<float>(static_cast<double>(GASDEV(st_, idum_)) * sigma_);
  GASDEV(st_, idum_);  // the second deviate of the pair is not used
  return static_cast<double>(noise);
}

void noise_stream::finish() {
  for (int k = 0; k < 24; ++k) next();
}

// REAR_ONE: sorts a(1..n) ascending in place; equal values keep their order
// (the result of straight insertion, in n log n).  n <= 1 changes nothing.
void REAR_ONE(std::span<double> a, int32_t n) {
  if (n <= 1) return;
  if (static_cast<std::size_t>(n) > a.size()) {
    throw std::invalid_argument("REAR_ONE: n " + std::to_string(n) + " exceeds the " +
                                std::to_string(a.size()) + " values");
  }
  std::stable_sort(a.begin(), a.begin() + n);
}

}  // namespace qor

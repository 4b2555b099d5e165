// Uniform and Gaussian random numbers, synthetic noise, sorting.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qor {

// Generator state shared by every user for the whole run.
struct random_state {
  std::array<int32_t, 32> table{};  // Bays-Durham shuffle table
  int32_t output = 0;               // last output value, 0 before first use
  int32_t gauss_cached = 0;         // 1 when a Gaussian deviate is cached
  float gauss_value = 0.0f;
};

// Uniform deviate in (0, 1 - 1.2e-7]; idum is the caller's seed variable.
float RAN1(random_state& st, int32_t& idum);
// Standard normal deviate (polar Box-Muller), single precision.
float GASDEV(random_state& st, int32_t& idum);
// Adds reproducible white noise of sigma w_sigma_param[0] to x(1..ndata, 1):
// x holds nmdim values per column, first index fastest.
void RANDOM_MOD(random_state& st, std::span<double> x, int32_t nmdim, int32_t ncol,
                int32_t ndata, std::span<const double, 5> w_sigma_param);
// The noise of RANDOM_MOD datum after datum, for data read piece by piece:
// next() is the noise of the next datum, finish() draws what RANDOM_MOD
// draws after the last one.  The data 1..n of a file get from n calls of
// next() and one of finish() what one RANDOM_MOD call adds to them.
class noise_stream {
 public:
  noise_stream(random_state& st, double sigma);
  double next();
  void finish();

 private:
  random_state& st_;
  double sigma_;
  int32_t idum_ = -17;
};
// Sorts a(1..n) ascending, stable.
void REAR_ONE(std::span<double> a, int32_t n);

}  // namespace qor

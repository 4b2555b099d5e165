// DISTRIB: the chi-square test of a set of residuals against a normal
// distribution of zero mean.
//
// The set is thinned, gross outliers beyond 30 sigma are cut, and the counts
// of the residuals are compared with the counts a Gaussian would give in
// intervals of equal expected count (equiprobable intervals), built outward
// from zero.  The width of the Gaussian is searched between 70 % and 120 % of
// the standard deviation of the residuals for the smallest chi-square; the
// interval table of the best width, a summary and the chi-square with its
// critical value at the 5 % level go to the distribution file, and the
// chi-square line to the console too.  The residuals of the filtered numbers
// are tested band by band and for all bands together (distrib_fnNN.dat,
// distrib_fn_all.dat), the residuals of the data in distribution.dat.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shared/run_context.hpp"

namespace qor {

// The equiprobable intervals -N..N of one trial width s and their counts.
// Limits, expected and observed counts are held in single precision.
struct distrib_table {
  int32_t N = 0;  // the intervals are -N..N, 2N + 1 of them
  std::vector<float> lower, upper, expected, observed;  // element i + N for interval i
  double e0 = 0.0;          // expected count of the first step of the walk (at x = 0)
  double chi_square = 0.0;  // sum over the intervals of (E - O)^2 / E

  std::size_t at(int32_t i) const { return static_cast<std::size_t>(i + N); }
  float lo(int32_t i) const { return lower[at(i)]; }
  float up(int32_t i) const { return upper[at(i)]; }
  float e(int32_t i) const { return expected[at(i)]; }
  float o(int32_t i) const { return observed[at(i)]; }
};

// The intervals of width s (> 0) for m residuals and the expected count
// `target` per interval, and the counts of the residuals sorted[0..m-1]
// (ascending) taken as differences from `mean`.  The positive half axis is
// walked in 50001 steps of s/10000 up to 5 s, summing the Gaussian density
// times the step times m; an interval closes when its count reaches target
// (target/2 for the central half interval); what is left at 5 s joins the
// last interval, or forms the central one when none closed.  The half axis
// is then mirrored and the touching limits are set to their means.
distrib_table distrib_intervals(std::span<const double> sorted, int32_t m, double mean, double s, double target);

// The 95 % point of chi-square for n_int degrees of freedom (the number of
// intervals): interpolated in the table of 100 to 3000 degrees of freedom
// for 100 <= n_int < 3000, else the Wilson-Hilferty approximation.
double distrib_critical(int32_t n_int);

// DISTRIB: tests the residuals x(1..n) and writes the result to the open
// file `unit`.
//   x              the residuals; used as work space (thinned, sorted and
//                  cut in place)
//   dim            the declared length of the caller's array, shown as
//                  "max (all) number of residuals:"
//   n              the number of residuals in x
//   nm_int_dist    the wanted number of intervals (above 0); the expected
//                  count per interval is m / nm_int_dist, at least 10
//   nm_resid_omit  residuals skipped between two used ones (0 or more)
// The labelled print "jresid1,jresid2,nm_resid:" goes to the console and the
// run log, the chi-square line to the console and the file.  A set with no
// spread (empty, a single value, all values equal) is not tested: the file
// receives the heading, the title and the three count lines only.  Throws
// std::invalid_argument for nm_int_dist below 1, a negative nm_resid_omit or
// an n outside 0..x.size().
void DISTRIB(run_context& ctx, std::span<double> x, int32_t dim, int32_t n, int32_t unit, int32_t nm_int_dist,
             int32_t nm_resid_omit);

// True when the residuals of the filtered numbers are tested in this pass:
// nm_int_dist above 10, and either the pass nm_iter without noise weights
// (ind_weight_noise at most 1) or the extra weighted pass with noise weights
// (ind_weight_noise 2).
bool distrib_due(int32_t nm_int_dist, int32_t nriteration, int32_t nm_iter, int32_t ind_weight_noise);

// The residuals of the filtered numbers of one pass, as the residual stage
// keeps them.
struct filtered_residuals {
  std::span<const float> resid_filt;           // (0:nr_filt_last, nmwindows), first index fastest
  int32_t nr_filt_last = 0;                     // 2 nmomegas: filters 2b - 1, 2b are the sine, cosine of band b
  int32_t nmwindows = 0;
  std::span<const int32_t> window_elim_flags;  // (nmwindows): 0 for the windows whose residuals the pass computed
};

// The distribution test of the residuals of the filtered numbers: a progress
// line ">start distribution of residuals", then for each band b the file
// distrib_fnNN.dat (NN = b) in the output folder with the residuals of the
// sine filter 2b - 1 of the windows with flag 0, in window order, followed by
// those of the cosine filter 2b (declared length 2 nmwindows), and
// distrib_fn_all.dat with the residuals of all bands in the same order
// (declared length nmwindows nr_filt_last).  The files are opened with OPEN
// at the file-name position of the output path buffer and stay open.
// Throws std::invalid_argument for an odd or negative nr_filt_last or arrays
// shorter than the windows and filters they are said to hold.
void distrib_filtered_numbers(run_context& ctx, const filtered_residuals& res, int32_t nm_int_dist,
                              int32_t nm_resid_omit);

}  // namespace qor

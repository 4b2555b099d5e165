// Stretches of the analysed channel that are no observations.
//
// A gap filled by interpolation (the straight line between the data before
// and after it), a ramp or a constant written in place of missing data
// leaves a run of consecutive data on an even step that lie on a straight
// line to within the resolution of the values as stored.  Real data never
// do so for long: their noise, or the tides, bend the line within a few
// samples.  The longest straight runs in real and realistic records:
//   - hourly sea level at Honolulu, 2010, whole millimetres (8760 data): 4;
//   - the example station, hourly gravity with 3 nm/s**2 of noise kept
//     with three decimals (1435 data): none of 3 data;
//   - one year of one-minute gravity tides (525600 data) kept with two
//     decimals, with white noise of 0.1 nm/s**2: 6 to 7; of 0.05: 8; of
//     0.03: 8 to 9 (three noise series each).
// Each datum more in a run makes it some 10 times rarer; a stretch needs
// min_filled_data data, 5 more than the longest run of the one-minute
// gravity with 0.1 nm/s**2 of noise.  Shorter fills (up to 9 hours of
// hourly data between the two data a line is drawn between) are not told.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

inline constexpr int32_t min_filled_data = 12;

// The resolution of values kept in single precision: the coarsest power of
// ten from 1000 down to the spacing of single precision at the largest
// value of which every value is a multiple (the decimals of the text the
// values were read from: 0.001 for three decimals, 1 for whole units);
// when there is none (values scaled by a factor), the smallest step
// between two consecutive values that differ; when no two differ, that
// spacing.  `spacing` returns the spacing of single precision at the
// largest value.
double value_resolution(std::span<const float> y, double* spacing = nullptr);

// The straight runs among the data y(0 .. n-1) at the epochs thr (hours):
// runs of consecutive data on an even step (the steps equal within 1/1800
// minute) whose second differences are at most 2 resolution + 4 spacing
// (a straight line rounded to the resolution gives at most 2 units of the
// last digit, single precision adds at most 4 half spacings), in which
// every datum lies within resolution + 2 spacing of the chord between the
// run's first and last datum (a run that bends is split at its datum
// farthest from the chord, and its pieces are tried again).  Runs of fewer
// than min_data data are dropped.  Returned as pairs of 0-based first and
// last indices, in their order.
std::vector<std::pair<int32_t, int32_t>> straight_runs(std::span<const double> thr, std::span<const float> y,
                                                        double resolution, double spacing, int32_t min_data);

// The grid of one value: the coarsest of factor * 10**k (k from 3 down,
// not finer than the spacing of single precision at the value) of which it
// is a multiple to within half that spacing; 0 when there is none.
double value_grid(float v, double factor);

// A straight run and the resolution of its own values.
struct own_run {
  int32_t first = 0, last = 0;
  double resolution = 0.0;
};

// The straight runs (straight_runs) of y, each at the resolution of its own
// values: runs of data whose grids are all at least a level, taken from the
// coarsest level down; a run is kept at the level of its finest datum, and
// not again at a finer one.  Values on no grid (scaled by a factor unknown
// here) are tried last with the smallest step between neighbours that
// differ.  In the order of their first datum.
std::vector<own_run> runs_at_own_resolution(std::span<const double> thr, std::span<const float> y, double factor,
                                            int32_t min_data);

// The data beside a run: the run's least-squares line carried over half
// the run's duration before its first and after its last datum, and the
// distances from it of the data there (in the block given), in units of
// the finest grid of the run's values and of those data.
struct beside_test {
  int32_t data = 0;          // data beside the run
  double resolution = 0.0;   // the unit of the distances
  double farthest = 0.0;     // the largest distance
  double second = 0.0;       // the second largest
};
beside_test distance_beside(std::span<const double> thr, std::span<const float> y, int32_t first, int32_t last,
                            double factor, std::span<const uint8_t> left_aside = {});

// A run is told as filled when a datum beside it lies farther than
// beside_limit resolutions from its line.
inline constexpr double beside_limit = 30.0;
bool told_as_filled(const beside_test& b);

// The runs told as filled among y (runs_at_own_resolution, distance_beside,
// told_as_filled), each with the resolution of its test beside; each tried
// once more with the data of the others left aside, so that real data
// beside a fill, far from the fill's line, are not told for it.
std::vector<own_run> filled_runs(std::span<const double> thr, std::span<const float> y, double factor,
                                 int32_t min_data);

// At most this many stretches are listed one by one.
inline constexpr std::size_t max_stretches_listed = 20;

// FIND_FILLED_STRETCHES: after the merge, the stretches of at least
// min_filled_data data of slot 1 inside the blocks of each file, with the
// resolution of the file's data in its blocks, go into
// ds.filled_stretches.  Each is told once on the console and in the run log
// with its file, its first and last epoch and its number of data; after
// them one continue/stop question for all of them (continued, the run
// goes on; under interval weights the windows that hold them are left out
// by the analysis).  Nothing is told when there is none.
void FIND_FILLED_STRETCHES(run_context& ctx, const options_record& rec, data_series& ds);

}  // namespace qor

// Stretches of the analysed channel that are no observations.
//
// A gap filled by interpolation (the straight line between the data before
// and after it), a ramp, a value carried on or a missing-value code written
// in place of missing data leaves a run of consecutive data on an even step
// that lie on a straight line to within the resolution of the values as
// stored.  Real data do so too where the signal changes by less than the
// resolution from one datum to the next: a smooth tide rounded to whole
// millimetres or centimetres of sea level, whole nm/s**2 of gravity, 0.1 mas
// of tilt or whole counts bends by less than the resolution over 12 data
// and more (hundreds to thousands of such runs in a month of one-minute
// data, up to 2500 data long at one second).  What tells a fill is the
// record beside it: carried over half the run's length before and after
// it, the line of a real run stays near the data there, since the record
// itself lay on it; the line of a fill does not, since the tide or the
// noise goes on beside it.
//
// The rule: a run of at least min_filled_data data, straight at the
// resolution of its own values (the coarsest power of ten, times the
// factor of the channel, of which each of its values is a multiple; a
// constant takes the finest grid of the data beside it), is told when a
// datum within half its duration before its first or after its last datum
// lies farther than beside_limit resolutions from its least-squares line;
// a run told only for the data of another run told (real data beside a
// fill) is not.  Largest distances beside the straight runs of smooth
// tides from an independent predictor (O1, K1, M2, S2), 30 to 365 days of
// 56 records:
//   - sea level in 1 cm, M2 250 to 1500 mm: 5.5 to 12.7 at 1 min, 16.2 to
//     19.8 at 6 min, 18.0 to 20.6 at 10 min, 14.3 to 19.4 at 12 min, 15.4
//     to 21.9 at 15 min (the largest), 13.4 at 20 min (M2 250 mm; larger
//     tides leave no run of 12 there, nor does any hourly record); M2 of
//     25 to 100 mm at 1 to 15 min: 7.7 to 13.9; in 1 mm at 1 and 6 min,
//     noise 0 or 1 mm: 5.8 to 15.6;
//   - gravity in 1 nm/s**2 at 1 min, noise 0 to 1: 8.4 to 19.9; in 0.01
//     at 1 min 13.7, at 10 s 10.2 to 15.9; at 1 s in 0.01 to 1: 7.4 to 8.1;
//   - tilt at 1 min in 0.1 and 1 mas: 7.9 to 11.6; raw counts at 1 min and
//     10 s, noise 0 to 0.5: 6.8 to 13.2.
// Distances beside fills: half a day at 1 min in 1 cm of sea
// level 51, 6 hours 97, half a day in 0.1 mas of tilt 147, in whole
// counts 366, in whole nm/s**2 1104, an hour in 10-s gravity 601; hourly
// gravity of three decimals with 3 nm/s**2 of noise: 12 to 50 hours on a
// line 877,000 to 1,320,000, 50 hours in whole units 1279, 30 hours of
// 99999.000, 0.000 or -9999.00 5,500,000 to 96,000,000.  An hour filled in
// one-minute gravity of 1 nm/s**2 lies 16 off and is not told: the record
// could have lain on that line.  Fills of fewer than
// min_filled_data - 2 data between two real ones are not told.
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
// farthest from the chord, and its pieces are tried again; neighbouring
// pieces that lie on one chord are joined).  The spacing is at least that
// at the values of the run.  Runs of fewer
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

// FIND_FILLED_STRETCHES: after the merge, the stretches of slot 1 told by
// filled_runs inside each block of each file (with the factor of the
// file's analysed column) go into ds.filled_stretches.  The first
// max_stretches_listed are told on the console and in the run log with
// their file, first and last epoch, number of data and resolution, then
// the count of the others; after them one continue/stop question for all
// of them (continued, the run goes on; under interval weights the windows
// that hold them are left out by the analysis).  Nothing is told when
// there is none.
void FIND_FILLED_STRETCHES(run_context& ctx, const options_record& rec, data_series& ds);

}  // namespace qor

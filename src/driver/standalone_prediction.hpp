// The stand-alone prediction from all_tides.dat (option code 135).
//
// Without an analysis, the waves of a table all_tides.dat (the user makes it
// from the all_tides_out.dat of an earlier run: every wave with its
// frequency, observed amplitude and phase at the time origin of that run)
// are summed over the prediction interval thr_pred1 .. thr_pred2 (option
// code 116) into predicted.dat, both files in output folder (b):
//
//     signal(t) = drift constant + sum over the waves of
//                 amplitude cos(speed (t - t_origin) + phase).
//
// The run then stops unless the user answers "co"; a continued run carries
// the prediction (nsteps_pred, pred_epochs, pred_values) to the data input,
// which lists observed against predicted values.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

inline constexpr int32_t all_tides_waves_max = 1400;       // waves of one table
inline constexpr int32_t standalone_steps_max = 10000000;  // steps of one prediction

// One wave of all_tides.dat.
struct all_tides_wave {
  double speed = 0.0;      // radians per hour
  double amplitude = 0.0;  // unit of the analysed channel
  double phase = 0.0;      // radians, at t_origin
};

struct all_tides_table {
  std::vector<all_tides_wave> waves;  // at most all_tides_waves_max
  double drift_constant = 0.0;        // 0 unless a drift line gives a value
  bool origin_read = false;           // an origin line set t_origin
};

// The step of the prediction, hours, from the code-135 argument: x3 hours,
// or minutes when the first word w1 starts with "MIN"; 0 means 1 hour.
// Returns false (step unchanged) for a negative x3.
bool prediction_step(double x3, std::string_view w1, double& step_hours);

// Reads all_tides.dat on `unit` through INPUT to its end, or until
// all_tides_waves_max waves are stored; every line read is echoed on the
// console with its first 30 characters.  Lines:
//   - containing "drift constant": the drift constant is its first number
//     (0 when the "*" before the value is still there), shown with the
//     continue/stop question;
//   - a wave row in the layout of all_tides_out.dat (an integer in columns
//     1-5 and the "-" of the Doodson code in column 10): frequency (cpd),
//     amplitude and phase (degrees) read from their columns 21-33, 47-58 and
//     69-77, so that fields that run together are still read right;
//   - exactly 4 numbers: the origin line; year, month, day, hour become
//     com.t_origin (absolute hours), shown with the continue/stop question;
//   - fewer than 5 numbers: not a wave;
//   - otherwise a wave row of free numbers: x2 frequency (cpd), x4 amplitude,
//     x6 phase (degrees).
// With com.nr_species_shallow_min >= 0, a wave whose species int(x2 + 0.5)
// lies outside nr_species_shallow_min .. nr_species_shallow_max is passed
// over.  A wave row whose columns are not numbers, or an origin date
// outside the calendar, throws io_error naming the file, the line and its
// text.
all_tides_table READ_ALL_TIDES(run_context& ctx, common_options& com, int32_t unit);

// The predicted signal at h hours since t_origin.
double all_tides_signal(const all_tides_table& table, double h);

// The prediction of option code 135 with the step `step_hours` (> 0): reads
// the table all_tides.dat of the output folder (it is never created; a
// missing table, or one without a wave, is told with the path where it was
// looked for, and with a file all_tides.dat of the working folder when one
// stands there, then the continue/stop question: on continue the prediction
// is the drift constant at every step), opens predicted.dat in the output
// folder, writes one line per step t = thr_pred1, thr_pred1
// + step, ... up to thr_pred2, stores st.rec.nsteps_pred (the steps
// computed), pred_epochs and pred_values (elements 1 .. nsteps_pred, element
// 0 is 0) and asks the stop question "stop predicted signal in file
// predicted.dat:".  Returns when the user answers "co"; throws planned_stop
// otherwise.  The hours and days of predicted.dat count from t_origin, or
// from thr_pred1 when no origin is set.  Without code 116 one step at hour 0
// of the time scale is predicted.  A table with waves but without a time origin (no origin line,
// no code 1), a reversed interval, an interval outside the calendar or of
// more than standalone_steps_max steps predicts no step, after a message.
void STANDALONE_PREDICTION(run_context& ctx, option_state& st, double step_hours);

}  // namespace qor

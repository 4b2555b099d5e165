// What OUTDELKA, the results of one solution pass, hands to the writers of
// the all-tides and graphics files, the cumulative result files and the
// cross-channel and normalisation files.
//
// OUTDELKA computes every value once (the group results, the regression
// sets, the zero-line mean errors) and calls the writers at fixed points of
// its run-log output, each time with an outdelka_context whose `stage` says
// which point it is:
//
//   WRITE_ALL_TIDES_FILES   open_files (every pass, before any run-log
//                           line: the files are opened and headed in pass
//                           0, the drift line of all_tides_out.dat is set
//                           in the last regular pass), band_lines (every
//                           pass, before the first group of a band:
//                           `band` set), group_waves (every
//                           group, right after ERRDELKA, before its run-log
//                           row: `group` set; the wave rows belong to the
//                           last regular pass only), group_row (every
//                           group, right after its run-log row, before an a
//                           priori correction row: `group` set).
//   WRITE_CUMULATIVE_FILES  open_files (opened in pass 0), zero_line_row
//                           (every pass, after the Z-regression lines of
//                           the zero-line tables, only when ind_z > 0),
//                           pass_rows (every pass, after the band loop
//                           and the normalisation; the row arrays hold
//                           this pass).
//   WRITE_CROSS_CHANNEL_FILES  regression_tables (every pass, after the
//                           multi-channel regression tables when
//                           ind_regression > 0: `regression` set),
//                           normalisation (every pass, after the band loop:
//                           `normal_pairs` set).
//
// The writers decide by the pass numbers in the context whether anything
// is written at a stage.  Persistent state of the writers (their units and
// the jump-day table) lives in `state.files`, which survives from pass to
// pass; the context itself is rebuilt at every call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/analysis_setup.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"

namespace qor {

// The point of OUTDELKA's output at which a writer is called.
enum class outdelka_stage {
  open_files,         // start of the call (the files are opened in pass 0)
  band_lines,         // before the first group of band `band`
  group_waves,        // group `group`: its waves (per-wave rows)
  group_row,          // group `group`: its group row
  regression_tables,  // after the multi-channel regression tables
  zero_line_row,      // after the zero-line tables
  normalisation,      // after the band loop
  pass_rows,          // end of the call: the rows of the cumulative files
};

// The result of one tidal group in this pass.
struct outdelka_group_result {
  int32_t group = 0;         // group number g, 1-based (unknowns 2g - 1, 2g)
  int32_t band = 0;          // filt_of_group(g), 0 .. nmomegas
  std::string name = "    ";  // group name, text4
  int32_t nm_waves = 0;      // waves of the group
  int32_t wave_first = 0;    // first wave of the group (1-based), 0 when it has none
  int32_t wave_last = 0;     // last wave of the group (1-based), 0 when it has none
  bool tidal = true;         // first wave has kdeg_waves <= 4 (else: frequency-given or non-tidal wave)
  bool unit_amplitude = false;  // last wave has a theoretical amplitude of exactly 1.0
  double f1_cpd = 0.0;       // freq_groups(g, 1)/15, cycles per day
  double f2_cpd = 0.0;       // freq_groups(g, 2)/15, cycles per day

  // ERRDELKA's values, MSDs multiplied by weight_mean, before any change
  // (these go into the per-wave rows).
  double delta_est = 0.0;      // amplitude factor, dimensionless
  double msd_delta_est = 0.0;  // its MSD, dimensionless
  double kappa_est = 0.0;      // phase lag, degrees, -90 .. 270
  double msd_kappa_est = 0.0;  // its MSD, degrees

  double h_theor = 0.0;       // theoretical amplitude of the group, data units (opt_a54 rule)
  double amp_main = 0.0;      // |amplitude| of the wave named like the group, 0 when no wave bears its name, data units
  double amp_largest = 0.0;   // largest |amplitude| of the group's waves, data units
  double amplit = 0.0;        // observed amplitude h_theor x delta_est, data units
  double msd_amplit = 0.0;    // its MSD h_theor x msd_delta, data units

  // The values of the group row in the run log: delta is 0 for a
  // non-tidal first wave; kappa is the graphic phase for sea level.
  double delta = 0.0;         // dimensionless
  double msd_delta = 0.0;     // dimensionless
  double kappa = 0.0;         // degrees
  double msd_kappa = 0.0;     // degrees

  // A priori correction (corr_wave_names): the corrected values; equal to
  // delta, kappa, amplit when the group is not corrected.
  bool corrected = false;
  double delta_corr = 0.0;    // dimensionless
  double kappa_corr = 0.0;    // degrees, -90 .. 270
  double amplit_corr = 0.0;   // data units
};

// One multi-channel regression set of one channel slot.
struct regression_set_result {
  int32_t set = 0;            // set number s, 1-based
  double b1 = 0.0, m1 = 0.0;  // first coefficient and its MSD (scaled), units of slot 1 per unit of slot c
  double b2 = 0.0, m2 = 0.0;  // second coefficient and its MSD (ind_regression 2 only, else 0)
  double b = 0.0;             // modulus sqrt(b1^2 + b2^2) (ind_regression 2 only, else 0)
  double p = 0.0;             // phase of (b1, b2), degrees, -90 .. 270 (ind_regression 2 only, else 0)
  double scale = 1.0;         // MSD scale of the set: ratio_cln_wn of its band (mode 0) or of the band nearest 15 deg/h
  // Keys by mode_regr_segments:
  double freq_cpd = 0.0;      // mode 0: freq_bands(s)/15, cycles per day
  double day1 = 0.0;          // mode 2: first datum of the segment, days after t_origin
  double day2 = 0.0;          // mode 2: last datum of the segment, days after t_origin
  double day_mid = 0.0;       // mode 2: (day1 + day2)/2, days after t_origin
  int32_t group_first = 0;    // modes 3, 4: first month or weekday of the group
  int32_t group_last = 0;     // modes 3, 4: last month or weekday (+12 or +7 when below the first)
};

// The sets of one channel slot c = 2 .. nm_channels.
struct regression_channel_result {
  int32_t channel = 0;        // slot c
  std::vector<regression_set_result> sets;
};

// The six row arrays: per tide name k (index k - 1), the values of the
// group named tide_names(k), or b1/m1 of channel 2's first regression set
// for a last name "REGR".  A name that matches nothing keeps what an
// earlier pass stored (0 at the start).  Single precision as stored.
struct outdelka_rows {
  std::array<float, opt_limits::tide_names> delta{};       // dimensionless
  std::array<float, opt_limits::tide_names> msd_delta{};   // dimensionless
  std::array<float, opt_limits::tide_names> kappa{};       // degrees
  std::array<float, opt_limits::tide_names> msd_kappa{};   // degrees
  std::array<float, opt_limits::tide_names> amplit{};      // data units
  std::array<float, opt_limits::tide_names> msd_amplit{};  // data units
};

// State of the file writers, kept from pass to pass (0: not open).
struct outdelka_files_state {
  int32_t unit_all_tides_out = 0;  // all_tides_out.dat
  int32_t unit_all_tides_grf = 0;  // all_tides_grf.dat
  int32_t unit_deltagra = 0;       // deltagra.dat
  int32_t unit_graphics = 0;       // graphics.dat
  int32_t unit_a_delta = 0;        // a_delta.dat
  int32_t unit_a_kappa = 0;        // a_kappa.dat
  int32_t unit_a_hamplit = 0;      // a_hamplit.dat
  int32_t unit_a_delta_grf = 0;    // a_delta_grf.dat
  int32_t unit_allpolar = 0;       // allpolar.dat
  std::vector<int32_t> jump_days;  // T0, T1 .. Tnmjumps_2, Tend, days
  // Byte offset in all_tides_out.dat of its origin lines, which end with the
  // drift constant: headed in pass 0, they are written again at the same
  // width in the last regular pass, whose residuals give the constant (-1:
  // not to be written again).
  int64_t all_tides_origin_offset = -1;
};

// What OUTDELKA keeps from call to call.
struct outdelka_state {
  int32_t nm_calls = 0;          // calls so far, this one included
  int32_t data_kind_first = 1;   // data kind of data file 1 (station(1, 6) + 0.5, truncated), fixed at call 1
  int32_t unit_text_length = 20; // last non-blank character of channel_names(1), at most 20, fixed at call 1
  outdelka_rows rows;            // the six row arrays
  outdelka_files_state files;    // the writers' state
};

// Everything OUTDELKA has at the point of a writer call.  Built anew at
// every call; the references live for the call.
struct outdelka_context {
  outdelka_context(const option_state& st_, const data_series& ds_, const analysis_setup& a_,
                   const unknowns_layout& lay_, const solution_record& sol_, outdelka_state& state_)
      : st(st_), ds(ds_), a(a_), lay(lay_), sol(sol_), state(state_) {}

  outdelka_stage stage = outdelka_stage::open_files;

  const option_state& st;        // options record (st.rec) and common options (st.com)
  const data_series& ds;         // data, epochs (absolute hours), blocks, windows, channel_names
  const analysis_setup& a;       // waves (a.waves), groups (a.groups), twindow (hours), segment_windows
  const unknowns_layout& lay;    // index ranges of the unknowns
  const solution_record& sol;    // xunkn (estimates as solved, never the rotation pairs), msd_unkn,
                                 // nmat_packed (inverse), errmsydata, aic_global, ratio_cln_wn (after
                                 // the overlap factor), weight_mean, drift_last, nm_windows_elim, nm_obs_equations
  outdelka_state& state;         // state kept between calls (writable by the writers: state.files)

  double deg2rad = 0.017453292519943295;  // pi/180
  int32_t nriteration = 0;       // this pass, 0 first
  int32_t nm_iter = 0;           // number of iterations; pass nm_iter is the last regular pass
  bool last_regular_pass = false;  // nriteration == nm_iter
  bool weighted_pass = false;      // nriteration > nm_iter
  int32_t nm_tide_names = 6;     // tide names in use (positive)
  int32_t nr_run_log = 0;        // NN of the run log analysisNN.dat (label RUN_(100 - NN))
  int32_t nmdata_pass = 0;       // readings of the windows this pass solved with
  double eliminated_percent = 0.0;  // e = nm_windows_elim x 100 / nmwindows, percent
  std::string unit_text = "";    // trimmed unit text of channel slot 1

  // band_lines: the band j and its line values.
  int32_t band = 0;                 // j, 0 .. nmomegas
  double band_freq_cpd = 0.0;       // freq_bands(j)/15 (0 for band 0), cycles per day
  double band_msd_unit_weight = 0.0;  // errmsydata x ratio_cln_wn(j), data units

  // group_waves, group_row: the current group (also the last of `groups`).
  const outdelka_group_result* group = nullptr;
  // Every group processed so far in this call, in band order.
  std::vector<outdelka_group_result> groups;
  // group_waves: the running number of the wave rows of this call, counted
  // on by WRITE_ALL_TIDES_FILES (the rows are numbered from 1 in every call).
  int32_t nr_wave_row = 0;

  // regression_tables: the sets of every regression slot (empty without
  // multi-channel regression).
  std::vector<regression_channel_result> regression;

  // zero_line_row and later: MSD of every unknown with the zero-line scale
  // ratio_cln_wn(0) x errmsydata, sqrt(Q(u,u)) x s0 (index u - 1; nunkn
  // entries, filled for the Z unknowns only, 0 elsewhere), data units.
  std::vector<double> msd_zero_line;

  // normalisation and later: the pair of every group for normal_out.unf
  // (index 2g - 2 cosine, 2g - 1 sine): the estimated pair, or for a group
  // corrected a priori the rotation pair (delta/delta') cos(kappa - kappa'),
  // -(delta/delta') sin(kappa - kappa').  Dimensionless.
  std::vector<double> normal_pairs;
};

}  // namespace qor

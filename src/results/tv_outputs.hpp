// The time-variation outputs of the analysis by segments: OUTVARDEL (the
// tidal parameters of the tide names per segment, and the amplitude of a
// running non-tidal wave at every frequency step) and OUTVARREG (the
// multi-channel regression coefficients per segment).
//
// Files, all in output folder (b), created at the first call and kept open
// to the end of the run:
//   tvar_delta.dat, tvar_akappa.dat, tvar_amplit.dat  several segments, no
//       running wave: per segment delta, kappa and the amplitude of every
//       tide name with their 95% limits (value -/+ 1.96 MSD);
//   tvar_nontid_3d.dat  several segments with a running wave: one row per
//       segment and frequency step;
//   nontid_freq.dat (one segment) or tvar_nontid_2d.dat (several), after
//       the last step of the last segment: the amplitude per frequency step;
//   tvar_cross.dat  OUTVARREG: the first coefficient of each regression set
//       of the first regression channel with its limits -/+ 3 MSD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/analysis_setup.hpp"
#include "records/options_record.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Tide names and segments the tables of OUTVARDEL hold.
inline constexpr int32_t tv_names_max = 50;
inline constexpr int32_t tv_segments_max = 50;

// One solution of the analysis by segments, as the writers see it.
struct tv_step {
  double wangv_running = 0.0;       // running non-tidal frequency, deg/h; 0 without one
  int32_t nr_tv_step = 0;           // step of the running frequency, 0 first
  int32_t nr_tvsegment = 1;         // segment, from 1
  int32_t nm_tvsegments = 1;        // number of segments
  int32_t nm_tv_steps = 0;          // the last step that is run
  double ratio_running = 1.0;       // MSD ratio of the band nearest the running frequency
  double thr_segment_mid = 0.0;     // middle of the segment, hours from t_origin
  double tyears_segment_mid = 0.0;  // the same as a decimal year
};

// What OUTVARDEL and OUTVARREG keep from call to call.
struct tv_output_state {
  int32_t nm_calls = 0;  // calls of OUTVARDEL
  // Per tide name (column k - 1): delta, delta - 1.96 MSD, delta + 1.96 MSD,
  // the same for kappa (degrees) and for the amplitude.
  std::array<std::array<float, tv_names_max>, 9> rows{};
  int32_t unit_delta = 0, unit_kappa = 0, unit_amplit = 0, unit_nontid_3d = 0, unit_cross = 0;
  // The non-tidal table: for step s and segment k (1 .. 50) amplitude, 1.96
  // MSD and 3 MSD; segment 0 holds the frequency (deg/h), cycles per day and
  // period (hours) of the step.
  std::vector<std::array<double, 3>> nontidal;
  int32_t nontidal_steps = 0;     // steps 0 .. nontidal_steps
  int32_t nontidal_segments = 0;  // segments 1 .. nontidal_segments
  std::array<double, tv_segments_max> tyears_segments{};
  double wangv_last = 0.0;  // running frequency of the last tvar_nontid_3d.dat row
  int32_t nb_cross = 0;     // coefficients listed by OUTVARREG

  std::array<double, 3>& table(int32_t step, int32_t segment) {
    return nontidal[static_cast<std::size_t>(step) * static_cast<std::size_t>(nontidal_segments + 1) +
                    static_cast<std::size_t>(segment)];
  }
};

// The segment lines of every time-variation file, (A,F7.1,A,/,A,F7.1,A,/):
// "segments used:" length "_days", "   shifted by:" step "_days", an
// empty line.
void write_segment_lines(run_context& ctx, int32_t unit, double tdays_segment, double tdays_seg_shift);

// OUTVARDEL, after every solution of the analysis by segments.  Reads from
// sol the estimates, the inverse normal matrix, errmsydata, weight_mean and
// the MSD ratios; from a the groups, the waves, the normalisation tables
// and the segment length and step in days; from com the tide names and
// t_origin.  Without a running wave and with several segments it writes one
// row per segment (at step 0) to the three tidal files; a tide name that no
// group bears keeps zeros, and its amplitude columns keep the last values
// when no wave bears the group's name.  With a running wave (the last pair
// of unknowns) it fills the non-tidal table, writes tvar_nontid_3d.dat rows
// with several segments, and after the last step of the last segment
// (step.nr_tv_step = step.nm_tv_steps) writes nontid_freq.dat or
// tvar_nontid_2d.dat.  At most 50 segments enter the non-tidal table.
void OUTVARDEL(run_context& ctx, tv_output_state& out, const tv_step& step, const solution_record& sol,
               const analysis_setup& a, const common_options& com, int32_t ind_normalization);

// OUTVARREG, after the solution of each segment (step 0, several segments,
// regression on, no running wave).  At the first segment it opens
// tvar_cross.dat: nb = the number of regression sets, at most 20, and 1
// with one set for the whole record (mode_regr_segments 1); the
// coefficients are the first unknown of each of the first nb sets of the
// first regression channel, nrx_tidal_last + 1 in steps of ind_regression.
// Every segment adds one row: the segment middle, then per coefficient its
// value and the value -/+ 3 MSD.
void OUTVARREG(run_context& ctx, tv_output_state& out, const tv_step& step, const solution_record& sol,
               const analysis_setup& a, const unknowns_layout& lay, const options_record& rec,
               int32_t mode_regr_segments);

}  // namespace qor

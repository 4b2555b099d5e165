// The state of the analysis set-up: what the set-up of the analysis fixes
// before the first time window is filtered (the record, the windows and
// segments, the waves, the groups, the regression sets and the sizes of the
// unknowns).  The analysis owns it for the run; the observation equations,
// the passes, the moving elimination, the segment analysis and the result
// procedures they call read it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/group_table.hpp"
#include "records/phase_state.hpp"
#include "records/tide_settings.hpp"
#include "records/wave_table.hpp"

namespace qor {

inline constexpr int32_t nm_regr_segments_max = 100;  // regression segments (dates or equal segments)

struct analysis_setup {
  // The record: the first datum of the first window, the last datum of the
  // last window, and the earliest and the latest epoch of the data of the
  // windows (absolute hours; the ends of the record also when the files
  // were selected out of time order).
  int32_t nr_data_first = 0, nr_data_last = 0;
  double thr_first = 0.0, thr_last = 0.0;

  // Window length and step between window starts, hours, as reals from
  // here on; the time-variation segment length and step in days.
  double twindow = 0.0, twindow_shift = 0.0;
  double tdays_segment = 0.0, tdays_seg_shift = 0.0;

  // Channel slots in use: 1 without multi-channel regression.
  int32_t nm_channels = 1;

  // Time-variation segments: first and last window of segment k at index
  // k - 1; a single segment of all windows without segments.
  std::vector<std::array<int32_t, 2>> tvseg_windows;
  int32_t nm_tvsegments = 0;

  // Windows: 0 used, 1 eliminated by the bad-interval list (later passes
  // store their own marks).
  std::vector<int32_t> window_elim_flags;

  // Normalisation (normal.unf): waves and groups of its tables; the tables
  // themselves are ts.rot_groups (cosine, sine per group) and
  // waves.rotgroup_of_wave.
  int32_t nmtides_norm = 1, nmgroups_norm = 1;

  // Degree-3 and degree-4 waves with groups of their own (variants of POT3
  // and POT4).
  int32_t ind_pot3 = 0, ind_pot4 = 0;

  // The waves, the groups and what PHASE keeps from call to call; the
  // options PHASE and GROUPS read.
  tide_settings ts;
  wave_table waves;
  group_table groups;
  phase_state phase;
  int32_t nr_recursion_step = 0;  // step counter of PHASE
  int32_t nmwaves_groups = 0;     // waves nrwfirst_allw .. nrwlast_allw

  // First unknown (2g - 1) of the groups SGM1 and 2N2, 0 when missing.
  int32_t nrx_sgm1 = 0, nrx_2n2 = 0;

  // Regression sets; segment_windows[k - 1] = first and last window of
  // regression segment k (segments by dates or equal segments).
  std::array<std::array<int32_t, 2>, nm_regr_segments_max> segment_windows{};
  int32_t nm_regr_sets = 0;

  // Record length in whole days (the choice of the grouping variants).
  int32_t days_record = 0;

  // Sizes of the unknowns and of the filters.
  int32_t nm_unkn_regr = 0;  // regression unknowns per channel slot
  int32_t nm_unkn_mch = 0;   // all multi-channel regression unknowns
  int32_t nr_filt_last = 0;  // filters 0 .. nr_filt_last
  int32_t ncol_used = 0;     // filter columns used
  int32_t ncol_design = 0;   // columns of the filter design
  int32_t nm_z_regr = 0;     // Z-regression unknowns

  // Column 4 (gravity) of station row 1 as the options gave it.
  double gravity_given = 0.0;
};

}  // namespace qor

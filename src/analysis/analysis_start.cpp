// ANALYSIS_START: the first steps of the analysis set-up, up to the
// normalisation.

#include <algorithm>
#include <string>

#include "analysis/analysis.hpp"
#include "records/record_span.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

[[noreturn]] void refuse(run_context& ctx, const std::string& text) {
  write_line(ctx, 6, " " + text);
  write_line(ctx, 7, text);
  stop_run(ctx);
}

}  // namespace

void ANALYSIS_START(run_context& ctx, option_state& st, const data_series& ds, analysis_setup& a) {
  options_record& rec = st.rec;
  const common_options& com = st.com;

  // The station as the options gave it, before any geodetic coefficients.
  a.gravity_given = rec.station(1, station_table::gravity);

  // 1. The record: the data from the first datum of the first window to
  // the last datum of the last window (the windows of all blocks follow
  // each other), over the span from the earliest to the latest datum of the
  // windows (files selected out of time order put a later file first).
  if (ds.nmwindows < 1 || ds.nmdata_all < 1)
    refuse(ctx, "the data series holds no time window: there is nothing to analyse");
  a.nr_data_first = ds.window(1, 1);
  a.nr_data_last = ds.window(2, ds.nmwindows);
  const epoch_span span = windows_span(ds);
  a.thr_first = span.earliest;
  a.thr_last = span.latest;

  // 2. Start message.
  write_line(ctx, 7, "");
  double t = 0.0;
  TIMESEC(ctx, ">start of the analysis:", t, 6);
  if (com.title_text.find_first_not_of(' ') != std::string::npos) {
    write_line(ctx, 7, "");
    write_line(ctx, 7, " comment: " + pad(com.title_text, 60));
  }

  // 3. The observation rows of all windows are kept together, as one block.
  rec.nm_win_block = ds.nmwindows;

  // 4. Without regression only the analysed channel is used.
  if (rec.ind_regression == 0) rec.nm_channels = 1;
  a.nm_channels = rec.nm_channels;

  // Window times as reals from here on.
  a.twindow = rec.twindow;
  a.twindow_shift = rec.twindow_shift;
  a.tdays_segment = rec.tvseg_length * a.twindow / 24.0;
  a.tdays_seg_shift = rec.tvseg_step * a.twindow / 24.0;

  // 5. Time-variation segments.
  if (rec.tvseg_length > 0 && rec.tvseg_length < ds.nmwindows && rec.tvseg_step < 1)
    refuse(ctx, "time-variation segments of " + std::to_string(rec.tvseg_length) + " windows need a step of 1 window "
               "or more, not " + std::to_string(rec.tvseg_step));
  a.tvseg_windows = form_tv_segments(ds.nmwindows, rec.tvseg_length, rec.tvseg_step);
  a.nm_tvsegments = static_cast<int32_t>(a.tvseg_windows.size());

  // 6. Windows eliminated by the bad-interval lists.
  a.window_elim_flags.assign(static_cast<std::size_t>(ds.nmwindows), 0);
  if (rec.nr_badint_level >= 1) read_badint(ctx, st, ds, a.twindow, a.window_elim_flags);

  // The options of the waves and groups.
  a.ts = tide_settings_of(st);
  a.ind_pot3 = a.ts.ind_pot3;
  a.ind_pot4 = a.ts.ind_pot4;

  // 7., 8. Normalisation.
  if (rec.ind_normalization <= 0) {
    a.nmtides_norm = a.nmgroups_norm = 1;
    a.waves.rotgroup_of_wave.assign(1, 0);
    a.ts.rot_groups.assign(1, {1.0, 0.0});
    rec.ind_normalization = -1;  // the results then write normal_out.unf
  } else {
    read_normal_unf(ctx, st, a);
  }
  a.ts.ind_normalization = rec.ind_normalization;
}

}  // namespace qor

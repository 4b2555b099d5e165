// Derived settings and consistency checks of the options.

#include "driver/derived_settings.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "driver/zfreq_check.hpp"
#include "records/zero_line.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

namespace lim = opt_limits;

// Speeds (deg/h) of the fixed waves of the interval weights, in the order
// they are added: O1, M2, M3, a diurnal wave at 15.58 deg/h, N2.
constexpr std::array<double, 5> fixed_wave_speeds = {13.9430356067, 28.9841042469, 43.4761563704, 15.5832369344,
                                                     28.4397295455};

// Message lines of the checks on the console, one line per text.
void console(run_context& ctx, std::initializer_list<const char*> lines) {
  static const fmt::format f("(A)");
  for (const char* t : lines) WRITE(ctx, 6, f, t);
}

// A setting the run cannot go on with: the reason on the console and in the
// run log, the stop question, and the end of the run whatever the answer.
[[noreturn]] void stop_setting(run_context& ctx, const std::string& text) {
  static const fmt::format f("(A)");
  WRITE(ctx, 6, f, text);
  WRITE(ctx, 7, f, text);
  STG(ctx, "stop:");
  stop_run(ctx);
}

std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// Fills freq_bands(from..48) by adding the band width until a band lies
// above band_upper; returns the last band that does not, or 0 when all up
// to 48 stay at or below it.
int32_t extend_bands(options_record& r, double band_width, double band_upper, int32_t from) {
  for (int32_t j = from; j <= lim::bands; ++j) {
    r.freq_bands[at(j)] = r.freq_bands[at(j - 1)] + band_width;
    if (IGELE(r.freq_bands[at(j)], band_upper) > 0) return j - 1;
  }
  return 0;
}

}  // namespace

// The band table.  One given band: a band below 10 deg/h is followed by its
// double, then bands at equal steps of band_width up to band_upper.  No band
// or several: equal steps from the first band (the given ones after the
// first are replaced).  A band lying exactly on band_upper is kept; the
// table holds at most 48 bands.
void make_band_table(run_context& ctx, option_state& st) {
  options_record& r = st.rec;
  if (IGELE(r.freq_bands[0], st.band_upper) > 0)
    stop_setting(ctx, " the first filter frequency lies above the highest frequency of >F-highest-freq:");
  int32_t last = 0;
  if (r.nmomegas == 1) {
    int32_t next = 2;
    if (IGELE(r.freq_bands[0], 10.0) < 0) {
      r.freq_bands[1] = 2.0 * r.freq_bands[0];
      next = 3;
      if (IGELE(r.freq_bands[1], st.band_upper) > 0) last = 1;
    }
    if (last == 0) last = extend_bands(r, st.band_width, st.band_upper, next);
  }
  if (last == 0) last = extend_bands(r, st.band_width, st.band_upper, 2);
  r.nmomegas = last == 0 ? lim::bands : last;
}

void derive_settings(run_context& ctx, option_state& st) {
  options_record& r = st.rec;
  common_options& c = st.com;

  // Filter bands and the highest species grouped; the band lines refuse
  // frequencies beyond a million cycles per day, so 48 bands stay far
  // within the 32-bit species numbers.
  make_band_table(ctx, st);
  r.nr_species_max = std::min(r.nr_species_max, static_cast<int32_t>(r.freq_bands[at(r.nmomegas)] / 15.0 + 0.5));

  if (c.mode_regr_segments > 1 && st.ind_tv_options > 0) {
    console(ctx, {" The options: ", "     >MCHTV-...,  >TV-... & >!W-NON-TID_...", " are NOT available at one and the same time"});
    STG(ctx, "stop:");
  }

  // The samples of a window and of its step are counted in 32-bit integers.
  for (const int32_t hours : {r.twindow, r.twindow_shift}) {
    if (!(60.0 * hours / r.tstep_min + 0.5 < 2147483648.0))
      stop_setting(ctx, " a time window of " + std::to_string(hours) + " hours holds more samples of " +
                            number_text(r.tstep_min) + " minutes than can be counted (>F-twindow:, >D-SAMPLING STEP:)");
  }

  // Time-variation segments: days to windows, rounded up.
  if (r.tvseg_length > 0) {
    if (IGELE(r.nontidal_interval[2], 0.0) == 0) {
      console(ctx, {" the option >TV-SEGMENTS (DAYS):", " needs the use of >NON-TIDAL frequency INTERVAL:"});
      STG(ctx, ":");
    }
    if (r.tvseg_step == 0) r.tvseg_step = r.tvseg_length;
    // 24 x days fits the 32-bit integers (the options see to it); with the
    // window added it is summed in 64 bits.
    auto windows_of = [&](int32_t days) {
      return static_cast<int32_t>((24 * int64_t{days} + r.twindow - 1) / r.twindow);
    };
    r.tvseg_length = windows_of(r.tvseg_length);
    r.tvseg_step = std::max(1, windows_of(r.tvseg_step));
  } else {
    r.tvseg_step = 0;
  }

  // Z frequencies that the levels of the windows alias.
  CHECK_Z_FREQUENCIES(ctx, st);

  if (r.ind_regression > 0 && r.nm_channels == 1) {
    console(ctx, {" the number of the channels should be", " greater than 1 in order to apply a regression;"});
    r.ind_regression = 0;
    STG(ctx, "now the regression will not be applied:");
  }

  if (c.ind_z > 0 && regression_excludes_zero_line(r, c)) {
    console(ctx, {" zero level cannot be determined when any particular", " cross-regression option is used!"});
    STG(ctx, ":");
  }

  // One segment of the zero line more than jumps.
  if (c.nm_zpol_segments > 1) c.nm_zpol_segments = c.nmjumps_2 + 1;
  if (c.nm_zfreq_segments > 1) c.nm_zfreq_segments = c.nmjumps_2 + 1;

  // Interval weights: fixed waves after the bands, as many as the window
  // resolves (1 up to 24 hours, 3 below 45 hours, else 5).
  int32_t nm_fixed = 0;
  if (r.ind_interval_weights > 0) {
    nm_fixed = 5;
    if (r.twindow < 45) nm_fixed = 3;
    if (r.twindow <= 24) nm_fixed = 1;
  }
  if (r.nmomegas + nm_fixed > lim::bands)
    stop_setting(ctx, " the filter frequencies and the fixed waves of the interval weights exceed 48");
  r.nmomegas_design = r.nmomegas + nm_fixed;
  for (int32_t k = 1; k <= nm_fixed; ++k) r.freq_bands[at(r.nmomegas + k)] = fixed_wave_speeds[at(k)];

  if (c.nm_tide_names < 0) c.nm_tide_names = -c.nm_tide_names;

  if (r.nsteps_pred == 0) {
    r.pred_values.assign(1, 0.0);
    r.pred_epochs.assign(1, 0.0);
  }

  if (r.ind_weights_mode > 0) {
    bool shown = false;
    // Frequency weights (mode 2) with iterations are a valid run.
    if (r.ind_weights_mode == 1 && r.nm_iter > 0) {
      console(ctx, {" do not use at the same time:", " E-NM-ITERATIONS: with D-WITH-INTERVAL-WEIGHTS:"});
      shown = true;
    }
    if (c.ind_z > 0 && weights_exclude_zero_line(r)) {
      console(ctx, {" do not use together:", " D-WITH-INTERVAL-WEIGHTS: with Z-options"});
      shown = true;
    }
    if (shown) STG(ctx, "stop:");
  }

  if (c.ind_z > 0 && c.nm_zpolyn == 0) c.nm_zpolyn = 1;

  if (c.nm_zpolyn > 0 && r.nm_channels > 2) {
    console(ctx, {" Z-options can work with no more than 1 MCH channel:"});
    STG(ctx, "continue with one MCH channel:");
    r.nm_channels = 2;
  }

  if (c.nm_zpolyn > 0 && r.nm_iter > 0) {
    console(ctx, {" It is not possible to use at one and the same time:",
                  " >E-NM-ITERATIONS: with Z-options, like >Z-K-DEGREE-POLYN:"});
    STG(ctx, "iterations:");
  }

  // Several data files are always read through their caches, so the check
  // applies to a single file only.
  if (r.nm_files == 1 && !contains(r.data_format_word, "UNF") && r.nm_w_sigma_param > 0) {
    console(ctx, {" The option >W-SIGMA-PARAM: can be used only", " for unformatted data input, when >D-Format: unf is used"});
    STG(ctx, "stop:");
  }

  // A long-period grouping variant given by option brings the zero line
  // (the analysis set-up gives it to the variant it chooses for a long
  // record in the same way).
  give_long_period_zero_line(r, c);
}

}  // namespace qor

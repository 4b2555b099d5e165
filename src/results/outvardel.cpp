// OUTVARDEL: the tidal parameters and the running non-tidal wave of every
// solution of the analysis by segments.

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "results/errdelka.hpp"
#include "results/tv_outputs.hpp"
#include "shared/allocate.hpp"
#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"
#include "shared/prints.hpp"

namespace qor {

namespace {

constexpr double deg2rad = 0.017453292519943295;

// The tide names in use (at most 50).
int32_t tide_name_count(const common_options& com) {
  // The absolute value of nm_tide_names is taken and clamped to 0 .. tv_names_max, so a negative
  // count still gives its size: -7 gives 7, and 60 gives tv_names_max.
  return std::clamp(std::abs(com.nm_tide_names), 0, tv_names_max);
}

// The head of the tidal files: every tide name after word, " inf" and
// " sup"; the colon ends the line after the last name.
void write_tidal_head(run_context& ctx, int32_t unit, const fmt::format& head, const common_options& com) {
  // Each name is pushed three times because the head format prints three A4 fields per name
  // (del/amp, inf, sup). The ':' in that format stops the output once the items run out, so a list
  // shorter than 50 names ends the line after its last name.
  std::vector<fmt::item> items;
  for (int32_t k = 1; k <= tide_name_count(com); ++k)
    for (int r = 0; r < 3; ++r) items.emplace_back(com.tide_names[static_cast<std::size_t>(k - 1)]);
  WRITE(ctx, unit, head, std::span<const fmt::item>(items));
}

// The first call: the tables and the files of the kind of analysis.
void open_files(run_context& ctx, tv_output_state& out, const tv_step& step, const analysis_setup& a,
                const common_options& com) {
  static const fmt::format log_line("(A)");
  static const fmt::format head_delta("('   tyears     tdays ',50(:,' del',A4,' inf',A4,' sup',A4))");
  static const fmt::format head_amplit("('   tyears     tdays ',50(:,' amp',A4,' inf',A4,' sup',A4))");
  static const fmt::format head_3d("(2A)");
  // A running non-tidal step allocates the non-tidal table and, with several segments, opens the
  // 3d file only; it returns before the tidal files are opened.
  if (step.wangv_running > 0.0) {
    out.nontidal_steps = std::max(step.nm_tv_steps, 0);
    // The segment count is clamped to at least 1, so the table always has one amplitude column
    // besides column 0.
    out.nontidal_segments = std::clamp(step.nm_tvsegments, 1, tv_segments_max);
    // The table has (steps + 1) x (segments + 1) triples. Column 0 of row s holds the frequency
    // triple, and columns 1 .. segments hold amplitude triples. For example, 10 steps and 3
    // segments give 11 * 4 = 44 triples.
    allocate_array(out.nontidal,
                   (static_cast<std::size_t>(out.nontidal_steps) + 1) * (static_cast<std::size_t>(out.nontidal_segments) + 1),
                   std::array<double, 3>{0.0, 0.0, 0.0}, "the table of the running non-tidal frequencies");
    out.tyears_segments.fill(0.0);
    if (step.nm_tvsegments > 1) {
      WRITE(ctx, 7, log_line, "output of time variations in: ");
      WRITE(ctx, 7, log_line, "    tvar_nontid_3d.dat & tvar_delta.dat ");
      out.unit_nontid_3d = open_in_folder_b(ctx, "tvar_nontid_3d.dat ");
      const char* h1 = "   tyears    tdays  freq       cpd     period";
      const char* h2 = "   amplit  damp95% conf_95%  damp3sg conf_3sg";
      // The column head is written before and again after the free text and the segment lines, so
      // it both opens the file and stands right above the data rows.
      WRITE(ctx, out.unit_nontid_3d, head_3d, h1, h2);
      OUT_TEXT(ctx, out.unit_nontid_3d);
      write_segment_lines(ctx, out.unit_nontid_3d, a.tdays_segment, a.tdays_seg_shift);
      WRITE(ctx, out.unit_nontid_3d, head_3d, h1, h2);
    }
    return;
  }
  // With a single segment no tidal file is opened, so the units stay as they were; OUTVARDEL tests
  // unit_delta before writing tidal rows.
  if (step.nm_tvsegments <= 1) return;
  out.unit_delta = open_in_folder_b(ctx, "tvar_delta.dat ");
  write_tidal_head(ctx, out.unit_delta, head_delta, com);
  OUT_TEXT(ctx, out.unit_delta);
  write_segment_lines(ctx, out.unit_delta, a.tdays_segment, a.tdays_seg_shift);
  write_tidal_head(ctx, out.unit_delta, head_delta, com);

  out.unit_kappa = open_in_folder_b(ctx, "tvar_akappa.dat ");
  // The phase-lag file is headed with the same 'del' labels as the delta file; only its title text
  // differs.
  write_tidal_head(ctx, out.unit_kappa, head_delta, com);
  TEXT_DATE(ctx, "time variations of the phase lags:", out.unit_kappa);
  write_segment_lines(ctx, out.unit_kappa, a.tdays_segment, a.tdays_seg_shift);
  write_tidal_head(ctx, out.unit_kappa, head_delta, com);

  out.unit_amplit = open_in_folder_b(ctx, "tvar_amplit.dat ");
  write_tidal_head(ctx, out.unit_amplit, head_amplit, com);
  TEXT_DATE(ctx, "amplitudes time variatiations:", out.unit_amplit);
  write_segment_lines(ctx, out.unit_amplit, a.tdays_segment, a.tdays_seg_shift);
  write_tidal_head(ctx, out.unit_amplit, head_amplit, com);
}

// One row of a tidal file: year and day of the segment middle, then the
// three rows r0 .. r0 + 2 of every tide name.
void write_tidal_row(run_context& ctx, int32_t unit, const fmt::format& f, double tyears, double tdays,
                     const tv_output_state& out, int32_t r0, int32_t nm_names) {
  // Each row starts with the year and the day, then three values per tide name. This matches the
  // row formats, which hold two leading fields and then 150 = 50 x 3 values.
  std::vector<fmt::item> items{tyears, tdays};
  for (int32_t k = 0; k < nm_names; ++k)
    for (int32_t r = r0; r < r0 + 3; ++r)
      items.emplace_back(out.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]);
  WRITE(ctx, unit, f, std::span<const fmt::item>(items));
}

// The tidal parameters of one segment.
void tidal_parameters(run_context& ctx, tv_output_state& out, const tv_step& step, const solution_record& sol,
                      const analysis_setup& a, const common_options& com, int32_t ind_normalization) {
  static const fmt::format norm_line("(1X,A,2F8.3)");
  static const fmt::format row_delta("(F9.4,F10.1,150F8.4)");
  static const fmt::format row_kappa("(F9.4,F10.1,150F8.1)");
  static const fmt::format row_amplit("(F9.4,F10.1,150F8.3)");
  const int32_t nm_names = tide_name_count(com);
  const int32_t npacked = static_cast<int32_t>(sol.nmat_packed.size());
  const group_table& groups = a.groups;
  const wave_table& waves = a.waves;
  // Each group is matched to a tide name by exact string equality, taking the first hit. Groups
  // with no such name are skipped. out.rows is not cleared here, so a skipped column keeps
  // whatever was last written into it.
  for (int32_t g = 1; g <= groups.nmgroups; ++g) {
    const std::string& name = groups.name_groups[static_cast<std::size_t>(g - 1)];
    int32_t k = 0;
    for (int32_t n = 1; n <= nm_names && k == 0; ++n)
      if (com.tide_names[static_cast<std::size_t>(n - 1)] == name) k = n;
    if (k == 0) continue;
    const std::size_t c = static_cast<std::size_t>(k - 1);
    // The filter band of the group selects the CLN/WN ratio that scales the errors; the band is
    // clamped to the 0 .. 48 range of ratio_cln_wn.
    const int32_t band = groups.filt_of_group[static_cast<std::size_t>(g - 1)];
    double delta = 0.0, kappa = 0.0, m_delta = 0.0, m_kappa = 0.0;
    ERRDELKA(sol.ratio_cln_wn[static_cast<std::size_t>(std::clamp(band, 0, 48))], sol.xunkn, sol.nmat_packed,
             deg2rad, sol.errmsydata, sol.nunkn, npacked, 2 * g, delta, kappa, m_delta, m_kappa);
    // The mean errors from ERRDELKA are scaled by the mean weight before the confidence bounds are
    // formed.
    m_delta *= sol.weight_mean;
    m_kappa *= sol.weight_mean;
    // Rows 0-2 hold delta with its 95% band (plus or minus 1.96 sigma), and rows 3-5 hold kappa
    // the same way. For example, delta 1.160 with m_delta 0.005 gives 1.1502 .. 1.1698.
    out.rows[0][c] = static_cast<float>(delta);
    out.rows[1][c] = static_cast<float>(delta - 1.96 * m_delta);
    out.rows[2][c] = static_cast<float>(delta + 1.96 * m_delta);
    out.rows[3][c] = static_cast<float>(kappa);
    out.rows[4][c] = static_cast<float>(kappa - 1.96 * m_kappa);
    out.rows[5][c] = static_cast<float>(kappa + 1.96 * m_kappa);

    // The amplitude of the group: that of its first wave of the same name
    // times delta.
    int32_t wave = 0;
    // The first wave carrying the group name gives the amplitude. Without one, the group's
    // amplitude rows 6-8 keep their earlier values.
    for (int32_t n = 1; n <= waves.nmwaves && wave == 0; ++n)
      if (waves.name_waves[static_cast<std::size_t>(n - 1)] == name) wave = n;
    if (wave == 0) continue;
    // The absolute value keeps a negative tabulated amplitude from turning the confidence band
    // upside down.
    double h = std::fabs(waves.amp_waves[static_cast<std::size_t>(wave - 1)]);
    if (ind_normalization == 2) {
      // The normalised amplitude: scaled by the modulus of the rotation of
      // the wave's normalisation group (1 for a wave without one).
      double modulus = 1.0;
      const std::size_t i = static_cast<std::size_t>(wave - 1);
      if (i < waves.rotgroup_of_wave.size()) {
        const int32_t r = waves.rotgroup_of_wave[i];
        if (r >= 1 && static_cast<std::size_t>(r) <= a.ts.rot_groups.size()) {
          const auto& pair = a.ts.rot_groups[static_cast<std::size_t>(r - 1)];
          // The modulus is the length of the rotation pair of the group; for example, the pair
          // (0.6, 0.8) gives 1.0.
          modulus = std::sqrt(pair[0] * pair[0] + pair[1] * pair[1]);
        }
      }
      h *= modulus;
      // In normalisation mode 2, one log line per matched group shows the wave name, the modulus
      // applied and the delta.
      WRITE(ctx, 7, norm_line, waves.name_waves[i], modulus, delta);
    }
    // The amplitude bounds scale the delta error by the same h, i.e. h*delta plus or minus
    // 1.96*h*m_delta.
    out.rows[6][c] = static_cast<float>(h * delta);
    out.rows[7][c] = static_cast<float>(h * delta - 1.96 * h * m_delta);
    out.rows[8][c] = static_cast<float>(h * delta + 1.96 * h * m_delta);
  }
  // thr_segment_mid is in hours, so dividing by 24 gives the day column.
  const double tdays = step.thr_segment_mid / 24.0;
  write_tidal_row(ctx, out.unit_delta, row_delta, step.tyears_segment_mid, tdays, out, 0, nm_names);
  write_tidal_row(ctx, out.unit_kappa, row_kappa, step.tyears_segment_mid, tdays, out, 3, nm_names);
  // The amplitude file dates its rows by HOURS_IN_YEARS from t_origin, while the delta and kappa
  // files use tyears_segment_mid.
  write_tidal_row(ctx, out.unit_amplit, row_amplit, HOURS_IN_YEARS(com.t_origin, step.thr_segment_mid), tdays, out,
                  6, nm_names);
}

// The listing of the non-tidal table after the last step of the last
// segment.
void nontidal_listing(run_context& ctx, tv_output_state& out, const tv_step& step, const analysis_setup& a) {
  static const fmt::format log_line("(A)");
  static const fmt::format head_1("(2A)");
  static const fmt::format row_1("(F10.5,F10.6,F10.2,100F9.4)");
  static const fmt::format head_2("('  freq_deg     cpd     period  ',50(F11.3,'h',F11.3,'c'))");
  static const fmt::format row_2("(F9.5,F9.6,102F12.6)");
  // With one segment the listing goes to nontid_freq.dat: per step, the frequency triple of column
  // 0 and the amplitude, 95% and 3-sigma widths of column 1.
  if (step.nm_tvsegments <= 1) {
    WRITE(ctx, 7, log_line, "output of nontidal waves in nontid_freq.dat");
    const int32_t unit = open_in_folder_b(ctx, "nontid_freq.dat ");
    const char* h1 = "  freq_deg     cpd     period   amplit   ";
    const char* h2 = "conf95  conf3s";
    WRITE(ctx, unit, head_1, h1, h2);
    OUT_TEXT(ctx, unit);
    WRITE(ctx, unit, head_1, h1, h2);
    for (int32_t s = 0; s <= out.nontidal_steps; ++s) {
      const auto& f = out.table(s, 0);
      const auto& v = out.table(s, 1);
      WRITE(ctx, unit, row_1, f[0], f[1], f[2], v[0], v[1], v[2]);
    }
    return;
  }
  const int32_t unit = open_in_folder_b(ctx, "tvar_nontid_2d.dat ");
  std::vector<fmt::item> years;
  // Each segment year is pushed twice because head_2 prints two labelled numbers ('h' and 'c') per
  // segment.
  for (int32_t k = 1; k <= out.nontidal_segments; ++k) {
    years.emplace_back(out.tyears_segments[static_cast<std::size_t>(k - 1)]);
    years.emplace_back(out.tyears_segments[static_cast<std::size_t>(k - 1)]);
  }
  WRITE(ctx, unit, head_2, std::span<const fmt::item>(years));
  OUT_TEXT(ctx, unit);
  write_segment_lines(ctx, unit, a.tdays_segment, a.tdays_seg_shift);
  WRITE(ctx, unit, head_2, std::span<const fmt::item>(years));
  // The 2d rows give, per segment, the amplitude and the 3-sigma width (element 2); the 95% width
  // is not listed here.
  for (int32_t s = 0; s <= out.nontidal_steps; ++s) {
    const auto& f = out.table(s, 0);
    std::vector<fmt::item> items{f[0], f[1], f[2]};
    for (int32_t k = 1; k <= out.nontidal_segments; ++k) {
      items.emplace_back(out.table(s, k)[0]);
      items.emplace_back(out.table(s, k)[2]);
    }
    WRITE(ctx, unit, row_2, std::span<const fmt::item>(items));
  }
}

// The running non-tidal wave of one step.
void running_wave(run_context& ctx, tv_output_state& out, const tv_step& step, const solution_record& sol,
                  const analysis_setup& a) {
  static const fmt::format row_3d("(F9.4,F9.1,F9.3,F9.4,F9.3,5F9.4)");
  const int32_t npacked = static_cast<int32_t>(sol.nmat_packed.size());
  double amplit = 0.0, phase = 0.0, m_amplit = 0.0, m_phase = 0.0;
  // The running wave is taken at position sol.nunkn and scaled by ratio_running instead of a band
  // ratio.
  ERRDELKA(step.ratio_running, sol.xunkn, sol.nmat_packed, deg2rad, sol.errmsydata, sol.nunkn, npacked, sol.nunkn,
           amplit, phase, m_amplit, m_phase);
  const double d95 = 1.96 * m_amplit;
  const double d3 = 3.0 * m_amplit;
  // The lower bounds are clamped at zero, so an amplitude smaller than its error width lists 0
  // rather than a negative amplitude.
  const double c95 = std::max(amplit - d95, 0.0);
  const double c3 = std::max(amplit - d3, 0.0);
  // wangv_running is in degrees per hour, so 360/wangv gives the period in hours and wangv/15
  // gives cycles per day. For example, 15 deg/h gives 24 h and 1 cpd.
  const double period = 360.0 / step.wangv_running;
  const double cpd = step.wangv_running / 15.0;
  if (step.nm_tvsegments > 1) {
    // A drop of the frequency starts the rows of the next segment.
    if (step.wangv_running < out.wangv_last) write_line(ctx, out.unit_nontid_3d, "");
    WRITE(ctx, out.unit_nontid_3d, row_3d, step.tyears_segment_mid, step.thr_segment_mid / 24.0, step.wangv_running,
          cpd, period, amplit, c95, d95, c3, d3);
    out.wangv_last = step.wangv_running;
  }
  // Steps or segments outside the allocated table are not stored. The frequency column is still
  // filled for a valid step even when the segment number is out of range.
  if (step.nr_tv_step >= 0 && step.nr_tv_step <= out.nontidal_steps) {
    if (step.nr_tvsegment >= 1 && step.nr_tvsegment <= out.nontidal_segments) {
      out.table(step.nr_tv_step, step.nr_tvsegment) = {amplit, d95, d3};
      out.tyears_segments[static_cast<std::size_t>(step.nr_tvsegment - 1)] = step.tyears_segment_mid;
    }
    out.table(step.nr_tv_step, 0) = {step.wangv_running, cpd, period};
  }
  // The table is listed once, when the last step of the last segment has been stored.
  if (step.nr_tv_step == step.nm_tv_steps && step.nr_tvsegment == step.nm_tvsegments)
    nontidal_listing(ctx, out, step, a);
}

}  // namespace

void write_segment_lines(run_context& ctx, int32_t unit, double tdays_segment, double tdays_seg_shift) {
  static const fmt::format f("(A,F7.1,A,/,A,F7.1,A,/)");
  WRITE(ctx, unit, f, "segments used:", tdays_segment, "_days", "   shifted by:", tdays_seg_shift, "_days");
}

void OUTVARDEL(run_context& ctx, tv_output_state& out, const tv_step& step, const solution_record& sol,
               const analysis_setup& a, const common_options& com, int32_t ind_normalization) {
  // The files are opened once, on the first call; nm_calls counts every call after that.
  if (out.nm_calls == 0) open_files(ctx, out, step, a, com);
  ++out.nm_calls;
  // Tidal parameters are written once per segment, at its step 0, and only when there are several
  // segments and the delta file was opened.
  if (step.wangv_running == 0.0) {
    if (step.nm_tvsegments > 1 && step.nr_tv_step == 0 && out.unit_delta != 0)
      tidal_parameters(ctx, out, step, sol, a, com, ind_normalization);
    return;
  }
  // The running wave is handled only when open_files allocated the table, i.e. when the first call
  // was a running step.
  if (!out.nontidal.empty()) running_wave(ctx, out, step, sol, a);
}

}  // namespace qor

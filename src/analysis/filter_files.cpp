// The diagnostic files of the window filters: filtnumb.dat, filnumb3d.dat,
// filtcoef.dat and filtspec.dat.

#include "analysis/filter_files.hpp"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// Opens `name` in output folder (b): the name goes into the output path
// buffer from nr_fname_pos on.
int32_t open_in_folder_b(run_context& ctx, const char* name) {
  put_at(ctx.fname_out, ctx.nr_fname_pos, name);
  return OPEN(ctx, "out", ctx.fname_out);
}

inline double band(const filter_settings& s, int32_t b) { return s.freq_bands[static_cast<std::size_t>(b - 1)]; }

inline std::size_t at(int32_t i, int32_t j, int32_t ld) {
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i - 1);
}

}  // namespace

void open_filter_number_files(run_context& ctx, filter_state& st, const filter_settings& s) {
  static const fmt::format head_numb("(A,30(F7.2,'s',F7.2,'c'))");
  static const fmt::format head_3d("(A,A,/)");

  // filtnumb.dat: one column pair per band, the sine and the cosine filter.
  st.unit_filtnumb = open_in_folder_b(ctx, "filtnumb.dat ");
  std::vector<fmt::item> items{fmt::item("    tdays")};
  for (int32_t b = 1; b <= s.nmomegas; ++b) {
    items.emplace_back(band(s, b));
    items.emplace_back(band(s, b));
  }
  WRITE(ctx, st.unit_filtnumb, head_numb, std::span<const fmt::item>(items));
  write_line(ctx, st.unit_filtnumb, "filtered numbers");
  TEXT_DATE(ctx, ctx.dname, st.unit_filtnumb);
  write_line(ctx, st.unit_filtnumb, "tdays: time in days");
  write_line(ctx, st.unit_filtnumb, "15.00s, 15.00c, 30.00s,...: filtered numbers obtained by ");
  write_line(ctx, st.unit_filtnumb, "sine/cosine filters, frequencies 15, 30,...deg/hr");
  write_line(ctx, st.unit_filtnumb, "");

  // filnumb3d.dat: one row per window and band.
  st.unit_filnumb3d = open_in_folder_b(ctx, "filnumb3d.dat ");
  WRITE(ctx, st.unit_filnumb3d, head_3d, "     timeday     time10d      ", "frequency     cfiltn      sfiltn      amplit");
  write_line(ctx, st.unit_filnumb3d, "filtered numbers for 3D plot");
  TEXT_DATE(ctx, ctx.dname, st.unit_filnumb3d);
  write_line(ctx, st.unit_filnumb3d, "timeday: time, unit=1_day, ");
  write_line(ctx, st.unit_filnumb3d, "time10d: time, unit=10_days, ");
  write_line(ctx, st.unit_filnumb3d, "frequency: frequency in deg/hr");
  write_line(ctx, st.unit_filnumb3d, "cfiltn,sfiltn: cosine,sine filtered numbers");
  write_line(ctx, st.unit_filnumb3d, "amplit: modulus of filtered numbers");
  st.t_prev = 0.0;
}

void write_filter_numbers(run_context& ctx, filter_state& st, const filter_settings& s, const filter_window& win,
                          const filter_outputs& out) {
  static const fmt::format row_numb("(F9.1,30F8.1)");
  static const fmt::format row_3d("(3F12.4,3F12.2)");
  if (st.unit_filtnumb == 0) return;
  const double t_rel = win.thr_window_mid - s.t_origin;

  // A gap of more than one window length since the previous row: an empty
  // line first.
  if (IGELE(t_rel - s.twindow, st.t_prev) == 1) write_line(ctx, st.unit_filtnumb, "");
  std::vector<fmt::item> items{fmt::item(t_rel / 24.0)};
  for (int32_t f = 0; f <= s.nr_filt_last; ++f) items.emplace_back(out.numbers(f, 1));
  WRITE(ctx, st.unit_filtnumb, row_numb, std::span<const fmt::item>(items));
  st.t_prev = t_rel;

  for (int32_t b = 1; b <= s.nmomegas; ++b) {
    const float c = out.numbers(2 * b, 1);
    const float sn = out.numbers(2 * b - 1, 1);
    const float modulus = std::sqrt(c * c + sn * sn);  // single precision, as the filtered numbers
    WRITE(ctx, st.unit_filnumb3d, row_3d, t_rel / 24.0, t_rel / 240.0, band(s, b), c, sn, modulus);
  }
}

void write_filter_design_files(run_context& ctx, filter_state& st, const filter_settings& s,
                               const filter_window& win) {
  static const fmt::format head_coef("(A,30(F9.2,'s',F9.2,'c'))");
  static const fmt::format row_coef("(F5.1,60F10.4)");
  static const fmt::format row_spectrum("(I6,60F7.3)");
  if (win.nr_window == 1 && !st.design_files_done) {
    const int32_t P = st.P;
    const int32_t ld = st.ld_rows;
    const int32_t n = st.n_rows;

    // filtcoef.dat: the coefficients of the sine and cosine filters, one row
    // per sample; the first column is the sample's place from the centre.
    const int32_t unit_coef = open_in_folder_b(ctx, "filtcoef.dat ");
    std::vector<fmt::item> items{fmt::item("tdays")};
    for (int32_t b = 1; b <= s.nmomegas; ++b) {
      items.emplace_back(band(s, b) / 15.0);
      items.emplace_back(band(s, b) / 15.0);
    }
    WRITE(ctx, unit_coef, head_coef, std::span<const fmt::item>(items));
    TEXT_DATE(ctx, "coefficients of all sine/cosine filters:", unit_coef);
    const double centre = (win.nr_data_first + win.nr_data_last) / 2.0;
    for (int32_t i = 1; i <= n; ++i) {
      items.assign(1, fmt::item(i - centre));
      for (int32_t j = P + 1; j <= s.ncol_used; ++j) items.emplace_back(st.filt_coef[at(i, j, ld)]);
      WRITE(ctx, unit_coef, row_coef, std::span<const fmt::item>(items));
    }

    // filtspec.dat: responses at 0, 1, ..., 180 deg/h, of each band's sine
    // filter to a sine and cosine filter to a cosine, then of filter 0 to a
    // cosine and to a sine.
    const int32_t unit_spectrum = open_in_folder_b(ctx, "filtspec.dat ");
    for (int32_t f = 0; f <= 180; ++f) {
      const double omega = f * s.deg2rad;
      items.assign(1, fmt::item(f));
      for (int32_t b = 1; b <= s.nmomegas; ++b) {
        double rs = 0.0, rc = 0.0;
        for (int32_t i = 1; i <= n; ++i) {
          const double phi = omega * st.tau[static_cast<std::size_t>(i - 1)];
          rs += st.filt_coef[at(i, P + 2 * b - 1, ld)] * std::sin(phi);
          rc += st.filt_coef[at(i, P + 2 * b, ld)] * std::cos(phi);
        }
        items.emplace_back(static_cast<float>(rs));
        items.emplace_back(static_cast<float>(rc));
      }
      double r0c = 0.0, r0s = 0.0;
      for (int32_t i = 1; i <= n; ++i) {
        const double phi = omega * st.tau[static_cast<std::size_t>(i - 1)];
        r0c += st.filt_coef[at(i, 1, ld)] * std::cos(phi);
        r0s += st.filt_coef[at(i, 1, ld)] * std::sin(phi);
      }
      items.emplace_back(r0c);
      items.emplace_back(r0s);
      WRITE(ctx, unit_spectrum, row_spectrum, std::span<const fmt::item>(items));
    }
    st.design_files_done = true;
  }
  STG(ctx, "filters:");
}

}  // namespace qor

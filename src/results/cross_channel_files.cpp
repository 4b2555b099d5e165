// WRITE_CROSS_CHANNEL_FILES: the cross-channel files cross_chann_NN.dat,
// cross_tv_gtaNN.dat, cross_sv_gtaNN.dat and the normalisation file
// normal_out.unf.
//
// Stages (see outdelka_context.hpp):
//   regression_tables  in the last regular pass (pass nm_iter), for the
//                      regression channel slots 2 and 3: the file of the
//                      regression mode is created and written, every set
//                      with its coefficients and their 95 % limits;
//   normalisation      in the last regular pass, without time-variation
//                      segments and without normalisation by normal.unf:
//                      normal_out.unf, once per run.
// With the zero-line options the file starts with the filter-0 regression
// unknown, the last one before the zero-line polynomial.  That row is
// written only into the file of this pass.

#include "results/cross_channel_files.hpp"

#include <algorithm>

#include "results/outdelka_files.hpp"
#include "shared/files.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/out_text.hpp"
#include "shared/text.hpp"

namespace qor {

cross_triple cross_triple_of(double value, double msd) {
  // The limits are kept in single precision, with the single-precision
  // 1.96 of the 95 % point of the normal distribution.
  const double z = static_cast<double>(1.96F);
  return {value, static_cast<float>(value - z * msd), static_cast<float>(value + z * msd)};
}

std::vector<cross_triple> cross_triples_of(const regression_set_result& s, int32_t ind_regression) {
  std::vector<cross_triple> t{cross_triple_of(s.b1, s.m1)};
  if (ind_regression == 2) {
    t.push_back(cross_triple_of(s.b2, s.m2));
    t.push_back(cross_triple_of(s.b, s.m1));
  }
  return t;
}

std::string cross_channel_file_name(int32_t mode, int32_t channel) {
  std::string name = mode <= 1 ? "cross_chann_NN.dat " : mode == 2 ? "cross_tv_gtaNN.dat " : "cross_sv_gtaNN.dat ";
  static const fmt::format two("(I2.2)");
  const fmt::item items[] = {fmt::item(channel)};
  name.replace(12, 2, fmt::write_internal(two, 2, items));
  return name;
}

std::string cross_channel_heads(int32_t mode, int32_t nb) {
  static const fmt::format layout("(A,9(A,I1))");
  const char* lead = mode <= 1 ? "   freq" : mode == 2 ? "   date1  date2     tdays" : mode == 3 ? " months" : " d-week";
  const char* labels_2[3] = {"        b", "    inf_b", "    sup_b"};
  const char* labels[3] = {"      b", "  inf_b", "  sup_b"};
  std::vector<fmt::item> items{fmt::item(lead)};
  for (int32_t i = 1; i <= nb; ++i)
    for (int j = 0; j < 3; ++j) {
      items.emplace_back(mode == 2 ? labels_2[j] : labels[j]);
      items.emplace_back(i);
    }
  return fmt::write_internal(layout, 140, items);
}

namespace {

void add_triples(std::vector<fmt::item>& items, std::span<const cross_triple> t) {
  for (const cross_triple& c : t) {
    items.emplace_back(c.value);
    items.emplace_back(c.inf);
    items.emplace_back(c.sup);
  }
}

std::string write_items(const fmt::format& f, const std::vector<fmt::item>& items) {
  std::string out;
  fmt::write(out, f, items);
  return out;
}

}  // namespace

std::string cross_row_freq(double key, std::span<const cross_triple> t) {
  static const fmt::format f("(F7.1,9F8.3)");
  std::vector<fmt::item> items{fmt::item(key)};
  add_triples(items, t);
  return write_items(f, items);
}

std::string cross_row_date(const idate6_t& date, double day, std::span<const cross_triple> t) {
  static const fmt::format f("(I4,2I2.2,I3.2,2I2.2,F10.2,9F10.3)");
  std::vector<fmt::item> items;
  for (int32_t v : date) items.emplace_back(v);
  items.emplace_back(day);
  add_triples(items, t);
  return write_items(f, items);
}

std::string cross_row_group(int32_t key, std::span<const cross_triple> t) {
  static const fmt::format f("(I7,9F8.3)");
  std::vector<fmt::item> items{fmt::item(key)};
  add_triples(items, t);
  return write_items(f, items);
}

void write_normal_records(run_context& ctx, int32_t unit, std::span<const int32_t> group_of_wave, int32_t nmgroups,
                          std::span<const double> pairs) {
  unf_writer r1;
  r1.put(static_cast<int32_t>(group_of_wave.size())).put(nmgroups);
  write_unf(ctx, unit, r1);
  unf_writer r2;
  r2.put_array(group_of_wave);
  r2.put_array(pairs.first(2 * static_cast<std::size_t>(std::max(nmgroups, 0))));
  write_unf(ctx, unit, r2);
}

namespace {

// The date (to the second) and the day after t_origin of an epoch.
struct dated_epoch {
  idate6_t date{};
  double day = 0.0;
};
dated_epoch dated(double thr, double t_origin) {
  dated_epoch d;
  double t = thr;
  DATEPOCH(0, d.date, t);
  d.day = (thr - t_origin) / 24.0;
  return d;
}

// The block of window w (blocks without windows hold first > last), 0 when
// none holds it.
int32_t block_of_window(const data_series& ds, int32_t w) {
  for (int32_t b = 1; b <= ds.nmblocks; ++b)
    if (ds.block(1, b) <= ds.block(2, b) && ds.block(1, b) <= w && w <= ds.block(2, b)) return b;
  return 0;
}

int32_t next_block_with_windows(const data_series& ds, int32_t b) {
  for (int32_t n = b + 1; n <= ds.nmblocks; ++n)
    if (ds.block(1, n) <= ds.block(2, n)) return n;
  return 0;
}

// The rows of time segment s: the first datum, the block boundaries the
// segment crosses (with opt_c88 = 0 only), the last datum.
void write_segment_rows(run_context& ctx, int32_t unit, const outdelka_context& oc, const regression_set_result& s,
                        std::span<const cross_triple> t) {
  const data_series& ds = oc.ds;
  if (s.set < 1 || s.set > nm_regr_segments_max) return;
  const int32_t wf = oc.a.segment_windows[static_cast<std::size_t>(s.set - 1)][0];
  const int32_t wl = oc.a.segment_windows[static_cast<std::size_t>(s.set - 1)][1];
  if (wf < 1 || wl < wf || wl > ds.nmwindows) return;
  const double t_origin = oc.st.com.t_origin;
  const dated_epoch first = dated(ds.thr(ds.window(1, wf)), t_origin);
  const dated_epoch last = dated(ds.thr(ds.window(2, wl)), t_origin);
  double day1 = first.day, day2 = last.day;
  const int32_t opt_c88 = oc.st.com.opt_c88;
  if (opt_c88 > 0 || day2 < day1) day1 = day2 = (first.day + last.day) / 2.0;

  write_line(ctx, unit, "");
  write_text(ctx, unit, cross_row_date(first.date, day1, t));
  if (opt_c88 == 0 && ds.nmblocks >= 2) {
    // Across a gap between blocks: the last datum before it, an empty line,
    // the first datum after it.
    int32_t b = block_of_window(ds, wf);
    while (b != 0 && wl > ds.block(2, b)) {
      const dated_epoch end = dated(ds.thr(ds.window(2, ds.block(2, b))), t_origin);
      write_text(ctx, unit, cross_row_date(end.date, end.day, t));
      write_line(ctx, unit, "");
      b = next_block_with_windows(ds, b);
      if (b == 0) break;
      const dated_epoch start = dated(ds.thr(ds.window(1, ds.block(1, b))), t_origin);
      write_text(ctx, unit, cross_row_date(start.date, start.day, t));
    }
  }
  write_text(ctx, unit, cross_row_date(last.date, day2, t));
}

double band_cpd(const options_record& rec, int32_t band) {
  if (band < 1 || band > opt_limits::bands) return 0.0;
  return rec.freq_bands[static_cast<std::size_t>(band - 1)] / 15.0;
}

void write_cross_channel_file(run_context& ctx, const outdelka_context& oc, const regression_channel_result& ch) {
  const options_record& rec = oc.st.rec;
  const common_options& com = oc.st.com;
  const int32_t mode = com.mode_regr_segments;
  const int32_t nb = rec.ind_regression == 2 ? 3 : 1;
  const int32_t unit = open_in_folder_b(ctx, cross_channel_file_name(mode, ch.channel));

  const std::string heads = cross_channel_heads(mode, nb);
  write_line(ctx, unit, heads);
  OUT_TEXT(ctx, unit);
  static const fmt::format aic("(A,F9.0,/)");
  WRITE(ctx, unit, aic, "criterion AIC (Akaike):", oc.sol.aic_global);
  write_line(ctx, unit, heads);

  // With the zero-line options: the filter-0 regression unknown first.
  if (com.ind_z > 0) {
    const int32_t u = oc.lay.nrx_zpol_first - 1;
    if (u >= 1 && static_cast<std::size_t>(u) <= oc.sol.xunkn.size()) {
      const cross_triple z[1] = {cross_triple_of(oc.sol.xunkn[static_cast<std::size_t>(u - 1)],
                                                 oc.sol.msd_unkn[static_cast<std::size_t>(u - 1)])};
      write_text(ctx, unit, cross_row_freq(0.0, z));
    }
  }

  for (const regression_set_result& s : ch.sets) {
    const std::vector<cross_triple> t = cross_triples_of(s, rec.ind_regression);
    switch (mode) {
      case 0:
        write_text(ctx, unit, cross_row_freq(s.set <= rec.nmomegas ? band_cpd(rec, s.set) : s.freq_cpd, t));
        break;
      case 1:
        // One set for all bands: from the first to the last band.
        write_text(ctx, unit, cross_row_freq(band_cpd(rec, 1), t));
        write_text(ctx, unit, cross_row_freq(band_cpd(rec, std::max(rec.nmomegas, 1)), t));
        break;
      case 2:
        write_segment_rows(ctx, unit, oc, s, t);
        break;
      default: {
        // Groups of months (mode 3) or weekdays (mode 4); a group that runs
        // over the end of the year or the week counts on.
        if (s.set < 1 || s.set > opt_limits::regr_groups) break;
        const int32_t first = com.regr_group_first[static_cast<std::size_t>(s.set - 1)];
        int32_t last = com.regr_group_last[static_cast<std::size_t>(s.set - 1)];
        if (last < first) last += mode == 3 ? 12 : 7;
        write_line(ctx, unit, "");
        write_text(ctx, unit, cross_row_group(first, t));
        write_text(ctx, unit, cross_row_group(last, t));
        break;
      }
    }
  }
  // Written once, in this call.
  CLOSE(ctx, unit);
}

void write_normal_out(run_context& ctx, const outdelka_context& oc) {
  const int32_t nmgroups = oc.a.groups.nmgroups;
  const std::size_t n = 2 * static_cast<std::size_t>(std::max(nmgroups, 0));
  // The pairs of this call (2 nmgroups of them): the rotation pair of a
  // group corrected a priori, the estimated pair of every other group.
  const std::vector<double>& pairs = oc.normal_pairs;
  const int32_t unit = open_in_folder_b(ctx, "normal_out.unf ");
  const std::vector<int32_t>& gw = oc.a.waves.group_of_wave;
  const std::size_t dim = std::min(gw.size(), static_cast<std::size_t>(std::max(oc.a.waves.nmwaves_dim, 0)));
  write_normal_records(ctx, unit, std::span<const int32_t>(gw.data(), dim), nmgroups,
                       std::span<const double>(pairs.data(), n));
  CLOSE(ctx, unit);
}

}  // namespace

void WRITE_CROSS_CHANNEL_FILES(run_context& ctx, const outdelka_context& oc) {
  if (oc.nriteration != oc.nm_iter) return;
  switch (oc.stage) {
    case outdelka_stage::regression_tables:
      if (oc.st.rec.ind_regression <= 0) break;
      for (const regression_channel_result& ch : oc.regression)
        if (ch.channel == 2 || ch.channel == 3) write_cross_channel_file(ctx, oc, ch);
      break;
    case outdelka_stage::normalisation:
      if (oc.st.rec.tvseg_length == 0 && oc.st.rec.ind_normalization <= 0) write_normal_out(ctx, oc);
      break;
    default:
      break;
  }
}

}  // namespace qor

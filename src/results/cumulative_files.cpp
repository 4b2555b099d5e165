// WRITE_CUMULATIVE_FILES: a_delta.dat, a_kappa.dat, a_hamplit.dat,
// a_delta_grf.dat and allpolar.dat.
//
// The files live across runs.  In pass 0 they are opened (mode "out": an
// existing file is kept and read from its start) and checked: the names line
// of a_delta.dat must show this run's tide names, and a_kappa.dat and
// a_hamplit.dat must hold as many rows as a_delta.dat.  A file that does not
// belong is restarted: writing after a rewind replaces its whole content.
// Otherwise every file is read to its end and the rows of this run follow.
// Every pass then adds its block of rows.  Every message goes to the console
// and is followed by the continue/stop question.
//
// Stages (see outdelka_context.hpp): open_files opens and checks the files
// and fixes the jump-day table, zero_line_row writes the allpolar.dat row,
// pass_rows the rows of the other four.

#include "results/cumulative_files.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "results/outdelka_files.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr int32_t rows_to_warn = 400;  // more rows than this: the files grow large

std::string two_digits(int32_t v) {
  static const fmt::format f("(I2.2)");
  const fmt::item items[] = {fmt::item(v)};
  return fmt::write_internal(f, 2, items);
}

std::string one_digit(int32_t v) {
  static const fmt::format f("(I1)");
  const fmt::item items[] = {fmt::item(v)};
  return fmt::write_internal(f, 1, items);
}

// Reads lines to the end of the file; returns their number.
int32_t count_lines(run_context& ctx, int32_t unit) {
  std::string line;
  int32_t n = 0;
  while (read_record(ctx, unit, line)) ++n;
  return n;
}

// Reads n lines; false when the file ends first.
bool read_past(run_context& ctx, int32_t unit, int32_t n) {
  std::string line;
  for (int32_t k = 0; k < n; ++k)
    if (!read_record(ctx, unit, line)) return false;
  return true;
}

void message(run_context& ctx, std::initializer_list<const char*> lines) {
  for (const char* l : lines) write_line(ctx, 6, l);
  STG(ctx, ":");
}

void write_items(run_context& ctx, int32_t unit, const std::string& layout, const std::vector<fmt::item>& items) {
  WRITE(ctx, unit, fmt::format(layout), std::span<const fmt::item>(items));
}

}  // namespace

cumulative_formats cumulative_formats_of(int32_t nm, int32_t d) {
  cumulative_formats f{"(a,50(4x,a4),a)",
                       "(8x,50(4x,a4))",
                       "(a/a,50f8.5,i7,f6.1,i4.2,i7)",
                       "(a/a,50f8.3,i7,f6.1,i4.2,i7)",
                       "(  a,50f8.5,i3.2)",
                       "(  a,50f8.3,i3.2)",
                       "(6x,99f8.4,2i3.2)"};
  const std::string n2 = two_digits(nm);
  put_at(f.names_write, 4, n2);
  put_at(f.names_read, 5, n2);
  for (std::string* s : {&f.delta_run, &f.kappa_run, &f.delta_msd, &f.kappa_msd}) put_at(*s, 6, n2);
  put_at(f.delta_run, 11, one_digit(d));
  put_at(f.delta_msd, 11, one_digit(d));
  put_at(f.kappa_run, 11, one_digit(d - 2));
  put_at(f.kappa_msd, 11, one_digit(d - 2));
  if (d > 5) {
    put_at(f.names_write, 7, one_digit(d - 1));
    put_at(f.names_read, 8, one_digit(d - 1));
    for (std::string* s : {&f.delta_run, &f.kappa_run, &f.delta_msd, &f.kappa_msd}) put_at(*s, 9, one_digit(d + 3));
  }
  // Two values per name: from 50 names on the count takes three digits.
  const int32_t n_grf = 2 * nm;
  if (n_grf < 100)
    put_at(f.grf_row, 5, two_digits(n_grf));
  else
    f.grf_row = "(6x," + std::to_string(n_grf) + "f8.4,2i3.2)";
  return f;
}

std::string cumulative_run_label(int32_t nr_run_log, int32_t pass) {
  std::string label = "RUN_NR  ";
  put_at(label, 5, two_digits(100 - nr_run_log));
  if (pass >= 1) {
    put_at(label, 7, "/");
    put_at(label, 8, one_digit(pass));
  }
  return label;
}

std::vector<int32_t> allpolar_jump_days(std::span<const double> thr_jumps, int32_t nmjumps_2, double t_origin,
                                        double thr_last) {
  std::vector<int32_t> days;
  days.push_back(static_cast<int32_t>(thr_jumps[0] / 24.0));
  for (int32_t k = 1; k <= nmjumps_2; ++k)
    days.push_back(static_cast<int32_t>((thr_jumps[static_cast<std::size_t>(k)] - t_origin) / 24.0));
  days.push_back(static_cast<int32_t>((thr_last - t_origin) / 24.0));
  return days;
}

int32_t aic_integer(double aic) {
  if (!(aic > -2147483648.0 && aic < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(aic);
}

std::string allpolar_row_zreg(int32_t k, double value, double msd, int32_t aic, int32_t lag,
                              std::span<const int32_t> days) {
  std::string layout = "(i4, (f9.5,f9.6),i8,21i6)";
  // A large coefficient gets fewer decimals.
  if (std::fabs(value) > 99.9) put_at(layout, 7, "f9.3,f9.4");
  std::vector<fmt::item> items{fmt::item(k), fmt::item(value), fmt::item(msd), fmt::item(aic), fmt::item(lag)};
  for (int32_t d : days) items.emplace_back(d);
  std::string out;
  fmt::write(out, fmt::format(layout), items);
  return out;
}

std::string allpolar_row_zfreq(int32_t k, double hcos, double msd_hcos, double hsin, double msd_hsin, int32_t aic,
                               std::span<const int32_t> days) {
  static const fmt::format layout("(i4,4f9.3,i8,21i6)");
  std::vector<fmt::item> items{fmt::item(k),        fmt::item(hcos),     fmt::item(msd_hcos),
                               fmt::item(hsin),     fmt::item(msd_hsin), fmt::item(aic)};
  for (int32_t d : days) items.emplace_back(d);
  std::string out;
  fmt::write(out, layout, items);
  return out;
}

namespace {

// Pass 0: a_delta.dat, a_kappa.dat, a_hamplit.dat and a_delta_grf.dat are
// opened, checked against each other and positioned at their ends, or
// restarted with their heads.
void open_result_files(run_context& ctx, const outdelka_context& oc, const cumulative_formats& F) {
  outdelka_files_state& fs = oc.state.files;
  const int32_t nm = oc.nm_tide_names;
  const auto& names = oc.st.com.tide_names;
  fs.unit_a_delta = open_in_folder_b(ctx, "a_delta.dat ");
  fs.unit_a_kappa = open_in_folder_b(ctx, "a_kappa.dat ");
  fs.unit_a_hamplit = open_in_folder_b(ctx, "a_hamplit.dat ");
  fs.unit_a_delta_grf = open_in_folder_b(ctx, "a_delta_grf.dat ");
  const int32_t three[3] = {fs.unit_a_delta, fs.unit_a_kappa, fs.unit_a_hamplit};
  int32_t ngrf = 0, ndel = 0;

  // The names line of a_delta.dat against the tide names of this run; only
  // the first nm names are compared.
  std::vector<std::string> found(static_cast<std::size_t>(nm));
  std::vector<fmt::target> targets;
  for (auto& s : found) targets.emplace_back(&s, 4);
  if (READ(ctx, fs.unit_a_delta, fmt::format(F.names_read), std::span<const fmt::target>(targets))) {
    bool same = true;
    for (int32_t k = 0; k < nm; ++k)
      if (found[static_cast<std::size_t>(k)] != pad(names[static_cast<std::size_t>(k)], 4)) same = false;
    if (!same) {
      message(ctx, {" Attention! If you continue ", " a_delta.dat, a_kappa.dat & a_hamplit.dat",
                    " will be deleted due to changed tidal names"});
    } else {
      // Every line counts: the rows of this run go after the last one.
      ngrf = count_lines(ctx, fs.unit_a_delta_grf);
      ndel = 1 + count_lines(ctx, fs.unit_a_delta);
    }
  }

  for (;;) {
    for (int32_t u : three) REWIND(ctx, u);
    REWIND(ctx, fs.unit_a_delta_grf);
    if (ngrf == 0) {
      std::vector<fmt::item> items{fmt::item("RUN_NR  ")};
      for (int32_t k = 0; k < nm; ++k) {
        items.emplace_back(names[static_cast<std::size_t>(k)]);
        items.emplace_back(names[static_cast<std::size_t>(k)]);
      }
      static const fmt::format grf_names("(A,50(2X,A4,3X,'MSD',A4))");
      WRITE(ctx, fs.unit_a_delta_grf, grf_names, std::span<const fmt::item>(items));
    } else {
      read_past(ctx, fs.unit_a_delta_grf, ngrf);
    }

    if (ndel == 0) {
      const char* titles[3] = {"delta factor from various analyses of", "phase lag from various analyses of",
                               "amplitudes from various analyses of"};
      for (int q = 0; q < 3; ++q) {
        std::vector<fmt::item> items{fmt::item("RUN_NR  ")};
        for (int32_t k = 0; k < nm; ++k) items.emplace_back(names[static_cast<std::size_t>(k)]);
        if (q == 0) items.emplace_back(" nmdata elim% iter   AIC");
        write_items(ctx, three[q], F.names_write, items);
        write_line(ctx, three[q], titles[q]);
        TEXT_DATE(ctx, ctx.dname, three[q]);
      }
      break;
    }
    if (ndel > rows_to_warn) {
      write_line(ctx, 6, " Attention, may be too many data in a_delta, a_kappa & a_hamplit.dat");
      message(ctx, {"it is recommendable next time to delete these files!"});
    }
    bool complete = true;
    for (int32_t u : three)
      if (!read_past(ctx, u, ndel)) complete = false;
    if (complete) break;
    message(ctx, {" Attention! If you continue ", " a_delta.dat, a_kappa.dat & a_hamplit.dat will be deleted",
                  " due to different number of rows in these files"});
    ndel = 0;  // the three files start anew; a_delta_grf.dat keeps its rows
  }
}

// Pass 0: allpolar.dat, when Z-regression unknowns exist or more than one
// Z-frequency unknown.
void open_allpolar(run_context& ctx, const outdelka_context& oc) {
  outdelka_files_state& fs = oc.state.files;
  const unknowns_layout& l = oc.lay;
  const bool zreg = l.nrx_zreg_first <= l.nrx_zreg_last;
  if (!zreg && !(l.nrx_zfreq_last > l.nrx_zfreq_first)) return;
  fs.unit_allpolar = open_in_folder_b(ctx, "allpolar.dat ");
  const int32_t n = count_lines(ctx, fs.unit_allpolar);
  REWIND(ctx, fs.unit_allpolar);
  if (n == 0) {
    static const fmt::format head("(2A)");
    if (zreg)
      WRITE(ctx, fs.unit_allpolar, head, "   k    delta   msdel     aic  lagCh1", "  T0   Ta    Tb  Tc     Tend");
    else
      WRITE(ctx, fs.unit_allpolar, head, "   k     hcos    msdhc     hsin    msdhs    aic   ",
            "  T0   Ta    Tb  Tc     Tend");
    return;
  }
  if (n > rows_to_warn) {
    write_line(ctx, 6, " attention, may be too many data in allpolar.dat & allkappa.dat");
    message(ctx, {"it is recommendable next time to delete the file!"});
  }
  read_past(ctx, fs.unit_allpolar, n);
}

double value_at(const std::vector<double>& v, int32_t u) {
  return u >= 1 && static_cast<std::size_t>(u) <= v.size() ? v[static_cast<std::size_t>(u - 1)] : 0.0;
}

void write_allpolar_row(run_context& ctx, const outdelka_context& oc) {
  const outdelka_files_state& fs = oc.state.files;
  const unknowns_layout& l = oc.lay;
  const int32_t k = oc.st.com.nm_zpolyn - 1;
  const int32_t aic = aic_integer(oc.sol.aic_global);
  std::string row;
  if (l.nrx_zreg_first <= l.nrx_zreg_last) {
    const int32_t u = l.nrx_zreg_first;
    row = allpolar_row_zreg(k, value_at(oc.sol.xunkn, u), value_at(oc.msd_zero_line, u), aic,
                            oc.st.com.nlag_z_channels[0], fs.jump_days);
  } else {
    const int32_t u = l.nrx_zfreq_first;
    row = allpolar_row_zfreq(k, value_at(oc.sol.xunkn, u), value_at(oc.msd_zero_line, u),
                             value_at(oc.sol.xunkn, u + 1), value_at(oc.msd_zero_line, u + 1), aic, fs.jump_days);
  }
  write_text(ctx, fs.unit_allpolar, row);
}

// The rows of one pass in a_delta.dat, a_kappa.dat, a_hamplit.dat and
// a_delta_grf.dat.
void write_pass_rows(run_context& ctx, const outdelka_context& oc, const cumulative_formats& F) {
  const outdelka_files_state& fs = oc.state.files;
  const outdelka_rows& r = oc.state.rows;
  const common_options& com = oc.st.com;
  const std::size_t nm = static_cast<std::size_t>(oc.nm_tide_names);
  const int32_t three[3] = {fs.unit_a_delta, fs.unit_a_kappa, fs.unit_a_hamplit};
  const std::array<float, opt_limits::tide_names>* value[3] = {&r.delta, &r.kappa, &r.amplit};
  const std::array<float, opt_limits::tide_names>* msd[3] = {&r.msd_delta, &r.msd_kappa, &r.msd_amplit};
  const std::string* run_layout[3] = {&F.delta_run, &F.kappa_run, &F.kappa_run};
  const std::string* msd_layout[3] = {&F.delta_msd, &F.kappa_msd, &F.kappa_msd};
  const bool compare = com.nm_compare_ref > 0 || com.nm_compare_own > 0;
  const int32_t pass = oc.nriteration;

  // Pass 0: the comparison table first, its values and its MSDs.
  if (pass == 0 && compare) {
    const std::string stars(14, '*');
    const char* source = com.nm_compare_ref > 0 ? "ETERNA  " : "   QOR  ";
    for (std::size_t q = 0; q < 3; ++q) {
      std::vector<fmt::item> items{fmt::item(stars), fmt::item(source)};
      for (std::size_t k = 0; k < nm; ++k) items.emplace_back(com.compare_table[k][q][0]);
      write_items(ctx, three[q], *run_layout[q], items);
      items.assign({fmt::item("MSD     ")});
      for (std::size_t k = 0; k < nm; ++k) items.emplace_back(com.compare_table[k][q][1]);
      write_items(ctx, three[q], *msd_layout[q], items);
    }
  }

  // a_delta_grf.dat: delta and its MSD per name, the degree of the window
  // drift and of the zero-line polynomial.
  {
    std::vector<fmt::item> items;
    for (std::size_t k = 0; k < nm; ++k) {
      items.emplace_back(r.delta[k]);
      items.emplace_back(r.msd_delta[k]);
    }
    items.emplace_back(oc.st.rec.power_drift);
    items.emplace_back(com.nm_zpolyn - 1);
    write_items(ctx, fs.unit_a_delta_grf, F.grf_row, items);
  }

  // The run rows: the title line, then the label and the values with the
  // readings left after the eliminations (the data of the windows this
  // pass solved with, each datum once), the eliminated percentage, the
  // pass and the AIC.
  const double e = oc.eliminated_percent;
  const int32_t nmdata = oc.nmdata_pass;
  const int32_t aic = aic_integer(oc.sol.aic_global);
  const std::string title = pass == 0 ? pad(com.title_text, 40) : std::string(40, ' ');
  const std::string label = cumulative_run_label(oc.nr_run_log, pass);
  for (std::size_t q = 0; q < 3; ++q) {
    std::vector<fmt::item> items{fmt::item(title), fmt::item(label)};
    for (std::size_t k = 0; k < nm; ++k) items.emplace_back((*value[q])[k]);
    items.emplace_back(nmdata);
    items.emplace_back(e);
    items.emplace_back(pass);
    items.emplace_back(aic);
    write_items(ctx, three[q], *run_layout[q], items);
  }

  // The differences to the comparison table (its value minus this run's).
  // A name without a comparison value has no difference: its field stays
  // blank, at the width of the column.
  if (compare) {
    static const fmt::format diff_delta("(A,50F8.5)");
    static const fmt::format diff_other("(A,50F8.3)");
    constexpr std::size_t label_width = 8, field_width = 8;
    for (std::size_t q = 0; q < 3; ++q) {
      std::vector<fmt::item> items{fmt::item("DIFF    ")};
      for (std::size_t k = 0; k < nm; ++k) items.emplace_back(com.compare_table[k][q][0] - (*value[q])[k]);
      std::string line;
      fmt::write(line, q == 0 ? diff_delta : diff_other, std::span<const fmt::item>(items));
      for (std::size_t k = 0; k < nm; ++k)
        if (!com.compare_given[k]) line.replace(label_width + k * field_width, field_width, field_width, ' ');
      write_text(ctx, three[q], line);
    }
  }

  for (std::size_t q = 0; q < 3; ++q) {
    std::vector<fmt::item> items{fmt::item("MSD     ")};
    for (std::size_t k = 0; k < nm; ++k) items.emplace_back((*msd[q])[k]);
    write_items(ctx, three[q], *msd_layout[q], items);
  }
}

}  // namespace

void WRITE_CUMULATIVE_FILES(run_context& ctx, const outdelka_context& oc) {
  outdelka_files_state& fs = oc.state.files;
  switch (oc.stage) {
    case outdelka_stage::open_files:
      if (oc.nriteration != 0 || fs.unit_a_delta != 0) break;
      open_result_files(ctx, oc, cumulative_formats_of(oc.nm_tide_names, oc.st.rec.nr_decimals_out));
      open_allpolar(ctx, oc);
      fs.jump_days = allpolar_jump_days(oc.st.com.thr_jumps, oc.st.com.nmjumps_2, oc.st.com.t_origin, oc.a.thr_last);
      break;
    case outdelka_stage::zero_line_row:
      if (fs.unit_allpolar != 0) write_allpolar_row(ctx, oc);
      break;
    case outdelka_stage::pass_rows:
      if (fs.unit_a_delta != 0)
        write_pass_rows(ctx, oc, cumulative_formats_of(oc.nm_tide_names, oc.st.rec.nr_decimals_out));
      break;
    default:
      break;
  }
}

}  // namespace qor

// The diagnostic files of the filters: layouts of filtnumb.dat and
// filnumb3d.dat (lines from gfortran, tests/analysis/gfortran/filter_files.f90),
// the empty line after a gap, filtcoef.dat and filtspec.dat of window 1
// against the filters themselves, the "filters:" pause, no files when the
// first window is not evenly spaced or the output is off, and rows of
// filtspec.dat for 30 bands.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/filter_files.hpp"
#include "analysis/filters.hpp"
#include "analysis/filters_support.hpp"
#include "shared/prints.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::filter_run;
using test::lines_of;
using test::matrix;
using test::sample_record;
using test::window_of;

const std::vector<double> default_bands{15, 30, 45, 60, 75, 90};

std::vector<double> numbers_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// ---- Layouts of the filtered-number files ----

TEST(FiltersFiles, NumberFileLayouts) {
  struct row {
    int32_t nmomegas;
    std::vector<std::string> filtnumb_rows;  // the lines of one window
  };
  const row rows[] = {
      {6,
       {"     51.5   -97.5   -87.2   -77.0   -66.8   -56.5   -46.2   -36.0   -25.8   -15.5    -5.2     5.0    15.2    25.5"}},
      {16,
       {"     51.5   -97.5   -87.2   -77.0   -66.8   -56.5   -46.2   -36.0   -25.8   -15.5    -5.2     5.0    15.2    25.5"
        "    35.8    46.0    56.2    66.5    76.8    87.0    97.2   107.5   117.8   128.0   138.2   148.5   158.8   169.0"
        "   179.2   189.5   199.8",
        "    210.0********   230.5"}},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.nmomegas);
    test::temp_folder dir;
    filter_run run;
    std::vector<double> bands;
    for (int b = 1; b <= c.nmomegas; ++b) bands.push_back(15.0 * b);
    filter_settings s = test::settings_of(bands, 0, 0, 0, 25, 24.0);
    s.t_origin = 100.0;
    run.f.ctx.dname = "C:station.dat" + std::string(67, ' ');
    filter_state st;
    open_filter_number_files(run.f.ctx, st, s);
    filter_outputs out;
    out.allocate(s, 1, 1);
    for (int f = 0; f <= s.nr_filt_last; ++f) out.numbers(f, 1) = 10.25f * f - 97.5f;
    if (c.nmomegas == 16) out.numbers(31, 1) = 1.0e7f;
    filter_window win;
    win.thr_window_mid = 1336.0;  // 1236 hours after t_origin
    write_filter_numbers(run.f.ctx, st, s, win, out);
    run.f.ctx.close_all();

    const std::vector<std::string> numb = lines_of(test::read_file("filtnumb.dat"));
    ASSERT_EQ(numb.size(), 8 + c.filtnumb_rows.size());
    if (c.nmomegas == 6) {
      EXPECT_EQ(numb[0],
                "    tdays  15.00s  15.00c  30.00s  30.00c  45.00s  45.00c  60.00s  60.00c  75.00s  75.00c  90.00s  90.00c");
    }
    EXPECT_EQ(numb[0].size(), 9 + 16u * c.nmomegas);
    EXPECT_EQ(numb[1], "filtered numbers");
    EXPECT_EQ(numb[2], "C " + date_text(run.f.ctx));  // the data file name up to its first ':'
    EXPECT_EQ(numb[3], "tdays: time in days");
    EXPECT_EQ(numb[4], "15.00s, 15.00c, 30.00s,...: filtered numbers obtained by ");
    EXPECT_EQ(numb[5], "sine/cosine filters, frequencies 15, 30,...deg/hr");
    EXPECT_EQ(numb[6], "");
    EXPECT_EQ(numb[7], "");  // the first row lies more than a window after t_origin
    for (std::size_t k = 0; k < c.filtnumb_rows.size(); ++k) EXPECT_EQ(numb[8 + k], c.filtnumb_rows[k]);

    const std::vector<std::string> d3 = lines_of(test::read_file("filnumb3d.dat"));
    ASSERT_EQ(d3.size(), 9u + c.nmomegas);
    EXPECT_EQ(d3[0], "     timeday     time10d      frequency     cfiltn      sfiltn      amplit");
    EXPECT_EQ(d3[1], "");
    EXPECT_EQ(d3[2], "filtered numbers for 3D plot");
    EXPECT_EQ(d3[3], "C " + date_text(run.f.ctx));
    EXPECT_EQ(d3[4], "timeday: time, unit=1_day, ");
    EXPECT_EQ(d3[5], "time10d: time, unit=10_days, ");
    EXPECT_EQ(d3[6], "frequency: frequency in deg/hr");
    EXPECT_EQ(d3[7], "cfiltn,sfiltn: cosine,sine filtered numbers");
    EXPECT_EQ(d3[8], "amplit: modulus of filtered numbers");
    EXPECT_EQ(d3[10], "     51.5000      5.1500     30.0000      -56.50      -66.75       87.45");
  }
}

// ---- A whole run with the output switched on ----

struct output_run {
  // Windows of 24 hourly data: `starts` are their first data; `even` their
  // running numbers.
  output_run(const std::vector<int32_t>& starts, const std::vector<int32_t>& even, const char* answers = "\n")
      : run(answers), r(sample_record::even(200, 1000.0, 1.0)) {
    for (int k = 1; k <= 200; ++k) r.value(k, 1) = static_cast<float>(30.0 * std::cos(0.5 * k) + k % 5);
    s = test::settings_of(default_bands, 0, 0, 0, 25, 24.0);
    s.ind_filt_output = 1;
    s.t_origin = 1000.0;
    run.f.ctx.dname = "station.dat" + std::string(69, ' ');
    const wave_table waves = test::waves_of({30.0});
    for (std::size_t w = 0; w < starts.size(); ++w) {
      run.call(s, r, waves, window_of(r, starts[w], starts[w] + 23, even[w], static_cast<int32_t>(w) + 1));
      numbers.push_back(run.out.filt_numbers);
      if (w == 0) resp30 = run.out.resp(1, 4, 1);
    }
    run.f.ctx.close_all();
  }
  test::temp_folder dir;
  filter_run run;
  sample_record r;
  filter_settings s;
  std::vector<std::vector<float>> numbers;
  float resp30 = 0.0f;
};

TEST(FiltersFiles, RunWritesEveryFileOnceAndPausesOnce) {
  output_run o({1, 25, 97}, {1, 2, 3});  // a gap of two windows before the third
  const std::string console = o.run.f.console.str();
  EXPECT_EQ(count_of(console, "filters:"), 1);

  const std::vector<std::string> numb = lines_of(test::read_file("filtnumb.dat"));
  ASSERT_EQ(numb.size(), 7u + 4u);
  EXPECT_EQ(numb[2], "station.dat " + date_text(o.run.f.ctx));
  EXPECT_EQ(numbers_of(numb[7])[0], 0.5);   // centre 11.5 h after t_origin: no empty line before
  EXPECT_EQ(numbers_of(numb[8])[0], 1.5);
  EXPECT_EQ(numb[9], "");                    // the gap
  EXPECT_EQ(numbers_of(numb[10])[0], 4.5);
  for (int w = 0; w < 3; ++w) {
    const std::vector<double> v = numbers_of(numb[w < 2 ? 7 + w : 10]);
    ASSERT_EQ(v.size(), 14u);
    for (int f = 0; f <= 12; ++f) EXPECT_NEAR(v[1 + f], o.numbers[w][f], 0.051) << w << " " << f;
  }
  const std::vector<std::string> d3 = lines_of(test::read_file("filnumb3d.dat"));
  EXPECT_EQ(d3.size(), 9u + 3u * 6u);

  // filtcoef.dat: the sine and cosine filters of window 1, which are the Q
  // columns of its design.
  const std::vector<std::string> coef = lines_of(test::read_file("filtcoef.dat"));
  ASSERT_EQ(coef.size(), 2u + 24u);
  EXPECT_EQ(coef[0], "tdays     1.00s     1.00c     2.00s     2.00c     3.00s     3.00c     4.00s     4.00c     5.00s     "
                     "5.00c     6.00s     6.00c");
  EXPECT_EQ(coef[1], "coefficients of all sine/cosine filters " + date_text(o.run.f.ctx));
  std::vector<double> tau;
  for (int i = 0; i < 24; ++i) tau.push_back(i - 11.5);
  const matrix Q = test::gram_schmidt_q(test::design_of(tau, 12.0, 0, default_bands));
  for (int i = 1; i <= 24; ++i) {
    ASSERT_EQ(coef[1 + i].size(), 5u + 12u * 10u);
    const std::vector<double> v = numbers_of(coef[1 + i]);
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(v[0], i - 12.5);
    for (int j = 1; j <= 12; ++j) EXPECT_NEAR(v[j], static_cast<double>(Q(i - 1, j)), 5.1e-5) << i << " " << j;
  }

  // filtspec.dat: 181 rows; at 0 deg/h only filter 0 answers (cosine 1),
  // at 30 deg/h the cosine filter of band 2 answers as its response.
  const std::vector<std::string> spectrum = lines_of(test::read_file("filtspec.dat"));
  ASSERT_EQ(spectrum.size(), 181u);
  for (int f = 0; f <= 180; ++f) {
    ASSERT_EQ(spectrum[static_cast<std::size_t>(f)].size(), 6u + 14u * 7u) << f;
    EXPECT_EQ(numbers_of(spectrum[static_cast<std::size_t>(f)])[0], f);
  }
  const std::vector<double> row0 = numbers_of(spectrum[0]);
  for (int k = 1; k <= 12; ++k) EXPECT_NEAR(row0[k], 0.0, 1e-9) << k;
  EXPECT_EQ(row0[13], 1.0);
  EXPECT_NEAR(row0[14], 0.0, 1e-9);
  EXPECT_NEAR(numbers_of(spectrum[30])[4], o.resp30, 5.1e-4);
  EXPECT_NEAR(o.resp30, std::sqrt(12.0), 1e-5);
}

TEST(FiltersFiles, NoCoefficientFilesUnlessTheFirstEvenWindowIsWindowOne) {
  // Window 1 is not evenly spaced: the first evenly spaced window is window
  // 2, which writes no coefficient files but still asks "filters:".
  output_run o({1, 25, 49}, {0, 1, 2});
  EXPECT_EQ(count_of(o.run.f.console.str(), "filters:"), 1);
  EXPECT_TRUE(std::filesystem::exists("filtnumb.dat"));
  EXPECT_TRUE(std::filesystem::exists("filnumb3d.dat"));
  EXPECT_FALSE(std::filesystem::exists("filtcoef.dat"));
  EXPECT_FALSE(std::filesystem::exists("filtspec.dat"));
}

TEST(FiltersFiles, OutputOffWritesNothingAndAsksNothing) {
  test::temp_folder dir;
  filter_run run("");  // a question would meet the end of keyboard input
  sample_record r = sample_record::even(48, 0.0, 1.0);
  const filter_settings s = test::settings_of(default_bands, 0, 0, 0, 25, 24.0);
  const wave_table waves = test::waves_of({30.0});
  run.call(s, r, waves, window_of(r, 1, 24, 1, 1));
  run.call(s, r, waves, window_of(r, 25, 48, 2, 2));
  run.f.ctx.close_all();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_EQ(run.f.console.str(), "");
}

TEST(FiltersFiles, SpectrumRowsOfThirtyBandsContinueByReversion) {
  // 30 bands (15 .. 450 deg/h) on 10-minute data: 60 band values fill the
  // first line; filter 0's cosine meets the I6 field on the next line and is
  // written as a real six wide, its sine in an F7.3 field.
  test::temp_folder dir;
  filter_run run("\n");
  sample_record r = sample_record::even(144, 0.0, 1.0 / 6.0);
  std::vector<double> bands;
  for (int b = 1; b <= 30; ++b) bands.push_back(15.0 * b);
  filter_settings s = test::settings_of(bands, 0, 0, 0, 145, 24.0);
  s.ind_filt_output = 1;
  run.call(s, r, test::waves_of({30.0}), window_of(r, 1, 144, 1, 1));
  run.f.ctx.close_all();
  const std::vector<std::string> spectrum = lines_of(test::read_file("filtspec.dat"));
  ASSERT_EQ(spectrum.size(), 2u * 181u);
  EXPECT_EQ(spectrum[0].size(), 6u + 60u * 7u);
  EXPECT_EQ(spectrum[1].size(), 6u + 7u);
  EXPECT_EQ(std::atof(spectrum[1].substr(0, 6).c_str()), 1.0);
  EXPECT_NEAR(std::atof(spectrum[1].substr(6).c_str()), 0.0, 1e-9);
  const std::vector<std::string> coef = lines_of(test::read_file("filtcoef.dat"));
  ASSERT_EQ(coef.size(), 2u + 144u);  // 60 coefficients fit one row
  EXPECT_EQ(coef[2].size(), 5u + 60u * 10u);
}

}  // namespace
}  // namespace qor

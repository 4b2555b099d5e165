// Stretches of data that are filled in, not observed: runs of consecutive
// data on an even step that lie on a straight line to within the
// resolution of the values.  A line drawn between two real data and kept
// with the decimals of the record is found with its ends; real records
// (hourly sea level in whole millimetres, the example station, one-minute
// gravity of low noise) give no run as long as a stretch; a curve that is
// locally straight to the resolution is no stretch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data_input/filled_stretches.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using runs_t = std::vector<std::pair<int32_t, int32_t>>;

// Values kept as the text keeps them: rounded to `decimals` decimals, then
// single precision.
float kept(double v, int decimals) {
  const double r = std::pow(10.0, -decimals);
  return static_cast<float>(std::round(v / r) * r);
}

// The longest run (number of data) among the straight runs of at least 3
// data.
int32_t longest(const runs_t& runs) {
  int32_t n = 0;
  for (const auto& [a, b] : runs) n = std::max(n, b - a + 1);
  return n;
}

runs_t runs_of(const std::vector<double>& thr, const std::vector<float>& y, int32_t min_data) {
  double spacing = 0.0;
  const double res = value_resolution(y, &spacing);
  return straight_runs(thr, y, res, spacing, min_data);
}

// Gravity tides of the main waves (nm/s**2), hours t.
double tides(double t) {
  const double speeds[] = {28.9841042, 30.0, 15.0410686, 13.9430356, 28.4397295, 14.9589314};
  const double amps[] = {520.0, 240.0, 370.0, 340.0, 100.0, 120.0};
  double s = 0.0;
  for (int k = 0; k < 6; ++k) s += amps[k] * std::cos(speeds[k] * t * M_PI / 180.0 + k);
  return s;
}

TEST(FilledStretches, ResolutionFromTheValues) {
  struct res_case {
    const char* what;
    std::vector<float> y;
    double resolution;
  };
  const res_case cases[] = {
      {"three decimals near 5000", {kept(4779.555, 3), kept(4964.116, 3), kept(5112.057, 3), kept(5206.99, 3)}, 0.001},
      {"whole millimetres", {1237.0f, 1290.0f, 1301.0f, 1265.0f, 1181.0f}, 1.0},
      {"two decimals", {kept(12.34, 2), kept(-3.5, 2), kept(0.07, 2)}, 0.01},
      {"tens", {120.0f, 4530.0f, -70.0f}, 10.0},
      // Scaled by a factor the values are on no decimal grid: the smallest
      // step between neighbours that differ.
      {"whole units times 1.0234",
       {static_cast<float>(1.0234 * 1000), static_cast<float>(1.0234 * 1001), static_cast<float>(1.0234 * 1003),
        static_cast<float>(1.0234 * 1003)},
       static_cast<double>(static_cast<float>(1.0234 * 1001)) - static_cast<double>(static_cast<float>(1.0234 * 1000))},
  };
  for (const res_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(value_resolution(c.y), c.resolution, 1e-9 * c.resolution);
  }
  // On no decimal grid and no two values differ: the spacing of single
  // precision.
  double spacing = 0.0;
  const std::vector<float> same(5, 1.0f / 3.0f);
  EXPECT_EQ(value_resolution(same, &spacing), spacing);
  EXPECT_EQ(spacing, std::ldexp(1.0, -25));
}

// Noisy hourly tides kept with three decimals, a stretch of them replaced
// by a fill, and the runs found.
TEST(FilledStretches, FillsAreFoundWithTheirEnds) {
  struct fill_case {
    const char* what;
    int32_t from, to;  // the data strictly between them are filled
    int kind;          // 0 the line between them, 1 a constant, 2 a ramp of 0.02 per datum from 5000
    runs_t found;      // with min_filled_data
  };
  const fill_case cases[] = {
      {"22 data on the line between two real data", 100, 123, 0, {{100, 123}}},
      {"10 data on the line: 12 with its ends", 200, 211, 0, {{200, 211}}},
      {"9 data on the line: too short", 200, 210, 0, {}},
      {"a constant, the last value before the gap carried on", 300, 330, 1, {{300, 329}}},
      {"a ramp between real data: the ramp alone", 400, 431, 2, {{401, 430}}},
  };
  std::mt19937 gen(7);
  std::normal_distribution<double> noise(0.0, 3.0);
  const int32_t n = 600;
  std::vector<double> thr(n), v(n);
  for (int32_t i = 0; i < n; ++i) {
    thr[static_cast<std::size_t>(i)] = 1083816.0 + i;
    v[static_cast<std::size_t>(i)] = 5000.0 + tides(i) + noise(gen);
  }
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> w = v;
    const double a = w[static_cast<std::size_t>(c.from)], b = w[static_cast<std::size_t>(c.to)];
    for (int32_t i = c.from + 1; i < c.to; ++i) {
      auto& x = w[static_cast<std::size_t>(i)];
      if (c.kind == 0) x = a + (b - a) * (i - c.from) / (c.to - c.from);
      if (c.kind == 1) x = a;
      if (c.kind == 2) x = 5000.0 + 0.02 * (i - c.from - 1);
    }
    std::vector<float> y(n);
    for (int32_t i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = kept(w[static_cast<std::size_t>(i)], 3);
    EXPECT_EQ(runs_of(thr, y, min_filled_data), c.found);
  }
  // Without a fill the noisy tides give no run of 3.
  std::vector<float> y(n);
  for (int32_t i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = kept(v[static_cast<std::size_t>(i)], 3);
  EXPECT_EQ(runs_of(thr, y, 3), runs_t{});
}

// What is no stretch: a curve whose second differences stay within the
// resolution but which bends away from its chord, a line broken by a
// step of another length, and a line across a value that is not a number.
TEST(FilledStretches, CurvesAndUnevenStepsAreNoStretch) {
  const int32_t n = 60;
  std::vector<double> thr(n);
  std::vector<float> parabola(n), line(n);
  for (int32_t i = 0; i < n; ++i) {
    thr[static_cast<std::size_t>(i)] = 1000.0 + i;
    // Second differences 0.0015: below two units of 0.001; bent by 0.675
    // over the 60 data.
    parabola[static_cast<std::size_t>(i)] = kept(100.0 + 0.00075 * i * i, 3);
    line[static_cast<std::size_t>(i)] = kept(100.0 + 0.137 * i, 3);
  }
  EXPECT_EQ(runs_of(thr, parabola, min_filled_data), runs_t{});
  EXPECT_EQ(runs_of(thr, line, min_filled_data), (runs_t{{0, 59}}));

  // A datum 2 hours after the one before it: the line breaks there into
  // the runs before and after the longer step.
  std::vector<double> uneven = thr;
  for (int32_t i = 30; i < n; ++i) uneven[static_cast<std::size_t>(i)] += 1.0;
  EXPECT_EQ(runs_of(uneven, line, min_filled_data), (runs_t{{0, 29}, {30, 59}}));
  // Steps equal within 1/1800 minute are even.
  std::vector<double> jitter = thr;
  for (int32_t i = 0; i < n; ++i) jitter[static_cast<std::size_t>(i)] += (i % 2) * 1e-6;
  EXPECT_EQ(runs_of(jitter, line, min_filled_data), (runs_t{{0, 59}}));
  // Not a number in the middle.
  std::vector<float> broken = line;
  broken[20] = std::nanf("");
  EXPECT_EQ(runs_of(thr, broken, min_filled_data), (runs_t{{0, 19}, {21, 59}}));
}

// The real hourly sea level at Honolulu, 2010 (whole millimetres): its
// longest straight run is 4 data; a 12-hour gap in it filled with the line
// between the data around it, in whole millimetres, is found.
TEST(FilledStretches, SeaLevelGivesNoStretchAndItsFillIsFound) {
  std::ifstream in(std::string(QOR_SOURCE_DIR) + "/tests/data_input/data/HNL2010.asc");
  ASSERT_TRUE(in.good());
  std::vector<double> thr;
  std::vector<float> y;
  for (double days = 0.0, mm = 0.0; in >> days >> mm;) {
    thr.push_back(std::round(days * 24.0 * 60.0) / 60.0);  // the hours to the minute
    y.push_back(static_cast<float>(mm));
  }
  ASSERT_EQ(y.size(), 8760u);
  EXPECT_EQ(value_resolution(y), 1.0);
  EXPECT_EQ(runs_of(thr, y, min_filled_data), runs_t{});
  EXPECT_EQ(longest(runs_of(thr, y, 3)), 4);

  const int32_t from = 5000, to = 5013;
  const double a = y[from], b = y[to];
  for (int32_t i = from + 1; i < to; ++i)
    y[static_cast<std::size_t>(i)] = static_cast<float>(std::round(a + (b - a) * (i - from) / (to - from)));
  const runs_t found = runs_of(thr, y, min_filled_data);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_LE(found[0].first, from);
  EXPECT_GE(found[0].second, to);
  EXPECT_LE(found[0].second - found[0].first + 1, to - from + 1 + 2);
}

// One year of one-minute gravity tides with 0.1 nm/s**2 of white noise,
// kept with two decimals: straight runs of up to 7 data, none of 12.
TEST(FilledStretches, OneMinuteGravityOfLowNoiseGivesNoStretch) {
  std::mt19937 gen(11);
  std::normal_distribution<double> noise(0.0, 0.1);
  const int32_t n = 525600;
  std::vector<double> thr(n);
  std::vector<float> y(n);
  for (int32_t i = 0; i < n; ++i) {
    thr[static_cast<std::size_t>(i)] = 1083816.0 + i / 60.0;
    y[static_cast<std::size_t>(i)] = kept(tides(i / 60.0) + noise(gen), 2);
  }
  EXPECT_NEAR(value_resolution(y), 0.01, 1e-12);
  const runs_t runs = runs_of(thr, y, 3);
  EXPECT_GE(longest(runs), 5);
  EXPECT_LT(longest(runs), min_filled_data - 2);
}

// The report of FIND_FILLED_STRETCHES over the blocks of two files, the
// question, the record of the stretches and the windows that hold them.
struct report_fixture {
  option_state st;
  data_series ds;
  report_fixture(int32_t weights_mode) {
    st.rec.nm_files = 2;
    st.rec.ind_weights_mode = weights_mode;
    st.rec.data_files[0] = "data\\a.dat";
    st.rec.data_files[1] = "data\\b.dat";
    for (auto& name : st.rec.data_files) name.resize(80, ' ');
    // File 1: 48 hourly data from 2004-01-01 00h in one block, 2004-01-01
    // 05h to 18h on a line; file 2: 48 data from 2004-01-05 00h in two
    // blocks of 24, the second block's 2004-01-06 06h to 23h constant.
    ds.allocate(96, 1, 10, 2, 0);
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0.0, 3.0);
    for (int32_t i = 1; i <= 96; ++i) {
      ds.thr(i) = 911640.0 + (i <= 48 ? i - 1 : 96 + i - 49);
      ds.y(i, 1) = kept(5000.0 + tides(i) + noise(gen), 3);
    }
    for (int32_t i = 7; i <= 18; ++i) ds.y(i, 1) = kept(ds.y(6, 1) + (ds.y(19, 1) - ds.y(6, 1)) * (i - 6) / 13.0, 3);
    for (int32_t i = 79; i <= 96; ++i) ds.y(i, 1) = ds.y(79, 1);
    ds.nmdata_all = 96;
    ds.nmblocks = 3;
    ds.block(1, 1) = 1, ds.block(2, 1) = 48;
    ds.block(1, 2) = 49, ds.block(2, 2) = 72;
    ds.block(1, 3) = 73, ds.block(2, 3) = 96;
    ds.file_block(1, 1) = 1, ds.file_block(2, 1) = 1;
    ds.file_block(1, 2) = 2, ds.file_block(2, 2) = 3;
  }
};

const std::string told =
    " data file 1 (data\\a.dat): 14 data from 20040101 050000 to 20040101 180000 on a straight line to 0.001\n"
    " data file 2 (data\\b.dat): 18 data from 20040106 060000 to 20040106 230000 on a straight line to 0.001\n";
const std::string question = " stretches filled in, not observed:\n blank to continue or xxx to stop:  ";

TEST(FilledStretches, ToldOnceEachWithOneQuestion) {
  struct weights_case {
    int32_t mode;
    std::string consequence;
  };
  const weights_case cases[] = {
      {1, "   the time windows that hold them are left out (interval weights)\n"},
      {0, "   they are analysed as the other data (no interval weights)\n"},
      {2, "   they are analysed as the other data (no interval weights)\n"},
  };
  for (const weights_case& c : cases) {
    SCOPED_TRACE(c.mode);
    test::temp_folder dir;
    test::console_fixture fx("\n");
    open_run_log(fx.ctx, "run.dat ");
    report_fixture r(c.mode);
    FIND_FILLED_STRETCHES(fx.ctx, r.st.rec, r.ds);
    EXPECT_EQ(fx.console.str(), told + c.consequence + question);
    ASSERT_EQ(r.ds.filled_stretches.size(), 2u);
    EXPECT_EQ(r.ds.filled_stretches[0].first, 6);
    EXPECT_EQ(r.ds.filled_stretches[0].last, 19);
    EXPECT_EQ(r.ds.filled_stretches[0].file, 1);
    EXPECT_EQ(r.ds.filled_stretches[1].first, 79);
    EXPECT_EQ(r.ds.filled_stretches[1].last, 96);
    EXPECT_EQ(r.ds.filled_stretches[1].file, 2);
    fx.ctx.file(7).flush();
    const std::string log = test::read_file("run.dat");
    EXPECT_NE(log.find("data file 1 (data\\a.dat): 14 data from 20040101 050000 to 20040101 180000"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("stretches filled in, not observed:\n blank to continue or xxx to stop:       \n"),
              std::string::npos)
        << log;

    // Windows that hold a datum of a stretch other than its ends.
    r.ds.allocate_windows(6);
    r.ds.nmwindows = 6;
    const int32_t windows[6][2] = {{1, 6}, {1, 7}, {19, 30}, {18, 40}, {49, 72}, {73, 78}};
    const bool holds[6] = {false, true, false, true, false, false};
    for (int32_t w = 1; w <= 6; ++w) {
      r.ds.window(1, w) = windows[w - 1][0];
      r.ds.window(2, w) = windows[w - 1][1];
      EXPECT_EQ(r.ds.window_holds_filled_data(w), holds[w - 1]) << w;
    }
  }
}

TEST(FilledStretches, AStopAnswerEndsTheRun) {
  test::temp_folder dir;
  test::console_fixture fx("x\n");
  open_run_log(fx.ctx, "run.dat ");
  report_fixture r(1);
  EXPECT_THROW(FIND_FILLED_STRETCHES(fx.ctx, r.st.rec, r.ds), planned_stop);
  EXPECT_NE(fx.console.str().find(question + " stop execution, time used:"), std::string::npos) << fx.console.str();
}

TEST(FilledStretches, NothingToldWithoutAStretch) {
  test::temp_folder dir;
  test::console_fixture fx("");
  open_run_log(fx.ctx, "run.dat ");
  report_fixture r(1);
  for (int32_t i = 1; i <= 96; ++i) r.ds.y(i, 1) = kept(5000.0 + tides(i) + 0.37 * std::sin(7.3 * i), 3);
  FIND_FILLED_STRETCHES(fx.ctx, r.st.rec, r.ds);
  EXPECT_EQ(fx.console.str(), "");
  EXPECT_TRUE(r.ds.filled_stretches.empty());
}

}  // namespace
}  // namespace qor

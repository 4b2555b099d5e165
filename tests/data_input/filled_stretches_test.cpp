// Stretches of data that are filled in, not observed: runs of consecutive
// data on an even step that lie on a straight line to within the
// resolution of the values.  A line drawn between two real data and kept
// with the decimals of the record is found with its ends; real records
// (hourly sea level in whole millimetres, the example station, one-minute
// gravity of low noise) give no run as long as a stretch; a curve that is
// locally straight to the resolution is no stretch.  Records of smooth
// tides stored coarsely (sea level in mm and cm, gravity in whole nm/s**2
// and at 10 s, tilt in 0.1 mas, raw counts) hold many straight runs, but
// the data beside each lie near its line, so none is told; lines, values
// in fewer decimals and missing-value codes written in place of data are
// told, each at the resolution of its own values.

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

// The grid of single values: the coarsest power of ten (times the factor
// applied to them) of which each is a multiple.
TEST(FilledStretches, GridOfOneValue) {
  struct grid_case {
    const char* what;
    float v;
    double factor, grid;
  };
  const grid_case cases[] = {
      {"three decimals", kept(5112.057, 3), 1.0, 0.001},
      {"one decimal", kept(12.3, 1), 1.0, 0.1},
      {"whole units", 2341.0f, 1.0, 1.0},
      {"tens", 2340.0f, 1.0, 10.0},
      {"a missing-value code 99999.000", 99999.0f, 1.0, 1.0},
      {"-9999.00", -9999.0f, 1.0, 1.0},
      {"zero: the coarsest grid tried", 0.0f, 1.0, 1000.0},
      {"three decimals times 1.0234", static_cast<float>(1.0234 * 5112.057), 1.0234, 1.0234e-3},
      {"whole units times 1.0234", static_cast<float>(1.0234 * 2341.0), 1.0234, 1.0234},
      {"a third: on no grid", 1.0f / 3.0f, 1.0, 0.0},
  };
  for (const grid_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(value_grid(c.v, c.factor), c.grid, 1e-9 * c.grid);
  }
}

// Tides of the four main waves (O1, K1, M2, S2) of amplitudes amps, hours t:
// an independent signal, not the program's own catalogue.
double four_waves(double t, const double (&amps)[4]) {
  const double speeds[] = {13.9430356, 15.0410686, 28.9841042, 30.0};
  const double phases[] = {0.3, 1.1, 2.0, 4.1};
  double s = 0.0;
  for (int k = 0; k < 4; ++k) s += amps[k] * std::cos(speeds[k] * t * M_PI / 180.0 + phases[k]);
  return s;
}

struct record_kind {
  const char* what;
  double step_s;     // sampling step, seconds
  double days;
  double offset;     // the level of the record
  double amps[4];    // O1, K1, M2, S2
  double noise;      // white noise (rms)
  double resolution; // of the values as stored
  double factor = 1.0;  // applied after the rounding (a factor of the program)
};

// Records of smooth tides stored coarsely: many straight runs of 12 data
// and more (the smooth tide rounded to its resolution), but the data beside
// every one lie close to its line.
const record_kind coarse_records[] = {
    {"sea level, 1 min, 1 mm, noise 1 mm", 60, 4, 2000, {120, 150, 500, 200}, 1.0, 1.0},
    {"sea level, 1 min, 1 cm, noise-free", 60, 4, 2000, {120, 150, 500, 200}, 0.0, 10.0},
    {"sea level, 6 min, 1 cm, noise 1 mm", 360, 20, 2000, {120, 150, 500, 200}, 1.0, 10.0},
    {"sea level, 15 min, 1 cm, noise-free", 900, 60, 2000, {120, 150, 500, 200}, 0.0, 10.0},
    {"gravity, 1 min, 1 nm/s**2, noise 0.2", 60, 4, 5000, {310, 430, 520, 240}, 0.2, 1.0},
    {"gravity, 10 s, 0.01 nm/s**2, noise 0.01", 10, 1, 5000, {310, 430, 520, 240}, 0.01, 0.01},
    {"tilt, 1 min, 0.1 mas, noise-free", 60, 4, 100, {4, 5, 9.5, 4}, 0.0, 0.1},
    {"raw counts, 1 min, noise 0.3", 60, 4, 31234, {100, 139, 168, 77}, 0.3, 1.0},
    {"sea level, 1 min, 1 cm, times 1.0234 in the program", 60, 4, 2000, {120, 150, 500, 200}, 0.0, 10.0, 1.0234},
};

struct record_data {
  std::vector<double> thr;
  std::vector<float> y;
};

record_data record_of(const record_kind& k, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  const auto n = static_cast<std::size_t>(k.days * 86400.0 / k.step_s);
  record_data r;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * k.step_s / 3600.0;
    const double v = k.offset + 0.01 * t + four_waves(t, k.amps) + k.noise * noise(gen);
    r.thr.push_back(1083816.0 + t);
    r.y.push_back(static_cast<float>(std::round(v / k.resolution) * k.resolution * k.factor));
  }
  return r;
}

TEST(FilledStretches, CoarseRecordsOfSmoothTidesHaveNone) {
  for (const record_kind& k : coarse_records) {
    SCOPED_TRACE(k.what);
    const record_data r = record_of(k, 5);
    const std::vector<own_run> runs = runs_at_own_resolution(r.thr, r.y, k.factor, min_filled_data);
    // The runs the line test alone takes for fills.
    EXPECT_GE(runs.size(), 5u);
    double farthest = 0.0;
    for (const own_run& run : runs) {
      // A run of flat data may lie on a coarser grid than the record.
      EXPECT_GE(run.resolution, (1.0 - 1e-9) * k.resolution * k.factor);
      const beside_test b = distance_beside(r.thr, r.y, run.first, run.last, k.factor);
      EXPECT_FALSE(told_as_filled(b)) << run.first << " .. " << run.last << ": " << b.farthest;
      farthest = std::max(farthest, b.farthest);
    }
    EXPECT_LT(farthest, 0.8 * beside_limit);
  }
}

// Fills in records of those kinds, and in the hourly gravity of three
// decimals with 3 nm/s**2 of noise: each is one run told; in the hourly
// record from the datum before the fill to the one after it, or the filled
// data alone where their values are coarser than the record's (a
// constant, whole units among three decimals).
TEST(FilledStretches, FillsOfCoarseAndFineRecordsAreTold) {
  struct fill_case {
    const char* what;
    record_kind record;
    double from_h, to_h;  // the data strictly between these hours are filled
    int kind;             // 0 the line between the ends, rounded to `decimals`; 1 the constant `code`
    int decimals = 0;
    double code = 0.0;
  };
  const record_kind hourly = {"hourly gravity", 3600, 30, 5000, {310, 430, 520, 240}, 3.0, 0.001};
  const fill_case cases[] = {
      {"half a day in one-minute gravity of 1 nm/s**2", coarse_records[4], 30.0, 42.0, 0, 0},
      {"half a day in one-minute sea level of 1 cm", coarse_records[1], 30.0, 42.0, 0, -1},
      {"6 hours in one-minute tilt of 0.1 mas", coarse_records[6], 30.0, 36.0, 0, 1},
      {"half a day in sea level of 1 cm times 1.0234", coarse_records[8], 30.0, 42.0, 0, -1},
      {"12 hours on the line, three decimals", hourly, 200.0, 213.0, 0, 3},
      {"50 hours in whole units among three decimals", hourly, 300.0, 351.0, 0, 0},
      {"30 hours of 99999.000", hourly, 400.0, 431.0, 1, 0, 99999.0},
      {"30 hours of 0.000", hourly, 400.0, 431.0, 1, 0, 0.0},
      {"30 hours of -9999.00", hourly, 400.0, 431.0, 1, 0, -9999.0},
  };
  for (const fill_case& c : cases) {
    SCOPED_TRACE(c.what);
    record_data r = record_of(c.record, 9);
    const double step_h = c.record.step_s / 3600.0;
    const auto i0 = static_cast<int32_t>(std::lround(c.from_h / step_h));
    const auto i1 = static_cast<int32_t>(std::lround(c.to_h / step_h));
    const double f = c.record.factor;
    const double a = r.y[static_cast<std::size_t>(i0)] / f, b = r.y[static_cast<std::size_t>(i1)] / f;
    const double unit = std::pow(10.0, -c.decimals);
    for (int32_t i = i0 + 1; i < i1; ++i) {
      const double v = c.kind == 1 ? c.code : std::round((a + (b - a) * (i - i0) / (i1 - i0)) / unit) * unit;
      r.y[static_cast<std::size_t>(i)] = static_cast<float>(v * f);
    }
    const std::vector<own_run> told = filled_runs(r.thr, r.y, f, min_filled_data);
    ASSERT_EQ(told.size(), 1u);
    if (c.record.step_s == 3600) {
      // The run of values coarser than their record holds them alone.
      const bool own = c.kind == 1 || c.decimals < 3;
      EXPECT_EQ(told[0].first, own ? i0 + 1 : i0);
      EXPECT_EQ(told[0].last, own ? i1 - 1 : i1);
    } else {
      // In a smooth record of coarse values the line may run on into the
      // data beside it, or lose a few of its end data to them: the run
      // holds nine tenths of the fill, and at most half an hour more.
      EXPECT_GE(std::min(told[0].last, i1) - std::max(told[0].first, i0), 9 * (i1 - i0) / 10);
      EXPECT_GE(told[0].first, i0 - 30);
      EXPECT_LE(told[0].last, i1 + 30);
    }
  }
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

// 25 stretches: the first 20 are listed, then the count of the others,
// then the one question; every stretch is recorded.
TEST(FilledStretches, AtMostTwentyListed) {
  test::temp_folder dir;
  test::console_fixture fx("\n");
  open_run_log(fx.ctx, "run.dat ");
  option_state st;
  st.rec.nm_files = 1;
  st.rec.ind_weights_mode = 1;
  st.rec.data_files[0] = "data\\a.dat";
  st.rec.data_files[0].resize(80, ' ');
  // Hourly data from 2004-01-01 00h: 20 real data, then 25 times a line
  // over 12 data between two real ones and 20 real data.
  const int32_t n = 20 + 25 * 33;
  data_series ds;
  ds.allocate(n, 1, 2, 1, 0);
  std::mt19937 gen(3);
  std::normal_distribution<double> noise(0.0, 3.0);
  for (int32_t i = 1; i <= n; ++i) {
    ds.thr(i) = 911640.0 + (i - 1);
    ds.y(i, 1) = kept(5000.0 + tides(i) + noise(gen), 3);
  }
  for (int32_t k = 0; k < 25; ++k) {
    const int32_t a = 20 + 33 * k, b = a + 13;  // the real ends of the line
    for (int32_t i = a + 1; i < b; ++i) ds.y(i, 1) = kept(ds.y(a, 1) + (ds.y(b, 1) - ds.y(a, 1)) * (i - a) / 13.0, 3);
  }
  ds.nmdata_all = n;
  ds.nmblocks = 1;
  ds.block(1, 1) = 1, ds.block(2, 1) = n;
  ds.file_block(1, 1) = 1, ds.file_block(2, 1) = 1;
  FIND_FILLED_STRETCHES(fx.ctx, st.rec, ds);
  ASSERT_EQ(ds.filled_stretches.size(), 25u);
  EXPECT_EQ(ds.filled_stretches[24].first, 20 + 33 * 24);
  const std::vector<std::string> lines = test::lines_of(fx.console.str());
  ASSERT_EQ(lines.size(), 24u) << fx.console.str();
  for (std::size_t k = 0; k < 20; ++k) EXPECT_NE(lines[k].find(" 14 data from "), std::string::npos) << lines[k];
  EXPECT_EQ(lines[0], " data file 1 (data\\a.dat): 14 data from 20040101 190000 to 20040102 080000 on a straight line to 0.001");
  EXPECT_EQ(lines[20], "   and 5 more stretches of the kind, not listed");
  EXPECT_EQ(lines[21], "   the time windows that hold them are left out (interval weights)");
  EXPECT_EQ(lines[22] + "\n" + lines[23], question);
  fx.ctx.file(7).flush();
  const std::string log = test::read_file("run.dat");
  EXPECT_NE(log.find("  and 5 more stretches of the kind, not listed\n"
                     "  the time windows that hold them are left out (interval weights)\n"
                     "stretches filled in, not observed:\n"),
            std::string::npos)
      << log;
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

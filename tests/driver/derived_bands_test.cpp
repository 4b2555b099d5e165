// The derived settings: the filter band table, the grouped species, the
// fixed waves of the interval weights and the time-variation segments.
// Expected bands are hand arithmetic in degrees per hour (1 cpd = 15 deg/h).

#include <gtest/gtest.h>

#include <vector>

#include "driver/derived_settings.hpp"
#include "option_test_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

using test::option_fixture;

struct opt {
  int32_t code;
  const char* args;
};

constexpr double o1 = 13.9430356067, m2 = 28.9841042469, m3 = 43.4761563704, w4 = 15.5832369344, n2 = 28.4397295455;

struct band_case {
  const char* name;
  std::vector<opt> lines;
  std::vector<double> bands;  // freq_bands(1 .. nmomegas_design)
  int32_t nmomegas;
  int32_t nr_species_max;
};

const band_case band_cases[] = {
    {"no option", {}, {15, 30, 45, 60, 75, 90}, 6, 6},
    {"one band of 0.5 cpd is followed by its double", {{43, "0.5"}}, {7.5, 15, 30, 45, 60, 75, 90}, 7, 6},
    {"1 cpd up to 4 cpd", {{43, "1"}, {45, "4"}}, {15, 30, 45, 60}, 4, 4},
    {"band width 0.5 cpd up to 2 cpd, the upper band kept", {{43, "1"}, {44, "0.5"}, {45, "2"}}, {15, 22.5, 30}, 3, 2},
    {"bands after the first are replaced", {{46, "15"}, {46, "20"}, {46, "25"}}, {15, 30, 45, 60, 75, 90}, 6, 6},
    {"highest band below the second band", {{45, "1.2"}}, {15}, 1, 1},
    {"grouped species smaller than given stay", {{107, "3"}}, {15, 30, 45, 60, 75, 90}, 6, 3},
    {"interval weights, window 24 h: O1", {{12, "1"}}, {15, 30, 45, 60, 75, 90, o1}, 6, 6},
    {"interval weights, window 36 h: O1 M2 M3", {{12, "1"}, {41, "36"}}, {15, 30, 45, 60, 75, 90, o1, m2, m3}, 6, 6},
    {"interval weights, window 48 h: all five",
     {{12, "1"}, {41, "48"}},
     {15, 30, 45, 60, 75, 90, o1, m2, m3, w4, n2},
     6,
     6},
    {"interval weights after two bands", {{114, "1"}, {45, "2"}}, {15, 30, o1}, 2, 2},
};

TEST(DerivedBands, BandTableSpeciesAndFixedWaves) {
  for (const band_case& c : band_cases) {
    SCOPED_TRACE(c.name);
    option_fixture f;
    for (const opt& l : c.lines) f.line(l.code, l.args);
    derive_settings(f.ctx, f.st);
    const options_record& r = f.st.rec;
    EXPECT_EQ(r.nmomegas, c.nmomegas);
    ASSERT_EQ(r.nmomegas_design, static_cast<int32_t>(c.bands.size()));
    for (std::size_t k = 0; k < c.bands.size(); ++k) EXPECT_NEAR(r.freq_bands[k], c.bands[k], 1e-9) << "band " << k + 1;
    EXPECT_EQ(r.nr_species_max, c.nr_species_max);
  }
}

// Band steps so small that 48 bands stay below the highest band.
TEST(DerivedBands, FortyEightBandsAtMost) {
  option_fixture f;
  f.line(44, "0.01");  // 0.15 deg/h
  derive_settings(f.ctx, f.st);
  EXPECT_EQ(f.st.rec.nmomegas, 48);
  EXPECT_NEAR(f.st.rec.freq_bands[47], 15.0 + 47 * 0.15, 1e-9);
  EXPECT_EQ(f.st.rec.nr_species_max, 1);  // int(22.05/15 + 0.5)

  // One band below 10 deg/h whose doubled table does not reach the highest
  // band: the table is made again from the first band at equal steps.
  option_fixture g;
  g.line(43, "0.5");
  g.line(44, "0.01");
  derive_settings(g.ctx, g.st);
  EXPECT_EQ(g.st.rec.nmomegas, 48);
  EXPECT_NEAR(g.st.rec.freq_bands[1], 7.65, 1e-9);
}

TEST(DerivedBands, FirstBandAboveTheHighestStops) {
  option_fixture f("\n");
  f.line(45, "0.5");  // 7.5 deg/h, below the first band of 15
  EXPECT_THROW(derive_settings(f.ctx, f.st), planned_stop);
  EXPECT_NE(f.console.str().find(" the first filter frequency lies above the highest frequency of >F-highest-freq:\n"),
            std::string::npos);
}

// The samples of a window are counted in 32-bit integers: a sampling step
// too small for the window stops with a message naming both options.
TEST(DerivedBands, WindowOfMoreSamplesThanCanBeCountedStops) {
  option_fixture f("\n");
  f.line(10, "0.0000001");
  EXPECT_THROW(derive_settings(f.ctx, f.st), planned_stop);
  EXPECT_NE(f.console.str().find(" a time window of 24 hours holds more samples of 0.0000001 minutes than can be counted"
                                 " (>F-twindow:, >D-SAMPLING STEP:)\n"),
            std::string::npos)
      << f.console.str();
}

TEST(DerivedBands, FixedWavesPast48Stop) {
  option_fixture f("co\n");
  f.line(44, "0.01");
  f.line(12, "1");
  EXPECT_THROW(derive_settings(f.ctx, f.st), planned_stop);  // stops also after "co"
  EXPECT_NE(f.console.str().find(" the filter frequencies and the fixed waves of the interval weights exceed 48\n"),
            std::string::npos);
}

struct segment_case {
  const char* name;
  std::vector<opt> lines;
  int32_t tvseg_length, tvseg_step;  // windows
};

const segment_case segment_cases[] = {
    {"30 days of 24 h windows", {{137, "1 2 3"}, {121, "30"}}, 30, 30},
    {"30 days of 48 h windows", {{137, "1 2 3"}, {41, "48"}, {121, "30"}}, 15, 15},
    {"30 days of 25 h windows, rounded up", {{137, "1 2 3"}, {41, "25"}, {121, "30"}}, 29, 29},
    {"step of 10 days", {{137, "1 2 3"}, {121, "30"}, {122, "10"}}, 30, 10},
    {"step of 1 day in 48 h windows is one window", {{137, "1 2 3"}, {41, "48"}, {121, "30"}, {122, "1"}}, 15, 1},
    // A negative step is refused at its line (it used to become one window
    // without a word): the segments step by their length.
    {"a negative step is refused: the step of the length", {{137, "1 2 3"}, {121, "30"}, {122, "-5"}}, 30, 30},
    {"a step without segments is cleared", {{122, "5"}}, 0, 0},
    // 24 x days plus a window of 1797024 hours (the longest, the whole
    // calendar), summed without overflow.
    {"the longest segments in the longest windows", {{137, "1 2 3"}, {41, "1797024"}, {121, "89478485"}}, 1196, 1196},
};

TEST(DerivedBands, TimeVariationSegmentsInWindows) {
  for (const segment_case& c : segment_cases) {
    SCOPED_TRACE(c.name);
    option_fixture f("\n");  // the question of a refused line
    for (const opt& l : c.lines) f.line(l.code, l.args);
    derive_settings(f.ctx, f.st);
    EXPECT_EQ(f.st.rec.tvseg_length, c.tvseg_length);
    EXPECT_EQ(f.st.rec.tvseg_step, c.tvseg_step);
  }
}

}  // namespace
}  // namespace qor

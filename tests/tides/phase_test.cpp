// PHASE: call protocol, per-wave amplitudes and phases, recursion.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"
#include "tide_support.hpp"

namespace qor {
namespace {

using test::catalogue_line;
using test::join_lines;
using test::tide_run;

constexpr double rad = 3.141592653589793 / 180.0;
const double t0 = 1000000.5;  // 2014-01-29 16:30 (absolute hours)

// The eight waves come in this order, and the tests index them by it: wave 2 is D3 (index 1), wave
// 3 is O1 (index 2), wave 6 is M2 (index 5) and wave 8 is M3 (index 7).
std::string small_catalogue() {
  return join_lines({test::line_MF, test::line_D3, test::line_O1, test::line_K1, test::line_N2, test::line_M2,
                     test::line_S2, test::line_M3});
}

// Gives the phase of wave n (1-based) in degrees in [0, 360) from atan2 of the sine and cosine
// parts. For example, ac = 0 and as = -1 give atan2 = -90 degrees, which becomes 270.
double phase_of(const wave_table& w, int n) {
  double p = std::atan2(w.as_waves[n - 1], w.ac_waves[n - 1]) / rad;
  return p < 0 ? p + 360 : p;
}

// A counter of 0 after a call marks a recomputation. The expected calls 1, 102 and 203 are 101
// apart, so with this setup nm_recursion + 1 calls pass between recomputations.
TEST(PhaseProtocol, RecomputesEveryNmRecursionPlusOneCalls) {
  tide_run run(small_catalogue());
  run.nr_recursion_step = 0;  // the first call recomputes whatever the counter says
  std::vector<int> recomputed;
  for (int call = 1; call <= 250; ++call) {
    run.call(t0 + call, 1.0);
    if (run.nr_recursion_step == 0) recomputed.push_back(call);
  }
  EXPECT_EQ(recomputed, (std::vector<int>{1, 102, 203}));
}

// Index 1 of a station row is the latitude, and index 5 is the data kind. The third argument of
// call selects the data file, and with it the station row.
TEST(PhaseProtocol, NewFileNegativeCounterAndForcedRecomputation) {
  tide_run run(small_catalogue());
  run.stations.push_back({-10.0, 30.0, 0.0, 0.0, 0.0, 1.0});
  run.call(t0);
  run.call(t0 + 1);
  EXPECT_EQ(run.nr_recursion_step, 1);
  const double amp_file1 = run.waves.amp_waves[5];

  // A different station latitude changes the geodetic factor, so the M2 amplitude (index 5) must
  // differ from file 1.
  run.call(t0 + 2, 1.0, 2);  // a new data file: restart with its station
  EXPECT_EQ(run.nr_recursion_step, 0);
  EXPECT_NE(run.waves.amp_waves[5], amp_file1);
  run.call(t0 + 3, 1.0, 2);
  EXPECT_EQ(run.nr_recursion_step, 1);

  // Forced recomputation without a restart: the station is not read again.
  run.stations[1][1] = 60.0;
  const double amp_file2 = run.waves.amp_waves[5];
  // A counter above nm_recursion + 1 forces a recomputation without a restart. The changed
  // latitude of 60 is not read, so M2 keeps its file-2 amplitude to within 1e-6 of itself.
  run.nr_recursion_step = run.ts.nm_recursion + 2;
  run.call(t0 + 4, 1.0, 2);
  EXPECT_EQ(run.nr_recursion_step, 0);
  EXPECT_NEAR(run.waves.amp_waves[5], amp_file2, 1e-6 * amp_file2);

  // A negative counter restarts: the new latitude is used.
  run.nr_recursion_step = -1;
  run.call(t0 + 5, 1.0, 2);
  EXPECT_EQ(run.nr_recursion_step, 0);
  EXPECT_GT(std::fabs(run.waves.amp_waves[5] - amp_file2), 0.1);
}

// The first ordinary call writes no geodcoeff.dat. Each restart forced by a counter of -1 then
// adds one row, giving the header plus rows for latitudes 10 and 11.
TEST(PhaseProtocol, NegativeCounterWritesGeodcoeffDat) {
  tide_run run(small_catalogue());
  std::filesystem::create_directories("b");
  run.f.ctx.fname_out = pad("b/", 80);
  run.f.ctx.nr_fname_pos = 3;
  run.call(t0);
  EXPECT_FALSE(std::filesystem::exists("b/geodcoeff.dat"));
  for (double lat : {10.0, 11.0}) {
    run.stations[0][1] = lat;
    run.nr_recursion_step = -1;
    run.call(t0);
  }
  // The output must be flushed and closed before the file is read back.
  run.f.ctx.close_all();
  const auto lines = test::lines_of(test::read_file("b/geodcoeff.dat"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "     latit    GLP2      GLP3        GD2       GD3       GSD2      GSD3");
  geodetic_coefficients gc;
  station_row row = {0, 11.0, 180.0, 0, 0, 1};
  // Computes the coefficients independently for latitude 11. The expected row is four fields of
  // %10.3f built from them, and it must match the last line exactly.
  GEODCO(1, row, gc, 0, 0, 1, 1);
  char expect[80];
  std::snprintf(expect, sizeof expect, "%10.3f%10.3f%10.3f%10.3f", 11.0, gc.geod_coef(2, 0) * 0.156303,
                gc.geod_coef(2, 0) * 0.082569, gc.geod_coef(3, 0) * 0.00466);
  EXPECT_EQ(lines[2], expect);
}

// After nm_recursion recursive steps, a forced recomputation at the same epoch must agree within
// 2e-5 times each amplitude. The test repeats this for quarter-hour, hourly and daily steps.
TEST(PhaseRecursion, StaysWithinSinglePrecisionOfARecomputation) {
  for (double tstep : {1.0, 0.25, 24.0}) {
    tide_run run(small_catalogue());
    run.call(t0, tstep);
    for (int k = 1; k <= run.ts.nm_recursion; ++k) run.call(t0 + k * tstep, tstep);
    // The counter equals nm_recursion exactly, so an ordinary next call would recompute at a later
    // time. Setting nm_recursion + 2 instead recomputes at the epoch of the last recursive step.
    ASSERT_EQ(run.nr_recursion_step, run.ts.nm_recursion);
    const auto ac = run.waves.ac_waves, as = run.waves.as_waves;
    run.nr_recursion_step = run.ts.nm_recursion + 2;
    run.call(t0 + run.ts.nm_recursion * tstep, tstep);
    ASSERT_EQ(run.nr_recursion_step, 0);
    for (int n = 1; n <= run.waves.nmwaves; ++n) {
      const double amp = run.waves.amp_waves[n - 1];
      EXPECT_NEAR(ac[n - 1], run.waves.ac_waves[n - 1], 2e-5 * amp) << "wave " << n << " step " << tstep;
      EXPECT_NEAR(as[n - 1], run.waves.as_waves[n - 1], 2e-5 * amp) << "wave " << n << " step " << tstep;
    }
  }
}

// Seven half-hour steps must advance each phase by 3.5 h times the speed in deg/h. For M2 that is
// 28.98410424 x 3.5 = 101.44 degrees. Amplitudes and speeds stay bit for bit.
TEST(PhaseRecursion, AdvancesEachWaveBySpeedTimesStep) {
  tide_run run(small_catalogue());
  run.call(t0, 0.5);
  const auto w0 = run.waves;
  for (int k = 1; k <= 7; ++k) run.call(t0 + 0.5 * k, 0.5);
  for (int n = 1; n <= run.waves.nmwaves; ++n) {
    const double expect = std::fmod(phase_of(w0, n) + 7 * 0.5 * w0.wangv_waves[n - 1], 360.0);
    // std::remainder folds the difference into [-180, 180], so a wrap through 360 does not count
    // as an error.
    EXPECT_NEAR(std::remainder(phase_of(run.waves, n) - expect, 360.0), 0.0, 2e-4) << n;
    EXPECT_EQ(run.waves.amp_waves[n - 1], w0.amp_waves[n - 1]);
    EXPECT_EQ(run.waves.wangv_waves[n - 1], w0.wangv_waves[n - 1]);
  }
}

// A recursion step turns the waves of its range and no other; a range past
// the list ends with the list, an empty range turns nothing.
TEST(PhaseRecursion, TurnsTheWavesOfItsRangeOnly) {
  // Each row holds the range passed to advance_waves and the wave numbers expected to turn.
  struct row {
    int32_t first, last, turned_first, turned_last;
  };
  // Range -2..2 is cut to 1..2, and 7..2150 ends at wave 8. Range 6..5 is empty, and its expected
  // range 0..-1 matches no wave.
  for (const row& r : std::vector<row>{{3, 5, 3, 5}, {1, 8, 1, 8}, {-2, 2, 1, 2}, {7, 2150, 7, 8}, {6, 5, 0, -1}}) {
    tide_run run(small_catalogue());
    run.call(t0, 1.0);
    const auto w0 = run.waves;
    advance_waves(run.waves, r.first, r.last);
    for (int n = 1; n <= run.waves.nmwaves; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      const bool turned = n >= r.turned_first && n <= r.turned_last;
      const double t = w0.ac_waves[i], s = w0.as_waves[i];
      // The expected value is one rotation by (cr, sr) in double from the stored values, rounded
      // to float. EXPECT_EQ then demands exactly that arithmetic.
      const float ac = turned ? static_cast<float>(t * w0.cr_waves[i] - s * w0.sr_waves[i]) : w0.ac_waves[i];
      const float as = turned ? static_cast<float>(s * w0.cr_waves[i] + t * w0.sr_waves[i]) : w0.as_waves[i];
      EXPECT_EQ(run.waves.ac_waves[i], ac) << "wave " << n << " range " << r.first << ".." << r.last;
      EXPECT_EQ(run.waves.as_waves[i], as) << "wave " << n << " range " << r.first << ".." << r.last;
    }
  }
}

// At this epoch each speed must equal the value derived from the rates to 1e-7 deg/h, in catalogue
// order.
TEST(PhaseWaves, SpeedsAreRecomputedFromTheRates) {
  tide_run run(small_catalogue());
  run.call(876588.0);
  const double expect[] = {1.09803304, 13.93618738, 13.94303560, 15.04106864, 28.43972953, 28.98410424,
                           30.00000000, 43.47615636};
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(run.waves.wangv_waves[n - 1], expect[n - 1], 1e-7) << n;
}

// The three lines differ only in amplitude: +1000, -1000 and 0. They are checked for data kinds 1,
// 2 and 8.
TEST(PhaseWaves, NominalAmplitudeAndSignOfTheCatalogueAmplitude) {
  const std::string pos = catalogue_line(1, {2, 0, 0, 0, 0, 0, 0, 0}, "P", 1000, 2, 0, 0, 28.98);
  const std::string neg = catalogue_line(2, {2, 0, 0, 0, 0, 0, 0, 0}, "N", -1000, 2, 0, 0, 28.98);
  const std::string zero = catalogue_line(3, {2, 0, 0, 0, 0, 0, 0, 0}, "Z", 0, 2, 0, 0, 28.98);
  for (int kind : {1, 2, 8}) {
    tide_run run(join_lines({pos, neg, zero}));
    run.stations[0][5] = kind;
    run.call(t0);
    const auto& w = run.waves;
    EXPECT_GT(w.amp_waves[1], 0.0);
    EXPECT_DOUBLE_EQ(w.amp_waves[0], w.amp_waves[1]);
    // A negative catalogue amplitude keeps a positive amplitude and moves the phase by 180
    // degrees, in both the current phase and phase0.
    EXPECT_NEAR(std::remainder(phase_of(w, 2) - phase_of(w, 1) - 180.0, 360.0), 0.0, 1e-4);
    EXPECT_NEAR(w.phase0_waves[1], std::fmod(w.phase0_waves[0] + 180.0, 360.0), 1e-3);
    EXPECT_DOUBLE_EQ(w.amp_waves[2], kind == 2 ? 0.1 : 1.0);  // 0.1 times the unit factor
  }
}

// dres is the resonance value at D3's speed. With use_pot3 = 1 and ind_pot3 = 0, D3 scales by
// 1.07/dres against a run with both switches off, while O1 and M3 stay unchanged.
TEST(PhaseWaves, ResonanceRatioOnlyForDiurnalDegreeThreeAndFour) {
  // Waves: MF, D3 (degree-3 diurnal), O1, ...
  struct switch_case { int use_pot3, ind_pot3; double d3_factor; };
  double dres = 0.0;
  NMOLOD(dres, 13.93618738, 1);
  const switch_case cases[] = {
      {1, 0, 1.07 / dres},  // degree ratio 1.07/1.1575 times the resonance ratio 1.1575/delta_res
      {0, 0, 1.0},
      {1, 1, 1.0},          // degree-3 waves in groups of their own
  };
  tide_run base_run(small_catalogue());
  base_run.ts.use_pot3 = 0;
  base_run.ts.use_pot4 = 0;
  base_run.call(t0);
  for (const auto& c : cases) {
    tide_run run(small_catalogue());
    run.ts.use_pot3 = c.use_pot3;
    run.ts.ind_pot3 = c.ind_pot3;
    run.ts.use_pot4 = 0;
    run.call(t0);
    EXPECT_NEAR(run.waves.amp_waves[1] / base_run.waves.amp_waves[1], c.d3_factor, 1e-5) << c.use_pot3 << c.ind_pot3;
    EXPECT_DOUBLE_EQ(run.waves.amp_waves[2], base_run.waves.amp_waves[2]);  // O1, degree 2
    // M3 (degree 3, order 3): the (3,3) coefficient carries no ratio at all.
    EXPECT_DOUBLE_EQ(run.waves.amp_waves[7], base_run.waves.amp_waves[7]);
  }
}

// A diurnal degree-3 wave at the speed where the resonance factor is 0
// (just below the free core nutation): "deltath:" and the continue/stop
// question; a blank answer goes on and the wave keeps its amplitude
// without the ratio of the resonance factors (no division by 0), any other
// answer ends the run.
TEST(PhaseWaves, ResonanceFactorZeroAsksAndKeepsTheFactorWithoutTheRatio) {
  // The root of NMOLOD for gravity between K1 and the pole of the model.
  double lo = 15.04106864, hi = 15.04106864 * 1.00214;
  // Bisection keeps lo where d > 0 and hi otherwise. After 200 halvings the interval is at double
  // resolution, and the assertion below checks |d| < 1e-10 at lo.
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2.0;
    double d = 0.0;
    NMOLOD(d, mid, 1);
    (d > 0.0 ? lo : hi) = mid;
  }
  double d_root = 1.0;
  NMOLOD(d_root, lo, 1);
  ASSERT_LT(std::fabs(d_root), 1e-10);

  // Each string is fed as console input to the stop question. The blank line goes on, and "x"
  // makes recompute_waves throw planned_stop.
  for (const char* answer : {"\n", "x\n"}) {
    SCOPED_TRACE(answer);
    tide_run run(small_catalogue(), answer);
    run.ts.use_pot3 = 1;
    run.ts.ind_pot3 = 0;
    run.ts.use_pot4 = 0;
    run.call(t0);
    ASSERT_EQ(run.waves.kdeg_waves[1], 3);
    // Wave 2 (D3) turned into a wave of argument numbers (1, 0, ...) whose
    // speed, the rate of tau over 24 hours, is the root.
    for (int j = 2; j <= 8; ++j) run.waves.iarg(2, j) = 0;
    run.st.rate_astro[0] = 24.0 * lo;
    // Only the console output written after this length is compared, so earlier prompts do not
    // matter.
    const std::size_t before = run.f.console.str().size();
    const auto recompute = [&run] { recompute_waves(run.f.ctx, run.ts, run.waves, run.st, phase_at(t0, 2, 2, 1.0, 1)); };
    if (std::string(answer) != "\n") {
      EXPECT_THROW(recompute(), planned_stop);
      continue;
    }
    recompute();
    EXPECT_EQ(run.f.console.str().substr(before), " deltath:\n blank to continue or xxx to stop:  ");
    const wave_record& rec = run.st.records[1];
    // The amplitude is the catalogue amplitude plus rate times tcent_mid, times geod_coef(3,1)
    // times 10, with no resonance ratio. It is taken as an absolute value because the sign goes
    // into the phase.
    const double expected = (rec.amplitude + rec.rate * run.st.tcent_mid) * run.st.geo.geod_coef(3, 1) * 10.0;
    EXPECT_TRUE(std::isfinite(run.waves.amp_waves[1]));
    EXPECT_NEAR(run.waves.amp_waves[1], std::fabs(expected), 1e-12 * std::fabs(expected));
  }
}

// Each case gives ind_theosig, bands in deg/h, per-band pairs of (amplitude divisor, phase value),
// the expected M2 and O1 amplitude ratios and the M2 phase shift. With factor (1.25, 10), M2 at
// 28.98 deg/h gets 1/1.25 of its amplitude and moves by -10 degrees.
TEST(PhaseWaves, AprioriBandsAndTheTheoreticalSignalMode) {
  struct band_case { int ind_theosig; std::vector<std::array<double, 2>> bands, factors; double m2, o1; double m2_shift; };
  const band_case cases[] = {
      {0, {}, {}, 1.0, 1.0, 0.0},
      {1, {}, {}, 1.0, 1.0, 0.0},                                       // no band: every wave counts
      {1, {{28.9, 29.1}}, {{1.25, 10.0}}, 1.0 / 1.25, 0.0, -10.0},      // outside every band: amplitude 0
      {0, {{28.9, 29.1}}, {{1.25, 10.0}}, 1.0 / 1.25, 1.0, -10.0},
      {0, {{28.9, 29.1}, {13.0, 30.0}}, {{0.0, 0.0}, {2.0, -5.0}}, 0.0, 0.5, 0.0},  // factor 0 removes the wave
  };
  tide_run plain(small_catalogue());
  plain.call(t0);
  for (const auto& c : cases) {
    tide_run run(small_catalogue());
    run.ts.ind_theosig = c.ind_theosig;
    run.ts.wdkcor = c.bands;
    run.ts.dkcor = c.factors;
    run.call(t0);
    // With ind_theosig = 1 and a band given, O1 outside it drops to 0. With ind_theosig = 0 it
    // keeps its amplitude.
    EXPECT_NEAR(run.waves.amp_waves[5], plain.waves.amp_waves[5] * c.m2, 1e-9);
    EXPECT_NEAR(run.waves.amp_waves[2], plain.waves.amp_waves[2] * c.o1, 1e-9);
    // A wave of amplitude 0 has no defined phase, so its phase is checked only when the amplitude
    // is positive.
    if (c.m2 > 0) {
      EXPECT_NEAR(std::remainder(phase_of(run.waves, 6) - phase_of(plain.waves, 6) - c.m2_shift, 360.0), 0.0, 1e-3);
    }
    EXPECT_EQ(run.waves.phase0_waves[5], plain.waves.phase0_waves[5]);  // taken before the band phase
  }
}

// phase0 is set on the run's first computation. Neither a restart for another file nor a counter
// of -1 changes it.
TEST(PhaseWaves, FirstPhasesAreThoseOfTheRunsFirstComputation) {
  tide_run run(small_catalogue());
  run.stations.push_back({-100.0, -30.0, 0.0, 0.0, 0.0, 1.0});
  run.call(t0);
  const auto phase0 = run.waves.phase0_waves;
  for (int n = 1; n <= run.waves.nmwaves; ++n) EXPECT_NEAR(phase0[n - 1], phase_of(run.waves, n), 1e-3);
  run.call(t0 + 1);
  run.call(t0 + 500.0, 1.0, 2);  // restart for data file 2
  run.nr_recursion_step = -1;
  run.call(t0 + 900.0, 1.0, 2);
  EXPECT_EQ(run.waves.phase0_waves, phase0);
}

// Index 0 of a station row is the longitude, negative to the east. Station 2 lies 10 degrees east
// of station 1, so tau is 10 degrees larger there.
TEST(PhaseWaves, HourAngleFollowsTheLongitude) {
  tide_run run(small_catalogue());
  run.stations[0][0] = 0.0;
  run.stations.push_back({-10.0, 48.6, 180.0, 0.0, 0.0, 1.0});  // 10 degrees east
  run.call(t0);
  const double tau0 = run.st.arg_astro[0];
  run.call(t0, 1.0, 2);
  EXPECT_NEAR(std::remainder(run.st.arg_astro[0] - tau0 - 10.0, 360.0), 0.0, 1e-9);
  // M2 turns by 2 x 10 degrees.
  run.stations.push_back({0.0, 48.6, 180.0, 0.0, 0.0, 1.0});
  run.call(t0, 1.0, 3);
  const double m2_at_0 = phase_of(run.waves, 6);
  run.call(t0, 1.0, 2);
  EXPECT_NEAR(std::remainder(phase_of(run.waves, 6) - m2_at_0 - 20.0, 360.0), 0.0, 1e-3);
}

// With normalisation, wave 1 rotates by group 1's (cos 30, sin 30), which turns its phase by -30
// degrees. Wave 2 has group 0, wave 3 a group past the table, and waves 5 to 8 lie beyond
// rotgroup_of_wave, so these keep their values. Wave 4 has group 1 and changes.
TEST(PhaseWaves, NormalisationRotation) {
  tide_run plain(small_catalogue());
  plain.call(t0);
  tide_run run(small_catalogue());
  run.ts.ind_normalization = 1;
  run.ts.rot_groups = {{std::cos(30 * rad), std::sin(30 * rad)}};
  run.waves.rotgroup_of_wave = {1, 0, 2, 1};  // wave 3 names a group outside the table; waves 5.. lie beyond it
  run.call(t0);
  const double ac = plain.waves.ac_waves[0], as = plain.waves.as_waves[0];
  EXPECT_NEAR(run.waves.ac_waves[0], ac * std::cos(30 * rad) + as * std::sin(30 * rad), 1e-5);
  EXPECT_NEAR(run.waves.as_waves[0], as * std::cos(30 * rad) - ac * std::sin(30 * rad), 1e-5);
  for (int n : {2, 3, 5, 6, 7, 8}) {
    EXPECT_EQ(run.waves.ac_waves[n - 1], plain.waves.ac_waves[n - 1]) << n;
    EXPECT_EQ(run.waves.as_waves[n - 1], plain.waves.as_waves[n - 1]) << n;
  }
  EXPECT_NE(run.waves.ac_waves[3], plain.waves.ac_waves[3]);
}

// The catalogue wave and the added 22.5 deg/h group both take phase = thr_j2000 x speed mod 360.
// The catalogue speed 0.0411 is kept exactly as given.
TEST(PhaseWaves, WavesGivenByTheirFrequencyTurnWithTimeSinceJ2000) {
  tide_run run(join_lines({test::line_M2, catalogue_line(2, {0, 0, 1, 0, 0, 0, 0, 0}, "A", 5000, 2, 0, 0, 0.0411)}));
  run.ts.wangv_added_groups = {22.5};
  run.ts.name_added_groups = {"NT"};
  run.ts.nm_added_groups = 1;
  run.call(t0);
  for (int n : {2, 3}) {
    const double speed = run.waves.wangv_waves[n - 1];
    const double expect = std::fmod(run.st.thr_j2000 * speed, 360.0);
    EXPECT_NEAR(std::remainder(phase_of(run.waves, n) - expect, 360.0), 0.0, 1e-3) << n;
  }
  EXPECT_EQ(run.waves.wangv_waves[1], 0.0411);
}

// The message names the data file without its trailing blank. The blank answer then ends the run
// with planned_stop.
TEST(PhaseWaves, DataKindWithoutCoefficientsStopsWithAMessage) {
  tide_run run(small_catalogue(), "\n");  // Enter at the stop question ends the run
  run.stations[0][5] = 5;
  run.ts.data_file_names = {"C:\\data\\bfo.dat "};
  EXPECT_THROW(run.call(t0), planned_stop);
  const std::string out = run.f.console.str();
  EXPECT_NE(out.find("data file 1 (C:\\data\\bfo.dat): data kind 5 (ZZZZ) has no geodetic coefficients"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(">the execution will stop"), std::string::npos);
}

// Answering "co" continues the run. Every amplitude becomes 0, and no cosine part is NaN.
TEST(PhaseWaves, DataKindWithoutCoefficientsContinuedGivesZeroAmplitudes) {
  tide_run run(small_catalogue(), "co\n");
  run.stations[0][5] = 6;
  run.call(t0);
  for (int n = 1; n <= run.waves.nmwaves; ++n) {
    EXPECT_EQ(run.waves.amp_waves[n - 1], 0.0);
    EXPECT_FALSE(std::isnan(run.waves.ac_waves[n - 1]));
  }
}

}  // namespace
}  // namespace qor

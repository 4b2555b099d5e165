// The all-tides and graphics files: line layouts against gfortran 12, the
// passes in which each part is written, and the round trip through the
// reader of the stand-alone prediction.

#include "results/all_tides_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <random>

#include "analysis/obs_equations.hpp"
#include "analysis/setup_support.hpp"
#include "analysis/solve_passes.hpp"
#include "driver/standalone_prediction.hpp"
#include "outdelka_files_support.hpp"
#include "results/outdelka_files.hpp"
#include "shared/io.hpp"

namespace qor {
namespace {

using test::files_run;
using test::lines_of;
using test::out_file;
using test::temp_folder;

// ---- Line layouts (expected texts written by gfortran 12,
// tests/results/gfortran/outdelka_files_cases.f90) ----

all_tides_wave_values m2_wave(int32_t nr, double amplitude, double msd, double phase) {
  all_tides_wave_values v;
  v.nr = nr;
  v.doodson = "255-555  ";
  v.name = "M2  ";
  v.speed = 28.9841042;
  // Speed in degrees per hour over 15 gives cycles per day (360 / 24 = 15): 28.9841042 / 15 =
  // 1.932273613, the freq_cpd field of the expected rows. Dividing by 24 gives 0.080511401 cycles
  // per hour.
  v.freq_cpd = v.speed / 15.0;
  v.freq_cph = v.freq_cpd / 24.0;
  v.amplitude = amplitude;
  v.msd_ampl = msd;
  v.phase = phase;
  return v;
}

// In the grf row, the columns after amplitude and MSD are 1.96 * msd, 3 * msd and the square roots
// of amplitude, 1.96 * msd and 3 * msd: 733.1030 gives 27.0759, and 0.1517 gives 0.2973, 0.4550,
// 0.5452 and 0.6745. A negative amplitude therefore prints NaN in the three root columns.
TEST(AllTidesLines, AgainstGfortran) {
  // Amplitude factor times the M2 catalogue amplitude, times 1000: 1.16012 * 0.63192 * 1e3 =
  // 733.1030304, and 0.00024 * 0.63192 * 1e3 = 0.1516608. These are the amplitude and MSD fields
  // the expected rows print.
  const double a = 1.16012 * 0.63192 * 1e3, m = 0.00024 * 0.63192 * 1e3;
  const double w = 28.9841042, cpd = w / 15.0;
  // The mean of a group's two frequency limits in degrees per hour, converted to cycles per day:
  // (28.43973 + 28.98410) / 30 = 1.914127. It is computed in float, as the graphics row expects,
  // and printed as 1.91413.
  const float fm = (28.43973F + 28.98410F) / 30.0F;
  // Wave number 7 with zero values: the deltagra rows print only its number, speed and cycles per
  // day, plus the delta and limit values passed to them.
  all_tides_wave_values d7 = m2_wave(7, 0.0, 0.0, 0.0);
  struct row {
    const char* what;
    std::string got;
    const char* expected;
  } rows[] = {
      {"wave row", all_tides_out_row(m2_wave(12, a, m, 330.0)),
       "   12 255-555   M2    1.932273613  0.080511401  733.103030  0.151661 330.0000\n"},
      {"grf row", all_tides_grf_row(m2_wave(12, a, m, 330.0)),
       "   12  1.932273613  0.080511401  733.1030    0.1517    0.2973    0.4550   27.0759    0.5452    0.6745 255-555  "
       " M2  \n"},
      {"touching fields", all_tides_out_row(m2_wave(1234, 12345.678901, 123.456789, 0.25)),
       " 1234 255-555   M2    1.932273613  0.08051140112345.678901123.456789   0.2500\n"},
      {"negative amplitude", all_tides_grf_row(m2_wave(3, -0.5, -0.01, 0.0)),
       "    3  1.932273613  0.080511401   -0.5000   -0.0100   -0.0196   -0.0300       NaN       NaN       NaN 255-555  "
       " M2  \n"},
      {"band lines", all_tides_band_lines(2.0, 2.345678),
       " ------------------------------------------------------------------------------\n"
       "  results at filter frequency  2.000 cpd with MSD of unit weight =   2.35\n"
       " ------------------------------------------------------------------------------\n"},
      {"origin lines", all_tides_out_origin(902880.0, -11.617, 0.0),
       "                           at time origine: 2003 01 01 00\n"
       "                             and longitude:  11.617\n"
       "drift constant to be added at prediction: *       0.000\n"
       "  Nr Doodson  Darwin    freq_cpd     freq_cph   amplitude  msd_ampl    phase\n"},
      {"deltagra bar", deltagra_row(d7, "M2", 1.16012, 1.16012, 1.16012 - 2.0 * 0.00024, 1.16012 + 2.0 * 0.00024),
       "    7      28.984       1.932  M2       1.1601   1.1601   1.1596   1.1606\n"},
      {"deltagra wave", deltagra_row(d7, "M2", 1.16012), "    7      28.984       1.932  M2       1.1601\n"},
      {"graphics row", graphics_row(fm, "M2", 512.3456, 0.1234, 1.16012, 0.00024, true),
       "   1.91413 M2    512.346    0.242    0.370   1.16012   1.15965   1.16059\n"},
      {"graphics unit amplitude", graphics_row(fm, "M2", 512.3456, 0.1234, 1.16012, 0.00024, false),
       "   1.91413 M2    512.346    0.242    0.370\n"},
  };
  // The helper derives freq_cpd with the same division as cpd here, so exact equality holds.
  EXPECT_EQ(d7.freq_cpd, cpd);
  for (const row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
}

TEST(AllTidesLines, Heads) {
  EXPECT_EQ(all_tides_out_head(), "   Nr Doodson  Darwin    freq_cpd     freq_cph   amplitude  msd_ampl    phase\n");
  const auto grf = lines_of(all_tides_grf_head());
  // Fifteen numeric lines come before the column head, which is the sixteenth line.
  ASSERT_EQ(grf.size(), 16u);
  EXPECT_EQ(grf[0], "     0     0     0");
  EXPECT_EQ(grf[14], "     0    14   196");
  EXPECT_EQ(grf[15],
            "  ANr    freq_cpd     freq_cph   amplitude  msd_ampl  2*msd     3*msd    sqrt_ampl  sq2*msd   sq3*msd "
            "Doodson  Darwin");
  // Both the deltagra and graphics heads are two lines: the column names, then a title line.
  EXPECT_EQ(deltagra_head(),
            "   Nr      freq         cpd    name     delta    delta2   cint1    cint2\ndelta all tides for graphics\n");
  EXPECT_EQ(graphics_head(),
            " freq_cpd  name    hamplit conf_95 conf_99  delta    del_low    del_high\nresults for graphics\n");
}

// all_tides_phase adds kappa to phase0 and brings the sum into [0, 360). For example, -30 + 0
// gives 330, 270 + 120 = 390 gives 30, and 200 + 160 = 360 gives 0.
TEST(AllTidesLines, PhaseReducedToOneTurn) {
  struct {
    double kappa;
    float phase0;
    double expected;
  } rows[] = {
      {-30.0, 0.0F, 330.0}, {270.0, 120.0F, 30.0}, {10.0, 20.0F, 30.0},
      {0.0, 0.0F, 0.0},     {-90.0, 45.0F, 315.0}, {200.0, 160.0F, 0.0},
  };
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(all_tides_phase(r.kappa, r.phase0), r.expected) << r.kappa;
}

// Each Doodson digit after the first is the argument plus 5. Arguments 2, 0, 0, ... therefore give
// "255-555", and the O1 arguments 1, -1 used further on give "145-555".
TEST(AllTidesLines, WaveOfTheTable) {
  wave_table waves(10);
  waves.nmwaves = 2;
  const int32_t m2[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t j = 1; j <= 8; ++j) {
    waves.iarg(1, j) = m2[j - 1];
    waves.iarg(2, j) = m2[j - 1];
  }
  waves.name_waves[0] = "M2  ";
  waves.name_waves[1] = "NT  ";
  waves.wangv_waves[0] = 28.9841042;
  waves.wangv_waves[1] = 1.5;
  waves.amp_waves[0] = 0.63192;
  waves.amp_waves[1] = 1.0;
  waves.kdeg_waves[0] = 2;
  // Wave 2 has the same arguments as M2; only its name, speed, amplitude and degree differ. The
  // blank Doodson code expected for it below therefore follows from those fields.
  waves.kdeg_waves[1] = 6;
  waves.phase0_waves[0] = 350.0F;
  // Wave 1, printed as number 5, with factor 1.2, MSD 0.01 and kappa 20. Amplitude and MSD are
  // scaled by the catalogue amplitude 0.63192, and the phase is 20 + 350 = 370, reduced to 10.
  const all_tides_wave_values v = all_tides_wave_of(waves, 1, 5, 1.2, 0.01, 20.0);
  EXPECT_EQ(v.doodson, "255-555  ");
  EXPECT_EQ(v.nr, 5);
  EXPECT_DOUBLE_EQ(v.amplitude, 1.2 * 0.63192);
  EXPECT_DOUBLE_EQ(v.msd_ampl, 0.01 * 0.63192);
  EXPECT_DOUBLE_EQ(v.phase, 10.0);
  EXPECT_DOUBLE_EQ(v.freq_cph, 28.9841042 / 15.0 / 24.0);
  // A wave given by its frequency: the Doodson code keeps only its "-".
  EXPECT_EQ(all_tides_wave_of(waves, 2, 6, 1.0, 0.0, 0.0).doodson, "   -     ");
}

// ---- The files over the passes of a run ----

// Three groups: NT (band 0, a frequency-given wave of unit amplitude), O1
// (band 1, one wave) and M2 (band 2, two waves).
struct all_tides_run : files_run {
  // The table order (O1, M2, L2, NT) differs from the group order (NT, O1, M2). The written rows
  // follow the groups, so the wave numbers in the files do not match the table indices.
  all_tides_run() {
    a.waves = wave_table(20);
    wave_table& w = a.waves;
    w.nmwaves = 4;
    struct wave {
      const char* name;
      double speed, amp;
      int32_t kdeg, group;
      float phase0;
      int32_t arg[8];
    } table[4] = {
        {"O1  ", 13.9430356, 0.37689, 2, 2, 10.0F, {1, -1, 0, 0, 0, 0, 0, 0}},
        {"M2  ", 28.9841042, 0.63192, 2, 3, 350.0F, {2, 0, 0, 0, 0, 0, 0, 0}},
        {"L2  ", 29.5284789, 0.01787, 2, 3, 20.0F, {2, 1, 0, -1, 0, 0, 0, 0}},
        {"NT  ", 1.0, 1.0, 6, 1, 0.0F, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // n is the 1-based wave number that iarg takes; i is the 0-based index into the per-wave
    // vectors.
    for (int32_t n = 1; n <= 4; ++n) {
      const wave& t = table[n - 1];
      const std::size_t i = static_cast<std::size_t>(n - 1);
      w.name_waves[i] = t.name;
      w.wangv_waves[i] = t.speed;
      w.amp_waves[i] = t.amp;
      w.kdeg_waves[i] = t.kdeg;
      w.group_of_wave[i] = t.group;
      w.phase0_waves[i] = t.phase0;
      for (int32_t j = 1; j <= 8; ++j) w.iarg(n, j) = t.arg[j - 1];
    }
    // The group frequency limits are in degrees per hour. Each range holds its waves' speeds: NT
    // at 1.0, O1 at 13.94, and M2 and L2 at 28.98 and 29.53. The mean of a range over 15 is the
    // graphics frequency, for example (13 + 14.5) / 30 = 0.91667.
    a.groups = group_table(10);
    a.groups.nmgroups = 3;
    a.groups.freq_groups[0] = {1.0F, 1.0F};
    a.groups.freq_groups[1] = {13.0F, 14.5F};
    a.groups.freq_groups[2] = {28.43973F, 29.6F};
    // The origin line prints this longitude with its sign flipped, as 11.617.
    st.rec.station(1, station_table::longitude) = -11.617;
    // A zero drift constant is printed as "*       0.000" on the drift line.
    sol.drift_last = 0.0;
  }

  // The results for group g: band g - 1, with the names matching the waves the constructor put in
  // that group.
  outdelka_group_result group(int32_t g) const {
    outdelka_group_result r;
    r.group = g;
    if (g == 1) {
      // NT is the only group that is non-tidal and of unit amplitude. It therefore gets no
      // graphics row, and its delta is set to 0 below.
      r.band = 0, r.name = "NT  ", r.tidal = false, r.unit_amplitude = true;
      r.delta_est = 0.5, r.msd_delta_est = 0.1, r.kappa_est = -30.0;
    } else if (g == 2) {
      r.band = 1, r.name = "O1  ";
      r.delta_est = 1.15, r.msd_delta_est = 0.001, r.kappa_est = 0.5;
    } else {
      // Large enough for the amplitude and MSD fields of the wave row to touch.
      r.band = 2, r.name = "M2  ";
      // 20000 * 0.63192 = 12638.4 fills the 12-wide amplitude field, so that field and the MSD
      // field touch. The round trip checks that the reader still parses them.
      r.delta_est = 20000.0, r.msd_delta_est = 200.0, r.kappa_est = 12.0;
    }
    // Only tidal groups carry the estimate as delta; the per-wave amplitudes further on use
    // delta_est in every case.
    r.delta = r.tidal ? r.delta_est : 0.0;
    r.msd_delta = r.msd_delta_est;
    // The amplitudes are half of the factors, so O1 shows 0.575 in graphics.dat.
    r.amplit = 0.5 * r.delta_est, r.msd_amplit = 0.5 * r.msd_delta_est;
    return r;
  }

  // One pass, the stages in OUTDELKA's order.
  void pass(int32_t nr, int32_t nm_iter) {
    outdelka_context oc = context(outdelka_stage::open_files, nr, nm_iter);
    // The files are opened only in pass 0; later passes write into them as they stand.
    if (nr == 0) WRITE_ALL_TIDES_FILES(ctx, oc);
    for (int32_t band = 0; band <= 2; ++band) {
      oc.stage = outdelka_stage::band_lines;
      oc.band = band;
      oc.band_freq_cpd = band;
      oc.band_msd_unit_weight = 1.5;
      WRITE_ALL_TIDES_FILES(ctx, oc);
      // The pointer is taken after push_back, because push_back may reallocate and leave an
      // earlier pointer dangling.
      oc.groups.push_back(group(band + 1));
      oc.group = &oc.groups.back();
      oc.stage = outdelka_stage::group_waves;
      WRITE_ALL_TIDES_FILES(ctx, oc);
      oc.stage = outdelka_stage::group_row;
      WRITE_ALL_TIDES_FILES(ctx, oc);
    }
  }
};

// Counts the lines that contain `what` anywhere, not only at their start.
std::size_t count(const std::vector<std::string>& lines, const std::string& what) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.find(what) != std::string::npos;
  return n;
}

// With nm_iter 1, pass 1 is the last regular pass and pass 2 is the weighted one. Only pass 1 may
// write wave rows.
TEST(AllTidesFiles, PassesHeadsAndRows) {
  temp_folder dir;
  {
    all_tides_run r;
    r.pass(0, 1);
    r.pass(1, 1);
    r.pass(2, 1);  // the weighted pass
    r.ctx.close_all();
  }
  const auto out = lines_of(out_file("all_tides_out.dat"));
  // Band lines of three bands in every pass, the weighted one included.
  EXPECT_EQ(count(out, "results at filter frequency"), 9u);
  // The wave rows of pass 1 only, numbered 1 .. 4 in band order.
  std::vector<std::string> rows;
  // A wave row has the Doodson dash at column 9. The band separator lines also start with " -", so
  // they are excluded.
  for (const auto& l : out)
    if (l.size() > 10 && l[9] == '-' && l.compare(0, 2, " -") != 0) rows.push_back(l);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].substr(0, 20), "    1    -      NT  ");
  EXPECT_EQ(rows[1].substr(0, 20), "    2 145-555   O1  ");
  EXPECT_EQ(rows[2].substr(0, 20), "    3 255-555   M2  ");
  EXPECT_EQ(rows[3].substr(0, 20), "    4 265-455   L2  ");
  // kappa + phase0: -30 + 0 = 330; 12 + 350 = 362 -> 2.
  EXPECT_EQ(rows[0].substr(rows[0].size() - 9), " 330.0000");
  EXPECT_EQ(rows[2].substr(rows[2].size() - 9), "   2.0000");
  // The heads, the block and the origin come first.
  EXPECT_EQ(out[0], "   Nr Doodson  Darwin    freq_cpd     freq_cph   amplitude  msd_ampl    phase");
  EXPECT_EQ(count(out, "observed amplitudes and phases of every wave"), 1u);
  // The origin, longitude and drift lines appear once, although three passes ran.
  EXPECT_EQ(count(out, "at time origine: 2003 01 06 00"), 1u);
  EXPECT_EQ(count(out, "and longitude:  11.617"), 1u);
  EXPECT_EQ(count(out, "drift constant to be added at prediction: *       0.000"), 1u);
  // Rows lie between the band lines of pass 1: after the fourth band block.
  std::size_t first_row = 0, fourth_band = 0, seen = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The fourth "results at filter" line is the first band line of pass 1. Its closing dash line
    // follows it, so the first wave row is two lines later.
    if (out[i].find("results at filter") != std::string::npos && ++seen == 4) fourth_band = i;
    if (first_row == 0 && out[i] == rows[0]) first_row = i;
  }
  EXPECT_EQ(first_row, fourth_band + 2);

  const auto grf = lines_of(out_file("all_tides_grf.dat"));
  // The 16 head lines, one title line, then the four wave rows of pass 1.
  EXPECT_EQ(grf.size(), 17u + 4u);
  EXPECT_EQ(grf[16], "all tides for graphics 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(grf[17].substr(0, 5), "    1");
  EXPECT_EQ(grf[20].substr(grf[20].size() - 4), "L2  ");

  // deltagra.dat: per group an empty line, the bar at the first wave, delta
  // at every wave, the bar at the last wave: 5 rows for one wave, 6 for two.
  const auto dg = lines_of(out_file("deltagra.dat"));
  // Three head lines, then a block per group. The expected size is 22 lines, indices 0 to 21.
  ASSERT_EQ(dg.size(), 3u + 3u + 5u + 5u + 6u);
  EXPECT_EQ(dg[2], "data\\station.dat 14.12.2026, 09h 05m 07sec");
  EXPECT_EQ(dg[3], "");
  EXPECT_EQ(dg[9], "");
  // The bar limits are delta -/+ 2 * msd: 1.15 -/+ 2 * 0.001 = 1.1480 and 1.1520. The next line
  // lists them the other way round.
  EXPECT_EQ(dg[10], "    2      13.943       0.930  O1       1.1500   1.1500   1.1480   1.1520");
  EXPECT_EQ(dg[11], "    2      13.943       0.930  O1       1.1500   1.1500   1.1520   1.1480");
  EXPECT_EQ(dg[12], "    2      13.943       0.930  O1       1.1500");
  EXPECT_EQ(dg[13], "    2      13.943       0.930  O1       1.1500   1.1500   1.1480   1.1520");
  // M2 is wave 3 in band order and L2 is wave 4, so the block of the two-wave group starts with 3
  // and ends with 4.
  EXPECT_EQ(dg[16].substr(0, 5), "    3");
  EXPECT_EQ(dg[19].substr(0, 5), "    4");
  EXPECT_EQ(dg[20].substr(0, 5), "    4");
  EXPECT_EQ(dg[21].substr(0, 5), "    4");

  // graphics.dat: no row for the non-tidal group.
  const auto gr = lines_of(out_file("graphics.dat"));
  // Three head lines, then rows for O1 and M2 only; NT is skipped because its group is not tidal.
  ASSERT_EQ(gr.size(), 5u);
  // The row fields are the mean frequency 0.91667 and amplitude 0.575. Next come 1.96 * 0.0005 and
  // 3 * 0.0005 rounded to 0.001 and 0.002, then delta 1.15 and 1.15 -/+ 1.96 * 0.001 = 1.14804 and
  // 1.15196.
  EXPECT_EQ(gr[3], "   0.91667 O1      0.575    0.001    0.002   1.15000   1.14804   1.15196");
  EXPECT_EQ(gr[4].substr(0, 15), "   1.93466 M2  ");
}

// With no iterations, pass 0 is the last regular pass, so the files are opened and the rows are
// written in the same pass.
TEST(AllTidesFiles, NoIterationsHeadsAndRowsInOneCall) {
  temp_folder dir;
  {
    all_tides_run r;
    r.pass(0, 0);
    r.ctx.close_all();
  }
  const auto out = lines_of(out_file("all_tides_out.dat"));
  EXPECT_EQ(count(out, "results at filter frequency"), 3u);
  EXPECT_EQ(count(out, " 255-555   M2  "), 1u);
  EXPECT_EQ(lines_of(out_file("graphics.dat")).size(), 5u);
}

// After pass 0 of a one-iteration run, graphics.dat holds only its heads. The pass-1 group row is
// then written directly for an O1 group marked unit amplitude.
TEST(AllTidesFiles, UnitAmplitudeGroupRowStopsAfterTheAmplitude) {
  temp_folder dir;
  {
    all_tides_run r;
    r.pass(0, 1);
    outdelka_context oc = r.context(outdelka_stage::group_row, 1, 1);
    oc.groups.push_back(r.group(2));
    oc.groups.back().unit_amplitude = true;
    oc.group = &oc.groups.back();
    WRITE_ALL_TIDES_FILES(r.ctx, oc);
    r.ctx.close_all();
  }
  const auto gr = lines_of(out_file("graphics.dat"));
  ASSERT_EQ(gr.size(), 4u);
  // With unit amplitude, the row ends after the two confidence columns; no delta limits are added.
  EXPECT_EQ(gr[3], "   0.91667 O1      0.575    0.001    0.002");
}

// The table written in the last pass, read back by the stand-alone
// prediction as all_tides.dat: every wave's frequency, amplitude and phase,
// the time origin, and the drift constant 0 behind its "*".
TEST(AllTidesFiles, RoundTripThroughThePredictionReader) {
  temp_folder dir;
  {
    all_tides_run r;
    r.pass(0, 0);
    r.ctx.close_all();
  }
  // The prediction reads all_tides.dat, so the written file is copied under that name.
  std::filesystem::copy_file("out/all_tides_out.dat", "out/all_tides.dat");
  files_run reader;
  // Starting from 0 shows that the origin comes from the file: 903000 is the "2003 01 06 00" line.
  reader.st.com.t_origin = 0.0;
  const int32_t unit = OPEN(reader.ctx, "inp", "out\\all_tides.dat ");
  const all_tides_table t = READ_ALL_TIDES(reader.ctx, reader.st.com, unit);
  EXPECT_TRUE(t.origin_read);
  EXPECT_DOUBLE_EQ(reader.st.com.t_origin, 903000.0);
  EXPECT_EQ(t.drift_constant, 0.0);
  all_tides_run model;  // the same waves and groups
  const double deg = std::numbers::pi / 180.0;
  struct {
    int32_t wave, group;
  } order[4] = {{4, 1}, {1, 2}, {2, 3}, {3, 3}};
  ASSERT_EQ(t.waves.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t w = static_cast<std::size_t>(order[k].wave - 1);
    const outdelka_group_result g = model.group(order[k].group);
    // The expected amplitude is the group's delta_est times the catalogue amplitude. NT thus gets
    // 0.5 * 1.0, even though its delta is 0.
    const double amp = g.delta_est * model.a.waves.amp_waves[w];
    const double phase = all_tides_phase(g.kappa_est, model.a.waves.phase0_waves[w]);
    // The reader gives speeds and phases in radians, so the degree values are converted before
    // comparing.
    EXPECT_NEAR(t.waves[k].speed, model.a.waves.wangv_waves[w] * deg, 1e-8 * deg) << k;
    EXPECT_NEAR(t.waves[k].amplitude, amp, 1e-6) << k;
    EXPECT_NEAR(t.waves[k].phase, phase * deg, 1e-4 * deg) << k;
  }
  // 12638.4 is the M2 amplitude whose field touches the MSD field, read back intact.
  EXPECT_GE(t.waves[2].amplitude, 10000.0);
}

// ---- Through the analysis ----

// A synthetic hourly record of 90 days with known amplitude factors and
// phase lags of O1, K1, M2 and S2 (every other group 1.16, 0), analysed in
// one pass: the files show the known parameters.
struct known_group {
  const char* name;
  double delta, kappa;
};
// The assumed amplitude factors and phase lags in degrees, looked up by the group's padded name.
constexpr known_group known[4] = {{"O1  ", 1.154, 0.35}, {"K1  ", 1.137, -0.20}, {"M2  ", 1.186, 1.50},
                                  {"S2  ", 1.205, -0.75}};

// Any other group gets the factor 1.16 and lag 0, as the heading of this section states.
known_group known_of(const std::string& name) {
  for (const known_group& k : known)
    if (name == k.name) return k;
  return {"", 1.16, 0.0};
}

TEST(OutdelkaFiles, SyntheticRecordThroughTheAnalysis) {
  test::setup_fixture t(std::string(500, '\n'));
  t.shipped_files();
  test::write_file("out_text.inp", " .dat\n end_text\n");  // an empty block for every file
  // 90 days of hourly data: 2160 values.
  t.hourly_series(24 * 90);
  // A first-degree drift, to absorb the 0.8-per-day trend added to the data below.
  t.st.rec.power_drift = 1;
  ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
  ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
  analysis_setup& a = t.a;
  const double rad = std::numbers::pi / 180.0;
  {
    const station_span stations(t.st.rec.station.rows.data(), static_cast<std::size_t>(t.st.rec.nm_files));
    std::mt19937 gen(20261215);
    std::normal_distribution<double> noise(0.0, 0.3);
    for (int32_t i = 1; i <= t.ds.nmdata_all; ++i) {
      a.nr_recursion_step = t.st.rec.nm_recursion + 2;  // exact arguments at every datum
      PHASE(t.f.ctx, a.ts, stations, a.waves, a.phase,
            phase_at(t.ds.thr(i), a.waves.nrwfirst_allw, a.waves.nrwlast_allw, 1.0, 1), a.nr_recursion_step);
      double y = 0.0;
      for (int32_t w = a.waves.nrwfirst_allw; w <= a.waves.nrwlast_allw; ++w) {
        const int32_t g = a.waves.group_of_wave[static_cast<std::size_t>(w - 1)];
        // Waves of group 0 belong to no group and add nothing to the record.
        if (g == 0) continue;
        const known_group k = known_of(a.groups.name_groups[static_cast<std::size_t>(g - 1)]);
        // The pair of each wave is rotated by kappa and scaled by delta, the same form whose
        // estimate per group is checked through normal_out.unf at the end.
        y += k.delta * std::cos(k.kappa * rad) * a.waves.ac_waves[static_cast<std::size_t>(w - 1)] -
             k.delta * std::sin(k.kappa * rad) * a.waves.as_waves[static_cast<std::size_t>(w - 1)];
      }
      // An offset of 40, a trend of 0.8 per day ((i - 1) / 24 days), and noise with standard
      // deviation 0.3 from a fixed seed, so every run sees the same record.
      t.ds.y(i, 1) = static_cast<float>(y + 40.0 + 0.8 * (i - 1) / 24.0 + noise(gen));
    }
  }
  const unknowns_layout lay = layout_of_setup(t.st, a);
  solution_record sol;
  obs_filters filt;
  OBS_EQUATIONS(t.f.ctx, t.st, t.ds, a, lay, sol, filt);
  invmat_state inv;
  // The passes may end by throwing planned_stop; catching it lets the written files be checked.
  try {
    SOLVE_PASSES(t.f.ctx, t.st, t.ds, a, lay, sol, inv, filt.fo);
  } catch (const planned_stop&) {
  }
  // Closing all files flushes them before they are read back.
  t.f.ctx.close_all();

  // all_tides_out.dat: the row of the wave of each known group's name.
  const auto out = lines_of(test::read_file("all_tides_out.dat"));
  for (const known_group& k : known) {
    // The last wave of that name that belongs to a group. A wave of group 0 with the same name is
    // not taken.
    int32_t w = 0;
    for (int32_t n = 1; n <= a.waves.nmwaves; ++n)
      if (a.waves.name_waves[static_cast<std::size_t>(n - 1)] == k.name &&
          a.waves.group_of_wave[static_cast<std::size_t>(n - 1)] > 0)
        w = n;
    ASSERT_GT(w, 0) << k.name;
    const std::size_t i = static_cast<std::size_t>(w - 1);
    bool seen = false;
    for (const auto& l : out) {
      // In the fixed row layout, the name lies in columns 16-19, the amplitude in 46-57 and the
      // phase in 68-76. A row shorter than 77 characters cannot be a wave row.
      if (l.size() < 77 || l[9] != '-' || l.substr(16, 4) != k.name) continue;
      seen = true;
      const double amplitude = std::stod(l.substr(46, 12));
      const double phase = std::stod(l.substr(68, 9));
      EXPECT_NEAR(amplitude / a.waves.amp_waves[i], k.delta, 5e-3) << l;
      // remainder wraps the phase difference into [-180, 180], so 359.9 against 0 counts as close.
      EXPECT_NEAR(std::remainder(phase - k.kappa - a.waves.phase0_waves[i], 360.0), 0.0, 0.5) << l;
    }
    EXPECT_TRUE(seen) << k.name;
  }

  // a_delta.dat: the run row of pass 0 holds the factors of O1 K1 N2 M2 S2 M3.
  const auto delta = lines_of(test::read_file("a_delta.dat"));
  ASSERT_EQ(delta.size(), 6u);
  EXPECT_EQ(delta[4].substr(0, 8), "RUN_01  ");
  EXPECT_NEAR(std::stod(delta[4].substr(8, 8)), 1.154, 5e-3);
  EXPECT_NEAR(std::stod(delta[4].substr(16, 8)), 1.137, 5e-3);
  // Column 24 holds N2, which is not among the known groups and is not checked.
  EXPECT_NEAR(std::stod(delta[4].substr(32, 8)), 1.186, 5e-3);
  EXPECT_NEAR(std::stod(delta[4].substr(40, 8)), 1.205, 5e-3);

  // normal_out.unf: the estimated pair of every group, read back as normal.unf.
  std::filesystem::copy_file("normal_out.unf", "normal.unf");
  files_run reader;
  // read_normal_unf looks in the first output folder, given as an 80-character padded path.
  reader.st.outfolder_b_files[0] = test::setup_fixture::pad80(".\\");
  analysis_setup b;
  read_normal_unf(reader.ctx, reader.st, b);
  ASSERT_EQ(b.nmgroups_norm, a.groups.nmgroups);
  EXPECT_EQ(b.waves.rotgroup_of_wave, a.waves.group_of_wave);
  for (int32_t g = 1; g <= a.groups.nmgroups; ++g) {
    const auto& pair = b.ts.rot_groups[static_cast<std::size_t>(g - 1)];
    // The file keeps the estimates of group g's two unknowns, xunkn[2g - 2] and xunkn[2g - 1], bit
    // for bit.
    EXPECT_EQ(pair[0], sol.xunkn[static_cast<std::size_t>(2 * g - 2)]);
    EXPECT_EQ(pair[1], sol.xunkn[static_cast<std::size_t>(2 * g - 1)]);
    if (a.groups.name_groups[static_cast<std::size_t>(g - 1)] == "M2  ") {
      // For M2, the first of the pair is delta * cos(kappa) = 1.186 * cos(1.5 degrees).
      EXPECT_NEAR(pair[0], 1.186 * std::cos(1.5 * rad), 5e-3);
    }
  }
}

}  // namespace
}  // namespace qor

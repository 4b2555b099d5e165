// The time-variation outputs OUTVARDEL and OUTVARREG: every line of
// tvar_delta.dat, tvar_akappa.dat, tvar_amplit.dat, tvar_nontid_3d.dat,
// tvar_nontid_2d.dat, nontid_freq.dat and tvar_cross.dat against gfortran
// (tests/results/gfortran/tv_outputs.f90), the normalised amplitudes, the
// amplitude columns kept when no wave bears a group's name, the limits
// clamped at 0, and the number of regression coefficients listed.

#include "results/tv_outputs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

// Used as com.t_origin; tvar_amplit.dat takes its year from this origin plus the segment's mid
// epoch, so 720 h after it gives 2023 + 30/365 = 2023.0822 in the rows checked below.
constexpr double h2023 = 1078200.0;  // 2023-01-01 00:00

// Set-up shared by every OUTVARDEL and OUTVARREG test: a run log, an explanatory-text file, two
// tidal groups with waves of the same names, and a solution of four unknowns. Each test changes
// only what it needs after constructing it.
struct tv_fixture {
  tv_fixture() {
    open_run_log(f.ctx, "analysis99.dat ");
    std::string text;
    // Only these five outputs get a text block. tvar_akappa.dat and tvar_amplit.dat have none,
    // which is why their tests read them without without_block and find the description with the
    // date on their second line.
    for (const char* name : {"tvar_delta.dat", "tvar_nontid_3d.dat", "tvar_nontid_2d.dat", "nontid_freq.dat",
                             "tvar_cross.dat"})
      text += std::string(" ") + name + "\n block of " + name + "\n end_text\n";
    test::write_file("out_text.inp", text);
    com.t_origin = h2023;
    // Six tidal bands, matching the six name triples (O1, K1, N2, M2, S2, M3) of head_del and
    // head_amp; bands without a group print zeros.
    com.nm_tide_names = 6;
    // Groups M2 (band 2) and O1 (band 1); waves O1 (amplitude -100) and M2.
    a.groups.nmgroups = 2;
    a.groups.name_groups[0] = "M2  ";
    a.groups.name_groups[1] = "O1  ";
    // The band decides which ratio_cln_wn entry scales the group's error: M2 takes entry 2 (1.5)
    // and O1 entry 1 (1.0).
    a.groups.filt_of_group[0] = 2;
    a.groups.filt_of_group[1] = 1;
    a.waves.nmwaves = 2;
    a.waves.name_waves[0] = "O1  ";
    a.waves.name_waves[1] = "M2  ";
    // Amplitudes are matched to groups by wave name and used by absolute value, so O1's -100
    // yields 114.018, not -114.018, in tvar_amplit.dat.
    a.waves.amp_waves[0] = -100.0;
    a.waves.amp_waves[1] = 200.0;
    a.tdays_segment = 60.0;
    a.tdays_seg_shift = 30.0;
    // Four unknowns: the two groups (or the running pair at 3, 4), the
    // inverse normal matrix the identity.
    sol.nunkn = 4;
    sol.xunkn = {1.2, -0.05, 1.14, 0.02};
    sol.msd_unkn.assign(4, 0.0);
    sol.nmat_packed.assign(10, 0.0);
    // Diagonal of the packed upper triangle: element k sits at k(k+1)/2 - 1, so positions 0, 2, 5
    // and 9 of the ten entries (4·5/2) are set.
    for (int k = 1; k <= 4; ++k) sol.nmat_packed[static_cast<std::size_t>(k * (k + 1) / 2 - 1)] = 1.0;
    // A group's error is errmsydata × weight_mean × ratio_cln_wn[band] × the square root of its
    // diagonal: 0.01 × 2 = 0.02 for O1 and 0.03 for M2. Taken 1.96 times, these give the ±0.0392
    // and ±0.0588 of tvar_delta.dat.
    sol.errmsydata = 0.01;
    sol.weight_mean = 2.0;
    sol.ratio_cln_wn.fill(1.0);
    sol.ratio_cln_wn[2] = 1.5;
  }
  // Closes every unit before the members go; dir is declared first, so it is destroyed last and
  // the folder still exists while the files close.
  ~tv_fixture() { f.ctx.close_all(); }
  std::vector<std::string> lines(const char* name) {
    // Closing first flushes the file before it is read; the tests that read analysis99.dat
    // afterwards rely on this call having closed it too.
    f.ctx.close_all();
    return test::lines_of(test::read_file(name));
  }
  test::temp_folder dir;
  test::console_fixture f;
  common_options com;
  analysis_setup a;
  solution_record sol;
  // Passed to every call of a test; segment 2 of TidalFilesOfSeveralSegments shows that it carries
  // the M2 amplitudes of segment 1 into the next call.
  tv_output_state out;
};

// The lines of a file up to its explanatory block, the block itself
// (input file, data name and date, text) and the lines after it.
std::vector<std::string> without_block(const std::vector<std::string>& l) {
  std::vector<std::string> v;
  for (std::size_t i = 0; i < l.size(); ++i) {
    // The three lines kept just before a "block of" line are dropped together with it, so such a
    // line must follow at least three kept lines.
    if (l[i].rfind("block of ", 0) == 0) {
      v.resize(v.size() - 3);  // the empty line, "input file:", the data name
      continue;
    }
    v.push_back(l[i]);
  }
  return v;
}

const std::string head_del =
    "   tyears     tdays  delO1   infO1   supO1   delK1   infK1   supK1   delN2   infN2   supN2   delM2   infM2   supM2"
    "   delS2   infS2   supS2   delM3   infM3   supM3  ";
const std::string head_amp =
    "   tyears     tdays  ampO1   infO1   supO1   ampK1   infK1   supK1   ampN2   infN2   supN2   ampM2   infM2   supM2"
    "   ampS2   infS2   supS2   ampM3   infM3   supM3  ";
// Written from the fixture's tdays_segment 60.0 and tdays_seg_shift 30.0.
const std::vector<std::string> segment_lines{"segments used:   60.0_days", "   shifted by:   30.0_days", ""};

TEST(Outvardel, TidalFilesOfSeveralSegments) {
  tv_fixture t;
  tv_step s;
  s.nm_tvsegments = 2;
  s.thr_segment_mid = 720.0;
  s.tyears_segment_mid = 2023.5;
  OUTVARDEL(t.f.ctx, t.out, s, t.sol, t.a, t.com, -1);
  // Segment 2: M2 changes and no wave bears its name any more, so its
  // amplitude columns keep the values of segment 1.
  s.nr_tvsegment = 2;
  t.sol.xunkn[0] = 1.3;
  t.a.waves.name_waves[1] = "XX  ";
  OUTVARDEL(t.f.ctx, t.out, s, t.sol, t.a, t.com, -1);
  const std::string date = date_text(t.f.ctx);

  const std::vector<std::string> delta = without_block(t.lines("tvar_delta.dat"));
  std::vector<std::string> expected{head_del};
  expected.insert(expected.end(), segment_lines.begin(), segment_lines.end());
  expected.push_back(head_del);
  // Deltas are sqrt(x1² + x2²) of a group's pair: O1 sqrt(1.14² + 0.02²) = 1.1402 ± 0.0392 and M2
  // sqrt(1.2² + 0.05²) = 1.2010 ± 0.0588. tyears is s.tyears_segment_mid and tdays is 720 h / 24 =
  // 30.0.
  expected.push_back(
      "2023.5000      30.0  1.1402  1.1010  1.1794  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  1.2010  1.1422"
      "  1.2598  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000");
  // The extra line is segment 2's row, which is checked only at its M2 column.
  ASSERT_EQ(delta.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(delta[i], expected[i]) << "line " << i + 1;
  // Column 91 follows the 19 time characters and three bands of 24, so it is delM2: sqrt(1.3² +
  // 0.05²) = 1.3010.
  EXPECT_EQ(delta.back().substr(91, 8), "  1.3010");

  const std::vector<std::string> kappa = t.lines("tvar_akappa.dat");
  ASSERT_EQ(kappa.size(), 8U);
  EXPECT_EQ(kappa[0], head_del);
  EXPECT_EQ(kappa[1], "time variations of the phase lags " + date);
  EXPECT_EQ(std::vector<std::string>(kappa.begin() + 2, kappa.begin() + 5), segment_lines);
  EXPECT_EQ(kappa[5], head_del);
  // Phases are -atan2 of the pair in degrees, ± 1.96 × error / delta in radians: O1 gives -1.0 ±
  // 2.0 (from 0.02/1.14) and M2 gives 2.4 ± 2.8 (from 0.03/1.2).
  EXPECT_EQ(kappa[6],
            "2023.5000      30.0    -1.0    -3.0     1.0     0.0     0.0     0.0     0.0     0.0     0.0     2.4    -0.4"
            "     5.2     0.0     0.0     0.0     0.0     0.0     0.0");

  const std::vector<std::string> amplit = t.lines("tvar_amplit.dat");
  ASSERT_EQ(amplit.size(), 8U);
  EXPECT_EQ(amplit[0], head_amp);
  EXPECT_EQ(amplit[1], "amplitudes time variatiations " + date);
  EXPECT_EQ(amplit[5], head_amp);
  // Amplitude = delta × |wave amplitude|: O1 1.14018 × 100 = 114.018 ± 3.92 and M2 1.20104 × 200 =
  // 240.208 ± 11.76. The second row repeats these because the renamed wave leaves M2 without a
  // match.
  const std::string row1 =
      "2023.0822      30.0 114.018 110.098 117.938   0.000   0.000   0.000   0.000   0.000   0.000 240.208 228.448"
      " 251.968   0.000   0.000   0.000   0.000   0.000   0.000";
  EXPECT_EQ(amplit[6], row1);
  EXPECT_EQ(amplit[7], row1);
  EXPECT_FALSE(std::filesystem::exists("tvar_nontid_3d.dat"));
}

TEST(Outvardel, NormalisedAmplitudes) {
  tv_fixture t;
  // One normalisation group; rotgroup_of_wave numbers the groups from 1, and 0 means none.
  t.a.ts.rot_groups = {{1.2, 0.5}};
  t.a.waves.rotgroup_of_wave = {0, 1};  // M2 in normalisation group 1, O1 in none
  tv_step s;
  s.nm_tvsegments = 3;
  s.thr_segment_mid = 720.0;
  OUTVARDEL(t.f.ctx, t.out, s, t.sol, t.a, t.com, 2);
  const std::vector<std::string> amplit = t.lines("tvar_amplit.dat");
  EXPECT_EQ(amplit.back().substr(91, 8), " 312.271");  // 1.3 x 200 x 1.2010412
  // O1 belongs to no group, so its amplitude keeps the plain 1.14018 × 100 and the log lists it
  // with 1.000.
  EXPECT_EQ(amplit.back().substr(19, 8), " 114.018");
  const std::string log = test::read_file("analysis99.dat");
  // Each log line gives the wave, the number that multiplies its amplitude (1.300 in the 312.271
  // above) and its delta.
  EXPECT_NE(log.find(" M2     1.300   1.201\n"), std::string::npos);
  EXPECT_NE(log.find(" O1     1.000   1.140\n"), std::string::npos);
}

TEST(Outvardel, RunningWaveOfSeveralSegments) {
  tv_fixture t;
  // Unknowns 3 and 4 form the running pair, whose amplitude is sqrt(3² + 4²) = 5.
  t.sol.xunkn = {0.0, 0.0, 3.0, 4.0};
  // The running error is errmsydata × ratio_running = 0.05 × 2 = 0.1, giving 1.96 × 0.1 = 0.1960
  // in conf_95% and 3 × 0.1 = 0.3000 in conf_3sg.
  t.sol.errmsydata = 0.05;
  t.sol.weight_mean = 7.0;  // not applied to the running pair
  tv_step s;
  s.nm_tvsegments = 2;
  // nm_tv_steps 1 means two steps per segment, steps 0 and 1.
  s.nm_tv_steps = 1;
  s.ratio_running = 2.0;
  s.thr_segment_mid = 45.0 * 24.0;
  for (int32_t k = 1; k <= 2; ++k) {
    for (int32_t step = 0; step <= 1; ++step) {
      s.nr_tvsegment = k;
      s.nr_tv_step = step;
      // wangv_running is in degrees per hour: 1.0 gives 24/360 = 0.0667 cpd and a 360 h period,
      // and 1.5 gives 0.1 cpd and 240 h.
      s.wangv_running = 1.0 + 0.5 * step;
      s.tyears_segment_mid = k == 1 ? 2023.25 : 2023.75;
      OUTVARDEL(t.f.ctx, t.out, s, t.sol, t.a, t.com, -1);
    }
  }
  const std::string head_3d = "   tyears    tdays  freq       cpd     period   amplit  damp95% conf_95%  damp3sg conf_3sg";
  const std::vector<std::string> l3 = without_block(t.lines("tvar_nontid_3d.dat"));
  // Ten lines: a header, three segment lines, a header, two rows per segment and the empty line
  // between the segments.
  ASSERT_EQ(l3.size(), 10U);
  EXPECT_EQ(l3[0], head_3d);
  EXPECT_EQ(std::vector<std::string>(l3.begin() + 1, l3.begin() + 4), segment_lines);
  EXPECT_EQ(l3[4], head_3d);
  // damp95% = 5 - 0.196 = 4.8040 and damp3sg = 5 - 0.3 = 4.7000; tdays is 1080 h / 24 = 45.0.
  EXPECT_EQ(l3[5], "2023.2500     45.0    1.000   0.0667  360.000   5.0000   4.8040   0.1960   4.7000   0.3000");
  EXPECT_EQ(l3[6].substr(0, 45), "2023.2500     45.0    1.500   0.1000  240.000");
  EXPECT_EQ(l3[7], "");  // the frequency drops: the next segment
  EXPECT_EQ(l3[8].substr(0, 27), "2023.7500     45.0    1.000");

  const std::string head_2d = "  freq_deg     cpd     period     2023.250h   2023.250c   2023.750h   2023.750c";
  const std::vector<std::string> l2 = without_block(t.lines("tvar_nontid_2d.dat"));
  // One row per frequency, with a column pair per segment mid year: the amplitude 5.0 and the 3 ×
  // 0.1 = 0.3 interval.
  ASSERT_EQ(l2.size(), 7U);
  EXPECT_EQ(l2[0], head_2d);
  EXPECT_EQ(l2[4], head_2d);
  EXPECT_EQ(l2[5], "  1.00000 0.066667  360.000000    5.000000    0.300000    5.000000    0.300000");
  EXPECT_EQ(l2[6].substr(0, 30), "  1.50000 0.100000  240.000000");
  const std::string log = test::read_file("analysis99.dat");
  EXPECT_NE(log.find("output of time variations in: \n    tvar_nontid_3d.dat & tvar_delta.dat \n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("tvar_delta.dat"));
}

TEST(Outvardel, RunningWaveOfOneSegment) {
  tv_fixture t;
  t.sol.errmsydata = 0.05;
  tv_step s;
  s.nm_tv_steps = 1;
  s.ratio_running = 2.0;
  s.thr_segment_mid = 45.0 * 24.0;
  s.tyears_segment_mid = 2023.25;
  t.sol.xunkn = {0.0, 0.0, 3.0, 4.0};
  s.wangv_running = 1.0;
  OUTVARDEL(t.f.ctx, t.out, s, t.sol, t.a, t.com, -1);
  EXPECT_FALSE(std::filesystem::exists("nontid_freq.dat"));  // not before the last step
  t.sol.xunkn = {0.0, 0.0, 0.03, 0.04};                        // A = 0.05 below 1.96 MSD
  s.nr_tv_step = 1;
  s.wangv_running = 1.5;
  OUTVARDEL(t.f.ctx, t.out, s, t.sol, t.a, t.com, -1);
  EXPECT_FALSE(std::filesystem::exists("tvar_nontid_3d.dat"));
  const std::string head = "  freq_deg     cpd     period   amplit   conf95  conf3s";
  const std::vector<std::string> l = without_block(t.lines("nontid_freq.dat"));
  // A header, the header after the block, and one row per step; step 1's row keeps the amplitude
  // 0.05 with the same 0.1960 and 0.3000.
  ASSERT_EQ(l.size(), 4U);
  EXPECT_EQ(l[0], head);
  EXPECT_EQ(l[1], head);
  EXPECT_EQ(l[2], "   1.00000  0.066667    360.00   5.0000   0.1960   0.3000");
  EXPECT_EQ(l[3], "   1.50000  0.100000    240.00   0.0500   0.1960   0.3000");
  EXPECT_NE(test::read_file("analysis99.dat").find("output of nontidal waves in nontid_freq.dat"), std::string::npos);
}

TEST(Outvardel, LimitsBelowZeroAreClamped) {
  tv_fixture t;
  t.sol.xunkn = {0.0, 0.0, 0.03, 0.04};
  t.sol.errmsydata = 0.05;
  tv_step s;
  s.nm_tvsegments = 2;
  s.nm_tv_steps = 3;
  s.ratio_running = 2.0;
  s.thr_segment_mid = 45.0 * 24.0;
  s.tyears_segment_mid = 2023.25;
  s.wangv_running = 1.0;
  OUTVARDEL(t.f.ctx, t.out, s, t.sol, t.a, t.com, -1);
  const std::vector<std::string> l = t.lines("tvar_nontid_3d.dat");
  // The lower limits 0.05 - 0.196 and 0.05 - 0.3 fall below zero and print as 0.0000, while the
  // confidence columns keep 0.1960 and 0.3000. With two segments, the row is already written at
  // step 0.
  EXPECT_EQ(l.back(), "2023.2500     45.0    1.000   0.0667  360.000   0.0500   0.0000   0.1960   0.0000   0.3000");
}

TEST(Outvarreg, HeadAndRow) {
  tv_fixture t;
  options_record rec;
  rec.ind_regression = 1;
  rec.freq_bands[0] = 15.0;
  rec.freq_bands[1] = 30.0;
  rec.freq_bands[2] = 45.0;
  // One unknown per regression set: sets 1 to 3 take unknowns 5 to 7, each headed by its frequency
  // band 15, 30 or 45.
  rec.nmomegas = 3;
  unknowns_layout lay;
  lay.nrx_tidal_last = 4;
  lay.nrx_mch_first = 5;
  lay.nrx_mch_last = 7;
  t.a.nm_regr_sets = 3;
  t.sol.nunkn = 7;
  t.sol.xunkn = {0, 0, 0, 0, 0.75, -0.125, 2.5};
  t.sol.msd_unkn = {0, 0, 0, 0, 0.01, 0.02, 0.5};
  tv_step s;
  s.nm_tvsegments = 2;
  s.thr_segment_mid = 45.0 * 24.0;
  s.tyears_segment_mid = 2023.25;
  OUTVARREG(t.f.ctx, t.out, s, t.sol, t.a, lay, rec, 0);
  s.nr_tvsegment = 2;
  OUTVARREG(t.f.ctx, t.out, s, t.sol, t.a, lay, rec, 0);
  const std::string head =
      "   tyears    tdays  15.0reg  15.0inf  15.0sup  30.0reg  30.0inf  30.0sup  45.0reg  45.0inf  45.0sup";
  // Limits are ± 3 × msd_unkn: 0.75 ± 0.03, -0.125 ± 0.06 and 2.5 ± 1.5. Both segments print the
  // same row.
  const std::string row =
      "2023.2500     45.0    0.750    0.720    0.780   -0.125   -0.185   -0.065    2.500    1.000    4.000";
  const std::vector<std::string> l = without_block(t.lines("tvar_cross.dat"));
  std::vector<std::string> expected{head};
  expected.insert(expected.end(), segment_lines.begin(), segment_lines.end());
  expected.insert(expected.end(), {head, row, row});
  EXPECT_EQ(l, expected);
}

struct coefficients_case {
  int32_t mode, nm_regr_sets, ind_regression, expected;
};

// The coefficients listed: one per regression set, at most 20, 1 for one
// set; each the first unknown of its set.
TEST(Outvarreg, CoefficientsListed) {
  // Mode 0 with 30 sets lists only 20; with two unknowns per set (ind_regression 2), 12 sets still
  // give 12 columns.
  const std::vector<coefficients_case> cases{
      {0, 30, 1, 20}, {0, 12, 2, 12}, {1, 1, 1, 1}, {1, 1, 2, 1}, {2, 5, 1, 5}, {3, 12, 1, 12}};
  for (const auto& c : cases) {
    tv_fixture t;
    options_record rec;
    rec.ind_regression = c.ind_regression;
    for (int k = 0; k < 48; ++k) rec.freq_bands[static_cast<std::size_t>(k)] = 15.0 * (k + 1);
    rec.nmomegas = 30;
    unknowns_layout lay;
    lay.nrx_tidal_last = 2;
    lay.nrx_mch_first = 3;
    // nrx_mch_last = 2 + sets × ind_regression, so 12 sets of 2 put the regression unknowns at 3
    // to 26.
    lay.nrx_mch_last = 2 + c.nm_regr_sets * c.ind_regression;
    t.a.nm_regr_sets = c.nm_regr_sets;
    t.sol.nunkn = lay.nrx_mch_last;
    t.sol.xunkn.assign(static_cast<std::size_t>(t.sol.nunkn), 0.0);
    t.sol.msd_unkn.assign(static_cast<std::size_t>(t.sol.nunkn), 0.0);
    // Each regression unknown holds its own number, so a printed value names the unknown listed:
    // set k shows 3 + (k - 1) × ind_regression.
    for (int32_t k = 3; k <= t.sol.nunkn; ++k) t.sol.xunkn[static_cast<std::size_t>(k - 1)] = k;
    tv_step s;
    s.nm_tvsegments = 2;
    OUTVARREG(t.f.ctx, t.out, s, t.sol, t.a, lay, rec, c.mode);
    const std::string row = t.lines("tvar_cross.dat").back();
    // 18 time characters plus three 9-wide columns per coefficient, so 20 coefficients make 558
    // characters.
    ASSERT_EQ(row.size(), 18U + 27U * static_cast<std::size_t>(c.expected)) << c.mode << " " << c.nm_regr_sets;
    for (int32_t k = 1; k <= c.expected; ++k)
      EXPECT_EQ(std::stod(row.substr(static_cast<std::size_t>(18 + 27 * (k - 1)), 9)),
                3.0 + (k - 1) * c.ind_regression)
          << c.mode << " " << c.nm_regr_sets << " " << k;
  }
}

}  // namespace
}  // namespace qor

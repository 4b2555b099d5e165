// The shipped catalogue (example/tamura.inp) and grouping variants
// (example/groups.inp): the wave list, speeds, Doodson codes, compositions,
// groups, the recursion over the full catalogue, and the rigid-Earth gravity
// tide against an independent evaluation from the same catalogue.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "tide_oracle.hpp"
#include "tide_support.hpp"
#include "tides/doodson.hpp"
#include "tides/groups.hpp"

namespace qor {
namespace {

using namespace oracle;

const std::string example_dir = std::string(QOR_SOURCE_DIR) + "/example/";

std::string shipped(const std::string& name) { return test::read_file(example_dir + name); }

// A catalogue line parsed by columns, independently of the program's reader.
struct cat_wave {
  std::array<int, 8> k{};
  std::string name;
  double amp = 0, rate = 0, speed = 0;
  int degree = 0, code = 0;
};

std::vector<cat_wave> parse_catalogue() {
  std::vector<cat_wave> v;
  std::ifstream in(example_dir + "tamura.inp");
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '*') continue;
    cat_wave w;
    for (int j = 0; j < 8; ++j) w.k[j] = std::stoi(l.substr(7 + 3 * j, 3));
    w.name = l.substr(32, 4);
    const int amp = std::stoi(l.substr(36, 7));
    w.degree = std::stoi(l.substr(43, 2));
    w.code = std::stoi(l.substr(45, 3));
    w.rate = std::stoi(l.substr(48, 5)) * 1e-6;
    w.speed = std::stod(l.substr(53, 13));
    if (w.name == "JU  " || w.name == "VE  ") continue;  // dropped by the program
    w.amp = amp * 1e-6;
    v.push_back(w);
  }
  return v;
}

struct shipped_run : test::tide_run {
  shipped_run() : tide_run(shipped("tamura.inp")) {
    test::write_file("groups.inp", shipped("groups.inp"));
    stations[0] = {-8.33, 48.33, 589.0, 0.0, 0.0, 1.0};  // a station in the Black Forest, gravity
  }
  int find(const std::string& name4) const {
    for (int n = 1; n <= waves.nmwaves; ++n)
      if (waves.name_waves[n - 1] == name4) return n;
    return 0;
  }
};

TEST(ShippedCatalogue, WaveListAndSpeeds) {
  shipped_run run;
  run.call(hours_of_jd(julian_day(2000, 1, 1.5)));
  EXPECT_EQ(run.waves.nmwaves, 1192);
  EXPECT_EQ(run.find("M2  "), 896);
  EXPECT_EQ(run.find("K1  "), 556);
  const auto cat = parse_catalogue();
  ASSERT_EQ(cat.size(), 1192u);
  for (int n = 1; n <= 1192; ++n) {
    EXPECT_NEAR(run.waves.wangv_waves[n - 1], cat[n - 1].speed, 1e-7) << "wave " << n;
    if (n > 1) {
      EXPECT_GE(run.waves.wangv_waves[n - 1], run.waves.wangv_waves[n - 2] - 1e-9) << n;
    }
    EXPECT_EQ(run.waves.kdeg_waves[n - 1], cat[n - 1].degree);
  }
}

TEST(ShippedCatalogue, DoodsonCodesOfTheMainWaves) {
  shipped_run run;
  run.call(1000000.0);
  const std::map<std::string, std::string> codes = {{"M2  ", "255-555  "}, {"O1  ", "145-555  "},
                                                    {"K1  ", "165-555  "}, {"S2  ", "273-555  "},
                                                    {"N2  ", "245-655  "}, {"SIG1", "127-555  "},
                                                    {"SA  ", "056-554  "}, {"MF  ", "075-555  "}};
  for (const auto& [name, code] : codes) {
    const int n = run.find(name);
    ASSERT_GT(n, 0) << name;
    EXPECT_EQ(DOODSON(run.waves.arguments_of(n)), code) << name;
  }
}

TEST(ShippedCatalogue, CompositionsOfShippedWaves) {
  shipped_run run;
  test::write_file("shallow.inp", "MK3 = M2 + K1\n2MS6 = 2*M2 + S2\nMSN2 = M2 + S2 - N2\nS3= 3 cpd\n");
  run.ts.nr_species_shallow_min = 0;
  run.ts.nr_species_shallow_max = 9;
  run.call(1000000.0);
  ASSERT_EQ(run.waves.nmwaves, 1196);
  EXPECT_EQ(run.ts.nm_added_groups, 4);
  struct comp_case { int n; std::array<int, 8> k; int code, kdeg; };
  const comp_case cases[] = {{1193, {3, 1, 0, 0, 0, 0, 0, 0}, 1, 3},
                             {1194, {6, 2, -2, 0, 0, 0, 0, 0}, 0, 2},
                             {1195, {2, 3, -2, -1, 0, 0, 0, 0}, 0, 2},
                             {1196, {3, 0, 0, 0, 0, 0, 0, 0}, 0, 6}};
  for (const auto& c : cases) {
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(run.waves.iarg(c.n, j), c.k[j - 1]) << c.n << " " << j;
    EXPECT_EQ(run.st.records[c.n - 1].kph, c.code) << c.n;
    EXPECT_EQ(run.waves.kdeg_waves[c.n - 1], c.kdeg) << c.n;
  }
  EXPECT_EQ(run.waves.wangv_waves[1195], 45.0);
}

TEST(ShippedCatalogue, EveryShippedVariantGroupsTheWaves) {
  struct variant_case { int lp, dsd; int nm_groups; const char* some_name; };
  const variant_case cases[] = {{1, 2, 8 + 2 + 2, "K1  "},   {1, 6, 8 + 6 + 2, "OO1 "},  {1, 11, 8 + 11 + 2, "J1  "},
                                {1, 13, 8 + 13 + 2, "P1  "}, {1, 14, 8 + 14 + 2, "S1  "}, {1, 30, 8 + 30 + 2, "SGM1"},
                                {1, 50, 8 + 50 + 2, "BET2"}, {1, 63, 8 + 63 + 2, "DLT2"}};
  shipped_run run;
  run.call(1000000.0);
  for (const auto& c : cases) {
    tide_settings ts = run.ts;
    ts.variants_grouping = {c.lp, c.dsd, 2, 2, 2, 0, 0};
    ts.freq_bands = {15, 30, 45, 60, 75, 90};
    ts.nmomegas = 6;
    group_table groups;
    run.f.console.str("");
    GROUPS(run.f.ctx, ts, run.waves, groups);
    EXPECT_EQ(run.f.console.str(), "") << c.dsd;
    EXPECT_EQ(groups.nmgroups, c.nm_groups) << c.dsd;
    bool named = false;
    for (int g = 1; g <= groups.nmgroups; ++g) named = named || groups.name_groups[g - 1] == c.some_name;
    EXPECT_TRUE(named) << c.some_name;
    // Every wave from the first long-period group on is in a group; the
    // permanent tide and the terms of 3 to 18.6 years (waves 1 to 10) are not.
    for (int n = 1; n <= 1192; ++n) EXPECT_EQ(run.waves.group_of_wave[n - 1] != 0, n > 10) << "wave " << n;
    EXPECT_EQ(run.waves.nrwfirst_allw, 11);
    EXPECT_EQ(run.waves.nrwlast_allw, 1192);
    // Filters: the species of the group.
    for (int g = 1; g <= groups.nmgroups; ++g) {
      const double centre = (groups.freq_groups[g - 1][0] + groups.freq_groups[g - 1][1]) / 2;
      EXPECT_EQ(groups.filt_of_group[g - 1], std::max(1, static_cast<int>(centre / 15 + 0.5))) << g;
    }
  }
}

TEST(ShippedCatalogue, RecursionOverTheFullCatalogue) {
  shipped_run run;
  const double t = hours_of_jd(julian_day(2013, 5, 17.25)), step = 1.0;
  run.call(t, step);
  for (int k = 1; k <= 100; ++k) run.call(t + k * step, step);
  const auto ac = run.waves.ac_waves, as = run.waves.as_waves;
  run.nr_recursion_step = run.ts.nm_recursion + 2;
  run.call(t + 100 * step, step);
  double sum_rec = 0, sum_direct = 0;
  for (int n = 1; n <= run.waves.nmwaves; ++n) {
    const double amp = run.waves.amp_waves[n - 1];
    ASSERT_NEAR(ac[n - 1], run.waves.ac_waves[n - 1], 2e-5 * amp + 1e-9) << n;
    ASSERT_NEAR(as[n - 1], run.waves.as_waves[n - 1], 2e-5 * amp + 1e-9) << n;
    if (n >= 3) {
      sum_rec += ac[n - 1];
      sum_direct += run.waves.ac_waves[n - 1];
    }
  }
  EXPECT_NEAR(sum_rec, sum_direct, 0.005);  // nm/s^2
}

// The rigid-Earth gravity tide of the catalogue (waves 3 to 1192, degrees 2
// to 4, no degree or resonance ratios) over a year of hourly values, against
// a direct evaluation from the catalogue with Meeus's mean elements and the
// gravity coefficients taken as derivatives of the potential.  A second
// evaluation adds the two long-period terms that Tamura's development puts
// into the mean longitudes of the Moon and the Sun (0.004 cos(29 + 133 T)
// and 0.0018 cos(159 + 19 T) degrees), which Meeus's mean elements leave out.
TEST(ShippedCatalogue, RigidEarthGravityTideAgreesWithADirectEvaluation) {
  shipped_run run;
  run.ts.use_pot3 = 0;
  run.ts.use_pot4 = 0;
  const double lat = 48.33, height = 589.0, lon_east = 8.33;
  const auto cat = parse_catalogue();
  std::vector<double> coef(cat.size());
  for (std::size_t i = 0; i < cat.size(); ++i)
    coef[i] = 10.0 * gravity_coefficient(cat[i].degree, cat[i].k[0], lat, height);  // nm/s^2

  const double jd0 = julian_day(2010, 1, 1.0);
  double sum2[3] = {}, sum2_signal = 0;
  int count = 0;
  for (int hour = 0; hour < 8760; ++hour) {
    const double jd = jd0 + hour / 24.0;
    run.call(hours_of_jd(jd), 1.0);
    const double T = (jd - 2451545.0) / 36525.0;
    auto beta = meeus_arguments(jd, lon_east);
    auto beta_lp = beta;
    const double ds = 0.004 * std::cos((29.0 + 133.0 * T) * rad), dh = 0.0018 * std::cos((159.0 + 19.0 * T) * rad);
    beta_lp[1] += ds;
    beta_lp[0] -= ds;
    beta_lp[2] += dh;
    double prog = 0, prog_deg2 = 0, ref = 0, ref_deg2 = 0, ref_lp = 0;
    for (std::size_t i = 2; i < cat.size(); ++i) {
      const auto& w = cat[i];
      double arg = 90.0 * w.code, arg_lp = 90.0 * w.code;
      for (std::size_t j = 0; j < 6; ++j) {
        arg += w.k[j] * beta[j];
        arg_lp += w.k[j] * beta_lp[j];
      }
      const double a = (w.amp + w.rate * T) * coef[i];
      const double v = a * std::cos(std::fmod(arg, 360.0) * rad);
      ref += v;
      ref_lp += a * std::cos(std::fmod(arg_lp, 360.0) * rad);
      prog += run.waves.ac_waves[i];
      if (w.degree == 2) {
        ref_deg2 += v;
        prog_deg2 += run.waves.ac_waves[i];
      }
    }
    sum2[0] += (prog - ref) * (prog - ref);
    sum2[1] += (prog_deg2 - ref_deg2) * (prog_deg2 - ref_deg2);
    sum2[2] += (prog - ref_lp) * (prog - ref_lp);
    sum2_signal += ref * ref;
    ++count;
  }
  const double rms = std::sqrt(sum2[0] / count), rms_deg2 = std::sqrt(sum2[1] / count);
  const double rms_lp = std::sqrt(sum2[2] / count), rms_signal = std::sqrt(sum2_signal / count);
  EXPECT_LT(rms, 0.05);
  EXPECT_LT(rms_deg2, 0.05);
  EXPECT_LT(rms_lp, 0.01);
  EXPECT_GT(rms_signal, 300.0);  // a mid-latitude gravity tide, nm/s^2
  std::printf("rigid gravity tide: rms %.2f nm/s^2; rms difference %.4f (degree 2: %.4f), %.4f with the "
              "long-period terms\n",
              rms_signal, rms, rms_deg2, rms_lp);
}

// With the default switches the degree-3 and degree-4 waves carry the ratios
// of the theoretical factors and the diurnal resonance: the series differs
// from the rigid one by a fraction of a nm/s^2.
TEST(ShippedCatalogue, DefaultSwitchesChangeTheSeriesSlightly) {
  auto series = [](int use_pot) {
    shipped_run run;
    run.ts.use_pot3 = use_pot;
    run.ts.use_pot4 = use_pot;
    std::vector<double> s;
    for (int hour = 0; hour < 24 * 60; ++hour) {
      run.call(964248.0 + hour, 1.0);  // from 2010-01-01 00:00
      double sum = 0;
      for (int n = 3; n <= 1192; ++n) sum += run.waves.ac_waves[n - 1];
      s.push_back(sum);
    }
    return s;
  };
  const auto rigid = series(0), with_ratios = series(1);
  double sum2 = 0;
  for (std::size_t i = 0; i < rigid.size(); ++i) sum2 += (with_ratios[i] - rigid[i]) * (with_ratios[i] - rigid[i]);
  const double rms = std::sqrt(sum2 / rigid.size());
  EXPECT_GT(rms, 0.3);
  EXPECT_LT(rms, 1.0);
  std::printf("default against rigid: rms %.3f nm/s^2\n", rms);
}

}  // namespace
}  // namespace qor

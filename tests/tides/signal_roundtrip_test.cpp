// The round trip of a prediction: the waves of an analysis written as
// all_tides_out.dat writes them (per group in group order, per wave its
// Doodson code, name, frequency, observed amplitude delta x amp_waves and
// phase kappa + phase0_waves, below the origin, longitude and drift lines),
// read back as all_tides.dat by the stand-alone prediction, and summed
// there over the same interval as SIGNAL's prediction from the same group
// parameters.  With a whole-hour t_origin the two must agree to the
// precision of the printed table (phases to 1e-4 degrees).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "driver/standalone_prediction.hpp"
#include "shared/format.hpp"
#include "signal_support.hpp"
#include "tides/doodson.hpp"

namespace qor {
namespace {

using test::h2023;
using test::signal_fixture;

// all_tides.dat from the wave table, the groups and the group parameters.
std::string all_tides_text(const signal_fixture& t, const std::vector<std::array<double, 2>>& delta_kappa) {
  static const fmt::format head("(2A)");
  static const fmt::format origin("(A,I5,3I3.2,/,A,F8.3,/,A,F12.3)");
  static const fmt::format band(
      "(1X,78('-'),/,'  results at filter frequency ',F6.3,' cpd with MSD of unit weight =',"
      "F7.2,/,1X,78('-'))");
  static const fmt::format row("(I5,A10,A5,2F13.9,F12.6,F10.6,4F9.4)");
  std::string s = fmt::write(head, "   Nr Doodson  Darwin    freq_cpd", "     freq_cph   amplitude  msd_ampl    phase");
  s += "\ninput file:\ndata\\station.dat 14.12.2026, 09h 05m 07sec\n";
  s += fmt::write(origin, "                           at time origine:", 2023, 1, 1, 0,
                  "                             and longitude:", 8.4, "drift constant to be added at prediction: *",
                  0.0);
  s += fmt::write(head, "  Nr Doodson  Darwin    freq_cpd", "     freq_cph   amplitude  msd_ampl    phase");
  int nr = 0;
  for (int32_t g = 1; g <= t.groups.nmgroups; ++g) {
    s += fmt::write(band, 1.0 * g, 1.0);
    const double delta = delta_kappa[static_cast<std::size_t>(g - 1)][0];
    const double kappa = delta_kappa[static_cast<std::size_t>(g - 1)][1];
    for (int32_t n = t.waves.nrwfirst_allw; n <= t.waves.nrwlast_allw; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      if (t.waves.group_of_wave[i] != g) continue;
      std::array<int32_t, 8> k = t.waves.arguments_of(n);
      if (t.waves.kdeg_waves[i] == 6) k[1] = 99;
      double phase = kappa + static_cast<double>(t.waves.phase0_waves[i]);
      if (phase < 0.0) phase += 360.0;
      phase = std::fmod(phase, 360.0);
      const double cpd = t.waves.wangv_waves[i] / 15.0;
      s += fmt::write(row, ++nr, DOODSON(k), " " + t.waves.name_waves[i], cpd, cpd / 24.0, delta * t.waves.amp_waves[i],
                      0.0, phase);
    }
  }
  return s;
}

struct trip_case {
  const char* name;
  std::array<std::array<double, 2>, 5> dk;  // delta, kappa (degrees) of LP, D, SD, TD, QD
  double tolerance;                         // nm/s^2
};

TEST(SignalRoundTrip, AllTidesTableAgainstSignal) {
  const std::vector<trip_case> cases = {
      {"factors and lags per group", {{{1.1, 0.0}, {1.16, -0.4}, {1.18, 1.5}, {1.05, -20.0}, {1.0, 5.0}}}, 0.01},
      // The semidiurnal amplitudes x 40: M2 above 10000, its field runs into
      // the frequency before it.
      {"amplitudes of five digits", {{{1.0, 0.0}, {1.0, 0.0}, {40.0, 2.0}, {1.0, 0.0}, {1.0, 0.0}}}, 0.05},
  };
  for (const trip_case& c : cases) {
    SCOPED_TRACE(c.name);
    signal_fixture t;
    t.series(720);  // 30 days
    t.build();
    std::vector<std::array<double, 2>> dk;
    for (int32_t g = 1; g <= t.groups.nmgroups; ++g) {
      const std::string name(rtrim(t.groups.name_groups[static_cast<std::size_t>(g - 1)]));
      std::size_t q = 0;
      while (test::test_groups[q].name != name) ++q;
      dk.push_back(c.dk[q]);
      set_group_parameters(t.est, g, c.dk[q][0], c.dk[q][1]);
    }
    t.com.thr_pred1 = h2023;
    t.com.thr_pred2 = h2023 + 719.0;
    ASSERT_TRUE(t.run());
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 720u);

    const std::string table = all_tides_text(t, dk);
    bool big = false;
    for (const auto& l : test::lines_of(table))
      if (l.size() >= 58 && l[4] >= '0' && l[4] <= '9' && l[9] == '-' && l[46] != ' ' &&
          std::stod(l.substr(46, 12)) >= 10000.0)
        big = true;
    EXPECT_EQ(big, c.dk[2][0] > 10.0);
    test::write_file("all_tides.dat", table);

    // The stand-alone prediction: questions at the origin and drift lines,
    // "co" at its stop question.
    test::console_fixture g("\n\nco\n");
    option_state os;
    os.com.thr_pred1 = h2023;
    os.com.thr_pred2 = h2023 + 719.0;
    ASSERT_NO_THROW(STANDALONE_PREDICTION(g.ctx, os, 1.0));
    g.ctx.close_all();
    EXPECT_DOUBLE_EQ(os.com.t_origin, h2023);
    ASSERT_EQ(os.rec.nsteps_pred, 720);
    double worst = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_DOUBLE_EQ(os.rec.pred_epochs[k + 1], h2023 + static_cast<double>(k));
      worst = std::max(worst, std::fabs(os.rec.pred_values[k + 1] - rows[k].pred));
      largest = std::max(largest, std::fabs(rows[k].pred));
    }
    std::printf("%s: largest signal %.1f nm/s^2, largest difference %.5f\n", c.name, largest, worst);
    EXPECT_LT(worst, c.tolerance);
  }
}

}  // namespace
}  // namespace qor

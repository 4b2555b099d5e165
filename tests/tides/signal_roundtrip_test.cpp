// The round trip of a prediction: the waves of an analysis written to
// all_tides_out.dat by the program's own writer pieces (the head, the
// explanatory block of the shipped out_text.inp, the origin, longitude and
// drift lines, per group in group order its band lines and per wave its
// row with the observed amplitude delta x amp_waves and the phase kappa +
// phase0_waves), read back as all_tides.dat by the stand-alone prediction,
// and summed there over the same interval as SIGNAL's prediction from the
// same group parameters.  With a whole-hour t_origin the two must agree to
// the precision of the printed table (phases to 1e-4 degrees).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "driver/standalone_prediction.hpp"
#include "results/all_tides_files.hpp"
#include "shared/out_text.hpp"
#include "signal_support.hpp"

namespace qor {
namespace {

using test::h2023;
using test::signal_fixture;

// all_tides_out.dat of the wave table and the groups for the group
// parameters (delta, kappa in degrees), written in a folder of its own.
std::string all_tides_text(const signal_fixture& t, const std::vector<std::array<double, 2>>& delta_kappa) {
  test::temp_folder dir;
  test::write_file("out_text.inp", test::read_file(test::signal_example_dir + "out_text.inp"));
  test::console_fixture w;
  w.ctx.dname = t.f.ctx.dname;
  const int32_t unit = open_in_folder_b(w.ctx, "all_tides_out.dat ");
  write_text(w.ctx, unit, all_tides_out_head());
  OUT_TEXT(w.ctx, unit);
  write_text(w.ctx, unit, all_tides_out_origin(t.com.t_origin, t.stations[0][0], 0.0));
  int32_t nr = 0;
  for (int32_t g = 1; g <= t.groups.nmgroups; ++g) {
    write_text(w.ctx, unit, all_tides_band_lines(1.0 * g, 1.0));
    const double delta = delta_kappa[static_cast<std::size_t>(g - 1)][0];
    const double kappa = delta_kappa[static_cast<std::size_t>(g - 1)][1];
    for (int32_t n = 1; n <= t.waves.nmwaves; ++n)
      if (t.waves.group_of_wave[static_cast<std::size_t>(n - 1)] == g)
        write_text(w.ctx, unit, all_tides_out_row(all_tides_wave_of(t.waves, n, ++nr, delta, 0.0, kappa)));
  }
  w.ctx.close_all();
  return test::read_file("all_tides_out.dat");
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
      test::set_group_parameters(t.est, g, c.dk[q][0], c.dk[q][1]);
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

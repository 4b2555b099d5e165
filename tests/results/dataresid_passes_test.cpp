// The data residuals and the prediction inside the whole analysis: the
// passes call DATARESID in the pass nm_iter and SIGNAL after the last pass,
// with the estimates of the analysis.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dataresid_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

constexpr double sigma = 0.3;

// Tides with amplitude factor 1.16 and no phase lag in every group, a linear
// drift and white noise.
void tides_and_drift(test::setup_fixture& t) {
  analysis_setup& a = t.a;
  const station_span stations(t.st.rec.station.rows.data(), 1);
  std::mt19937 gen(7);
  std::normal_distribution<double> noise(0.0, sigma);
  for (int32_t i = 1; i <= t.ds.nmdata_all; ++i) {
    a.nr_recursion_step = t.st.rec.nm_recursion + 2;
    PHASE(t.f.ctx, a.ts, stations, a.waves, a.phase,
          phase_at(t.ds.thr(i), a.waves.nrwfirst_allw, a.waves.nrwlast_allw, 1.0, 1), a.nr_recursion_step);
    double y = 0.0;
    for (int32_t w = a.waves.nrwfirst_allw; w <= a.waves.nrwlast_allw; ++w)
      if (a.waves.group_of_wave[static_cast<std::size_t>(w - 1)] > 0)
        y += 1.16 * a.waves.ac_waves[static_cast<std::size_t>(w - 1)];
    t.ds.y(i, 1) = static_cast<float>(y + 25.0 + 0.01 * (t.ds.thr(i) - test::h2023) + noise(gen));
  }
}

TEST(DataresidPasses, AnalysisWritesResidualsAndPrediction) {
  // Blank answers continue past every question of the other result files;
  // the last one ends the run at the normal end.
  test::resid_fixture r(std::string(200, '\n'));
  test::setup_fixture& t = r.t;
  t.shipped_files();
  test::write_file("out_text.inp", std::string(test::dataresid_out_text) +
                                       " signal.dat\n Prediction from the estimates.\n end_text\n");
  t.hourly_series(24 * 20);
  t.st.rec.power_drift = 1;
  t.st.rec.opt_a35 = 2;
  t.st.rec.nm_iter = 1;
  t.st.com.thr_pred1 = test::h2023 + 24.0 * 5;
  t.st.com.thr_pred2 = test::h2023 + 24.0 * 5 + 10.0;
  // The record is filled once the waves have their groups: a first set-up
  // on a copy of the options gives the same wave table as the analysis.
  {
    test::setup_fixture pre;
    pre.shipped_files();
    pre.hourly_series(24 * 20);
    ANALYSIS_START(pre.f.ctx, pre.st, pre.ds, pre.a);
    ANALYSIS_WAVES(pre.f.ctx, pre.st, pre.ds, pre.a);
    tides_and_drift(pre);
    for (int32_t i = 1; i <= t.ds.nmdata_all; ++i) t.ds.y(i, 1) = pre.ds.y(i, 1);
  }
  try {
    ANALYSIS(t.f.ctx, t.st, t.ds);
    ADD_FAILURE() << "the analysis returned";
  } catch (const planned_stop& s) {
    EXPECT_EQ(s.status, 0);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << "\n" << t.console();
  }
  for (auto& u : t.f.ctx.units) u.second->flush();
  const std::string log = t.log();
  EXPECT_NE(log.find(">start data residuals"), std::string::npos);
  EXPECT_NE(log.find("drift_last:"), std::string::npos);
  EXPECT_NE(log.find(">end data residuals"), std::string::npos);
  EXPECT_EQ(log.find("DATARESID (data residuals and drift) not built yet"), std::string::npos);
  EXPECT_EQ(log.find("SIGNAL (prediction after the passes) not built yet"), std::string::npos);

  // The residuals of the estimates (pass 1) at the noise.
  double ssq = 0.0;
  int32_t n = 0;
  for (const std::string& row : r.rows_of("resid_all.dat")) {
    if (row.empty() || row[0] == '>') continue;
    ssq += std::pow(test::resid_column(row, 6), 2);
    ++n;
  }
  EXPECT_EQ(n, 24 * 20);
  EXPECT_NEAR(std::sqrt(ssq / n), sigma * std::sqrt(22.0 / 24.0), 0.04);

  // The prediction: 11 hours, each the observation less the drift and noise.
  std::vector<std::string> rows;
  for (const std::string& l : test::lines_of(test::read_file("signal.dat")))
    if (l.size() >= 75 && l.compare(0, 4, "2023") == 0) rows.push_back(l);
  ASSERT_EQ(rows.size(), 12U);  // the 11 hours and the hour of the largest MSD
  for (std::size_t k = 0; k < 11; ++k) {
    const double thours = std::stod(rows[k].substr(15, 10));
    EXPECT_DOUBLE_EQ(thours, 120.0 + static_cast<double>(k));
    const double pred = std::stod(rows[k].substr(35, 10));
    const double yobs = std::stod(rows[k].substr(55, 10));
    EXPECT_NEAR(yobs - pred, 25.0 + 0.01 * thours, 5.0 * sigma) << k;
  }
}

}  // namespace
}  // namespace qor

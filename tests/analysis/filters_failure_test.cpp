// FILTERS, failures: a design with more columns than samples, or with two
// columns alike (a band and its alias), shows the failure lines and asks
// "stop:"; "co" goes on with the incomplete factor.  Settings that do not
// fit together and windows outside the series are refused.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/filters.hpp"
#include "analysis/filters_support.hpp"
#include "records/options_record.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::filter_run;
using test::sample_record;
using test::window_of;

// Each case pairs a list of bands with a sample count n; both tests build an evenly spaced window
// over samples 1 to n and pass n + 1 to settings_of.
struct failure_case {
  const char* what;
  std::vector<double> bands;
  int32_t n;
};
const failure_case failure_cases[] = {
    {"13 columns for 8 samples", {15, 30, 45, 60, 75, 90}, 8},
    {"a band and its alias above the Nyquist frequency", {160, 200}, 24},
};

TEST(FiltersFailure, FactorFailureShowsTheLinesAndStops) {
  for (const failure_case& c : failure_cases) {
    SCOPED_TRACE(c.what);
    test::temp_folder dir;
    // The one empty answer replies to the "stop:" question, after which the call throws
    // planned_stop.
    filter_run run("\n");
    // The run log is opened before the call so the failure lines can be checked in analysis99.dat
    // afterwards.
    open_run_log(run.f.ctx, "analysis99.dat");
    const filter_settings s = test::settings_of(c.bands, 0, 0, 0, c.n + 1, 24.0);
    sample_record r = sample_record::even(c.n, 0.0, 1.0);
    EXPECT_THROW(run.call(s, r, test::waves_of({28.9841042}), window_of(r, 1, c.n, 1)), planned_stop);
    const std::string console = run.f.console.str();
    const std::vector<std::string> lines = test::lines_of(console);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " Attention!");
    EXPECT_EQ(lines[1], "    illness in the program filters");
    EXPECT_EQ(lines[2], "    in the inversion of the triangular matrix");
    for (const char* label : {"  most likely too many filters frequencies nmomegas:", "  for a too short time window twindow:",
                              "  reduce the nmomegas through e.g. >F-highest-freq:",
                              "  or raise the twindow through >F-twindow:", " >the execution will stop, press \"enter\":  "}) {
      EXPECT_NE(console.find(label), std::string::npos) << label;
    }
    // close_all comes before read_file so the log is complete on disk when it is read back.
    run.f.ctx.close_all();
    const std::string log = test::read_file("analysis99.dat");
    EXPECT_NE(log.find("   illness in the program filters\n   in the inversion of the triangular matrix\n"),
              std::string::npos);
  }
}

TEST(FiltersFailure, ContinuedRunFiltersWithTheIncompleteFactor) {
  for (const failure_case& c : failure_cases) {
    SCOPED_TRACE(c.what);
    // Answering "co" to the question lets the call return normally instead of throwing.
    filter_run run("co\n");
    const filter_settings s = test::settings_of(c.bands, 0, 0, 0, c.n + 1, 24.0);
    sample_record r = sample_record::even(c.n, 0.0, 1.0);
    // A constant 2 in every sample makes the level filter, numbers(0, 1), read exactly 2 even
    // though later columns are incomplete.
    for (int k = 1; k <= c.n; ++k) r.value(k, 1) = 2.0f;
    EXPECT_NO_THROW(run.call(s, r, test::waves_of({28.9841042}), window_of(r, 1, c.n, 1)));
    EXPECT_NEAR(run.out.numbers(0, 1), 2.0, 1e-6);  // the level does not depend on the later columns
  }
}

TEST(FiltersFailure, SettingsAndWindowsThatDoNotFitAreRefused) {
  options_record rec;
  common_options com;
  rec.nmomegas = 6;
  rec.nmomegas_design = 6;
  rec.power_drift = -1;
  // A negative drift degree is refused when the settings are built, before any filtering.
  EXPECT_THROW(make_filter_settings(rec, com, 25), std::invalid_argument);
  rec.power_drift = 1;
  const filter_settings s = make_filter_settings(rec, com, 25);
  // Six bands give 12 sine and cosine filters after filter 0. The degree-1 drift adds the level
  // and one drift column, so ncol_used is 12 + 2 = 14.
  EXPECT_EQ(s.nr_filt_last, 12);
  EXPECT_EQ(s.ncol_used, 14);
  EXPECT_EQ(s.ncol_design, 14);
  EXPECT_EQ(s.twindow, 24.0);

  filter_settings bad = test::settings_of({15, 30}, 0, 0, 0, 25, 24.0);
  // Four design columns are fewer than the two bands and the level already use, so the call
  // refuses these settings.
  bad.ncol_design = 4;
  sample_record r = sample_record::even(24, 0.0, 1.0);
  filter_run run;
  EXPECT_THROW(run.call(bad, r, test::waves_of({15.0}), window_of(r, 1, 24, 1)), std::invalid_argument);
  filter_run outside;
  filter_window win = window_of(r, 1, 24, 1);
  // The window now ends at sample 25 of a 24-sample record, which the call refuses.
  win.nr_data_last = 25;
  EXPECT_THROW(outside.call(test::settings_of({15, 30}, 0, 0, 0, 25, 24.0), r, test::waves_of({15.0}), win),
               std::invalid_argument);
}

}  // namespace
}  // namespace qor

// DATA_WINDOWS, shifted-window variant, with window steps and lengths of
// more samples than any block holds, up to the largest 32-bit integers (the
// series as a data input builds it, without the checks of the option line):
// a step that never recurs gives each block its first window and the window
// that ends at the block end, a window longer than every block gives none,
// and the window bound stays one above the samples of a window.  Windows
// counted by hand.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "data_input/data_blocks.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

constexpr double h0 = 911640.0;  // 2004-01-01 00:00, hours since 1900

using windows = std::vector<std::tuple<int32_t, int32_t>>;  // first, last datum

// One file of hourly blocks of the given sizes, 10 hours apart.
data_series hourly_blocks(const std::vector<int32_t>& sizes) {
  int32_t n = 0;
  for (int32_t s : sizes) n += s;
  data_series ds;
  ds.allocate(n, 1, static_cast<int32_t>(sizes.size()) + 1, 1, 0);
  int32_t i = 0, b = 0;
  double t = h0;
  ds.file_block(1, 1) = 1;
  for (int32_t s : sizes) {
    ++b;
    ds.block(1, b) = i + 1;
    for (int32_t k = 0; k < s; ++k) {
      ++i;
      ds.thr(i) = t;
      ds.y(i, 1) = static_cast<float>(i);
      t += 1.0;
    }
    ds.block(2, b) = i;
    t += 10.0;
  }
  ds.file_block(2, 1) = b;
  ds.nmdata_all = n;
  ds.nmblocks = b;
  return ds;
}

option_state shifted(int32_t twindow, int32_t twindow_shift, double tstep_min) {
  option_state st;
  st.com.t_origin = h0;
  st.rec.nm_files = 1;
  st.rec.twindow = twindow;
  st.rec.twindow_shift = twindow_shift;
  st.rec.tstep_min = tstep_min;
  st.rec.ind_filt_reuse = 2;
  st.rec.nontidal_interval = {0.0, 0.0, 0.5};
  return st;
}

struct long_step_case {
  const char* what;
  int32_t twindow, twindow_shift;
  double tstep_min;
  windows expect;
  int32_t nmdata_window_max;
};

const long_step_case cases[] = {
    // Blocks of 60, 30 and 20 hourly data: the 20 hold no window of 24.
    {"step 2147483647 hours", 24, 2147483647, 60.0, {{1, 24}, {37, 60}, {61, 84}, {67, 90}}, 25},
    {"step 2147483600 hours", 24, 2147483600, 60.0, {{1, 24}, {37, 60}, {61, 84}, {67, 90}}, 25},
    {"step 1797024 hours", 24, 1797024, 60.0, {{1, 24}, {37, 60}, {61, 84}, {67, 90}}, 25},
    // 1073741824 hours of 30-minute steps are 2147483648 samples.
    {"step of 2147483648 samples", 24, 1073741824, 30.0, {{1, 48}, {13, 60}}, 49},
    {"standard variant (step = window), the same windows", 24, 24, 30.0, {{1, 48}, {13, 60}}, 49},
};

TEST(WindowsLongSteps, StepThatNeverRecurs) {
  for (const long_step_case& c : cases) {
    SCOPED_TRACE(c.what);
    test::temp_folder dir;
    test::console_fixture fx("");
    open_run_log(fx.ctx, "run.dat ");
    data_series ds = hourly_blocks({60, 30, 20});
    option_state st = shifted(c.twindow, c.twindow_shift, c.tstep_min);
    if (c.tstep_min == 30.0) {  // the same blocks at 30-minute steps: one block of 60
      ds = hourly_blocks({60});
      for (int32_t i = 1; i <= ds.nmdata_all; ++i) ds.thr(i) = h0 + 0.5 * (i - 1);
    }
    DATA_WINDOWS(fx.ctx, st, ds);
    windows got;
    for (int32_t w = 1; w <= ds.nmwindows; ++w) got.emplace_back(ds.window(1, w), ds.window(2, w));
    EXPECT_EQ(got, c.expect);
    EXPECT_EQ(ds.nmdata_window_max, c.nmdata_window_max);
  }
}

// A window of more samples than the series holds fits no block: the run
// stops with its message (the bound of the windows is counted without
// passing the 32-bit integers).
TEST(WindowsLongSteps, WindowLongerThanEveryBlockStops) {
  for (const int32_t twindow : {2147483647, 1797024, 61}) {
    SCOPED_TRACE(twindow);
    test::temp_folder dir;
    test::console_fixture fx("");
    open_run_log(fx.ctx, "run.dat ");
    data_series ds = hourly_blocks({60, 30});
    option_state st = shifted(twindow, 24, 60.0);
    EXPECT_THROW(DATA_WINDOWS(fx.ctx, st, ds), planned_stop);
    EXPECT_EQ(ds.nmwindows, 0);
    EXPECT_NE(fx.console.str().find(" no time window could be formed"), std::string::npos);
  }
}

}  // namespace
}  // namespace qor

// The observation equations with Z options, read off the stored rows of
// filter 0: the Z polynomial of each jump segment (also when several jumps
// fall between two windows that take part), the Z channels filtered with
// each window's own filter 0, and the regression columns of the filter-0
// row when the Z channel is or is not the regression channel.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/obs_equations.hpp"
#include "setup_support.hpp"

namespace qor {
namespace {

// The set-up of a record of `days` hourly days with Z options (a Z
// polynomial of one term per jump segment), `change` applied to the options
// and the series before the set-up and `flags` to the set-up (the
// bad-interval flags), then the build.
struct z_build {
  z_build(int32_t days, int32_t nchannels, int32_t nz, const std::function<void(test::setup_fixture&)>& change,
          const std::function<void(analysis_setup&)>& flags = [](analysis_setup&) {}) {
    t.shipped_files();
    t.hourly_series(24 * days, test::h2023, nchannels, nz);
    t.st.com.ind_z = 1;
    t.st.com.nm_zpolyn = 1;
    t.st.com.thr_jumps[0] = t.ds.thr(1);
    t.st.com.thr_jumps[1] = t.ds.thr(t.ds.nmdata_all);
    change(t);
    ANALYSIS_START(t.f.ctx, t.st, t.ds, t.a);
    ANALYSIS_WAVES(t.f.ctx, t.st, t.ds, t.a);
    flags(t.a);
    lay = layout_of_setup(t.st, t.a);
    OBS_EQUATIONS(t.f.ctx, t.st, t.ds, t.a, lay, sol, filt);
  }
  // Column k (1-based) of the stored row of filter j in window w.
  float column(int32_t j, int32_t w, int32_t k) { return sol.row(j, w)[k - 1]; }
  test::setup_fixture t;
  unknowns_layout lay;
  solution_record sol;
  obs_filters filt;
};

// Two jumps between windows 3 and 6 (windows 4 and 5 in the bad-interval
// list): window 6 opens jump segment 3 at once, with its own Z-polynomial
// column, and the " segment Nr:" lines of segments 2 and 3 are shown.
TEST(ObsZPaths, JumpSegmentsAdvanceOverSeveralJumps) {
  const double jump1 = test::h2023 + 24.0 * 3.5, jump2 = test::h2023 + 24.0 * 4.5;
  z_build b(8, 1, 0, [&](test::setup_fixture& t) {
    t.st.com.nmjumps_2 = 2;
    t.st.com.nm_zpol_segments = 3;
    t.st.com.thr_jumps[1] = jump1;
    t.st.com.thr_jumps[2] = jump2;
    t.st.com.thr_jumps[3] = t.ds.thr(t.ds.nmdata_all);
  }, [](analysis_setup& a) { a.window_elim_flags[3] = a.window_elim_flags[4] = 1; });
  const int32_t z = b.lay.nrx_zpol_first;
  ASSERT_EQ(b.lay.nrx_zpol_last, z + 2);
  for (int32_t w : {1, 2, 3}) {
    EXPECT_EQ(b.column(0, w, z), 1.0f) << w;
    EXPECT_EQ(b.column(0, w, z + 1), 0.0f) << w;
    EXPECT_EQ(b.column(0, w, z + 2), 0.0f) << w;
  }
  for (int32_t w : {6, 7, 8}) {
    EXPECT_EQ(b.column(0, w, z), 0.0f) << w;
    EXPECT_EQ(b.column(0, w, z + 1), 0.0f) << w;
    EXPECT_EQ(b.column(0, w, z + 2), 1.0f) << w;
  }
  for (int32_t k = 1; k <= b.lay.nunkn; ++k) EXPECT_EQ(b.column(0, 4, k), 0.0f);  // never built
  // The centre of the last jump segment is the time origin of its polynomial.
  EXPECT_DOUBLE_EQ(b.sol.thr_mid_record, (jump2 + b.t.ds.thr(b.t.ds.nmdata_all)) / 2.0);
  // (A,I3,2(I6,3I3),I6): the segments from 2023-01-04 12 h and from
  // 2023-01-05 12 h, one day each.
  const std::string console = b.t.console();
  EXPECT_NE(console.find(" segment Nr:  2  2023  1  4 12  2023  1  5 12     1\n"), std::string::npos) << console;
  EXPECT_NE(console.find(" segment Nr:  3  2023  1  5 12  2023  1  8 23     3\n"), std::string::npos) << console;
  EXPECT_LT(console.find(" segment Nr:  2"), console.find(" segment Nr:  3"));
}

// The Z channel enters the filter-0 row filtered with filter 0 of the
// window's own filters: the mean of the channel over the window (orthogonal
// filters), also for a first window that is not evenly spaced (no filter
// saved yet) and for a last window of another length.
TEST(ObsZPaths, ZChannelFilteredWithTheWindowsOwnFilterZero) {
  z_build b(6, 1, 1, [](test::setup_fixture& t) {
    t.st.com.nm_z_channels = 1;
    for (int32_t i = 1; i <= t.ds.nmdata_all; ++i) t.ds.z(1, i) = static_cast<float>(0.5 * i * i);
    t.ds.itime(5) = 30000;  // 5 minutes late: window 1 is not evenly spaced
    t.ds.flag(1) = 0;
    for (int32_t w = 2; w <= 6; ++w) t.ds.flag(w) = w - 1;
    t.ds.window(1, 6) = t.ds.window(2, 6) - 19;  // 20 data
  });
  ASSERT_EQ(b.lay.nrx_zreg_first, b.lay.nrx_zreg_last);
  for (int32_t w = 1; w <= 6; ++w) {
    const int32_t first = b.t.ds.window(1, w), last = b.t.ds.window(2, w);
    double mean = 0.0;
    for (int32_t i = first; i <= last; ++i) mean += 0.5 * i * i;
    mean /= last - first + 1;
    EXPECT_NEAR(b.column(0, w, b.lay.nrx_zreg_first), mean, 2e-6 * mean) << "window " << w;
    for (int32_t j = 1; j <= b.sol.nr_filt_last; ++j) EXPECT_EQ(b.column(j, w, b.lay.nrx_zreg_first), 0.0f);
  }
}

// Regression on channel 2 with Z options: the filter-0 row carries the
// filtered channel 2 less its mean in the last regression column; when
// channel 2 is also the Z channel it carries none there (the channel is a
// Z-regression column of that row).  The other filters carry the channel
// in the column of their band.
TEST(ObsZPaths, FilterZeroRowOfTheRegressionChannel) {
  for (const int32_t in_data : {0, 1}) {
    SCOPED_TRACE(in_data);
    z_build b(4, 2, 1, [in_data](test::setup_fixture& t) {
      t.st.rec.ind_regression = 1;
      t.st.rec.nm_channels = 2;
      t.st.com.nm_z_channels = 1;
      t.st.com.ind_z_in_data = in_data;
      for (int32_t i = 1; i <= t.ds.nmdata_all; ++i) {
        t.ds.y(i, 2) = static_cast<float>(100.0 + (i % 7));
        t.ds.z(1, i) = t.ds.y(i, 2);
      }
      t.ds.channel_means[1] = 103.0;
    });
    ASSERT_EQ(b.lay.nrx_mch_last - b.lay.nrx_mch_first + 1, 6);  // one coefficient per band
    for (int32_t w = 1; w <= 4; ++w) {
      const int32_t first = b.t.ds.window(1, w);
      double mean = 0.0;
      for (int32_t i = first; i < first + 24; ++i) mean += b.t.ds.y(i, 2);
      mean /= 24.0;
      for (int32_t k = b.lay.nrx_mch_first; k < b.lay.nrx_mch_last; ++k) EXPECT_EQ(b.column(0, w, k), 0.0f);
      EXPECT_NEAR(b.column(0, w, b.lay.nrx_mch_last), in_data == 0 ? mean - 103.0 : 0.0, 1e-4) << w;
      EXPECT_NEAR(b.column(0, w, b.lay.nrx_zreg_first), mean, 1e-4) << w;
      // Filter j carries channel 2 filtered by it in the column of its band
      // (j + 1) div 2, and nothing in the other regression columns (the
      // windows are evenly spaced: the filters in use are those of all).
      for (int32_t j = 1; j <= b.sol.nr_filt_last; ++j) {
        double filtered = 0.0;
        for (int32_t i = 1; i <= 24; ++i) filtered += b.t.ds.y(first + i - 1, 2) * b.filt.fst.coef(i, 1 + j);
        for (int32_t k = b.lay.nrx_mch_first; k <= b.lay.nrx_mch_last; ++k) {
          const bool own = k == b.lay.nrx_mch_first + (j + 1) / 2 - 1;
          EXPECT_NEAR(b.column(j, w, k), own ? filtered : 0.0, 1e-4) << "window " << w << " filter " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qor

// The storage of the data series for a long record: 1,000,000 data of one
// file with 3 channel slots, sampled every minute, merged and cut into
// windows.  The series must not need more than a few times the size of its
// values (3 x 1,000,000 single-precision numbers).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <iostream>

#include "data_input/data_blocks.hpp"
#include "data_input/merge_files.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

constexpr double h0 = 911640.0;  // 2004-01-01 00:00, hours since 1900

long max_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST(MergeMemory, MillionDataWithThreeChannels) {
  constexpr int32_t n = 1000000;
  test::temp_folder dir;
  test::console_fixture fx;
  open_run_log(fx.ctx, "run.dat ");
  option_state st;
  st.rec.nm_files = 1;
  st.rec.data_files[0] = "long.dat" + std::string(72, ' ');
  st.rec.nmdata_max = n;
  st.rec.nm_channels = 3;
  st.rec.twindow = 24;
  st.rec.twindow_shift = 24;
  st.rec.tstep_min = 1.0;
  for (int32_t k = 1; k <= 3; ++k) st.rec.channel(k, 1) = k;

  const long rss_start = max_rss_kb();
  const auto t_start = std::chrono::steady_clock::now();
  data_series ds;
  ds.allocate(n, 3, st.rec.nmblocks_max, 1, 0);
  {
    // The reading arrays of the file: five blocks of 200,000 minutes.
    file_arrays fa(n, 3, st.rec.nmblocks_max);
    fa.nmdata_file = n;
    for (int32_t i = 1; i <= n; ++i) {
      fa.thr(i) = h0 + (i - 1) / 60.0;
      for (int32_t c = 1; c <= 3; ++c) fa.value(i, c) = c + 1.0e-6 * i;
    }
    fa.nmblocks_file = 5;
    for (int32_t b = 1; b <= 5; ++b) {
      fa.block(1, b) = (b - 1) * 200000 + 1;
      fa.block(2, b) = b * 200000;
    }
    MERGE_DATA_FILE(fx.ctx, st, ds, fa, 1);
  }
  MERGE_END(fx.ctx, st, ds);
  DATA_WINDOWS(fx.ctx, st, ds);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t_start).count();

  // 200,000 minutes per block: 138 full windows of 1440 data and one more
  // that reaches back from the block end.
  EXPECT_EQ(ds.nmdata_all, n);
  EXPECT_EQ(ds.nmwindows, 5 * 139);
  EXPECT_EQ(ds.nmdata_window_max, 1441);

  const double values = 3.0 * n * sizeof(float);
  const double held = static_cast<double>(ds.storage_bytes());
  std::cout << "data series: " << held / 1.0e6 << " MB for " << values / 1.0e6 << " MB of values (ratio "
            << held / values << "); peak resident growth " << (max_rss_kb() - rss_start) / 1024.0
            << " MB including the reading arrays; " << seconds << " s\n";
  EXPECT_LE(held, 2.5 * values);
}

}  // namespace
}  // namespace qor

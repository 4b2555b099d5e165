// A step exactly at the gap step, from the file to the windows: hourly
// marker-line records with one 2-hour step, read with stepnogap 120 minutes
// (no gap: one block) and 119.99 minutes (a gap: two blocks, the first too
// short for a window), then merged and cut into windows.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "data_input/data_blocks.hpp"
#include "data_input/merge_files.hpp"
#include "data_input/readers.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

constexpr double h0 = 911640.0;  // 2004-01-01 00:00, hours since 1900

// Records of the hours 0..9 and 11..50 of 2004-01-01 on: the step from
// hour 9 to hour 11 is 120 minutes.
std::string marker_text() {
  std::string text = "station test\nC*******************\n" + std::string(15, ' ') + "       1.0       1.0       0.0\n";
  for (int h = 0; h <= 50; ++h) {
    if (h == 10) continue;
    char line[64];
    std::snprintf(line, sizeof line, "200401%02d %02d0000%10.1f%10.1f\n", 1 + h / 24, h % 24, 1.0 * h, 0.0);
    text += line;
  }
  return text + "88888888\n";
}

using windows = std::vector<std::tuple<int32_t, int32_t, int32_t>>;
using blocks = std::vector<std::pair<int32_t, int32_t>>;

struct gap_case {
  double stepnogap;
  blocks read_blocks;  // as the reader forms them
  blocks merged;       // after the short blocks are dropped, in data
  windows expect;
  std::vector<int32_t> flags;
};

TEST(GapStep, FromTheFileToTheWindows) {
  const gap_case rows[] = {
      // One block of 50 data: the window over the 2-hour step holds 23 data
      // and is not evenly spaced.
      {120.0, {{1, 50}}, {{1, 50}}, {{1, 23, 1}, {24, 47, 1}, {27, 50, 1}}, {0, 1, 2}},
      // Hours 0..9 are a block of 10 data, too short for a window.
      {119.99, {{1, 10}, {11, 50}}, {{11, 50}}, {{11, 34, 1}, {27, 50, 1}}, {1, 2}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.stepnogap);
    test::temp_folder dir;
    test::console_fixture fx;
    open_run_log(fx.ctx, "run.dat ");
    fx.ctx.fname_out = std::string(80, ' ');
    fx.ctx.nr_fname_pos = 1;
    test::write_file("data.dat", marker_text());

    option_state st;
    st.rec.nm_files = 1;
    st.rec.data_files[0] = "data.dat" + std::string(72, ' ');
    st.rec.stepnogap = r.stepnogap;
    reader_options opt;
    opt.stepnogap = r.stepnogap;
    file_arrays fa(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
    int32_t seed = 0;
    const int32_t unit = OPEN(fx.ctx, "inp", "data.dat ");
    DATA_DAK(fx.ctx, opt, unit, fa, st.com.t_origin, seed);
    ASSERT_EQ(fa.nmdata_file, 50);
    blocks read;
    for (int32_t b = 1; b <= fa.nmblocks_file; ++b) read.emplace_back(fa.block(1, b), fa.block(2, b));
    EXPECT_EQ(read, r.read_blocks);

    data_series ds;
    ds.allocate(opt.nmdata_max, 1, st.rec.nmblocks_max, 1, 0);
    MERGE_DATA_FILE(fx.ctx, st, ds, fa, 1);
    blocks merged;
    for (int32_t b = 1; b <= ds.nmblocks; ++b) merged.emplace_back(ds.block(1, b), ds.block(2, b));
    EXPECT_EQ(merged, r.merged);
    EXPECT_DOUBLE_EQ(st.com.t_origin, h0);

    DATA_WINDOWS(fx.ctx, st, ds);
    windows w;
    for (int32_t k = 1; k <= ds.nmwindows; ++k) w.emplace_back(ds.window(1, k), ds.window(2, k), ds.window(3, k));
    EXPECT_EQ(w, r.expect);
    EXPECT_EQ(std::vector<int32_t>(ds.window_flags.begin(), ds.window_flags.end()), r.flags);
  }
}

}  // namespace
}  // namespace qor

// DATA_BLOCKS: eliminated intervals cut out of the block table of one data
// file, and blocks shorter than one window dropped.  Every expected table
// is counted by hand from hourly data (datum i at hour i - 1).

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data_input/data_blocks.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using blocks = std::vector<std::pair<int32_t, int32_t>>;
using intervals = std::vector<std::array<double, 2>>;

constexpr double h0 = 911640.0;  // 2004-01-01 00:00, hours since 1900
constexpr double rel = t_not_set;  // relative epochs: rel - hours after t_origin

// n hourly data from h0 in the given blocks; capacity cap blocks.
file_arrays hourly(int32_t n, const blocks& b, int32_t cap = 10) {
  file_arrays fa(n, 1, cap);
  fa.nmdata_file = n;
  for (int32_t i = 1; i <= n; ++i) fa.thr(i) = h0 + (i - 1);
  fa.nmblocks_file = static_cast<int32_t>(b.size());
  for (std::size_t k = 0; k < b.size(); ++k) {
    fa.block(1, static_cast<int32_t>(k + 1)) = b[k].first;
    fa.block(2, static_cast<int32_t>(k + 1)) = b[k].second;
  }
  return fa;
}

blocks blocks_of(const file_arrays& fa) {
  blocks b;
  for (int32_t k = 1; k <= fa.nmblocks_file; ++k) b.emplace_back(fa.block(1, k), fa.block(2, k));
  return b;
}

struct case_row {
  const char* what;
  int32_t n;
  blocks in;
  intervals elim;  // hours after h0, or relative (rel - hours)
  blocks out;
};

TEST(DataBlocks, HandCountedTables) {
  // twindow 24 h, tstep 60 min: a block needs 24 data (span 23 h + 1 h).
  const case_row rows[] = {
      {"24 data are one window and stay", 24, {{1, 24}}, {}, {{1, 24}}},
      {"23 data are too short", 23, {{1, 23}}, {}, {}},
      {"short blocks among long ones", 80, {{1, 23}, {24, 47}, {48, 50}, {51, 80}}, {}, {{24, 47}, {51, 80}}},
      {"an interval covering the block deletes it", 48, {{1, 48}}, {{h0 - 1, h0 + 50}}, {}},
      {"an interval over exactly the block deletes it", 48, {{1, 48}}, {{h0, h0 + 47}}, {}},
      // Hours 30..40 are data 31..41: the block ends at datum 30 and the
      // next begins at datum 42.
      {"an interval inside the block splits it", 72, {{1, 72}}, {{h0 + 30, h0 + 40}}, {{1, 30}, {42, 72}}},
      {"an interval over the block end shortens it", 48, {{1, 48}}, {{h0 + 40, h0 + 100}}, {{1, 40}}},
      {"an interval over the block start shortens it", 48, {{1, 48}}, {{h0 - 5, h0 + 10}}, {{12, 48}}},
      // Hours 10..20 after t_origin = h0: data 11..21 go; the piece of 10
      // data before them is too short.
      {"a relative interval", 72, {{1, 72}}, {{rel - 10, rel - 20}}, {{22, 72}}},
      {"a split whose first piece is too short", 48, {{1, 48}}, {{h0 + 10, h0 + 12}}, {{14, 48}}},
      {"an interval between the data removes nothing", 48, {{1, 24}, {25, 48}}, {{h0 + 23.2, h0 + 23.8}},
       {{1, 24}, {25, 48}}},
      {"an interval that starts after its end removes nothing", 48, {{1, 48}}, {{h0 + 20, h0 + 10}}, {{1, 48}}},
      {"an interval after the data removes nothing", 48, {{1, 48}}, {{h0 + 100, h0 + 200}}, {{1, 48}}},
      // The first interval deletes block 2 and takes datum 101 (hour 100)
      // from block 3; the second splits what is left of block 3.
      {"two intervals over three blocks", 150, {{1, 50}, {51, 100}, {101, 150}},
       {{h0 + 49.5, h0 + 100.5}, {h0 + 124.5, h0 + 125.5}}, {{1, 50}, {102, 125}, {127, 150}}},
      // One interval across the gap between two blocks shortens both.
      {"an interval over the gap", 100, {{1, 50}, {51, 100}}, {{h0 + 40, h0 + 60}}, {{1, 40}, {62, 100}}},
      // Ends at the data epochs: both end data go.
      {"the ends of an interval are inclusive", 72, {{1, 72}}, {{h0 + 24, h0 + 24}}, {{1, 24}, {26, 72}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    test::console_fixture fx;
    file_arrays fa = hourly(r.n, r.in);
    DATA_BLOCKS(fx.ctx, fa, 24 * 60.0, 60.0, r.elim, h0, "file.dat");
    EXPECT_EQ(blocks_of(fa), r.out);
    EXPECT_EQ(fx.console.str(), "");
  }
}

TEST(DataBlocks, ShortBlockRuleAtTheWindowLength) {
  // 30-minute data, twindow 2 h: 4 data span 1.5 h + 0.5 h = 2 h and stay;
  // 3 data (1 h + 0.5 h) go.
  test::console_fixture fx;
  file_arrays fa(7, 1, 4);
  fa.nmdata_file = 7;
  for (int32_t i = 1; i <= 7; ++i) fa.thr(i) = h0 + 0.5 * (i - 1);
  fa.nmblocks_file = 2;
  fa.block(1, 1) = 1, fa.block(2, 1) = 4;
  fa.block(1, 2) = 5, fa.block(2, 2) = 7;
  DATA_BLOCKS(fx.ctx, fa, 120.0, 30.0, {}, h0, "f.dat");
  EXPECT_EQ(blocks_of(fa), (blocks{{1, 4}}));
}

TEST(DataBlocks, SplitBeyondTheTableStopsWithAMessage) {
  test::console_fixture fx;
  file_arrays fa = hourly(72, {{1, 72}}, 1);
  const intervals elim{{h0 + 30, h0 + 40}};
  EXPECT_THROW(DATA_BLOCKS(fx.ctx, fa, 24 * 60.0, 60.0, elim, h0, "c:\\tide\\stat1.dat"), planned_stop);
  EXPECT_NE(fx.console.str().find(" the eliminated intervals of c:\\tide\\stat1.dat split its blocks into more "
                                  "than 1 blocks (raise nmblocks_max)"),
            std::string::npos);
  EXPECT_EQ(fa.block_table.size(), 2u);
  EXPECT_EQ(blocks_of(fa), (blocks{{1, 72}}));
}

}  // namespace
}  // namespace qor

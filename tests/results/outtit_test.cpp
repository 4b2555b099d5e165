// OUTTIT: the title page against the lines gfortran 12 writes for the same
// edit descriptors, the optional lines, the days and readings of the data
// used, and blocks without windows.

#include "results/outtit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/setup_support.hpp"
#include "shared/calendar.hpp"

namespace qor {
namespace {

// Hours of a date on the program's time scale.
double hours_of(int32_t y, int32_t mo, int32_t d, int32_t h) {
  idate6_t t{y, mo, d, h, 0, 0};
  double thr = 0.0;
  DATEPOCH(1, t, thr);
  return thr;
}

struct page_fixture {
  page_fixture() {
    t.a.twindow = 24.0;
    t.st.rec.tstep_min = 60.0;
    t.st.rec.stepnogap = 60.0;
  }
  std::vector<std::string> page() { return test::lines_of(t.log()); }
  test::setup_fixture t;
};

// The whole page of one hourly block of ten days, with one comment line.
// Expected lines: gfortran 12 with the same formats and values.
TEST(Outtit, PageOfOneHourlyBlockAsGfortranWritesIt) {
  page_fixture p;
  p.t.hourly_series(240, hours_of(2003, 1, 1, 0));
  p.t.st.rec.power_drift = 1;
  p.t.st.rec.nm_comment_lines = 1;
  p.t.st.rec.comment_lines[0] = test::setup_fixture::pad80("Station BFO, gravimeter SG 056");
  const int32_t used = OUTTIT(p.t.f.ctx, p.t.st.rec, p.t.ds, p.t.a);
  EXPECT_EQ(used, 240);
  const std::vector<std::string> expected{
      "Station and data name:",
      "",
      "Station BFO, gravimeter SG 056                                                  ",
      "",
      "Program QOR, version 2006",
      "",
      "time window: 24 hours = length of the filters",
      "power of the drift polynomials in a window: 1",
      "mean time lag/step:   60.00 minuts",
      "time lag accepted as no gap in a window:     60.0 minutes",
      "orthogonal filters (inverse triangular matrix)",
      "",
      "development of the tide generating potential of Tamura",
      "data used:   10.0 days,    240 readings,    10 intervals    1 blocks:",
      "     2003.01.01.00.00.00 - 2003.01.10.23.00.00",
  };
  const std::vector<std::string> got = p.page();
  ASSERT_EQ(got.size(), expected.size() + 1);
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(got[k], expected[k]) << "line " << k + 1;
  EXPECT_EQ(got.back().rfind("analysis performed on 14.12.2026", 0), 0U) << got.back();
}

// Without comment lines the empty line after the station label is followed
// directly by the empty line before the program line.
TEST(Outtit, NoCommentLines) {
  page_fixture p;
  p.t.hourly_series(48, hours_of(2003, 1, 1, 0));
  OUTTIT(p.t.f.ctx, p.t.st.rec, p.t.ds, p.t.a);
  const std::vector<std::string> got = p.page();
  ASSERT_GE(got.size(), 4U);
  EXPECT_EQ(got[0], "Station and data name:");
  EXPECT_EQ(got[1], "");
  EXPECT_EQ(got[2], "");
  EXPECT_EQ(got[3], "Program QOR, version 2006");
}

// The filter kind and the separated degree-3 and degree-4 groups.
TEST(Outtit, FilterAndPotentialLines) {
  struct row {
    int32_t inversion, pot3, pot4;
    const char* filters;
    const char* separated;  // nullptr: no line
  };
  const row rows[] = {
      {0, 0, 0, "orthogonal filters (inverse triangular matrix)", nullptr},
      {1, 0, 0, "filters through inversion matrix", nullptr},
      {0, 1, 1, "orthogonal filters (inverse triangular matrix)", "separated tides of potential 3d & 4th degree"},
      {0, 2, 0, "orthogonal filters (inverse triangular matrix)", "separated tides of potential 3d degree"},
      {1, 0, 1, "filters through inversion matrix", "separated tides of potential 4th degree"},
      {0, -1, 1, "orthogonal filters (inverse triangular matrix)", "separated tides of potential 4th degree"},
  };
  for (const row& r : rows) {
    page_fixture p;
    p.t.hourly_series(48, hours_of(2003, 1, 1, 0));
    p.t.st.rec.ind_filt_inversion = r.inversion;
    p.t.a.ind_pot3 = r.pot3;
    p.t.a.ind_pot4 = r.pot4;
    OUTTIT(p.t.f.ctx, p.t.st.rec, p.t.ds, p.t.a);
    const std::vector<std::string> got = p.page();
    ASSERT_GE(got.size(), 12U);
    EXPECT_EQ(got[9], r.filters);
    if (r.separated != nullptr) {
      EXPECT_EQ(got[10], r.separated);
      EXPECT_EQ(got[11], "");
    } else {
      EXPECT_EQ(got[10], "");
    }
  }
}

// Readings used: the data of the series that lie in at least one window
// whose flag is 0, each datum once (windows as first and last datum).
TEST(Outtit, ReadingsUsed) {
  struct row {
    const char* what;
    std::vector<std::array<int32_t, 2>> windows;
    std::vector<int32_t> flags;  // empty: every window used
    int32_t expected;
  };
  const row rows[] = {
      {"windows one after the other", {{1, 24}, {25, 48}, {49, 72}}, {}, 72},
      {"the window at the block end reaches back", {{1, 24}, {25, 48}, {37, 60}}, {}, 60},
      {"24-hour windows shifted by 12 hours", {{1, 24}, {13, 36}, {25, 48}, {37, 60}}, {0, 0, 0, 0}, 60},
      {"two blocks with a gap between them", {{1, 24}, {25, 48}, {54, 77}}, {}, 72},
      {"a window left out", {{1, 24}, {25, 48}, {49, 72}}, {0, 1, 0}, 48},
      {"a left-out window within used ones", {{1, 24}, {13, 36}, {25, 48}}, {0, 2, 0}, 48},
      {"a left-out window beside a used one", {{1, 24}, {13, 36}, {25, 48}}, {0, 0, 1}, 36},
      {"every window left out", {{1, 24}, {25, 48}}, {1, 1}, 0},
      {"windows not in the order of their data", {{25, 48}, {1, 24}, {13, 36}}, {}, 48},
      {"ten-minute windows of a day", {{1, 144}, {145, 288}}, {}, 288},
      {"no windows", {}, {}, 0},
  };
  for (const row& r : rows) {
    data_series ds;
    const auto nw = static_cast<int32_t>(r.windows.size());
    ds.allocate(400, 1, 10, 1, 0);
    ds.nmdata_all = 400;
    ds.allocate_windows(std::max(nw, 1));
    ds.nmwindows = nw;
    for (int32_t w = 1; w <= nw; ++w) {
      ds.window(1, w) = r.windows[static_cast<std::size_t>(w - 1)][0];
      ds.window(2, w) = r.windows[static_cast<std::size_t>(w - 1)][1];
      ds.window(3, w) = 1;
    }
    EXPECT_EQ(readings_used(ds, r.flags), r.expected) << r.what;
  }
}

// The page shows the readings of the windows the first solution used.
TEST(Outtit, ReadingsOfTheWindowsUsed) {
  page_fixture p;
  p.t.hourly_series(240, hours_of(2003, 1, 1, 0));
  const std::vector<int32_t> flags{0, 0, 1, 0, 0, 0, 0, 1, 1, 0};
  EXPECT_EQ(OUTTIT(p.t.f.ctx, p.t.st.rec, p.t.ds, p.t.a, flags), 7 * 24);
  EXPECT_EQ(p.page()[12], "data used:   10.0 days,    168 readings,    10 intervals    1 blocks:");
}

// A window length of 23.6 hours shows as 24 in the time-window line.
TEST(Outtit, WindowLengthRounded) {
  page_fixture p;
  p.t.hourly_series(48, hours_of(2003, 1, 1, 0));
  p.t.a.twindow = 23.6;
  EXPECT_EQ(OUTTIT(p.t.f.ctx, p.t.st.rec, p.t.ds, p.t.a), 2 * 24);
  EXPECT_EQ(p.page()[5], "time window: 24 hours = length of the filters");
}

// Blocks without windows (first window one above the last) at the start,
// in the middle and at the end add no days and no dated line, but are
// counted; ten-minute data count their true readings.
TEST(Outtit, BlocksWithoutWindowsAndTenMinuteData) {
  page_fixture p;
  const int32_t n = 4 * 144;  // four days of ten-minute data
  p.t.ds.allocate(n, 1, 10, 1, 0);
  p.t.ds.nmdata_all = n;
  const double t0 = hours_of(2010, 3, 1, 0);
  for (int32_t i = 1; i <= n; ++i) p.t.ds.thr(i) = t0 + (i - 1) / 6.0;
  p.t.ds.allocate_windows(4);
  p.t.ds.nmwindows = 4;
  for (int32_t k = 1; k <= 4; ++k) {
    p.t.ds.window(1, k) = (k - 1) * 144 + 1;
    p.t.ds.window(2, k) = k * 144;
    p.t.ds.window(3, k) = 1;
  }
  // Blocks: empty, windows 1-2, empty, windows 3-4, empty.
  const int32_t blocks[5][2] = {{1, 0}, {1, 2}, {3, 2}, {3, 4}, {5, 4}};
  p.t.ds.nmblocks = 5;
  for (int32_t b = 1; b <= 5; ++b) {
    p.t.ds.block(1, b) = blocks[b - 1][0];
    p.t.ds.block(2, b) = blocks[b - 1][1];
  }
  p.t.st.rec.tstep_min = 10.0;
  p.t.st.rec.stepnogap = 10.0;
  EXPECT_EQ(OUTTIT(p.t.f.ctx, p.t.st.rec, p.t.ds, p.t.a), 4 * 144);
  const std::vector<std::string> got = p.page();
  ASSERT_EQ(got.size(), 16U);
  EXPECT_EQ(got[7], "mean time lag/step:   10.00 minuts");
  // Two blocks of 2 days each (last datum 23:50 plus one step).
  EXPECT_EQ(got[12], "data used:    4.0 days,    576 readings,     4 intervals    5 blocks:");
  EXPECT_EQ(got[13], "     2010.03.01.00.00.00 - 2010.03.02.23.50.00");
  EXPECT_EQ(got[14], "     2010.03.03.00.00.00 - 2010.03.04.23.50.00");
}

}  // namespace
}  // namespace qor

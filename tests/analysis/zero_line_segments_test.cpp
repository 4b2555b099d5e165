// The checks before the build of the observation equations: the used
// windows of each segment of the zero line between its jumps against the
// unknowns each segment has of its own, and the groups whose waves all
// have the amplitude 0.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/obs_equations.hpp"
#include "setup_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

using test::h2023;
using test::setup_fixture;

// Ten days of hourly data, ten windows centred at 11:30 of each day; jumps
// at day 3 00h, day 3 12h and day 7 00h (days counted from 0) give the
// segments of the windows of days 0-2, 3, 4-6 and 7-9.
struct jump_fixture : setup_fixture {
  jump_fixture() {
    hourly_series(240);
    common_options& c = st.com;
    c.ind_z = 1;
    c.nmjumps_2 = 3;
    c.thr_jumps[0] = h2023;
    c.thr_jumps[1] = h2023 + 72.0;
    c.thr_jumps[2] = h2023 + 84.0;
    c.thr_jumps[3] = h2023 + 168.0;
    c.thr_jumps[4] = h2023 + 239.0;
    c.nm_zpol_segments = 4;
    c.nm_zpolyn = 1;
    a.window_elim_flags.assign(10, 0);
  }
};

TEST(ZeroLineSegments, WindowsOfEachSegment) {
  jump_fixture t;
  EXPECT_EQ(jump_segment_windows(t.ds, t.st.com, 60.0, t.a.window_elim_flags), (std::vector<int32_t>{3, 1, 3, 3}));
  // An eliminated window takes no part.
  t.a.window_elim_flags[1] = 1;
  t.a.window_elim_flags[3] = 1;
  EXPECT_EQ(jump_segment_windows(t.ds, t.st.com, 60.0, t.a.window_elim_flags), (std::vector<int32_t>{2, 0, 3, 3}));
  // Without jumps there are no segments to count.
  t.st.com.nmjumps_2 = 0;
  EXPECT_TRUE(jump_segment_windows(t.ds, t.st.com, 60.0, t.a.window_elim_flags).empty());
}

TEST(ZeroLineSegments, ASegmentWithFewerWindowsThanItsUnknownsIsRefused) {
  struct row {
    const char* name;
    int32_t nm_zpolyn, nm_zfreq, nm_zfreq_segments;
    bool refused;
    std::string message;
  };
  const std::vector<row> rows{
      {"degree 0: one unknown a segment", 1, 0, 1, false, ""},
      {"degree 1: two unknowns, one window in segment 2", 2, 0, 1, true,
       "the zero line between the jumps has 4 segments, and segment 2 from 2023.01.04 00h to 2023.01.04 12h holds 1 "
       "time window for its 2 unknowns (option code 141: 1, 3 lines option code 142:): every window gives them one "
       "equation"},
      {"degree 0 and a frequency of the whole record: one unknown a segment", 1, 1, 1, false, ""},
      {"degree 0 and a frequency by segments: three unknowns a segment", 1, 1, 4, true,
       "segment 2 from 2023.01.04 00h to 2023.01.04 12h holds 1 time window for its 3 unknowns (option code 141: 0, 1 "
       "lines option code 144: by segments, 3 lines option code 142:)"},
      {"degree 2: three unknowns, three windows in segments 1, 3 and 4", 3, 0, 1, true,
       "segment 2 from 2023.01.04 00h to 2023.01.04 12h holds 1 time window for its 3 unknowns"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    jump_fixture t;
    t.st.com.nm_zpolyn = r.nm_zpolyn;
    t.st.com.zpolyn_given = true;  // the degree of an option line (code 141)
    t.st.com.nm_zfreq = r.nm_zfreq;
    t.st.com.nm_zfreq_segments = r.nm_zfreq_segments;
    if (!r.refused) {
      EXPECT_NO_THROW(check_zero_line_segments(t.st, t.a, t.ds));
      continue;
    }
    try {
      check_zero_line_segments(t.st, t.a, t.ds);
      ADD_FAILURE() << "not refused";
    } catch (const option_error& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
    }
  }
}

// A window eliminated by the bad-interval list leaves its segment one
// window fewer: with jumps at day 2 and day 4 the segments of days 0-1
// and 2-3 have two windows each, and segment 1 one once window 1 is out.
TEST(ZeroLineSegments, EliminatedWindowsDoNotCount) {
  jump_fixture t;
  t.st.com.nm_zpolyn = 2;
  t.st.com.thr_jumps[1] = h2023 + 48.0;
  t.st.com.thr_jumps[2] = h2023 + 96.0;
  EXPECT_NO_THROW(check_zero_line_segments(t.st, t.a, t.ds));
  t.a.window_elim_flags[0] = 1;
  try {
    check_zero_line_segments(t.st, t.a, t.ds);
    ADD_FAILURE() << "not refused";
  } catch (const option_error& e) {
    EXPECT_NE(std::string(e.what()).find("segment 1 from 2023.01.01 00h to 2023.01.03 00h holds 1 time window for its "
                                         "2 unknowns"),
              std::string::npos)
        << e.what();
  }
}

// Groups whose waves all have the amplitude 0: removed by an a priori band
// of the factor 0, or without amplitude at the station.
TEST(GroupsWithWaves, AGroupWithoutAmplitudeIsRefused) {
  setup_fixture t;
  wave_table& w = t.a.waves;
  w.nmwaves = 4;
  w.nrwfirst_allw = 1;
  w.nrwlast_allw = 4;
  const double speeds[4] = {28.43, 28.98, 30.0, 31.0};
  const double amps[4] = {0.0, 0.0, 5.0, 0.0};
  const int32_t groups[4] = {1, 1, 2, 2};
  for (int i = 0; i < 4; ++i) {
    w.wangv_waves[static_cast<std::size_t>(i)] = speeds[i];
    w.amp_waves[static_cast<std::size_t>(i)] = amps[i];
    w.group_of_wave[static_cast<std::size_t>(i)] = groups[i];
  }
  t.a.groups.nmgroups = 2;
  t.a.groups.name_groups[0] = "N2  ";
  t.a.groups.name_groups[1] = "S2  ";
  const auto message = [&t]() -> std::string {
    try {
      check_groups_with_waves(t.st, t.a);
    } catch (const option_error& e) {
      return e.what();
    }
    return "";
  };
  t.st.com.ndkcor = 1;
  t.st.com.wdkcor[0] = {28.0, 29.5};
  t.st.com.dkcor[0] = {0.0, 0.0};
  EXPECT_EQ(message(),
            "the a priori band option code 134: 28 to 29.5 deg/h with the factor 0 removes every wave of the group N2 "
            "(amplitude 0), which then has no columns in the observation equations");
  t.st.com.ndkcor = 0;
  EXPECT_EQ(message(),
            "every wave of the group N2 has the amplitude 0 for the station and its data kind (option code 153:, "
            "option code 157:): the group has no columns in the observation equations");
  // A group that keeps one wave of an amplitude has its columns.
  w.amp_waves[0] = 1.0;
  EXPECT_EQ(message(), "");
}

}  // namespace
}  // namespace qor

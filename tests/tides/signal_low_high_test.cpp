// Low and high waters of the prediction against a signal with known
// extrema.  The prediction is a zero line of two Z frequencies,
//     p(t) = 100 (cos(30 u) + cos(15 u)) with u = t - 2023-01-01 00:00 (hours),
// whose derivative -1500 sin(15 u) (4 cos(15 u) + 1) vanishes at u = 0 and
// 12 (mod 24), highs of 200 and 0, and where cos(15 u) = -1/4, at
// u = 6.965 and 17.035 h, lows of -112.5; on whole hours the lows fall at
// 7 and 17 (p(7) = 100 (cos 210 + cos 105) = -112.484; p(6) = p(8) = -100).
// The high of 0 at u = 12 lies below the value an hour after the high of
// 200: a diurnal inequality, which must be listed too.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "signal_support.hpp"

namespace qor {
namespace {

using test::h2023;
using test::signal_fixture;
using ::testing::ElementsAre;

void two_frequencies(signal_fixture& t) {
  // 15 deg/h and 30 deg/h times 2023-01-01 00:00 are whole turns, so the
  // cosine coefficients are the amplitudes and the sine coefficients 0.
  t.est.nm_zfreq = 2;
  t.est.wangv_zfreq = {30.0, 15.0};
  t.add_unknown(100.0);
  t.add_unknown(0.0);
  t.add_unknown(100.0);
  t.est.nrx_zfreq_last = t.add_unknown(0.0);
}

TEST(SignalLowHigh, EveryLocalLowAndHighOfTwoDays) {
  signal_fixture t;
  t.series(48);
  t.build();
  two_frequencies(t);
  t.com.thr_pred1 = h2023;
  t.com.thr_pred2 = h2023 + 47.0;
  ASSERT_TRUE(t.run());
  // Hour 0 (a high) has no hour before it among the written hours; hour 47
  // none after it.
  EXPECT_THAT(t.lines("low_high.dat"),
              ElementsAre("low & high water 14.12.2026, 09h 05m 07sec", " low water: 07h 01.01.2023  -112.5 cm",
                          "high water: 12h 01.01.2023     0.0 cm", " low water: 17h 01.01.2023  -112.5 cm",
                          "high water: 00h 02.01.2023   200.0 cm", " low water: 07h 02.01.2023  -112.5 cm",
                          "high water: 12h 02.01.2023     0.0 cm", " low water: 17h 02.01.2023  -112.5 cm"));
}

// A prediction that only falls lists nothing until it rises again; a
// thr_pred1 after the first datum counts only the written hours.
TEST(SignalLowHigh, FallingStretchesAndALateStart) {
  struct row {
    const char* name;
    double p1, p2;  // hours after 2023-01-01 00:00
    std::vector<std::string> lines;
  };
  const std::vector<row> rows = {
      {"falling from the high of 200 to just before the low", 0.0, 6.0, {}},
      {"falling, then rising past the low", 0.0, 8.0, {" low water: 07h 01.01.2023  -112.5 cm"}},
      {"the low at the first written hour is not listed", 7.0, 11.0, {}},
      {"the high at the last written hour is not listed", 8.0, 12.0, {}},
      {"from hour 11 on: the high at 12 and the low at 17",
       11.0,
       18.0,
       {"high water: 12h 01.01.2023     0.0 cm", " low water: 17h 01.01.2023  -112.5 cm"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    signal_fixture t;
    t.series(48);
    t.build();
    two_frequencies(t);
    t.com.thr_pred1 = h2023 + r.p1;
    t.com.thr_pred2 = h2023 + r.p2;
    ASSERT_TRUE(t.run());
    auto lines = t.lines("low_high.dat");
    ASSERT_FALSE(lines.empty());
    lines.erase(lines.begin());
    EXPECT_EQ(lines, r.lines);
  }
}

}  // namespace
}  // namespace qor

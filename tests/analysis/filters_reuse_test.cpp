// FILTERS, the reuse of the filters of the first evenly spaced window: the
// saved set serves every later evenly spaced window in every reuse mode,
// also after a window designed for its own sample times; the time
// corrections of reused windows are not looked at; a window of another
// length is designed; a window too long for the arrays asks "fil:".

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/filters.hpp"
#include "analysis/filters_support.hpp"
#include "shared/errors.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::filter_run;
using test::matrix;
using test::sample_record;
using test::window_of;

const std::vector<double> bands{15, 30, 45, 60, 75, 90};
const std::vector<double> speeds{13.3986609, 15.0410686, 28.9841042, 57.9682084};

// Filtered numbers of the orthogonal filters designed at the times `tau`,
// applied to the data first..first+n-1 of channel c (independent oracle).
std::vector<double> oracle_numbers(const filter_settings& s, const std::vector<double>& tau, sample_record& r,
                                   int32_t first, int32_t c) {
  const int n = static_cast<int>(tau.size());
  const matrix Q = test::gram_schmidt_q(test::design_of(tau, s.twindow / 2, s.power_drift, test::design_freqs(s)));
  std::vector<double> f(static_cast<std::size_t>(s.nr_filt_last + 1), 0.0);
  for (int32_t k = 0; k <= s.nr_filt_last; ++k) {
    long double sum = 0.0L;
    for (int i = 0; i < n; ++i) {
      const long double coef = k == 0 ? 1.0L / n : Q(i, s.power_drift + k);
      sum += coef * r.value(first + i, c);
    }
    f[static_cast<std::size_t>(k)] = static_cast<double>(sum);
  }
  return f;
}

std::vector<double> hourly_taus(int n) {
  std::vector<double> tau;
  for (int i = 0; i < n; ++i) tau.push_back(i - (n - 1) / 2.0);
  return tau;
}

// Five consecutive windows of 24 hourly data, two channels of noise.
// Windows 2 and 4 carry time corrections (ignored when their filters are
// reused); window 3 has corrections too and running number 0, so it is
// designed for its own sample times.
struct five_windows {
  five_windows() : r(sample_record::even(120, 5000.0, 1.0, 2)) {
    std::mt19937 gen(99);
    std::normal_distribution<double> g(0.0, 50.0);
    std::uniform_int_distribution<int32_t> jitter(-20000, 20000);
    for (int k = 1; k <= 120; ++k) {
      r.value(k, 1) = static_cast<float>(g(gen));
      r.value(k, 2) = static_cast<float>(g(gen));
      const int w = (k - 1) / 24 + 1;
      if (w == 2 || w == 3 || w == 4) r.itime[static_cast<std::size_t>(k - 1)] = jitter(gen);
    }
  }
  sample_record r;
};

TEST(FiltersReuse, SavedSetServesEveryEvenWindowInEveryMode) {
  const int32_t even[5] = {1, 2, 0, 3, 4};  // the caller keeps counting through the uneven window
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    five_windows d;
    filter_settings s = test::settings_of(bands, 0, 0, 0, 25, 24.0);
    s.ind_filt_reuse = mode;
    filter_run run;
    const wave_table waves = test::waves_of(speeds);
    std::vector<float> resp_first;
    std::vector<double> saved_first;
    for (int32_t w = 1; w <= 5; ++w) {
      SCOPED_TRACE(w);
      const int32_t first = 24 * (w - 1) + 1;
      const filter_window win = window_of(d.r, first, first + 23, even[w - 1], w);
      run.call(s, d.r, waves, win);
      if (w == 1) {
        resp_first = run.out.filt_resp;
        saved_first = run.out.filt_coef_saved;
      }
      // The uneven window is filtered with its own times, the others with
      // the filters of window 1 (times -11.5 .. 11.5 hours, no corrections).
      const std::vector<double> tau = even[w - 1] == 0 ? test::taus_of(d.r, win) : hourly_taus(24);
      for (int32_t c = 1; c <= 2; ++c) {
        const std::vector<double> f = oracle_numbers(s, tau, d.r, first, c);
        for (int32_t k = 0; k <= s.nr_filt_last; ++k)
          EXPECT_NEAR(run.out.numbers(k, c), f[static_cast<std::size_t>(k)], 2e-4) << c << " " << k;
      }
      if (even[w - 1] != 0) EXPECT_EQ(run.out.filt_resp, resp_first);
      else EXPECT_NE(run.out.filt_resp, resp_first);
      EXPECT_EQ(run.out.filt_coef_saved, saved_first);  // written at running number 1 only
    }
  }
}

TEST(FiltersReuse, EvenWindowOfAnotherLengthIsDesignedForItself) {
  // A window of 25 data with a running number above 1 meets a saved set of
  // 24 rows: it is designed on its own, and the saved set stays.
  sample_record r = sample_record::even(49, 0.0, 1.0);
  std::mt19937 gen(3);
  std::normal_distribution<double> g(0.0, 20.0);
  for (int k = 1; k <= 49; ++k) r.value(k, 1) = static_cast<float>(g(gen));
  const filter_settings s = test::settings_of(bands, 0, 0, 0, 26, 24.0);
  filter_run run;
  const wave_table waves = test::waves_of(speeds);
  run.call(s, r, waves, window_of(r, 1, 24, 1, 1));
  const std::vector<double> saved = run.out.filt_coef_saved;
  run.call(s, r, waves, window_of(r, 25, 49, 2, 2));
  const std::vector<double> f = oracle_numbers(s, hourly_taus(25), r, 25, 1);
  for (int32_t k = 0; k <= s.nr_filt_last; ++k) EXPECT_NEAR(run.out.numbers(k, 1), f[static_cast<std::size_t>(k)], 1e-4) << k;
  EXPECT_EQ(run.out.filt_coef_saved, saved);
}

TEST(FiltersReuse, WindowLongerThanTheArraysAsksAndGoesOn) {
  struct row { const char* answer; bool stops; };
  for (const row c : {row{"\n", false}, row{"x\n", true}}) {
    SCOPED_TRACE(c.answer);
    sample_record r = sample_record::even(30, 0.0, 1.0);
    for (int k = 1; k <= 30; ++k) r.value(k, 1) = static_cast<float>(k % 7);
    const filter_settings s = test::settings_of(bands, 0, 0, 0, 25, 30.0);  // room for 25 data
    filter_run run(c.answer);
    const filter_window win = window_of(r, 1, 30, 0, 1);
    if (c.stops) {
      EXPECT_THROW(run.call(s, r, test::waves_of(speeds), win), planned_stop);
    } else {
      run.call(s, r, test::waves_of(speeds), win);
      const std::vector<double> f = oracle_numbers(s, hourly_taus(30), r, 1, 1);
      for (int32_t k = 0; k <= s.nr_filt_last; ++k) EXPECT_NEAR(run.out.numbers(k, 1), f[static_cast<std::size_t>(k)], 1e-5);
    }
    EXPECT_NE(run.f.console.str().find("fil:"), std::string::npos);
  }
}

}  // namespace
}  // namespace qor

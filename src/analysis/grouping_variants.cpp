// The grouping variants chosen by the length of the record.
//
// A record of T days separates two waves whose frequencies differ by about
// 1/T cycles per day, so longer records get variants with more groups.  A
// variant given by option (0 or above) is kept; the automatic choice
// replaces only negative ones.  Long-period groups chosen for a record of
// more than 730 days bring a zero line that follows the drift of the record,
// a polynomial whose degree is the whole years of the record (at most 6).

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "analysis/obs_equations.hpp"
#include "records/zero_line.hpp"
#include "shared/calendar.hpp"
#include "shared/io.hpp"

namespace qor {

namespace {

// Diurnal and semidiurnal variant by the smallest record length (days) it
// is chosen for, longest first.
struct dsd_variant {
  int32_t days_min;
  int32_t variant;
};
constexpr dsd_variant dsd_variants[] = {{1800, 63}, {1085, 50}, {720, 30}, {358, 14},
                                        {178, 13},  {29, 11},   {10, 6},   {0, 2}};

constexpr std::size_t lp = 0, dsd = 1;  // species of variants_grouping

}  // namespace

int32_t record_days(double thr_first, double thr_last, int32_t tvseg_length, double twindow) {
  // Every datum lies within the calendar (the readers refuse other epochs),
  // so the days of the record and of a shorter segment fit 32 bits.
  const double record = (thr_last - thr_first + 1.0) / 24.0;
  const double segment = tvseg_length * twindow / 24.0;
  // A segment as long as the record, or longer, is the record (one segment
  // of all windows).
  if (tvseg_length > 0 && segment < record) return static_cast<int32_t>(segment);
  return static_cast<int32_t>(record + 0.5);
}

void choose_grouping_variants(std::array<int32_t, 7>& variants_grouping, int32_t days_record) {
  if (days_record > 730 && variants_grouping[lp] < 0) variants_grouping[lp] = 1;
  if (variants_grouping[lp] < 0) variants_grouping[lp] = 0;
  if (variants_grouping[dsd] < 0) {
    for (const dsd_variant& v : dsd_variants) {
      if (days_record >= v.days_min) {
        variants_grouping[dsd] = v.variant;
        break;
      }
    }
    // A record shorter than a day (possible only by rounding) takes the
    // variant of the shortest records.
    if (variants_grouping[dsd] < 0) variants_grouping[dsd] = 2;
  }
}

int64_t shortest_zero_line_segment(const option_state& st, const data_series& ds,
                                   std::span<const int32_t> window_elim_flags) {
  const common_options& com = st.com;
  const int32_t nmwindows = ds.nmwindows;
  // Jump segments have polynomials of their own only when the jumps ask
  // for them; otherwise the record is one segment.
  const bool by_jumps = com.nmjumps_2 > 0 && com.nm_zpol_segments > 1;
  const int32_t nm_segments = by_jumps ? com.nmjumps_2 + 1 : 1;
  std::vector<int64_t> windows(static_cast<std::size_t>(nm_segments) + 1, 0);
  int32_t k = 0;
  for (int32_t w = 1; w <= nmwindows; ++w) {
    if (w <= static_cast<int32_t>(window_elim_flags.size()) && window_elim_flags[static_cast<std::size_t>(w - 1)] != 0)
      continue;
    int32_t segment = 1;
    if (by_jumps) {
      // The segment of a window as the observation equations count it: a
      // new one from every jump epoch at or before the window's centre.
      const double mid = window_mid(ds, w, st.rec.tstep_min);
      while (k <= com.nmjumps_2 && IGELE(mid, com.thr_jumps[static_cast<std::size_t>(k)]) >= 0) ++k;
      segment = std::clamp(k, 1, nm_segments);
    }
    ++windows[static_cast<std::size_t>(segment)];
  }
  return *std::min_element(windows.begin() + 1, windows.end());
}

void choose_record_variants(run_context& ctx, option_state& st, int32_t days_record,
                            int64_t shortest_segment_windows) {
  options_record& rec = st.rec;
  common_options& com = st.com;
  const int32_t lp_given = rec.variants_grouping[lp];
  choose_grouping_variants(rec.variants_grouping, days_record);
  // Long-period groups of the record's own choosing, and no degree of the
  // zero line given by option.  A zero line that other Z options (jumps, Z
  // frequencies, Z channels) brought has one level per segment; it gets the
  // degree too.
  if (lp_given >= 0 || rec.variants_grouping[lp] <= 0 || com.zpolyn_given) return;
  const char* excluded_by = nullptr;
  if (com.nm_zpolyn == 0) {  // no zero line yet
    if (weights_exclude_zero_line(rec))
      excluded_by = rec.ind_weights_mode == 1 ? ">D-WITH-INTERVAL-WEIGHTS:" : ">D-WITH-FREQ-WEIGHTS:";
    else if (regression_excludes_zero_line(rec, com))
      excluded_by = "this cross-regression (>MCH-...)";
  }
  if (excluded_by == nullptr) {
    const int32_t years_degree = record_zero_line_degree(days_record);
    const int32_t degree = degree_within_segment(years_degree, shortest_segment_windows);
    give_record_zero_line(com, degree);
    const bool by_jumps = com.nmjumps_2 > 0 && com.nm_zpol_segments > 1;
    std::string why = "(the whole years of the record, at most " + std::to_string(record_zero_line_degree_max) + ")";
    if (degree < years_degree)
      why = "(" + std::to_string(years_degree) + " by the whole years of the record, at most " +
            std::to_string(record_zero_line_degree_max) + ", but " +
            (by_jumps ? std::string("the shortest jump segment") : std::string("the record")) + " has only " +
            std::to_string(shortest_segment_windows) + " windows)";
    write_line(ctx, 7, " record of " + std::to_string(days_record) +
                           " days: zero line of the long-period groups, a polynomial of degree " +
                           std::to_string(degree) + (by_jumps ? " in every jump segment " : " ") + why);
    return;
  }
  rec.variants_grouping[lp] = 0;
  write_line(ctx, 7, " record of " + std::to_string(days_record) +
                         " days: grouping variant LP 0, the zero line that long-period groups need cannot be used with " +
                         excluded_by);
}

}  // namespace qor

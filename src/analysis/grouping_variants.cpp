// The grouping variants chosen by the length of the record.
//
// A record of T days separates two waves whose frequencies differ by about
// 1/T cycles per day, so longer records get variants with more groups.  A
// variant given by option (0 or above) is kept; the automatic choice
// replaces only negative ones.  Long-period groups chosen for a record of
// more than 730 days bring the zero line, as a long-period variant given by
// option does.

#include <string>

#include "analysis/analysis.hpp"
#include "records/zero_line.hpp"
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

void choose_record_variants(run_context& ctx, option_state& st, int32_t days_record) {
  options_record& rec = st.rec;
  common_options& com = st.com;
  const int32_t lp_given = rec.variants_grouping[lp];
  choose_grouping_variants(rec.variants_grouping, days_record);
  // Long-period groups of the record's own choosing, and no zero line yet.
  if (lp_given >= 0 || rec.variants_grouping[lp] <= 0 || com.nm_zpolyn != 0) return;
  const char* excluded_by = nullptr;
  if (weights_exclude_zero_line(rec))
    excluded_by = rec.ind_weights_mode == 1 ? ">D-WITH-INTERVAL-WEIGHTS:" : ">D-WITH-FREQ-WEIGHTS:";
  else if (regression_excludes_zero_line(rec, com))
    excluded_by = "this cross-regression (>MCH-...)";
  if (excluded_by == nullptr) {
    give_long_period_zero_line(rec, com);
    return;
  }
  rec.variants_grouping[lp] = 0;
  write_line(ctx, 7, " record of " + std::to_string(days_record) +
                         " days: grouping variant LP 0, the zero line that long-period groups need cannot be used with " +
                         excluded_by);
}

}  // namespace qor

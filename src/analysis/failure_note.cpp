// The note of a failed solution: its unknowns by the options that add them.

#include "analysis/failure_note.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "linalg/invmat_1d.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// Index of element (i, k) in the packed upper triangle stored column by column: columns 1 .. k-1
// fill (k*k - k) / 2 places, so (2, 3) lands at 3 + 2 - 1 = 4, counting from 0.
std::size_t packed_at(int32_t i, int32_t k) {  // element (i, k), i <= k, 1-based
  const auto kk = static_cast<std::size_t>(k);
  return (kk * kk - kk) / 2 + static_cast<std::size_t>(i) - 1;
}

// n of 1 takes the singular word and every other count the plural, so 0 gives "0 tidal groups".
std::string count_text(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The condition of the normal equations of the unknowns first .. last
// alone (those of a diagonal 0 left out when `solved_only`, as the segment
// solutions leave them out); negative when the kind is too large to check.
double kind_condition(const solution_record& sol, int32_t first, int32_t last, bool solved_only) {
  std::vector<int32_t> idx;
  // Unknowns past sol.nunkn are left out, so a range that reaches beyond the solution is cut at
  // its end.
  for (int32_t k = first; k <= last && k <= sol.nunkn; ++k) {
    // A zero diagonal is an unknown the segment solution did not solve; keeping it would make
    // every such block singular.
    if (solved_only && sol.nmat_backup[packed_at(k, k)] == 0.0) continue;
    idx.push_back(k);
  }
  const auto n = static_cast<int32_t>(idx.size());
  // An empty kind returns 1, which is below near_singular_condition, so it adds no condition line.
  if (n == 0) return 1.0;
  // The -1 of an oversized kind also stays below the threshold, so such a kind is listed but never
  // called singular.
  if (n > max_kind_checked) return -1.0;
  // The block is packed like the full matrix: n = 3 unknowns take 3 * 4 / 2 = 6 places.
  std::vector<double> block(static_cast<std::size_t>(n) * (static_cast<std::size_t>(n) + 1) / 2);
  // idx ascends, so c <= b keeps each picked pair (idx[c], idx[b]) in the upper triangle that
  // packed_at expects.
  for (int32_t b = 1; b <= n; ++b)
    for (int32_t c = 1; c <= b; ++c)
      block[packed_at(c, b)] = sol.nmat_backup[packed_at(idx[static_cast<std::size_t>(c - 1)], idx[static_cast<std::size_t>(b - 1)])];
  return scaled_condition(block, n);
}

// The line that tells a kind whose normal equations alone are singular or
// nearly so; "" otherwise.
std::string condition_text(double condition, const char* whose) {
  if (std::isinf(condition)) return std::string(whose) + " are singular in double precision";
  char e[32];
  // "%.0e" keeps one digit, so a condition of 3.2e12 prints as 3e+12.
  std::snprintf(e, sizeof e, "%.0e", condition);
  return std::string(whose) + " have a condition of about " + e + ": nearly singular in double precision (16 digits)";
}

// The threshold is inclusive, so a condition of exactly 1e10 counts as nearly singular.
bool near_singular(double condition) { return condition >= near_singular_condition; }

}  // namespace

std::vector<std::string> unknowns_note(const option_state& st, const analysis_setup& a, const unknowns_layout& lay,
                                       const solution_record& sol, const solution_scope& scope) {
  const options_record& rec = st.rec;
  const common_options& com = st.com;
  std::vector<std::string> lines;
  // Conditions are checked only when the backup holds the whole packed matrix of this layout;
  // otherwise only the counts are written.
  const bool checkable = sol.nmat_backup.size() >= static_cast<std::size_t>(lay.npacked) && sol.nunkn == lay.nunkn;
  // Each kind adds its count line; the condition line, and then the cause when there is one,
  // follow only for a nearly singular block.
  auto kind = [&](int32_t first, int32_t last, const std::string& what, const std::string& cause = "") {
    if (last < first) return;
    // The count is formed in 64 bits so that last - first + 1 cannot overflow.
    lines.push_back("   " + count_text(int64_t{last} - first + 1, "unknown: ", "unknowns: ") + what);
    if (!checkable) return;
    const double c = kind_condition(sol, first, last, scope.segment);
    if (!near_singular(c)) return;
    lines.push_back(condition_text(c, "      their normal equations alone"));
    if (!cause.empty()) lines.push_back("      (" + cause + ")");
  };

  lines.push_back(" the unknowns of the failed solution, by the options that add them:");
  if (scope.segment) {
    lines.push_back("   the time-variation segment " + std::to_string(scope.nr_tvsegment) + " of " +
                    std::to_string(scope.nm_tvsegments) + ", time windows " + std::to_string(scope.first_window) +
                    " to " + std::to_string(scope.last_window) + " (" + control_word_of(st, 121) + " " +
                    number_text(a.tdays_segment) + " days, " + control_word_of(st, 122) + " " +
                    number_text(a.tdays_seg_shift) + " days)");
  }
  // Each group takes two unknowns. The clamp keeps the tidal count at 0 or more: with
  // nrx_tidal_last = 20 and 3 added groups, unknowns 1 .. 14 are 7 tidal groups and 15 .. 20 are
  // the added ones.
  const int32_t added = std::clamp(lay.nm_added_groups, 0, lay.nrx_tidal_last / 2);
  const int32_t tidal = lay.nrx_tidal_last / 2 - added;
  kind(1, 2 * tidal,
       count_text(tidal, "tidal group", "tidal groups") + " (" + control_word_of(st, 62) + " " +
           std::to_string(rec.variants_grouping[1]) + ", " + control_word_of(st, 61) + " " +
           std::to_string(rec.variants_grouping[0]) + " and the other grouping variants)");
  // The a priori bands add no unknowns of their own, so they get a plain line with no condition
  // check.
  if (com.ndkcor > 0) {
    int32_t removing = 0;
    for (int32_t j = 1; j <= std::min(com.ndkcor, opt_limits::dkcor_bands); ++j)
      if (std::fabs(com.dkcor[static_cast<std::size_t>(j - 1)][0]) <= 1e-9) ++removing;
    lines.push_back("   the waves of the groups scaled by " + count_text(com.ndkcor, "a priori band", "a priori bands") +
                    " (" + control_word_of(st, 134) + "), " + std::to_string(removing) +
                    " of them with the factor 0, which removes the waves of its band");
  }
  kind(2 * tidal + 1, lay.nrx_tidal_last,
       count_text(added, "added group", "added groups") + " (" + control_word_of(st, 69) + " and compound waves)");
  kind(lay.nrx_mch_first, lay.nrx_mch_last,
       count_text(a.nm_channels - 1, "regression channel", "regression channels") + " (" + control_word_of(st, 81) +
           ") with " + control_word_of(st, 82) + " " + std::to_string(rec.ind_regression) + ", " +
           count_text(a.nm_regr_sets, "set", "sets") + " of coefficients");
  // With no jumps, or a segment count of 1 or less, the polynomial is told as lying in one
  // segment.
  const int32_t zpol_segments = com.nm_zpol_segments > 1 ? com.nm_zpol_segments : 1;
  const std::string segments_text =
      com.nmjumps_2 > 0 ? count_text(zpol_segments, "segment", "segments") + " between " +
                              count_text(com.nmjumps_2, "jump", "jumps") + " (" + control_word_of(st, 142) + ")"
                        : "1 segment";
  kind(lay.nrx_zpol_first, lay.nrx_zpol_last,
       "the zero-line polynomial (" + control_word_of(st, 141) + " " + std::to_string(com.nm_zpolyn - 1) + ") in " +
           segments_text,
       com.nm_zpolyn > 1 ? "the powers of the time, (t - centre) / (half the record), up to the degree " +
                               std::to_string(com.nm_zpolyn - 1)
                         : "");
  kind(lay.nrx_zfreq_first, lay.nrx_zfreq_last,
       count_text(com.nm_zfreq, "zero-line frequency", "zero-line frequencies") + " (" + control_word_of(st, 144) +
           ")" + (com.nm_zfreq_segments > 1 ? " in " + segments_text + " (" + control_word_of(st, 145) + ")" : ""));
  kind(lay.nrx_zreg_first, lay.nrx_zreg_last,
       count_text(a.nm_z_regr, "Z channel", "Z channels") + " (" + control_word_of(st, 146) + ")");
  if (scope.running_pair) {
    const auto& ni = rec.nontidal_interval;
    kind(lay.nrx_nontid_first, lay.nrx_nontid_last,
         "the running non-tidal wave at " + number_text(scope.wangv_running) + " deg/h (" + control_word_of(st, 137) +
             " " + number_text(ni[0]) + " to " + number_text(ni[1]) + " by " + number_text(ni[2]) + " deg/h)");
  }
  // All unknowns of the solution together.
  const int32_t last = scope.segment ? lay.nunkn : lay.mxall;
  // With more than max_kind_checked unknowns the check returns -1, so no line about all unknowns
  // is added.
  if (checkable && last >= 1) {
    const double c = kind_condition(sol, 1, last, scope.segment);
    if (near_singular(c)) lines.push_back(condition_text(c, "   the normal equations of all unknowns"));
  }
  return lines;
}

}  // namespace qor

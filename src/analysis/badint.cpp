// read_badint: the bad-interval lists badint.dat, one per data file, in the
// output folder (b) of its list entry.
//
// The list is the layout that a former run wrote as badint_out.dat: heading
// lines without numbers, an explanatory block, a title line with two
// numbers (window length in hours, number of windows of that run), and one
// row per bad window of eight numbers (window, first and last sample, two
// epochs in hours, two in days, iteration).  Here a line with 8 numbers or
// more is a row, and a row whose iteration is below nr_badint_level names
// the samples first .. last; every window of the run that holds one of
// them is eliminated, except that a row whose window number is a window of
// this run with exactly those samples eliminates that window alone (the
// round trip of badint_out.dat gives back the windows it lists).  The
// sample numbers count the merged series, for every file.  A missing list
// is created empty and flags nothing.

#include <algorithm>
#include <string>

#include "analysis/analysis.hpp"
#include "shared/calendar.hpp"
#include "shared/files.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr int32_t nm_lines_max = 10000;

}  // namespace

int32_t read_badint(run_context& ctx, const option_state& st, const data_series& ds, double twindow,
                    std::vector<int32_t>& window_elim_flags) {
  const options_record& rec = st.rec;
  const int32_t nmwindows = std::min<int32_t>(ds.nmwindows, static_cast<int32_t>(window_elim_flags.size()));
  int32_t flagged_all = 0;
  for (int32_t k = 1; k <= rec.nm_files; ++k) {
    const std::string path = file_in_folder(st.outfolder_b_files[static_cast<std::size_t>(k - 1)], "badint.dat ");
    const int32_t unit = OPEN(ctx, "out", path);
    int32_t flagged = 0;
    for (int32_t nline = 0; nline < nm_lines_max; ++nline) {
      if (INPUT(ctx, unit) == end_of_input) break;
      const input_line_area& in = ctx.in;
      if (in.nm_numbers == 2 && rec.nm_files == 1) {
        // The title line: window length and number of windows of the run
        // that wrote the list.
        const int32_t count = in.ival[1];
        const double length = in.rval[0];
        if (count != nmwindows || IGELE(length, twindow) != 0) {
          GPIR(ctx, "now used numb. intervals and twindow:", nmwindows, twindow);
          GPIR(ctx, "in badint numb.intervals and twindow:", count, length);
        }
        continue;
      }
      if (in.nm_numbers < 8 || in.ival[7] >= rec.nr_badint_level) continue;
      const int32_t first = in.ival[1];
      const int32_t last = in.ival[2];
      if (first > last) {
        const std::string where = std::string(name_before_blank(path)) + ", line " +
                                  std::to_string(ctx.file(unit).record_number());
        const std::string text = where + ": the samples " + std::to_string(first) + " to " + std::to_string(last) +
                                 " are not an interval; the line is skipped";
        write_line(ctx, 6, " " + text);
        write_line(ctx, 7, text);
        continue;
      }
      // A row that names a window of this run by its number and its very
      // samples (the list a former run of the same record wrote) flags
      // that window alone: the shifted last window of a block shares
      // samples with the window before it.
      const int32_t nrint = in.ival[0];
      if (nrint >= 1 && nrint <= nmwindows && ds.window(1, nrint) == first && ds.window(2, nrint) == last) {
        window_elim_flags[static_cast<std::size_t>(nrint - 1)] = 1;
        ++flagged;
        continue;
      }
      for (int32_t w = 1; w <= nmwindows; ++w) {
        if (ds.window(2, w) < first) continue;
        if (ds.window(1, w) > last) break;
        window_elim_flags[static_cast<std::size_t>(w - 1)] = 1;
        ++flagged;
      }
    }
    CLOSE(ctx, unit);
    if (flagged == 0) STGPI(ctx, "no window eliminated by badint.dat of list entry:", k);
    flagged_all += flagged;
  }
  return flagged_all;
}

}  // namespace qor

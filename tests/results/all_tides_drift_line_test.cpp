// The drift line of all_tides_out.dat over the passes of a run: headed in
// pass 0, it carries the drift constant of the last regular pass, whatever
// the passes before and after it hold, and the file is the one a run whose
// pass 0 is its last regular pass writes with that constant.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outdelka_files_support.hpp"
#include "results/outdelka_files.hpp"

namespace qor {
namespace {

using test::files_run;
using test::lines_of;
using test::out_file;
using test::temp_folder;

// The stages of the all-tides writer over the passes 0 .. drift.size() - 1
// of a run with nm_iter iterations; drift[p] is the drift constant when
// OUTDELKA runs in pass p.  Every pass writes the band lines of two bands.
void run_passes(int32_t nm_iter, const std::vector<double>& drift) {
  files_run r;
  r.st.rec.station(1, station_table::longitude) = -8.4;
  for (std::size_t p = 0; p < drift.size(); ++p) {
    r.sol.drift_last = drift[p];
    outdelka_context oc = r.context(outdelka_stage::open_files, static_cast<int32_t>(p), nm_iter);
    WRITE_ALL_TIDES_FILES(r.ctx, oc);
    for (int32_t band = 1; band <= 2; ++band) {
      oc.stage = outdelka_stage::band_lines;
      oc.band = band;
      oc.band_freq_cpd = band;
      oc.band_msd_unit_weight = 2.5 + static_cast<double>(p);
      WRITE_ALL_TIDES_FILES(r.ctx, oc);
    }
  }
  r.ctx.close_all();
}

std::string drift_line(const std::string& text) {
  for (const std::string& l : lines_of(text))
    if (l.rfind("drift constant", 0) == 0) return l;
  return "";
}

TEST(AllTidesDriftLine, ConstantOfTheLastRegularPass) {
  struct row {
    const char* what;
    int32_t nm_iter;
    std::vector<double> drift;  // per pass
    const char* line;
  } rows[] = {
      {"no iterations, then the weighted pass", 0, {4948.477, 12.0},
       "drift constant to be added at prediction: *    4948.477"},
      {"one iteration", 1, {0.0, 4948.477}, "drift constant to be added at prediction: *    4948.477"},
      {"two iterations and the weighted pass", 2, {0.0, 17.5, -3.25, 99.0},
       "drift constant to be added at prediction: *      -3.250"},
      {"a constant too large for its field", 1, {0.0, 1.0e9},
       "drift constant to be added at prediction: *************"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    temp_folder dir;
    // A longer file of an earlier run is replaced.
    test::write_file("out/all_tides_out.dat", std::string(100000, 'x') + "\n");
    run_passes(r.nm_iter, r.drift);
    const std::string got = out_file("all_tides_out.dat");
    EXPECT_EQ(drift_line(got), r.line);
    // The same file as a run that knows its constant in pass 0.
    std::vector<double> known(r.drift.size(), r.drift[static_cast<std::size_t>(r.nm_iter)]);
    run_passes(0, known);
    EXPECT_EQ(got, out_file("all_tides_out.dat"));
  }
}

}  // namespace
}  // namespace qor

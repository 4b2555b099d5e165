// Option values that reach the sizes and loops of the analysis, as a user
// runs them on the example station (61 windows of 24 hourly data): each
// ends at once with its message or runs to its end, without an overflow,
// a crash, a growth of memory or a run of minutes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;
using ::testing::Not;

// The example's control file of entry 1 with option lines at its end (they
// override the lines before them).
void add_options(const e2e_folder& w, const std::string& lines) {
  w.put("control/station.ini", w.file("control/station.ini") + lines);
}

struct sizes_case {
  const char* name;
  const char* options;
  std::vector<std::string> console;  // texts the console must hold
  const char* file = "";             // a file of the working folder and a text it must hold
  const char* file_text = "";
};

// The filter design of degree P with the 6 default bands has P + 13
// columns; the windows hold 24 samples.
std::vector<std::string> filter_lines(const std::string& columns, const std::string& degree) {
  return {" Attention!\n   the design of the filters has " + columns + " columns (>F-POWER-DRIFT: " + degree +
              ", 6 frequencies), a window holds at most 24 samples; no inversion was tried\n",
          "   most likely too many filters frequencies nmomegas:     6\n",
          "   or raise the twindow through >F-twindow:\n >the execution will stop, press \"enter\":  "};
}

const sizes_case cases[] = {
    // The count of filter columns overflowed (std::vector larger than
    // max_size()); 12000 ran for minutes at 1.4 GB, 628210 asked for 3.2 TB.
    {"drift polynomial 2147483647", ">F-POWER-DRIFT: 2147483647\n", filter_lines("2147483660", "2147483647")},
    {"drift polynomial 628210", ">F-POWER-DRIFT: 628210\n", filter_lines("628223", "628210")},
    {"drift polynomial 12000", ">F-POWER-DRIFT: 12000\n", filter_lines("12013", "12000")},
    {"drift polynomial 30", ">F-POWER-DRIFT: 30\n", filter_lines("43", "30")},
    // The range end a + length - 1 overflowed and the ranges grew until the
    // memory ran out; the range is now cut at the last window, so it leaves
    // out every window and the solver reports the empty system.
    {"moving elimination of 2147483647 windows", ">E-MOVING-ELIMINATION: 2 0 2147483647 1\n",
     {"stop due to failure in the triangular matrix:"}, "moving_elim.dat", "\n*    2   61*****    1\n"},
    // The next range start overflowed: a crash.
    {"moving elimination step 2147483647", ">E-MOVING-ELIMINATION: 1 0 10 2147483647\n",
     {"     1    10   0.00000", "    52    61   0.00000", "  end moving elimination, output moving_elim.dat:\n"}},
    // A polynomial of degree 100000 asked for 5.6 GB of normal matrix; 61
    // windows give the zero line 61 equations.
    {"zero-line polynomial 100000", ">Z-K-DEGREE-POLYN: 100000\n",
     {" stop the zero line has 100001 unknowns (>Z-K-DEGREE-POLYN: 100000, jump segments 1, Z frequencies 0, Z "
      "channels 0), but the 61 time windows give it only 61 equations:\n stop execution"}},
    // A negative degree gave negative counts of unknowns and a crash.
    {"zero-line polynomial -5", ">Z-K-DEGREE-POLYN: -5\n",
     {" control\\station.ini, line 16, option code 141: the degree -5 is below 0, the line is dropped\n",
      ">Normal end of the program QOR/2006"}},
    // The thinning step nm_resid_omit + 1 overflowed: a crash.
    {"distribution skipping 2147483647 residuals", ">R-DISTRIBUTION: 20 2147483647\n",
     {">Normal end of the program QOR/2006"}, "distrib_fn_all.dat", "number residuals used:     1\n"},
    // The loop over the main frequencies up to 2147483647 ran for ever.
    {"bad windows tested up to main frequency 2147483647", ">E-NM-ITERATIONS: 1 1 2147483647\n",
     {">Normal end of the program QOR/2006"}},
};

TEST(OptionSizesRun, EachEndsAtOnceWithItsMessage) {
  for (const sizes_case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e_folder w;
    w.copy_example();
    add_options(w, c.options);
    const auto start = std::chrono::steady_clock::now();
    const e2e_result r = w.run(w.file("answers.txt"), 60);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    EXPECT_LT(seconds, 20.0);
    for (const std::string& text : c.console) EXPECT_THAT(r.console, HasSubstr(text));
    EXPECT_THAT(r.console, Not(HasSubstr("run-time error")));
    if (*c.file != '\0') {
      EXPECT_THAT(w.file(c.file), HasSubstr(c.file_text));
    }
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// (A limit of the address space does not go with AddressSanitizer.)
// 500,000,000 steps of the running non-tidal frequency: the table of the
// scan (24 GB) is refused by the memory at the first step and named, as
// the other arrays sized by options are.
TEST(OptionSizesRun, TableOfTheNonTidalScanIsNamedWhenItCannotBeHeld) {
  e2e_folder w;
  w.copy_example();
  add_options(w, ">NON-TIDAL frequency INTERVAL: 0.5 1.5 0.000000002\n");
  const std::string command = "cd '" + w.path().string() + "' && ulimit -v 2000000 && timeout 120 '" + QOR_PROGRAM +
                              "' < answers.txt > console.txt 2> errors.txt";
  const int rc = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << rc;
  EXPECT_THAT(w.file("errors.txt"),
              HasSubstr("qor06: run-time error: no memory for the table of the running non-tidal frequencies: "
                        "1000000000 values of 24 bytes (24000000000 bytes)"));
}
#endif

}  // namespace

// The DIFF rows of the cumulative files as a user meets them: the example
// station with a comparison table of its own earlier results for O1 and M2
// only.  The DIFF fields of K1, N2, S2 and M3 are blank, those of O1 and
// M2 hold the table's value minus this run's (the run rows above them).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;

// The comparison values of O1 and M2, as the results tables write them:
// amplitude, its MSD, delta, its MSD, kappa, its MSD.
const char* const comparison =
    ">TIDE NAME: O1\n>TIDE NAME: K1\n>TIDE NAME: N2\n>TIDE NAME: M2\n>TIDE NAME: S2\n>TIDE NAME: M3\n"
    ">COMPARE QOR: yes\n"
    "  0.92194 : 0.94049  58   O1   357.0000  0.2933  1.16000 0.00095   0.000  0.052\n"
    "  1.92377 : 1.94275  56   M2   375.0000  0.1306  1.16000 0.00040   0.000  0.020\n"
    "end\n";

double field(const std::string& line, std::size_t k) { return std::stod(line.substr(8 + 8 * k, 8)); }

TEST(ComparisonDiffRows, NamesWithoutAComparisonValueHaveBlankFields) {
  e2e_folder w;
  w.copy_example();
  w.put("control/station.ini", w.file("control/station.ini") + comparison);
  const e2e_result r = w.run(w.file("answers.txt"));
  ASSERT_EQ(r.status, 0) << r.errors;

  struct file_case {
    const char* name;
    const char* table_row;  // the comparison values as the file shows them
    double o1, m2;          // comparison values
    double tolerance;       // half a unit of the last decimal of the run row and the DIFF row
  } files[] = {
      {"a_delta.dat", "   QOR   1.16000 0.00000 0.00000 1.16000 0.00000 0.00000", 1.16, 1.16, 1.1e-5},
      {"a_kappa.dat", "   QOR     0.000   0.000   0.000   0.000   0.000   0.000", 0.0, 0.0, 1.1e-3},
      {"a_hamplit.dat", "   QOR   357.000   0.000   0.000 375.000   0.000   0.000", 357.0, 375.0, 1.1e-3},
  };
  for (const file_case& f : files) {
    SCOPED_TRACE(f.name);
    const std::vector<std::string> lines = w.file_lines(f.name);
    // Heads, the table (stars, values, MSDs), then per pass the title, the
    // run row, DIFF and MSD.
    ASSERT_EQ(lines.size(), 3u + 3u + 2u * 4u);
    EXPECT_EQ(lines[4], f.table_row);
    int diffs = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].rfind("DIFF    ", 0) != 0) continue;
      ++diffs;
      const std::string& d = lines[i];
      const std::string& run = lines[i - 1];
      ASSERT_EQ(run.rfind("RUN_01", 0), 0u) << run;
      ASSERT_EQ(d.size(), 8u + 6u * 8u) << d;
      for (std::size_t k : {1u, 2u, 4u, 5u}) EXPECT_EQ(d.substr(8 + 8 * k, 8), std::string(8, ' ')) << d;
      EXPECT_NEAR(field(d, 0), f.o1 - field(run, 0), f.tolerance) << d;
      EXPECT_NEAR(field(d, 3), f.m2 - field(run, 3), f.tolerance) << d;
      EXPECT_NE(d.substr(8, 8), std::string(8, ' '));  // O1 and M2 have their differences
      EXPECT_NE(d.substr(8 + 8 * 3, 8), std::string(8, ' '));
    }
    EXPECT_EQ(diffs, 2);  // pass 0 and pass 1
  }
}

}  // namespace

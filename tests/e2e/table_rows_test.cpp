// Whole runs of the example station with the tables that options read from
// the lines after them: the a priori correction table of the theoretical
// signal and the absolute-gravity readings.
//
// A row such as " 0.000000 0.501369 1.1600E+00 0.0000" used to lose its
// factor (the line reader took 1.1600E+00 for a word): the row had three
// numbers and was skipped without a word, every row went, and theosig.dat
// held 0.0000 at every step after a normal end.  A day of the year
// 100000000000000000000 was read as day 0 and the reading corrected with the
// tide of 2022-12-31.
//
// Oracle of a number with an exponent: the run with the same value written
// plainly.  Oracle of a refused row: the run without it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using qor::test::text_lines;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string ask = "\n blank to continue or xxx to stop:  ";

struct table_run {
  e2e_result r;
  std::string log, out;     // the run log and the result file of the mode
  std::vector<std::string> rows;  // the result file from its first dated row
};

// Entry 3 (theoretical signal, theosig.dat) or 2 (absolute gravity,
// abs_grav.dat) of the example, its control file with `lines` added at the
// end, or replaced by them.
table_run run_entry(int entry, const std::string& lines, bool replace = false) {
  e2e_folder w;
  w.copy_example();
  const std::string control = entry == 3 ? "control/theosig.ini" : "control/absgrav.ini";
  w.put(control, (replace ? std::string() : w.file(control)) + lines);
  table_run t;
  t.r = w.run(std::to_string(entry) + "\n" + std::string(80, '\n'));
  t.log = w.file("analysis99.dat");
  t.out = w.file(entry == 3 ? "theosig.dat" : "abs_grav.dat");
  bool dated = false;
  for (const std::string& l : text_lines(t.out)) {
    dated = dated || (l.size() > 8 && l.compare(0, 3, "202") == 0);
    if (dated) t.rows.push_back(l);
  }
  return t;
}

std::string example_file(const std::string& rel) {
  std::ifstream in(qor::test::example_path(rel), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first signal value of theosig.dat ("20230101 000000      26.7543 ...").
std::string first_signal(const table_run& t) { return t.rows.empty() ? std::string() : t.rows[0].substr(16, 13); }

TEST(TableRowsRun, ACorrectionRowWithAnExponentIsReadAsTheNumber) {
  const std::string plain = ">A PRIORI TABLE: yes\n 0.000000 0.501369 1.16 0.0000\n 0.501370 3.5 1.16 0.0000\nend\n";
  const table_run p = run_entry(3, plain);
  ASSERT_EQ(p.r.status, 0);
  ASSERT_GT(p.rows.size(), 8000u);
  ASSERT_NE(first_signal(p), "       0.0000");
  const char* with_exponent[] = {
      ">A PRIORI TABLE: yes\n 0.000000 0.501369 1.1600E+00 0.0000\n 0.501370 3.5 1.1600E+00 0.0000\nend\n",
      ">A PRIORI TABLE: yes\n 0.0 5.01369e-1 116.0D-2 0\n 5.0137E-1 3.5E0 1.16 0.0E+0\nend\n",
  };
  for (const char* table : with_exponent) {
    SCOPED_TRACE(table);
    const table_run e = run_entry(3, table);
    EXPECT_EQ(e.r.status, 0);
    EXPECT_THAT(e.r.console, HasSubstr(" ndkcor:     3\n"));
    EXPECT_THAT(e.log, Not(HasSubstr("passed over")));
    EXPECT_EQ(e.rows, p.rows);
  }
}

// Rows with too few numbers are named in the run log; a table of which no
// row was taken is told, with the question, before the signal is computed.
TEST(TableRowsRun, ACorrectionTableWithoutARowTakenIsTold) {
  const std::string at = " file control\\theosig.ini, line ";
  const table_run t =
      run_entry(3, ">A PRIORI TABLE: yes\n 0.000000 0.501369 1,16 0.0000\n 0.501370 3.5 1,16\nend\n");
  EXPECT_EQ(t.r.status, 0);
  EXPECT_THAT(t.log, HasSubstr(at + "20, option code 136: the row holds 3 numbers, fewer than the 4 the table reads, "
                                    "and is passed over: \" 0.000000 0.501369 1,16 0.0000\"\n"));
  EXPECT_THAT(t.log, HasSubstr(at + "21, option code 136: the row holds 2 numbers, fewer than the 4 the table reads, "
                                    "and is passed over: \" 0.501370 3.5 1,16\"\n"));
  const std::string told = at + "22, option code 136: the a priori correction table ends here without a row taken (a "
                                "row needs 4 or more numbers); the closing band gives every wave the factor 0: the "
                                "theoretical signal is 0";
  EXPECT_THAT(t.r.console, HasSubstr(told + ask));
  EXPECT_THAT(t.log, HasSubstr(told + "\n"));
  // The question comes before the signal is computed.
  EXPECT_LT(t.r.console.find(told), t.r.console.find("end theoretical signal"));
  // A stop answer there ends the run before theosig.dat is written.
  e2e_folder w;
  w.copy_example();
  w.put("control/theosig.ini", w.file("control/theosig.ini") + ">A PRIORI TABLE: yes\n 0.0 0.5 1,16\nend\n");
  const e2e_result stop = w.run("3\nx\n" + std::string(20, '\n'));
  EXPECT_EQ(stop.status, 0);
  EXPECT_THAT(stop.console, HasSubstr("without a row taken"));
  EXPECT_FALSE(w.exists("theosig.dat"));
}

// Values that no number holds end the run with the file, the line and the
// text, as in the program's other tables.
TEST(TableRowsRun, ValuesNoRowCanHoldAreRefusedWithTheirLine) {
  struct fault_case {
    int entry;
    std::string lines;
    std::string error;
  };
  const std::string abs_head = ">D-ABSOLUTE GRAVITY: 2\n nr year  day hour min sec   gravity (m/s**2)\n";
  const fault_case cases[] = {
      {3, ">A PRIORI TABLE: yes\n 0.000000 0.501369 Inf 0.0000\nend\n",
       "run-time error: file control\\theosig.ini, line 20: the value \"Inf\" (column 20) is not a finite number in "
       "the line \" 0.000000 0.501369 Inf 0.0000\""},
      {3, ">A PRIORI TABLE: yes\n 0.000000 0.501369 1.16 NaN\nend\n",
       "run-time error: file control\\theosig.ini, line 20: the value \"NaN\" (column 25) is not a finite number"},
      {3, ">A PRIORI TABLE: yes\n 0.000000 0.501369 1.16E+400 0\nend\n",
       "run-time error: file control\\theosig.ini, line 20: the number \"1.16E+400\" lies past the range of a double "
       "in the line \" 0.000000 0.501369 1.16E+400 0\""},
      {2, abs_head + "  1 2023  152    8   0   0   -Infinity\nend\n",
       "run-time error: file control\\absgrav.ini, line 31: the value \"-Infinity\" (column 30) is not a finite "
       "number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const table_run t = run_entry(c.entry, c.lines);
    EXPECT_EQ(t.r.status, 1);
    EXPECT_THAT(t.r.errors, HasSubstr(c.error));
    EXPECT_THAT(t.r.console, Not(HasSubstr("Normal end")));
  }
}

// An integer past the 32-bit range refuses its row, as on option lines (it
// used to read as 0).
TEST(TableRowsRun, AnAbsoluteGravityRowWithAnIntegerPastItsRangeIsRefused) {
  const table_run plain = run_entry(2, "");
  ASSERT_EQ(plain.rows.size(), 9u);  // eight readings in two sets
  struct row_case {
    const char* from;  // the row of reading 8 as the example has it
    const char* to;    // ... as it is typed here
    const char* typed;
  };
  const row_case cases[] = {
      {"  8 2023  152   14", "  8 2023  100000000000000000000   14", "100000000000000000000"},
      {"  8 2023  152   14", "  8 2023  152   4294967310", "4294967310"},
      {"  8 2023  152   14", "  8 1e20  152   14", "1e20"},
  };
  const std::string original = example_file("control/absgrav.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::string control = original;
    control.replace(control.find(c.from), std::string(c.from).size(), c.to);
    const table_run t = run_entry(2, control, true);
    EXPECT_EQ(t.r.status, 0);
    const std::string message = " file control\\absgrav.ini, line 27, option code  16: the integer " +
                                std::string(c.typed) + " is outside -2147483648 to 2147483647, the row is dropped:\n";
    EXPECT_THAT(t.r.console, HasSubstr(message));
    EXPECT_THAT(t.log, HasSubstr(message));
    // The other readings as in the example, reading 8 left out (it used to
    // be dated 2022-12-31 14h).
    EXPECT_THAT(t.out, Not(HasSubstr("20221231")));
    ASSERT_EQ(t.rows.size(), 8u);
    for (std::size_t k = 0; k + 1 < t.rows.size(); ++k) EXPECT_EQ(t.rows[k], plain.rows[k]);
  }
  // A reading written with exponents is the reading.
  std::string control = original;
  const std::string from = "  8 2023  152   14   0   0   9.8081233712";
  control.replace(control.find(from), from.size(), "  8 2.023E3  1.52e2   14   0   0   9.8081233712E0");
  const table_run e = run_entry(2, control, true);
  EXPECT_EQ(e.r.status, 0);
  EXPECT_EQ(e.rows, plain.rows);
}

}  // namespace

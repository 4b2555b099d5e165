// A number past the range of a double in a data file, in every reader that
// converts numbers: a run-time input error naming the file, the line and
// the number (it used to be read as 0 by the readers that split their lines,
// and as 0 by a wide fixed-column field).

#include <gtest/gtest.h>

#include <string>

#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::hour_text;
using test::logged_run;
using test::marker_file;
using test::marker_record;
using test::read_with;

const std::string nines(309, '9');

struct range_case {
  const char* what;
  const char* reader;
  std::string text;
  const char* answers;  // for the questions before the faulty line
  int line;
  std::string fault;
};

TEST(NumbersPastRange, EveryReaderRefusesThemNamingFileLineAndNumber) {
  const std::string split_fault = "the number \"99999999999999999999...\" (309 digits before its point) lies past "
                                  "the range of a double";
  const range_case cases[] = {
      {"native, a value of the line", "QOR", "yyyymmdd hrmise\n20040101 000000 1.0 2.0\n20040101 010000 1.0 " + nines +
       "\n", "", 3, split_fault},
      {"native, its first value", "QOR", "yyyymmdd hrmise\n20040101 000000 " + nines + "\n", "", 2, split_fault},
      {"native, a channel field", "QOR", "YYYYMMDD HRMISE  CH1" + std::string(320, '1') + "\n20040101 000000  " +
       nines + "\n", "", 2, split_fault},
      {"native, a command", "QOR", "yyyymmdd hrmise\n>TIME " + nines + "\n", "", 2, split_fault},
      {"native, elapsed time", "QOR", ">EPOCH 1 2004 1 1 0 0 0\n" + nines + " 5.1\n", "\n", 2, split_fault},
      {"older native variant", "TOLMA", "36524.5 1.25 " + nines + "\n", "", 1, split_fault},
      {"older native variant, its epoch", "TOLMA", "36524.5 1.25 3.5\n" + nines + " 1.25 3.5\n", "", 2,
       split_fault},
      {"station listing", "SAN", "title\n2004.5 " + nines + "\n", "", 2, split_fault},
      {"marker lines, a value", "DAK", marker_file(marker_record(hour_text(0), {"1.0", "1.0E+400"})), "", 4,
       "the number \"  1.0E+400\" (column 26) lies past the range of a double"},
      {"marker lines, a factor", "DAK", marker_file(marker_record(hour_text(0), {"1.0"}), "1.0E+400|1.0|0.0"), "",
       3, "the number \"  1.0E+400\" (column 16) lies past the range of a double"},
      {"dated single values", "JIR", "ST01    2004-03-15 10:30:00       -1.0E400\n", "", 1,
       "the number \"  -1.0E400\" (column 33) lies past the range of a double"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    logged_run r(c.answers);
    try {
      read_with(r, c.reader, c.text);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.find("data file data.dat, line " + std::to_string(c.line) + ": " + c.fault + " in the line \""),
                0u)
          << msg.substr(0, 300);
    }
  }
}

// The largest numbers that a double holds are read, in each way of reading.
TEST(NumbersPastRange, TheLargestDoublesAreRead) {
  const std::string e308 = "1" + std::string(308, '0');
  {
    logged_run r;
    const auto res = read_with(r, "QOR", "yyyymmdd hrmise\n20040101 000000 1.0 " + e308 + "\n");
    EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{1e308}));
  }
  {
    logged_run r;
    const auto res = read_with(r, "DAK", marker_file(marker_record(hour_text(0), {"1.0", "1.7E+308"})));
    EXPECT_EQ(test::column_of(res.fa, 2), (std::vector<double>{1.7e308}));
  }
}

}  // namespace
}  // namespace qor

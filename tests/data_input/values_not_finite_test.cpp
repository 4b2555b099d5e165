// Values that are not finite in a data file: Inf, NaN and numbers past the
// range of a double, in the native format (its data lines and its commands,
// where the reader takes such a value for a word) and in the marker-line
// format (its data, parameter and offset records).  Each is a run-time input
// error naming the file, the line where the value stands and the text; a
// finite constant or factor that carries a datum past the reals is refused
// at the datum, naming the corrections in force.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/errors.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::column_of;
using test::hour_text;
using test::logged_run;
using test::marker_file;
using test::marker_record;
using test::read_with;

const std::string native_head = "yyyymmdd hrmise\n";
const std::string native_data = "20040101 000000 1.0 2.0\n20040101 010000 3.0 4.0\n";

struct fault_case {
  const char* what;
  const char* reader;
  std::string text;
  int line;           // the line named
  std::string fault;  // what the message says of it
};

TEST(ValuesNotFinite, RefusedAtTheLineWhereTheyStand) {
  const std::string not_finite = " is not a finite number";
  const std::vector<fault_case> cases = {
      // Native commands: INPUT reads no exponent and no Inf or NaN, so the
      // value was a word and the command took 0.
      {">MULT with 1.0E+400", "QOR", native_head + ">MULT 1 1.0E+400\n" + native_data, 2,
       "the value \"1.0E+400\" (column 9)" + not_finite},
      {">MULT with 1e400", "QOR", native_head + ">MULT 1 1e400\n" + native_data, 2,
       "the value \"1e400\" (column 9)" + not_finite},
      {">MULT with Inf", "QOR", native_head + native_data + ">MULT 1 Inf\n" + native_data, 4,
       "the value \"Inf\" (column 9)" + not_finite},
      {">MULT with NaN", "QOR", native_head + ">mult 2 NaN\n" + native_data, 2,
       "the value \"NaN\" (column 9)" + not_finite},
      // 1.8E+308 lies above the largest double (1.797...E+308).
      {">MULT with 1.8E+308", "QOR", native_head + ">MULT 1 1.8E+308\n" + native_data, 2,
       "the value \"1.8E+308\" (column 9)" + not_finite},
      {">MULT with a finite exponent form", "QOR", native_head + ">MULT 1 1.5E3\n" + native_data, 2,
       "the number \"1.5E3\" (column 9) is written with an exponent, which this file does not read"},
      {">TIME with 1.0E+400", "QOR", native_head + ">TIME 1.0E+400\n" + native_data, 2,
       "the value \"1.0E+400\" (column 7)" + not_finite},
      {">TIME ALL with -Inf", "QOR", native_head + ">TIME ALL -Inf\n" + native_data, 2,
       "the value \"-Inf\" (column 11)" + not_finite},
      {">time_add_sec with NaN", "QOR", native_head + ">time_add_sec  NaN\n" + native_data, 2,
       "the value \"NaN\" (column 16)" + not_finite},
      {">ADD with Infinity", "QOR", native_head + ">ADD 1 Infinity\n" + native_data, 2,
       "the value \"Infinity\" (column 8)" + not_finite},
      {">ADD constants that add up past a double", "QOR",
       native_head + ">ADD 1 1" + std::string(308, '0') + "\n>ADD 1 1" + std::string(308, '0') + "\n" +
           native_data,
       3, "the constant of column 1 adds up to inf, past the range of a double"},
      // Native data lines: a value written as Inf or NaN after the last
      // number was a remark, and the column read 0.
      {"a data line with Inf as its last value", "QOR", native_head + "20040101 000000 1.0 Inf\n", 2,
       "the value \"Inf\" (column 21)" + not_finite},
      {"a data line with NaN as its only value", "QOR", native_head + "20040101 000000 NaN\n", 2,
       "the value \"NaN\" (column 17)" + not_finite},
      // Before the last number the word is told as a word among the values.
      {"a data line with 1e400 among its values", "QOR", native_head + "20040101 000000 1e400 2.0\n", 2,
       "the word \"1e400\" stands among the values"},
      {"elapsed time with NaN", "QOR", ">EPOCH 1 2004 1 1 0 0 0\n0.0 NaN\n", 2,
       "the value \"NaN\" (column 5)" + not_finite},
      // Marker lines: the factor of a parameter record, an offset, a time
      // correction, a value.
      {"NaN as a factor (it was taken as 1)", "DAK", marker_file(marker_record(hour_text(0), {"1.0"}), "NaN|1.0|0.0"),
       3, "the value \"       NaN\" (column 16)" + not_finite},
      {"Inf as a factor (refused under the next line)", "DAK",
       marker_file(marker_record(hour_text(0), {"1.0"}), "1.0|Inf|0.0"), 3,
       "the value \"       Inf\" (column 26)" + not_finite},
      {"NaN as a time correction", "DAK", marker_file(marker_record(hour_text(0), {"1.0"}), "1.0|1.0|NaN"), 3,
       "the value \"       NaN\" (column 36)" + not_finite},
      {"Inf as the factor of a new section", "DAK",
       marker_file(marker_record(hour_text(0), {"1.0"}) + "99999999\n" + marker_record("", {"-Infinity", "1.0"}) +
                   marker_record(hour_text(1), {"1.0"})),
       6, "the value \" -Infinity\" (column 16)" + not_finite},
      {"NaN in an offset record (it was ignored)", "DAK",
       marker_file(marker_record(hour_text(0), {"1.0"}) + marker_record("77777777", {"NaN"}) +
                   marker_record(hour_text(1), {"1.0"})),
       5, "the value \"       NaN\" (column 16)" + not_finite},
      {"offsets that add up past a double", "DAK",
       marker_file(marker_record(hour_text(0), {"1.0"}) + marker_record("77777777", {"1.5E+308"}) +
                   marker_record("77777777", {"1.5E+308"}) + marker_record(hour_text(1), {"1.0"})),
       6, "the offsets of column 1 add up to inf, past the range of a double"},
      {"Inf as a value", "DAK", marker_file(marker_record(hour_text(0), {"1.0", "Inf"})), 4,
       "the value \"       Inf\" (column 26)" + not_finite},
      // A finite factor that carries a datum past the reals: refused at the
      // datum, with the corrections in force.
      {"a finite factor too large for the datum", "DAK",
       marker_file(marker_record(hour_text(0), {"1.0e+10"}), "1.0e+300|1.0|0.0"), 4,
       "the value of column 1 is inf after its corrections (the value 10000000000 with the constant 0 added and "
       "the factors 1e+300 and 1), not a number the analysis can use"},
      {"a finite >MULT too large for the datum", "QOR",
       native_head + ">MULT 1 1" + std::string(300, '0') + "\n20040101 000000 1" + std::string(10, '0') + "\n", 3,
       "the value of column 1 is inf after its corrections (the value 10000000000 with the constant 0 added and "
       "the factors 1e+300 and 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    logged_run r("\n");  // the question of >EPOCH
    try {
      read_with(r, c.reader, c.text);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.find("data file data.dat, line " + std::to_string(c.line) + ": " + c.fault), 0u)
          << msg.substr(0, 300);
      EXPECT_NE(msg.find(" in the line \""), std::string::npos) << msg.substr(0, 300);
    }
  }
}

// Finite values keep their meaning: the commands with numbers, remarks after
// the last value, the largest factors that keep the data finite, and words
// that are no numbers (a wave name such as 2Q1 is no exponent form).
TEST(ValuesNotFinite, FiniteValuesAreReadAsBefore) {
  {
    logged_run r;
    const auto res = read_with(r, "QOR",
                               native_head + ">MULT 1 2\n>ADD 2 0.5\n20040101 000000 1.0 2.0 checked twice\n"
                                             "20040101 010000 3.0 4.0 2Q1\n");
    EXPECT_EQ(column_of(res.fa, 1), (std::vector<double>{2.0, 6.0}));
    EXPECT_EQ(column_of(res.fa, 2), (std::vector<double>{2.5, 4.5}));
  }
  {
    logged_run r;
    const auto res = read_with(r, "DAK",
                               marker_file(marker_record(hour_text(0), {"1.0", "1.7E+308"}) +
                                               marker_record("77777777", {"0.5"}) +
                                               marker_record(hour_text(1), {"1.0", "2.0"}),
                                           "1.0E+100|1.0|0.0"));
    const auto c1 = column_of(res.fa, 1);
    ASSERT_EQ(c1.size(), 2u);
    EXPECT_DOUBLE_EQ(c1[0], 1.0e100);
    EXPECT_DOUBLE_EQ(c1[1], 1.5e100);
    EXPECT_EQ(column_of(res.fa, 2), (std::vector<double>{1.7e308, 2.0}));
  }
}

}  // namespace
}  // namespace qor

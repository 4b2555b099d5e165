// Values that are not finite in the tables the options read: the absolute
// gravity observations of code 16 and all_tides.dat of the stand-alone
// prediction (code 135).  Inf, NaN, numbers past the range of a double and
// a number that runs on past the cut of the line at 130 characters (a row of
// 320 digits used to be stored as 1e110 x 1e9) are run-time input errors
// naming the file, the line and the text.  In all_tides.dat an exponent form
// is one too; in the rows of the option tables it is the number (as on
// option lines).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/standalone_prediction.hpp"
#include "option_test_support.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"

namespace qor {
namespace {

using test::option_fixture;

struct fault_row {
  std::string row;    // the faulty row (line 3 of the file)
  std::string fault;  // what the message says of it, after "<file>, line 3: "
};

TEST(TablesNotFinite, AbsoluteGravityRows) {
  const std::vector<fault_row> rows = {
      {"  1 2023  152    8   0   0   Inf", "the value \"Inf\" (column 30) is not a finite number"},
      {"  1 2023  152    8   0   0   -Inf", "the value \"-Inf\" (column 30) is not a finite number"},
      {"  1 2023  152    8   0   0   NaN", "the value \"NaN\" (column 30) is not a finite number"},
      {"  1 2023  152    8   0   0   1.0E+400", "the number \"1.0E+400\" lies past the range of a double"},
      {"  1 2023  NaN    8   0   0   9.8", "the value \"NaN\" (column 11) is not a finite number"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row.substr(0, 40));
    option_fixture f;
    test::write_file("opt.inp", " nr year day hour min sec gravity\n  1 2023  152    8   0   0   9.8081225545\n" +
                                    r.row + "\nend\n");
    const int32_t unit = OPEN(f.ctx, "out", "opt.inp ");
    try {
      f.line(16, "2", 1, 1, unit);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.find("file opt.inp, line 3: " + r.fault), 0u) << m.substr(0, 300);
      EXPECT_NE(m.find(" in the line \""), std::string::npos) << m.substr(0, 300);
    }
  }
  // The finite rows are stored as before.
  option_fixture f;
  test::write_file("opt.inp", "heading\n1 2004 123 10 30 0 9.8\nend\n");
  f.line(16, "1", 1, 1, OPEN(f.ctx, "out", "opt.inp "));
  ASSERT_EQ(f.st.rec.nm_abs_grav_obs, 1);
  EXPECT_DOUBLE_EQ(f.st.rec.abs_grav_obs[0][0], 914578.5);
  EXPECT_DOUBLE_EQ(f.st.rec.abs_grav_obs[0][1], 9.8e9);
}

TEST(TablesNotFinite, AllTidesRows) {
  // Rows as all_tides_out.dat writes them (I5,A10,A5,2F13.9,F12.6,F10.6,4F9.4).
  const std::string origin = "                           at time origine: 2023 01 01 00\n";
  const std::string m2 = "  617 255-555   M2    1.932273617  0.080511401  375.146838  0.130578 344.2660";
  auto with = [&](std::size_t from, std::size_t width, const std::string& text) {
    std::string l = m2;
    l.replace(from - 1, width, std::string(width - text.size(), ' ') + text);
    return l;
  };
  const std::vector<fault_row> rows = {
      {with(47, 12, "Inf"), "the value \"Inf\" (column 56) is not a finite number"},
      {with(47, 12, "NaN"), "the value \"NaN\" (column 56) is not a finite number"},
      {with(21, 13, "-Inf"), "the value \"-Inf\" (column 30) is not a finite number"},
      {with(69, 9, "NaN"), "the value \"NaN\" (column 75) is not a finite number"},
      {with(47, 12, "1.0E+400"), "the value \"1.0E+400\" (column 51) is not a finite number"},
      // A row of free numbers: x2 frequency, x4 amplitude, x6 phase.
      {"1 1.932273617 0.0805 Inf 0.13 344.266", "the value \"Inf\" (column 22) is not a finite number"},
      {"drift constant to be added at prediction:     NaN", "the value \"NaN\" (column 47) is not a finite number"},
      {"1 1.932273617 0.0805 375.1 0.13 " + std::string(120, '9'),
       "the number \"99999999999999999999...\" (column 33, 120 characters) runs on past column 130"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row.substr(0, 50));
    option_fixture f("\n");  // the question of the origin line
    test::write_file("all_tides.dat", "head\n" + origin + r.row + "\n");
    const int32_t unit = OPEN(f.ctx, "inp", "all_tides.dat ");
    try {
      READ_ALL_TIDES(f.ctx, f.st.com, unit);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.find("file all_tides.dat, line 3: " + r.fault), 0u) << m.substr(0, 300);
    }
  }
  // The same row with its numbers is a wave; the names 2Q1 and 3Q1 are no
  // exponent forms.
  option_fixture f("\n");
  test::write_file("all_tides.dat", "head\n" + origin + m2 + "\n   62 125-745   2Q1   0.856" +
                                        "952414  0.035706351    9.028152  0.011263 120.0000\n");
  const all_tides_table t = READ_ALL_TIDES(f.ctx, f.st.com, OPEN(f.ctx, "inp", "all_tides.dat "));
  ASSERT_EQ(t.waves.size(), 2u);
  EXPECT_DOUBLE_EQ(t.waves[0].amplitude, 375.146838);
}

}  // namespace
}  // namespace qor

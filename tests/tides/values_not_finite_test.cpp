// Values that are not finite in the catalogue tamura.inp and in groups.inp:
// Inf, -Inf, NaN and numbers past the range of a double are run-time input
// errors naming the file, the line, the column and the text.  A speed of
// Inf used to drop the wave from every group (M2 came out as 26.96 +- 0.11
// from a run whose M2 had been 1.16), NaN passed without a word, and in
// groups.inp such a limit was a word, which left the group one limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"
#include "tide_support.hpp"
#include "tides/groups.hpp"

namespace qor {
namespace {

using test::join_lines;
using test::tide_run;

// The M2 line of the catalogue with columns [from, from + width) replaced by
// the text, right-justified.
std::string m2_with(std::size_t from, std::size_t width, const std::string& text) {
  std::string l = test::line_M2;
  l.replace(from - 1, width, std::string(width - text.size(), ' ') + text);
  return l;
}

TEST(CatalogueValuesNotFinite, RefusedNamingLineColumnAndText) {
  struct row {
    const char* text;  // in the speed field, columns 54-66
    const char* fault;
  };
  const row rows[] = {
      {"Inf", "the value \"          Inf\" (column 54, format "},
      {"-Inf", "the value \"         -Inf\" (column 54, format "},
      {"NaN", "the value \"          NaN\" (column 54, format "},
      {"Infinity", "the value \"     Infinity\" (column 54, format "},
      {"1.0E+400", "the number \"     1.0E+400\" (column 54, format "},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    const std::string line = m2_with(54, 13, r.text);
    tide_run run(join_lines({"* comment", test::line_O1, line}));
    try {
      run.call(1000000.0);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.find(std::string("tamura.inp, line 3: ") + r.fault), 0u) << m;
      EXPECT_NE(m.find(" in the text \"" + line + "\""), std::string::npos) << m;
    }
  }
  // The unused last field is read too: a value there is refused as well.
  tide_run last(join_lines({test::line_O1, m2_with(67, 12, "NaN")}));
  EXPECT_THROW(last.call(1000000.0), io_error);
  // A finite speed written with an exponent is read as before.
  tide_run exponent(join_lines({test::line_O1, m2_with(54, 13, "2.898410424E1")}));
  exponent.call(1000000.0);
  ASSERT_EQ(exponent.waves.nmwaves, 2);
  EXPECT_EQ(exponent.waves.name_waves[1], "M2  ");
}

// GROUPS on a list of four catalogue waves.
struct groups_run {
  explicit groups_run(const std::string& groups_inp) {
    test::write_file("groups.inp", groups_inp);
    const double speeds[] = {13.9430356, 15.0410686, 28.9841042, 30.0};
    const char* names[] = {"O1  ", "K1  ", "M2  ", "S2  "};
    for (int n = 0; n < 4; ++n) {
      waves.wangv_waves[static_cast<std::size_t>(n)] = speeds[n];
      waves.name_waves[static_cast<std::size_t>(n)] = names[n];
      waves.kdeg_waves[static_cast<std::size_t>(n)] = 2;
    }
    waves.nmwaves = 4;
    ts.freq_bands = {15, 30, 45, 60, 75, 90};
    ts.nmomegas = 6;
    ts.variants_grouping = {0, 2, 0, 0, 0, 0, 0};
    open_run_log(f.ctx, "analysis99.dat");
  }
  void run() { GROUPS(f.ctx, ts, waves, groups); }
  test::temp_folder dir;
  test::console_fixture f;
  tide_settings ts;
  wave_table waves;
  group_table groups{180};
};

TEST(GroupsValuesNotFinite, RefusedNamingLineColumnAndText) {
  struct row {
    const char* line;  // the M2 group line, line 3 of the file
    const char* fault;
  };
  const std::string nines(320, '9');
  const std::string long_line = "  1.470001  " + nines + "  M2";
  const row rows[] = {
      {"  1.470001  Inf  M2", "the value \"Inf\" (column 13) is not a finite number"},
      {"  1.470001  -Infinity  M2", "the value \"-Infinity\" (column 13) is not a finite number"},
      {"  NaN  2.450000  M2", "the value \"NaN\" (column 3) is not a finite number"},
      {"  1.470001  1.0E+400  M2", "the value \"1.0E+400\" (column 13) is not a finite number"},
      {"  1.470001  2.45E0  M2", "the number \"2.45E0\" (column 13) is written with an exponent"},
      {long_line.c_str(),
       "the number \"99999999999999999999...\" (column 13, 320 characters) runs on past column 130, where the "
       "lines of this file are cut: only its first 118 characters would be read"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.line).substr(0, 40));
    groups_run g("D,SD 2\n  0.500001  1.470000  K1\n" + std::string(r.line) + "\nendvariant\n");
    try {
      g.run();
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.find(std::string("groups.inp, line 3: ") + r.fault), 0u) << m;
      EXPECT_NE(m.find(" in the line \""), std::string::npos) << m;
    }
  }
  // The same variant with finite limits forms its two groups; a wave name
  // such as 2Q1 is no exponent form.
  groups_run g("D,SD 2\n  0.500001  1.470000  2Q1\n  1.470001  2.450000  M2\nendvariant\n");
  g.run();
  ASSERT_EQ(g.groups.nmgroups, 2);
  EXPECT_EQ(g.groups.name_groups[0], "2Q1 ");
  EXPECT_EQ(g.groups.name_groups[1], "M2  ");
}

}  // namespace
}  // namespace qor

// Catalogue lines that end with their speed (column 66) and lack the unused
// last field of the layout, as catalogues whose lines stop after the speed
// are written: the same waves as the full lines.  A line that ends inside
// the speed or earlier stays an input error naming column 66.

#include <gtest/gtest.h>

#include <sstream>

#include "shared/errors.hpp"
#include "tide_support.hpp"

namespace qor {
namespace {

using test::join_lines;
using test::tide_run;

const std::string shipped_catalogue = test::read_file(std::string(QOR_SOURCE_DIR) + "/example/tamura.inp");

// Every line of the catalogue cut after column `last` (comments as they are).
std::string cut_lines(const std::string& catalogue, std::size_t last) {
  std::istringstream in(catalogue);
  std::string out;
  for (std::string l; std::getline(in, l);) out += (l.empty() || l[0] == '*' ? l : l.substr(0, last)) + "\n";
  return out;
}

TEST(CatalogueWithoutLastField, ShippedCatalogueCutAfterTheSpeedGivesTheSameWaves) {
  tide_run full(shipped_catalogue);
  full.call(1000000.0);
  tide_run cut(cut_lines(shipped_catalogue, 66));
  cut.call(1000000.0);
  ASSERT_EQ(cut.waves.nmwaves, full.waves.nmwaves);
  ASSERT_EQ(full.waves.nmwaves, 1192);
  for (int32_t n = 1; n <= full.waves.nmwaves; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    SCOPED_TRACE(n);
    for (int32_t j = 1; j <= 8; ++j) EXPECT_EQ(cut.waves.iarg(n, j), full.waves.iarg(n, j));
    EXPECT_EQ(cut.waves.name_waves[i], full.waves.name_waves[i]);
    EXPECT_EQ(cut.waves.wangv_waves[i], full.waves.wangv_waves[i]);
    EXPECT_EQ(cut.waves.amp_waves[i], full.waves.amp_waves[i]);
    EXPECT_EQ(cut.waves.kdeg_waves[i], full.waves.kdeg_waves[i]);
    EXPECT_EQ(cut.waves.kph_waves[i], full.waves.kph_waves[i]);
    EXPECT_EQ(cut.waves.phase0_waves[i], full.waves.phase0_waves[i]);
    EXPECT_EQ(cut.st.records[i].rate, full.st.records[i].rate);
  }
}

TEST(CatalogueWithoutLastField, LinesEndingBeforeColumn66AreErrors) {
  struct cut_case {
    std::size_t last;  // the line ends after this column
    bool refused;
  };
  const cut_case cases[] = {{78, false}, {70, false}, {67, false}, {66, false}, {65, true}, {60, true}, {53, true}};
  tide_run whole(join_lines({"* comment", test::line_O1, test::line_M2}));
  whole.call(1000000.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    const std::string line = test::line_M2.substr(0, c.last);
    tide_run run(join_lines({"* comment", test::line_O1, line}));
    if (!c.refused) {
      run.call(1000000.0);
      ASSERT_EQ(run.waves.nmwaves, 2);
      EXPECT_EQ(run.waves.name_waves[1], "M2  ");
      EXPECT_EQ(run.waves.wangv_waves[1], whole.waves.wangv_waves[1]);
      EXPECT_EQ(run.waves.amp_waves[1], whole.waves.amp_waves[1]);
      EXPECT_EQ(run.st.records[1].rate, whole.st.records[1].rate);
      continue;
    }
    try {
      run.call(1000000.0);
      ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
      EXPECT_EQ(std::string(e.what()), "tamura.inp, line 3: the line ends before column 66, the last column of its "
                                       "speed, in the line \"" +
                                           line + "\"");
    }
  }
}

}  // namespace
}  // namespace qor

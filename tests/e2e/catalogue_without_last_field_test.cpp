// The example station analysed with a catalogue whose lines stop after the
// speed (column 66), without the unused last field of the layout: the same
// wave table and every result file the same as with the full catalogue (the
// run used to end with "the line ends before column 67").

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/same_results.hpp"
#include "support/e2e.hpp"

namespace {

using qor::test::e2e_folder;
using qor::test::e2e_result;
using ::testing::HasSubstr;

const std::string answers = "1\n" + std::string(40, '\n');

TEST(CatalogueWithoutLastField, SameWavesAndResultsAsTheFullCatalogue) {
  e2e_folder full, cut;
  full.copy_example();
  cut.copy_example();
  std::istringstream in(full.file("tamura.inp"));
  std::string lines;
  for (std::string l; std::getline(in, l);) lines += (l[0] == '*' ? l : l.substr(0, 66)) + "\n";
  cut.put("tamura.inp", lines);
  // The wave list of the run, with the catalogue's lines and speeds.
  const std::string options = ">LIST TIDES: 1\n";
  full.put("control/station.ini", full.file("control/station.ini") + options);
  cut.put("control/station.ini", cut.file("control/station.ini") + options);

  const e2e_result a = full.run(answers);
  const e2e_result b = cut.run(answers);
  EXPECT_EQ(a.status, 0) << a.errors;
  EXPECT_EQ(b.status, 0) << b.errors;
  EXPECT_THAT(b.console, HasSubstr(">Normal end of the program"));
  EXPECT_TRUE(cut.exists("listtides.dat"));
  EXPECT_EQ(qor::test::differing_files(full, cut, {"tamura.inp"}), std::vector<std::string>{});
}

}  // namespace

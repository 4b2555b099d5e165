// The DIFF rows of a_delta.dat, a_kappa.dat and a_hamplit.dat when the
// comparison table holds values for some of the tide names only: the
// names without a value have a blank field of the column's width, the
// others the table's value minus this run's; the table's own rows, the
// number of rows and the widths stay.  Expected lines by hand from the
// layouts (A,50F8.5) and (A,50F8.3).

#include <gtest/gtest.h>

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

// One run of two passes over the six start names O1 K1 N2 M2 S2 M3 with
// comparison values (delta 1.15, kappa 1.0, amplitude 20) for the places
// `given` (0-based) only.
struct diff_run : files_run {
  explicit diff_run(const std::vector<std::size_t>& given, int32_t decimals = 5) {
    st.com.title_text = pad("comment of the run", 60);
    st.rec.nr_decimals_out = decimals;
    const float delta[6] = {1.14521F, 1.13210F, 1.15F, 1.16012F, 1.17F, 1.07F};
    for (std::size_t k = 0; k < 6; ++k) {
      state.rows.delta[k] = delta[k];
      state.rows.msd_delta[k] = 0.0001F * static_cast<float>(k + 1);
      state.rows.kappa[k] = static_cast<float>(k) - 2.5F;
      state.rows.amplit[k] = 10.0F * static_cast<float>(k + 1);
    }
    st.com.nm_compare_own = static_cast<int32_t>(given.size());
    for (std::size_t k : given) {
      st.com.compare_table[k][0] = {1.15F, 0.0002F};
      st.com.compare_table[k][1] = {1.0F, 0.05F};
      st.com.compare_table[k][2] = {20.0F, 0.5F};
      st.com.compare_given[k] = true;
    }
    for (int32_t pass = 0; pass <= 1; ++pass) {
      outdelka_context oc = context(outdelka_stage::open_files, pass, 1);
      oc.nr_run_log = 99;
      oc.nmdata_pass = 2880;
      WRITE_CUMULATIVE_FILES(ctx, oc);
      oc.stage = outdelka_stage::pass_rows;
      WRITE_CUMULATIVE_FILES(ctx, oc);
    }
    ctx.close_all();
  }
};

std::vector<std::string> diff_rows(const std::string& file) {
  std::vector<std::string> v;
  for (const std::string& l : lines_of(out_file(file)))
    if (l.rfind("DIFF", 0) == 0) v.push_back(l);
  return v;
}

// The DIFF row of the six fields, each 8 characters wide; nullptr: blank.
std::string diff_line(const std::vector<const char*>& fields) {
  std::string line = "DIFF    ";
  for (const char* f : fields) line += f != nullptr ? std::string(f) : std::string(8, ' ');
  return line;
}

TEST(CumulativeDiffRows, NamesWithoutAComparisonValueAreBlank) {
  using fields = std::vector<const char*>;
  const char* const _ = nullptr;  // no comparison value: a blank field
  struct row {
    const char* what;
    std::vector<std::size_t> given;
    int32_t decimals;
    fields delta, kappa, amplit;
  } rows[] = {
      {"O1 and M2 only", {0, 3}, 5, {" 0.00479", _, _, "-0.01012", _, _}, {"   3.500", _, _, "   0.500", _, _},
       {"  10.000", _, _, " -20.000", _, _}},
      // Six decimals widen the run rows, not the DIFF rows.
      {"O1 and M2 only, six decimals", {0, 3}, 6, {" 0.00479", _, _, "-0.01012", _, _},
       {"   3.500", _, _, "   0.500", _, _}, {"  10.000", _, _, " -20.000", _, _}},
      {"K1 alone", {1}, 5, {_, " 0.01790", _, _, _, _}, {_, "   2.500", _, _, _, _}, {_, "   0.000", _, _, _, _}},
      {"M3 alone", {5}, 5, {_, _, _, _, _, " 0.08000"}, {_, _, _, _, _, "  -1.500"}, {_, _, _, _, _, " -40.000"}},
      {"every name",
       {0, 1, 2, 3, 4, 5},
       5,
       {" 0.00479", " 0.01790", " 0.00000", "-0.01012", "-0.02000", " 0.08000"},
       {"   3.500", "   2.500", "   1.500", "   0.500", "  -0.500", "  -1.500"},
       {"  10.000", "   0.000", " -10.000", " -20.000", " -30.000", " -40.000"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    temp_folder dir;
    diff_run run(r.given, r.decimals);
    const char* files[3] = {"a_delta.dat", "a_kappa.dat", "a_hamplit.dat"};
    const fields* expected[3] = {&r.delta, &r.kappa, &r.amplit};
    for (int q = 0; q < 3; ++q) {
      const auto diffs = diff_rows(files[q]);
      ASSERT_EQ(diffs.size(), 2u) << files[q];  // one per pass
      for (const std::string& d : diffs) {
        EXPECT_EQ(d, diff_line(*expected[q])) << files[q];
        EXPECT_EQ(d.size(), 8u + 6u * 8u) << files[q];
      }
    }
  }
}

// The table's own rows keep 0 for the names without a value, and the
// files keep their number of rows.
TEST(CumulativeDiffRows, TableRowsAndRowCountStay) {
  temp_folder dir;
  diff_run run({0, 3});
  const auto delta = lines_of(out_file("a_delta.dat"));
  ASSERT_EQ(delta.size(), 3u + 3u + 4u + 4u);
  EXPECT_EQ(delta[3], "**************");
  EXPECT_EQ(delta[4], "   QOR   1.15000 0.00000 0.00000 1.15000 0.00000 0.00000");
  EXPECT_EQ(delta[5], "MSD      0.00020 0.00000 0.00000 0.00020 0.00000 0.00000");
  EXPECT_EQ(delta[7], "RUN_01   1.14521 1.13210 1.15000 1.16012 1.17000 1.07000   2880   0.0  00      0");
  EXPECT_EQ(delta[8].substr(0, 16), "DIFF     0.00479");
  EXPECT_EQ(delta[9], "MSD      0.00010 0.00020 0.00030 0.00040 0.00050 0.00060");
  const auto kappa = lines_of(out_file("a_kappa.dat"));
  EXPECT_EQ(kappa[4], "   QOR     1.000   0.000   0.000   1.000   0.000   0.000");
}

}  // namespace
}  // namespace qor

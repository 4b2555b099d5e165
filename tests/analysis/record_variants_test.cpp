// The grouping variants of the record with the zero line: long-period
// groups chosen for a long record bring a zero line of the degree of the
// whole years of the record, unless window weights or the cross-regression
// rule it out; then the record gets no long-period groups and the run log
// says why.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "records/zero_line.hpp"
#include "setup_support.hpp"

namespace qor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string line_head = " record of ";
const std::string line_text = " days: grouping variant LP 0, the zero line that long-period groups need cannot be used with ";

struct variant_case {
  const char* name;
  int32_t days, lp_in;
  int32_t weights_mode, mode_regr, ind_regression;
  int32_t nm_zpolyn_in, ind_z_in;
  int32_t lp, nm_zpolyn, ind_z;  // after the choice
  const char* log_line;          // the run-log line after the record length, "" for none
};

const variant_case cases[] = {
    {"long record", 1096, -1, 0, 0, 0, 0, 0, 1, 4, 1, ""},
    {"731 days", 731, -1, 0, 0, 0, 0, 0, 1, 3, 1, ""},
    {"730 days", 730, -1, 0, 0, 0, 0, 0, 0, 0, 0, ""},
    {"regression of one coefficient per band", 1096, -1, 0, 0, 1, 0, 0, 1, 4, 1, ""},
    {"interval weights", 1096, -1, 1, 0, 0, 0, 0, 0, 0, 0, "1096"},
    {"frequency weights", 1096, -1, 2, 0, 0, 0, 0, 0, 0, 0, "1096"},
    {"one regression set for all bands", 900, -1, 0, 1, 1, 0, 0, 0, 0, 0, "900"},
    {"regression segments", 900, -1, 0, 2, 1, 0, 0, 0, 0, 0, "900"},
    {"regression of a cosine and a sine coefficient", 900, -1, 0, 0, 2, 0, 0, 0, 0, 0, "900"},
    {"interval weights, 730 days", 730, -1, 1, 0, 0, 0, 0, 0, 0, 0, ""},
    {"variant given by option", 1096, 2, 0, 0, 0, 0, 0, 2, 0, 0, ""},
    {"variant 0 given by option", 1096, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""},
    {"given variant with interval weights", 1096, 1, 1, 0, 0, 0, 0, 1, 0, 0, ""},
    {"Z polynomial asked for", 1096, -1, 0, 0, 0, 3, 1, 1, 3, 1, ""},
    {"Z polynomial asked for with interval weights", 1096, -1, 1, 0, 0, 2, 1, 1, 2, 1, ""},
};

TEST(RecordVariants, LongPeriodGroupsAndTheZeroLine) {
  for (const variant_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::setup_fixture t;
    t.st.rec.variants_grouping[0] = c.lp_in;
    t.st.rec.ind_weights_mode = c.weights_mode;
    t.st.com.mode_regr_segments = c.mode_regr;
    t.st.rec.ind_regression = c.ind_regression;
    t.st.com.nm_zpolyn = c.nm_zpolyn_in;
    t.st.com.zpolyn_given = c.nm_zpolyn_in > 0;  // a degree given by option
    t.st.com.ind_z = c.ind_z_in;
    choose_record_variants(t.f.ctx, t.st, c.days, c.days);
    EXPECT_EQ(t.st.rec.variants_grouping[0], c.lp);
    EXPECT_EQ(t.st.com.nm_zpolyn, c.nm_zpolyn);
    EXPECT_EQ(t.st.com.ind_z, c.ind_z);
    EXPECT_EQ(t.st.rec.variants_grouping[1], c.days > 1084 ? 50 : 30);  // the diurnal variant by the length
    const std::string log = t.log();
    if (*c.log_line == '\0') {
      EXPECT_THAT(log, Not(HasSubstr("grouping variant LP")));
    } else {
      EXPECT_THAT(log, HasSubstr(line_head + c.log_line + line_text));
      EXPECT_EQ(test::lines_of(log).size(), 1u) << log;
    }
    EXPECT_EQ(t.console(), "");
  }
}

// The line names what rules the zero line out.
TEST(RecordVariants, TheRunLogLineNamesTheOption) {
  struct row {
    int32_t weights_mode, mode_regr;
    const char* named;
  };
  for (const row& r : {row{1, 0, ">D-WITH-INTERVAL-WEIGHTS:"}, row{2, 0, ">D-WITH-FREQ-WEIGHTS:"},
                       row{0, 3, "this cross-regression (>MCH-...)"}}) {
    test::setup_fixture t;
    t.st.rec.ind_weights_mode = r.weights_mode;
    t.st.com.mode_regr_segments = r.mode_regr;
    choose_record_variants(t.f.ctx, t.st, 1000, 1000);
    EXPECT_EQ(t.log(), line_head + "1000" + line_text + r.named + "\n");
  }
}

// The option reader gives a long-period variant given by option the zero
// line by the same rule.
TEST(RecordVariants, GivenVariantGetsTheZeroLineByTheSameRule) {
  struct row {
    int32_t lp, nm_zpolyn_in, nm_zpolyn, ind_z;
  };
  for (const row& r : {row{1, 0, 1, 1}, row{3, 0, 1, 1}, row{0, 0, 0, 0}, row{-1, 0, 0, 0}, row{1, 2, 2, 0}}) {
    options_record rec;
    common_options com;
    rec.variants_grouping[0] = r.lp;
    com.nm_zpolyn = r.nm_zpolyn_in;
    give_long_period_zero_line(rec, com);
    EXPECT_EQ(com.nm_zpolyn, r.nm_zpolyn) << r.lp;
    EXPECT_EQ(com.ind_z, r.ind_z) << r.lp;
  }
}

}  // namespace
}  // namespace qor

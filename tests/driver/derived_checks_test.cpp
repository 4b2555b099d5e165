// The options checked against each other after the last option file, and
// the hand-over to the data input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/controld.hpp"
#include "driver/derived_settings.hpp"
#include "option_test_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

using test::option_fixture;

const std::string ask = " blank to continue or xxx to stop:  ";
// The stop question: Enter ends the run with planned_stop, and "co" goes on past it.
const std::string stop_ask = " >the execution will stop, press \"enter\":  ";

struct opt {
  int32_t code;
  const char* args;
  // The number of the option file the line is given as coming from; every case here uses the
  // default 1.
  int32_t file = 1;
};

struct check_case {
  const char* name;
  std::vector<opt> lines;
  // One answer line per question, in order; an empty string means no question may be asked.
  const char* answers;  // at the questions of the checks
  std::string console;  // what the checks write on the console
  // May be nullptr when the console text alone is the result.
  std::function<void(const option_state&)> check;
};

const check_case cases[] = {
    {"no conflict", {}, "", "",
     [](const option_state& s) {
       // The values left when no option is given: six tide names, one prediction value and one
       // epoch of 0, six design bands and no zero polynomial.
       EXPECT_EQ(s.com.nm_tide_names, 6);
       EXPECT_EQ(s.rec.pred_values, std::vector<double>{0.0});
       EXPECT_EQ(s.rec.pred_epochs, std::vector<double>{0.0});
       EXPECT_EQ(s.rec.nmomegas_design, 6);
       EXPECT_EQ(s.com.nm_zpolyn, 0);
     }},
    {"regression segments with time variations", {{86, "100"}, {137, "1 2 3"}, {121, "30"}}, "co\n",
     " The options: \n     >MCHTV-...,  >TV-... & >!W-NON-TID_...\n are NOT available at one and the same time\n" + stop_ask,
     [](const option_state& s) { EXPECT_EQ(s.com.mode_regr_segments, 2); }},
    {"time-variation segments without the non-tidal interval", {{121, "30"}}, "\n",
     " the option >TV-SEGMENTS (DAYS):\n needs the use of >NON-TIDAL frequency INTERVAL:\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.tvseg_length, 30); }},
    {"regression with one channel is switched off", {{82, "1"}}, "\n",
     " the number of the channels should be\n greater than 1 in order to apply a regression;\n"
     " now the regression will not be applied:\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.ind_regression, 0); }},
    {"regression with two channels", {{81, "2"}, {82, "1"}}, "", "",
     [](const option_state& s) { EXPECT_EQ(s.rec.ind_regression, 1); }},
    {"zero level with cross regression", {{81, "2"}, {82, "4"}, {141, "1"}}, "\n",
     " zero level cannot be determined when any particular\n cross-regression option is used!\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nm_zpolyn, 2); }},
    {"one segment more than jumps", {{142, "100"}, {142, "200"}, {145, "1"}}, "", "",
     [](const option_state& s) {
       // Two >142 lines give two jumps, and so three segments of each kind.
       EXPECT_EQ(s.com.nm_zpol_segments, 3);
       EXPECT_EQ(s.com.nm_zfreq_segments, 3);
       EXPECT_EQ(s.com.nm_zpolyn, 1);  // a jump asks for the zero line
     }},
    {"interval weights with iterations", {{12, "1"}, {26, "2"}}, "co\n",
     " do not use at the same time:\n E-NM-ITERATIONS: with D-WITH-INTERVAL-WEIGHTS:\n" + stop_ask, nullptr},
    {"frequency weights with iterations are a valid run", {{13, "1"}, {26, "2"}}, "", "", nullptr},
    {"interval weights with Z options", {{12, "1"}, {144, "1"}}, "co\n",
     " do not use together:\n D-WITH-INTERVAL-WEIGHTS: with Z-options\n" + stop_ask, nullptr},
    {"frequency weights with Z options", {{13, "1"}, {144, "1"}}, "co\n",
     " do not use together:\n D-WITH-INTERVAL-WEIGHTS: with Z-options\n" + stop_ask, nullptr},
    {"Z options with two regression channels", {{81, "2 3"}, {141, "0"}}, "\n",
     " Z-options can work with no more than 1 MCH channel:\n continue with one MCH channel:\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_channels, 2); }},
    {"Z options with iterations", {{141, "1"}, {26, "1"}}, "\n",
     " It is not possible to use at one and the same time:\n >E-NM-ITERATIONS: with Z-options, like >Z-K-DEGREE-POLYN:\n"
     " iterations:\n" +
         ask,
     nullptr},
    {"W-SIGMA without unformatted input", {{118, "1 2"}}, "co\n",
     " The option >W-SIGMA-PARAM: can be used only\n for unformatted data input, when >D-Format: unf is used\n" + stop_ask,
     nullptr},
    {"W-SIGMA with unformatted input", {{118, "1 2"}, {2, "UNF"}}, "", "", nullptr},
    {"long-period variant asks for the zero line", {{61, "1"}}, "", "",
     [](const option_state& s) {
       // Option 61 sets the zero line without any question.
       EXPECT_EQ(s.com.nm_zpolyn, 1);
       EXPECT_EQ(s.com.ind_z, 1);
     }},
};

TEST(DerivedChecks, MessagesQuestionsAndCorrections) {
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.name);
    option_fixture f;
    for (const opt& l : c.lines) f.line(l.code, l.args, l.file);
    // Cleared after the option lines, so only the checks' output is compared. clear() resets the
    // stream state that earlier reading may have left at end of input.
    f.console.str("");
    f.keyboard.str(c.answers);
    f.keyboard.clear();
    derive_settings(f.ctx, f.st);
    EXPECT_EQ(f.console.str(), c.console);
    if (c.check) c.check(f.st);
    // An answer left over would mean a question was not asked; a missing one would have ended the
    // reading early.
    EXPECT_EQ(f.unread_answers(), "");
  }
}

// Several data files are read through their caches: no W-SIGMA question.
TEST(DerivedChecks, WSigmaWithSeveralFiles) {
  option_fixture f;
  f.st.rec.nm_files = 2;
  // No >D-Format: UNF is given, which the single-file case needs to avoid the stop.
  f.line(118, "1");
  derive_settings(f.ctx, f.st);
  EXPECT_EQ(f.console.str(), "");
}

// A stop question of a check answered with Enter ends the run.
TEST(DerivedChecks, StopAnsweredWithEnterEndsTheRun) {
  option_fixture f("\n");
  f.line(12, "1");
  // Interval weights with iterations reach a stop question, and the single Enter answers it.
  f.line(26, "2");
  EXPECT_THROW(derive_settings(f.ctx, f.st), planned_stop);
  EXPECT_NE(f.console.str().find("stop execution, time used:"), std::string::npos);
}

TEST(DerivedChecks, PhaseThreeRunsTheStagesInOrderAndReportsTheJumps) {
  option_fixture f("\n");
  f.line(142, "2004 1 1 0");
  // Entry 2 is set by hand to the epoch that the data input would otherwise add.
  f.st.com.thr_jumps[2] = 911700.0;  // the data input completes the table with the last epoch
  int calls = 0;
  std::string log_at_call;
  std::vector<std::string> order;
  run_stages stages;
  stages.data_input = [&](run_context& ctx, option_state& st) {
    ++calls;
    order.push_back("data input");
    // derive_settings has run before the data input is called: six bands, one prediction value,
    // and the zero line asked for by the jump.
    EXPECT_EQ(st.rec.nmomegas, 6);
    EXPECT_EQ(st.rec.pred_values.size(), 1u);
    EXPECT_EQ(st.com.nm_zpolyn, 1);
    // File 7 is flushed before run.dat is read, so text still buffered shows up in the read.
    ctx.file(7).flush();
    log_at_call = test::read_file("run.dat");
    data_series ds;
    ds.nmdata_all = 7;
    return ds;
  };
  stages.windows = [&](run_context&, option_state&, data_series& ds) {
    order.push_back("windows");
    // The windows stage receives the very series the data input returned.
    EXPECT_EQ(ds.nmdata_all, 7);  // the series the data input returned
    ds.nmwindows = 3;
  };
  stages.analysis = [&](run_context&, option_state&, data_series& ds) {
    order.push_back("analysis");
    // The analysis sees the count that the windows stage wrote, so the same series goes from stage
    // to stage.
    EXPECT_EQ(ds.nmwindows, 3);
  };
  CONTROLD_PHASE3(f.ctx, f.st, stages);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"data input", "windows", "analysis"}));
  // At the data-input call, run.dat holds only the end line of the control input and a blank line.
  EXPECT_EQ(log_at_call, ">end of the control data input\n\n");
  // The jump count and the two epochs are shown, and the single Enter answers the continue
  // question.
  EXPECT_EQ(f.console.str(), " nmjumps_2,thr_jumps(0):     1          0.0000     911700.0000\n" + ask);
  // After phase 3 the prediction values and epochs are empty.
  EXPECT_TRUE(f.st.rec.pred_values.empty());
  EXPECT_TRUE(f.st.rec.pred_epochs.empty());
  EXPECT_EQ(f.unread_answers(), "");
}

}  // namespace
}  // namespace qor

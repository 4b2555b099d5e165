// The limits of the option tables and the refused values: the message, the
// question, and a table that is never written past its end (the count stays
// at the limit, also when the user answers "co" at a stop question).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "option_test_support.hpp"
#include "shared/errors.hpp"

namespace qor {
namespace {

using test::option_fixture;

// The question that follows a refused line when the run may go on; each case that expects it
// queues one "\n" as its answer, and that answer lets the run continue.
const std::string ask = " blank to continue or xxx to stop:  ";
// The question after a stop label: the cases answer "co" to go on, while Enter alone ends the run
// with planned_stop, as StopLabelAnsweredWithEnterEndsTheRun shows.
const std::string stop_ask = " >the execution will stop, press \"enter\":  ";

// One option line to feed to the fixture, repeated `times` times for data file `file`; the
// defaults of 1 let a brace list give only the code and the arguments.
struct fill {
  int32_t code;
  const char* args;  // a literal of the table
  // For example {14, "10 1", 20} feeds the same line twenty times, which fills the table of test
  // waves up to its limit.
  int32_t times = 1;
  // Passed as the third argument of f.line; the cases for codes 22 and 146 use file 2, so that the
  // count of another file can be checked.
  int32_t file = 1;
};

// The filling lines bring a table to its limit, then `bad` is fed and only the console text it
// adds is compared with `message`.
struct limit_case {
  const char* name;
  std::vector<fill> before;     // lines that fill the table
  // Must hold one answer for each question the filling lines ask, because it is queued before
  // `answer`; with one too few, `answer` would go to a filling question. For example, 150 added
  // groups ask 150 questions, so the case gives times("\n", 150).
  std::string fill_answers;     // answers to the questions of those lines
  fill bad;                     // the line past the limit or with the bad value
  const char* answer;           // answer at its question ("co" after a stop label)
  std::string message;          // console text the bad line gives, up to its question
  // Runs on the state after the bad line, to show what the refused line left unchanged.
  std::function<void(const option_state&)> check;
};

// Concatenates n copies of s; an n of 0 or below gives an empty string.
std::string times(const std::string& s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

// n added groups "XX" at the speeds 1, 2, .. n deg/h (two groups at one
// speed are refused).
std::vector<fill> distinct_added_groups(int n) {
  // Static, so that the c_str pointers kept in the returned fills outlive this call and the cases
  // array can hold them; clear drops the texts of any earlier call, so only the fills of the
  // latest call stay valid.
  static std::vector<std::string> texts;
  texts.clear();
  // Reserving first keeps the vector from reallocating during the pushes; a reallocation would
  // move short strings held in place and leave the pointers of earlier fills dangling.
  texts.reserve(static_cast<std::size_t>(n));  // the fills point into the texts
  std::vector<fill> v;
  for (int k = 1; k <= n; ++k) {
    // k = 3 gives "XX 3", an added group at 3 deg/h, so every group has its own speed and none is
    // refused as taken.
    texts.push_back("XX " + std::to_string(k));
    v.push_back({69, texts.back().c_str()});
  }
  return v;
}

// Each case runs in a fresh fixture in the test below, so no state carries over from one case to
// the next.
const limit_case cases[] = {
    {"14 test waves past 20", {{14, "10 1", 20}}, "", {14, "20 1"}, "co\n",
     " no more then 20 added artificial waves!\n" + stop_ask,
     [](const option_state& s) {
       // The count stays at the limit after "co", so the 21st wave was not appended.
       EXPECT_EQ(s.rec.nm_artif_w, 20);
       // Index 19 is the 20th slot and still holds the 10 of the filling lines, not the 20 of the
       // refused line.
       EXPECT_EQ(s.rec.wangv_artif_w[19], 10.0);
     }},
    {"14 period of 0 hours", {}, "", {14, "0 PER"}, "\n",
     " option code  14: a period of 0 hours has no speed, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_artif_w, 0); }},
    {"69 added groups past 150", distinct_added_groups(150), times("\n", 150), {69, "YY 151"}, "co\n",
     " no more than 150 added groups!\n" + stop_ask,
     [](const option_state& s) {
       // The 151st group YY is not counted.
       EXPECT_EQ(s.com.nm_added_groups, 150);
       // Names are kept padded to four characters; the last slot still holds XX, not YY.
       EXPECT_EQ(s.com.name_added_groups[149], "XX  ");
     }},
    {"69 period of 0 hours", {}, "", {69, "XX 0 PER"}, "\n",
     " option code  69: a period of 0 hours has no speed, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nm_added_groups, 0); }},
    {"142 jumps past 20", {{142, "100", 20}}, "", {142, "200"}, "co\n", " , no more than 20 jumps are allowed:\n" + stop_ask,
     [](const option_state& s) {
       // The count stays at 20, occupying slots 0 to 19.
       EXPECT_EQ(s.com.nmjumps_2, 20);
       // Slot 21 stays 0.0, so the refused 200 was written neither into nor past the table.
       EXPECT_EQ(s.com.thr_jumps[21], 0.0);
     }},
    {"144 Z frequencies past 20", {{144, "1", 20}}, "", {144, "2"}, "co\n",
     " , no more than 20 frequencies are allowed:\n" + stop_ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nm_zfreq, 20); }},
    {"102 tide names past 50", {{102, "M2", 50}}, "", {102, "S2"}, "\n",
     " no more than 50 tide names to compare\n" + ask,
     [](const option_state& s) {
       // The 51st name S2 is not counted.
       EXPECT_EQ(s.com.nm_tide_names, 50);
       // Slot 49, the 50th, keeps the padded M2 of the filling lines.
       EXPECT_EQ(s.com.tide_names[49], "M2  ");
     }},
    {"21 eliminated intervals past 20", {{21, "10", 20}}, "", {21, "20"}, "\n",
     " no more than 20 eliminated intervals:\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_elim_intervals[0], 20); }},
    {"22 eliminated intervals past 20, other file untouched", {{22, "10", 20, 2}}, "", {22, "20", 1, 2}, "\n",
     " no more than 20 eliminated intervals:\n" + ask,
     [](const option_state& s) {
       // Counts are kept per file at index file - 1, so file 2 fills index 1.
       EXPECT_EQ(s.rec.nm_elim_intervals[1], 20);
       // The lines for file 2 leave the count of file 1 at 0.
       EXPECT_EQ(s.rec.nm_elim_intervals[0], 0);
     }},
    {"23 eliminated intervals past 20", {{23, "1 2", 20}}, "", {23, "3 4"}, "\n",
     " no more than 20 eliminated intervals:\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_elim_intervals[0], 20); }},
    {"23 wrong count of numbers", {}, "", {23, "2004 1 1 0"}, "\n",
     " dates in >ELIMINATE INT. should be defined by 4 numbers:\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_elim_intervals[0], 0); }},
    {"116 single date past 20 intervals", {{21, "10", 20}}, "", {116, "2004 1 1 0"}, "\n",
     " no more than 20 eliminated intervals:\n" + ask,
     [](const option_state& s) {
       // Here the table was filled by code 21 lines, and the single date of code 116 meets the
       // same limit of 20.
       EXPECT_EQ(s.rec.nm_elim_intervals[0], 20);
       // The refused date leaves the single-prediction flag and its time unset.
       EXPECT_EQ(s.com.ind_pred_single, 0);
       EXPECT_EQ(s.com.thr_pred1, 0.0);
     }},
    {"116 three numbers", {}, "", {116, "2004 1 1"}, "\n",
     " >PREDICT INTERVAL: give 1 or 2 times, or dates of 4 numbers, the line is dropped\n" + ask,
     [](const option_state& s) {
       // Three numbers are neither 1 or 2 times nor a 4-number date, so nothing is stored.
       EXPECT_EQ(s.rec.nm_elim_intervals[0], 0);
       EXPECT_EQ(s.com.ind_pred_single, 0);
     }},
    {"116 relative times without an origin", {}, "", {116, "0 24"}, "co\n",
     " before this use of >PREDICT INTERVAL:\n it is necessary to use >TIME ORIGIN:\n" + stop_ask,
     [](const option_state& s) {
       // After "co" the line is still taken: with no time origin, the default origin -9.0e9 is
       // used, and the relative times 0 and 24 h give -9.0e9 and -9.0e9 + 24.
       EXPECT_EQ(s.com.thr_pred1, -9.0e9);
       EXPECT_EQ(s.com.thr_pred2, -9.0e9 + 24.0);
     }},
    {"86 regression dates past 39", {{86, "24", 39}}, "", {86, "48"}, "\n",
     " maximum 40 segments (39 dates) for regression:\n" + ask,
     [](const option_state& s) {
       // 39 dates fill slots 0 to 38 for group 0.
       EXPECT_EQ(s.com.nr_regr_groups[0], 39);
       // Slot 39 stays 0.0, so the 40th date, 48, is not stored.
       EXPECT_EQ(s.com.thr_regr_segments[39], 0.0);
     }},
    {"87 no segment", {}, "", {87, "0"}, "\n",
     " option code  87: the number of segments must be at least 1, the line is dropped\n" + ask,
     [](const option_state& s) {
       // A segment count of 0 leaves both the group count and the mode at their starting values.
       EXPECT_EQ(s.com.nr_regr_groups[0], 0);
       EXPECT_EQ(s.com.mode_regr_segments, 0);
     }},
    {"89 a 13th regression group", {{89, "1", 12}}, "", {90, "2"}, "\n",
     " option code  90: no more than 12 regression groups, the line is dropped\n" + ask,
     [](const option_state& s) {
       // The code 90 line changed neither the 12th group, at index 11, nor the mode left by the
       // twelve code 89 lines.
       EXPECT_EQ(s.com.regr_group_first[11], 1);
       EXPECT_EQ(s.com.mode_regr_segments, 3);
     }},
    {"89 band number 0 would overwrite the count", {}, "", {89, "0 1"}, "\n",
     " option code  89: band numbers 1 to 12 only, the line is dropped\n" + ask,
     [](const option_state& s) {
       // Band 0 would fall on index 0, which holds the count, so the line is refused and indices 0
       // and 1 stay 0.
       EXPECT_EQ(s.com.nr_regr_groups[0], 0);
       EXPECT_EQ(s.com.nr_regr_groups[1], 0);
       EXPECT_EQ(s.com.mode_regr_segments, 0);
     }},
    {"90 band number 13", {}, "", {90, "12 13"}, "\n",
     " option code  90: band numbers 1 to 12 only, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nr_regr_groups[12], 0); }},
    {"3 data per file past 20 files of 1000000", {{3, "120000"}}, "", {3, "20000001"}, "\n",
     " option code   3: nmdata_max 20000001 is outside 1 to 20000000 (20 files of 1000000 data), the line is dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nmdata_max, 120000); }},
    {"3 data per file beyond the integer range", {}, "", {3, "2000000000000"}, "\n",
     " option code   3: nmdata_max 2000000000000 is outside 1 to 20000000 (20 files of 1000000 data), the line is "
     "dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nmdata_max, 60000); }},
    {"3 no data per file", {}, "", {3, "0.5"}, "\n",
     " option code   3: nmdata_max 0.5 is outside 1 to 20000000 (20 files of 1000000 data), the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nmdata_max, 60000); }},
    {"26 iterations past 99", {{26, "3 2 4"}}, "\n", {26, "100 5 6"}, "\n",
     " option code  26: 100 iterations are more than 99 (residfn_00.dat to residfn_99.dat), the line is dropped\n" + ask,
     [](const option_state& s) {
       // The values 3, 2 and 4 of the earlier accepted line stay after 100 iterations are refused.
       EXPECT_EQ(s.rec.nm_iter, 3);
       EXPECT_EQ(s.com.main_elimin_1, 2);
       EXPECT_EQ(s.com.main_elimin_2, 4);
     }},
    {"26 iterations beyond the integer range", {}, "", {26, "2147483648"}, "\n",
     " option code  26: 2147483648 iterations are more than 99 (residfn_00.dat to residfn_99.dat), the line is "
     "dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_iter, 0); }},
    {"46 bands past 48", {{46, "15", 48}}, "", {46, "20"}, "\n",
     " option code  46: no more than 48 filter frequencies, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nmomegas, 48); }},
    {"81 channel slots past 6", {{81, "2 3 4 5 6"}}, "", {81, "7"}, "\n",
     " option code  81: no more than 6 channel slots per data file, the line is dropped\n" + ask,
     [](const option_state& s) {
       // A file starts with one slot, and the five columns of the filling line give 6, the limit.
       EXPECT_EQ(s.rec.nm_channels, 6);
       // Slot 6 of file 1 holds column 6, the last of the filling line.
       EXPECT_EQ(s.rec.channel(6, 1), 6);
     }},
    {"81 seven slots in one line", {}, "", {81, "2 3 4 5 6 7"}, "\n",
     " option code  81: no more than 6 channel slots per data file, the line is dropped\n" + ask,
     [](const option_state& s) {
       // Six columns plus the slot already present would make 7, so the whole line is dropped and
       // the count stays 1.
       EXPECT_EQ(s.rec.nm_channels, 1);
       // No column of the refused line lands in slot 2.
       EXPECT_EQ(s.rec.channel(2, 1), 0);
     }},
    {"133 corrected waves past 80", {{133, "M2 1 2", 80}}, "", {133, "S2 1 2"}, "\n",
     " option code 133: no more than 80 corrected waves, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nm_corr_waves, 80); }},
    {"134 a priori bands past 70", {{134, "1 2 1 0", 70}}, "", {134, "3 4 1 0"}, "\n",
     " option code 134: no more than 70 a priori correction bands, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.ndkcor, 70); }},
    {"146 Z channels past 6 in a file", {{146, "3", 6, 2}}, "", {146, "4", 1, 2}, "\n",
     " option code 146: no more than 6 Z channels per data file, the line is dropped\n" + ask,
     [](const option_state& s) {
       // Six lines for file 2 fill its Z channels.
       EXPECT_EQ(s.com.nm_z_channels, 6);
       // Slot 6 of file 2 holds column 3, the value of the filling lines.
       EXPECT_EQ(s.com.z_channel(6, 2), 3);
     }},
    {"6 data column 11", {}, "", {6, "11 2"}, "\n",
     " option code   6: data columns 1 to 10 only, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.factor_channels[9], 1.0); }},
    {"8 data column 11", {}, "", {8, "11 MBAR"}, "\n",
     " option code   8: data columns 1 to 10 only, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.channel_units[9], "data units          "); }},
    {"7 twelve numbers", {}, "", {7, "1 2 3 4 5 6 7 8 9 10 11 12"}, "\n",
     " option code   7: no more than 11 numbers, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.channel_combination[0], 0.0); }},
    {"110 seven decimals keep the earlier value", {{110, "3"}}, "", {110, "7"}, "\n",
     " option code 110: 2 to 6 decimals only, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nr_decimals_out, 3); }},
    {"41 window of 0 hours", {}, "", {41, "0"}, "\n",
     " >F-twindow: the window length must be above 0 hours and its step not negative, the line is dropped\n" + ask,
     [](const option_state& s) {
       // Both stay at their starting value of 24 hours.
       EXPECT_EQ(s.rec.twindow, 24);
       EXPECT_EQ(s.rec.twindow_shift, 24);
     }},
    {"41 negative window step", {{41, "48"}}, "", {41, "36 -12 1"}, "\n",
     " >F-twindow: the window length must be above 0 hours and its step not negative, the line is dropped\n" + ask,
     [](const option_state& s) {
       // The earlier accepted line "48" set both the length and the step to 48, and the refused
       // line changes neither.
       EXPECT_EQ(s.rec.twindow, 48);
       EXPECT_EQ(s.rec.twindow_shift, 48);
       // The third number of the refused line, 1, is not applied either.
       EXPECT_EQ(s.rec.opt_a75, 0);
     }},
    {"1 time origin from a relative time", {}, "", {1, "48"}, "\n",
     " >TIME ORIGIN: needs a date (year month day hour), the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.t_origin, -9.0e9); }},
    {"1 time origin outside the calendar", {}, "", {1, "1800 1 1 0"}, "\n",
     " option code   1: year 1800 is outside the calendar years 1848 to 2052, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.t_origin, -9.0e9); }},
    {"142 jump date outside the calendar", {}, "", {142, "2004 13 1 0"}, "\n",
     " option code 142: month 13 of year 2004 is outside 1 to 12, the line is dropped\n" + ask,
     [](const option_state& s) {
       EXPECT_EQ(s.com.nmjumps_2, 0);
       EXPECT_EQ(s.com.ind_z, 0);
     }},
    {"101 negative count of skipped residuals keeps the earlier values", {{101, "30 5"}}, "", {101, "100 -1"}, "\n",
     " option code 101: the number of residuals skipped must be 0 or more, not -1, the line is dropped\n" + ask,
     [](const option_state& s) {
       // The accepted 30 and 5 stay, since the refused line sets neither value, not even its valid
       // 100.
       EXPECT_EQ(s.com.nm_int_dist, 30);
       EXPECT_EQ(s.com.nm_resid_omit, 5);
     }},
    // Values beyond the 32-bit integers, or that would give counts beyond them.
    {"9 blocks beyond a 32-bit count", {}, "", {9, "2147483647"}, "\n",
     " option code   9: the blocks (2147483648 with this line) do not fit a 32-bit count, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nmblocks_max, 2010); }},
    {"141 degree 2147483647", {}, "", {141, "2147483647"}, "\n",
     " option code 141: the degree 2147483647 has no place for its terms, the line is dropped\n" + ask,
     [](const option_state& s) {
       // Both the term count and the Z flag stay 0.
       EXPECT_EQ(s.com.nm_zpolyn, 0);
       EXPECT_EQ(s.com.ind_z, 0);
     }},
    {"121 segments of 100000000 days", {}, "", {121, "100000000"}, "\n",
     " option code 121: 100000000 days are more hours than the program counts (at most 89478485 days), the line is"
     " dropped\n" +
         ask,
     [](const option_state& s) {
       // The segment length keeps its starting value of 0.
       EXPECT_EQ(s.rec.tvseg_length, 0);
     }},
    {"122 step of -100000000 days", {{121, "30"}}, "", {122, "-100000000"}, "\n",
     " option code 122: -100000000 days are more hours than the program counts (at most 89478485 days), the line is"
     " dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.tvseg_step, 0); }},
    {"69 speed of 1e32 deg/h", {}, "", {69, "XX 100000000000000000000000000000000"}, "\n",
     " option code  69: the speed 1e+32 deg/h has no species number (at most 3.2e10 deg/h), the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nm_added_groups, 0); }},
    {"7 target column 1e20", {}, "", {7, "100000000000000000000 1"}, "\n",
     " option code   7: the column 100000000000000000000 is no column number, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.channel_combination[1], 0.0); }},
    {"137 steps beyond a 32-bit count", {}, "", {137, "0.1 0.2 0.00000000001"}, "\n",
     " option code 137: the step 0.00000000001 deg/h gives more steps between 0.1 and 0.2 deg/h than can be counted,"
     " the line is dropped\n" +
         ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nontidal_interval[2], 0.0); }},
    {"157 no data kind", {{157, "TILT"}}, "", {157, "STRAIN"}, "\n",
     " there is not a component:STRAIN                                  \n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.station(1, 6), 2.0); }},
};

// Each case queues fill_answers followed by answer as the console input, feeds the filling lines,
// and then checks only the text added by the bad line.
TEST(OptionLimits, MessageQuestionAndNoStorePastTheTable) {
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.name);
    option_fixture f(c.fill_answers + c.answer);
    for (const fill& l : c.before)
      for (int k = 0; k < l.times; ++k) f.line(l.code, l.args, l.file);
    // The console offset after the filling lines, so that their questions are left out of the
    // comparison.
    const std::size_t before = f.console.str().size();
    f.line(c.bad.code, c.bad.args, c.bad.file);
    EXPECT_EQ(f.console.str().substr(before), c.message);
    c.check(f.st);
    // An empty rest shows the questions took exactly the queued answers; one question too many or
    // too few fails here.
    EXPECT_EQ(f.unread_answers(), "");
  }
}

// The block counts of the control files after the first add up: a sum past
// the 32-bit integers is refused and the count stays.
TEST(OptionLimits, BlockCountsOfLaterControlFilesAddUp) {
  // The single "\n" is never read, because the count line that is refused asks no question here.
  option_fixture f("\n");
  f.line(9, "2000000000", 1, 1);
  f.line(9, "100000000", 2, 2);
  // Each line adds its value plus one: 2000000001 + 100000001 = 2100000002.
  EXPECT_EQ(f.st.rec.nmblocks_max, 2100000002);
  f.line(9, "100000000", 3, 3);
  // Another 100000001 would make 2200000003, past 2147483647, so the count stays at 2100000002.
  EXPECT_EQ(f.st.rec.nmblocks_max, 2100000002);
  EXPECT_NE(f.console.str().find("the blocks (2200000003 with this line) do not fit a 32-bit count"),
            std::string::npos);
}

// A refused value names the option file and its line.
TEST(OptionLimits, RefusedValueNamesTheFileAndTheLine) {
  option_fixture f("\n");
  test::write_file("station.ini", "* options\n>TV-SEGMENTS (DAYS): 100000000\n");
  const int32_t unit = OPEN(f.ctx, "inp", "station.ini ");
  std::string line;
  read_record(f.ctx, unit, line);
  read_record(f.ctx, unit, line);
  // Passing the unit makes the message carry the file name and line number.
  f.line(121, "100000000", 1, 1, unit);
  const std::string msg = " station.ini, line 2, option code 121: 100000000 days are more hours than the program counts";
  EXPECT_NE(f.console.str().find(msg), std::string::npos) << f.console.str();
  // The same text also goes to the log.
  EXPECT_NE(f.log().find(msg), std::string::npos);
}

// A stop label answered with Enter ends the run.
TEST(OptionLimits, StopLabelAnsweredWithEnterEndsTheRun) {
  // The only queued answer is Enter, which ends the run at the stop question.
  option_fixture f("\n");
  for (int k = 0; k < 20; ++k) f.line(142, "100");
  // The 21st jump meets the stop label; the Enter answer throws planned_stop.
  EXPECT_THROW(f.line(142, "200"), planned_stop);
  // The throw leaves the count at the limit, with nothing appended.
  EXPECT_EQ(f.st.com.nmjumps_2, 20);
}

// Comment lines past 20 are dropped without a question.
TEST(OptionLimits, CommentLinesPast20AreDropped) {
  option_fixture f;
  // The 21st line, " LAST", comes past the limit of 20.
  for (int k = 0; k < 21; ++k) f.line(151, k < 20 ? " COMMENT" : " LAST");
  // The fixture queues no answers, and the comment lines ask no question.
  EXPECT_EQ(f.st.rec.nm_comment_lines, 20);
  // Slot 19 keeps the 20th line; rtrim removes the padding of the stored text.
  EXPECT_EQ(rtrim(f.st.rec.comment_lines[19]), " COMMENT");
}

// A tide name after comparison rows: the attention lines and a stop question.
TEST(OptionLimits, TideNameAfterComparisonRows) {
  option_fixture f("co\n");
  // A count of 1 means a comparison row already exists, so the tide name line comes after it.
  f.st.com.nm_compare_own = 1;
  f.line(102, "M2");
  // The attention lines are followed by the stop question rather than the ordinary question.
  EXPECT_EQ(f.console.str(), " Attention!\n >TIDE NAME:\n should precede\n >COMPARE QOR or ETERNA:\n" + stop_ask);
  // After "co" the name is still stored.
  EXPECT_EQ(f.st.com.nm_tide_names, 1);
}

}  // namespace
}  // namespace qor

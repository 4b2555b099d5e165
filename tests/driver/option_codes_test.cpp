// The option handlers: the values each option line leaves in the options.
// Expected values are hand arithmetic; epochs are hours since 1900-01-01
// computed with Python datetime (2004-01-01 911640, 2004-01-02 911664,
// 2000-01-01 876576).

#include <gtest/gtest.h>

#include <functional>

#include "driver/option_codes.hpp"
#include "option_test_support.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/text.hpp"

namespace qor {
namespace {

using test::option_fixture;

// Tests the option handlers by running option lines through an option_fixture and checking the
// fields they leave in option_state: its two records rec and com, plus band_width, band_upper and
// ind_tv_options. ValuesLeftByEachFamily runs the case table. Further tests check the console and
// log echoes, the format word that throws planned_stop, the start values of a fresh state, and
// which codes have a handler. A relative time of h hours is expected as rel - h, so 48 hours
// becomes -9.0e9 - 48, while a date becomes hours since 1900.
constexpr double rel = -9.0e9;  // origin of the relative time encoding

// One option line: the option code, the text after it, and the data file it applies to, which is 1
// unless given.
struct step {
  int32_t code;
  const char* args;
  int32_t file = 1;
  // Code 9 depends on this value: all_ini.inp adds to the start count, the first control file
  // starts again, and later control files add.
  int32_t option_file = 1;  // 0 all_ini.inp, k the k-th control file
};

// One table row. Its lines run in order on a fresh fixture, then check inspects the state they
// leave.
struct option_case {
  const char* name;
  std::vector<step> lines;
  // Each question a line asks reads one line of this text. The loop expects every line to be read,
  // so the number of newlines must match the number of prompts.
  const char* answers;  // keyboard text for the questions the lines ask
  std::function<void(const option_state&)> check;
};

// Rows hold no shared state, because each gets its own fixture. A row's name is also its trace
// label when a check fails.
const option_case cases[] = {
    {"1 time origin from a date", {{1, "2004 1 1 0"}}, "\n",
     [](const option_state& s) { EXPECT_DOUBLE_EQ(s.com.t_origin, 911640.0); }},
    {"2 data format word", {{2, "UNF"}}, "",
     [](const option_state& s) { EXPECT_EQ(s.rec.data_format_word, "UNF       "); }},
    {"3 data per file", {{3, "120000"}}, "", [](const option_state& s) { EXPECT_EQ(s.rec.nmdata_max, 120000); }},
    {"3 data per file, 20 files of 1000000", {{3, "20000000"}}, "",
     [](const option_state& s) { EXPECT_EQ(s.rec.nmdata_max, 20000000); }},
    {"26 iterations, 99 at most", {{26, "99"}}, "", [](const option_state& s) { EXPECT_EQ(s.rec.nm_iter, 99); }},
    {"4 columns, 0 keeps", {{4, "5"}, {4, "0"}}, "", [](const option_state& s) { EXPECT_EQ(s.rec.nm_inp_columns, 5); }},
    {"5 analysed column per file", {{5, "3", 2}}, "",
     [](const option_state& s) {
       // A code 5 line for file 2 changes only file 2's slot. File 1 keeps its start channel of 1.
       EXPECT_EQ(s.rec.channel(1, 2), 3);
       EXPECT_EQ(s.rec.channel(1, 1), 1);
     }},
    {"6 factor of a column, 0 keeps", {{6, "3 2.5"}, {6, "4 0"}}, "",
     [](const option_state& s) {
       // Column 3 sits at index 2. The code 6 line with factor 0 leaves column 4 at its start
       // value of 1.0.
       EXPECT_EQ(s.rec.factor_channels[2], 2.5);
       EXPECT_EQ(s.rec.factor_channels[3], 1.0);
     }},
    {"7 channel combination", {{7, "3 0.5 -1"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.channel_combination[0], 3.0);
       EXPECT_EQ(s.rec.channel_combination[1], 0.5);
       EXPECT_EQ(s.rec.channel_combination[2], -1.0);
       // Three values were given, so the fourth slot keeps 0.
       EXPECT_EQ(s.rec.channel_combination[3], 0.0);
     }},
    {"8 unit text in lower case", {{8, "2 HPA_ABSOLUTE_X"}}, "",
     [](const option_state& s) {
       // The unit is lower-cased and cut to 10 characters, so "HPA_ABSOLUTE_X" becomes
       // "hpa_absolu". It is then padded to the field's 20 characters.
       EXPECT_EQ(s.rec.channel_units[1], "hpa_absolu          ");
       // Column 1 was not named, so it keeps the start text.
       EXPECT_EQ(s.rec.channel_units[0], "data units          ");
     }},
    {"9 block counts in all_ini.inp add to the start value", {{9, "100", 1, 0}}, "",
     [](const option_state& s) { EXPECT_EQ(s.rec.nmblocks_max, 2111); }},
    {"9 each line of the first control file starts again", {{9, "100", 1, 1}, {9, "50", 1, 1}}, "",
     [](const option_state& s) { EXPECT_EQ(s.rec.nmblocks_max, 51); }},
    {"9 the later control files add theirs", {{9, "100", 1, 1}, {9, "50", 2, 2}}, "",
     [](const option_state& s) { EXPECT_EQ(s.rec.nmblocks_max, 152); }},
    {"10 minutes, gap step above the interval", {{10, "30 60"}}, "",
     [](const option_state& s) {
       // Without a unit, the interval is in minutes. The second number, 60, is larger than 30, so
       // it is kept as the gap step.
       EXPECT_EQ(s.rec.tstep_min, 30.0);
       EXPECT_EQ(s.rec.stepnogap, 60.0);
       EXPECT_EQ(s.rec.ind_filt_reuse, 1);
     }},
    {"10 seconds", {{10, "30 SEC"}}, "",
     [](const option_state& s) {
       // SEC converts 30 seconds to 0.5 minutes. No gap step is given, so it follows the interval,
       // and the reuse mode becomes 2.
       EXPECT_EQ(s.rec.tstep_min, 0.5);
       EXPECT_EQ(s.rec.stepnogap, 0.5);
       EXPECT_EQ(s.rec.ind_filt_reuse, 2);
     }},
    {"10 window variant given", {{10, "60 60 2"}}, "",
     [](const option_state& s) { EXPECT_EQ(s.rec.ind_filt_reuse, 2); }},
    {"11 one value", {{11, "9999"}}, "",
     [](const option_state& s) {
       // One number sets both bounds.
       EXPECT_EQ(s.rec.thr_select_max, 9999.0);
       EXPECT_EQ(s.rec.thr_select_min, 9999.0);
     }},
    {"11 range", {{11, "-5 5"}}, "",
     [](const option_state& s) {
       // With two numbers, the first lands in thr_select_max and the second in thr_select_min, as
       // the expected values show.
       EXPECT_EQ(s.rec.thr_select_max, -5.0);
       EXPECT_EQ(s.rec.thr_select_min, 5.0);
     }},
    {"12 interval weights", {{12, "YES"}}, "",
     [](const option_state& s) {
       // YES sets both the weights mode and the interval weights to 1.
       EXPECT_EQ(s.rec.ind_weights_mode, 1);
       EXPECT_EQ(s.rec.ind_interval_weights, 1);
     }},
    {"13 frequency weights", {{13, "3"}}, "",
     [](const option_state& s) {
       // Code 13 stores its value in com and sets the mode in rec to 2. This is the mode code 12
       // sets to 1.
       EXPECT_EQ(s.com.ind_freq_weights, 3);
       EXPECT_EQ(s.rec.ind_weights_mode, 2);
     }},
    {"14 test waves CPD and PER", {{14, "1.93227 CPD 5"}, {14, "12.42 PER"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.nm_artif_w, 2);
       // CPD is multiplied by 15, so 1.93227 cycles per day gives 28.98405 degrees per hour.
       EXPECT_DOUBLE_EQ(s.rec.wangv_artif_w[0], 28.98405);
       EXPECT_EQ(s.rec.amplit_artif_w[0], 5.0);
       // PER gives 360 divided by the period: 360 / 12.42 = 28.98550725.
       EXPECT_NEAR(s.rec.wangv_artif_w[1], 28.98550725, 1e-8);
       // No amplitude is given on the second line, so 10 is expected.
       EXPECT_EQ(s.rec.amplit_artif_w[1], 10.0);
     }},
    {"15 25 27 28 42 simple values", {{15, "0.25"}, {25, "3"}, {27, "2.5"}, {28, "4"}, {42, "2"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.prob_thinning, 0.25);
       EXPECT_EQ(s.rec.nhour_step, 3);
       EXPECT_EQ(s.com.threshold_level, 2.5);
       EXPECT_EQ(s.rec.nr_badint_level, 4);
       EXPECT_EQ(s.rec.power_drift, 2);
     }},
    // The start is the first datum (t_before_data), not the relative 0 of
    // the time origin that code 23 stores.
    {"21 before a date and before a relative time", {{21, "2000 1 1 0"}, {21, "48"}, {21, "0"}}, "",
     [](const option_state& s) {
       // Each code 21 line adds one interval, so there are three intervals for file 1.
       EXPECT_EQ(s.rec.nm_elim_intervals[0], 3);
       EXPECT_EQ(s.rec.elim(1, 1, 1), t_before_data);
       // 2000-01-01 0h is 876576, and the interval ends one hour before it, at 876575.
       EXPECT_EQ(s.rec.elim(2, 1, 1), 876575.0);
       EXPECT_EQ(s.rec.elim(1, 2, 1), t_before_data);
       // Relative hour 48 is encoded as rel - 48. One hour earlier is hour 47, which is rel - 47.
       EXPECT_EQ(s.rec.elim(2, 2, 1), rel - 47.0);
       // -9.0e9 itself is no relative epoch below -9.0e9: one hour off it
       // stays in the relative encoding (not -9.0e9 + 1).
       EXPECT_EQ(s.rec.elim(2, 3, 1), rel - 1.0);
     }},
    {"21 before 1900: one hour earlier", {{21, "1899 12 31 23"}}, "",
     [](const option_state& s) { EXPECT_EQ(s.rec.elim(2, 1, 1), -2.0); }},
    {"22 after a date and after a relative time", {{22, "2000 1 1 0"}, {22, "48"}}, "",
     [](const option_state& s) {
       // Code 22 mirrors code 21. The interval starts one hour after the date, 876576 + 1, and
       // runs to 9.0e9.
       EXPECT_EQ(s.rec.elim(1, 1, 1), 876577.0);
       EXPECT_EQ(s.rec.elim(2, 1, 1), 9.0e9);
       // After relative hour 48 means hour 49, which is rel - 49.
       EXPECT_EQ(s.rec.elim(1, 2, 1), rel - 49.0);
     }},
    {"23 relative days from the origin, and two dates", {{23, "0 10 DAYS"}, {23, "2004 1 1 0 2004 1 2 0", 2}}, "",
     [](const option_state& s) {
       // DAYS gives 24-hour units, so 0 to 10 days is rel to rel - 240.
       EXPECT_EQ(s.rec.elim(1, 1, 1), rel);
       EXPECT_EQ(s.rec.elim(2, 1, 1), rel - 240.0);
       // A relative interval starting at 0 also enters its end into jump slot 0.
       EXPECT_EQ(s.com.thr_jumps[0], rel - 240.0);
       // The line for file 2 counts in that file's slot, index 1, with two absolute dates.
       EXPECT_EQ(s.rec.nm_elim_intervals[1], 1);
       EXPECT_EQ(s.rec.elim(1, 1, 2), 911640.0);
       EXPECT_EQ(s.rec.elim(2, 1, 2), 911664.0);
     }},
    {"23 relative hours not from 0 leave the jump table", {{23, "5 10"}}, "",
     [](const option_state& s) {
       // Hours are the default unit. Because the start is 5 and not 0, jump slot 0 stays 0.
       EXPECT_EQ(s.rec.elim(1, 1, 1), rel - 5.0);
       EXPECT_EQ(s.com.thr_jumps[0], 0.0);
     }},
    {"24 moving elimination, fourth from third", {{24, "1 2 3"}}, "",
     [](const option_state& s) {
       // Given three values, the fourth slot copies the third.
       EXPECT_EQ(s.com.moving_elim, (std::array<int32_t, 4>{1, 2, 3, 3}));
     }},
    {"26 iterations with the elimination pair", {{26, "3 2 4"}}, "\n",
     [](const option_state& s) {
       // A code 26 line with the elimination pair asks one question, which is answered by the
       // row's newline.
       EXPECT_EQ(s.rec.nm_iter, 3);
       EXPECT_EQ(s.com.main_elimin_1, 2);
       EXPECT_EQ(s.com.main_elimin_2, 4);
     }},
    {"26 iterations alone", {{26, "2"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.nm_iter, 2);
       // Without the pair, main_elimin_1 is 1. main_elimin_2 keeps its start value of 2 (see
       // StartValues).
       EXPECT_EQ(s.com.main_elimin_1, 1);
     }},
    {"41 window, step 0 gives the length", {{41, "48 0 1"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.twindow, 48);
       // A step of 0 makes the shift equal the window length of 48.
       EXPECT_EQ(s.rec.twindow_shift, 48);
       // The third number goes to opt_a75.
       EXPECT_EQ(s.rec.opt_a75, 1);
     }},
    {"41 shifted windows", {{41, "36 12"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.twindow, 36);
       // With a step of 12, windows of 36 overlap.
       EXPECT_EQ(s.rec.twindow_shift, 12);
     }},
    {"43 44 45 46 bands", {{43, "0.5"}, {44, "2"}, {45, "3"}, {46, "2 CPD"}, {46, "40"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.nmomegas, 3);
       // Cycles per day are multiplied by 15: 0.5 gives 7.5, 2 gives 30 and 3 gives 45. The final
       // bare 40 is expected as given.
       EXPECT_EQ(s.rec.freq_bands[0], 7.5);
       EXPECT_EQ(s.rec.freq_bands[1], 30.0);
       EXPECT_EQ(s.rec.freq_bands[2], 40.0);
       EXPECT_EQ(s.band_width, 30.0);
       EXPECT_EQ(s.band_upper, 45.0);
     }},
    {"47 48 filter inversion", {{47, "1"}, {48, "2"}}, "",
     [](const option_state& s) { EXPECT_EQ(s.rec.ind_filt_inversion, 2); }},
    {"61 to 67 grouping variants", {{61, "1"}, {62, "3"}, {63, "4"}, {64, "5"}, {65, "6"}, {66, "7"}, {67, "8"}}, "",
     [](const option_state& s) {
       // Codes 61 to 67 each fill one slot, in order, replacing the start values {-1, -1, 2, 2, 2,
       // 0, 0}.
       EXPECT_EQ(s.rec.variants_grouping, (std::array<int32_t, 7>{1, 3, 4, 5, 6, 7, 8}));
     }},
    {"68 species of compound waves", {{68, "2 4"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.nr_species_shallow_min, 2);
       EXPECT_EQ(s.com.nr_species_shallow_max, 4);
     }},
    {"69 added groups", {{69, "M2X 28.98"}, {69, "NEWA 2 CPD"}, {69, "NEWB 8 PER"}}, "\n\n\n",
     [](const option_state& s) {
       // Each code 69 line asks one question, so the row supplies three newlines.
       EXPECT_EQ(s.com.nm_added_groups, 3);
       // Names are padded to 4 characters. A bare number stays in degrees per hour.
       EXPECT_EQ(s.com.name_added_groups[0], "M2X ");
       EXPECT_EQ(s.com.wangv_added_groups[0], 28.98);
       EXPECT_EQ(s.com.name_added_groups[1], "NEWA");
       // 2 CPD gives 2 * 15 = 30.
       EXPECT_EQ(s.com.wangv_added_groups[1], 30.0);
       // 8 PER gives 360 / 8 = 45.
       EXPECT_EQ(s.com.wangv_added_groups[2], 45.0);
     }},
    {"81 regression channels numbered per file", {{81, "2 3"}, {81, "4", 2}}, "",
     [](const option_state& s) {
       // Values "2 3" for file 1 fill channel slots 2 and 3. File 2's single value fills its slot
       // 2.
       EXPECT_EQ(s.rec.channel(2, 1), 2);
       EXPECT_EQ(s.rec.channel(3, 1), 3);
       EXPECT_EQ(s.rec.channel(2, 2), 4);
       // File 2 gave one value, so its slot 3 stays 0.
       EXPECT_EQ(s.rec.channel(3, 2), 0);
       EXPECT_EQ(s.rec.nm_channels, 3);
     }},
    {"81 column of the first Z channel", {{146, "5"}, {81, "5"}}, "",
     [](const option_state& s) { EXPECT_EQ(s.com.ind_z_in_data, 1); }},
    {"82 regression above 2: one group of all bands", {{82, "3"}}, "",
     [](const option_state& s) {
       // Values above 2 store 1 in ind_regression and set one regression group, which is seen in
       // slot 12 and not slot 0.
       EXPECT_EQ(s.rec.ind_regression, 1);
       EXPECT_EQ(s.com.mode_regr_segments, 1);
       EXPECT_EQ(s.com.nr_regr_groups[0], 0);
       EXPECT_EQ(s.com.nr_regr_groups[12], 1);
     }},
    {"82 plain regression", {{82, "2"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.ind_regression, 2);
       // Plain regression leaves the segment mode at 0.
       EXPECT_EQ(s.com.mode_regr_segments, 0);
     }},
    {"83 84 85 88", {{83, "1"}, {84, "0.5", 3}, {85, "2"}, {88, "1"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.mode_regr_segments, 1);
       EXPECT_EQ(s.com.nr_regr_groups[1], 1);
       // The code 84 line runs for file 3, so index 2 changes. File 1 keeps its start factor of
       // 1.0.
       EXPECT_EQ(s.rec.factor_file[2], 0.5);
       EXPECT_EQ(s.rec.factor_file[0], 1.0);
       // Code 85 stores its value as the lag of channel 2.
       EXPECT_EQ(s.rec.nlag_channel2, 2);
       // Code 88 with 1 is expected to clear opt_c88, which starts at 1.
       EXPECT_EQ(s.com.opt_c88, 0);
     }},
    {"86 regression segment dates", {{86, "2004 1 1 0"}, {86, "24"}}, "",
     [](const option_state& s) {
       // Two code 86 lines set segment mode 2 and count two boundaries. A date is stored as an
       // epoch, a bare number of hours in the relative encoding.
       EXPECT_EQ(s.com.mode_regr_segments, 2);
       EXPECT_EQ(s.com.nr_regr_groups[0], 2);
       EXPECT_EQ(s.com.thr_regr_segments[0], 911640.0);
       EXPECT_EQ(s.com.thr_regr_segments[1], rel - 24.0);
     }},
    {"87 equal segments, the first count stays", {{87, "5"}, {87, "7"}}, "",
     [](const option_state& s) {
       // Code 87 sets mode 22. The later line does not replace the first count of 5.
       EXPECT_EQ(s.com.mode_regr_segments, 22);
       EXPECT_EQ(s.com.nr_regr_groups[0], 5);
     }},
    {"87 more than 100 segments", {{87, "150"}}, "\n",
     [](const option_state& s) { EXPECT_EQ(s.com.nr_regr_groups[0], 100); }},
    {"89 90 regression groups of bands", {{89, "1 2 3"}, {90, "5 4"}}, "",
     [](const option_state& s) {
       // Group 1 covers bands 1 to 3 and group 2 covers bands 4 and 5. Other slots stay 0, and
       // each group's first and last are stored as given, so the bounds of "5 4" stay 5 and 4.
       EXPECT_EQ(s.com.mode_regr_segments, 4);
       EXPECT_EQ(s.com.nr_regr_groups, (std::array<int32_t, 13>{0, 1, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0}));
       EXPECT_EQ(s.com.regr_group_first[0], 1);
       EXPECT_EQ(s.com.regr_group_last[0], 3);
       EXPECT_EQ(s.com.regr_group_first[1], 5);
       EXPECT_EQ(s.com.regr_group_last[1], 4);
     }},
    {"101 distribution intervals", {{101, "30 5"}}, "",
     [](const option_state& s) {
       // The first number is the count of distribution intervals, the second the residuals to
       // omit.
       EXPECT_EQ(s.com.nm_int_dist, 30);
       EXPECT_EQ(s.com.nm_resid_omit, 5);
     }},
    {"102 tide names replace the start names", {{102, "Q1"}, {102, "M2"}}, "",
     [](const option_state& s) {
       // The first code 102 line drops all six start names. Each name is padded to 4 characters,
       // and slot 2 becomes blank.
       EXPECT_EQ(s.com.nm_tide_names, 2);
       EXPECT_EQ(s.com.tide_names[0], "Q1  ");
       EXPECT_EQ(s.com.tide_names[1], "M2  ");
       EXPECT_EQ(s.com.tide_names[2], "    ");
     }},
    {"103 104 107 108 109 111 112 114",
     {{103, "1"}, {104, "3 5 7"}, {107, "3"}, {108, "2"}, {109, "1"}, {111, "1"}, {112, "YES"}, {114, "2"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.ind_normalization, 1);
       // Three group numbers fill the first three of ten slots. The rest stay 0.
       EXPECT_EQ(s.rec.nr_groups_norm, (std::array<int32_t, 10>{3, 5, 7, 0, 0, 0, 0, 0, 0, 0}));
       EXPECT_EQ(s.rec.nr_species_max, 3);
       EXPECT_EQ(s.rec.opt_a54, 2);
       EXPECT_EQ(s.com.ind_filt_output, 1);
       EXPECT_EQ(s.rec.ind_theosig, 1);
       // YES on code 112 is expected as 1 in opt_a35.
       EXPECT_EQ(s.rec.opt_a35, 1);
       // Code 114 with 2 replaces the interval weights value.
       EXPECT_EQ(s.rec.ind_interval_weights, 2);
     }},
    {"110 decimals 1 gives 4", {{110, "1"}}, "", [](const option_state& s) { EXPECT_EQ(s.rec.nr_decimals_out, 4); }},
    {"110 decimals 6", {{110, "6"}}, "", [](const option_state& s) { EXPECT_EQ(s.rec.nr_decimals_out, 6); }},
    {"113 data residuals 1 means all", {{113, "1 2"}}, "",
     [](const option_state& s) {
       // A first value of 1 is read as all data, stored as 100000. The second value goes to
       // opt_a74.
       EXPECT_EQ(s.rec.opt_a35, 100000);
       EXPECT_EQ(s.rec.opt_a74, 2);
     }},
    {"113 data residuals given", {{113, "500"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.opt_a35, 500);
       // With no second value, opt_a74 is 0.
       EXPECT_EQ(s.rec.opt_a74, 0);
     }},
    {"115 title", {{115, "   STATION BFO GRAVIMETER"}}, "",
     [](const option_state& s) {
       // Leading spaces are dropped, and the 22 characters are padded to 60.
       EXPECT_EQ(s.com.title_text, std::string("STATION BFO GRAVIMETER") + std::string(38, ' '));
     }},
    {"116 two dates", {{116, "2004 1 1 0 2004 1 2 0"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.thr_pred1, 911640.0);
       EXPECT_EQ(s.com.thr_pred2, 911664.0);
       EXPECT_EQ(s.com.ind_pred_single, 0);
       // Two dates give a span, so no elimination interval is added.
       EXPECT_EQ(s.rec.nm_elim_intervals[0], 0);
     }},
    {"116 one date: the data after it are left out", {{116, "2004 1 1 0"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.thr_pred1, 911640.0);
       // With one date, the second bound copies the first and ind_pred_single is 1.
       EXPECT_EQ(s.com.thr_pred2, 911640.0);
       EXPECT_EQ(s.com.ind_pred_single, 1);
       EXPECT_EQ(s.rec.nm_elim_intervals[0], 1);
       // Data from one hour after the date, 911640 + 1, up to 99999999 are left out.
       EXPECT_EQ(s.rec.elim(1, 1, 1), 911641.0);
       EXPECT_EQ(s.rec.elim(2, 1, 1), 99999999.0);
     }},
    {"116 relative days after the origin", {{1, "2004 1 1 0"}, {116, "1 2 DAYS"}}, "\n",
     [](const option_state& s) {
       // Relative values are resolved against t_origin. With origin 911640, 1 day gives 911664 and
       // 2 days give 911688. The newline answers the prompt of the code 1 line.
       EXPECT_EQ(s.com.thr_pred1, 911664.0);
       EXPECT_EQ(s.com.thr_pred2, 911688.0);
       EXPECT_EQ(s.com.ind_pred_single, 0);
     }},
    {"117 118 119 121 122", {{117, "0.5 3"}, {118, "1 2 3"}, {119, "1"}, {121, "30"}, {122, "0"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.cpd_pred_min, 0.5);
       EXPECT_EQ(s.com.cpd_pred_max, 3.0);
       // Three values are given, so the count is 3 and the last two of five slots stay 0.
       EXPECT_EQ(s.rec.nm_w_sigma_param, 3);
       EXPECT_EQ(s.rec.w_sigma_param, (std::array<double, 5>{1, 2, 3, 0, 0}));
       EXPECT_EQ(s.rec.ind_listtides, 1);
       EXPECT_EQ(s.rec.tvseg_length, 30);
       // Given only a length of 30, the step equals the length.
       EXPECT_EQ(s.rec.tvseg_step, 30);
       // Code 137 sets this to 2, as the next rows show.
       EXPECT_EQ(s.ind_tv_options, 1);
     }},
    {"131 132 YES switches off, NO on, 5 leaves", {{131, "YES"}, {132, "YES"}, {132, "NO"}, {131, "5"}}, "",
     [](const option_state& s) {
       // YES switches a term off (0) and NO switches it on (1). The final code 131 line with 5
       // leaves the earlier 0.
       EXPECT_EQ(s.rec.use_pot3, 0);
       EXPECT_EQ(s.rec.use_pot4, 1);
     }},
    {"133 corrected waves", {{133, "M2 1.5 -2.5"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.nm_corr_waves, 1);
       EXPECT_EQ(s.com.corr_wave_names[0], "M2  ");
       // Both values are stored as float, hence the f suffixes.
       EXPECT_EQ(s.com.corr_wave_values[0][0], 1.5f);
       EXPECT_EQ(s.com.corr_wave_values[0][1], -2.5f);
     }},
    {"134 a priori band, negative factor", {{134, "0.9 1.1 CPD -2 3"}, {134, "28 29 1.16 2"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.ndkcor, 2);
       // CPD bounds 0.9 and 1.1 give 13.5 and 16.5 degrees per hour.
       EXPECT_DOUBLE_EQ(s.com.wdkcor[0][0], 13.5);
       EXPECT_DOUBLE_EQ(s.com.wdkcor[0][1], 16.5);
       // A factor of -2 is expected as 0.5, and the second value 3 as -3.
       EXPECT_EQ(s.com.dkcor[0][0], 0.5);
       EXPECT_EQ(s.com.dkcor[0][1], -3.0);
       EXPECT_EQ(s.com.wdkcor[1][0], 28.0);
       // A positive factor keeps both values as given.
       EXPECT_EQ(s.com.dkcor[1][0], 1.16);
       EXPECT_EQ(s.com.dkcor[1][1], 2.0);
     }},
    {"137 non-tidal interval in CPD", {{137, "1 2 3 CPD"}}, "",
     [](const option_state& s) {
       // CPD converts 1, 2 and 3 to 15, 30 and 45.
       EXPECT_EQ(s.rec.nontidal_interval, (std::array<double, 3>{15, 30, 45}));
       EXPECT_EQ(s.ind_tv_options, 2);
     }},
    {"137 non-tidal interval in CPY", {{137, "1 2 0.5 CPY"}}, "",
     [](const option_state& s) {
       // CPY divides by 365.25 after the factor 15, so 1 becomes 15 / 365.25.
       EXPECT_DOUBLE_EQ(s.rec.nontidal_interval[0], 15.0 / 365.25);
       EXPECT_DOUBLE_EQ(s.rec.nontidal_interval[2], 7.5 / 365.25);
     }},
    {"138 no effect, 139 catalogue range", {{138, "5"}, {139, "10 20"}}, "",
     [](const option_state& s) {
       // The code 138 line leaves no field checked here. Code 139 sets the catalogue bounds.
       EXPECT_EQ(s.com.wangv_cat_min, 10.0);
       EXPECT_EQ(s.com.wangv_cat_max, 20.0);
     }},
    {"141 142 Z polynomial and jumps", {{141, "2"}, {142, "2004 1 1 0"}, {142, "10 DAYS"}}, "",
     [](const option_state& s) {
       // A polynomial degree of 2 gives 3 terms and switches on ind_z.
       EXPECT_EQ(s.com.nm_zpolyn, 3);
       EXPECT_EQ(s.com.ind_z, 1);
       EXPECT_EQ(s.com.nmjumps_2, 2);
       EXPECT_EQ(s.com.nm_zpol_segments, 2);
       // Jumps from code 142 fill slots from 1, since code 23 uses slot 0. 10 DAYS is stored as
       // rel - 240.
       EXPECT_EQ(s.com.thr_jumps[1], 911640.0);
       EXPECT_EQ(s.com.thr_jumps[2], rel - 240.0);
     }},
    {"143 145", {{143, "1"}, {145, "1"}}, "\n",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.norm_zfilt, 1);
       // These two lines ask one question, answered by the row's newline.
       EXPECT_EQ(s.com.nm_zfreq_segments, 2);
     }},
    {"144 Z frequency, 0 is dropped", {{144, "1"}, {144, "0"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.nm_zfreq, 1);
       // A value of 0 is dropped, so only the first frequency is counted.
       EXPECT_NEAR(s.com.wangv_zfreq[0], 0.0410666782, 1e-10);
       EXPECT_EQ(s.com.ind_z, 1);
     }},
    {"146 Z channels: by column, named, NAME: as the first word is not looked at",
     {{146, "7 2"}, {146, "8 0 BARO NAME: TEMPERATUR1X"}, {146, "9 0 NAME: PRESSURE"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.com.nm_z_channels, 3);
       EXPECT_EQ(s.com.z_channel(1, 1), 7);
       // With no NAME: the default name carries the two-digit column number. The second number, 2,
       // is the lag.
       EXPECT_EQ(s.com.z_channel_names[0], "Z_chann07 ");
       EXPECT_EQ(s.com.nlag_z_channels[0], 2);
       // After NAME:, the name is cut to 10 characters.
       EXPECT_EQ(s.com.z_channel_names[1], "TEMPERATUR");
       // Here NAME: is the first word after the lag, and it is not read as a name, so the default
       // name is kept.
       EXPECT_EQ(s.com.z_channel_names[2], "Z_chann09 ");
     }},
    {"146 Z channels numbered per file; a slot's name and lag are the last given",
     {{146, "7 2"}, {146, "8", 1}, {146, "9 3", 2}}, "",
     [](const option_state& s) {
       // Slots are numbered per file. File 1's lines fill slots 1 and 2 and file 2's line fills
       // slot 1, so two slots are counted.
       EXPECT_EQ(s.com.nm_z_channels, 2);
       EXPECT_EQ(s.com.z_channel(1, 1), 7);
       EXPECT_EQ(s.com.z_channel(2, 1), 8);
       EXPECT_EQ(s.com.z_channel(1, 2), 9);
       EXPECT_EQ(s.com.z_channel(2, 2), 0);
       // Slot 1 keeps the name and lag of the last line that filled it, file 2's "9 3".
       EXPECT_EQ(s.com.z_channel_names[0], "Z_chann09 ");
       EXPECT_EQ(s.com.nlag_z_channels[0], 3);
     }},
    {"146 column of the first regression channel", {{81, "4"}, {146, "4"}}, "",
     [](const option_state& s) { EXPECT_EQ(s.com.ind_z_in_data, 1); }},
    {"151 comment lines", {{151, " FIRST COMMENT"}}, "",
     [](const option_state& s) {
       EXPECT_EQ(s.rec.nm_comment_lines, 1);
       // The line is kept with its leading space and padded to 80 characters.
       EXPECT_EQ(s.rec.comment_lines[0], std::string(" FIRST COMMENT") + std::string(66, ' '));
     }},
    {"152 to 156 station per file", {{152, "-8.33", 2}, {153, "48.33", 2}, {154, "589", 2}, {155, "980.9", 2}, {156, "90", 2}},
     "",
     [](const option_state& s) {
       // The longitude -8.33 is expected with its sign flipped. File 1 is not touched and stays 0.
       EXPECT_EQ(s.rec.station(2, 1), 8.33);
       EXPECT_EQ(s.rec.station(2, 2), 48.33);
       EXPECT_EQ(s.rec.station(2, 3), 589.0);
       EXPECT_EQ(s.rec.station(2, 4), 980.9);
       EXPECT_EQ(s.rec.station(2, 5), 90.0);
       EXPECT_EQ(s.rec.station(1, 2), 0.0);
     }},
    {"157 data kinds", {{157, "TILT", 1}, {157, "ZZZZ", 2}, {157, "OCEAN", 3}, {157, "GRAVITY", 4}, {157, "VEXT", 5}}, "",
     [](const option_state& s) {
       // Each kind word maps to a number: TILT 2, unknown ZZZZ 5, OCEAN 8, GRAVITY 1 and VEXT 7.
       // File 6 keeps its start value of 1.
       EXPECT_EQ(s.rec.station(1, 6), 2.0);
       EXPECT_EQ(s.rec.station(2, 6), 5.0);
       EXPECT_EQ(s.rec.station(3, 6), 8.0);
       EXPECT_EQ(s.rec.station(4, 6), 1.0);
       EXPECT_EQ(s.rec.station(5, 6), 7.0);
       EXPECT_EQ(s.rec.station(6, 6), 1.0);
     }},
};

TEST(OptionCodes, ValuesLeftByEachFamily) {
  for (const option_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture takes the row's keyboard text as its answers.
    option_fixture f(c.answers);
    for (const step& l : c.lines) f.line(l.code, l.args, l.file, l.option_file);
    c.check(f.st);
    // Text left unread means a line asked fewer questions than the row supplied.
    EXPECT_EQ(f.unread_answers(), "") << "questions asked: fewer than expected";
  }
}

TEST(OptionCodes, EchoesOfTheTimeOriginTheHighestBandAndTheTitle) {
  option_fixture f("\n");
  f.line(1, "2004 1 1 0");
  // Code 1 echoes the epoch and then prompts. The fixture's "\n" answers that prompt.
  EXPECT_EQ(f.console.str(), " t_origin:     911640.0000\n blank to continue or xxx to stop:  ");
  EXPECT_NE(f.log().find(" tx_cw_inp_40  :" + std::string(40, ' ') + "\n"), std::string::npos);

  option_fixture g;
  g.line(45, "  4 CPD");
  // Code 45 echoes its raw text padded to 130, then the unit word padded to 40, to both the
  // console and the log.
  const std::string echo = " " + pad("  4 CPD", 130) + "\n " + pad("CPD", 40) + "\n";
  EXPECT_EQ(g.console.str(), echo);
  EXPECT_EQ(g.log(), echo);

  option_fixture h;
  h.line(115, "  MY TITLE");
  // The title is echoed without its leading spaces and padded to 60.
  EXPECT_EQ(h.console.str(), " MY TITLE" + std::string(52, ' ') + "\n");
}

// A fixed-layout listing is converted and the run ends.
TEST(OptionCodes, ConverterFormatEndsTheRun) {
  option_fixture f("\n");  // works in a folder of its own
  test::write_file("c:/data/list.txt", "");  // the listing the converter reads (empty)
  // dname is the listing's path, padded to 80. The line below expects this converter format to end
  // the run with planned_stop.
  f.ctx.dname = pad("c:\\data\\list.txt", 80);
  EXPECT_THROW(f.line(2, "NUXA"), planned_stop);
  // The format word is stored, padded to 10, before the stop.
  EXPECT_EQ(f.st.rec.data_format_word, "NUXA      ");
  EXPECT_EQ(f.console.str().substr(0, 83), " " + pad("c:\\data\\list.txt", 80) + "\n ");
}

TEST(OptionCodes, StartValues) {
  const option_state s;
  const options_record& r = s.rec;
  const common_options& c = s.com;
  EXPECT_EQ(r.nmdata_max, 60000);
  // A code 9 line with 100 in all_ini.inp adds 101 to this, giving 2111.
  EXPECT_EQ(r.nmblocks_max, 2010);
  EXPECT_EQ(r.variants_grouping, (std::array<int32_t, 7>{-1, -1, 2, 2, 2, 0, 0}));
  EXPECT_EQ(r.twindow, 24);
  EXPECT_EQ(r.twindow_shift, 24);
  EXPECT_EQ(r.tstep_min, 60.0);
  EXPECT_EQ(r.data_format_word, "DAK       ");
  EXPECT_EQ(r.nrfist_theosig, 3);
  EXPECT_EQ(r.freq_bands[0], 15.0);
  EXPECT_EQ(r.nr_species_max, 999);
  EXPECT_EQ(r.thr_select_max, 1.0e10);
  EXPECT_EQ(r.thr_select_min, -1.0e10);
  EXPECT_EQ(r.channel_units[9], "data units          ");
  // Files 1 to 20 all start with analysed channel 1, no second channel, kind 1 and factor 1.0.
  for (int f = 1; f <= 20; ++f) {
    EXPECT_EQ(r.channel(1, f), 1);
    EXPECT_EQ(r.channel(2, f), 0);
    EXPECT_EQ(r.station(f, station_table::kind), 1.0);
    EXPECT_EQ(r.factor_file[static_cast<std::size_t>(f - 1)], 1.0);
  }
  EXPECT_EQ(c.t_origin, -9.0e9);
  // Six start names fill slots 0 to 5, and the count starts at -6.
  EXPECT_EQ(c.nm_tide_names, -6);
  EXPECT_EQ(c.tide_names[5], "M3  ");
  EXPECT_EQ(c.tide_names[6], "    ");
  EXPECT_EQ(c.weights_freq[100], 1.0);
  EXPECT_EQ(c.weights_noise[0], 1.0);
  EXPECT_EQ(c.cpd_pred_max, 9999.0);
  EXPECT_EQ(c.wangv_cat_min, -1.0);
  EXPECT_EQ(c.main_elimin_2, 2);
  EXPECT_EQ(c.opt_c88, 1);
  EXPECT_EQ(c.nm_zpol_segments, 1);
  // The jump table has 22 slots. Slot 0 is used by code 23, and code 142 fills slots from 1.
  EXPECT_EQ(c.thr_jumps.size(), 22u);
  EXPECT_EQ(s.band_width, 15.0);
  EXPECT_EQ(s.band_upper, 90.0);
}

TEST(OptionCodes, CodesWithAHandler) {
  // These codes are expected to have no handler, including 0 and codes next to ones that have one.
  const std::vector<int32_t> without = {0, 17, 20, 29, 40, 50, 60, 70, 80, 91, 100, 120, 123, 130, 140, 147, 150, 158, 160, 161};
  for (int32_t code : without) EXPECT_FALSE(has_option_handler(code)) << code;
  const std::vector<int32_t> with = {1, 16, 21, 28, 41, 49, 61, 69, 81, 90, 101, 119, 121, 122, 131, 139, 141, 146, 151, 157};
  for (int32_t code : with) EXPECT_TRUE(has_option_handler(code)) << code;
  int32_t n = 0;
  for (int32_t code = 1; code <= 160; ++code) n += has_option_handler(code) ? 1 : 0;
  // Exactly 95 of the codes from 1 to 160 have a handler.
  EXPECT_EQ(n, 95);
}

}  // namespace
}  // namespace qor

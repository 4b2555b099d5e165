// DATA_WINDOWS: the time windows of the merged blocks (standard and
// shifted-window variants), the block listing and summary on the run log,
// the channel means, the default non-tidal step and the listing of observed
// against predicted values.  Windows are counted by hand; the listing lines
// are gfortran output of the same layouts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "data_input/data_blocks.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

// Every epoch the helpers build is an offset in hours from h0, and options() sets t_origin to h0,
// so the hour columns of the listings start at 0.0.
constexpr double h0 = 911640.0;  // 2004-01-01 00:00, hours since 1900

using epochs = std::vector<double>;  // hours after h0
using file_blocks = std::vector<epochs>;
using windows = std::vector<std::tuple<int32_t, int32_t, int32_t>>;  // first, last datum, file

// A console fixture with a run log in a temporary folder.
struct logged {
  // The answers string goes to the console fixture and serves as the replies to the prompts. The
  // run log is opened in the body, once both members exist; dir is declared first, so it is built
  // before fx and destroyed after it.
  explicit logged(const std::string& answers = "") : fx(answers) { open_run_log(fx.ctx, "run.dat "); }
  test::temp_folder dir;
  test::console_fixture fx;
  run_context& ctx() { return fx.ctx; }
  std::string log() {
    // file(7) is the stream read back as run.dat; it is flushed first so the file holds everything
    // written so far.
    fx.ctx.file(7).flush();
    return test::read_file("run.dat");
  }
};

// The series of the files' blocks, datum after datum; y(i, 1) = 1.5 i.
// `extra` data after the last block lie outside every block.
data_series series_of(const std::vector<file_blocks>& files, int32_t extra = 0) {
  // n starts at extra so the arrays also hold the data that lie after the last block.
  int32_t n = extra;
  int32_t nb = 0;
  for (const auto& f : files) {
    nb += static_cast<int32_t>(f.size());
    for (const auto& b : f) n += static_cast<int32_t>(b.size());
  }
  data_series ds;
  ds.allocate(n, 1, nb + 1, static_cast<int32_t>(files.size()), 0);
  int32_t i = 0, b = 0;
  // Files, blocks and data are counted from 1; b runs across all files, so file_block(1, f) and
  // file_block(2, f) are the first and last block numbers of file f.
  for (std::size_t f = 1; f <= files.size(); ++f) {
    ds.file_block(1, static_cast<int32_t>(f)) = b + 1;
    for (const auto& blk : files[f - 1]) {
      ++b;
      ds.block(1, b) = i + 1;
      for (double t : blk) {
        ++i;
        ds.thr(i) = h0 + t;
        // i is the datum number over the whole series, so datum 1 holds 1.5, datum 3 holds 4.5 and
        // datum 5 holds 7.5, the obs values of the prediction listing.
        ds.y(i, 1) = 1.5f * static_cast<float>(i);
      }
      ds.block(2, b) = i;
    }
    ds.file_block(2, static_cast<int32_t>(f)) = b;
  }
  // The extra data go on hourly from the last epoch, but no block row covers them: nmblocks stays
  // nb.
  for (int32_t k = 0; k < extra; ++k) {
    ++i;
    ds.thr(i) = ds.thr(i - 1) + 1.0;
    ds.y(i, 1) = 1.5f * static_cast<float>(i);
  }
  // nmdata_all also counts the extra data, so the channel mean is taken over them too.
  ds.nmdata_all = n;
  ds.nmblocks = nb;
  return ds;
}

// Hourly epochs from hour a, n of them.
epochs hours(double a, int32_t n) {
  epochs e;
  for (int32_t k = 0; k < n; ++k) e.push_back(a + k);
  return e;
}

// A shift equal to twindow gives the standard variant; ind_filt_reuse 2 is what lets a smaller
// shift take effect (see ShiftedVariantNeedsIndFiltReuse2).
option_state options(int32_t nfiles = 1) {
  option_state st;
  st.com.t_origin = h0;
  st.rec.nm_files = nfiles;
  st.rec.twindow = 24;
  st.rec.twindow_shift = 24;
  st.rec.tstep_min = 60.0;
  st.rec.ind_filt_reuse = 2;
  st.rec.nontidal_interval = {0.0, 0.0, 0.5};
  return st;
}

windows windows_of(const data_series& ds) {
  windows w;
  for (int32_t k = 1; k <= ds.nmwindows; ++k) w.emplace_back(ds.window(1, k), ds.window(2, k), ds.window(3, k));
  return w;
}

// Only the first nmwindows flags are compared, since window_flags may be longer.
std::vector<int32_t> flags_of(const data_series& ds) {
  return std::vector<int32_t>(ds.window_flags.begin(), ds.window_flags.begin() + ds.nmwindows);
}

// After DATA_WINDOWS the tests read the block table as the first and last window of each block,
// e.g. {1, 2} for one block of 48 hourly data.
std::vector<std::pair<int32_t, int32_t>> block_windows_of(const data_series& ds) {
  std::vector<std::pair<int32_t, int32_t>> v;
  for (int32_t b = 1; b <= ds.nmblocks; ++b) v.emplace_back(ds.block(1, b), ds.block(2, b));
  return v;
}

// The exact heading lines of the block listing; StandardListingOfOneBlock compares the whole log
// against them.
const std::string heads =
    "information about the data\n"
    "within the blocks are situated the data without gaps\n"
    "and the gaps are between the blocks\n"
    "\n"
    "blocks   from      till    gap          from            till      time windows\n"
    " nr      hour      hour                 date            date       from  till\n";

// In every row nmdata_window_max is one more than the largest window: 24 data give 25, 25 give 26,
// 26 give 27.
struct standard_case {
  const char* what;
  file_blocks blocks;
  windows expect;
  std::vector<int32_t> flags;
  int32_t nmdata_window_max;
};

TEST(DataWindows, StandardVariantCountedByHand) {
  // Hourly data, twindow 24 (shift 24: the standard variant).
  epochs gap_inside = hours(0, 5);  // hours 0..4, 6..49: one 2-hour step
  // 5 + 44 = 49 data; from hour 6 on, datum k lies at hour k, so the window 24..47 spans hours
  // 24..47 and 26..49 reaches back from the block end.
  for (double t : hours(6, 44)) gap_inside.push_back(t);
  epochs half_step = hours(30, 12);  // 30..41, 41.5, 42..53: 25 data over 24 h
  half_step.push_back(41.5);
  for (double t : hours(42, 12)) half_step.push_back(t);
  epochs two_half_steps = half_step;  // a second 30-minute step: 26 data
  // Index 5 is hour 35, so 34.5 lands between 34 and 35.
  two_half_steps.insert(two_half_steps.begin() + 5, 34.5);

  // With 60 data the third window of 24 would hold only 12 data, so the last window is taken back
  // from datum 60 to datum 37; with 30 data it is 7..30.
  const standard_case rows[] = {
      {"48 data: two windows", {hours(0, 48)}, {{1, 24, 1}, {25, 48, 1}}, {1, 2}, 25},
      {"60 data: the rest reaches back", {hours(0, 60)}, {{1, 24, 1}, {25, 48, 1}, {37, 60, 1}}, {1, 2, 3}, 25},
      {"30 data", {hours(0, 30)}, {{1, 24, 1}, {7, 30, 1}}, {1, 2}, 25},
      // The window over the 2-hour step holds 23 data and is not evenly
      // spaced; the first evenly spaced window has 24.
      {"a gap inside a window", {gap_inside}, {{1, 23, 1}, {24, 47, 1}, {26, 49, 1}}, {0, 1, 2}, 25},
      {"windows of 24, 25 and 24 data",
       {hours(0, 24), half_step, hours(60, 24)},
       {{1, 24, 1}, {25, 49, 1}, {50, 73, 1}},
       {1, 0, 2},
       26},
      {"windows of 24 and 26 data", {hours(0, 24), two_half_steps}, {{1, 24, 1}, {25, 50, 1}}, {1, 0}, 27},
      // A window reaches exactly twindow at its last datum: no rest window.
      {"72 data: three windows, no rest", {hours(0, 72)}, {{1, 24, 1}, {25, 48, 1}, {49, 72, 1}}, {1, 2, 3}, 25},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    logged run;
    data_series ds = series_of({r.blocks});
    option_state st = options();
    // The flags in the rows number the evenly spaced windows 1, 2, ... and give 0 to the rest, as
    // in {1, 0, 2}.
    DATA_WINDOWS(run.ctx(), st, ds);
    EXPECT_EQ(windows_of(ds), r.expect);
    EXPECT_EQ(flags_of(ds), r.flags);
    EXPECT_EQ(ds.nmdata_window_max, r.nmdata_window_max);
  }
}

TEST(DataWindows, StandardListingOfOneBlock) {
  logged run;
  data_series ds = series_of({{hours(0, 48)}});
  option_state st = options();
  DATA_WINDOWS(run.ctx(), st, ds);
  // One block row, then the summary: two windows of 24 data, each 24 hours long.
  EXPECT_EQ(run.log(), heads +
                           "  1       0.0      47.0       0.0   2004.01.01.00   2004.01.02.23     1     2\n"
                           "\n"
                           "    number of filtered time windows:     2\n"
                           " minimum length of the time windows:    24.0000\n"
                           " maximum length of the time windows:    24.0000\n"
                           "minimum number data in time windows:    24\n"
                           "maximum number data in time windows:    24\n"
                           "  number evenly spaced time windows:     2\n"
                           "           mean time step (minutes):    60.0000\n");
  EXPECT_EQ(block_windows_of(ds), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
  // More than one window, so nothing is asked on the console.
  EXPECT_EQ(run.fx.console.str(), "");
}

TEST(DataWindows, TwoFilesGapsAndFileColumn) {
  // File 1: blocks at hours 0..29 and 40..87; file 2: hours 100..123.
  logged run;
  // File 1 holds data 1..30 and 31..78, file 2 holds data 79..102; the last window carries file
  // number 2.
  data_series ds = series_of({{hours(0, 30), hours(40, 48)}, {hours(100, 24)}});
  option_state st = options(2);
  DATA_WINDOWS(run.ctx(), st, ds);
  EXPECT_EQ(windows_of(ds), (windows{{1, 24, 1}, {7, 30, 1}, {31, 54, 1}, {55, 78, 1}, {79, 102, 2}}));
  EXPECT_EQ(block_windows_of(ds), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 4}, {5, 5}}));
  const std::string log = run.log();
  // The gap column is 40.0 - 29.0 = 11.0 for block 2, but 0.0 for block 3 although it starts 13
  // hours after block 2, because it is the first block of file 2.
  EXPECT_NE(log.find("  1       0.0      29.0       0.0   2004.01.01.00   2004.01.02.05     1     2\n"
                     "  2      40.0      87.0      11.0   2004.01.02.16   2004.01.04.15     3     4\n"
                     "  3     100.0     123.0       0.0   2004.01.05.04   2004.01.06.03     5     5\n"),
            std::string::npos)
      << log;
  // The gaps between blocks do not enter the mean step: it stays 60 minutes.
  EXPECT_NE(log.find("           mean time step (minutes):    60.0000\n"), std::string::npos);
}

TEST(DataWindows, GapInsideAWindowSummary) {
  epochs e = hours(0, 5);
  for (double t : hours(6, 44)) e.push_back(t);
  logged run;
  data_series ds = series_of({{e}});
  option_state st = options();
  DATA_WINDOWS(run.ctx(), st, ds);
  const std::string log = run.log();
  // The mean step comes from the block: 49 data over hours 0..49 are 48 steps in 49 h, 49 x 60 /
  // 48 = 61.25 minutes.
  EXPECT_NE(log.find("minimum number data in time windows:    23\n"
                     "maximum number data in time windows:    24\n"
                     "  number evenly spaced time windows:     2\n"
                     "           mean time step (minutes):    61.2500\n"),
            std::string::npos)
      << log;
}

TEST(DataWindows, OneWindowWarnsAndAsks) {
  // Exactly one window warns and asks; the blank answer lets the run go on.
  logged run("\n");
  data_series ds = series_of({{hours(0, 24)}});
  option_state st = options();
  DATA_WINDOWS(run.ctx(), st, ds);
  EXPECT_EQ(ds.nmwindows, 1);
  EXPECT_EQ(run.fx.console.str(),
            " attention, too many gaps  \n"
            " parameter \"stepnogap\" may be too small:\n"
            " blank to continue or xxx to stop:  ");
}

TEST(DataWindows, OneWindowStopsOnAnAnswer) {
  // Any answer other than blank stops the run with planned_stop.
  logged run("x\n");
  data_series ds = series_of({{hours(0, 24)}});
  option_state st = options();
  EXPECT_THROW(DATA_WINDOWS(run.ctx(), st, ds), planned_stop);
}

TEST(DataWindows, NoWindowStopsWithZerosInTheSummary) {
  // A block of one datum: no window, no step for the mean.
  logged run;
  data_series ds = series_of({{{0.0}}});
  option_state st = options();
  EXPECT_THROW(DATA_WINDOWS(run.ctx(), st, ds), planned_stop);
  const std::string log = run.log();
  // The window columns read 1 to 0: the block has no window, and every summary figure is 0.
  EXPECT_NE(log.find("  1       0.0       0.0       0.0   2004.01.01.00   2004.01.01.00     1     0\n"
                     "\n"
                     "    number of filtered time windows:     0\n"
                     " minimum length of the time windows:     0.0000\n"
                     " maximum length of the time windows:     0.0000\n"
                     "minimum number data in time windows:     0\n"
                     "maximum number data in time windows:     0\n"
                     "  number evenly spaced time windows:     0\n"
                     "           mean time step (minutes):     0.0000\n"),
            std::string::npos)
      << log;
  EXPECT_NE(run.fx.console.str().find(" attention, too many gaps  \n no time window could be formed"),
            std::string::npos);
}

TEST(DataWindows, TheoreticalSignalModeListsOnlyTheRows) {
  logged run;
  data_series ds = series_of({{hours(0, 48)}});
  option_state st = options();
  st.rec.ind_theosig = 1;
  DATA_WINDOWS(run.ctx(), st, ds);
  // With ind_theosig 1 the log gets only the block rows, without headings or summary.
  EXPECT_EQ(run.log(), "  1       0.0      47.0       0.0   2004.01.01.00   2004.01.02.23     1     2\n");
}

TEST(DataWindows, ShiftedVariantAtTheBlockEnds) {
  // twindow 24, shift 12, hourly data: blocks of 48, 60, 50 and 20 data.
  logged run;
  data_series ds = series_of({{hours(0, 48), hours(100, 60), hours(200, 50), hours(300, 20)}});
  option_state st = options();
  st.rec.twindow_shift = 12;
  DATA_WINDOWS(run.ctx(), st, ds);
  EXPECT_EQ(windows_of(ds), (windows{{1, 24, 1},
                                     {13, 36, 1},
                                     {25, 48, 1},  // ends at the block end: no fourth window
                                     {49, 72, 1},
                                     {61, 84, 1},
                                     {73, 96, 1},
                                     {85, 108, 1},
                                     {109, 132, 1},
                                     {121, 144, 1},
                                     {133, 156, 1},
                                     {135, 158, 1}}));  // reaches back from the block end
  EXPECT_EQ(flags_of(ds), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(ds.nmdata_window_max, 25);
  // Block 2 holds data 49..108 and its fourth window ends exactly at 108; block 3 (109..158) needs
  // the window 135..158 taken back from its end; block 4 has 20 data, too few for a window, so its
  // range reads 12 to 11.
  EXPECT_EQ(block_windows_of(ds), (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {4, 7}, {8, 11}, {12, 11}}));
  EXPECT_EQ(run.log(),
            "block nr:  1 between the ordinates:      1     48\n\n"
            " and the intervals:      1      3\n"
            "block nr:  2 between the ordinates:     49    108\n\n"
            " and the intervals:      4      7\n"
            "block nr:  3 between the ordinates:    109    158\n\n"
            " and the intervals:      8     11\n"
            "block nr:  4 between the ordinates:    159    178\n\n"
            " and the intervals:     12     11\n");
}

TEST(DataWindows, ShiftedVariantShiftOfLessThanOneSample) {
  // twindow 2 h, shift 0 h: the shift is taken as one sample.
  logged run;
  data_series ds = series_of({{hours(0, 4)}});
  option_state st = options();
  st.rec.twindow = 2;
  st.rec.twindow_shift = 0;
  DATA_WINDOWS(run.ctx(), st, ds);
  // Windows of two hourly data, each one datum after the last; nmdata_window_max is again one
  // above the window size.
  EXPECT_EQ(windows_of(ds), (windows{{1, 2, 1}, {2, 3, 1}, {3, 4, 1}}));
  EXPECT_EQ(ds.nmdata_window_max, 3);
}

TEST(DataWindows, ShiftedVariantNeedsIndFiltReuse2) {
  logged run;
  data_series ds = series_of({{hours(0, 48)}});
  option_state st = options();
  st.rec.twindow_shift = 12;
  st.rec.ind_filt_reuse = 1;
  DATA_WINDOWS(run.ctx(), st, ds);
  // With ind_filt_reuse 1 the shift of 12 has no effect: the windows are those of the standard
  // variant.
  EXPECT_EQ(windows_of(ds), (windows{{1, 24, 1}, {25, 48, 1}}));
}

TEST(DataWindows, ChannelMeansAndNonTidalStep) {
  struct row {
    double nontidal3;
    int32_t tvseg_length;
    double expect;
  };
  // 48 data in the block and 2 outside: the record spans 49 h after
  // t_origin; y(i) = 1.5 i has the mean 1.5 x 25.5 over all 50 data.
  const row rows[] = {
      {0.0, 0, 360.0 / 50.0},
      {0.0, 10, 360.0 / 240.0},
      {0.5, 10, 0.5},
  };
  for (const auto& r : rows) {
    logged run;
    data_series ds = series_of({{hours(0, 48)}}, 2);
    option_state st = options();
    st.rec.nontidal_interval[2] = r.nontidal3;
    st.rec.tvseg_length = r.tvseg_length;
    DATA_WINDOWS(run.ctx(), st, ds);
    // The mean of 1.5 i over i = 1..50 is 1.5 x 51 / 2, the two data outside the block included.
    EXPECT_DOUBLE_EQ(ds.channel_means[0], 1.5 * 25.5);
    EXPECT_DOUBLE_EQ(st.rec.nontidal_interval[2], r.expect);
  }
}

option_state with_prediction() {
  option_state st = options();
  // Epochs: 0.04 h after datum 1, 0.06 h after datum 2, at data 3 and 5.
  st.rec.nsteps_pred = 4;
  // Index 0 of both arrays is padding, since the nsteps_pred entries are read from 1; 0.04 h lies
  // within 0.05 h of datum 1 and is listed, 1.06 h lies 0.06 h from datum 2 and is not.
  st.rec.pred_epochs = {0.0, h0 + 0.04, h0 + 1.06, h0 + 2.0, h0 + 4.0};
  st.rec.pred_values = {0.0, 10.0, 20.0, 30.0, 40.0};
  return st;
}

TEST(DataWindows, ObservedAgainstPredicted) {
  logged run("co\n");
  data_series ds = series_of({{hours(0, 48)}});
  option_state st = with_prediction();
  DATA_WINDOWS(run.ctx(), st, ds);
  const std::string log = run.log();
  // resid is obs - pred, e.g. 1.50 - 10.00 = -8.50, resid_abs its absolute value, and tdays is
  // hours / 24, e.g. 2.0 / 24 = 0.08.
  EXPECT_NE(log.find(" prediction: \n"
                     "date1    date2    thr       tdays      obs       pred       resid    resid_abs\n"
                     "20040101 000000       0.0      0.00      1.50     10.00     -8.50      8.50\n"
                     "20040101 020000       2.0      0.08      4.50     30.00    -25.50     25.50\n"
                     "20040101 040000       4.0      0.17      7.50     40.00    -32.50     32.50\n"
                     ">normal end of the program QOR/2006, time:   0.000 sec.\n"
                     " 14.12.2026, 09h 05m 07sec\n"),
            std::string::npos)
      << log;
  // The answer "co" lets the listing run to the normal end, which then asks for "enter".
  EXPECT_NE(run.fx.console.str().find(">normal end of the program QOR/2006, time:   0.000 sec.\n"
                                      " >the execution will stop, press \"enter\":  "),
            std::string::npos)
      << run.fx.console.str();
}

// Minute data: each prediction epoch is listed once, with the datum at the
// epoch (the tolerance is half a sampling interval when that is below
// 0.05 h), not with every datum of the 3 minutes on either side of it.
TEST(DataWindows, ObservedAgainstPredictedOfMinuteData) {
  logged run("co\n");
  epochs minutes;
  // 25 hours of minute data in one block; datum k lies at k - 1 minutes, so hour 1 is datum 61
  // with obs 91.5.
  for (int32_t k = 0; k < 25 * 60; ++k) minutes.push_back(k / 60.0);
  data_series ds = series_of({{minutes}});
  option_state st = options();
  st.rec.tstep_min = 1.0;
  // A step of 1 minute is no gap here, so the minute data stay one block.
  st.rec.stepnogap = 1.0;
  st.rec.nsteps_pred = 4;
  // The last epoch lies 15 seconds after datum 151 (hour 2.5), within half a minute, so that datum
  // (obs 226.5) is listed.
  st.rec.pred_epochs = {0.0, h0, h0 + 1.0, h0 + 2.0, h0 + 2.5 + 1.0 / 60.0 / 4.0};
  st.rec.pred_values = {0.0, 10.0, 20.0, 30.0, 40.0};
  DATA_WINDOWS(run.ctx(), st, ds);
  const std::string log = run.log();
  EXPECT_NE(log.find("date1    date2    thr       tdays      obs       pred       resid    resid_abs\n"
                     "20040101 000000       0.0      0.00      1.50     10.00     -8.50      8.50\n"
                     "20040101 010000       1.0      0.04     91.50     20.00     71.50     71.50\n"
                     "20040101 020000       2.0      0.08    181.50     30.00    151.50    151.50\n"
                     "20040101 023000       2.5      0.10    226.50     40.00    186.50    186.50\n"
                     ">normal end of the program QOR/2006"),
            std::string::npos)
      << log;
}

// A file that cannot be written (a full disk) ends the run with its error
// before the listing says ">normal end".
TEST(DataWindows, ObservedAgainstPredictedChecksTheFilesBeforeTheNormalEnd) {
  // /dev/full accepts opening but refuses every write, which is what makes the pending result line
  // fail.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  logged run("co\n");
  // The line waits unwritten on the "out" unit; DATA_WINDOWS has to find the failure before it
  // reports the normal end.
  write_line(run.ctx(), OPEN(run.ctx(), "out", "/dev/full "), "a result line that finds no room");
  data_series ds = series_of({{hours(0, 48)}});
  option_state st = with_prediction();
  try {
    DATA_WINDOWS(run.ctx(), st, ds);
    ADD_FAILURE() << "the listing ended normally";
  } catch (const io_error& e) {
    // The io_error names the file that could not be written.
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
  // Neither the log nor the console may show the normal end once a file has failed.
  EXPECT_EQ(run.log().find("normal end"), std::string::npos);
  EXPECT_EQ(run.fx.console.str().find("normal end"), std::string::npos);
}

TEST(DataWindows, ObservedAgainstPredictedStopsWithoutCo) {
  // A blank answer instead of "co" stops with planned_stop.
  logged run("\n");
  data_series ds = series_of({{hours(0, 48)}});
  option_state st = with_prediction();
  EXPECT_THROW(DATA_WINDOWS(run.ctx(), st, ds), planned_stop);
}

}  // namespace
}  // namespace qor

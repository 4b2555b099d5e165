// Data files whose time spans overlap, or that are not in time order, in one
// run.  The files are appended one after the other whatever their epochs,
// so a file that starts at or before the last epoch of a file merged before
// it is told with both files and their spans, and the continue/stop
// question follows before any of its data are merged.  Files that follow
// each other are merged without a word.  Spans are hourly data counted by
// hand from 2004-01-01 00:00.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_input/merge_files.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

constexpr double h0 = 911640.0;  // 2004-01-01 00:00, hours since 1900

struct span {
  int32_t first, n;  // first hour after h0, number of hourly data
};

struct order_case {
  const char* what;
  std::vector<span> files;
  std::string console;  // what the merge of all files writes on the console
};

const std::string question = " blank to continue or xxx to stop:  ";

const order_case cases[] = {
    {"files that follow each other", {{0, 24}, {24, 24}, {48, 30}}, ""},
    {"a gap between the files", {{0, 24}, {100, 24}}, ""},
    {"the second file starts at the last epoch of the first",
     {{0, 24}, {23, 24}},
     " data file 2 (b.dat) overlaps in time data file 1 (a.dat) merged before it\n"
     "   file 1 from 20040101 000000 to 20040101 230000\n"
     "   file 2 from 20040101 230000 to 20040102 220000\n"
     "   both   from 20040101 230000 to 20040101 230000\n"
     " the series would hold these data twice:\n" +
         question},
    {"an overlap of one day",
     {{0, 48}, {24, 48}},
     " data file 2 (b.dat) overlaps in time data file 1 (a.dat) merged before it\n"
     "   file 1 from 20040101 000000 to 20040102 230000\n"
     "   file 2 from 20040102 000000 to 20040103 230000\n"
     "   both   from 20040102 000000 to 20040102 230000\n"
     " the series would hold these data twice:\n" +
         question},
    {"the same span twice",
     {{0, 30}, {0, 30}},
     " data file 2 (b.dat) overlaps in time data file 1 (a.dat) merged before it\n"
     "   file 1 from 20040101 000000 to 20040102 050000\n"
     "   file 2 from 20040101 000000 to 20040102 050000\n"
     "   both   from 20040101 000000 to 20040102 050000\n"
     " the series would hold these data twice:\n" +
         question},
    {"a file inside the first one",
     {{0, 72}, {30, 24}},
     " data file 2 (b.dat) overlaps in time data file 1 (a.dat) merged before it\n"
     "   file 1 from 20040101 000000 to 20040103 230000\n"
     "   file 2 from 20040102 060000 to 20040103 050000\n"
     "   both   from 20040102 060000 to 20040103 050000\n"
     " the series would hold these data twice:\n" +
         question},
    {"the second file before the first, apart",
     {{48, 24}, {0, 24}},
     " data file 2 (b.dat) starts before the end of data file 1 (a.dat) merged before it\n"
     "   file 1 from 20040103 000000 to 20040103 230000\n"
     "   file 2 from 20040101 000000 to 20040101 230000\n"
     " the files are not in time order:\n" +
         question},
    {"the second file before the first, ending inside it",
     {{24, 48}, {0, 36}},
     " data file 2 (b.dat) overlaps in time data file 1 (a.dat) merged before it\n"
     "   file 1 from 20040102 000000 to 20040103 230000\n"
     "   file 2 from 20040101 000000 to 20040102 110000\n"
     "   both   from 20040102 000000 to 20040102 110000\n"
     " the series would hold these data twice:\n" +
         question},
    {"a third file between the first two: told against the second only",
     {{0, 24}, {48, 24}, {24, 24}},
     " data file 3 (c.dat) starts before the end of data file 2 (b.dat) merged before it\n"
     "   file 2 from 20040103 000000 to 20040103 230000\n"
     "   file 3 from 20040102 000000 to 20040102 230000\n"
     " the files are not in time order:\n" +
         question},
    {"the same span three times: each earlier file told",
     {{0, 24}, {0, 24}, {0, 24}},
     " data file 2 (b.dat) overlaps in time data file 1 (a.dat) merged before it\n"
     "   file 1 from 20040101 000000 to 20040101 230000\n"
     "   file 2 from 20040101 000000 to 20040101 230000\n"
     "   both   from 20040101 000000 to 20040101 230000\n"
     " the series would hold these data twice:\n" +
         question +
         " data file 3 (c.dat) overlaps in time data file 1 (a.dat) merged before it\n"
         "   file 1 from 20040101 000000 to 20040101 230000\n"
         "   file 3 from 20040101 000000 to 20040101 230000\n"
         "   both   from 20040101 000000 to 20040101 230000\n"
         " the series would hold these data twice:\n" +
         question +
         " data file 3 (c.dat) overlaps in time data file 2 (b.dat) merged before it\n"
         "   file 2 from 20040101 000000 to 20040101 230000\n"
         "   file 3 from 20040101 000000 to 20040101 230000\n"
         "   both   from 20040101 000000 to 20040101 230000\n"
         " the series would hold these data twice:\n" +
         question},
};

// The files of a case as one block each, with `nm_slots` channel slots and
// `nm_z` extra channels, all from columns of their own.
option_state options_for(const order_case& c, int32_t nm_slots, int32_t nm_z) {
  option_state st;
  st.rec.nm_files = static_cast<int32_t>(c.files.size());
  st.rec.nm_channels = nm_slots;
  st.rec.twindow = 24;
  st.rec.tstep_min = 60.0;
  st.com.nm_z_channels = nm_z;
  for (int32_t f = 1; f <= st.rec.nm_files; ++f) {
    st.rec.data_files[static_cast<std::size_t>(f - 1)] = std::string(1, static_cast<char>('a' + f - 1)) + ".dat";
    st.rec.data_files[static_cast<std::size_t>(f - 1)].resize(80, ' ');
    for (int32_t k = 1; k <= nm_slots; ++k) st.rec.channel(k, f) = k;
    for (int32_t k = 1; k <= nm_z; ++k) st.com.z_channel(k, f) = nm_slots + k;
  }
  return st;
}

file_arrays hourly_file(const span& s, int32_t nm_columns) {
  file_arrays fa(s.n, nm_columns, 10);
  fa.nmdata_file = s.n;
  for (int32_t i = 1; i <= s.n; ++i) {
    fa.thr(i) = h0 + s.first + (i - 1);
    for (int32_t c = 1; c <= nm_columns; ++c) fa.value(i, c) = 10.0 * c + i;
  }
  fa.nmblocks_file = 1;
  fa.block(1, 1) = 1;
  fa.block(2, 1) = s.n;
  return fa;
}

struct slot_case {
  int32_t nm_slots, nm_z;
};

TEST(FilesInTimeOrder, OverlapsAndFilesOutOfOrderAreToldWithTheQuestion) {
  // The files are appended in time whatever their channel slots and extra
  // channels: one slot, and two slots with an extra channel, tell the same.
  for (const slot_case slots : {slot_case{1, 0}, slot_case{2, 1}}) {
    for (const order_case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", slots " + std::to_string(slots.nm_slots));
      test::temp_folder dir;
      test::console_fixture fx(std::string(10, '\n'));
      open_run_log(fx.ctx, "run.dat ");
      option_state st = options_for(c, slots.nm_slots, slots.nm_z);
      data_series ds;
      ds.allocate(1000, slots.nm_slots, 20, st.rec.nm_files, slots.nm_z);
      int32_t total = 0;
      for (int32_t f = 1; f <= st.rec.nm_files; ++f) {
        file_arrays fa = hourly_file(c.files[static_cast<std::size_t>(f - 1)], slots.nm_slots + slots.nm_z);
        MERGE_DATA_FILE(fx.ctx, st, ds, fa, f);
        total += c.files[static_cast<std::size_t>(f - 1)].n;
      }
      EXPECT_EQ(fx.console.str(), c.console);
      // Continued, every file is merged as it is.
      EXPECT_EQ(ds.nmdata_all, total);
      EXPECT_EQ(ds.nmblocks, st.rec.nm_files);
      // The run log holds the message without the console's leading
      // blanks, and the answer.
      fx.ctx.file(7).flush();
      const std::string log = test::read_file("run.dat");
      if (!c.console.empty()) {
        EXPECT_NE(log.find("data file "), std::string::npos) << log;
        EXPECT_NE(log.find(" blank to continue or xxx to stop:       \n"), std::string::npos) << log;
      } else {
        EXPECT_EQ(log.find("data file "), std::string::npos) << log;
      }
    }
  }
}

TEST(FilesInTimeOrder, AStopAnswerEndsTheRunBeforeTheFileIsMerged) {
  test::temp_folder dir;
  test::console_fixture fx("x\n");
  open_run_log(fx.ctx, "run.dat ");
  const order_case& c = cases[3];  // an overlap of one day
  option_state st = options_for(c, 1, 0);
  data_series ds;
  ds.allocate(1000, 1, 20, 2, 0);
  file_arrays f1 = hourly_file(c.files[0], 1);
  MERGE_DATA_FILE(fx.ctx, st, ds, f1, 1);
  file_arrays f2 = hourly_file(c.files[1], 1);
  EXPECT_THROW(MERGE_DATA_FILE(fx.ctx, st, ds, f2, 2), planned_stop);
  EXPECT_EQ(ds.nmdata_all, 48);
  EXPECT_EQ(ds.nmblocks, 1);
  EXPECT_NE(fx.console.str().find(question + " stop execution, time used:"), std::string::npos) << fx.console.str();
}

}  // namespace
}  // namespace qor

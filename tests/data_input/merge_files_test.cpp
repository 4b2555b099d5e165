// MERGE_DATA_FILE and MERGE_END: data files and their channels merged into
// the data series, the channel combination, the eliminated intervals and
// their listing, the time lag, the extra channels and the jump epochs, and
// the limits of the tables.  Expected values are counted by hand from
// hourly data (datum i at hour i - 1 of the file's first hour).

#include "data_input/merge_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data_input/data_blocks.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

constexpr double h0 = 911640.0;    // 2004-01-01 00:00, hours since 1900
constexpr double rel = t_not_set;  // relative epochs: rel - hours after t_origin

using blocks = std::vector<std::pair<int32_t, int32_t>>;

struct logged {
  explicit logged(const std::string& answers = "") : fx(answers) { open_run_log(fx.ctx, "run.dat "); }
  test::temp_folder dir;
  test::console_fixture fx;
  run_context& ctx() { return fx.ctx; }
  std::string console() const { return fx.console.str(); }
  std::string log() {
    fx.ctx.file(7).flush();
    return test::read_file("run.dat");
  }
};

// n hourly data from hour `first` after h0 with ncol columns, value of
// column c of datum i = scale x c + i, time correction i; given blocks.
file_arrays hourly(int32_t n, int32_t ncol, const blocks& b, double first = 0.0, double scale = 100.0) {
  file_arrays fa(n, ncol, 10);
  fa.nmdata_file = n;
  for (int32_t i = 1; i <= n; ++i) {
    fa.thr(i) = h0 + first + (i - 1);
    fa.itime(i) = i;
    for (int32_t c = 1; c <= ncol; ++c) fa.value(i, c) = scale * c + i;
  }
  fa.nmblocks_file = static_cast<int32_t>(b.size());
  for (std::size_t k = 0; k < b.size(); ++k) {
    fa.block(1, static_cast<int32_t>(k + 1)) = b[k].first;
    fa.block(2, static_cast<int32_t>(k + 1)) = b[k].second;
  }
  return fa;
}

option_state options(int32_t nfiles, int32_t nchannels, int32_t nz = 0) {
  option_state st;
  st.rec.nm_files = nfiles;
  st.rec.nm_channels = nchannels;
  st.rec.twindow = 24;
  st.rec.tstep_min = 60.0;
  st.com.nm_z_channels = nz;
  const char* names[] = {"a.dat", "b.dat", "c.dat"};
  for (int32_t f = 1; f <= nfiles && f <= 3; ++f) {
    st.rec.data_files[static_cast<std::size_t>(f - 1)] = std::string(names[f - 1]) + std::string(75, ' ');
    for (int32_t k = 1; k <= nchannels; ++k) st.rec.channel(k, f) = k;
    for (int32_t k = 1; k <= nz; ++k) st.com.z_channel(k, f) = 1;
  }
  return st;
}

data_series series_for(const option_state& st, int32_t nmdata_max = 1000, int32_t nmblocks_max = 20) {
  data_series ds;
  ds.allocate(nmdata_max, st.rec.nm_channels, nmblocks_max, st.rec.nm_files, st.com.nm_z_channels);
  return ds;
}

blocks merged_blocks(const data_series& ds) {
  blocks b;
  for (int32_t k = 1; k <= ds.nmblocks; ++k) b.emplace_back(ds.block(1, k), ds.block(2, k));
  return b;
}

TEST(MergeFiles, SeveralFilesWithDifferentChannelCounts) {
  // File 1: 3 columns, 30 data from hour 0, slots 1 and 2 from columns 1
  // and 3, factor 2 on slot 2.  File 2: 2 columns, 24 data from hour 40,
  // slots from columns 2 and 1, factor 0.5.  One extra channel: column 2.
  logged run;
  option_state st = options(2, 2, 1);
  st.rec.channel(2, 1) = 3;
  st.rec.channel(1, 2) = 2;
  st.rec.channel(2, 2) = 1;
  st.rec.factor_file[0] = 2.0;
  st.rec.factor_file[1] = 0.5;
  st.com.z_channel(1, 1) = 2;
  st.com.z_channel(1, 2) = 2;
  st.rec.channel_units[0] = "nm/s**2             ";
  st.rec.channel_units[1] = "mbar                ";
  st.rec.channel_units[2] = "degc                ";
  data_series ds = series_for(st);
  file_arrays f1 = hourly(30, 3, {{1, 30}});
  file_arrays f2 = hourly(24, 2, {{1, 24}}, 40.0, 1000.0);
  MERGE_DATA_FILE(run.ctx(), st, ds, f1, 1);
  EXPECT_EQ(ds.channel_names[0], "nm/s**2             ");
  EXPECT_EQ(ds.channel_names[1], "degc                ");
  MERGE_DATA_FILE(run.ctx(), st, ds, f2, 2);

  EXPECT_DOUBLE_EQ(st.com.t_origin, h0);
  EXPECT_EQ(ds.nmdata_all, 54);
  EXPECT_EQ(merged_blocks(ds), (blocks{{1, 30}, {31, 54}}));
  EXPECT_EQ(ds.file_block(1, 1), 1);
  EXPECT_EQ(ds.file_block(2, 1), 1);
  EXPECT_EQ(ds.file_block(1, 2), 2);
  EXPECT_EQ(ds.file_block(2, 2), 2);
  for (int32_t i = 1; i <= 30; ++i) {
    EXPECT_EQ(ds.y(i, 1), 100.0f + i);
    EXPECT_EQ(ds.y(i, 2), 2.0f * (300.0f + i));
    EXPECT_EQ(ds.z(1, i), 200.0f + i);
    EXPECT_DOUBLE_EQ(ds.thr(i), h0 + (i - 1));
    EXPECT_EQ(ds.itime(i), i);
  }
  for (int32_t j = 1; j <= 24; ++j) {
    EXPECT_EQ(ds.y(30 + j, 1), 2000.0f + j);
    EXPECT_EQ(ds.y(30 + j, 2), 0.5f * (1000.0f + j));
    EXPECT_EQ(ds.z(1, 30 + j), 2000.0f + j);
    EXPECT_DOUBLE_EQ(ds.thr(30 + j), h0 + 40 + (j - 1));
    EXPECT_EQ(ds.itime(30 + j), j);
  }
  // The unit texts of the last file remain.
  EXPECT_EQ(ds.channel_names[0], "mbar                ");
  EXPECT_EQ(ds.channel_names[1], "nm/s**2             ");
  EXPECT_EQ(run.log(), "\n\n");  // one empty line per merged file
}

TEST(MergeFiles, SinglePrecisionThenFactorInDouble) {
  // The value is rounded to float, multiplied by factor_file in double and
  // rounded again.
  logged run;
  option_state st = options(1, 2);
  st.rec.factor_file[0] = 1.0 / 3.0;
  data_series ds = series_for(st);
  file_arrays fa = hourly(24, 2, {{1, 24}});
  fa.value(1, 2) = 0.1;
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_EQ(ds.y(1, 2), static_cast<float>(static_cast<double>(0.1f) * (1.0 / 3.0)));
}

TEST(MergeFiles, ColumnsBeyondTenAreDataUnits) {
  logged run;
  option_state st = options(1, 2);
  st.rec.channel(2, 1) = 12;
  data_series ds = series_for(st);
  file_arrays fa = hourly(24, 12, {{1, 24}});
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_EQ(ds.channel_names[1], "data units          ");
  EXPECT_EQ(ds.y(1, 2), 1201.0f);
}

TEST(MergeFiles, OriginFromTheFirstDatumOrKept) {
  for (double origin : {t_not_set, h0 - 100.0}) {
    logged run;
    option_state st = options(1, 1);
    st.com.t_origin = origin;
    data_series ds = series_for(st);
    file_arrays fa = hourly(24, 1, {{1, 24}}, 5.0);
    MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
    EXPECT_DOUBLE_EQ(st.com.t_origin, origin == t_not_set ? h0 + 5.0 : origin);
  }
}

TEST(MergeFiles, EliminatedIntervalsListedClippedAndCutOut) {
  logged run;
  option_state st = options(1, 1);
  st.com.t_origin = h0;
  st.rec.nm_elim_intervals[0] = 3;
  st.rec.elim(1, 1, 1) = rel - 30;  // hours 30 .. 40 after t_origin: splits the block
  st.rec.elim(2, 1, 1) = rel - 40;
  st.rec.elim(1, 2, 1) = h0 - 100;  // starts before the data
  st.rec.elim(2, 2, 1) = h0 + 5;
  st.rec.elim(1, 3, 1) = h0 + 60;  // ends after the data
  st.rec.elim(2, 3, 1) = 9.0e9;
  data_series ds = series_for(st);
  file_arrays fa = hourly(72, 1, {{1, 72}});
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_EQ(run.log(),
            "\n"
            "preliminarily eliminated (not used) data intervals\n"
            " nr      from      till       from            till\n"
            "int      hour      hour       date            date\n"
            "  1      30.0      40.0   2004.01.02.06   2004.01.02.16\n"
            "  2       0.0       5.0   2004.01.01.00   2004.01.01.05\n"
            "  3      60.0      71.0   2004.01.03.12   2004.01.03.23\n"
            "\n");
  // Stored back absolute and clipped.
  EXPECT_DOUBLE_EQ(st.rec.elim(1, 1, 1), h0 + 30);
  EXPECT_DOUBLE_EQ(st.rec.elim(2, 1, 1), h0 + 40);
  EXPECT_DOUBLE_EQ(st.rec.elim(1, 2, 1), h0);
  EXPECT_DOUBLE_EQ(st.rec.elim(2, 3, 1), h0 + 71);
  // Interval 1 splits (1,72) into (1,30) and (42,72); interval 2 cuts hours
  // 0..5 from the first piece, interval 3 hours 60..71 from the second,
  // which is then too short (19 data).
  EXPECT_EQ(merged_blocks(ds), (blocks{{7, 30}}));
  EXPECT_EQ(ds.nmdata_all, 72);  // all data are merged, also outside the blocks
}

TEST(MergeFiles, ExactNotSetStartIsTheOriginClippedToTheFirstDatum) {
  logged run;
  option_state st = options(1, 1);
  st.com.t_origin = h0 - 10;
  st.rec.nm_elim_intervals[0] = 1;
  st.rec.elim(1, 1, 1) = t_not_set;
  st.rec.elim(2, 1, 1) = rel - 20;
  data_series ds = series_for(st);
  file_arrays fa = hourly(48, 1, {{1, 48}});
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_NE(run.log().find("  1      10.0      20.0   2004.01.01.00   2004.01.01.10\n"), std::string::npos);
  EXPECT_EQ(merged_blocks(ds), (blocks{{12, 48}}));
}

TEST(MergeFiles, ChannelCombination) {
  logged run;
  option_state st = options(1, 3);
  st.rec.channel_combination = {3.9, 1.0, -1.0};  // column 3 := column 1 - column 2
  data_series ds = series_for(st);
  file_arrays fa = hourly(24, 3, {{1, 24}});
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  for (int32_t i = 1; i <= 24; ++i) EXPECT_EQ(ds.y(i, 3), -100.0f);
  EXPECT_EQ(ds.y(5, 1), 105.0f);
}

TEST(MergeFiles, ChannelCombinationUsesTheValuesBeforeTheReplacement) {
  logged run;
  option_state st = options(1, 2);
  st.rec.channel_combination = {1.0, 2.0, 1.0};  // column 1 := 2 x column 1 + column 2
  data_series ds = series_for(st);
  file_arrays fa = hourly(24, 2, {{1, 24}});
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_EQ(ds.y(1, 1), 2.0f * 101.0f + 201.0f);
}

TEST(MergeFiles, ChannelCombinationOutsideTheColumnsIsRefused) {
  logged run("\n");
  option_state st = options(1, 1);
  st.rec.channel_combination = {4.0, 1.0, -1.0};
  data_series ds = series_for(st);
  file_arrays fa = hourly(24, 3, {{1, 24}});
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_EQ(ds.y(1, 1), 101.0f);
  EXPECT_NE(run.console().find(" channel combination refused, column and columns read:        4        3"),
            std::string::npos)
      << run.console();
}

struct column_case {
  const char* what;
  int32_t slot2_column;  // column of slot 2 in file 2
  int32_t z_column;      // column of the extra channel in file 2
  const char* message;
};

TEST(MergeFiles, ColumnsThatTheFileDoesNotHaveStop) {
  const column_case rows[] = {
      {"slot past the columns", 3, 1,
       " channel slot 2 of data file b.dat names column 3, outside the columns 1 to 2 of the file"},
      {"slot not set for the file", 0, 1,
       " channel slot 2 of data file b.dat names column 0, outside the columns 1 to 2 of the file"},
      {"extra channel past the columns", 2, 5,
       " extra channel 1 of data file b.dat names column 5, outside the columns 1 to 2 of the file"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    logged run;
    option_state st = options(2, 2, 1);
    data_series ds = series_for(st);
    file_arrays f1 = hourly(24, 3, {{1, 24}});
    MERGE_DATA_FILE(run.ctx(), st, ds, f1, 1);
    st.rec.channel(2, 2) = r.slot2_column;
    st.com.z_channel(1, 2) = r.z_column;
    file_arrays f2 = hourly(24, 2, {{1, 24}}, 30.0);
    EXPECT_THROW(MERGE_DATA_FILE(run.ctx(), st, ds, f2, 2), planned_stop);
    EXPECT_NE(run.console().find(std::string(r.message) + "\n"), std::string::npos) << run.console();
    EXPECT_NE(run.log().find(r.message), std::string::npos);
    EXPECT_EQ(ds.nmdata_all, 24);
    EXPECT_EQ(ds.nmblocks, 1);
  }
}

struct limit_case {
  const char* what;
  int32_t nmdata_max, nmblocks_max;
  int32_t n2;  // data of file 2
  const char* message;
};

TEST(MergeFiles, TablesThatAreFullStop) {
  const limit_case rows[] = {
      {"more merged data than nmdata_max", 50, 20, 30,
       " the 30 data of file b.dat do not fit after the 24 data merged before: nmdata_max is 50"},
      {"more merged blocks than the table", 100, 1, 24,
       " the 1 blocks of file b.dat do not fit after the 1 blocks merged before: the block table holds 1 (raise "
       "nmblocks_max)"},
      {"a file without data", 100, 20, 0, " no data were read from the data file b.dat"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    logged run;
    option_state st = options(2, 1);
    data_series ds = series_for(st, r.nmdata_max, r.nmblocks_max);
    file_arrays f1 = hourly(24, 1, {{1, 24}});
    MERGE_DATA_FILE(run.ctx(), st, ds, f1, 1);
    file_arrays f2 = hourly(r.n2, 1, r.n2 > 0 ? blocks{{1, r.n2}} : blocks{}, 30.0);
    EXPECT_THROW(MERGE_DATA_FILE(run.ctx(), st, ds, f2, 2), planned_stop);
    EXPECT_NE(run.console().find(std::string(r.message) + "\n"), std::string::npos) << run.console();
    EXPECT_EQ(ds.nmdata_all, 24);
    EXPECT_EQ(ds.yobs.size(), static_cast<std::size_t>(r.nmdata_max));
  }
}

TEST(MergeFiles, TimeLagPositive) {
  // Lag +2, three slots, one extra channel; blocks at hours 0..29 and
  // 40..69.  Slot 2 of datum j pairs with slot 1 of datum j + 2; slot 3,
  // the extra channel, the epoch and the time correction stay with slot 1.
  logged run;
  option_state st = options(1, 3, 1);
  st.rec.nlag_channel2 = 2;
  data_series ds = series_for(st);
  file_arrays fa = hourly(60, 3, {{1, 30}, {31, 60}});
  for (int32_t i = 31; i <= 60; ++i) fa.thr(i) += 10.0;
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_EQ(merged_blocks(ds), (blocks{{1, 28}, {29, 56}}));
  EXPECT_EQ(ds.nmdata_all, 56);
  struct expect_row {
    int32_t p, from1, from2;  // position, datum of slot 1, datum of slot 2
  };
  for (const expect_row e :
       {expect_row{1, 3, 1}, expect_row{28, 30, 28}, expect_row{29, 33, 31}, expect_row{56, 60, 58}}) {
    SCOPED_TRACE(e.p);
    EXPECT_EQ(ds.y(e.p, 1), 100.0f + e.from1);
    EXPECT_EQ(ds.y(e.p, 2), 200.0f + e.from2);
    EXPECT_EQ(ds.y(e.p, 3), 300.0f + e.from1);
    EXPECT_EQ(ds.z(1, e.p), 100.0f + e.from1);
    EXPECT_DOUBLE_EQ(ds.thr(e.p), fa.thr(e.from1));
    EXPECT_EQ(ds.itime(e.p), e.from1);
  }
}

TEST(MergeFiles, TimeLagNegative) {
  logged run;
  option_state st = options(1, 2);
  st.rec.nlag_channel2 = -1;
  data_series ds = series_for(st);
  file_arrays fa = hourly(30, 2, {{1, 30}});
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_EQ(merged_blocks(ds), (blocks{{1, 29}}));
  EXPECT_EQ(ds.nmdata_all, 29);
  EXPECT_EQ(ds.y(1, 1), 101.0f);
  EXPECT_EQ(ds.y(1, 2), 202.0f);
  EXPECT_EQ(ds.y(29, 2), 230.0f);
  EXPECT_DOUBLE_EQ(ds.thr(29), h0 + 28);
}

// A lag of -2147483648 samples (the option's integer at its end): every
// block is shorter than the lag and is dropped; no size overflows.
TEST(MergeFiles, TimeLagLongerThanEveryBlock) {
  logged run;
  option_state st = options(1, 2);
  st.rec.nlag_channel2 = -2147483647 - 1;
  data_series ds = series_for(st);
  file_arrays fa = hourly(30, 2, {{1, 30}});
  // No datum is left: the lag is named with the longest block of the file.
  try {
    MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
    ADD_FAILURE() << "the lag that leaves no datum is not refused";
  } catch (const option_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "the time lag of channel slot 2 (option code 85: -2147483648 samples) is not shorter than the longest "
              "block of data file a.dat (30 data): no datum is left for the analysis");
  }
  EXPECT_EQ(merged_blocks(ds), (blocks{}));
  EXPECT_EQ(ds.nmdata_all, 0);
}

// A lag as long as the block leaves no datum; one shorter keeps one.
TEST(MergeFiles, TimeLagOfTheBlockLengthLeavesNoDatum) {
  for (const int32_t lag : {30, -30, 29, -29}) {
    SCOPED_TRACE(lag);
    logged run;
    option_state st = options(1, 2);
    st.rec.nlag_channel2 = lag;
    data_series ds = series_for(st);
    file_arrays fa = hourly(30, 2, {{1, 30}});
    if (std::abs(lag) == 30) {
      EXPECT_THROW(MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1), option_error);
    } else {
      MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
      EXPECT_EQ(merged_blocks(ds), (blocks{{1, 1}}));
    }
  }
}

TEST(MergeFiles, TimeLagOnTheSecondFileRepacksOnlyItsBlocks) {
  logged run("\n");
  option_state st = options(2, 2);
  st.rec.nlag_channel2 = 1;
  data_series ds = series_for(st);
  file_arrays f1 = hourly(30, 2, {{1, 30}});
  MERGE_DATA_FILE(run.ctx(), st, ds, f1, 1);
  EXPECT_EQ(run.console(), "");
  file_arrays f2 = hourly(30, 2, {{1, 30}}, 50.0, 1000.0);
  MERGE_DATA_FILE(run.ctx(), st, ds, f2, 2);
  EXPECT_EQ(run.console(), " stop time lag only for 1 series, nr_file:     2\n blank to continue or xxx to stop:  ");
  EXPECT_EQ(merged_blocks(ds), (blocks{{1, 29}, {30, 58}}));
  EXPECT_EQ(ds.nmdata_all, 58);
  EXPECT_EQ(ds.y(1, 1), 102.0f);  // file 1 paired once only
  EXPECT_EQ(ds.y(1, 2), 201.0f);
  EXPECT_EQ(ds.y(30, 1), 1002.0f);
  EXPECT_EQ(ds.y(30, 2), 2001.0f);
  EXPECT_DOUBLE_EQ(ds.thr(30), h0 + 51);
}

TEST(MergeFiles, TimeLagWithoutSlotTwoIsIgnored) {
  logged run;
  option_state st = options(1, 1);
  st.rec.nlag_channel2 = 2;
  data_series ds = series_for(st);
  file_arrays fa = hourly(30, 1, {{1, 30}});
  MERGE_DATA_FILE(run.ctx(), st, ds, fa, 1);
  EXPECT_EQ(ds.nmdata_all, 30);
  EXPECT_EQ(merged_blocks(ds), (blocks{{1, 30}}));
  EXPECT_EQ(run.console(), " time lag ignored, there is no channel slot 2, nlag_channel2:     2\n");
}

TEST(MergeEnd, ExtraChannelShifts) {
  struct row {
    int32_t shift;
    std::vector<float> expect;
  };
  const row rows[] = {
      {3, {1, 2, 3, 1, 2, 3, 4, 5, 6, 7}},
      {-2, {3, 4, 5, 6, 7, 8, 9, 10, 9, 10}},
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // The largest lags an option can give: nothing moves, nothing overflows.
      {2147483647, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {-2147483647 - 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.shift);
    logged run;
    option_state st = options(1, 1, 1);
    st.com.nlag_z_channels[0] = r.shift;
    data_series ds = series_for(st, 10);
    ds.nmdata_all = 10;
    for (int32_t i = 1; i <= 10; ++i) {
      ds.thr(i) = h0 + i;
      ds.z(1, i) = static_cast<float>(i);
    }
    MERGE_END(run.ctx(), st, ds);
    std::vector<float> z;
    for (int32_t i = 1; i <= 10; ++i) z.push_back(ds.z(1, i));
    EXPECT_EQ(z, r.expect);
  }
}

TEST(MergeEnd, JumpEpochs) {
  logged run;
  option_state st = options(1, 1);
  st.com.t_origin = h0;
  st.com.nmjumps_2 = 2;
  st.com.thr_jumps[0] = rel - 0;  // left relative by an eliminated interval: replaced
  st.com.thr_jumps[1] = rel - 5;
  st.com.thr_jumps[2] = h0 + 7;
  data_series ds = series_for(st, 10);
  ds.nmdata_all = 10;
  for (int32_t i = 1; i <= 10; ++i) ds.thr(i) = h0 + 2 * i;
  MERGE_END(run.ctx(), st, ds);
  EXPECT_DOUBLE_EQ(st.com.thr_jumps[0], h0 + 2);
  EXPECT_DOUBLE_EQ(st.com.thr_jumps[1], h0 + 5);
  EXPECT_DOUBLE_EQ(st.com.thr_jumps[2], h0 + 7);
  EXPECT_DOUBLE_EQ(st.com.thr_jumps[3], h0 + 20);
}

TEST(MergeEnd, JumpTableEnds) {
  struct row {
    int32_t nmjumps;
    bool stops;
  };
  for (const row r : {row{0, false}, row{20, false}, row{21, true}}) {
    SCOPED_TRACE(r.nmjumps);
    logged run;
    option_state st = options(1, 1);
    st.com.t_origin = h0;
    st.com.nmjumps_2 = r.nmjumps;
    // Jumps between the first and the last datum (one at an end of the
    // record or beyond would be left out after a question).
    for (int32_t j = 1; j <= std::min(r.nmjumps, 20); ++j)
      st.com.thr_jumps[static_cast<std::size_t>(j)] = h0 + j + 0.5;
    data_series ds = series_for(st, 30);
    ds.nmdata_all = 30;
    for (int32_t i = 1; i <= 30; ++i) ds.thr(i) = h0 + i;
    if (r.stops) {
      EXPECT_THROW(MERGE_END(run.ctx(), st, ds), planned_stop);
      EXPECT_NE(run.console().find(" 21 jumps were given; the jump table holds 20\n"), std::string::npos);
      continue;
    }
    MERGE_END(run.ctx(), st, ds);
    EXPECT_DOUBLE_EQ(st.com.thr_jumps[0], h0 + 1);
    EXPECT_DOUBLE_EQ(st.com.thr_jumps[static_cast<std::size_t>(r.nmjumps + 1)], h0 + 30);
    EXPECT_EQ(st.com.nmjumps_2, r.nmjumps);
  }
}

// The whole path after the reading, for two files: merge, windows and the
// hand-over to the analysis.
TEST(MergeFiles, TwoFilesIntoOneSeriesWithItsWindows) {
  logged run;
  option_state st = options(2, 1);
  data_series ds = series_for(st);
  file_arrays f1 = hourly(30, 1, {{1, 30}});
  file_arrays f2 = hourly(48, 1, {{1, 48}}, 100.0);
  MERGE_DATA_FILE(run.ctx(), st, ds, f1, 1);
  MERGE_DATA_FILE(run.ctx(), st, ds, f2, 2);
  MERGE_END(run.ctx(), st, ds);
  DATA_WINDOWS(run.ctx(), st, ds);
  EXPECT_EQ(ds.nmwindows, 4);
  EXPECT_EQ(ds.window(1, 3), 31);
  EXPECT_EQ(ds.window(3, 3), 2);
  EXPECT_DOUBLE_EQ(st.com.thr_jumps[0], h0);
  EXPECT_DOUBLE_EQ(st.com.thr_jumps[1], h0 + 147);
  const std::string log = run.log();
  EXPECT_NE(log.find("  2     100.0     147.0       0.0   2004.01.05.04   2004.01.07.03     3     4\n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace qor

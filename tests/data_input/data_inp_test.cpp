// The data input driver: a file through its reader or its cache, the
// listing lines, the cache written and read back, the synthetic series of
// the theoretical-signal mode, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "data_input/data_cache.hpp"
#include "data_input/data_inp.hpp"
#include "data_input/merge_files.hpp"
#include "shared/errors.hpp"
#include "shared/random.hpp"
#include "shared/text.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::h2004;
using test::hour_text;
using test::logged_run;
using test::marker_file;
using test::marker_record;

// A file in the native format: three data an hour apart, with a >TIME line before the third, which
// the cache test below finds as a second block.
const std::string native_file =
    "yyyymmdd hrmise\n"
    "20040101 000000 1.5 10\n"
    "20040101 010000 2.5 20\n"
    ">TIME 1.5\n"
    "20040101 020000 3.5 30\n";

// Options for a single data file. The name and the format word are blank-padded to the widths of
// 80 and 10 characters in which the option fields hold them.
option_state one_file(const std::string& name, const std::string& word) {
  option_state st;
  st.rec.nm_files = 1;
  st.rec.data_files[0] = pad(name, 80);
  st.rec.data_format_word = pad(word, 10);
  return st;
}

// True when some line of text begins with start; it is used for log lines that end with a running
// time.
bool has_line_starting(const std::string& text, const std::string& start) {
  for (const std::string& l : test::lines_of(text))
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

TEST(ReadDataFile, FormattedReadWritesTheCacheAndTheCacheReadsBack) {
  file_arrays formatted;
  {
    logged_run r;
    test::write_file("stat1.dat", native_file);
    option_state st = one_file("stat1.dat", "QOR");
    int32_t seed = 0;
    // The formatted read writes the cache stat1.unf beside the data file and logs both the input
    // and the output.
    READ_DATA_FILE(r.ctx(), st, 1, formatted, seed);
    const std::string log = r.log();
    EXPECT_NE(log.find(">input formatted data file: stat1.dat \n"), std::string::npos) << log;
    EXPECT_TRUE(has_line_starting(log, ">end formatted data input, time:"));
    EXPECT_NE(log.find(">output UNformatted data file: stat1.unf \n"), std::string::npos);
    EXPECT_TRUE(has_line_starting(log, ">end UNformatted output, time:"));
    // The formatted-input line also reaches the console, unlike the line of a cache read below.
    EXPECT_NE(r.console().find(">input formatted data file: stat1.dat \n"), std::string::npos);
    EXPECT_EQ(formatted.nmdata_file, 3);
    EXPECT_DOUBLE_EQ(st.com.t_origin, h2004);

    // The next run reads the cache: the same arrays.
    option_state again = one_file("stat1.dat", "UNF");
    again.rec.nm_inp_columns = 5;  // a cache carries its own dimensions
    again.rec.nmblocks_max = 7;
    again.rec.ind_filt_reuse = 1;
    file_arrays cached;
    logged_run r2;
    // Each logged_run has a folder of its own, so the cache written by the first run is copied
    // from its folder for the second run to read.
    std::filesystem::copy_file(r.dir.path() / "stat1.unf", "stat1.unf");
    READ_DATA_FILE(r2.ctx(), again, 1, cached, seed);
    EXPECT_EQ(cached.nmdata_file, 3);
    EXPECT_EQ(cached.nmdata_dim, 3);  // the cache holds the data of the file
    EXPECT_EQ(test::column_of(cached, 1), test::column_of(formatted, 1));
    EXPECT_EQ(test::column_of(cached, 2), test::column_of(formatted, 2));
    EXPECT_EQ(test::epochs_of(cached), test::epochs_of(formatted));
    EXPECT_EQ(test::itimes_of(cached), test::itimes_of(formatted));
    EXPECT_EQ(cached.block_table, formatted.block_table);
    EXPECT_EQ(cached.nmblocks_file, 2);
    // The cache read replaces the option values set above with those the cache holds: 2 columns,
    // its block-table size and its ind_filt_reuse.
    EXPECT_EQ(again.rec.nm_inp_columns, 2);
    EXPECT_EQ(again.rec.nmblocks_max, 2010);
    EXPECT_EQ(again.rec.ind_filt_reuse, 2);
    const std::string log2 = r2.log();
    EXPECT_NE(log2.find(">unformatted data file used: stat1.unf \n"), std::string::npos) << log2;
    EXPECT_TRUE(has_line_starting(log2, "> end UNformatted input, time:"));
    EXPECT_EQ(r2.console().find(">unformatted data file used:"), std::string::npos);  // run log only
  }
}

TEST(ReadDataFile, TestWavesAreInTheFormattedDataAndAddedAgainFromTheCache) {
  logged_run r;
  test::write_file("w.dat", native_file);
  option_state st = one_file("w.dat", "QOR");
  st.rec.nm_artif_w = 1;
  st.rec.amplit_artif_w[0] = 10.0;
  st.rec.wangv_artif_w[0] = 30.0;
  file_arrays fa;
  int32_t seed = 0;
  READ_DATA_FILE(r.ctx(), st, 1, fa, seed);
  EXPECT_EQ(st.rec.nm_artif_w, 0);   // added once, in the data and the cache
  // Datum 1 lies at the origin, so it gets 1.5 + 10 cos 0 = 11.5. Datum 2, an hour later, gets 10
  // cos 30 degrees.
  EXPECT_DOUBLE_EQ(fa.value(1, 1), 11.5);
  EXPECT_NEAR(fa.value(2, 1), 2.5 + 10.0 * std::cos(30.0 * std::numbers::pi / 180.0), 1e-12);

  option_state again = one_file("w.dat", "UNF");
  again.rec.nm_artif_w = 1;
  again.rec.amplit_artif_w[0] = 10.0;
  again.rec.wangv_artif_w[0] = 30.0;
  file_arrays cached;
  // The cache is read in the same folder, with the same wave given again.
  READ_DATA_FILE(r.ctx(), again, 1, cached, seed);
  EXPECT_DOUBLE_EQ(cached.value(1, 1), 21.5);  // the waves of this run come on top
  // Column 2 carries no wave in either read.
  EXPECT_DOUBLE_EQ(cached.value(1, 2), 10.0);
}

TEST(ReadDataFile, NoiseIsAddedOnACacheRead) {
  logged_run r;
  test::write_file("n.dat", native_file);
  option_state st = one_file("n.dat", "QOR");
  file_arrays fa;
  int32_t seed = 0;
  READ_DATA_FILE(r.ctx(), st, 1, fa, seed);
  option_state again = one_file("n.dat", "UNF");
  // The W-SIGMA noise of 0.5 is asked for on the cache read only.
  again.rec.nm_w_sigma_param = 1;
  again.rec.w_sigma_param[0] = 0.5;
  file_arrays cached;
  READ_DATA_FILE(r.ctx(), again, 1, cached, seed);
  random_state rs;
  // A random_state at its default start, applied to the formatted arrays, must reproduce the
  // cached columns: the cache read adds the same noise from the same start.
  RANDOM_MOD(rs, fa.file_values, fa.nmdata_dim, 2, 3, again.rec.w_sigma_param);
  EXPECT_EQ(test::column_of(cached, 1), test::column_of(fa, 1));
  EXPECT_EQ(test::column_of(cached, 2), test::column_of(fa, 2));
  // The noise changed the first value read.
  EXPECT_NE(cached.value(1, 1), 1.5);
}

TEST(ReadDataFile, TheoreticalSignalSeries) {
  struct row {
    int32_t nm_abs_grav_obs;
    double first;
  };
  // The series starts at thr_pred1 when there is no absolute gravity observation, and at the epoch
  // of the observation when there is one.
  const row rows[] = {{0, h2004}, {1, h2004 + 100.0}};
  for (const auto& rw : rows) {
    logged_run r;
    // The theoretical-signal mode never opens the named file, so it need not exist.
    option_state st = one_file("none.dat", "DAK");  // no such file: none is opened
    st.rec.ind_theosig = 1;
    // The series is expected to have 1000 data although nmdata_max is 500, and its arrays are
    // sized to hold them.
    st.rec.nmdata_max = 500;
    st.com.thr_pred1 = h2004;
    st.rec.nm_abs_grav_obs = rw.nm_abs_grav_obs;
    st.rec.abs_grav_obs = {{h2004 + 100.0, 9.8}};
    file_arrays fa;
    int32_t seed = 0;
    READ_DATA_FILE(r.ctx(), st, 1, fa, seed);
    EXPECT_EQ(fa.nmdata_file, 1000);
    EXPECT_GE(fa.nmdata_dim, 1000);
    EXPECT_EQ(test::blocks_of(fa), (std::vector<std::pair<int32_t, int32_t>>{{1, 1000}}));
    // The epochs step one hour each, and datum 1000 has the value 1000.
    EXPECT_DOUBLE_EQ(fa.thr(1), rw.first);
    EXPECT_DOUBLE_EQ(fa.thr(1000), rw.first + 999.0);
    EXPECT_DOUBLE_EQ(fa.value(1000, 1), 1000.0);
    // No cache and no formatted-input line are written for the made-up series.
    EXPECT_FALSE(std::filesystem::exists("none.unf"));
    EXPECT_EQ(r.log().find(">input formatted data file"), std::string::npos);
  }
}

TEST(ReadDataFile, FormatWordsThatReadNothingStop) {
  struct row {
    const char* word;
    const char* message;
  };
  // QUNF is not a reader word, though it ends in UNF; both words stop the run with a message on
  // the console.
  const row rows[] = {
      {"XYZ", " no reader for the data format word \"XYZ\" (data file s.dat)"},
      {"QUNF", " no reader for the data format word \"QUNF\" (data file s.dat)"},
  };
  for (const auto& rw : rows) {
    logged_run r;
    test::write_file("s.dat", native_file);
    option_state st = one_file("s.dat", rw.word);
    file_arrays fa;
    int32_t seed = 0;
    EXPECT_THROW(READ_DATA_FILE(r.ctx(), st, 1, fa, seed), planned_stop) << rw.word;
    EXPECT_NE(r.console().find(rw.message), std::string::npos) << r.console();
    EXPECT_NE(r.console().find("stop execution, time used:"), std::string::npos);
  }
}

TEST(ReadDataFile, ReaderOfFormatWord) {
  struct row {
    const char* word;
    const char* reader;
  };
  // Trailing blanks are ignored but a leading one is not. SANJUAN and JIRKA map to SAN and JIR,
  // and UNF, which stands for the cache, has no reader.
  const row rows[] = {{"DAK       ", "DAK"}, {"QOR", "QOR"},    {"TOLMA", "TOLMA"}, {"MAGNET", "MAGNET"},
                      {"SANJUAN", "SAN"},    {"JIRKA", "JIR"},  {"UNF", ""},        {" DAK", ""}};
  for (const auto& rw : rows) EXPECT_EQ(reader_of_format(rw.word), rw.reader) << rw.word;
}

TEST(ReadDataFile, MissingFilesAreRunTimeErrorsNamingThem) {
  struct row {
    const char* word;
    const char* name;
  };
  // The error names the file that was sought: the data file for a reader word, or for UNF the
  // cache name made from it.
  const row rows[] = {{"QOR", "missing.dat"}, {"UNF", "missing.unf"}};
  for (const auto& rw : rows) {
    logged_run r;
    option_state st = one_file("missing.dat", rw.word);
    file_arrays fa;
    int32_t seed = 0;
    try {
      READ_DATA_FILE(r.ctx(), st, 1, fa, seed);
      ADD_FAILURE() << rw.word;
    } catch (const io_error& e) {
      EXPECT_NE(std::string(e.what()).find(rw.name), std::string::npos) << e.what();
    }
  }
}

TEST(ReadDataFile, ACacheOlderThanItsDataFileIsAnnounced) {
  logged_run r("x\n");
  test::write_file("old.dat", native_file);
  option_state st = one_file("old.dat", "QOR");
  file_arrays fa;
  int32_t seed = 0;
  READ_DATA_FILE(r.ctx(), st, 1, fa, seed);
  // Unit 12 holds the cache written by the read. It is closed, and then the data file is dated 5
  // seconds after the cache, as if it had been changed since.
  CLOSE(r.ctx(), 12);  // the cache unit
  std::filesystem::last_write_time("old.dat", std::filesystem::last_write_time("old.unf") + std::chrono::seconds(5));
  option_state again = one_file("old.dat", "UNF");
  // The cache read finds the data file newer than its cache and stops the run with the two console
  // lines checked below.
  EXPECT_THROW(READ_DATA_FILE(r.ctx(), again, 1, fa, seed), planned_stop);
  EXPECT_NE(r.console().find(" the data file old.dat was changed after its cache old.unf was written"),
            std::string::npos)
      << r.console();
  EXPECT_NE(r.console().find(" the cache may not hold the present data:"), std::string::npos);
}

// The example station's data file: read, cached and read back, and its
// qor_out.dat read back by the native reader, all as the same data.
TEST(ReadDataFile, ExampleStationReadsCachesAndReadsBack) {
  logged_run r;
  std::filesystem::create_directories("data");
  std::filesystem::copy_file(std::filesystem::path(QOR_SOURCE_DIR) / "example" / "data" / "station.dat",
                             "data/station.dat");
  // The option names the file with a backslash; the file lies at data/station.dat, and its cache
  // is expected beside it as data/station.unf.
  option_state st = one_file("data\\station.dat", "DAK");
  file_arrays formatted, cached;
  int32_t seed = 0;
  READ_DATA_FILE(r.ctx(), st, 1, formatted, seed);
  EXPECT_EQ(formatted.nmdata_file, 1435);  // 60 days of hours less a gap of 5
  EXPECT_EQ(test::blocks_of(formatted), (std::vector<std::pair<int32_t, int32_t>>{{1, 487}, {488, 1435}}));
  EXPECT_TRUE(std::filesystem::exists("data/station.unf"));

  option_state again = one_file("data\\station.dat", "UNF");
  READ_DATA_FILE(r.ctx(), again, 1, cached, seed);
  EXPECT_EQ(test::column_of(cached, 1), test::column_of(formatted, 1));
  EXPECT_EQ(test::epochs_of(cached), test::epochs_of(formatted));
  EXPECT_EQ(cached.block_table, formatted.block_table);

  // The qor_out.dat written by the formatted read is read back by the native reader, with the same
  // epochs and blocks.
  test::read_result native = test::read_with(r, "QOR", r.written("qor_out.dat"));
  EXPECT_EQ(test::epochs_of(native.fa), test::epochs_of(formatted));
  EXPECT_EQ(test::blocks_of(native.fa), test::blocks_of(formatted));
  // qor_out.dat holds values with three decimals, so each value read back differs from the one
  // first read by at most half of 0.001, which is 5e-4.
  for (int32_t i = 1; i <= formatted.nmdata_file; ++i)
    for (int32_t c = 1; c <= 2; ++c) ASSERT_NEAR(native.fa.value(i, c), formatted.value(i, c), 5e-4) << i;
}

// The driver as a whole, up to the merge.
TEST(DataInp, SeveralFilesAreReadFromTheirCaches) {
  // Six console lines serve as input for the run. File a covers days 0 and 1, and file b covers
  // days 4 and 5.
  logged_run r("\n\n\n\n\n\n");
  std::string a, b;
  for (int h = 0; h < 48; ++h) a += marker_record(hour_text(h % 24, h / 24), {"1", "2"});
  for (int h = 0; h < 48; ++h) b += marker_record(hour_text(h % 24, 4 + h / 24), {"3", "4"});
  test::write_file("a.dat", marker_file(a));
  test::write_file("b.dat", marker_file(b));
  int32_t seed = 0;
  // The first reads write a.unf and b.unf, and the driver then reads them under a run log of its
  // own.
  for (const char* name : {"a.dat", "b.dat"}) {
    option_state st = one_file(name, "DAK");
    file_arrays fa;
    READ_DATA_FILE(r.ctx(), st, 1, fa, seed);
  }
  r.ctx().close_all();
  open_run_log(r.ctx(), "run2.dat ");
  // No format word is given; after DATA_INP it is expected to be UNF, blank-padded to 10.
  option_state st;
  st.rec.nm_files = 2;
  st.rec.data_files[0] = pad("a.dat", 80);
  st.rec.data_files[1] = pad("b.dat", 80);
  // Only the reading is checked, so a stop or a missing analysis file after it is accepted.
  try {
    (void)DATA_INP(r.ctx(), st);
  } catch (const planned_stop&) {
    // the steps after the reading may end the run ...
  } catch (const io_error&) {
    // ... or miss the files of the analysis in this folder
  }
  EXPECT_EQ(st.rec.data_format_word, "UNF       ");
  // Flushed so that run2.dat holds every line written so far.
  r.ctx().file(7).flush();
  const std::string log = test::read_file("run2.dat");
  EXPECT_NE(log.find(">unformatted data file used: a.unf \n"), std::string::npos) << log;
  EXPECT_NE(log.find(">unformatted data file used: b.unf \n"), std::string::npos);
  // Neither file was read through its reader.
  EXPECT_EQ(log.find(">input formatted data file"), std::string::npos);
  EXPECT_TRUE(has_line_starting(log, ">start data input, time:"));
}

// One file gives the series its own data count; the options keep
// nmdata_max.  The block table keeps the size of the option.
TEST(DataInp, OneFileSizesTheSeriesForItsData) {
  logged_run r("\n\n\n\n\n\n");
  std::string a;
  for (int h = 0; h < 48; ++h) a += marker_record(hour_text(h % 24, h / 24), {"1", "2"});
  test::write_file("one.dat", marker_file(a));
  option_state st = one_file("one.dat", "DAK");
  st.rec.nm_channels = 2;
  // channel(2, 1) = 2 gives slot 2 of file 1 the second column of its data.
  st.rec.channel(2, 1) = 2;
  const data_series ds = DATA_INP(r.ctx(), st);
  // The series is sized for the 48 data of its one file, while the option nmdata_max keeps 60000.
  EXPECT_EQ(ds.nmdata_all, 48);
  EXPECT_EQ(ds.nmdata_max, 48);
  EXPECT_EQ(ds.yobs.size(), 2U * 48U);
  EXPECT_EQ(ds.thr_data.size(), 48U);
  EXPECT_EQ(ds.nmblocks_dim, st.rec.nmblocks_max);
  EXPECT_EQ(st.rec.nmdata_max, 60000);
  // The second column of the last datum is 2, held as a float.
  EXPECT_EQ(ds.y(48, 2), 2.0F);
}

// A file without data writes no cache: a cache of the same name written
// before stays as it was (here from the earlier data of the file).
TEST(DataInp, AFileWithoutDataStopsWithItsName) {
  logged_run r;
  // The data file first holds data, so this first read writes empty.unf; after that the file is
  // rewritten with a header and a * line only.
  test::write_file("empty.dat", native_file);
  {
    file_arrays fa;
    int32_t seed = 0;
    option_state first = one_file("empty.dat", "QOR");
    READ_DATA_FILE(r.ctx(), first, 1, fa, seed);
  }
  const std::string earlier_cache = r.written("empty.unf");
  ASSERT_FALSE(earlier_cache.empty());
  test::write_file("empty.dat", "yyyymmdd hrmise\n* nothing\n");
  option_state st = one_file("empty.dat", "QOR");
  EXPECT_THROW(DATA_INP(r.ctx(), st), planned_stop);
  EXPECT_NE(r.console().find("no data were read from the data file empty.dat"), std::string::npos) << r.console();
  EXPECT_NE(r.console().find("stop execution, time used:"), std::string::npos);
  const std::string console = r.console();
  const std::string written = ">output UNformatted data file: empty.unf";
  EXPECT_EQ(console.find(written, console.find(written) + 1), std::string::npos) << "written once, by the first read";
  // The earlier cache is kept byte for byte.
  EXPECT_EQ(r.written("empty.unf"), earlier_cache);
}

TEST(DataInp, CachesWithMoreDataThanTheSeriesHoldsStop) {
  logged_run r;
  std::string a;
  for (int h = 0; h < 30; ++h) a += marker_record(hour_text(h % 24, h / 24), {"1", "2"});
  test::write_file("big.dat", marker_file(a));
  option_state first = one_file("big.dat", "DAK");
  file_arrays fa;
  int32_t seed = 0;
  READ_DATA_FILE(r.ctx(), first, 1, fa, seed);
  option_state st = one_file("big.dat", "UNF");
  st.rec.nmdata_max = 20;  // the cache holds 30 data
  EXPECT_THROW(DATA_INP(r.ctx(), st), planned_stop);
  // The merge refuses the file with a message that names it and the limit.
  const std::string console = r.console();
  // The message is looked for only after the cache input ends, so the refusal, not the read, must
  // name big.dat and 20.
  const std::string after = console.substr(console.find("> end UNformatted input"));
  EXPECT_NE(after.find("big.dat"), std::string::npos) << console;
  EXPECT_NE(after.find("20"), std::string::npos) << console;
  EXPECT_NE(console.find("stop execution, time used:"), std::string::npos);
}

// Several caches read straight into the series give, bit for bit, the
// series that the reading arrays and the merge of each file give: two
// channel slots (the second scaled by the factor of its file), an extra
// channel, the channel combination, the noise of W-SIGMA and a test wave
// added to column 1, the epochs, time corrections and blocks.
TEST(DataInp, CachesReadIntoTheSeriesGiveTheSeriesOfTheMerge) {
  logged_run r("\n\n\n\n\n\n\n\n\n\n\n\n");
  std::string a, b;
  // File a has 72 hourly data over three days, with three columns each.
  for (int h = 0; h < 72; ++h)
    a += marker_record(hour_text(h % 24, h / 24), {std::to_string(100 + 3 * h) + ".125", std::to_string(h % 7) + ".5",
                                                   std::to_string(-h) + ".25"});
  // File b leaves out hour 20, which gives 49 data in two blocks, from day 5 on.
  for (int h = 0; h < 50; ++h)
    if (h != 20)  // a gap: two blocks
      b += marker_record(hour_text(h % 24, 5 + h / 24),
                         {std::to_string(200 - h) + ".75", std::to_string(h % 5) + ".25", std::to_string(2 * h) + ".5"});
  test::write_file("a.dat", marker_file(a));
  test::write_file("b.dat", marker_file(b));
  int32_t seed = 0;
  // Caches with three columns each, written by formatted reads of both files.
  for (const char* name : {"a.dat", "b.dat"}) {
    option_state st = one_file(name, "DAK");
    st.rec.nm_inp_columns = 3;
    file_arrays fa;
    READ_DATA_FILE(r.ctx(), st, 1, fa, seed);
  }

  option_state opts;
  opts.rec.nm_files = 2;
  opts.rec.data_files[0] = pad("a.dat", 80);
  opts.rec.data_files[1] = pad("b.dat", 80);
  opts.rec.data_format_word = pad("UNF", 10);
  opts.rec.nmdata_max = 1000;
  opts.rec.nm_channels = 2;
  // Both files map columns 1 and 2 to the two slots and column 3 to the one extra channel.
  for (int f = 1; f <= 2; ++f) {
    opts.rec.channel(1, f) = 1;
    opts.rec.channel(2, f) = 2;
    opts.com.z_channel(1, f) = 3;
  }
  // factor_file is indexed from zero, so 0.1 scales the second file.
  opts.rec.factor_file[1] = 0.1;
  opts.com.nm_z_channels = 1;
  opts.rec.channel_combination = {2.0, 0.5, 0.25, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  opts.rec.nm_w_sigma_param = 1;
  opts.rec.w_sigma_param[0] = 0.5;
  opts.rec.nm_artif_w = 1;
  opts.rec.wangv_artif_w[0] = 28.984;
  opts.rec.amplit_artif_w[0] = 10.0;

  // The random state is saved and then restored before the second path, so that both paths add the
  // same noise.
  const random_state start = r.ctx().random;
  // Each path gets its own copy of the options, since a read changes them (an earlier test sees
  // nm_artif_w set to 0).
  option_state st_place = opts;
  const data_series placed = DATA_INP(r.ctx(), st_place);

  r.ctx().random = start;
  option_state st = opts;
  data_series merged;
  // The merge path is allocated with the data count of the placed series.
  merged.allocate(placed.nmdata_max, 2, std::max<int32_t>(st.rec.nmblocks_max, 1), 2, 1);
  // The reads of the merge path get a thinning seed of their own, starting from 0.
  int32_t thin_seed = 0;
  for (int32_t f = 1; f <= 2; ++f) {
    file_arrays fa;
    READ_DATA_FILE(r.ctx(), st, f, fa, thin_seed);
    MERGE_DATA_FILE(r.ctx(), st, merged, fa, f);
  }
  MERGE_END(r.ctx(), st, merged);

  // 72 data of file a and 49 of file b.
  ASSERT_EQ(placed.nmdata_all, 72 + 49);
  ASSERT_EQ(placed.nmdata_max, 72 + 49);
  EXPECT_EQ(placed.nmdata_all, merged.nmdata_all);
  EXPECT_EQ(placed.nmblocks, merged.nmblocks);
  // The series are compared whole with ==, bit for bit.
  EXPECT_TRUE(placed.yobs == merged.yobs);
  EXPECT_TRUE(placed.zobs == merged.zobs);
  EXPECT_TRUE(placed.thr_data == merged.thr_data);
  EXPECT_TRUE(placed.itime_corr == merged.itime_corr);
  EXPECT_EQ(placed.block_windows, merged.block_windows);
  EXPECT_EQ(placed.file_blocks, merged.file_blocks);
  EXPECT_EQ(st_place.com.t_origin, st.com.t_origin);
  // The noise and the test wave reached column 1, the combination column 2.
  EXPECT_NE(placed.y(1, 1), 100.125F);
  EXPECT_GT(placed.y(2, 2), 45.0F);  // 0.5 * (103.125 + noise + wave) + 0.25 * 1.5
  EXPECT_LT(placed.y(2, 2), 60.0F);
  EXPECT_GT(placed.y(73, 2), 9.0F);  // 0.1 * (0.5 * (200.75 + noise + wave) + 0.25 * 0.25)
  EXPECT_LT(placed.y(73, 2), 11.0F);
}

}  // namespace
}  // namespace qor

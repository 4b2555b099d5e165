// The cross-channel files and normal_out.unf: layouts against gfortran 12,
// the keys of the regression modes, the walk of a time segment across
// blocks, and the round trip of the normalisation file through its reader.

#include "results/cross_channel_files.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "outdelka_files_support.hpp"
#include "results/outdelka_files.hpp"

namespace qor {
namespace {

using test::files_run;
using test::lines_of;
using test::out_file;
using test::read_file;
using test::temp_folder;

// Modes 0 and 1 use cross_chann, mode 2 cross_tv_gta, and modes 3 and 4 cross_sv_gta. The channel
// is appended as two digits, and every name ends in a blank.
TEST(CrossChannelLines, FileNames) {
  struct {
    int32_t mode, channel;
    const char* name;
  } rows[] = {
      {0, 2, "cross_chann_02.dat "}, {1, 3, "cross_chann_03.dat "}, {2, 2, "cross_tv_gta02.dat "},
      {3, 2, "cross_sv_gta02.dat "}, {4, 3, "cross_sv_gta03.dat "},
  };
  for (const auto& r : rows) EXPECT_EQ(cross_channel_file_name(r.mode, r.channel), r.name) << r.mode;
}

// Unset second coefficient, its MSD and the modulus default to 0, so single-coefficient sets need
// only b1 and m1.
regression_set_result set_of(int32_t s, double b1, double m1, double b2 = 0.0, double m2 = 0.0, double b = 0.0) {
  regression_set_result r;
  r.set = s;
  r.b1 = b1, r.m1 = m1, r.b2 = b2, r.m2 = m2, r.b = b;
  return r;
}

// Expected texts written by gfortran 12 (tests/results/gfortran/outdelka_files_cases.f90).
TEST(CrossChannelLines, AgainstGfortran) {
  // 0.279508497 is the modulus sqrt(0.25^2 + 0.125^2). With 2 the set yields three triples (b1,
  // b2, modulus); with 1 it yields b1 only.
  const auto three = cross_triples_of(set_of(1, 0.25, 0.01, -0.125, 0.02, 0.279508497), 2);
  const auto one = cross_triples_of(set_of(1, 0.25, 0.01), 1);
  ASSERT_EQ(three.size(), 3u);
  ASSERT_EQ(one.size(), 1u);
  struct row {
    const char* what;
    std::string got;
    const char* expected;
  } rows[] = {
      {"heads, three coefficients", cross_channel_heads(0, 3) + "\n",
       "   freq      b1  inf_b1  sup_b1      b2  inf_b2  sup_b2      b3  inf_b3  sup_b3                              "
       "                               \n"},
      {"heads, segments", cross_channel_heads(2, 1) + "\n",
       "   date1  date2     tdays        b1    inf_b1    sup_b1                                                        "
       "                             \n"},
      {"frequency row", cross_row_freq(1.0, three),
       "    1.0   0.250   0.230   0.270  -0.125  -0.164  -0.086   0.280   0.260   0.299\n"},
      {"date row", cross_row_date({2003, 1, 1, 0, 30, 0}, 4.5, one),
       "20030101 003000      4.50     0.250     0.230     0.270\n"},
      {"group row", cross_row_group(14, one), "     14   0.250   0.230   0.270\n"},
  };
  // Limits are value -/+ 1.96 * msd: 0.25 -/+ 0.0196 gives 0.230 and 0.270, and -0.125 -/+ 0.0392
  // gives -0.164 and -0.086.
  for (const row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;
  EXPECT_EQ(cross_channel_heads(3, 1).substr(0, 7), " months");
  EXPECT_EQ(cross_channel_heads(4, 1).substr(0, 7), " d-week");
  // Head lines are padded to 140 characters whatever their mode.
  EXPECT_EQ(cross_channel_heads(1, 1).size(), 140u);
}

TEST(CrossChannelLines, LimitsInSinglePrecision) {
  const cross_triple t = cross_triple_of(0.5, 0.1);
  // 1.96 is taken as a float and widened, and the limit is rounded to float, so the expected
  // values must be built the same way.
  EXPECT_EQ(t.inf, static_cast<float>(0.5 - static_cast<double>(1.96F) * 0.1));
  EXPECT_EQ(t.sup, static_cast<float>(0.5 + static_cast<double>(1.96F) * 0.1));
  // The modulus takes the MSD of b1.
  const auto v = cross_triples_of(set_of(1, 3.0, 0.5, 4.0, 0.25, 5.0), 2);
  // The modulus limits use m1: 5 -/+ 1.96 * 0.5, not m2.
  EXPECT_EQ(v[2].value, 5.0);
  EXPECT_EQ(v[2].inf, static_cast<float>(5.0 - static_cast<double>(1.96F) * 0.5));
}

// Hourly data from the origin 2003-01-06 00:00, six windows of 24 data;
// block 1 holds windows 1-2, block 2 none, block 3 windows 3-6, one day
// later.  Regression segments: windows 1-4 and 5-6.
struct cross_run : files_run {
  cross_run() {
    ds.allocate(144, 1, 3, 1, 0);
    ds.allocate_windows(6);
    ds.nmwindows = 6;
    // The data after datum 48 are shifted one day later. This leaves a gap of 24 hours between
    // windows 2 and 3.
    for (int32_t i = 1; i <= 144; ++i) ds.thr(i) = 903000.0 + (i - 1) + (i > 48 ? 24.0 : 0.0);
    for (int32_t w = 1; w <= 6; ++w) {
      ds.window(1, w) = 24 * (w - 1) + 1;
      ds.window(2, w) = 24 * w;
      ds.window(3, w) = 1;
    }
    ds.nmblocks = 3;
    ds.block(1, 1) = 1, ds.block(2, 1) = 2;
    // Block 2 runs from window 3 to window 2, so it holds no window.
    ds.block(1, 2) = 3, ds.block(2, 2) = 2;
    ds.block(1, 3) = 3, ds.block(2, 3) = 6;
    a.segment_windows[0] = {1, 4};
    a.segment_windows[1] = {5, 6};
    st.rec.ind_regression = 1;
    st.rec.nmomegas = 2;
    // Band frequencies in degrees per hour; the rows print them over 15 as 1.0 and 2.0 cycles per
    // day.
    st.rec.freq_bands[0] = 15.0;
    st.rec.freq_bands[1] = 30.0;
    // Printed with no decimals as "1235.".
    sol.aic_global = 1234.56;
  }
  // The regression tables of pass `pass` for slots 2 .. last with `sets` sets each.
  void regression_pass(int32_t pass, int32_t nm_iter, int32_t last, int32_t sets) {
    outdelka_context oc = context(outdelka_stage::regression_tables, pass, nm_iter);
    for (int32_t c = 2; c <= last; ++c) {
      regression_channel_result ch;
      ch.channel = c;
      for (int32_t s = 1; s <= sets; ++s) ch.sets.push_back(set_of(s, 0.25, 0.01, -0.125, 0.02, 0.279508497));
      oc.regression.push_back(ch);
    }
    WRITE_CROSS_CHANNEL_FILES(ctx, oc);
  }
};

// The rows after the heads, the explanatory block, the AIC line and the
// heads again.
std::vector<std::string> rows_of(const std::string& name) {
  const auto lines = lines_of(out_file(name));
  EXPECT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[5], "criterion AIC (Akaike):    1235.");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], lines[0]);
  return std::vector<std::string>(lines.begin() + 8, lines.end());
}

TEST(CrossChannelFiles, BandsTwoCoefficientsFourSlots) {
  temp_folder dir;
  {
    cross_run r;
    // Mode 2 gives the three coefficients b1, b2 and the modulus per row.
    r.st.rec.ind_regression = 2;
    r.regression_pass(0, 1, 4, 2);  // not the last regular pass: nothing
    EXPECT_FALSE(std::filesystem::exists("out/cross_chann_02.dat"));
    r.regression_pass(1, 1, 4, 2);
    r.ctx.close_all();
  }
  EXPECT_FALSE(std::filesystem::exists("out/cross_chann_04.dat"));
  const auto lines = lines_of(out_file("cross_chann_02.dat"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 140u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "input file:");
  EXPECT_EQ(lines[4].substr(0, 30), "coefficients and their limits ");
  const auto rows = rows_of("cross_chann_02.dat");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "    1.0   0.250   0.230   0.270  -0.125  -0.164  -0.086   0.280   0.260   0.299");
  EXPECT_EQ(rows[1].substr(0, 7), "    2.0");
  EXPECT_EQ(rows_of("cross_chann_03.dat").size(), 2u);
}

// With z on, a row 0.0 comes first. It holds the unknown just before nrx_zpol_first (0-based index
// 7): 0.5 -/+ 1.96 * 0.1 = 0.304 and 0.696. The single set is repeated for both bands.
TEST(CrossChannelFiles, ZeroLineUnknownFirstAndOneSetForAllBands) {
  temp_folder dir;
  {
    cross_run r;
    r.st.com.mode_regr_segments = 1;
    r.st.com.ind_z = 1;
    r.lay.nrx_zpol_first = 9;
    r.sol.xunkn.assign(10, 0.0);
    r.sol.msd_unkn.assign(10, 0.0);
    r.sol.xunkn[7] = 0.5;
    r.sol.msd_unkn[7] = 0.1;
    r.regression_pass(0, 0, 2, 1);
    r.ctx.close_all();
  }
  const auto rows = rows_of("cross_chann_02.dat");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "    0.0   0.500   0.304   0.696");
  EXPECT_EQ(rows[1], "    1.0   0.250   0.230   0.270");
  EXPECT_EQ(rows[2], "    2.0   0.250   0.230   0.270");
}

// With opt_c88, both rows of a segment carry its middle day. Segment 1 spans 0 to 119 h, so (0 +
// 119 / 24) / 2 = 2.48; segment 2 spans 120 to 167 h, giving 5.98.
TEST(CrossChannelFiles, SegmentsWithTheMiddleDay) {
  temp_folder dir;
  {
    cross_run r;
    r.st.com.mode_regr_segments = 2;
    r.st.com.opt_c88 = 1;
    r.regression_pass(0, 0, 2, 2);
    r.ctx.close_all();
  }
  const auto rows = rows_of("cross_tv_gta02.dat");
  const std::vector<std::string> expected = {
      "",
      "20030106 000000      2.48     0.250     0.230     0.270",
      "20030110 230000      2.48     0.250     0.230     0.270",
      "",
      "20030111 000000      5.98     0.250     0.230     0.270",
      "20030112 230000      5.98     0.250     0.230     0.270",
  };
  EXPECT_EQ(rows, expected);
}

// Without opt_c88, each row carries its own time in days. Segment 1 is split where its windows
// change block: 0 to 47 h (0.00, 1.96) and 72 to 119 h (3.00, 4.96).
TEST(CrossChannelFiles, SegmentFollowedAcrossBlocks) {
  temp_folder dir;
  {
    cross_run r;
    r.st.com.mode_regr_segments = 2;
    r.st.com.opt_c88 = 0;
    r.regression_pass(0, 0, 2, 2);
    r.ctx.close_all();
  }
  const auto rows = rows_of("cross_tv_gta02.dat");
  // Segment 1 crosses from block 1 to block 3 (block 2 holds no window).
  const std::vector<std::string> expected = {
      "",
      "20030106 000000      0.00     0.250     0.230     0.270",
      "20030107 230000      1.96     0.250     0.230     0.270",
      "",
      "20030109 000000      3.00     0.250     0.230     0.270",
      "20030110 230000      4.96     0.250     0.230     0.270",
      "",
      "20030111 000000      5.00     0.250     0.230     0.270",
      "20030112 230000      6.96     0.250     0.230     0.270",
  };
  EXPECT_EQ(rows, expected);
}

TEST(CrossChannelFiles, MonthAndWeekdayGroups) {
  struct {
    int32_t mode;
    const char* last_of_first_group;
  } cases[] = {{3, "     14"}, {4, "      9"}};
  for (const auto& c : cases) {
    temp_folder dir;
    {
      cross_run r;
      r.st.com.mode_regr_segments = c.mode;
      // The first group wraps from 11 to 2. Its last row is printed as 2 + 12 = 14 for months and
      // 2 + 7 = 9 for weekdays.
      r.st.com.regr_group_first[0] = 11, r.st.com.regr_group_last[0] = 2;
      r.st.com.regr_group_first[1] = 3, r.st.com.regr_group_last[1] = 5;
      r.regression_pass(0, 0, 2, 2);
      r.ctx.close_all();
    }
    const auto lines = lines_of(out_file("cross_sv_gta02.dat"));
    EXPECT_EQ(lines[0].substr(0, 7), c.mode == 3 ? " months" : " d-week");
    const auto rows = rows_of("cross_sv_gta02.dat");
    ASSERT_EQ(rows.size(), 6u) << c.mode;
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[1], "     11   0.250   0.230   0.270");
    EXPECT_EQ(rows[2].substr(0, 7), c.last_of_first_group) << c.mode;
    EXPECT_EQ(rows[3], "");
    EXPECT_EQ(rows[4].substr(0, 7), "      3");
    EXPECT_EQ(rows[5].substr(0, 7), "      5");
  }
}

// ---- normal_out.unf ----

struct normal_run : files_run {
  normal_run() {
    // (w + 1) / 2 puts waves 1-5 in groups 1, 1, 2, 2 and 3; wave 6 stays in group 0.
    for (int32_t w = 1; w <= 5; ++w) a.waves.group_of_wave[static_cast<std::size_t>(w - 1)] = (w + 1) / 2;
    a.groups.nmgroups = 3;
    sol.xunkn = {9.0, 9.0, 9.0, 9.0, 9.0, 9.0};  // the estimates: not what the file keeps
  }
  void normalisation(int32_t pass, int32_t nm_iter) {
    outdelka_context oc = context(outdelka_stage::normalisation, pass, nm_iter);
    // Group 2 corrected a priori: its rotation pair.
    oc.normal_pairs = {1.1, -0.1, 0.9, 0.05, 1.0, 0.0};
    WRITE_CROSS_CHANNEL_FILES(ctx, oc);
  }
};

TEST(NormalOut, RoundTripThroughTheReader) {
  temp_folder dir;
  {
    normal_run r;
    r.normalisation(0, 1);
    // Pass 0 of a one-iteration run is not the last regular pass, so the file is not written until
    // pass 1.
    EXPECT_FALSE(std::filesystem::exists("out/normal_out.unf"));
    r.normalisation(1, 1);
    r.ctx.close_all();
  }
  std::filesystem::copy_file("out/normal_out.unf", "out/normal.unf");
  files_run reader;
  reader.st.rec.ind_normalization = 1;
  analysis_setup a;
  read_normal_unf(reader.ctx, reader.st, a);
  // The wave list is written at its full default dimension, not at the five waves set.
  EXPECT_EQ(a.nmtides_norm, nmwaves_dim_default);
  EXPECT_EQ(a.nmgroups_norm, 3);
  ASSERT_EQ(a.waves.rotgroup_of_wave.size(), static_cast<std::size_t>(nmwaves_dim_default));
  EXPECT_EQ(std::vector<int32_t>(a.waves.rotgroup_of_wave.begin(), a.waves.rotgroup_of_wave.begin() + 6),
            (std::vector<int32_t>{1, 1, 2, 2, 3, 0}));
  ASSERT_EQ(a.ts.rot_groups.size(), 3u);
  EXPECT_EQ(a.ts.rot_groups[0], (std::array<double, 2>{1.1, -0.1}));
  EXPECT_EQ(a.ts.rot_groups[1], (std::array<double, 2>{0.9, 0.05}));
  EXPECT_EQ(a.ts.rot_groups[2], (std::array<double, 2>{1.0, 0.0}));
}

TEST(NormalOut, WithoutGroupsTheSecondRecordHoldsTheWaveGroupsOnly) {
  temp_folder dir;
  {
    normal_run r;
    r.a.groups.nmgroups = 0;
    r.normalisation(0, 0);
    r.ctx.close_all();
  }
  const std::string bytes = read_file("out/normal_out.unf");
  const auto int_at = [&](std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  const int32_t dim = nmwaves_dim_default;
  // Two records, each framed by 4-byte length markers before and after, in the layout of
  // sequential unformatted Fortran files. The first record holds the dimension and the group
  // count; the second holds a group number per wave.
  ASSERT_EQ(bytes.size(), 16u + 8u + 4u * static_cast<std::size_t>(dim));
  EXPECT_EQ(int_at(0), 8);
  EXPECT_EQ(int_at(4), dim);
  EXPECT_EQ(int_at(8), 0);
  EXPECT_EQ(int_at(12), 8);
  EXPECT_EQ(int_at(16), 4 * dim);
  EXPECT_EQ(int_at(20), 1);
  // The fifth wave's group, 3, lies 4 * 4 bytes after the first one's.
  EXPECT_EQ(int_at(20 + 4 * 4), 3);
  EXPECT_EQ(int_at(20 + 4 * static_cast<std::size_t>(dim)), 4 * dim);
}

TEST(NormalOut, NotWrittenWithNormalisationWeightsOrSegments) {
  struct {
    const char* what;
    int32_t ind_normalization, tvseg_length, pass, nm_iter;
  } cases[] = {
      {"normalisation by normal.unf", 1, 0, 1, 1},
      {"weighted pass", -1, 0, 2, 1},
      {"segments", -1, 5, 1, 1},
      {"earlier pass", -1, 0, 0, 1},
  };
  // No case writes the file: the normalisation comes from normal.unf, it is the weighted pass,
  // segments are set, or the pass is not the last regular one.
  for (const auto& c : cases) {
    temp_folder dir;
    {
      normal_run r;
      r.st.rec.ind_normalization = c.ind_normalization;
      r.st.rec.tvseg_length = c.tvseg_length;
      r.normalisation(c.pass, c.nm_iter);
      r.ctx.close_all();
    }
    EXPECT_FALSE(std::filesystem::exists("out/normal_out.unf")) << c.what;
  }
}

}  // namespace
}  // namespace qor

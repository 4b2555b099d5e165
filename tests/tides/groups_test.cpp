// GROUPS: group lines by wave numbers and frequencies, nearest filters,
// degree-3 groups, added groups, missing variants and faulty lines.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"
#include "tides/groups.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::temp_folder;

// A wave list of 14 catalogue waves (ascending speeds) and two added waves.
struct wave_def { double speed; const char* name; int kdeg; };
const wave_def wave_defs[] = {
    {0.0, "M0S0", 2},         {0.0, "", 4},           {0.0410667, "SA", 2},   {0.5443747, "MM", 2},
    {1.0980330, "MF", 2},     {13.3986609, "Q1", 2},  {13.9361874, "", 3},    {13.9430356, "O1", 2},
    {14.9589314, "P1", 2},    {15.0410686, "K1", 2},  {28.4397295, "N2", 2},  {28.9841042, "M2", 2},
    {30.0000000, "S2", 2},    {43.4761563, "M3", 3},  {22.5, "NT1", 6},       {44.0251729, "MK3", 3},
};

struct groups_fixture {
  explicit groups_fixture(const std::string& groups_inp, const std::string& answers = "", int32_t nmgroups_max = 180)
      : f(answers), groups(nmgroups_max) {
    test::write_file("groups.inp", groups_inp);
    int n = 0;
    for (const auto& w : wave_defs) {
      ++n;
      waves.wangv_waves[n - 1] = w.speed;
      waves.name_waves[n - 1] = (std::string(w.name) + "    ").substr(0, 4);
      waves.kdeg_waves[n - 1] = w.kdeg;
    }
    waves.nmwaves = n;
    ts.nm_added_groups = 2;
    ts.freq_bands = {15, 30, 45, 60, 75, 90};
    ts.nmomegas = 6;
    ts.variants_grouping = {0, 0, 0, 0, 0, 0, 0};
    open_run_log(f.ctx, "analysis99.dat");
  }
  void run() { GROUPS(f.ctx, ts, waves, groups); }
  std::string log() {
    f.ctx.close_all();
    return test::read_file("analysis99.dat");
  }
  int group(int n) const { return waves.group_of_wave[static_cast<std::size_t>(n - 1)]; }
  std::string name(int g) const { return groups.name_groups[static_cast<std::size_t>(g - 1)]; }
  int filt(int g) const { return groups.filt_of_group[static_cast<std::size_t>(g - 1)]; }

  temp_folder dir;
  console_fixture f;
  tide_settings ts;
  wave_table waves;
  group_table groups;
};

const char* variants_file =
    "* grouping variants for the tests\n"
    "LP 1\n"
    "  1 12 SGQ1\n"
    "endvariant\n"
    "LP 2\n"
    "  0.001000  0.010000  SA\n"
    "  0.030000  0.500000  MM\n"
    "endvariant\n"
    "D,SD 2\n"
    "  0.500001  1.470000  K1\n"
    "  1.470001  2.450000  M2\n"
    "endvariant\n"
    "D,SD 3\n"
    "  0.880000  0.940000  O1\n"
    "  0.900000  2.100000  MID\n"
    "\n"
    "  12 M2\n"
    "  1.0 2.0 X\n"
    "  grp 10 11 NAME\n"
    "endvariant\n"
    "TD 2\n"
    "  2.450001  3.380000  M3\n"
    "endvariant\n"
    "POT3 1\n"
    "  0.500001  1.470000  D3\n"
    "endvariant\n";

TEST(Groups, WaveNumbersFrequenciesAndNames) {
  groups_fixture g(variants_file, "\n\n\n");  // the questions of the three overlaps
  g.ts.variants_grouping = {0, 3, 0, 0, 0, 0, 0};
  g.run();
  ASSERT_EQ(g.groups.nmgroups, 5 + 2);
  // 0.88-0.94 cpd: waves 6 to 8 (Q1, the degree-3 wave, O1).
  EXPECT_EQ(g.name(1), "O1  ");
  EXPECT_EQ(g.name(2), "MID ");
  EXPECT_EQ(g.name(3), "M2  ");
  EXPECT_EQ(g.name(4), "X   ");
  EXPECT_EQ(g.name(5), "NAME");
  // A later line takes its waves: the last group that names a wave keeps
  // it, each such overlap is told, and a group's range is that of the
  // waves it holds (O1 keeps Q1 alone).
  const int expect[] = {4, 4, 0, 0, 0, 1, 2, 2, 2, 5, 5, 3, 2, 0, 6, 7};
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(g.group(n), expect[n - 1]) << "wave " << n;
  EXPECT_FLOAT_EQ(g.groups.freq_groups[0][0], 13.3986609f);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[0][1], 13.3986609f);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[1][0], 13.9361874f);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[1][1], 30.0f);
  const std::string log = g.log();
  for (const char* msg : {"groups.inp, line 15: the group MID takes 2 waves of the group O1 (line 14): the groups overlap",
                          "groups.inp, line 17: the group M2 takes 1 wave of the group MID (line 15): the groups overlap",
                          "groups.inp, line 19: the group NAME takes 2 waves of the group MID (line 15): the groups "
                          "overlap"})
    EXPECT_NE(log.find(std::string(msg) + "\n blank to continue or xxx to stop:"), std::string::npos) << log;
  EXPECT_EQ(g.waves.nrwfirst_allw, 1);
  EXPECT_EQ(g.waves.nrwlast_allw, 16);
  // The MID group is centred at 22.5 deg/h, halfway between 15 and 30: the
  // lower band wins.
  EXPECT_EQ(g.filt(2), 1);
  EXPECT_EQ(g.filt(3), 2);
  EXPECT_EQ(g.filt(1), 1);
  // Added groups: NT1 (22.5 deg/h) gets the band nearest 30, MK3 the one at 45.
  EXPECT_EQ(g.name(6), "NT1 ");
  EXPECT_EQ(g.filt(6), 2);
  EXPECT_EQ(g.name(7), "MK3 ");
  EXPECT_EQ(g.filt(7), 3);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[5][0], 22.5f);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[5][1], 22.5f);
}

TEST(Groups, OneToTwelveTakesTheFirstTwelveWaves) {
  groups_fixture g(variants_file);
  g.ts.variants_grouping = {1, 0, 0, 0, 0, 0, 0};
  g.run();
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(g.group(n), 1) << n;
  EXPECT_EQ(g.group(13), 0);
  EXPECT_EQ(g.name(1), "SGQ1");
  EXPECT_FLOAT_EQ(g.groups.freq_groups[0][0], 0.0f);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[0][1], 28.9841042f);
}

TEST(Groups, ZOptionsLeaveTheSlowestLongPeriodGroupsWithoutFilter) {
  for (int ind_z : {0, 1}) {
    groups_fixture g(variants_file);
    g.ts.variants_grouping = {2, 0, 0, 0, 0, 0, 0};
    g.ts.ind_z = ind_z;
    g.run();
    ASSERT_GE(g.groups.nmgroups, 2);
    EXPECT_EQ(g.name(1), "SA  ");
    EXPECT_EQ(g.filt(1), ind_z ? 0 : 1) << ind_z;  // SA ends at 0.0027 cpd, below 0.025
    EXPECT_EQ(g.filt(2), 1) << ind_z;              // MM..MF ends at 0.073 cpd
  }
}

TEST(Groups, DegreeThreeGroupsTakeTheirWavesFromEarlierGroups) {
  groups_fixture g(variants_file);
  g.ts.variants_grouping = {0, 2, 2, 0, 0, 1, 0};
  g.run();
  ASSERT_EQ(g.groups.nmgroups, 4 + 2);
  EXPECT_EQ(g.name(4), "D3  ");
  for (int n = 6; n <= 10; ++n) EXPECT_EQ(g.group(n), n == 7 ? 4 : 1) << n;
  EXPECT_EQ(g.group(14), 3);  // M3 keeps its TD group
  EXPECT_FLOAT_EQ(g.groups.freq_groups[3][0], 13.9361874f);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[3][1], 13.9361874f);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[0][0], 13.3986609f);  // the D,SD group keeps its range
}

TEST(Groups, MissingVariantMessagesAndStopQuestion) {
  groups_fixture g(variants_file, "co\n");
  g.ts.variants_grouping = {0, 99, 2, 0, 0, 0, 0};
  g.run();
  const std::string console = g.f.console.str();
  EXPECT_NE(console.find(" QOR cannot find D,SD       species, variant Nr:     99\n"), std::string::npos) << console;
  EXPECT_NE(console.find(" look for variant Nr in file groups.inp:"), std::string::npos);
  EXPECT_NE(console.find(">the execution will stop"), std::string::npos);
  // After "co" the search had met the end of the file: no further species
  // gets groups, the added groups follow.
  EXPECT_EQ(g.groups.nmgroups, 2);
  EXPECT_EQ(g.name(1), "NT1 ");
  EXPECT_EQ(g.waves.nrwfirst_allw, 15);
  EXPECT_EQ(g.waves.nrwlast_allw, 16);
  const std::string log = g.log();
  EXPECT_NE(log.find(" QOR cannot find D,SD       species, variant nr:     99\n"), std::string::npos) << log;
}

TEST(Groups, MissingVariantStopsOnEnter) {
  groups_fixture g(variants_file, "\n");
  g.ts.variants_grouping = {0, 0, 7, 0, 0, 0, 0};
  EXPECT_THROW(g.run(), planned_stop);
}

TEST(Groups, VariantZeroIsNotSearchedFor) {
  groups_fixture g("TD 2\n  2.450001  3.380000  M3\nendvariant\n");
  g.ts.variants_grouping = {0, 0, 2, 0, 0, 0, 0};
  g.run();
  EXPECT_EQ(g.f.console.str(), "");
  EXPECT_EQ(g.groups.nmgroups, 3);
}

TEST(Groups, FaultyGroupLinesAreReportedAndSkipped) {
  struct bad_case { const char* line; const char* message; };
  const bad_case cases[] = {
      {"  0 12 X", "wave numbers outside the catalogue waves 1 to 14"},
      {"  1 15 X", "wave numbers outside the catalogue waves 1 to 14"},
      {"  -3 4 X", "wave numbers outside the catalogue waves 1 to 14"},
      {"  1.200000  1.500000  X", "the limits enclose no catalogue wave"},
      {"  2.000000  1.900000  X", "the limits enclose no catalogue wave"},
  };
  for (const auto& c : cases) {
    groups_fixture g(std::string("HF 5\n") + c.line + "\n  12 M2\nendvariant\n", "\n");
    g.ts.variants_grouping = {0, 0, 0, 0, 5, 0, 0};
    g.run();
    EXPECT_NE(g.f.console.str().find(std::string("groups.inp, line 2: ") + c.message), std::string::npos)
        << c.line << "\n" << g.f.console.str();
    EXPECT_NE(g.f.console.str().find(c.line), std::string::npos);
    ASSERT_EQ(g.groups.nmgroups, 1 + 2) << c.line;
    EXPECT_EQ(g.name(1), "M2  ");
  }
}

TEST(Groups, ExcludedBandOnlyWhenTheNonTidalIntervalIsSet) {
  for (double lower : {0.0, 20.0}) {
    groups_fixture g("LP 1\n  1 4 LP\nendvariant\n");
    g.ts.variants_grouping = {1, 0, 0, 0, 0, 0, 0};
    g.ts.nontidal_interval = {lower, 25.0, 0.0};
    g.run();
    EXPECT_EQ(g.name(1), "LP  ");  // a group starting at speed 0 is kept either way
    EXPECT_EQ(g.group(15), lower > 0 ? 0 : 2) << lower;  // NT1 at 22.5 deg/h lies in the band
    EXPECT_EQ(g.groups.nmgroups, lower > 0 ? 2 : 3);
    EXPECT_EQ(g.waves.nrwlast_allw, 16);
  }
}

TEST(Groups, HighestSpeciesLimitsTheGroups) {
  groups_fixture g(variants_file);
  g.ts.variants_grouping = {0, 2, 2, 0, 0, 0, 0};
  g.ts.nr_species_max = 1;
  g.run();
  ASSERT_EQ(g.groups.nmgroups, 1 + 2);
  EXPECT_EQ(g.name(1), "K1  ");
}

TEST(Groups, TooManyGroupsNeverWritePastTheTable) {
  groups_fixture g(variants_file, "\n", 3);
  g.ts.variants_grouping = {0, 2, 0, 0, 0, 0, 0};
  g.run();
  EXPECT_NE(g.f.console.str().find(" too many groups are used:     4; max.number:     3\n"), std::string::npos)
      << g.f.console.str();
  EXPECT_EQ(g.groups.nmgroups, 3);
  EXPECT_EQ(g.group(15), 3);
  EXPECT_EQ(g.group(16), 0);
}

TEST(Groups, GroupLinesBeyondTheTableAreReported) {
  groups_fixture g(variants_file, "\n\n", 1);
  g.ts.variants_grouping = {0, 2, 0, 0, 0, 0, 0};
  g.ts.nm_added_groups = 0;
  g.waves.nmwaves = 14;
  g.run();
  EXPECT_EQ(g.groups.nmgroups, 1);
  EXPECT_NE(g.f.console.str().find("groups.inp, line 11: no room for more than 1 groups"), std::string::npos)
      << g.f.console.str();
}

TEST(Groups, AddedGroupsAloneSetTheWaveRange) {
  groups_fixture g(variants_file);
  g.run();  // every variant 0
  EXPECT_EQ(g.groups.nmgroups, 2);
  EXPECT_EQ(g.waves.nrwfirst_allw, 15);
  EXPECT_EQ(g.waves.nrwlast_allw, 16);
}

// Faults of groups.inp that used to pass without a word: each is told with
// the file, the line and the groups concerned, and the question.
TEST(Groups, FaultsOfTheVariantsAreTold) {
  struct fault_case {
    const char* what;
    std::string file;
    std::array<int32_t, 7> variants;
    std::string answers;
    int32_t nmgroups;  // groups.inp groups and the two added waves
    std::vector<std::string> told;
  };
  const fault_case cases[] = {
      // K1 takes every wave of O1: O1 would have no observation (the run
      // stopped in the solver); it is left out.
      {"a group emptied by a later one",
       "D,SD 4\n  0.880000  0.990000  O1\n  0.870000  1.100000  K1\n  1.470001  2.450000  M2\nendvariant\n",
       {0, 4, 0, 0, 0, 0, 0}, "\n\n", 2 + 2,
       {"groups.inp, line 3: the group K1 takes 3 waves of the group O1 (line 2): the groups overlap",
        "groups.inp, line 2: the group O1 holds no wave, it is left out"}},
      // The next header used to become a group line (wave number 6).
      {"a missing endvariant before the next header",
       "D,SD 5\n  0.500001  1.470000  K1\nD,SD 6\n  1.470001  2.450000  M2\nendvariant\n", {0, 5, 0, 0, 0, 0, 0},
       "\n", 1 + 2, {"groups.inp, line 3: the variant D,SD 5 (line 1) ends here without its endvariant line: D,SD 6"}},
      {"a missing endvariant at the end of the file",
       "D,SD 2\n  0.500001  1.470000  K1\nendvariant\nLP 3\n  0.030000  0.500000  MM\n", {3, 2, 0, 0, 0, 0, 0}, "\n",
       1 + 2,
       {"groups.inp: the variant LP 3 (line 4) has no endvariant line before the end of the file; the species after it "
        "get no groups"}},
      {"an empty variant of a species with waves", "TD 3\nendvariant\n", {0, 0, 3, 0, 0, 0, 0}, "\n", 0 + 2,
       {"groups.inp: the variant TD 3 (line 1) forms no group: the waves of its species are not modelled"}},
      // A species without catalogue waves needs no group: only the line is told.
      {"a variant whose lines enclose no wave", "QD 3\n  3.500000  3.600000  M4\nendvariant\n",
       {0, 0, 0, 3, 0, 0, 0}, "\n", 0 + 2,
       {"groups.inp, line 2: the limits enclose no catalogue wave, the line is not used:   3.500000  3.600000  M4"}},
      {"an empty variant of a species without waves", "HF 3\nendvariant\n", {0, 0, 0, 0, 3, 0, 0}, "", 0 + 2, {}},
      {"a degree-3 group over waves of degree 2", "POT3 2\n  1.470001  2.450000  X3\nendvariant\n",
       {0, 0, 0, 0, 0, 2, 0}, "\n", 0 + 2, {"groups.inp, line 2: the group X3 holds no wave, it is left out"}},
      {"limits beyond the integers",
       "D,SD 7\n  1000000000000.5  1000000000001.5  BIG\n  0.500001  1.470000  K1\nendvariant\n",
       {0, 7, 0, 0, 0, 0, 0}, "\n", 1 + 2,
       {"groups.inp, line 2: limits of 1000000000000.5 and 1000000000001.5 cpd have no species number, the line is not "
        "used:   1000000000000.5  1000000000001.5  BIG"}},
  };
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.what);
    groups_fixture g(c.file, c.answers);
    g.ts.variants_grouping = c.variants;
    g.run();
    EXPECT_EQ(g.groups.nmgroups, c.nmgroups);
    const std::string console = g.f.console.str(), log = g.log();
    for (const std::string& msg : c.told) {
      EXPECT_NE(console.find(" " + msg + "\n blank to continue or xxx to stop:  "), std::string::npos) << console;
      EXPECT_NE(log.find(msg + "\n"), std::string::npos) << log;
    }
    if (c.told.empty()) {
      EXPECT_EQ(console, "");
    }
    std::string rest;
    std::getline(g.f.keyboard, rest);
    EXPECT_TRUE(g.f.keyboard.eof()) << "an answer was not asked for";
  }
}

// The emptied group is left out: the groups after it move down, with their
// waves; the range of a group is that of the waves it holds.
TEST(Groups, EmptiedGroupIsLeftOut) {
  groups_fixture g("D,SD 4\n  0.880000  0.990000  O1\n  0.870000  1.100000  K1\n  1.470001  2.450000  M2\nendvariant\n",
                   "\n\n");
  g.ts.variants_grouping = {0, 4, 0, 0, 0, 0, 0};
  g.run();
  ASSERT_EQ(g.groups.nmgroups, 4);
  EXPECT_EQ(g.name(1), "K1  ");
  EXPECT_EQ(g.name(2), "M2  ");
  EXPECT_EQ(g.name(3), "NT1 ");
  EXPECT_EQ(g.name(4), "MK3 ");
  const int expect[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 0, 3, 4};
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(g.group(n), expect[n - 1]) << "wave " << n;
  EXPECT_FLOAT_EQ(g.groups.freq_groups[0][0], 13.3986609f);
  EXPECT_FLOAT_EQ(g.groups.freq_groups[0][1], 15.0410686f);
  EXPECT_EQ(g.filt(1), 1);
  EXPECT_EQ(g.filt(2), 2);
  EXPECT_EQ(g.filt(5), 0);  // the place left by the move holds nothing
}

TEST(Groups, MissingGroupsFileIsAnInputError) {
  groups_fixture g(variants_file);
  std::filesystem::remove("groups.inp");
  EXPECT_THROW(g.run(), io_error);
}

}  // namespace
}  // namespace qor

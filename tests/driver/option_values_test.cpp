// Option values without meaning: an integer that its 32-bit variable does
// not hold (its integer form would read as 0), a station latitude or height
// off the Earth, a negative count of iterations and the date of a jump that
// its day or hour carries out of the calendar.  Each line is refused with
// its message, shown with the number as it was typed, and leaves the
// options as they were.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "option_test_support.hpp"

namespace qor {
namespace {

using test::option_fixture;

const std::string ask = " blank to continue or xxx to stop:  ";

struct value_case {
  int32_t code;
  const char* args;
  std::string message;  // console text up to the question; "" for a value taken
  std::function<void(const option_state&)> check;
};

std::string outside(const std::string& typed) {
  return "the integer " + typed + " is outside -2147483648 to 2147483647, the line is dropped\n" + ask;
}

const option_state defaults;

const value_case cases[] = {
    // Integers past the 32-bit range, at every place a handler reads one.
    {62, "2147483648", " option code  62: " + outside("2147483648"),
     [](const option_state& s) { EXPECT_EQ(s.rec.variants_grouping[1], defaults.rec.variants_grouping[1]); }},
    {62, "-2147483649", " option code  62: " + outside("-2147483649"),
     [](const option_state& s) { EXPECT_EQ(s.rec.variants_grouping[1], defaults.rec.variants_grouping[1]); }},
    {62, "999999999999", " option code  62: " + outside("999999999999"),
     [](const option_state& s) { EXPECT_EQ(s.rec.variants_grouping[1], defaults.rec.variants_grouping[1]); }},
    {6, "9223372036854775807 2", " option code   6: " + outside("9223372036854775807"),
     [](const option_state& s) { EXPECT_EQ(s.rec.factor_channels, defaults.rec.factor_channels); }},
    // The fourth number is read after the first three: none is stored.
    {24, "1 2 3 4294967296", " option code  24: " + outside("4294967296"),
     [](const option_state& s) { EXPECT_EQ(s.com.moving_elim, defaults.com.moving_elim); }},
    {68, "1 2147483648", " option code  68: " + outside("2147483648"),
     [](const option_state& s) {
       EXPECT_EQ(s.com.nr_species_shallow_min, defaults.com.nr_species_shallow_min);
       EXPECT_EQ(s.com.nr_species_shallow_max, defaults.com.nr_species_shallow_max);
     }},
    {26, "1 2 3000000000", " option code  26: " + outside("3000000000"),
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_iter, defaults.rec.nm_iter); }},
    {41, "48 24 2147483648", " option code  41: " + outside("2147483648"),
     [](const option_state& s) { EXPECT_EQ(s.rec.twindow, defaults.rec.twindow); }},
    {146, "3 2147483648", " option code 146: " + outside("2147483648"),
     [](const option_state& s) { EXPECT_EQ(s.com.nm_z_channels, defaults.com.nm_z_channels); }},
    {142, "2023 2147483648 1 0", " option code 142: " + outside("2147483648"),
     [](const option_state& s) { EXPECT_EQ(s.com.nmjumps_2, 0); }},
    {62, "2147483647", "", [](const option_state& s) { EXPECT_EQ(s.rec.variants_grouping[1], 2147483647); }},
    {62, "-2147483648", "", [](const option_state& s) { EXPECT_EQ(s.rec.variants_grouping[1], -2147483648); }},
    // Station latitude: -90 to 90 degrees.
    {153, "91", " option code 153: the latitude 91 is outside -90 to 90 degrees, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::latitude), 0.0); }},
    {153, "-90.0001",
     " option code 153: the latitude -90.0001 is outside -90 to 90 degrees, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::latitude), 0.0); }},
    {153, "1000", " option code 153: the latitude 1000 is outside -90 to 90 degrees, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::latitude), 0.0); }},
    {153, "90", "", [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::latitude), 90.0); }},
    {153, "-90", "", [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::latitude), -90.0); }},
    // Station height, metres: -13000 to 10000.
    {154, "1000000000",
     " option code 154: the height 1000000000 m is outside -13000 to 10000 m, where stations on the ground lie, "
     "the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::height), 0.0); }},
    {154, "-13000.5",
     " option code 154: the height -13000.5 m is outside -13000 to 10000 m, where stations on the ground lie, "
     "the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::height), 0.0); }},
    {154, "10000", "", [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::height), 10000.0); }},
    {154, "-13000", "",
     [](const option_state& s) { EXPECT_EQ(s.rec.station(1, station_table::height), -13000.0); }},
    // Iterations: 0 or more.
    {26, "-1", " option code  26: the number of iterations -1 is below 0, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_iter, 0); }},
    {26, "-2147483648",
     " option code  26: the number of iterations -2147483648 is below 0, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.rec.nm_iter, 0); }},
    {26, "0", "", [](const option_state& s) { EXPECT_EQ(s.rec.nm_iter, 0); }},
    // The date of a jump: a day past its month or an hour past the day is
    // counted on by the calendar (these were refused for a while).
    {142, "2023 1 0 0", "",
     [](const option_state& s) {
       ASSERT_EQ(s.com.nmjumps_2, 1);
       EXPECT_EQ(s.com.thr_jumps[1], 24.0 * 44924);  // 2022-12-31 00h
     }},
    {142, "2023 2 29 0", "",
     [](const option_state& s) {
       ASSERT_EQ(s.com.nmjumps_2, 1);
       EXPECT_EQ(s.com.thr_jumps[1], 24.0 * 44984);  // 2023-03-01 00h
     }},
    // A jump date is converted as the other dates of the options are: hour
    // 24 is 00h of the next day (it was refused for a while, though it ran
    // before and >ELIMINATE INT.: and >PREDICT INTERVAL: take it).  Only a
    // date carried out of the calendar years is refused.
    {142, "2023 1 1 24", "",
     [](const option_state& s) {
       ASSERT_EQ(s.com.nmjumps_2, 1);
       EXPECT_EQ(s.com.thr_jumps[1], 24.0 * 44926);  // 2023-01-02 00h, 44926 days after 1900-01-01
     }},
    {142, "2023 1 2147483647 0",
     " option code 142: the date 2023 1 2147483647 0 carries its day and hour outside the calendar years 1848 to "
     "2052, the line is dropped\n" + ask,
     [](const option_state& s) { EXPECT_EQ(s.com.nmjumps_2, 0); }},
    {142, "2024 2 29 23", "",
     [](const option_state& s) {
       ASSERT_EQ(s.com.nmjumps_2, 1);
       EXPECT_EQ(s.com.thr_jumps[1], 24.0 * 45349 + 23.0);  // 2024-02-29 is 45349 days after 1900-01-01
     }},
    {142, "23 1 31 0", "", [](const option_state& s) { EXPECT_EQ(s.com.nmjumps_2, 1); }},  // two-digit year
};

TEST(OptionValues, RefusedValuesLeaveTheOptionsAsTheyWere) {
  for (const value_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.args);
    option_fixture f("\n");
    f.line(c.code, c.args);
    c.check(f.st);
    if (c.message.empty()) {
      EXPECT_EQ(f.console.str().find("dropped"), std::string::npos) << f.console.str();
    } else {
      EXPECT_EQ(f.console.str(), c.message);
      EXPECT_NE(f.log().find(c.message.substr(0, c.message.find('\n'))), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qor

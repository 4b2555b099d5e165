// Values at their line that later become integers: the sampling interval of
// >D-SAMPLING STEP: (code 10), whose minutes the theoretical signal counts
// in a 32-bit integer, and the filter frequencies of codes 43 to 46, whose
// species numbers are 32-bit integers.  A sampling interval longer than the
// calendar and a frequency beyond a million cycles per day are refused with
// the option code and the value as typed; the earlier values stay.  Values
// far beyond every integer type (1e300), just past the 32-bit range
// (2147483648, 4294967296.5) and both signs are tried; the bounds are taken.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "option_test_support.hpp"

namespace qor {
namespace {

using test::option_fixture;

const std::string ask = " blank to continue or xxx to stop:  ";

std::string step_refused(const std::string& what, const std::string& typed, const char* unit) {
  return " option code  10: the " + what + " " + typed + unit +
         " is longer than the calendar years 1848 to 2052 (107821440 minutes), which hold every record, the line is "
         "dropped\n" + ask;
}

std::string band_refused(int32_t code, const std::string& typed, const char* unit) {
  return " option code  " + std::to_string(code) + ": the frequency " + typed + unit +
         " lies beyond -1000000 to 1000000 cycles per day, the line is dropped\n" + ask;
}

struct bound_case {
  int32_t code;
  const char* args;
  std::string message;  // "" when the line is taken (or, as a negative step, ignored)
  double value;         // tstep_min (code 10), the band or band_width or band_upper after the line
};

// Before each line: a step of 60 minutes, a first band of 15 deg/h, a band
// width of 15 deg/h and a highest band of 90 deg/h.
const bound_case cases[] = {
    {10, "107821440", "", 107821440.0},
    {10, "6469286400 SEC", "", 107821440.0},
    {10, "107821441", step_refused("sampling interval", "107821441", " minutes"), 60.0},
    {10, "2147484673", step_refused("sampling interval", "2147484673", " minutes"), 60.0},
    {10, "2147483648", step_refused("sampling interval", "2147483648", " minutes"), 60.0},
    {10, "4294967296.5", step_refused("sampling interval", "4294967296.5", " minutes"), 60.0},
    {10, "3e9", step_refused("sampling interval", "3e9", " minutes"), 60.0},
    {10, "1e15 SEC", step_refused("sampling interval", "1e15", " seconds"), 60.0},
    {10, "1e300", step_refused("sampling interval", "1e300", " minutes"), 60.0},
    {10, "1 1e300", step_refused("largest step without a gap", "1e300", " minutes"), 60.0},
    {10, "-3e9", "", 60.0},  // not above 0: no sampling interval, as before
    {10, "-1e300", "", 60.0},
    {43, "1000000", "", 1.5e7},
    {43, "-1000000", "", -1.5e7},
    {43, "1000000.5", band_refused(43, "1000000.5", " cycles per day"), 15.0},
    {43, "-3e9", band_refused(43, "-3e9", " cycles per day"), 15.0},
    {43, "2147483648", band_refused(43, "2147483648", " cycles per day"), 15.0},
    {43, "-1e300", band_refused(43, "-1e300", " cycles per day"), 15.0},
    {44, "-3e9", band_refused(44, "-3e9", " cycles per day"), 15.0},
    {44, "1e15", band_refused(44, "1e15", " cycles per day"), 15.0},
    {44, "4294967296.5", band_refused(44, "4294967296.5", " cycles per day"), 15.0},
    {45, "1e300", band_refused(45, "1e300", " cycles per day"), 90.0},
    {45, "-1e300", band_refused(45, "-1e300", " cycles per day"), 90.0},
    {46, "15000000", "", 1.5e7},
    {46, "15000001", band_refused(46, "15000001", " deg/h"), 15.0},
    {46, "-3e9", band_refused(46, "-3e9", " deg/h"), 15.0},
    {46, "-1e300 CPD", band_refused(46, "-1e300", " cycles per day"), 15.0},
    {46, "1000000 CPD", "", 1.5e7},
};

double value_after(const option_state& st, int32_t code) {
  switch (code) {
    case 10: return st.rec.tstep_min;
    case 44: return st.band_width;
    case 45: return st.band_upper;
    case 46: return st.rec.freq_bands[static_cast<std::size_t>(st.rec.nmomegas - 1)];
    default: return st.rec.freq_bands[0];
  }
}

TEST(FrequencyAndStepBounds, RefusedBeyondTheBoundTakenAtIt) {
  for (const bound_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.args);
    option_fixture f("\n\n");
    f.line(10, "60");
    f.line(43, "1");
    f.line(44, "1");
    f.line(45, "6");
    const std::size_t before = f.console.str().size();
    f.line(c.code, c.args);
    const std::string shown = f.console.str().substr(before);
    // The highest band echoes its line and first word when it is taken.
    if (c.code != 45 || !c.message.empty()) {
      EXPECT_EQ(shown, c.message);
    }
    EXPECT_EQ(value_after(f.st, c.code), c.value);
    if (!c.message.empty()) {
      EXPECT_NE(f.log().find(c.message.substr(0, c.message.size() - ask.size())), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qor

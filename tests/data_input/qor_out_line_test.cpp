// The data line of the marker-line reader in qor_out.dat, written field by
// field, against the format engine's write of the same layout.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data_input/qor_out.hpp"
#include "shared/format.hpp"

namespace {

// The data line of the marker-line reader in qor_out.dat: the characters
// of the format (a15,NNf10.3,f12.3,f12.3,f13.6), also when a value falls
// back to the engine (asterisks, NaN) and for a short date text.
TEST(DakDataLine, SameAsTheFormat) {
  struct row {
    std::string date;
    std::vector<double> values;
    double thours, tdays, tyears;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const row rows[] = {
      {"20040101 000000", {1000.123, -50.25}, 0.0, 0.0, 2004.0},
      {"20040101 000100", {1234567.891, 0.0005}, 0.0166666667, 0.000694444, 2004.0000019},
      {"20231231 235959", {nan, -0.0}, 175319.99972, 7304.9999884, 2023.9999999683},
      {"2004", {1.0, 2.0, 3.0}, -12.5, -0.5208333, 2003.99857},
      {"19991231 120000", {}, 1.0e12, 4.1e10, 1999.99863},
  };
  for (const row& r : rows) {
    std::string fmt_text = "(a15," + std::string(r.values.size() < 10 ? "0" : "") + std::to_string(r.values.size()) +
                           "f10.3,f12.3,f12.3,f13.6)";
    if (r.values.empty()) fmt_text = "(a15,f12.3,f12.3,f13.6)";
    const qor::fmt::format f(fmt_text);
    std::vector<qor::fmt::item> items;
    items.emplace_back(std::string_view(r.date));
    for (const double v : r.values) items.emplace_back(v);
    items.emplace_back(r.thours);
    items.emplace_back(r.tdays);
    items.emplace_back(r.tyears);
    std::string expected;
    qor::fmt::write(expected, f, items);
    std::string got = "previous line\n";
    qor::append_dak_data_line(got, r.date, r.values, r.thours, r.tdays, r.tyears);
    EXPECT_EQ(got, "previous line\n" + expected) << r.date;
  }
}

}  // namespace

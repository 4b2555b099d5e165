// The data line of the marker-line reader in qor_out.dat, written field by
// field, against the format engine's write of the same layout; and the
// lines made and written on the second thread, in the order given.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "../support/fixtures.hpp"
#include "data_input/qor_out.hpp"
#include "shared/calendar.hpp"
#include "shared/errors.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"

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

// Over two batches and a half of one-minute data across a new year, with
// command lines at the ends of batches: the file holds every line in the
// order given, each the engine's write of the calendar's tail fields.
TEST(QorOutLines, BatchesWrittenInOrderWithCommandLines) {
  qor::test::temp_folder tmp;
  qor::test::console_fixture cf;
  const std::size_t batch = qor::qor_out_lines::batch_size;
  const std::size_t nm_lines = 2 * batch + batch / 2 + 17;
  const std::set<std::size_t> gaps_before = {batch - 1, batch, 2 * batch + 3, nm_lines - 1};
  const qor::fmt::format layout("(a15,02f10.3,f12.3,f12.3,f13.6)");
  const double t_origin = 911604.0;  // 2003-12-30 12:00
  const double t0 = 911628.0;        // 2003-12-31 12:00
  std::string expected;
  {
    const int32_t unit = qor::OPEN(cf.ctx, "out", "lines.dat ");
    qor::qor_out_lines lines(cf.ctx, unit, 2);
    lines.text("first line\n");
    for (std::size_t k = 0; k < nm_lines; ++k) {
      if (gaps_before.count(k)) {
        lines.text(">gap  \n");
        expected += ">gap  \n";
      }
      const double t = t0 + static_cast<double>(k) / 60.0;
      qor::idate6_t d{};
      double tt = t;
      qor::DATEPOCH(-1, d, tt);
      char date[16];
      std::snprintf(date, sizeof date, "%04d%02d%02d %02d%02d%02d", d[0], d[1], d[2], d[3], d[4], d[5]);
      const double values[] = {1000.0 + 0.001 * static_cast<double>(k), -0.5 * static_cast<double>(k % 7)};
      lines.add(date, values, t_origin, t);
      double tyears = 0.0, thours = 0.0, tdays = 0.0, tminutes = 0.0;
      qor::idate6_t d6{};
      qor::ABSHR_IN_YEARS(t_origin, t, tyears, d6, thours, tdays, tminutes);
      const qor::fmt::item items[] = {std::string_view(date), values[0], values[1], thours, tdays, tyears};
      qor::fmt::write(expected, layout, items);
    }
    lines.flush();
    qor::CLOSE(cf.ctx, unit);
  }
  const std::string got = qor::test::read_file("lines.dat");
  ASSERT_EQ(got.substr(0, 11), "first line\n");
  EXPECT_TRUE(got.substr(11) == expected) << "the file differs from the engine's lines";
  EXPECT_NE(expected.find("20040101 000000"), std::string::npos);
}

// A write error of the writing thread (a full device) reaches the reader
// as the error of the file, once; the lines after it are not written.
TEST(QorOutLines, WriteErrorReachesTheReader) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  qor::test::console_fixture cf;
  const int32_t unit = qor::OPEN(cf.ctx, "out", "/dev/full ");
  qor::qor_out_lines lines(cf.ctx, unit, 1);
  const double value[] = {1.0};
  std::string message;
  try {
    for (std::size_t k = 0; k < 4 * qor::qor_out_lines::batch_size; ++k)
      lines.add("20040101 000000", value, 911640.0, 911640.0 + static_cast<double>(k) / 3600.0);
    lines.flush();
  } catch (const qor::io_error& e) {
    message = e.what();
  }
  EXPECT_NE(message.find("write error in file /dev/full"), std::string::npos) << message;
  EXPECT_NO_THROW(lines.flush());
}

}  // namespace

// qor_out.dat written by the marker-line reader reads back through the
// native reader as the same data.

#include <gtest/gtest.h>

#include "data_input/readers.hpp"
#include "support.hpp"

namespace qor {
namespace {

using test::hour_text;
using test::logged_run;
using test::marker_file;
using test::marker_record;
using test::read_with;

TEST(RoundTrip, MarkerLineFileThroughQorOut) {
  // A header with lines that look like data, commands and a header line;
  // offsets, section breaks with factors and time corrections, time gaps,
  // and added test waves.
  const std::string header =
      "Station test, gravity\n"
      "2004 recorded by the station\n"
      ">not a command\n"
      "!not a command either\n"
      "yy mm dd ch1 ch2 columns of the file\n"
      "\n";
  std::string records;
  for (int h = 0; h < 5; ++h) records += marker_record(hour_text(h), {std::to_string(100 + h) + ".125", "-3.5"});
  records += marker_record("77777777", {"0.5", "0"});
  for (int h = 5; h < 8; ++h) records += marker_record(hour_text(h), {std::to_string(100 + h) + ".250", "-2.5"});
  records += marker_record("99999999", {}) + marker_record("", {"2", "0", "2.5"});
  for (int h = 10; h < 14; ++h) records += marker_record(hour_text(h), {std::to_string(h) + ".375", "1"});
  records += marker_record(hour_text(16), {"1.5", "2.5"});  // a time gap
  records += marker_record("99999999", {}) + marker_record("", {"1", "1", "2.5"});  // the same correction
  records += marker_record(hour_text(17), {"4.5", "5.5"}) + marker_record(hour_text(18), {"6.5", "7.5"});
  records += "88888888\n";

  reader_options opt;
  opt.nm_artif_w = 2;
  opt.wangv_artif_w = {28.9841042, 15.0410686};
  opt.amplit_artif_w = {10.0, 5.0};

  logged_run r1;
  const auto first = read_with(r1, "DAK", marker_file(records, "1|1|-1.25", header), opt);
  const std::string qor_out = r1.written("qor_out.dat");

  logged_run r2;
  reader_options native;  // the waves are in the data now
  const auto back = read_with(r2, "QOR", qor_out, native);

  ASSERT_EQ(back.fa.nmdata_file, first.fa.nmdata_file) << qor_out;
  EXPECT_EQ(test::epochs_of(back.fa), test::epochs_of(first.fa));
  EXPECT_EQ(test::itimes_of(back.fa), test::itimes_of(first.fa));
  EXPECT_EQ(test::blocks_of(back.fa), test::blocks_of(first.fa));
  for (int32_t c = 1; c <= 2; ++c) {
    for (int32_t i = 1; i <= first.fa.nmdata_file; ++i)
      EXPECT_NEAR(back.fa.value(i, c), first.fa.value(i, c), 0.0005) << "datum " << i << " column " << c;
  }
  EXPECT_DOUBLE_EQ(back.t_origin, first.t_origin);
  // The case is not trivial: four blocks, corrections and waves.
  EXPECT_EQ(first.fa.nmblocks_file, 4);
  EXPECT_EQ(first.fa.itime(1), 125);
  EXPECT_EQ(first.fa.itime(first.fa.nmdata_file), -250);
}

}  // namespace
}  // namespace qor

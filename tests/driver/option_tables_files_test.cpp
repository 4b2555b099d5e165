// Tables in real option files: the option reader hands the table options to
// their handlers, the handlers read their rows from the same file, and the
// recognition of option lines resumes after the table (or with the next
// option file when the table ends with its file).

#include <gtest/gtest.h>

#include <string>

#include "driver/controld.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::read_file;
using test::temp_folder;
using test::write_file;

TEST(OptionTablesFiles, OptionLinesAfterATableAreReadNormally) {
  temp_folder dir;
  console_fixture f("\n\n");  // the questions "ndkcor:" and "ind_weight_noise:"
  write_file("cwords.inp", read_file(std::string(QOR_SOURCE_DIR) + "/example/cwords.inp"));
  // A row that looks like an option line is a row of the table; the table
  // of code 136 ends with all_ini.inp.
  write_file("all_ini.inp",
             ">TIDE NAME: M2\n"
             ">COMPARE QOR: yes\n"
             "1.9 : 1.95 12 M2 3.5 0.01 1.161 0.002 0.5 0.03\n"
             ">STATION LATITUDE: 10 1 2 3 4 5 6 7 8\n"
             "end\n"
             ">STATION LATITUDE: 48.5\n"
             ">A PRIORI TABLE: yes\n"
             "0.0 0.5 1.16 2.0\n");
  write_file("c1.ini", ">STATION HEIGHT: 100\n>W-NOISE-WEIGHTS: 1\n3 0 0 0 0 0 0.7\nend\n>STATION AZIMUTH: 12\n");
  write_file("c2.ini", ">STATION AZIMUTH: 30\n");
  option_state st;
  st.rec.nm_files = 2;
  st.control_files[0] = pad("c1.ini", 80);
  st.control_files[1] = pad("c2.ini", 80);
  open_run_log(f.ctx, "analysis99.dat");
  CONTROLD_WORDS(f.ctx, st);
  CONTROLD_OPTION_FILES(f.ctx, st);

  EXPECT_EQ(st.com.nm_compare_own, 1);
  EXPECT_FLOAT_EQ(st.com.compare_table[0][0][0], 1.161f);
  EXPECT_EQ(st.rec.station(1, station_table::latitude), 48.5);
  EXPECT_EQ(st.com.ndkcor, 2);
  EXPECT_NEAR(st.com.wdkcor[1][0], 7.500076, 1e-12);
  EXPECT_EQ(st.rec.station(1, station_table::height), 100.0);
  EXPECT_EQ(st.com.weights_noise[3], 0.7);
  EXPECT_EQ(st.rec.station(1, station_table::azimuth), 12.0);
  EXPECT_EQ(st.rec.station(2, station_table::azimuth), 30.0);
  f.ctx.file(7).flush();
  const std::string log = read_file("analysis99.dat");
  // The option lines are echoed in the run log, the rows are not.
  int echoes = 0;
  for (std::size_t p = log.find(">STATION LATITUDE:"); p != std::string::npos;
       p = log.find(">STATION LATITUDE:", p + 1))
    ++echoes;
  EXPECT_EQ(echoes, 1);
  EXPECT_EQ(log.find("0.0 0.5 1.16"), std::string::npos);
}

}  // namespace
}  // namespace qor

// OPEN and the files behind the units.

#include <gtest/gtest.h>

#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::read_file;
using test::temp_folder;
using test::write_file;

TEST(Open, UnitsCountFromElevenAndAreNeverReused) {
  temp_folder dir;
  console_fixture f;
  const int32_t a = OPEN(f.ctx, "out", "a.dat ");
  CLOSE(f.ctx, a);
  const int32_t b = OPEN(f.ctx, "out", "b.dat ");
  const int32_t c = OPEN(f.ctx, "xyz", "c.dat ");  // opens nothing, uses up the number
  const int32_t d = OPEN(f.ctx, "out", "d.dat");
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 12);
  EXPECT_EQ(c, 13);
  EXPECT_EQ(d, 14);
  EXPECT_FALSE(f.ctx.has_unit(c));
  EXPECT_FALSE(std::filesystem::exists("c.dat"));
}

TEST(Open, MissingInputFileIsARunTimeError) {
  temp_folder dir;
  console_fixture f;
  try {
    OPEN(f.ctx, "inp", "missing.inp ");
    FAIL();
  } catch (const io_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.inp"), std::string::npos);
  }
}

TEST(Open, OutModeCreatesAnEmptyFileThatReadsAsEnd) {
  temp_folder dir;
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "out", "new.inp ");
  EXPECT_EQ(INPUT(f.ctx, u), end_of_input);
  CLOSE(f.ctx, u);
  EXPECT_TRUE(std::filesystem::exists("new.inp"));
}

TEST(Open, OutModeTruncatesOnlyAtTheFirstWrite) {
  temp_folder dir;
  write_file("five.dat", "1\n2\n3\n4\n5\n");
  console_fixture f;
  int32_t u = OPEN(f.ctx, "out", "five.dat ");
  CLOSE(f.ctx, u);
  EXPECT_EQ(read_file("five.dat"), "1\n2\n3\n4\n5\n");  // only read: intact
  u = OPEN(f.ctx, "out", "five.dat ");
  std::string line;
  read_record(f.ctx, u, line);
  read_record(f.ctx, u, line);
  write_line(f.ctx, u, "x");
  CLOSE(f.ctx, u);
  EXPECT_EQ(read_file("five.dat"), "1\n2\nx\n");
}

TEST(Open, BackslashPathsAndTrailingComments) {
  temp_folder dir;
  write_file("sub/rec.dat", "5\n");
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "inp", "sub\\rec.dat x.unf");
  EXPECT_FALSE(f.ctx.file(u).binary());  // ".unf" after the first blank does not count
  EXPECT_EQ(INPUT(f.ctx, u), 5);
  EXPECT_EQ(f.ctx.file(u).name(), "sub\\rec.dat");
}

TEST(Open, BinaryRecordsAreFramedByTheirLength) {
  temp_folder dir;
  console_fixture f;
  int32_t u = OPEN(f.ctx, "out", "x.unf ");
  ASSERT_TRUE(f.ctx.file(u).binary());
  unf_writer w;
  w.put<int32_t>(7).put<double>(1.5);
  write_unf(f.ctx, u, w);
  CLOSE(f.ctx, u);
  const std::string bytes = read_file("x.unf");
  ASSERT_EQ(bytes.size(), 4u + 12u + 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x0c\0\0\0", 4));
  EXPECT_EQ(bytes.substr(16, 4), std::string("\x0c\0\0\0", 4));

  u = OPEN(f.ctx, "inp", "x.unf ");
  std::vector<char> rec;
  ASSERT_TRUE(read_unf(f.ctx, u, rec));
  unf_reader r(rec, "x.unf", 1);
  EXPECT_EQ(r.get<int32_t>(), 7);
  EXPECT_EQ(r.get<double>(), 1.5);
  EXPECT_THROW(r.get<int32_t>(), io_error);  // past the end of the record
  EXPECT_FALSE(read_unf(f.ctx, u, rec));
}

TEST(Open, DamagedBinaryRecordsAreErrors) {
  temp_folder dir;
  write_file("cut.unf", std::string("\x08\0\0\0abcd", 8));
  write_file("bad.unf", std::string("\x04\0\0\0abcd\x05\0\0\0", 12));
  console_fixture f;
  std::vector<char> rec;
  EXPECT_THROW(read_unf(f.ctx, OPEN(f.ctx, "inp", "cut.unf "), rec), io_error);
  EXPECT_THROW(read_unf(f.ctx, OPEN(f.ctx, "inp", "bad.unf "), rec), io_error);
}

TEST(Open, NameWithoutBlankEndsTheRun) {
  temp_folder dir;
  console_fixture f("co\n");
  EXPECT_THROW(OPEN(f.ctx, "out", std::string(80, 'n')), planned_stop);
  EXPECT_NE(f.console.str().find(" (in open) has no blank after the name"), std::string::npos);
}

}  // namespace
}  // namespace qor

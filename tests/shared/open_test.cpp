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

// A file written anew over a longer one ends where the writing ends, however
// the writing ends: close, rewind, flush, or the end of the run context (a
// run that unwinds by an error).
TEST(Open, FileWrittenOverALongerOneEndsWithTheText) {
  enum class ending { close, rewind, flush, unwind };
  for (const ending e : {ending::close, ending::rewind, ending::flush, ending::unwind}) {
    temp_folder dir;
    write_file("old.dat", std::string(100000, 'o') + "\n");
    {
      console_fixture f;
      const int32_t u = OPEN(f.ctx, "out", "old.dat ");
      write_line(f.ctx, u, "new 1");
      write_line(f.ctx, u, "new 2");
      if (e == ending::close) CLOSE(f.ctx, u);
      if (e == ending::rewind) REWIND(f.ctx, u);
      if (e == ending::flush) f.ctx.file(u).flush();
      if (e != ending::unwind && e != ending::close) {
        EXPECT_EQ(read_file("old.dat"), "new 1\nnew 2\n") << static_cast<int>(e);
      }
    }
    EXPECT_EQ(read_file("old.dat"), "new 1\nnew 2\n") << static_cast<int>(e);
  }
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
  struct row {
    const char* what;
    std::string bytes;
  };
  const row rows[] = {
      {"length marker cut short", std::string("\x08\0", 2)},
      {"record cut short", std::string("\x08\0\0\0abcd", 8)},
      {"length markers disagree", std::string("\x04\0\0\0abcd\x05\0\0\0", 12)},
      // a marker claiming nearly 2 GiB in a file of a few bytes
      {"record cut short", std::string("\xf0\xff\xff\x7f" "abcd", 8)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    temp_folder dir;
    write_file("rec.unf", r.bytes);
    console_fixture f;
    std::vector<char> rec;
    const int32_t u = OPEN(f.ctx, "inp", "rec.unf ");
    try {
      read_unf(f.ctx, u, rec);
      FAIL() << "a damaged record is a run-time error";
    } catch (const io_error& e) {
      EXPECT_NE(std::string(e.what()).find("rec.unf, record 1: " + std::string(r.what)), std::string::npos) << e.what();
    }
    // The damaged length is never taken as the size of the record.
    EXPECT_LT(rec.capacity(), std::size_t{1} << 20);
  }
}

TEST(Open, UnreadableFilesAreErrorsNotEnds) {
  temp_folder dir;
  std::filesystem::create_directories("folder.dat");
  std::filesystem::create_directories("folder.unf");
  console_fixture f;
  std::string line;
  std::vector<char> rec;
  const int32_t text = OPEN(f.ctx, "inp", "folder.dat ");
  const int32_t binary = OPEN(f.ctx, "inp", "folder.unf ");
  try {
    read_record(f.ctx, text, line);
    ADD_FAILURE() << "a read error is not the end of the file";
  } catch (const io_error& e) {
    EXPECT_NE(std::string(e.what()).find("read error in file folder.dat, line 1"), std::string::npos) << e.what();
  }
  try {
    read_unf(f.ctx, binary, rec);
    ADD_FAILURE() << "a read error is not the end of the file";
  } catch (const io_error& e) {
    EXPECT_NE(std::string(e.what()).find("read error in file folder.unf, record 1"), std::string::npos) << e.what();
  }
}

TEST(Open, TextRecordsKeepEveryByteButTheirEnd) {
  temp_folder dir;
  const std::string long_line(5000, 'x');
  write_file("rec.dat", std::string("a\0b\r\n\r\n", 7) + long_line + "\nlast");
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "inp", "rec.dat ");
  std::string line;
  ASSERT_TRUE(read_record(f.ctx, u, line));
  EXPECT_EQ(line, std::string("a\0b", 3));  // a NUL byte is a character of the record
  ASSERT_TRUE(read_record(f.ctx, u, line));
  EXPECT_EQ(line, "");  // only the CR of the line end goes
  ASSERT_TRUE(read_record(f.ctx, u, line));
  EXPECT_EQ(line.size(), long_line.size());
  EXPECT_TRUE(line == long_line);
  ASSERT_TRUE(read_record(f.ctx, u, line));
  EXPECT_EQ(line, "last");  // a last record without its line end
  EXPECT_FALSE(read_record(f.ctx, u, line));
  EXPECT_EQ(f.ctx.file(u).record_number(), 4);
}

TEST(Open, ReadAfterWriteFindsTheEndAndRewindReadsBack) {
  temp_folder dir;
  write_file("old.dat", "1\n2\n3\n");
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "out", "old.dat ");
  std::string line;
  ASSERT_TRUE(read_record(f.ctx, u, line));
  write_line(f.ctx, u, "new");
  EXPECT_FALSE(read_record(f.ctx, u, line));  // the file ends after the record written
  REWIND(f.ctx, u);
  ASSERT_TRUE(read_record(f.ctx, u, line));
  EXPECT_EQ(line, "1");
  ASSERT_TRUE(read_record(f.ctx, u, line));
  EXPECT_EQ(line, "new");
  EXPECT_FALSE(read_record(f.ctx, u, line));
  EXPECT_FALSE(read_record(f.ctx, u, line));  // the end is sticky
}

// A file whose last line has no line end, read to its end and then written:
// the line is ended first, so the new record stands on a line of its own.
// A write in the middle of the file, or after a rewind, adds nothing.
TEST(Open, WriteAfterALastLineWithoutItsEndStartsANewLine) {
  temp_folder dir;
  struct write_case {
    const char* name;
    const char* old_text;
    int lines_read;
    const char* expected;
  };
  const write_case cases[] = {
      {"unterminated last line read, then the end met", "1\n2", 3, "1\n2\nnew\n"},
      {"unterminated last line read, end not yet met", "1\n2", 2, "1\n2\nnew\n"},
      {"unterminated CRLF line", "1\r\n2\r", 2, "1\r\n2\r\nnew\n"},
      {"terminated last line", "1\n2\n", 3, "1\n2\nnew\n"},
      {"written in the middle", "1\n2", 1, "1\nnew\n"},
      {"empty file", "", 1, "new\n"},
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("cumul.dat", c.old_text);
    console_fixture f;
    const int32_t u = OPEN(f.ctx, "out", "cumul.dat ");
    std::string line;
    for (int k = 0; k < c.lines_read; ++k) read_record(f.ctx, u, line);
    write_line(f.ctx, u, "new");
    CLOSE(f.ctx, u);
    EXPECT_EQ(read_file("cumul.dat"), c.expected);
  }
  // After a rewind the writing starts the file anew.
  write_file("cumul.dat", "1\n2");
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "out", "cumul.dat ");
  std::string line;
  while (read_record(f.ctx, u, line)) {
  }
  REWIND(f.ctx, u);
  write_line(f.ctx, u, "head");
  CLOSE(f.ctx, u);
  EXPECT_EQ(read_file("cumul.dat"), "head\n");
}

TEST(Open, WritesToDevicesAndFailedWrites) {
  console_fixture f;
  const int32_t sink = OPEN(f.ctx, "out", "/dev/null ");
  write_line(f.ctx, sink, "nothing to cut on a device");
  EXPECT_NO_THROW(f.ctx.file(sink).flush());
  const int32_t full = OPEN(f.ctx, "out", "/dev/full ");
  write_line(f.ctx, full, "no room");  // held in the stream buffer
  try {
    f.ctx.file(full).flush();
    ADD_FAILURE() << "a failed write is a run-time error";
  } catch (const io_error& e) {
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
  write_line(f.ctx, OPEN(f.ctx, "out", "/dev/full "), "no room at the end of the run either");
  EXPECT_THROW(f.ctx.close_all(), io_error);
  EXPECT_TRUE(f.ctx.units.empty());
}

// Opens files with a mode that opens nothing, so that only the count moves.
void use_up_units(run_context& ctx, int n) {
  for (int k = 0; k < n; ++k) OPEN(ctx, "---", "none.dat ");
}

TEST(Open, TheOpeningAfterThe1990thAsks) {
  const std::string warning = " may be too many files, see open\n";
  const std::string ask = "  in open:\n >the execution will stop, press \"enter\":  ";
  {
    console_fixture f("co\n");
    use_up_units(f.ctx, 1990);
    EXPECT_EQ(f.console.str(), "");  // 1990 openings pass without a word
    EXPECT_EQ(OPEN(f.ctx, "---", "none.dat "), 2001);
    EXPECT_EQ(f.console.str(), warning + ask);
    EXPECT_THROW(OPEN(f.ctx, "---", "none.dat "), io_error);  // asks again; no answer left
  }
  {
    console_fixture f("\n");
    use_up_units(f.ctx, 1990);
    EXPECT_THROW(OPEN(f.ctx, "---", "none.dat "), planned_stop);
    EXPECT_EQ(f.console.str(), warning + ask + " stop execution, time used:          0.0000\n");
  }
}

TEST(Open, NameWithoutBlankEndsTheRun) {
  for (const char* answer : {"co\n", "\n"}) {
    SCOPED_TRACE(answer);
    temp_folder dir;
    console_fixture f(answer);
    const std::string name = std::string(80, 'n') + " x";  // the blank after column 80 does not count
    EXPECT_THROW(OPEN(f.ctx, "out", name), planned_stop);
    const std::string said = " " + std::string(80, 'n') + "\n (in open) has no blank after the name\n  in open:\n";
    EXPECT_EQ(f.console.str().substr(0, said.size()), said);
    EXPECT_EQ(f.ctx.nm_opened, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace qor

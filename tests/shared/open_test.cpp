// OPEN and the files behind the units.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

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
  // A folder is no input file: the opening says so and names it.
  for (const char* name : {"folder.dat ", "folder.unf "}) {
    try {
      OPEN(f.ctx, "inp", name);
      ADD_FAILURE() << name << " is no regular file";
    } catch (const io_error& e) {
      EXPECT_NE(std::string(e.what()).find("file " + std::string(name_before_blank(name)) + " is not a regular file"),
                std::string::npos)
          << e.what();
    }
  }
  // In mode "out" a folder cannot be opened at all.
  EXPECT_THROW(OPEN(f.ctx, "out", "folder.dat "), io_error);
}

// Input files that never end or block the opening (a pipe, a device) are
// refused in mode "inp" at once, naming them; in mode "out" a device may be
// written (/dev/null), but reading it is refused.
TEST(Open, InputFilesMustBeRegularFiles) {
  temp_folder dir;
  ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
  console_fixture f;
  for (const char* name : {"pipe.dat ", "/dev/zero ", "/dev/null "}) {
    try {
      OPEN(f.ctx, "inp", name);
      ADD_FAILURE() << name << " is no regular file";
    } catch (const io_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(name_before_blank(name)) + " is not a regular file"),
                std::string::npos)
          << e.what();
    }
  }
  const int32_t dev = OPEN(f.ctx, "out", "/dev/zero ");
  std::string line;
  std::vector<char> rec;
  EXPECT_THROW(read_record(f.ctx, dev, line), io_error);
  EXPECT_THROW(read_unf(f.ctx, dev, rec), io_error);
  const int32_t pipe = OPEN(f.ctx, "out", "pipe.dat ");  // opened for reading and writing: no wait
  try {
    read_record(f.ctx, pipe, line);
    ADD_FAILURE() << "a pipe is not read";
  } catch (const io_error& e) {
    EXPECT_NE(std::string(e.what()).find("pipe.dat is not a regular file"), std::string::npos) << e.what();
  }
}

// A line longer than max_line_length hands out its first max_line_length
// characters; the rest of it is skipped, the console and the run log name
// the file and the line, and the next line is read as usual.  Lines longer
// than the read buffer (1 MiB) and a file ending inside the long line too.
TEST(Open, LongLinesAreCutAndTheirRestIsSkipped) {
  struct row {
    std::size_t length;  // of the long line 2
    bool line_end;       // the long line ends with '\n' (else the file ends in it)
    bool cut;
  };
  const row rows[] = {
      {max_line_length, true, false},      {max_line_length + 1, true, true}, {100000, true, true},
      {3 * 1048576 + 7, true, true},      {100000, false, true},             {3 * 1048576 + 7, false, true},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.length);
    temp_folder dir;
    std::string text = "first\n";
    for (std::size_t k = 0; k < rw.length; ++k) text += static_cast<char>('a' + k % 26);
    if (rw.line_end) text += "\nthird\r\nfourth\n";
    write_file("long.dat", text);
    console_fixture f;
    open_run_log(f.ctx, "run.dat ");
    const int32_t u = OPEN(f.ctx, "inp", "long.dat ");
    std::string line;
    ASSERT_TRUE(read_record(f.ctx, u, line));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(read_record(f.ctx, u, line));
    EXPECT_EQ(line.size(), std::min(rw.length, max_line_length));
    EXPECT_TRUE(line == text.substr(6, line.size()));
    if (rw.line_end) {
      ASSERT_TRUE(read_record(f.ctx, u, line));
      EXPECT_EQ(line, "third");
      ASSERT_TRUE(read_record(f.ctx, u, line));
      EXPECT_EQ(line, "fourth");
    }
    EXPECT_FALSE(read_record(f.ctx, u, line));
    EXPECT_EQ(f.ctx.file(u).record_number(), rw.line_end ? 4 : 2);
    const std::string msg = "line 2 of file long.dat is longer than 65536 characters: the rest of the line is skipped";
    f.ctx.file(7).flush();
    EXPECT_EQ(f.console.str().find(msg) != std::string::npos, rw.cut) << f.console.str();
    EXPECT_EQ(read_file("run.dat").find(msg) != std::string::npos, rw.cut);
  }
}

// A cut last line without its line end is ended before a write, like any
// last line without one; a cut line with its end is not ended twice.
TEST(Open, WriteAfterACutLine) {
  for (const bool line_end : {false, true}) {
    SCOPED_TRACE(line_end);
    temp_folder dir;
    const std::string text = "a\n" + std::string(70000, 'x') + (line_end ? "\n" : "");
    write_file("long.dat", text);
    console_fixture f;
    const int32_t u = OPEN(f.ctx, "out", "long.dat ");
    std::string line;
    ASSERT_TRUE(read_record(f.ctx, u, line));
    ASSERT_TRUE(read_record(f.ctx, u, line));
    EXPECT_FALSE(read_record(f.ctx, u, line));
    write_line(f.ctx, u, "new");
    CLOSE(f.ctx, u);
    EXPECT_TRUE(read_file("long.dat") == "a\n" + std::string(70000, 'x') + "\nnew\n");
  }
}

// A binary record whose length marker claims more than the reader expects is
// refused before room is made for it.
TEST(Open, BinaryRecordLongerThanExpectedIsRefused) {
  temp_folder dir;
  write_file("rec.unf", std::string("\x08\0\0\0abcdefgh\x08\0\0\0", 16));
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "inp", "rec.unf ");
  std::vector<char> rec;
  try {
    f.ctx.file(u).read_record(rec, 4);
    ADD_FAILURE() << "a record longer than expected";
  } catch (const io_error& e) {
    EXPECT_NE(std::string(e.what()).find("rec.unf, record 1: length marker of 8 bytes, more than the 4 bytes expected"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(rec.capacity(), 0u);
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

// A line written early in a text file and written again later at the same
// width, in place: the text before and after it stays, the writing goes on
// where it stood, and an old longer content is still cut where the writing
// ends.

#include <gtest/gtest.h>

#include <string>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::read_file;
using test::temp_folder;
using test::write_file;

TEST(TextOverwrite, LineWrittenAgainInPlace) {
  struct row {
    const char* what;
    std::string old_content;  // the file before the run ("" : none)
  } rows[] = {
      {"new file", ""},
      {"over a longer file", std::string(200000, 'o') + "\n"},
      {"over a shorter file", "old\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    temp_folder dir;
    if (!r.old_content.empty()) write_file("t.dat", r.old_content);
    console_fixture f;
    const int32_t u = OPEN(f.ctx, "out", "t.dat ");
    write_line(f.ctx, u, "head");
    const int64_t at = f.ctx.file(u).text_offset();
    EXPECT_EQ(at, 5);
    write_line(f.ctx, u, "drift:       0.000");
    write_line(f.ctx, u, "rows of the first pass");
    f.ctx.file(u).overwrite_text(at, "drift:    4948.477");
    write_line(f.ctx, u, "rows of the last pass");
    // The writing went on at the end of the text, not after the place.
    EXPECT_EQ(f.ctx.file(u).text_offset(), 5 + 19 + 23 + 22);
    CLOSE(f.ctx, u);
    EXPECT_EQ(read_file("t.dat"), "head\ndrift:    4948.477\nrows of the first pass\nrows of the last pass\n");
  }
}

TEST(TextOverwrite, BeforeTheFirstWriteAndBeyondTheText) {
  temp_folder dir;
  write_file("t.dat", "1\n2\n");
  console_fixture f;
  const int32_t u = OPEN(f.ctx, "out", "t.dat ");
  std::string line;
  read_record(f.ctx, u, line);
  EXPECT_EQ(f.ctx.file(u).text_offset(), -1);  // nothing written yet
  f.ctx.file(u).overwrite_text(-1, "x");       // no place: nothing is done
  write_line(f.ctx, u, "ab");
  EXPECT_EQ(f.ctx.file(u).text_offset(), 5);
  EXPECT_THROW(f.ctx.file(u).overwrite_text(4, "xy"), io_error);  // past the text written
  f.ctx.file(u).overwrite_text(2, "AB");
  CLOSE(f.ctx, u);
  EXPECT_EQ(read_file("t.dat"), "1\nAB\n");
}

// A device has no places: the overwrite does nothing.
TEST(TextOverwrite, DeviceHasNoPlaces) {
  console_fixture f;
  const int32_t sink = OPEN(f.ctx, "out", "/dev/null ");
  write_line(f.ctx, sink, "line");
  EXPECT_EQ(f.ctx.file(sink).text_offset(), -1);
  EXPECT_NO_THROW(f.ctx.file(sink).overwrite_text(0, "LINE"));
}

}  // namespace
}  // namespace qor

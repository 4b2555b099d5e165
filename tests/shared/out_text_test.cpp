// Explanatory blocks of the result files and the index of files.

#include "shared/out_text.hpp"

#include <gtest/gtest.h>

#include "shared/errors.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"

namespace qor {
namespace {

using test::console_fixture;
using test::read_file;
using test::temp_folder;
using test::write_file;

const char* const explanations =
    " a_delta.dat   cumulative\n"
    " first line of a_delta\n"
    " end_text\n"
    " delta.dat\n"
    " delta line\n"
    " *hidden line\n"
    "x\n"
    " " "0123456789012345678901234567890123456789012345678901234567890123456789TAIL\n"
    " end_text\n"
    " drift.dat\n"
    " drift line\n";

struct out_text_fixture : console_fixture {
  explicit out_text_fixture(const std::string& answers = "") : console_fixture(answers) {
    write_file("out_text.inp", explanations);
    std::filesystem::create_directories("out");
    ctx.fname_out = pad("out\\", 80);
    ctx.nr_fname_pos = 5;
    ctx.dname = pad("data\\rec.unf", 80);
  }
  // Opens the result file `name` in the output folder the way result writers do.
  int32_t result_file(const std::string& name) {
    ctx.fname_out = pad("out\\" + name, 80);
    return OPEN(ctx, "out", ctx.fname_out);
  }
  temp_folder dir;
};

TEST(OutText, BlocksAndIndex) {
  out_text_fixture f;
  {
    const int32_t u = f.result_file("delta.dat");
    OUT_TEXT(f.ctx, u);
    const int32_t v = f.result_file("a_delta.dat");
    OUT_TEXT(f.ctx, v);
    const int32_t w = f.result_file("drift.dat");  // a section without end_text
    OUT_TEXT(f.ctx, w);
    f.ctx.close_all();
  }
  const std::string stamp = " 14.12.2026, 09h 05m 07sec";
  EXPECT_EQ(read_file("out/delta.dat"), "\ninput file:\ndata\\rec.unf" + stamp + "\n" + pad("delta line", 70) + "\n" +
                                            std::string(70, ' ') + "\n" +
                                            "0123456789012345678901234567890123456789012345678901234567890123456789\n");
  // The longer name stands first in the file, so it wins for a_delta.dat.
  EXPECT_EQ(read_file("out/a_delta.dat"),
            "\ninput file:\ndata\\rec.unf" + stamp + "\n" + pad("first line of a_delta", 70) + "\n");
  EXPECT_EQ(read_file("out/drift.dat"), "\ninput file:\ndata\\rec.unf" + stamp + "\n" + pad("drift line", 70) + "\n");
  EXPECT_EQ(read_file("out/out_files.dat"), "data used:\ndata\\rec.unf" + stamp +
                                                "\noutput files:\nout\\delta.dat\nout\\a_delta.dat\nout\\drift.dat\n");
}

TEST(OutText, MissingSectionAsksAndWritesNoBlock) {
  out_text_fixture f("\n");
  const int32_t u = f.result_file("unknown.dat");
  OUT_TEXT(f.ctx, u);
  f.ctx.close_all();
  EXPECT_EQ(read_file("out/unknown.dat"), "");
  EXPECT_NE(f.console.str().find(" name of output file: \n out\\unknown.dat"), std::string::npos);
  EXPECT_NE(f.console.str().find(" blank to continue or xxx to stop:  "), std::string::npos);
}

TEST(OutText, SearchAndCopyStopAfterTenThousandRecords) {
  struct row {
    int filler;      // records before the section header
    int section;     // lines of the section (no end_text)
    bool found;
    int copied;
  };
  const row rows[] = {
      {9999, 3, true, 3},       // the header is the 10000th record
      {10000, 3, false, 0},     // the 10001st is not searched
      {0, 10005, true, 10000},  // a section without end_text: 10000 lines at most
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.filler);
    out_text_fixture f("\n");
    std::string text;
    for (int k = 0; k < r.filler; ++k) text += " filler\n";
    text += " long.dat\n";
    for (int k = 0; k < r.section; ++k) text += " line\n";
    write_file("out_text.inp", text);
    OUT_TEXT(f.ctx, f.result_file("long.dat"));
    f.ctx.close_all();
    const auto lines = test::lines_of(read_file("out/long.dat"));
    EXPECT_EQ(lines.size(), r.found ? std::size_t(3 + r.copied) : 0u);
    EXPECT_EQ(f.console.str().find("was not found") != std::string::npos, !r.found);
  }
}

TEST(OutText, EveryCallIsListedAndSearchesFromTheTop) {
  out_text_fixture f;
  for (int k = 0; k < 2; ++k) OUT_TEXT(f.ctx, f.result_file("a_delta.dat"));  // the same file twice
  OUT_TEXT(f.ctx, f.result_file("delta.dat"));
  f.ctx.close_all();
  EXPECT_EQ(test::lines_of(read_file("out/out_files.dat")),
            (std::vector<std::string>{"data used:", "data\\rec.unf 14.12.2026, 09h 05m 07sec", "output files:",
                                      "out\\a_delta.dat", "out\\a_delta.dat", "out\\delta.dat"}));
  EXPECT_EQ(test::lines_of(read_file("out/delta.dat")).size(), 6u);
}

TEST(OutText, MissingExplanationFileIsARunTimeError) {
  out_text_fixture f;
  std::filesystem::remove("out_text.inp");
  const int32_t u = f.result_file("delta.dat");
  EXPECT_THROW(OUT_TEXT(f.ctx, u), io_error);
}

// The shipped out_text.inp: every line of a section fits the 70 copied
// columns, and the sections of the files that are read back hold no line
// that their readers would take for data (the bad-interval list reads a
// line of two or of eight numbers; all_tides.dat one of four, or of five
// and more numbers, and a line with "drift constant").
TEST(OutText, ShippedTextsFitAndAreNotReadBackAsData) {
  console_fixture f;
  const auto lines = test::lines_of(read_file(std::string(QOR_SOURCE_DIR) + "/example/out_text.inp"));
  std::string section;
  int sections = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (!l.empty() && l[0] == '*') continue;
    SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + l);
    EXPECT_LE(l.size(), 71u) << "copied are columns 2 to 71";
    const std::string text = l.size() > 1 ? l.substr(1) : std::string();
    if (section.empty()) {
      section = text.substr(0, text.find(' '));
      ++sections;
      continue;
    }
    if (starts_with(text, "end_text")) {
      section.clear();
      continue;
    }
    f.ctx.in.line = pad(text, 130);
    INPUT(f.ctx, 0);
    const int32_t n = f.ctx.in.nm_numbers;
    if (section == "badint_out.dat") {
      EXPECT_TRUE(n != 2 && n != 8) << n << " numbers";
    }
    if (section == "all_tides_out.dat") {
      EXPECT_TRUE(n < 4) << n << " numbers";
      EXPECT_FALSE(contains(text, "drift constant"));
    }
  }
  EXPECT_GE(sections, 20);
}

}  // namespace
}  // namespace qor

// A console that can no longer be written ends the run with a run-time
// error; a good console stays quiet.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "shared/errors.hpp"
#include "shared/io.hpp"
#include "shared/run_context.hpp"

namespace {

using ::testing::HasSubstr;

// A stream buffer that takes `room` characters and then fails, as standard
// output on a full disk does.
class full_buffer : public std::streambuf {
 public:
  explicit full_buffer(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type c) override {
    if (room_ == 0) return traits_type::eof();
    --room_;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    const auto took = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
    room_ -= static_cast<std::size_t>(took);
    return took;
  }

 private:
  std::size_t room_;
};

TEST(Console, FailedWriteIsARunTimeError) {
  full_buffer buffer(10);
  std::ostream console(&buffer);
  std::istringstream keyboard("\n");
  qor::run_context ctx(keyboard, console);
  qor::write_line(ctx, 6, "12345");  // fits
  try {
    qor::write_line(ctx, 6, "a line longer than the room left");
    FAIL() << "no error";
  } catch (const qor::io_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("write error on the console (standard output)"));
  }
  // The end of the run reports it too.
  EXPECT_THROW(ctx.close_all(), qor::io_error);
}

TEST(Console, PromptOnAFailedConsoleIsARunTimeError) {
  full_buffer buffer(0);
  std::ostream console(&buffer);
  std::istringstream keyboard("answer\n");
  qor::run_context ctx(keyboard, console);
  std::string line;
  EXPECT_THROW(qor::write_text(ctx, 6, " question:  "), qor::io_error);
  EXPECT_THROW(qor::read_record(ctx, 5, line), qor::io_error);
}

TEST(Console, GoodConsoleStaysQuiet) {
  std::ostringstream console;
  std::istringstream keyboard("answer\n");
  qor::run_context ctx(keyboard, console);
  qor::write_text(ctx, 6, " question:  ");
  std::string line;
  EXPECT_TRUE(qor::read_record(ctx, 5, line));
  EXPECT_EQ(line, "answer");
  EXPECT_NO_THROW(ctx.close_all());
}

}  // namespace

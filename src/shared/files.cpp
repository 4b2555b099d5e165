// Files behind the unit numbers.

#include "shared/files.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "shared/errors.hpp"

namespace qor {

std::string_view name_before_blank(std::string_view name) {
  const auto blank = name.find(' ');
  return blank == std::string_view::npos ? name : name.substr(0, blank);
}

std::string host_path(std::string_view name) {
  std::string p(name_before_blank(name));
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

unit_file::unit_file(std::string_view name, std::string_view mode, bool binary)
    : name_(name_before_blank(name)), binary_(binary), readonly_(mode == "inp") {
  const std::string path = host_path(name);
  if (readonly_) {
    f_ = std::fopen(path.c_str(), "rb");
  } else {
    f_ = std::fopen(path.c_str(), "r+b");
    if (!f_ && errno == ENOENT) f_ = std::fopen(path.c_str(), "w+b");
  }
  if (!f_) {
    throw io_error("cannot open file " + name_ + " (mode " + std::string(mode) + "): " +
                   std::strerror(errno));
  }
}

unit_file::~unit_file() {
  if (f_) std::fclose(f_);
}

bool unit_file::read_line(std::string& line) {
  line.clear();
  if (eof_ || !f_) return false;
  if (writing_) {
    // A read after writes: only the end of the file follows.
    eof_ = true;
    return false;
  }
  char buf[4096];
  bool got = false;
  while (std::fgets(buf, sizeof buf, f_)) {
    got = true;
    std::size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '\n') {
      line.append(buf, n - 1);
      break;
    }
    line.append(buf, n);
  }
  if (!got) {
    if (std::ferror(f_)) throw io_error("read error in file " + name_ + ": " + std::strerror(errno));
    eof_ = true;
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++records_;
  return true;
}

void unit_file::begin_write() {
  if (readonly_) throw io_error("file " + name_ + " is open for reading only");
  if (!writing_) {
    // The first write after reading cuts the file at the present position.
    std::fflush(f_);
    const long pos = std::ftell(f_);
    if (pos < 0 || std::fseek(f_, pos, SEEK_SET) != 0 || ftruncate(fileno(f_), pos) != 0)
      throw io_error("cannot write file " + name_ + ": " + std::strerror(errno));
    writing_ = true;
  }
}

void unit_file::write_text(std::string_view text) {
  begin_write();
  if (std::fwrite(text.data(), 1, text.size(), f_) != text.size())
    throw io_error("write error in file " + name_ + ": " + std::strerror(errno));
  for (char c : text)
    if (c == '\n') ++records_;
}

void unit_file::write_record(std::span<const char> bytes) {
  begin_write();
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  if (std::fwrite(&n, 4, 1, f_) != 1 || std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size() ||
      std::fwrite(&n, 4, 1, f_) != 1)
    throw io_error("write error in file " + name_ + ": " + std::strerror(errno));
  ++records_;
}

bool unit_file::read_record(std::vector<char>& bytes) {
  bytes.clear();
  if (eof_ || !f_) return false;
  if (writing_) {
    eof_ = true;
    return false;
  }
  uint32_t n = 0;
  const std::size_t got = std::fread(&n, 1, 4, f_);
  if (got == 0) {
    eof_ = true;
    return false;
  }
  const std::string where = "file " + name_ + ", record " + std::to_string(records_ + 1);
  if (got != 4) throw io_error("damaged record in " + where + ": length marker cut short");
  bytes.resize(n);
  uint32_t tail = 0;
  if (std::fread(bytes.data(), 1, n, f_) != n || std::fread(&tail, 1, 4, f_) != 4)
    throw io_error("damaged record in " + where + ": record cut short");
  if (tail != n) throw io_error("damaged record in " + where + ": length markers disagree");
  ++records_;
  return true;
}

void unit_file::rewind() {
  if (!f_) return;
  std::fflush(f_);
  std::rewind(f_);
  eof_ = false;
  writing_ = false;
  records_ = 0;
}

void unit_file::flush() {
  if (f_) std::fflush(f_);
}

void unit_file::close() {
  if (f_) {
    const bool failed = std::fclose(f_) != 0;
    f_ = nullptr;
    if (failed) throw io_error("cannot close file " + name_ + ": " + std::strerror(errno));
  }
}

void unf_reader::need(std::size_t n) {
  if (pos_ + n > bytes_.size())
    throw io_error("record " + std::to_string(record_) + " of file " + file_ + " is shorter than the items read");
}

}  // namespace qor

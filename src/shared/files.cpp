// Files behind the unit numbers.

#include "shared/files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shared/errors.hpp"

namespace qor {

namespace {

#ifdef QOR_FUZZ_BUILD
// The fuzz build reads and writes in smaller blocks: under AddressSanitizer
// the buffers of a megabyte of every file opened cost more than the whole
// run of a short input.
constexpr std::size_t stream_buffer_size = std::size_t{1} << 12;
constexpr std::size_t line_block_size = std::size_t{1} << 17;
#else
constexpr std::size_t stream_buffer_size = std::size_t{1} << 18;
constexpr std::size_t line_block_size = std::size_t{1} << 20;
#endif
constexpr uint32_t large_record = uint32_t{1} << 20;

// Bytes of the file after the present position (0 when unknown).
uint64_t bytes_left(std::FILE* f) {
  struct stat st {};
  const off_t pos = ftello(f);
  if (pos < 0 || fstat(fileno(f), &st) != 0 || st.st_size < pos) return 0;
  return static_cast<uint64_t>(st.st_size - pos);
}

}  // namespace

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
  const auto not_regular = [&]() {
    return io_error("file " + name_ + " is not a regular file (a folder, a device or a pipe): it cannot be read");
  };
  struct stat st {};
  if (readonly_) {
    // An input file must be a regular file: a pipe would block the opening,
    // and a device such as /dev/zero never ends.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw not_regular();
    f_ = std::fopen(path.c_str(), "rb");
  } else {
    f_ = std::fopen(path.c_str(), "r+b");
    if (!f_ && errno == ENOENT) f_ = std::fopen(path.c_str(), "w+b");
  }
  if (!f_) {
    throw io_error("cannot open file " + name_ + " (mode " + std::string(mode) + "): " +
                   std::strerror(errno));
  }
  regular_ = fstat(fileno(f_), &st) == 0 && S_ISREG(st.st_mode);
  if (readonly_ && !regular_) {
    std::fclose(f_);
    f_ = nullptr;
    throw not_regular();
  }
  // A large stream buffer: data files of millions of lines are read and
  // written with few system calls.
  std::setvbuf(f_, nullptr, _IOFBF, stream_buffer_size);
}

unit_file::~unit_file() {
  if (f_) {
    try {
      cut_at_position();
    } catch (const io_error&) {
      // Nothing to report from here: the end stays as the writes left it.
    }
    std::fclose(f_);
  }
  std::free(buf_);
}

bool unit_file::read_line(std::string& line) {
  std::string_view view;
  const bool got = read_line_view(view);
  line.assign(view);
  return got;
}

bool unit_file::read_line_view(std::string_view& line) {
  line = {};
  if (eof_ || !f_) return false;
  if (writing_) {
    // A read after writes: only the end of the file follows.
    eof_ = true;
    return false;
  }
  // The file is read in large blocks into the file's own buffer, which is
  // made at the first read and then reused, so that a long data file is
  // read without an allocation per line; a NUL byte in a record stays a
  // character of that record.  The last line may lack its '\n'.  A line
  // longer than max_line_length is cut there (take_cut_line).
  for (;;) {
    const char* p = buf_ + rpos_;
    const std::size_t avail = rend_ - rpos_;
    const char* nl = avail ? static_cast<const char*>(std::memchr(p, '\n', avail)) : nullptr;
    std::size_t len = 0;
    if (nl) {
      len = static_cast<std::size_t>(nl - p);
      if (len > max_line_length) {
        // The whole line is in the buffer: its first part is handed out.
        rpos_ += len + 1;
        line = std::string_view(p, max_line_length);
        last_line_open_ = false;
        ++records_;
        if (on_long_line) on_long_line(records_);
        return true;
      }
      rpos_ += len + 1;
    } else {
      // No whole line left: keep the part line at the front and read on.
      if (rpos_ > 0) {
        if (avail) std::memmove(buf_, p, avail);
        rpos_ = 0;
        rend_ = avail;
      }
      if (rend_ > max_line_length) {
        line = take_cut_line(rend_);
        return true;
      }
      if (!buf_) {
        // The first read: what is no regular file is not read.
        if (!regular_) refuse_reading();
        buf_ = static_cast<char*>(std::malloc(line_block_size));
        if (!buf_) throw io_error("no memory for reading file " + name_);
        cap_ = line_block_size;
      }
      const std::size_t got = std::fread(buf_ + rend_, 1, cap_ - rend_, f_);
      if (got > 0) {
        rend_ += got;
        continue;
      }
      if (std::ferror(f_))
        throw io_error("read error in file " + name_ + ", line " + std::to_string(records_ + 1) + ": " +
                       std::strerror(errno));
      if (rend_ == 0) {
        eof_ = true;
        return false;
      }
      len = rend_;  // the last line, without its '\n'
      rpos_ = rend_;
    }
    last_line_open_ = nl == nullptr;
    const char* start = buf_ + (rpos_ - len - (nl ? 1 : 0));
    if (len > 0 && start[len - 1] == '\r') --len;
    line = std::string_view(start, len);
    if (rpos_ == rend_) rpos_ = rend_ = 0;  // the next read starts at the front (after this line is used)
    ++records_;
    return true;
  }
}

// A line of which the front of the buffer holds `len` (more than
// max_line_length) characters and no '\n': its first max_line_length
// characters stay at the front and are handed out, the rest of the line is
// read and dropped up to its '\n' (or the end of the file), and the text
// after that '\n' is kept for the next line.
std::string_view unit_file::take_cut_line(std::size_t len) {
  rend_ = max_line_length;
  for (;;) {
    if (len > max_line_length) {
      // Bytes [max_line_length, len) of the buffer are the line's further text.
      const char* more = buf_ + max_line_length;
      const auto* nl = static_cast<const char*>(std::memchr(more, '\n', len - max_line_length));
      if (nl) {
        const std::size_t after = static_cast<std::size_t>(nl - buf_) + 1;
        std::memmove(buf_ + max_line_length, buf_ + after, len - after);
        rpos_ = max_line_length;
        rend_ = max_line_length + (len - after);
        last_line_open_ = false;
        break;
      }
    }
    const std::size_t got = std::fread(buf_ + max_line_length, 1, cap_ - max_line_length, f_);
    if (got == 0) {
      if (std::ferror(f_))
        throw io_error("read error in file " + name_ + ", line " + std::to_string(records_ + 1) + ": " +
                       std::strerror(errno));
      rpos_ = rend_ = 0;  // the file ends within the line
      last_line_open_ = true;
      break;
    }
    len = max_line_length + got;
  }
  ++records_;
  if (on_long_line) on_long_line(records_);
  return std::string_view(buf_, max_line_length);
}

void unit_file::refuse_reading() const {
  throw io_error("file " + name_ + " is not a regular file (a folder, a device or a pipe): it cannot be read");
}

uint64_t unit_file::size_on_disk() const {
  struct stat st {};
  if (!f_ || fstat(fileno(f_), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

// The bytes read ahead and not yet returned go back to the file, so that its
// position is that after the last line returned.
void unit_file::give_back_read_ahead() {
  const std::size_t unread = rend_ - rpos_;
  rpos_ = rend_ = 0;
  if (unread == 0) return;
  struct stat st {};
  if (fstat(fileno(f_), &st) == 0 && S_ISREG(st.st_mode))
    fseeko(f_, -static_cast<off_t>(unread), SEEK_CUR);
}

void unit_file::begin_write() {
  if (readonly_) throw io_error("file " + name_ + " is open for reading only");
  if (!writing_) {
    give_back_read_ahead();
    // The first write after reading cuts the file at the present position:
    // the old content after the text written is no longer part of it.  The
    // cut is made where the writing ends (flush, rewind, close), so that a
    // file written anew over an old one overwrites its blocks in place: a
    // file cut to nothing at once and written again costs the file system
    // the freeing and the allocation of all its blocks, more than the
    // writing itself.  A run that ends by an error closes its files, so the
    // cut is made then too.
    // A device such as /dev/null has no length to cut and no position.
    std::fflush(f_);
    struct stat st {};
    if (fstat(fileno(f_), &st) == 0 && !S_ISREG(st.st_mode)) {
      std::fseek(f_, 0, SEEK_CUR);
    } else {
      const off_t pos = ftello(f_);
      if (pos < 0 || fseeko(f_, pos, SEEK_SET) != 0)
        throw io_error("cannot write file " + name_ + ": " + std::strerror(errno));
      cut_pending_ = pos < st.st_size;
    }
    writing_ = true;
    // The last line read ended the file without a line end: it is ended
    // first, so that the text written starts a line of its own.
    if (last_line_open_) {
      last_line_open_ = false;
      if (std::fputc('\n', f_) == EOF)
        throw io_error("write error in file " + name_ + ", line " + std::to_string(records_ + 1) + ": " +
                       std::strerror(errno));
    }
  }
}

// The cut of the first write, at the end of the text written so far.
void unit_file::cut_at_position() {
  if (!cut_pending_) return;
  cut_pending_ = false;
  if (std::fflush(f_) != 0) throw io_error("write error in file " + name_ + ": " + std::strerror(errno));
  const off_t pos = ftello(f_);
  if (pos < 0 || ftruncate(fileno(f_), pos) != 0)
    throw io_error("cannot write file " + name_ + ": " + std::strerror(errno));
}

void unit_file::write_text(std::string_view text) { write_text(text, std::count(text.begin(), text.end(), '\n')); }

void unit_file::write_text(std::string_view text, int64_t nm_lines) {
  begin_write();
  if (std::fwrite(text.data(), 1, text.size(), f_) != text.size())
    throw io_error("write error in file " + name_ + ", line " + std::to_string(records_ + 1) + ": " +
                   std::strerror(errno));
  records_ += nm_lines;
}

int64_t unit_file::text_offset() {
  if (!f_ || !writing_ || !regular_) return -1;
  const off_t pos = ftello(f_);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

void unit_file::overwrite_text(int64_t offset, std::string_view text) {
  if (offset < 0 || !f_ || !writing_ || !regular_) return;
  const off_t end = ftello(f_);
  if (end < 0 || offset > static_cast<int64_t>(end) ||
      static_cast<int64_t>(text.size()) > static_cast<int64_t>(end) - offset)
    throw io_error("cannot write file " + name_ + ": " + std::to_string(text.size()) + " bytes at byte " +
                   std::to_string(offset) + " lie beyond the " + std::to_string(end) + " bytes written");
  // The stream is repositioned between the writes (which also hands the
  // buffered text to the file first), and set back to where it stood: the
  // cut of an old content beyond the text written stays where it was.
  if (fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0 ||
      std::fwrite(text.data(), 1, text.size(), f_) != text.size() || fseeko(f_, end, SEEK_SET) != 0)
    throw io_error("write error in file " + name_ + ", at byte " + std::to_string(offset) + ": " +
                   std::strerror(errno));
}

void unit_file::write_record(std::span<const char> bytes) {
  begin_write();
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  if (std::fwrite(&n, 4, 1, f_) != 1 || std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size() ||
      std::fwrite(&n, 4, 1, f_) != 1)
    throw io_error("write error in file " + name_ + ", record " + std::to_string(records_ + 1) + ": " +
                   std::strerror(errno));
  ++records_;
}

void unit_file::write_record(std::span<const std::span<const char>> pieces) {
  begin_write();
  uint64_t total = 0;
  for (const auto& p : pieces) total += p.size();
  if (total > UINT32_MAX)
    throw io_error("write error in file " + name_ + ", record " + std::to_string(records_ + 1) + ": " +
                   std::to_string(total) + " bytes are more than one record holds");
  const auto n = static_cast<uint32_t>(total);
  bool ok = std::fwrite(&n, 4, 1, f_) == 1;
  for (const auto& p : pieces) ok = ok && (p.empty() || std::fwrite(p.data(), 1, p.size(), f_) == p.size());
  ok = ok && std::fwrite(&n, 4, 1, f_) == 1;
  if (!ok)
    throw io_error("write error in file " + name_ + ", record " + std::to_string(records_ + 1) + ": " +
                   std::strerror(errno));
  ++records_;
}

bool unit_file::read_length_marker(uint32_t& n, uint64_t max_bytes) {
  n = 0;
  if (eof_ || !f_) return false;
  if (!regular_) refuse_reading();
  if (writing_) {
    eof_ = true;
    return false;
  }
  give_back_read_ahead();
  const std::size_t got = std::fread(&n, 1, 4, f_);
  if (got == 0) {
    if (std::ferror(f_))
      throw io_error("read error in file " + name_ + ", record " + std::to_string(records_ + 1) + ": " +
                     std::strerror(errno));
    eof_ = true;
    return false;
  }
  if (got != 4) damaged_record("length marker cut short");
  if (n > max_bytes)
    damaged_record("length marker of " + std::to_string(n) + " bytes, more than the " +
                         std::to_string(max_bytes) + " bytes expected");
  return true;
}

void unit_file::damaged_record(const std::string& what) const {
  throw io_error("damaged record in file " + name_ + ", record " + std::to_string(records_ + 1) + ": " + what);
}

bool unit_file::begin_record(uint32_t& length, uint64_t max_bytes) {
  length = 0;
  record_start_ = -1;
  uint32_t n = 0;
  if (!read_length_marker(n, max_bytes)) return false;
  if (n + uint64_t{4} > bytes_left(f_)) damaged_record("record cut short");
  const int64_t start = ftello(f_);
  if (start < 0) damaged_record(std::strerror(errno));
  // The length after the record is checked before any of it is read, as a
  // record read whole is.
  uint32_t tail = 0;
  if (fseeko(f_, static_cast<off_t>(start + int64_t{n}), SEEK_SET) != 0 || std::fread(&tail, 1, 4, f_) != 4)
    damaged_record("record cut short");
  if (tail != n) damaged_record("length markers disagree");
  record_start_ = start;
  record_length_ = n;
  length = n;
  return true;
}

void unit_file::read_in_record(uint64_t offset, std::span<char> into) {
  if (record_start_ < 0) damaged_record("no record begun");
  if (offset > record_length_ || into.size() > record_length_ - offset)
    damaged_record("bytes " + std::to_string(offset) + " to " + std::to_string(offset + into.size()) +
                         " asked of a record of " + std::to_string(record_length_));
  if (into.empty()) return;
  if (fseeko(f_, static_cast<off_t>(record_start_ + static_cast<int64_t>(offset)), SEEK_SET) != 0 ||
      std::fread(into.data(), 1, into.size(), f_) != into.size())
    damaged_record("record cut short");
}

void unit_file::end_record() {
  if (record_start_ < 0) damaged_record("no record begun");
  // On to the record after it (its length was checked at the beginning).
  if (fseeko(f_, static_cast<off_t>(record_start_ + int64_t{record_length_} + 4), SEEK_SET) != 0)
    throw io_error("read error in file " + name_ + ", record " + std::to_string(records_ + 1) + ": " +
                   std::strerror(errno));
  record_start_ = -1;
  ++records_;
}

bool unit_file::read_record(std::vector<char>& bytes, uint64_t max_bytes) {
  bytes.clear();
  uint32_t n = 0;
  if (!read_length_marker(n, max_bytes)) return false;
  // A damaged length marker can claim gigabytes: a large record is checked
  // against what is left of the file before room is made for it.
  if (n > large_record && n > bytes_left(f_)) damaged_record("record cut short");
  bytes.resize(n);
  uint32_t tail = 0;
  if (std::fread(bytes.data(), 1, n, f_) != n || std::fread(&tail, 1, 4, f_) != 4)
    damaged_record("record cut short");
  if (tail != n) damaged_record("length markers disagree");
  ++records_;
  return true;
}

void unit_file::rewind() {
  if (!f_) return;
  cut_at_position();
  std::fflush(f_);
  std::rewind(f_);
  rpos_ = rend_ = 0;
  eof_ = false;
  writing_ = false;
  last_line_open_ = false;
  records_ = 0;
}

void unit_file::flush() {
  if (!f_) return;
  cut_at_position();
  if (std::fflush(f_) != 0) throw io_error("write error in file " + name_ + ": " + std::strerror(errno));
}

void unit_file::close() {
  if (f_) {
    try {
      cut_at_position();
    } catch (const io_error&) {
      std::fclose(f_);
      f_ = nullptr;
      throw;
    }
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

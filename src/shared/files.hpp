// Files behind the unit numbers: text files of lines and files of binary
// records (gfortran sequential unformatted: a 4-byte little-endian length
// before and after each record).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

// The name a file is opened by: the characters before the first blank, with
// every backslash turned into a slash.  Buffers keep the backslashes.
std::string host_path(std::string_view name);
// The characters of a name before its first blank.
std::string_view name_before_blank(std::string_view name);

// The longest line a text file hands out: only the first 130 or so columns
// of a line are ever used, and a file without line ends (a device, a
// damaged file) must not fill the memory.  The rest of a longer line is
// skipped.
inline constexpr std::size_t max_line_length = 65536;

class unit_file {
 public:
  // mode "inp": must exist and be a regular file, read only; "out": read and
  // write, created empty when missing; after the first write the old
  // content beyond the text written is cut off where the writing ends
  // (flush, rewind, close).  A file of mode "out" that is no regular file (a
  // device, a pipe) may be written but not read.  Throws io_error.
  unit_file(std::string_view name, std::string_view mode, bool binary);
  ~unit_file();
  unit_file(const unit_file&) = delete;
  unit_file& operator=(const unit_file&) = delete;

  const std::string& name() const { return name_; }  // as given, before its first blank
  bool binary() const { return binary_; }
  int64_t record_number() const { return records_; }  // records read or written so far
  // Bytes of the file as it stands on disk.
  uint64_t size_on_disk() const;

  // Called with the line number of a line longer than max_line_length,
  // after its first max_line_length characters are taken and its rest is
  // skipped (OPEN reports it on the console and the run log).
  std::function<void(int64_t line_nr)> on_long_line;

  // Text: reads one line (without its '\n' and one trailing CR; at most
  // max_line_length characters).  Returns false at the end of the file; the
  // end is sticky.
  bool read_line(std::string& line);
  // The same line as a view into the file's buffer, valid until the next
  // read, write, rewind or close of the file (for long data files).
  bool read_line_view(std::string_view& line);
  // Text: writes the text as it stands (records ended by '\n').  When the
  // last line read ended the file without a line end, the first write
  // after it ends that line first.
  void write_text(std::string_view text);
  // The same for a text whose writer knows it holds nm_lines records.
  void write_text(std::string_view text, int64_t nm_lines);

  // Text written: the byte offset at which the next text goes, for a later
  // overwrite (-1 before the first write and for a file without positions,
  // a device or a pipe).
  int64_t text_offset();
  // Writes `text` over the bytes at `offset` of the text written before,
  // then goes on where the writing stood: a line written early is given its
  // final value at the same width.  The text must lie within what was
  // written (io_error otherwise).  Nothing is done for an offset of -1.
  void overwrite_text(int64_t offset, std::string_view text);

  // Binary records.
  void write_record(std::span<const char> bytes);
  // One record made of the pieces in their order, written straight from
  // where they lie.
  void write_record(std::span<const std::span<const char>> pieces);
  // Returns false at the end of the file; a damaged record, or one longer
  // than max_bytes (checked before room is made for it), throws io_error.
  bool read_record(std::vector<char>& bytes, uint64_t max_bytes = UINT64_MAX);

  // A record read in pieces, each straight into its place: begin_record
  // reads the length before the record and checks the one after it (false
  // at the end of the file, and the checks of read_record); read_in_record
  // reads bytes [offset, offset + size) of the record, in any order;
  // end_record moves on to the next record.  A piece outside the record, or
  // one cut short, throws io_error.
  bool begin_record(uint32_t& length, uint64_t max_bytes = UINT64_MAX);
  void read_in_record(uint64_t offset, std::span<char> into);
  void end_record();

  void rewind();
  void flush();
  void close();

 private:
  void begin_write();
  void give_back_read_ahead();
  void cut_at_position();
  [[noreturn]] void refuse_reading() const;
  // The length marker before the next binary record: false at the end of
  // the file; a marker cut short or above max_bytes throws io_error.
  bool read_length_marker(uint32_t& n, uint64_t max_bytes);
  // Throws the io_error of a damaged binary record (the record being read
  // named).
  [[noreturn]] void damaged_record(const std::string& what) const;
  std::string_view take_cut_line(std::size_t len);
  std::string name_;
  bool binary_;
  bool readonly_;
  bool regular_ = true;  // a regular file (not a device or a pipe)
  std::FILE* f_ = nullptr;
  // Text read ahead of the lines returned: bytes [rpos_, rend_) of buf_
  // (capacity cap_, kept for the life of the file) are not yet read.
  char* buf_ = nullptr;
  std::size_t cap_ = 0;
  std::size_t rpos_ = 0;
  std::size_t rend_ = 0;
  bool eof_ = false;
  bool writing_ = false;
  bool cut_pending_ = false;  // the old content after the text written is still to be cut off
  bool last_line_open_ = false;  // the last line read ended the file without its '\n'

  int64_t records_ = 0;
  int64_t record_start_ = -1;  // file position of the record begun, -1 when none
  uint32_t record_length_ = 0;
};

// Builds one binary record from values, little-endian, first index fastest.
class unf_writer {
 public:
  template <class T>
  unf_writer& put(const T& v) {
    append(&v, sizeof(T));
    return *this;
  }
  template <class T>
  unf_writer& put_array(std::span<const T> v) {
    append(v.data(), v.size_bytes());
    return *this;
  }
  unf_writer& put_text(std::string_view s, std::size_t len) {
    const std::size_t n = std::min(len, s.size());
    append(s.data(), n);
    bytes_.resize(bytes_.size() + (len - n), ' ');
    return *this;
  }
  const std::vector<char>& bytes() const { return bytes_; }

 private:
  void append(const void* p, std::size_t n) {
    if (n == 0) return;
    const std::size_t at = bytes_.size();
    bytes_.resize(at + n);
    std::memcpy(bytes_.data() + at, p, n);
  }
  std::vector<char> bytes_;
};

// Takes values out of one binary record; reading past its end throws io_error
// naming the file and the record.
class unf_reader {
 public:
  unf_reader(const std::vector<char>& bytes, std::string file, int64_t record)
      : bytes_(bytes), file_(std::move(file)), record_(record) {}
  template <class T>
  T get() {
    T v;
    need(sizeof(T));
    std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  template <class T>
  void get_array(std::span<T> v) {
    need(v.size_bytes());
    std::memcpy(v.data(), bytes_.data() + pos_, v.size_bytes());
    pos_ += v.size_bytes();
  }
  std::string get_text(std::size_t len) {
    need(len);
    std::string s(bytes_.data() + pos_, len);
    pos_ += len;
    return s;
  }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  void need(std::size_t n);
  const std::vector<char>& bytes_;
  std::string file_;
  int64_t record_;
  std::size_t pos_ = 0;
};

}  // namespace qor

// The formatted input/output engine.
//
// Line layouts are held as Fortran edit-descriptor texts, e.g.
// "(i4,2i2.2,i3.2,2i2.2,21f10.3,f12.3)", and interpreted at run time with the
// rules of gfortran 12: Iw, Iw.m, Fw.d, A, Aw, nX, '...' and "..." literals,
// nH, /, $, :, repeat counts on descriptors and nested groups, reversion to
// the last top-level group, asterisks for numbers that do not fit.  On input:
// fixed columns, blanks ignored in numeric fields, implied decimals, exponents.
//
// A format text is parsed once into a `format` and reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qor::fmt {

// A format text that cannot be parsed, or whose repeat counts and widths make
// one pass through it longer than 1,048,576 characters or steps; a type that
// no edit can write; an internal write that does not fit its text.
class format_error : public std::runtime_error {
 public:
  explicit format_error(const std::string& what) : std::runtime_error(what) {}
};

// A field that cannot be read (a character that is not part of a number),
// or, when the read refuses values that are not finite
// (on_overflow::refuse), one whose number lies past the range of its
// variable or that spells Inf, Infinity or NaN.  `field` is the offending
// text, `column` its first column (1-based); `past_range` names the range
// of a number past it ("a double") and is empty otherwise; `not_finite` is
// set for a field that spells a value that is not finite.
class read_error : public std::runtime_error {
 public:
  read_error(const std::string& what, std::string field, int column, std::string past_range = {},
             bool not_finite = false)
      : std::runtime_error(what),
        field(std::move(field)),
        column(column),
        past_range(std::move(past_range)),
        not_finite(not_finite) {}
  std::string field;
  int column;
  std::string past_range;
  bool not_finite = false;
};

// What a real field does whose value is not finite: a number past the range
// of its variable (1e400, or 309 nines, into a double), or the text Inf,
// Infinity or NaN (with or without a sign).  gfortran 12 reads them as
// Infinity with the sign of the number, or NaN (infinity); the program's own
// reads refuse them like a malformed field (refuse: read_error with
// past_range or not_finite set), since no datum, speed or factor of the
// program may be infinite or NaN.  A number below the smallest one of the
// variable reads as 0 in both ways.
enum class on_overflow { infinity, refuse };

// One value written through a format.  A text item is a view: the text must
// live until the write has returned.  A value whose type does not match its
// edit is written with an edit of its own type and the width of the edit: an
// integer as Iw (I0 under A), a text as Aw, a real as the Fw.d with the most
// decimals that fit in w (the shortest text that reads back under A).
class item {
 public:
  enum class kind { integer, real, text };
  item(int v) : kind_(kind::integer), i_(v) {}
  item(long v) : kind_(kind::integer), i_(v) {}
  item(long long v) : kind_(kind::integer), i_(v) {}
  item(unsigned v) : kind_(kind::integer), i_(static_cast<long long>(v)) {}
  item(unsigned long v) : kind_(kind::integer), i_(static_cast<long long>(v)) {}
  item(unsigned long long v) : kind_(kind::integer), i_(static_cast<long long>(v)) {}
  item(double v) : kind_(kind::real), d_(v) {}
  item(float v) : kind_(kind::real), d_(static_cast<double>(v)) {}
  item(std::string_view v) : kind_(kind::text), s_(v) {}
  item(const std::string& v) : kind_(kind::text), s_(v) {}
  item(const char* v) : kind_(kind::text), s_(v) {}
  kind type() const { return kind_; }
  long long integer() const { return i_; }
  double real() const { return d_; }
  std::string_view text() const { return s_; }

 private:
  kind kind_;
  long long i_ = 0;
  double d_ = 0.0;
  std::string_view s_;
};

// One variable read through a format.  A text variable has a fixed length
// (blank-padded), as a Fortran CHARACTER*len.  A variable whose type does not
// match its edit is read with an edit of its own type and the same width
// (integer: Iw, real: Fw.0, text: Aw).
class target {
 public:
  enum class kind { int32, real64, real32, text };
  target(int32_t* p) : kind_(kind::int32), p_(p) {}
  target(double* p) : kind_(kind::real64), p_(p) {}
  target(float* p) : kind_(kind::real32), p_(p) {}
  target(std::string* p, std::size_t len) : kind_(kind::text), p_(p), len_(len) {}
  kind type() const { return kind_; }
  void* ptr() const { return p_; }
  std::size_t length() const { return len_; }

 private:
  kind kind_;
  void* p_;
  std::size_t len_ = 0;
};

struct parsed_format;  // the parsed descriptor list

class format {
 public:
  explicit format(std::string_view text);  // throws format_error
  ~format();
  format(const format&);
  format& operator=(const format&);
  format(format&&) noexcept;
  format& operator=(format&&) noexcept;
  const std::string& text() const { return text_; }
  const parsed_format& parsed() const { return *parsed_; }

 private:
  std::string text_;
  std::unique_ptr<parsed_format> parsed_;
};

// Formatted write.  Appends to `out` every record the format produces, each
// ended by '\n', except the last when a '$' left it open.  Returns true when
// the last record was left open.
bool write(std::string& out, const format& f, std::span<const item> items);

// Convenience: the records as one text.
template <class... A>
std::string write(const format& f, const A&... a) {
  const item items[] = {item(a)..., item(0)};
  std::string out;
  write(out, f, std::span<const item>(items, sizeof...(A)));
  return out;
}

// Internal write into a text of `len` characters: one record, blank-padded.
// A text that does not fit, or a second record, throws format_error.
std::string write_internal(const format& f, std::size_t len, std::span<const item> items);

// Formatted read of the record `record`; a '/', or reversion at the final
// ')' with variables left, asks `next_record` for the following record
// (nullopt, or no source: end of file, which throws read_error with an empty
// field and column 0).  Columns past the end of a record read as blanks.
// After the last variable, format control runs on to the next data edit, ':'
// or the final ')', so a '/' there still takes a record.  A field that is not
// a number throws read_error with the field and its first column; a number
// past the range of its variable is read as `overflow` says.
using record_source = std::function<std::optional<std::string>()>;
void read(const format& f, std::string_view record, std::span<const target> targets,
          const record_source& next_record = {}, on_overflow overflow = on_overflow::infinity);

}  // namespace qor::fmt

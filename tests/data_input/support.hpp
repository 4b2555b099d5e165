// Test support of the data input: a run with a run log in a temporary
// folder, marker-line records built field by field, and the readers called
// on a file's text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data_input/file_arrays.hpp"
#include "data_input/reader_options.hpp"
#include "data_input/readers.hpp"
#include "shared/calendar.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "support/fixtures.hpp"

namespace qor::test {

// A console fixture working in a temporary folder, with a run log.
struct logged_run {
  explicit logged_run(const std::string& answers = "") : f(answers) {
    open_run_log(f.ctx, "run.dat ");
    f.ctx.fname_out = std::string(80, ' ');
    f.ctx.nr_fname_pos = 1;
  }
  temp_folder dir;
  console_fixture f;
  run_context& ctx() { return f.ctx; }
  std::string console() const { return f.console.str(); }
  std::string log() {
    f.ctx.file(7).flush();
    return read_file("run.dat");
  }
  // The text of a file written through a unit that may still be open.
  std::string written(const std::string& name) {
    for (auto& [unit, file] : f.ctx.units) file->flush();
    return read_file(name);
  }
};

// A marker-line record: the 15-character date text and value fields of 10
// columns, each value text right-justified.
inline std::string marker_record(const std::string& date15, const std::vector<std::string>& values) {
  std::string r = date15;
  r.resize(15, ' ');
  for (const std::string& v : values) {
    std::string fld(10 > v.size() ? 10 - v.size() : 0, ' ');
    r += fld + v;
  }
  return r + "\n";
}

// Date text yyyymmdd hhmmss of hour h (0..23) of 2004-01-01 plus d days.
inline std::string hour_text(int h, int d = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "200401%02d %02d0000", 1 + d, h);
  return buf;
}

// A marker-line file: header, C****, the parameter record, the records.
inline std::string marker_file(const std::string& records, const std::string& parameters = "1.0|1.0|0.0",
                               const std::string& header = "station test\n") {
  std::vector<std::string> p;
  std::string cur;
  for (char c : parameters + "|") {
    if (c == '|') {
      p.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return header + "C*******************\n" + marker_record("", p) + records;
}

// Hours since 1900 of 2004-01-01 00:00.
inline constexpr double h2004 = 911640.0;

struct read_result {
  file_arrays fa;
  double t_origin = t_not_set;
};

inline read_result read_with(logged_run& r, const std::string& reader, const std::string& text,
                             const reader_options& opt = reader_options(), int32_t* seed = nullptr) {
  write_file("data.dat", text);
  read_result out;
  out.fa.allocate(opt.nmdata_max, opt.nm_inp_columns, opt.nmblocks_max);
  const int32_t unit = OPEN(r.ctx(), "inp", "data.dat ");
  int32_t own_seed = 0;
  if (reader == "DAK") DATA_DAK(r.ctx(), opt, unit, out.fa, out.t_origin, seed ? *seed : own_seed);
  if (reader == "QOR") DATA_QOR(r.ctx(), opt, unit, out.fa, out.t_origin);
  if (reader == "TOLMA") DATA_TOLMA(r.ctx(), opt, unit, out.fa, out.t_origin);
  if (reader == "SAN") DATA_SANJUAN(r.ctx(), opt, unit, out.fa, out.t_origin);
  if (reader == "JIR") DATA_JIR(r.ctx(), opt, unit, out.fa, out.t_origin);
  return out;
}

// The blocks of a file as pairs.
inline std::vector<std::pair<int32_t, int32_t>> blocks_of(const file_arrays& fa) {
  std::vector<std::pair<int32_t, int32_t>> b;
  for (int32_t k = 1; k <= fa.nmblocks_file; ++k) b.emplace_back(fa.block(1, k), fa.block(2, k));
  return b;
}

inline std::vector<double> epochs_of(const file_arrays& fa) {
  return std::vector<double>(fa.file_thr.begin(), fa.file_thr.begin() + fa.nmdata_file);
}

inline std::vector<double> column_of(const file_arrays& fa, int32_t c) {
  std::vector<double> v;
  for (int32_t i = 1; i <= fa.nmdata_file; ++i) v.push_back(fa.value(i, c));
  return v;
}

inline std::vector<int32_t> itimes_of(const file_arrays& fa) {
  return std::vector<int32_t>(fa.file_itime.begin(), fa.file_itime.begin() + fa.nmdata_file);
}

}  // namespace qor::test

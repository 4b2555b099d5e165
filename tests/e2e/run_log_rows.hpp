// The rows of the results tables in the run log, by group name.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "support/e2e.hpp"

namespace qor::test {

// One row of the results tables: the group's amplitude, its amplitude
// factor and phase lag with their MSDs, read by the columns of the row
// layout (f9.5,2h :,f8.5,i4,3x,a4, f9.4,f8.4, f9.5,f8.5,f8.3,f7.3).
struct group_row {
  double amplitude = 0, delta = 0, msd_delta = 0, kappa = 0, msd_kappa = 0;
};

// A field of a row; NaN when it holds no number (a value too wide for its
// field prints as asterisks).
inline double row_field(const std::string& row, std::size_t first, std::size_t width) {
  const std::string text = row.substr(first, width);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() && text.find_first_not_of(' ', static_cast<std::size_t>(end - text.c_str())) ==
                                    std::string::npos
             ? v
             : std::nan("");
}

// The rows of the last pass in the run log, by group name.
inline std::map<std::string, group_row> last_pass_rows(const std::string& log) {
  std::map<std::string, group_row> rows;
  for (const std::string& l : text_lines(log)) {
    if (l.compare(0, 14, " iteration nr:") == 0) rows.clear();
    if (l.size() < 79 || l.compare(9, 3, " : ") != 0) continue;
    group_row r;
    r.amplitude = row_field(l, 30, 10);
    r.delta = row_field(l, 47, 9);
    r.msd_delta = row_field(l, 56, 8);
    r.kappa = row_field(l, 64, 8);
    r.msd_kappa = row_field(l, 72, 7);
    std::string name = l.substr(26, 4);
    name.erase(name.find_last_not_of(' ') + 1);
    rows[name] = r;
  }
  return rows;
}

}  // namespace qor::test

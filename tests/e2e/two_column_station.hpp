// The example's data with a second column (a smooth channel of pressure for
// the regression), in the layout of the marker-line format.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "support/e2e.hpp"

namespace qor::test {

inline std::string two_column_data(const std::string& data) {
  std::string out;
  int n = 0;
  for (const std::string& line : text_lines(data)) {
    if (line.size() == 25 && line.compare(0, 3, "202") == 0) {
      ++n;
      char value[16];
      std::snprintf(value, sizeof value, "%10.3f", 1013.0 + 5.0 * std::sin(n / 37.0) + 3.0 * std::cos(n / 11.3));
      out += line + value + "\n";
    } else {
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace qor::test

// Run-time formats, titles and small helpers of the results tables.

#include <string>

#include "results/outdelka.hpp"
#include "shared/io.hpp"

namespace qor {

namespace {
std::string pad50(std::string s) {
  s.resize(50, ' ');
  return s;
}
}  // namespace

std::string group_row_format(int32_t nr_decimals_out, double delta, double amplit, bool unit_amplitude,
                             double f1_cpd) {
  std::string f;
  if (nr_decimals_out > 5)
    f = "(f9.5,2h :,f8.5,i4,3x,a4,f10.5,f9.5,f10.6,f9.6,f8.3,f7.3)";
  else if (nr_decimals_out < 5 || (delta >= 10.0 && amplit >= 1000.0))
    f = "(f9.5,2h :,f8.5,i4,3x,a4, f9.3,f8.3, f9.4,f8.4,f8.2,f7.2)";
  else if (delta >= 10.0)
    f = "(f9.5,2h :,f8.5,i4,3x,a4, f9.4,f8.4, f9.4,f8.4,f8.3,f7.3)";
  else if (amplit >= 1000.0)
    f = "(f9.5,2h :,f8.5,i4,3x,a4, f9.3,f8.3, f9.5,f8.5,f8.3,f7.3)";
  else
    f = "(f9.5,2h :,f8.5,i4,3x,a4, f9.4,f8.4, f9.5,f8.5,f8.3,f7.3)";
  if (unit_amplitude) {
    // Characters 37 to 47 hold the two delta edits: 17 blanks instead.
    // The wide delta layout below would not leave a valid text, and its
    // columns are blank here anyway, so it is not taken.
    f.replace(36, 11, "17x      , ");
  } else if (delta >= 100.0) {
    f = "(f9.5,2h :,f8.5,i4,3x,a4,f9.4,f8.4,f9.2,f8.2,f8.3,f7.3)";
  }
  if (f1_cpd >= 10.0) {
    f[4] = '4';   // lower frequency: F9.4
    f[14] = '4';  // upper frequency: F8.4
  }
  return f;
}

std::string regression_mode_title(int32_t mode) {
  switch (mode) {
    case 0: return pad50("frequency dependent regression coefficients");
    case 1: return pad50("frequency independent regression coefficient(s)");
    case 2: return pad50("time varying coefficients, Global tidal analysis");
    case 3: return pad50("seasonal regression coefficients");
    case 4: return pad50("weekly regression coefficients");
    default: return pad50("");
  }
}

void regression_headings(int32_t mode, int32_t ind_regression, std::string& first, std::string& second) {
  switch (mode) {
    case 0: first = " freq_cpd  b1-coeff.  MSD(b1)"; break;
    case 1: first = "           b1-coeff.  MSD(b1)"; break;
    case 2: first = " timedays  b1-coeff   MSD(b1)"; break;
    case 3: first = "  months   b1-coeff.  MSD(b1)"; break;
    case 4: first = "  weekly   b1-coeff.  MSD(b1)"; break;
    default: first.clear(); break;
  }
  first = pad50(first);
  second = pad50(ind_regression == 2 ? "b2-coeff.   MSD(b2)   b-coeff phase-lag" : "");
}

int32_t run_log_number(run_context& ctx) {
  if (!ctx.run_log_open()) return 0;
  const std::string name = unit_name(ctx, 7);
  const auto at = name.rfind("analysis");
  if (at == std::string::npos || at + 10 > name.size()) return 0;
  const char c1 = name[at + 8], c2 = name[at + 9];
  if (c1 < '0' || c1 > '9' || c2 < '0' || c2 > '9') return 0;
  return (c1 - '0') * 10 + (c2 - '0');
}

}  // namespace qor

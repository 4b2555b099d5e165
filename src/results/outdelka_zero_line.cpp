// OUTDELKA_ZERO_LINE: the zero-line tables of one pass (Z polynomial per
// jump segment, periodic components, Z-regression factors).

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "results/outdelka.hpp"
#include "results/outdelka_files.hpp"
#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"

namespace qor {

void OUTDELKA_ZERO_LINE(run_context& ctx, outdelka_context& oc) {
  static const fmt::format f_a("(A)");
  static const fmt::format f_2a("(2A)");
  static const fmt::format f_norm("(A,F9.2,A)");
  static const fmt::format f_term0("(I5,3('.',I2.2),2I4,F12.5,A,F11.5)");
  static const fmt::format f_term1("(14X,2I4,2(F12.5,A,F11.5),' unit/year')");
  static const fmt::format f_term("(14X,2I4,F12.5,A,F11.5)");
  static const fmt::format f_freq("(I3,F8.4,3(F9.4,' +-',F8.4),F9.4)");
  static const fmt::format f_zreg("(5(F14.6,A,F14.6))");
  constexpr int32_t unit = 7;

  const common_options& com = oc.st.com;
  const unknowns_layout& lay = oc.lay;
  const solution_record& sol = oc.sol;
  const int32_t nunkn = static_cast<int32_t>(sol.xunkn.size());
  const double s0 = sol.ratio_cln_wn[0] * sol.errmsydata;

  // Mean errors of the zero-line unknowns: sqrt(Q(u,u)) s0.
  oc.msd_zero_line.assign(static_cast<std::size_t>(nunkn), 0.0);
  for (int32_t u = lay.nrx_zpol_first; u <= lay.nrx_zreg_last && u <= nunkn; ++u) {
    const auto diag = static_cast<std::size_t>(u) * static_cast<std::size_t>(u + 1) / 2 - 1;
    if (diag < sol.nmat_packed.size())
      oc.msd_zero_line[static_cast<std::size_t>(u - 1)] = std::sqrt(sol.nmat_packed[diag]) * s0;
  }
  auto x = [&](int32_t u) { return (u >= 1 && u <= nunkn) ? sol.xunkn[static_cast<std::size_t>(u - 1)] : 0.0; };
  auto msd = [&](int32_t u) { return (u >= 1 && u <= nunkn) ? oc.msd_zero_line[static_cast<std::size_t>(u - 1)] : 0.0; };

  WRITE(ctx, unit, f_a, " zero (mean) level(s):");
  WRITE(ctx, unit, f_a, " Drift polynomial coefficients:");
  WRITE(ctx, unit, f_norm, " Time normalized by:", sol.thr_half_record, " hours");
  WRITE(ctx, unit, f_2a, "    date   power K NrX regression coeff.", " normalized coeficiens only for K=1:");

  // The polynomial of segment i (between jump epochs i - 1 and i) is dated
  // at the middle of that segment; the jump table holds the first and the
  // last epoch of the data at its ends.
  const int32_t nm_zpolyn = com.nm_zpolyn;
  const double years_per_half = sol.thr_half_record / 8766.0;
  if (nm_zpolyn > 0) {
    const int32_t nseg = (lay.nrx_zpol_last - lay.nrx_zpol_first + 1) / nm_zpolyn;
    for (int32_t i = 1; i <= nseg; ++i) {
      idate6_t d{};
      if (i < static_cast<int32_t>(com.thr_jumps.size())) {
        double thr_mid = (com.thr_jumps[static_cast<std::size_t>(i - 1)] + com.thr_jumps[static_cast<std::size_t>(i)]) / 2.0;
        DATEPOCH(0, d, thr_mid);
      }
      for (int32_t t = 1; t <= nm_zpolyn; ++t) {
        const int32_t u = lay.nrx_zpol_first + (i - 1) * nm_zpolyn + t - 1;
        if (t == 1)
          WRITE(ctx, unit, f_term0, d[0], d[1], d[2], d[3], t - 1, u, x(u), "   +-", msd(u));
        else if (t == 2)
          WRITE(ctx, unit, f_term1, 1, u, x(u), "   +-", msd(u), x(u) / years_per_half, "   +-",
                msd(u) / years_per_half);
        else
          WRITE(ctx, unit, f_term, t - 1, u, x(u), "   +-", msd(u));
      }
    }
  }

  // Periodic components: rows numbered on through all segments; the
  // frequency of row f is that of Z frequency ((f - 1) mod nm_zfreq) + 1.
  if (com.nm_zfreq > 0) {
    WRITE(ctx, unit, f_2a, " periodic components of the zero-line:", " ");
    WRITE(ctx, unit, f_2a, "nrf freq_cpy hcos     msd_hcos   hsin     ", "msd_hsin  hamplit  msd_hampl");
    int32_t f = 0;
    for (int32_t u = lay.nrx_zfreq_first; u + 1 <= lay.nrx_zfreq_last; u += 2) {
      ++f;
      const int32_t q = (f - 1) % com.nm_zfreq + 1;
      const double xc = x(u), xs = x(u + 1), mc = msd(u), ms = msd(u + 1);
      const double h = std::sqrt(xc * xc + xs * xs);
      // A vanishing pair has no amplitude error to propagate.
      const double mh = h > 0.0 ? std::sqrt((ms * xs) * (ms * xs) + (mc * xc) * (mc * xc)) / h : 0.0;
      const double cpy =
          (q <= static_cast<int32_t>(com.wangv_zfreq.size()) ? com.wangv_zfreq[static_cast<std::size_t>(q - 1)] : 0.0) /
          360.0 * 8766.231304;
      WRITE(ctx, unit, f_freq, f, cpy, xc, mc, xs, ms, h, mh);
    }
  }

  if (lay.nrx_zreg_first <= lay.nrx_zreg_last) {
    std::vector<fmt::item> items;
    for (int32_t u = lay.nrx_zreg_first; u <= lay.nrx_zreg_last; ++u) {
      items.emplace_back(x(u));
      items.emplace_back(" +-");
      items.emplace_back(msd(u));
    }
    for (int32_t un : {7, 6}) {
      WRITE(ctx, un, f_a, " Z-regression delta factor:");
      WRITE(ctx, un, f_zreg, std::span<const fmt::item>(items));
    }
  }

  oc.stage = outdelka_stage::zero_line_row;
  WRITE_CUMULATIVE_FILES(ctx, oc);
}

}  // namespace qor

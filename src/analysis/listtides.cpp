// write_listtides: the wave list listtides.dat, every wave of the table as
// PHASE computed it at the time origin.
//
// Columns: list number, the eight argument numbers, name, amplitude (its
// absolute value, unit of the data kind), degree, phase code (multiples of
// 90 degrees), speed W in degrees per hour, W/15 cycles per day,
// W/15 x 365.25 cycles per year, period 360/W/24 in days (0 for W <= 0).

#include <cmath>

#include "analysis/analysis.hpp"
#include "shared/format.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

void write_listtides(run_context& ctx, const wave_table& waves) {
  static const fmt::format head("(A)");
  static const fmt::format row("(I5,2X,8I3,1X,A4,F11.6,I2,I3,F13.8,F12.8,F15.8,F11.3)");
  std::string path = ctx.fname_out;
  put_at(path, ctx.nr_fname_pos, "listtides.dat ");
  const int32_t unit = OPEN(ctx, "out", path);
  WRITE(ctx, unit, head,
        "   Nr   argument number Doodson Name '  hamplit Po Py   W(deg/hr)  Freq-cpd       Freq-cpy    Period-d");
  for (int32_t n = 1; n <= waves.nmwaves; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const double w = waves.wangv_waves[i];
    const double period = w > 0.0 ? 360.0 / w / 24.0 : 0.0;
    WRITE(ctx, unit, row, n, waves.iarg(n, 1), waves.iarg(n, 2), waves.iarg(n, 3), waves.iarg(n, 4), waves.iarg(n, 5),
          waves.iarg(n, 6), waves.iarg(n, 7), waves.iarg(n, 8), waves.name_waves[i], std::fabs(waves.amp_waves[i]),
          waves.kdeg_waves[i], waves.kph_waves[i], w, w / 15.0, w / 15.0 * 365.25, period);
  }
  STG(ctx, "list of tides is in listtides.dat:");
}

}  // namespace qor

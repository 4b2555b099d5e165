// STAND-IN for the analysis, until the analysis set-up is built: ANALYSIS
// lists on the run log what the data input handed over (the sizes of the
// data series, its first and last epoch, the channels, blocks, windows and
// jump epochs) and returns, as the analysis does after a "co" answer at its
// end.  To be replaced by the analysis driver.

#include <algorithm>
#include <string>

#include "data_input/data_blocks.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

void ANALYSIS(run_context& ctx, option_state& st, data_series& ds) {
  static const fmt::format ints("(1X,A,8I9)");
  static const fmt::format reals("(1X,A,4F16.4)");
  static const fmt::format named("(1X,A,I2,2X,A20,F16.4)");
  write_line(ctx, 7, "");
  write_line(ctx, 7, " ANALYSIS stand-in: the analysis is not built yet; the data series it received:");
  WRITE(ctx, 7, ints, "nmdata_max, nmdata_all, nm_channels:  ", ds.nmdata_max, ds.nmdata_all, ds.nm_channels);
  WRITE(ctx, 7, ints, "nmblocks_max, nmblocks, nm_files:     ", ds.nmblocks_dim, ds.nmblocks, ds.nm_files);
  WRITE(ctx, 7, ints, "nmwindows, nmdata_window_max:         ", ds.nmwindows, ds.nmdata_window_max);
  WRITE(ctx, 7, ints, "nm_z_channels (zobs), nmdata_z:       ", ds.nm_z_dim, ds.nmdata_z);
  if (ds.nmdata_all >= 1) {
    WRITE(ctx, 7, reals, "t_origin, first and last epoch (h):   ", st.com.t_origin, ds.thr(1), ds.thr(ds.nmdata_all));
  }
  for (int32_t k = 1; k <= std::min(ds.nm_channels, data_series::max_slots); ++k) {
    const auto s = static_cast<std::size_t>(k - 1);
    WRITE(ctx, 7, named, "channel slot, name, mean:            ", k, ds.channel_names[s], ds.channel_means[s]);
  }
  if (ds.nmwindows >= 1) {
    WRITE(ctx, 7, ints, "first window: first, last datum, file:", ds.window(1, 1), ds.window(2, 1), ds.window(3, 1));
    WRITE(ctx, 7, ints, "last window: first, last datum, file: ", ds.window(1, ds.nmwindows),
          ds.window(2, ds.nmwindows), ds.window(3, ds.nmwindows));
  }
  WRITE(ctx, 7, reals, "non-tidal interval (deg/h):           ", st.rec.nontidal_interval[0],
        st.rec.nontidal_interval[1], st.rec.nontidal_interval[2]);
  WRITE(ctx, 7, ints, "nmjumps_2:                            ", st.com.nmjumps_2);
  WRITE(ctx, 7, reals, "thr_jumps(0), thr_jumps(nmjumps_2+1): ", st.com.thr_jumps[0],
        st.com.thr_jumps[static_cast<std::size_t>(std::clamp(st.com.nmjumps_2, 0, 20) + 1)]);
}

}  // namespace qor

// CHECK_Z_FREQUENCIES: Z frequencies that the window levels alias.

#include "driver/zfreq_check.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "shared/calendar.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

double window_step_hours(const options_record& rec) {
  // The windows of the shifted variant start every twindow_shift hours;
  // the standard windows follow each other.
  const bool shifted = rec.ind_filt_reuse == 2 && rec.twindow_shift != rec.twindow;
  return shifted ? static_cast<double>(rec.twindow_shift) : static_cast<double>(rec.twindow);
}

void CHECK_Z_FREQUENCIES(run_context& ctx, option_state& st) {
  const options_record& rec = st.rec;
  common_options& com = st.com;
  if (rec.ind_theosig >= 1 || com.nm_zfreq <= 0) return;
  const double step = window_step_hours(rec);
  // A step of zero, a negative one or one that is not a number leaves the frequencies unchecked.
  if (!(step > 0.0)) return;
  int32_t kept = 0;
  for (int32_t q = 1; q <= com.nm_zfreq; ++q) {
    const auto iq = static_cast<std::size_t>(q - 1);
    const double speed = std::fabs(com.wangv_zfreq[iq]);  // deg/h
    // For example, a speed of 15 deg/h gives a period of 24 hours; the sign of the speed does not
    // matter.
    const double period = 360.0 / speed;                  // hours
    if (IGELE(period, 2.0 * step) <= 0) {
      char hours[64];
      std::snprintf(hours, sizeof hours, "%.2f", period);
      const std::string step_text = std::to_string(static_cast<int64_t>(step));
      console_and_log(ctx, st.zfreq_lines[iq] + " (cycles per year): its period of " + hours +
                               " hours is not longer than twice the window step of " + step_text + " hours");
      console_and_log(ctx, "  the levels of the windows, one every " + step_text +
                               " hours, see it as a constant or a slower term");
      STG(ctx, "now this Z frequency will not be used:");
      // Skipping the copy below leaves this frequency out of the kept ones.
      continue;
    }
    // Compacts in place: kept never exceeds q - 1 here, so a copy only moves an entry down onto
    // one already read or onto itself.
    const auto ik = static_cast<std::size_t>(kept++);
    com.wangv_zfreq[ik] = com.wangv_zfreq[iq];
    st.zfreq_lines[ik] = st.zfreq_lines[iq];
  }
  if (kept == com.nm_zfreq) return;
  // Clears the slots after the kept ones, so no stale speed or line stays behind the new count.
  for (int32_t q = kept + 1; q <= com.nm_zfreq; ++q) {
    com.wangv_zfreq[static_cast<std::size_t>(q - 1)] = 0.0;
    st.zfreq_lines[static_cast<std::size_t>(q - 1)].clear();
  }
  com.nm_zfreq = kept;
  // Only when nothing else keeps a Z unknown.
  if (kept == 0 && !com.zpolyn_given && com.nm_zpolyn == 0 && com.nmjumps_2 == 0 && com.nm_z_channels == 0)
    com.ind_z = 0;
}

}  // namespace qor

// GROUPS: the wave groups by species and grouping variant, with the nearest
// filter band of every group.

#include "tides/groups.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

constexpr int32_t nm_bands_max = 48;
constexpr int32_t nm_search_lines = 10000;

// The first band with the smallest distance to the speed c (deg/h); 0 when
// there is no band.
int32_t nearest_band(double c, const tide_settings& ts) {
  const int32_t nm = std::min({ts.nmomegas, nm_bands_max, static_cast<int32_t>(ts.freq_bands.size())});
  int32_t best = 0;
  double dmin = 0.0;
  for (int32_t j = 1; j <= nm; ++j) {
    const double d = std::fabs(c - ts.freq_bands[static_cast<std::size_t>(j - 1)]);
    if (best == 0 || d < dmin) {
      best = j;
      dmin = d;
      if (IGELE(d, 0.0) == 0) break;
    }
  }
  return best;
}

// Inside the excluded band of the non-tidal interval (set when its lower
// value is positive).
bool in_excluded_band(double speed, const tide_settings& ts) {
  return ts.nontidal_interval[0] > 0.0 && IGELE(speed, ts.nontidal_interval[0]) >= 0 &&
         IGELE(speed, ts.nontidal_interval[1]) <= 0;
}

void report(run_context& ctx, const std::string& text) {
  write_line(ctx, 6, " " + text);
  write_line(ctx, 7, text);
  STG(ctx, ":");
}

}  // namespace

void GROUPS(run_context& ctx, const tide_settings& ts, wave_table& waves, group_table& groups) {
  std::fill(groups.filt_of_group.begin(), groups.filt_of_group.end(), 0);
  std::fill(waves.group_of_wave.begin(), waves.group_of_wave.end(), 0);
  waves.nrwfirst_allw = 99999;
  waves.nrwlast_allw = 0;
  groups.nmgroups = 0;

  const int32_t nm_added = std::clamp(ts.nm_added_groups, 0, waves.nmwaves);
  const int32_t nm_catalogue = waves.nmwaves - nm_added;  // speeds ascend in this part
  auto speed = [&](int32_t n) { return waves.wangv_waves[static_cast<std::size_t>(n - 1)]; };

  const int32_t unit = OPEN(ctx, "inp", "groups.inp ");
  bool file_ended = false;

  for (int32_t k = 0; k <= 6 && !file_ended; ++k) {
    const int32_t variant = ts.variants_grouping[static_cast<std::size_t>(k)];
    if (variant == 0) continue;
    const std::string name10 = pad(species_names[static_cast<std::size_t>(k)], 10);

    // 1. The header "<species> <variant>".
    REWIND(ctx, unit);
    bool found = false;
    for (int32_t nline = 0; nline < nm_search_lines; ++nline) {
      const int32_t first = INPUT(ctx, unit);
      if (first == end_of_input) break;
      if (ctx.in.word1.substr(0, 10) == name10 && ctx.in.nm_numbers >= 1 && first == variant) {
        found = true;
        break;
      }
    }
    if (!found) {
      static const fmt::format not_found("(3A,I6)");
      WRITE(ctx, 6, not_found, " QOR cannot find ", name10, " species, variant Nr: ", variant);
      WRITE(ctx, 7, not_found, " QOR cannot find ", name10, " species, variant nr: ", variant);
      STG(ctx, "stop, look for variant Nr in file groups.inp:");
    }

    // 2. Group lines up to "endvariant".
    bool full_reported = false;
    for (;;) {
      const int32_t first = INPUT(ctx, unit);
      if (first == end_of_input) {
        file_ended = true;
        break;
      }
      const std::string line = pad(ctx.in.line, 130);
      if (starts_with(line, "endvariant")) break;
      if (ctx.in.nm_numbers == 0) continue;
      const std::string where = "groups.inp, line " + std::to_string(ctx.file(unit).record_number());
      const std::string text(rtrim(line));
      if (groups.nmgroups >= groups.nmgroups_max) {
        if (!full_reported)
          report(ctx, where + ": no room for more than " + std::to_string(groups.nmgroups_max) +
                          " groups, the rest of the variant is not used: " + text);
        full_reported = true;
        continue;
      }

      // 3. Limits in deg/h, from wave numbers or cycles per day.
      const double x1 = ctx.in.rval[0];
      const double x2 = ctx.in.nm_numbers >= 2 ? ctx.in.rval[1] : x1;
      double lo = 0.0, hi = 0.0;
      if (x1 == std::trunc(x1) && x2 == std::trunc(x2)) {
        const double i1 = x1, i2 = x2;
        if (i1 < 1 || i2 < 1 || i1 > nm_catalogue || i2 > nm_catalogue) {
          report(ctx, where + ": wave numbers outside the catalogue waves 1 to " + std::to_string(nm_catalogue) +
                          ", the line is not used: " + text);
          continue;
        }
        lo = speed(static_cast<int32_t>(i1)) - 5.0e-9;
        hi = speed(static_cast<int32_t>(i2)) + 5.0e-9;
      } else {
        lo = 15.0 * x1;
        hi = 15.0 * x2;
      }
      const std::string gname =
          pad(ctx.in.nm_words >= 2 ? ctx.in.words[1].substr(0, 4)
                                   : (ctx.in.nm_words == 1 ? ctx.in.words[0].substr(0, 4) : std::string()),
              4);

      // 4. Species of the group centre.
      const int32_t species = static_cast<int32_t>((lo + hi) / 2.0 / 15.0 + 0.5);
      if (species > ts.nr_species_max) continue;

      // 5. Nearest filter band.
      const int32_t band = nearest_band((lo + hi) / 2.0, ts);

      // 6. First and last catalogue wave within the limits.
      int32_t nfirst = 0, nlast = 0;
      for (int32_t n = 1; n <= nm_catalogue; ++n)
        if (IGELE(speed(n), lo) >= 0) {
          nfirst = n;
          break;
        }
      for (int32_t n = nm_catalogue; n >= 1; --n)
        if (IGELE(speed(n), hi) <= 0) {
          nlast = n;
          break;
        }
      if (nfirst == 0 || nlast == 0 || nfirst > nlast) {
        report(ctx, where + ": the limits enclose no catalogue wave, the line is not used: " + text);
        continue;
      }
      lo = speed(nfirst);
      hi = speed(nlast);
      waves.nrwfirst_allw = std::min(waves.nrwfirst_allw, nfirst);
      waves.nrwlast_allw = std::max(waves.nrwlast_allw, nlast);

      // 7. Groups touching the excluded band are dropped.
      if (in_excluded_band(lo, ts) || in_excluded_band(hi, ts)) continue;

      // 8., 9. The group and its waves; the degree-3 and degree-4 species
      // take their degree's waves away from earlier groups.
      const int32_t g = ++groups.nmgroups;
      const std::size_t gi = static_cast<std::size_t>(g - 1);
      groups.name_groups[gi] = gname;
      int32_t assigned_first = 0, assigned_last = 0;
      for (int32_t n = nfirst; n <= nlast; ++n) {
        const int32_t kdeg = waves.kdeg_waves[static_cast<std::size_t>(n - 1)];
        if ((k == 5 && kdeg != 3) || (k == 6 && kdeg != 4)) continue;
        waves.group_of_wave[static_cast<std::size_t>(n - 1)] = g;
        if (assigned_first == 0) assigned_first = n;
        assigned_last = n;
      }
      groups.freq_groups[gi][0] = static_cast<float>(assigned_first ? speed(assigned_first) : lo);
      groups.freq_groups[gi][1] = static_cast<float>(assigned_last ? speed(assigned_last) : hi);

      // 10. Filter of the group; with Z options the slowest long-period
      // groups are left to the zero-line terms.
      groups.filt_of_group[gi] = (ts.ind_z >= 1 && hi / 15.0 < 0.025) ? 0 : band;
    }
  }
  CLOSE(ctx, unit);

  // Every added wave (non-tidal, then compound) is a group of its own.
  if (groups.nmgroups + nm_added > groups.nmgroups_max) {
    static const fmt::format too_many("(2(A,I6))");
    WRITE(ctx, 6, too_many, " too many groups are used:", groups.nmgroups + nm_added, "; max.number:",
          groups.nmgroups_max);
    STG(ctx, ":");
  }
  for (int32_t k = 1; k <= nm_added; ++k) {
    const int32_t i = waves.nmwaves - nm_added + k;
    const double w = speed(i);
    if (in_excluded_band(w, ts)) continue;
    if (groups.nmgroups >= groups.nmgroups_max) break;  // the rest stay without a group
    const int32_t g = ++groups.nmgroups;
    const std::size_t gi = static_cast<std::size_t>(g - 1);
    groups.name_groups[gi] = waves.name_waves[static_cast<std::size_t>(i - 1)];
    waves.group_of_wave[static_cast<std::size_t>(i - 1)] = g;
    groups.filt_of_group[gi] = nearest_band(15.0 * static_cast<int32_t>(w / 15.0 + 0.5), ts);
    groups.freq_groups[gi] = {static_cast<float>(w), static_cast<float>(w)};
    waves.nrwlast_allw = i;
    waves.nrwfirst_allw = std::min(waves.nrwfirst_allw, i);
  }
}

}  // namespace qor

// GROUPS: the wave groups by species and grouping variant, with the nearest
// filter band of every group.

#include "tides/groups.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/calendar.hpp"
#include "shared/format.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/number_words.hpp"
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

// A header line of groups.inp: its first word is a species name.
bool is_header(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::string_view word = line.substr(first, line.find(' ', first) - first);
  return std::find(species_names.begin(), species_names.end(), word) != species_names.end();
}

// True when the catalogue part of the list holds a wave of species k of the
// variants (0 LP, 1 D,SD, 2 TD, 3 QD, 4 HF by the species number of the
// speed, up to nr_species_max; 5 POT3 and 6 POT4 by the degree).
bool species_has_waves(const wave_table& waves, int32_t nm_catalogue, const tide_settings& ts, int32_t k) {
  for (int32_t n = 1; n <= nm_catalogue; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    if (k >= 5) {
      if (waves.kdeg_waves[i] == k - 2) return true;
      continue;
    }
    const double speed = waves.wangv_waves[i];
    if (!speed_has_species(speed)) continue;
    const int32_t species = static_cast<int32_t>(speed / 15.0 + 0.5);
    if (species > ts.nr_species_max) continue;
    const int32_t variant_species = species <= 2 ? std::min(species, 1) : std::min(species - 1, 4);
    if (variant_species == k) return true;
  }
  return false;
}

// A group made from a line of groups.inp.
struct line_group {
  int64_t line;     // its line in groups.inp
  int32_t species;  // 0..6
};

// The ranges (first and last speed) of the groups of species `from` and
// above, from the waves each holds; a group without a wave keeps its range.
void set_ranges(const wave_table& waves, group_table& groups, const std::vector<line_group>& made, int32_t from) {
  std::vector<int32_t> first(made.size(), 0), last(made.size(), 0);
  for (int32_t n = 1; n <= waves.nmwaves; ++n) {
    const int32_t g = waves.group_of_wave[static_cast<std::size_t>(n - 1)];
    if (g < 1 || g > static_cast<int32_t>(made.size())) continue;
    const std::size_t gi = static_cast<std::size_t>(g - 1);
    if (first[gi] == 0) first[gi] = n;
    last[gi] = n;
  }
  for (std::size_t gi = 0; gi < made.size(); ++gi) {
    if (made[gi].species < from || first[gi] == 0) continue;
    groups.freq_groups[gi] = {static_cast<float>(waves.wangv_waves[static_cast<std::size_t>(first[gi] - 1)]),
                              static_cast<float>(waves.wangv_waves[static_cast<std::size_t>(last[gi] - 1)])};
  }
}

// Groups of groups.inp that hold no wave (every wave taken by later groups,
// or a degree-3 or degree-4 group over waves of other degrees) are told and
// left out; the groups after them move down.
void drop_empty_groups(run_context& ctx, wave_table& waves, group_table& groups, std::vector<line_group>& made) {
  const int32_t nm = static_cast<int32_t>(made.size());
  std::vector<int32_t> held(made.size(), 0);
  for (int32_t n = 1; n <= waves.nmwaves; ++n) {
    const int32_t g = waves.group_of_wave[static_cast<std::size_t>(n - 1)];
    if (g >= 1 && g <= nm) ++held[static_cast<std::size_t>(g - 1)];
  }
  std::vector<int32_t> renumber(made.size() + 1, 0);
  int32_t kept = 0;
  for (int32_t g = 1; g <= nm; ++g) {
    const std::size_t gi = static_cast<std::size_t>(g - 1);
    if (held[gi] == 0) {
      report(ctx, "groups.inp, line " + std::to_string(made[gi].line) + ": the group " +
                      std::string(rtrim(groups.name_groups[gi])) + " holds no wave, it is left out");
      continue;
    }
    renumber[static_cast<std::size_t>(g)] = ++kept;
    const std::size_t ki = static_cast<std::size_t>(kept - 1);
    groups.name_groups[ki] = groups.name_groups[gi];
    groups.filt_of_group[ki] = groups.filt_of_group[gi];
    groups.freq_groups[ki] = groups.freq_groups[gi];
    made[ki] = made[gi];
  }
  if (kept == nm) return;
  for (int32_t g = kept + 1; g <= nm; ++g) groups.filt_of_group[static_cast<std::size_t>(g - 1)] = 0;
  for (int32_t n = 1; n <= waves.nmwaves; ++n) {
    int32_t& g = waves.group_of_wave[static_cast<std::size_t>(n - 1)];
    if (g >= 1 && g <= nm) g = renumber[static_cast<std::size_t>(g)];
  }
  made.resize(static_cast<std::size_t>(kept));
  groups.nmgroups = kept;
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
  // Of every group: its line in groups.inp and its species.
  std::vector<line_group> made;
  bool ordinary_ranges_set = false;

  for (int32_t k = 0; k <= 6 && !file_ended; ++k) {
    const int32_t variant = ts.variants_grouping[static_cast<std::size_t>(k)];
    if (variant == 0) continue;
    const std::string name10 = pad(species_names[static_cast<std::size_t>(k)], 10);
    // The ordinary groups are complete before the degree-3 and degree-4
    // species take their waves: their ranges are those of the waves they
    // hold now.
    if (k >= 5 && !ordinary_ranges_set) {
      set_ranges(waves, groups, made, 0);
      ordinary_ranges_set = true;
    }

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
    const int64_t header_line = ctx.file(unit).record_number();
    const std::string variant_text =
        "the variant " + std::string(species_names[static_cast<std::size_t>(k)]) + " " + std::to_string(variant) +
        " (line " + std::to_string(header_line) + ")";

    // 2. Group lines up to "endvariant".
    bool full_reported = false;
    int32_t nm_formed = 0;          // groups this variant formed
    int32_t nm_left_by_rule = 0;    // lines left out on purpose (species, excluded band)
    for (;;) {
      const int32_t first = INPUT(ctx, unit);
      if (first == end_of_input) {
        file_ended = true;
        if (found)
          report(ctx, "groups.inp: " + variant_text +
                          " has no endvariant line before the end of the file; the species after it get no groups");
        break;
      }
      const std::string line = pad(ctx.in.line, 130);
      if (starts_with(line, "endvariant")) break;
      const int64_t line_nr = ctx.file(unit).record_number();
      const std::string where = "groups.inp, line " + std::to_string(line_nr);
      const std::string text(rtrim(line));
      if (is_header(line)) {
        // The header of the next variant: this one lacks its endvariant.
        report(ctx, where + ": " + variant_text + " ends here without its endvariant line: " + text);
        break;
      }
      // A limit INPUT cannot read as a number (Inf, NaN, an exponent, digits
      // beyond the cut of the line) would leave the group one limit, or none.
      refuse_unread_numbers(ctx.in, where);
      if (ctx.in.nm_numbers == 0) continue;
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

      // 4. Species of the group centre (limits beyond the integers have none).
      if (!speed_has_species((lo + hi) / 2.0)) {
        report(ctx, where + ": limits of " + number_text(x1) + " and " + number_text(x2) +
                        " cpd have no species number, the line is not used: " + text);
        continue;
      }
      const int32_t species = static_cast<int32_t>((lo + hi) / 2.0 / 15.0 + 0.5);
      if (species > ts.nr_species_max) {
        ++nm_left_by_rule;
        continue;
      }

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
      if (in_excluded_band(lo, ts) || in_excluded_band(hi, ts)) {
        ++nm_left_by_rule;
        continue;
      }

      // 8., 9. The group and its waves; the degree-3 and degree-4 species
      // take their degree's waves away from the earlier groups of the other
      // species.  Any other wave that already has a group is taken from it
      // too, and that is told (the groups overlap).
      const int32_t g = ++groups.nmgroups;
      const std::size_t gi = static_cast<std::size_t>(g - 1);
      groups.name_groups[gi] = gname;
      made.push_back({line_nr, k});
      ++nm_formed;
      std::vector<std::pair<int32_t, int32_t>> taken;  // (group, waves taken from it)
      int32_t assigned_first = 0, assigned_last = 0;
      for (int32_t n = nfirst; n <= nlast; ++n) {
        const int32_t kdeg = waves.kdeg_waves[static_cast<std::size_t>(n - 1)];
        if ((k == 5 && kdeg != 3) || (k == 6 && kdeg != 4)) continue;
        int32_t& owner = waves.group_of_wave[static_cast<std::size_t>(n - 1)];
        if (owner != 0 && (k < 5 || made[static_cast<std::size_t>(owner - 1)].species >= 5)) {
          auto it = std::find_if(taken.begin(), taken.end(), [&](const auto& t) { return t.first == owner; });
          if (it == taken.end()) {
            taken.emplace_back(owner, 1);
          } else {
            ++it->second;
          }
        }
        owner = g;
        if (assigned_first == 0) assigned_first = n;
        assigned_last = n;
      }
      groups.freq_groups[gi][0] = static_cast<float>(assigned_first ? speed(assigned_first) : lo);
      groups.freq_groups[gi][1] = static_cast<float>(assigned_last ? speed(assigned_last) : hi);

      // 10. Filter of the group; with Z options the slowest long-period
      // groups are left to the zero-line terms.
      groups.filt_of_group[gi] = (ts.ind_z >= 1 && hi / 15.0 < 0.025) ? 0 : band;

      for (const auto& [owner, count] : taken) {
        const line_group& o = made[static_cast<std::size_t>(owner - 1)];
        report(ctx, where + ": the group " + std::string(rtrim(gname)) + " takes " + std::to_string(count) +
                        (count == 1 ? " wave" : " waves") + " of the group " +
                        std::string(rtrim(groups.name_groups[static_cast<std::size_t>(owner - 1)])) + " (line " +
                        std::to_string(o.line) + "): the groups overlap");
      }
    }
    // A variant without a group leaves the catalogue waves of its species
    // unmodelled (a species without catalogue waves needs no group).
    if (found && nm_formed == 0 && nm_left_by_rule == 0 && !full_reported && species_has_waves(waves, nm_catalogue, ts, k))
      report(ctx, "groups.inp: " + variant_text + " forms no group: the waves of its species are not modelled");
  }
  CLOSE(ctx, unit);

  // The ranges of the groups are those of the waves they hold (the groups of
  // the degree-3 and degree-4 species are last; the others keep the ranges
  // set above), and a group that holds no wave is left out: it would have
  // no observation.
  set_ranges(waves, groups, made, ordinary_ranges_set ? 5 : 0);
  drop_empty_groups(ctx, waves, groups, made);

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

// GROUPS: the wave groups by species and grouping variant.
#pragma once

#include <array>
#include <string_view>

#include "records/group_table.hpp"
#include "records/tide_settings.hpp"
#include "records/wave_table.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Species of the grouping variants, as the headers of groups.inp name them
// (index 0..6: long-period, diurnal and semidiurnal, terdiurnal,
// quarterdiurnal, higher, degree-3 and degree-4 potential).
inline constexpr std::array<std::string_view, 7> species_names = {"LP", "D,SD", "TD", "QD", "HF", "POT3", "POT4"};

// GROUPS: reads the variant ts.variants_grouping(k) of every species k from
// groups.inp (working folder) and makes one group per group line: the
// catalogue waves between its limits (wave numbers of the list when both
// limits are integral, else cycles per day) get the group; each group gets
// the filter band nearest to its centre.  Then every added wave (non-tidal
// and compound, the last ts.nm_added_groups of the list) becomes a group of
// its own.  Fills `groups`, waves.group_of_wave, waves.nrwfirst_allw and
// waves.nrwlast_allw.  Throws io_error when groups.inp is missing;
// planned_stop when the user stops at one of its questions.
void GROUPS(run_context& ctx, const tide_settings& ts, wave_table& waves, group_table& groups);

}  // namespace qor

// The group table: the wave groups whose amplitude factor and phase lag the
// analysis estimates, built once per run by GROUPS.
//
// Indexing: group g (g = 1 .. nmgroups, the numbers held in
// wave_table::group_of_wave; group g owns the unknowns 2g - 1 and 2g) is at
// index g - 1 of every vector.  Filter numbers in filt_of_group count the
// frequency bands from 1 (0 = no filter).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor {

inline constexpr int32_t nmgroups_max_default = 180;

struct group_table {
  explicit group_table(int32_t nmgroups_max = nmgroups_max_default);

  int32_t nmgroups_max;
  int32_t nmgroups = 0;
  std::vector<std::string> name_groups;          // text4, blank-padded
  std::vector<int32_t> filt_of_group;            // nearest filter band, 1..nmomegas, 0 = none
  std::vector<std::array<float, 2>> freq_groups; // speeds of the first and last wave, degrees per hour
};

}  // namespace qor

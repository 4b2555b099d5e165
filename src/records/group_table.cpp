// Storage of the group table.

#include "records/group_table.hpp"

namespace qor {

group_table::group_table(int32_t dim)
    : nmgroups_max(dim),
      name_groups(static_cast<std::size_t>(dim), std::string(4, ' ')),
      filt_of_group(static_cast<std::size_t>(dim), 0),
      freq_groups(static_cast<std::size_t>(dim), std::array<float, 2>{0.0f, 0.0f}) {}

}  // namespace qor

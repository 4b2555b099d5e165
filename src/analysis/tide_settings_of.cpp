// tide_settings_of: the options of the waves and groups, gathered for
// PHASE, GROUPS and THEOSIG.

#include <algorithm>

#include "analysis/analysis.hpp"

namespace qor {

tide_settings tide_settings_of(const option_state& st) {
  const options_record& rec = st.rec;
  const common_options& com = st.com;
  tide_settings ts;
  ts.ind_pot3 = rec.variants_grouping[5];
  ts.ind_pot4 = rec.variants_grouping[6];
  ts.ind_fix_perigee = rec.ind_fix_perigee;
  ts.nm_recursion = rec.nm_recursion;
  ts.use_ju_ve_waves = rec.use_ju_ve_waves;
  ts.use_b_waves = rec.use_b_waves;
  ts.use_pot3 = rec.use_pot3;
  ts.use_pot4 = rec.use_pot4;
  ts.ind_normalization = rec.ind_normalization;
  ts.ind_theosig = rec.ind_theosig;

  ts.nr_species_max = rec.nr_species_max;
  ts.variants_grouping = rec.variants_grouping;
  // Clamped to 0 .. opt_limits::bands so the copy never reads past the stored bands; a negative
  // count gives no bands.
  const int32_t nmomegas = std::clamp(rec.nmomegas, 0, opt_limits::bands);
  ts.freq_bands.assign(rec.freq_bands.begin(), rec.freq_bands.begin() + nmomegas);
  ts.nmomegas = nmomegas;
  ts.nontidal_interval = rec.nontidal_interval;
  ts.ind_z = com.ind_z;

  ts.wangv_cat_min = com.wangv_cat_min;
  ts.wangv_cat_max = com.wangv_cat_max;
  // The same clamp holds the group values and names to one length, 0 .. opt_limits::added_groups.
  const int32_t nm_added = std::clamp(com.nm_added_groups, 0, opt_limits::added_groups);
  ts.wangv_added_groups.assign(com.wangv_added_groups.begin(), com.wangv_added_groups.begin() + nm_added);
  ts.name_added_groups.assign(com.name_added_groups.begin(), com.name_added_groups.begin() + nm_added);
  ts.nm_added_groups = nm_added;
  ts.nr_species_shallow_min = com.nr_species_shallow_min;
  ts.nr_species_shallow_max = com.nr_species_shallow_max;
  // The band edges and corrections are cut to one count, so they stay in pairs.
  const int32_t ndkcor = std::clamp(com.ndkcor, 0, opt_limits::dkcor_bands);
  ts.wdkcor.assign(com.wdkcor.begin(), com.wdkcor.begin() + ndkcor);
  ts.dkcor.assign(com.dkcor.begin(), com.dkcor.begin() + ndkcor);
  ts.ind_listtides = rec.ind_listtides;

  // At least one file is kept: nm_files = 0 still copies the first folder and the first data file
  // name.
  const int32_t nm_files = std::clamp(rec.nm_files, 1, opt_limits::files);
  ts.outfolder_b_files.assign(st.outfolder_b_files.begin(), st.outfolder_b_files.begin() + nm_files);
  ts.data_file_names.assign(rec.data_files.begin(), rec.data_files.begin() + nm_files);

  // One normalisation group that leaves the waves as they are, until
  // normal.unf gives the tables.
  ts.rot_groups.assign(1, {1.0, 0.0});
  return ts;
}

}  // namespace qor

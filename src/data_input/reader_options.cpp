// The reader options of a run, taken from the options record.

#include "data_input/reader_options.hpp"

#include <algorithm>

#include "records/options_record.hpp"

namespace qor {

reader_options reader_options_of(const options_record& rec) {
  reader_options o;
  o.nmdata_max = rec.nmdata_max;
  o.nm_inp_columns = rec.nm_inp_columns;
  o.nmblocks_max = rec.nmblocks_max;
  o.stepnogap = rec.stepnogap;
  o.nhour_step = rec.nhour_step;
  o.prob_thinning = rec.prob_thinning;
  o.factor_channels = rec.factor_channels;
  o.thr_select_max = rec.thr_select_max;
  o.thr_select_min = rec.thr_select_min;
  o.wangv_artif_w = rec.wangv_artif_w;
  o.amplit_artif_w = rec.amplit_artif_w;
  // The wave tables hold 20 waves; a larger count never reads past them.
  o.nm_artif_w = std::clamp<int32_t>(rec.nm_artif_w, 0, 20);
  return o;
}

}  // namespace qor

// The files of the residuals of the filtered numbers along the time axis:
// residfn_NN.dat (the residual amplitude of every band, window by window,
// with the bounds of the bad-window test) and drift.dat (the zero-frequency
// filtered number cleaned of the tidal and regression model, window by
// window).  Both lie in output folder (b); the marker lines ">gap",
// ">gapjump" and ">end_block_" let plotting programs break their lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "records/data_series.hpp"
#include "shared/calendar.hpp"
#include "shared/run_context.hpp"

namespace qor {

// The centre of a window, t_mid = (epoch of its first datum + epoch of its
// last datum) / 2, as a date and as years (decimal year), days and hours
// since t_origin.
struct window_time {
  idate6_t date{};
  double tyears = 0.0, tdays = 0.0, thours = 0.0;
};
window_time window_centre(const data_series& ds, int32_t w, double t_origin);

// The file name of the residual amplitudes of a pass: residfn_NN.dat with NN
// the pass in two digits, followed by a blank.
std::string residfn_name(int32_t nriteration);

// One row of residfn_NN.dat (also the threshold lines): the date, tyears,
// tdays, thours and the values (the band amplitudes, then the window noise
// under interval weights), without line end.
std::string residfn_row(const window_time& t, std::span<const double> values);

// Opens residfn_NN.dat (mode "out") and writes its headings: the first band
// heading, the explanatory block (found under the name residfn_NN.dat), the
// AIC, threshold and unit lines and the second band heading.  The band heads
// are freq_bands(b) / 15 in cycles per day for nm_head_bands bands (0 when
// weights are used); "  MSD-interv" ends both headings with interval weights.
int32_t open_residfn_file(run_context& ctx, int32_t nriteration, std::span<const double> freq_bands,
                          int32_t nm_head_bands, bool msd_interv, double aic_global, double threshold_level,
                          const std::string& channel_name);

// The three kinds of drift.dat: KESTU (extra-channel series in the data but
// no Z options: drift_obs and the first extra channel, for the program
// KESTU), Z (Z options: drift_obs and the parts of the Z model), plain
// (drift_obs alone).
enum class drift_variant { plain, kestu, z };
drift_variant drift_variant_of(int32_t ind_z, int32_t nmdata_z);

// Opens drift.dat (mode "out") and writes the header of its variant, the
// time-origin line and an empty line.  z_names: the 10-character names of
// the extra channels; the Z variant names nm_z_columns of them.
int32_t open_drift_file(run_context& ctx, drift_variant v, std::span<const std::string> z_names,
                        int32_t nm_z_columns, double t_origin);

// One row of drift.dat: the date, tyears, tdays, thours and the values of
// the variant.
void write_drift_row(run_context& ctx, int32_t unit, const window_time& t, std::span<const double> values);

}  // namespace qor

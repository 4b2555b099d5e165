// The cross-channel files and the normalisation output of the results.
//
// cross_chann_NN.dat (regression by bands, or one set for all bands),
// cross_tv_gtaNN.dat (by time segments) and cross_sv_gtaNN.dat (by groups of
// months or weekdays) list, for regression channel slot NN (2 and 3 only),
// the multi-channel regression coefficients of every set with their 95 %
// limits, for graphics.  normal_out.unf keeps the cosine/sine pair of every
// tidal group and the group of every wave; a later run reads it back as
// normal.unf to normalise its groups.  WRITE_CROSS_CHANNEL_FILES
// (outdelka_files.hpp) writes them at the stages of OUTDELKA; the line
// builders here take plain values.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "results/outdelka_context.hpp"
#include "shared/calendar.hpp"
#include "shared/run_context.hpp"

namespace qor {

// A coefficient with its 95 % limits v -/+ 1.96 MSD (single precision).
struct cross_triple {
  double value = 0.0;
  float inf = 0.0F;
  float sup = 0.0F;
};
cross_triple cross_triple_of(double value, double msd);

// The triples of a set: b1 alone, or with two coefficients per set b1, b2
// and the modulus b (whose limits use the MSD of b1).
std::vector<cross_triple> cross_triples_of(const regression_set_result& s, int32_t ind_regression);

// The file name (19 characters, "cross_chann_02.dat ") of channel slot c for
// mode_regr_segments 0 .. 4.
std::string cross_channel_file_name(int32_t mode, int32_t channel);

// The column heads, one text of 140 characters, for the mode and nb
// coefficients per set (1 or 3).
std::string cross_channel_heads(int32_t mode, int32_t nb);

// Rows, each ended by '\n': a key in cycles per day (modes 0, 1 and the
// zero-line row); a date and day (mode 2); a month or weekday (modes 3, 4).
std::string cross_row_freq(double key, std::span<const cross_triple> t);
std::string cross_row_date(const idate6_t& date, double day, std::span<const cross_triple> t);
std::string cross_row_group(int32_t key, std::span<const cross_triple> t);

// The two records of normal_out.unf on `unit`: the wave-table dimension
// and the number of groups; the group of every wave of the table and the
// pair (cosine, sine) of every group.
void write_normal_records(run_context& ctx, int32_t unit, std::span<const int32_t> group_of_wave, int32_t nmgroups,
                          std::span<const double> pairs);

}  // namespace qor

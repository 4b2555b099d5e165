// The layout of the unknowns of the least-squares analysis.
//
// The unknowns follow one another without gaps, 1-based, in this order:
//   1 .. nrx_tidal_last          cosine/sine pairs of the tidal groups:
//                                group g owns 2g - 1 (x, cosine part) and
//                                2g (y, sine part); added groups last;
//   nrx_mch_first .. _last       multi-channel regression (nm_unkn_regr
//                                per channel slot 2 .. nm_channels);
//   nrx_zpol_first .. _last      Z polynomial terms;
//   nrx_zfreq_first .. _last     Z frequency cosine/sine pairs;
//   nrx_zreg_first .. _last      Z regression coefficients;
//   nrx_nontid_first .. _last    the running non-tidal pair (empty range,
//                                nrx_nontid_last = mxall, without one).
// mxall = nrx_zreg_last unknowns are solved in the passes; nunkn adds the
// running pair; npacked = nunkn (nunkn + 1) / 2.
#pragma once

#include <cstdint>

namespace qor {

struct unknowns_layout {
  int32_t nrx_tidal_last = 0;
  int32_t nrx_mch_first = 1, nrx_mch_last = 0;
  int32_t nrx_zpol_first = 1, nrx_zpol_last = 0;
  int32_t nrx_zfreq_first = 1, nrx_zfreq_last = 0;
  int32_t nrx_zreg_first = 1, nrx_zreg_last = 0;
  int32_t nrx_nontid_first = 1, nrx_nontid_last = 0;
  int32_t nm_added_groups = 0;
  int32_t mxall = 0;
  int32_t nunkn = 0;
  int32_t npacked = 0;
};

// The counts that fix the layout.
struct unknowns_counts {
  int32_t nmgroups = 0;
  int32_t nm_added_groups = 0;
  int32_t nm_unkn_mch = 0;
  int32_t nm_zpol_segments = 1, nm_zpolyn = 0;
  int32_t nm_zfreq = 0, nm_zfreq_segments = 1;
  int32_t nm_z_regr = 0;
  bool running_pair = false;  // nontidal_interval(1) > 0
};

// The largest number of unknowns: the packed normal matrix of nunkn (nunkn
// + 1) / 2 values is indexed with 32-bit integers.
inline constexpr int32_t nunkn_max = 65535;

// The unknowns of the zero line (Z polynomial, Z frequencies, Z channels),
// summed in 64 bits: they have columns in the filter-0 rows only, one row
// per time window.
inline int64_t zero_line_unknowns(const unknowns_counts& c) {
  return int64_t{c.nm_zpol_segments} * c.nm_zpolyn + 2 * int64_t{c.nm_zfreq} * c.nm_zfreq_segments + c.nm_z_regr;
}

// All unknowns of the counts (nunkn), summed in 64 bits.
inline int64_t unknowns_total(const unknowns_counts& c) {
  return 2 * int64_t{c.nmgroups} + c.nm_unkn_mch + zero_line_unknowns(c) + (c.running_pair ? 2 : 0);
}

// The layout for the given counts, each kind right after the previous one
// (counts whose unknowns_total is at most nunkn_max).
inline unknowns_layout make_unknowns_layout(const unknowns_counts& c) {
  unknowns_layout l;
  l.nm_added_groups = c.nm_added_groups;
  l.nrx_tidal_last = 2 * c.nmgroups;
  l.nrx_mch_first = l.nrx_tidal_last + 1;
  l.nrx_mch_last = l.nrx_tidal_last + c.nm_unkn_mch;
  l.nrx_zpol_first = l.nrx_mch_last + 1;
  l.nrx_zpol_last = l.nrx_mch_last + c.nm_zpol_segments * c.nm_zpolyn;
  l.nrx_zfreq_first = l.nrx_zpol_last + 1;
  l.nrx_zfreq_last = l.nrx_zpol_last + 2 * c.nm_zfreq * c.nm_zfreq_segments;
  l.nrx_zreg_first = l.nrx_zfreq_last + 1;
  l.nrx_zreg_last = l.nrx_zfreq_last + c.nm_z_regr;
  l.mxall = l.nrx_zreg_last;
  l.nunkn = c.running_pair ? l.mxall + 2 : l.mxall;
  l.nrx_nontid_first = l.mxall + 1;
  l.nrx_nontid_last = l.nunkn;
  l.npacked = l.nunkn * (l.nunkn + 1) / 2;
  return l;
}

}  // namespace qor

// The cumulative result files: a_delta.dat, a_kappa.dat, a_hamplit.dat,
// a_delta_grf.dat and allpolar.dat collect the results of many runs of the
// same station, one block of rows per pass of every run, so that analyses
// with different options can be compared.  Their columns are the tide names
// of the options.  WRITE_CUMULATIVE_FILES (outdelka_files.hpp) writes them
// at the stages of OUTDELKA; the layouts and line builders are here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "results/outdelka_context.hpp"
#include "shared/run_context.hpp"

namespace qor {

// The run-time layouts of one call, for nm tide names and d decimals of the
// results (2 .. 6): the delta columns have d decimals, kappa and amplitude
// d - 2; above 5 decimals every column, and every name of the names lines,
// is one character wider.
struct cumulative_formats {
  std::string names_write;  // names line written: label, names, optional tail
  std::string names_read;   // names line read back: the names after the label
  std::string delta_run;    // title line / label, deltas, nmdata, e, pass, AIC
  std::string kappa_run;    // the same for kappa and amplitude
  std::string delta_msd;    // label and the MSDs of delta
  std::string kappa_msd;    // label and the MSDs of kappa or amplitude
  std::string grf_row;      // a_delta_grf.dat: delta and MSD per name, power_drift, nm_zpolyn - 1
};
cumulative_formats cumulative_formats_of(int32_t nm, int32_t d);

// The label of the run rows: "RUN_" and 100 - nr_run_log (two digits),
// from pass 1 on followed by "/" and the pass number (one digit).
std::string cumulative_run_label(int32_t nr_run_log, int32_t pass);

// The jump-day table of allpolar.dat: T0 the first epoch in whole days on
// the absolute scale, then every jump and the last datum in whole days
// after t_origin (all truncated).  thr_jumps holds the first epoch at 0 and
// the jumps at 1 .. nmjumps_2 (absolute hours).
std::vector<int32_t> allpolar_jump_days(std::span<const double> thr_jumps, int32_t nmjumps_2, double t_origin,
                                        double thr_last);

// An allpolar.dat row.  With Z-regression unknowns: k = nm_zpolyn - 1, the
// first Z-regression unknown and its MSD, AIC, the lag of Z channel 1 and
// the jump days; without: k, the first two Z-frequency unknowns each with
// its MSD, AIC and the jump days.
std::string allpolar_row_zreg(int32_t k, double value, double msd, int32_t aic, int32_t lag,
                              std::span<const int32_t> days);
std::string allpolar_row_zfreq(int32_t k, double hcos, double msd_hcos, double hsin, double msd_hsin, int32_t aic,
                               std::span<const int32_t> days);

// AIC as the files show it: truncated to an integer (an infinite or
// undefined value, as noiseless data give, becomes the smallest integer).
int32_t aic_integer(double aic);

}  // namespace qor

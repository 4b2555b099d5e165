// The files that OUTDELKA writes beside the run log: the all-tides and
// graphics files, the cumulative result files, the cross-channel files and
// the normalisation file.  Each writer is called at the stages that
// outdelka_context.hpp lists and writes what belongs to that stage.
#pragma once

#include "results/outdelka_context.hpp"
#include "shared/run_context.hpp"

namespace qor {

struct outdelka_context;

// all_tides_out.dat, all_tides_grf.dat, deltagra.dat, graphics.dat; counts
// the wave rows of the call in the context.
void WRITE_ALL_TIDES_FILES(run_context&, outdelka_context&);
// a_delta.dat, a_kappa.dat, a_hamplit.dat, a_delta_grf.dat, allpolar.dat.
void WRITE_CUMULATIVE_FILES(run_context&, const outdelka_context&);
// cross_chann_NN.dat, cross_tv_gtaNN.dat, cross_sv_gtaNN.dat, normal_out.unf.
void WRITE_CROSS_CHANNEL_FILES(run_context&, const outdelka_context&);

}  // namespace qor

// The residuals, statistics and result files, as the passes of the analysis
// call them: the title page (OUTTIT), the residuals with their MSD, weights
// and bad intervals (RESIDFN), the results tables, graphics and cumulative
// files (OUTDELKA), the data residuals and drift (DATARESID) and the
// time-variation outputs of the segments (OUTVARDEL, OUTVARREG).
#pragma once

#include "results/dataresid.hpp"
#include "results/outdelka.hpp"
#include "results/outtit.hpp"
#include "results/residfn.hpp"
#include "results/tv_outputs.hpp"

// Test support for the re-solutions after the passes (moving elimination,
// analysis by segments): the synthetic records and the analysis stages they
// are run through.
#pragma once

#include "analysis/obs_equations.hpp"
#include "analysis/solve_passes.hpp"
#include "setup_support.hpp"
#include "support/synthetic_tides.hpp"

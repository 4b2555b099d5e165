// The tidal catalogue, the groups and the prediction, as the later stages
// call them: the waves of the run and their arguments (PHASE), the Doodson
// code (DOODSON), the geodetic coefficients (GEODCO), the wave groups
// (GROUPS), the tidal prediction (SIGNAL) and the theoretical tidal signal
// with the absolute-gravity correction (THEOSIG).
#pragma once

#include "tides/doodson.hpp"
#include "tides/geodco.hpp"
#include "tides/groups.hpp"
#include "tides/phase.hpp"
#include "tides/signal.hpp"
#include "tides/theosig.hpp"

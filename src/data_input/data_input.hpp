// The data input, as the driver calls it: DATA_INP reads every selected data
// file and returns the merged data series; DATA_WINDOWS then cuts its blocks
// into time windows for the analysis; the converters of fixed-layout
// listings end the run inside the option reader.
#pragma once

#include "data_input/converters.hpp"
#include "data_input/data_blocks.hpp"
#include "data_input/data_inp.hpp"

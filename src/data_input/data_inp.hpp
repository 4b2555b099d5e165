// DATA_INP, the data input driver, and the reading of one selected file.
#pragma once

#include <cstdint>
#include <string_view>

#include "data_input/file_arrays.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "shared/run_context.hpp"

namespace qor {

// Reads every selected data file (through the reader of its format word, or
// from its binary cache), merges the files into the data series and
// completes it with the extra channels and the jump epochs (MERGE_END);
// returns the series, whose blocks hold the first and last datum of each
// block (DATA_WINDOWS forms the windows).  Called once per run by the option
// reader.
data_series DATA_INP(run_context& ctx, option_state& st);

// Reads data file f (1-based) of the selection into `fa`: with a formatted
// format word through its reader (or, in the theoretical-signal mode, as the
// synthetic series of 1000 hourly data), followed by the writing of its
// cache; with "UNF" from its cache.  Writes the listing and progress lines.
// Options that a cache carries (nm_inp_columns, ind_filt_reuse,
// nmblocks_max) and nm_artif_w after a formatted read are changed in st.rec.
// `thin_seed` is the seed of the marker-line thinning, kept for the run.
// Given a place (the series and a placed_file), a cache whose data fit
// there is read straight into the series after its data merged before;
// the result is then true, `fa` stays empty, and MERGE_PLACED_FILE merges
// the file.  Otherwise the result is false and MERGE_DATA_FILE merges `fa`.
bool READ_DATA_FILE(run_context& ctx, option_state& st, int32_t f, file_arrays& fa, int32_t& thin_seed,
                    data_series* place = nullptr, placed_file* placed = nullptr);

// The reader that a data format word names ("DAK", "QOR", "TOLMA",
// "MAGNET", "SAN", "JIR", tested in this order at its start), or an empty
// view when it names none.
std::string_view reader_of_format(std::string_view data_format_word);

}  // namespace qor

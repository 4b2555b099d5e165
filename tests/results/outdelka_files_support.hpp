// Test support of the writers of OUTDELKA's files: a working folder with an
// output folder "out" and an out_text.inp, a run context answering every
// question with "continue", and the records an outdelka_context refers to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analysis.hpp"
#include "records/data_series.hpp"
#include "records/options_record.hpp"
#include "records/solution_record.hpp"
#include "records/unknowns_layout.hpp"
#include "results/outdelka_context.hpp"
#include "shared/text.hpp"
#include "support/fixtures.hpp"

namespace qor::test {

// Explanatory blocks of the files that have one: plain words, so that the
// reader of all_tides.dat takes none of their lines for a wave or an origin.
inline const char* const files_out_text =
    " all_tides_out.dat  table of all waves\n"
    " observed amplitudes and phases of every wave\n"
    " end_text\n"
    " cross_chann_02.dat  regression coefficients\n"
    " coefficients and their limits\n"
    " end_text\n"
    " cross_chann_03.dat  regression coefficients\n"
    " coefficients of the third slot\n"
    " end_text\n"
    " cross_tv_gta02.dat  regression by segments\n"
    " coefficients per segment\n"
    " end_text\n"
    " cross_sv_gta02.dat  regression by groups\n"
    " coefficients per group\n"
    " end_text\n";

// The records of one run of OUTDELKA's writers.  Files go to out/ (output
// folder (b)); every continue/stop question is answered with a blank line.
struct files_run : console_fixture {
  explicit files_run(int answers = 200) : console_fixture(std::string(static_cast<std::size_t>(answers), '\n')) {
    std::filesystem::create_directories("out");
    if (!std::filesystem::exists("out_text.inp")) write_file("out_text.inp", files_out_text);
    ctx.fname_out = pad("out\\", 80);
    ctx.nr_fname_pos = 5;
    ctx.dname = pad("data\\station.dat", 80);
    st.outfolder_b_files[0] = pad("out\\", 80);
    st.com.t_origin = 903000.0;  // 2003-01-06 00:00
    st.com.nm_tide_names = 6;
  }

  // A context at `stage` of pass `pass` with nm_iter iterations.
  outdelka_context context(outdelka_stage stage, int32_t pass, int32_t nm_iter) {
    outdelka_context oc(st, ds, a, lay, sol, state);
    oc.stage = stage;
    oc.nriteration = pass;
    oc.nm_iter = nm_iter;
    oc.last_regular_pass = pass == nm_iter;
    oc.weighted_pass = pass > nm_iter;
    oc.nm_tide_names = st.com.nm_tide_names;
    return oc;
  }

  option_state st;
  data_series ds;
  analysis_setup a;
  unknowns_layout lay;
  solution_record sol;
  outdelka_state state;
};

inline std::string out_file(const std::string& name) { return read_file(std::filesystem::path("out") / name); }

}  // namespace qor::test

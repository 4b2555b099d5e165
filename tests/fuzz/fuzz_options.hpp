// Support of the fuzz targets that run the option reader: one data set
// (data file "data.dat", control file "control.ini", both output folders
// the working folder) with the run log analysis99.dat, the control-word
// list, all_ini.inp and the control file read through the real handlers.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/controld.hpp"
#include "driver/derived_settings.hpp"
#include "driver/option_codes.hpp"
#include "driver/standalone_prediction.hpp"
#include "data_input/data_input.hpp"
#include "records/options_record.hpp"
#include "fuzz_support.hpp"
#include "shared/io.hpp"
#include "shared/text.hpp"

#ifndef QOR_SOURCE_DIR
#error "QOR_SOURCE_DIR (the source tree) must be defined by the build"
#endif

namespace qor::fuzz {

// The control-word list of example/, for targets whose input gives none.
inline const std::string& example_cwords() {
  static const std::string text = [] {
    std::ifstream in(std::string(QOR_SOURCE_DIR) + "/example/cwords.inp", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

// The dispatch of the option lines with one bound of the targets: the
// stand-alone prediction (code 135) predicts at most 100 hours and at most
// 2000 steps of the step its line gives, so that one input stays a matter
// of milliseconds (the program itself allows ten million steps).
inline constexpr double prediction_hours_max = 100.0;
inline constexpr double prediction_steps_max = 2000.0;

inline option_dispatch bounded_dispatch() {
  option_dispatch d;
  d.run = [](run_context& ctx, option_state& st, const option_line& line) {
    if (line.code == 135) {
      double step = 1.0;
      double hours = prediction_hours_max;
      if (prediction_step(ctx.in.rval[2], line.first_word, step)) hours = std::min(hours, prediction_steps_max * step);
      if (st.com.thr_pred2 - st.com.thr_pred1 > hours) st.com.thr_pred2 = st.com.thr_pred1 + hours;
    }
    OPTION_HANDLER(ctx, st, line);
  };
  return d;
}

// The selection of the one data set, as the main program hands it over.
inline void select_one_data_set(run_context& ctx, option_state& st) {
  st.rec.nm_files = 1;
  st.rec.data_files[0] = pad("data.dat", 80);
  st.rec.data_name8 = pad("data.dat", 8);
  st.control_files[0] = pad("control.ini", 80);
  st.outfolder_b_files[0] = std::string(80, ' ');
  ctx.fname_out = std::string(80, ' ');
  ctx.nr_fname_pos = 1;
  ctx.dname = st.rec.data_files[0];
  open_run_log(ctx, "analysis99.dat ");
}

// The stages after the option files: the data input given, the windows,
// and no analysis (the analysis is not a target of its own: its input is
// the program's own series).
inline run_stages stages_without_analysis(std::function<data_series(run_context&, option_state&)> data_input) {
  run_stages s;
  s.data_input = std::move(data_input);
  s.windows = DATA_WINDOWS;
  s.analysis = [](run_context&, option_state&, data_series&) {};
  return s;
}

// Phases 1 and 2 of the option reader on the files in the folder.
inline void read_options(run_context& ctx, option_state& st) {
  select_one_data_set(ctx, st);
  CONTROLD_WORDS(ctx, st);
  CONTROLD_OPTION_FILES(ctx, st, bounded_dispatch());
}

}  // namespace qor::fuzz

// Fuzz target: the potential catalogue, the compound waves and the grouping
// variants through PHASE and GROUPS.
//
// Pieces of the input: 0 keyboard answers, 1 the control file (options through the real
// handlers: station, added groups, species of the compound waves, grouping
// variants, catalogue limits, bands), 2 tamura.inp, 3 shallow.inp,
// 4 groups.inp.  PHASE builds the wave list at the time origin (2004-01-01
// when the options set none) and advances it by 150 hourly steps, through
// a recomputation; GROUPS then forms the groups with the grouping variants
// of a record of 60 days.
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/analysis.hpp"
#include "fuzz_options.hpp"
#include "records/group_table.hpp"
#include "records/wave_table.hpp"
#include "shared/calendar.hpp"
#include "tides/groups.hpp"
#include "tides/phase.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace qor;
  const auto parts = fuzz::parts_of(data, size, 5);
  const fuzz::work_folder& dir = fuzz::folder();
  dir.clear();
  dir.put("cwords.inp", fuzz::example_cwords());
  dir.put("all_ini.inp", "");
  dir.put("control.ini", parts[1]);
  dir.put("tamura.inp", parts[2]);
  dir.put("shallow.inp", parts[3]);
  dir.put("groups.inp", parts[4]);
  fuzz::fuzz_run run(parts[0]);
  auto st = std::make_unique<option_state>();
  fuzz::designed([&] {
    fuzz::read_options(run.ctx, *st);
    derive_settings(run.ctx, *st);
    options_record& rec = st->rec;
    double t0 = st->com.t_origin;
    if (t0 == t_not_set) t0 = 911640.0;  // 2004-01-01 00:00
    tide_settings ts = tide_settings_of(*st);
    std::vector<station_row> stations(1, rec.station.rows[0]);
    wave_table waves;
    phase_state ps;
    int32_t step = ts.nm_recursion + 2;
    for (int k = 0; k <= 150; ++k)
      PHASE(run.ctx, ts, stations, waves, ps, phase_at(t0 + k, 1, waves.nmwaves_dim, 1.0, 1), step);
    choose_grouping_variants(rec.variants_grouping, 60);
    ts.variants_grouping = rec.variants_grouping;
    group_table groups;
    GROUPS(run.ctx, ts, waves, groups);
  });
  return 0;
}

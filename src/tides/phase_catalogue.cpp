// The wave list of PHASE: the potential catalogue tamura.inp, the non-tidal
// waves of the added groups and the compound waves of shallow.dat or
// shallow.inp, each stored in the wave table and written to tphase.unf.

#include <algorithm>
#include <string>

#include "shared/errors.hpp"
#include "shared/files.hpp"
#include "shared/format.hpp"
#include "shared/input.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"
#include "tides/phase.hpp"

namespace qor {

namespace {

// A message on the console and the run log, then the continue/stop question.
void report(run_context& ctx, const std::string& text) {
  write_line(ctx, 6, " " + text);
  write_line(ctx, 7, text);
  STG(ctx, ":");
}

bool is_blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

void store_wave(run_context& ctx, wave_table& waves, phase_state& st, const wave_record& rec,
                const std::string& name, double speed, int32_t kdeg, int32_t kph) {
  const int32_t n = ++waves.nmwaves;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  for (int32_t j = 1; j <= nm_arguments; ++j) waves.iarg(n, j) = rec.iarg[static_cast<std::size_t>(j - 1)];
  waves.name_waves[i] = pad(name, 4);
  waves.wangv_waves[i] = speed;
  waves.kdeg_waves[i] = kdeg;
  waves.kph_waves[i] = kph;
  st.records.push_back(rec);

  unf_writer w;
  for (int32_t v : rec.iarg) w.put(v);
  w.put(rec.amplitude).put(rec.kph).put(rec.rate).put(rec.phase_offset);
  write_unf(ctx, st.unit_tphase, w);
}

// Catalogue lines, in the layout
// (I5,2X,8I3,1X,A4,I7,I2,I3,I5,F13.8,F12.8): running number, argument
// numbers, name, amplitude x 1e6 (x 1e8 for A, JU, VE), degree, phase code,
// amplitude rate x 1e6 per Julian century, speed (deg/h), an unused value.
// A line must reach the last column of its speed (column 66), the last
// field whose value is used; the unused field may be missing.
constexpr std::size_t speed_last_column = 66;
void read_catalogue(run_context& ctx, const tide_settings& ts, wave_table& waves, phase_state& st) {
  static const fmt::format layout("(I5,2X,8I3,1X,A4,I7,I2,I3,I5,F13.8,F12.8)");
  const int32_t unit = st.unit_tamura;
  std::string line;
  while (read_record(ctx, unit, line)) {
    if (line.size() > 130) line.resize(130);
    if (!line.empty() && line[0] == '*') continue;
    if (is_blank(line)) continue;  // a blank line carries no wave

    const std::string where = "tamura.inp, line " + std::to_string(ctx.file(unit).record_number());
    // A line cut before the end of its speed would read the missing columns
    // as blanks, that is as 0: a wrong phase code, rate or speed.
    if (rtrim(line).size() < speed_last_column)
      throw io_error(where + ": the line ends before column " + std::to_string(speed_last_column) +
                     ", the last column of its speed, in the line \"" + std::string(rtrim(line)) + "\"");
    int32_t nr = 0, amp_i = 0, degree = 0, code = 0, rate_i = 0;
    std::array<int32_t, 8> iarg{};
    std::string name;
    double speed = 0.0, unused = 0.0;
    const fmt::target targets[] = {&nr,      &iarg[0], &iarg[1], &iarg[2], &iarg[3], &iarg[4], &iarg[5],
                                   &iarg[6], &iarg[7], {&name, 4}, &amp_i,  &degree,  &code,    &rate_i,
                                   &speed,   &unused};
    READ_INTERNAL(line, layout, targets, where);
    if (degree < 2 || degree > 4 || iarg[0] < 0 || iarg[0] > degree)
      throw io_error(where + ": degree " + std::to_string(degree) + " and order " + std::to_string(iarg[0]) +
                     " outside the development (degree 2 to 4, order 0 to the degree) in the line \"" +
                     std::string(rtrim(line)) + "\"");

    if (speed < ts.wangv_cat_min || speed > ts.wangv_cat_max) continue;
    name = pad(name, 4);
    if ((name == "JU  " || name == "VE  ") && ts.use_ju_ve_waves == 0) continue;
    if (name == "B   " && ts.use_b_waves == 0) continue;

    if (waves.nmwaves >= waves.nmwaves_dim) {
      report(ctx, where + ": the wave list is full (" + std::to_string(waves.nmwaves_dim) +
                      " waves), the rest of the catalogue is not used:");
      break;
    }
    wave_record rec;
    rec.iarg = iarg;
    const double scale = (name == "A   " || name == "VE  " || name == "JU  ") ? 1.0e8 : 1.0e6;
    rec.amplitude = amp_i / scale;
    rec.kph = code;
    rec.rate = rate_i / 1.0e6;
    store_wave(ctx, waves, st, rec, name, speed, degree, code + (amp_i < 0 ? 2 : 0));
  }
}

// Non-tidal waves of the added groups: speed f, argument numbers
// (int(f/15 + 0.5), 5, 5, 0, ...), degree code 6.
void add_nontidal_waves(run_context& ctx, tide_settings& ts, wave_table& waves, phase_state& st) {
  const std::size_t count = std::min({static_cast<std::size_t>(std::max(ts.nm_added_groups, 0)),
                                      ts.wangv_added_groups.size(), static_cast<std::size_t>(nm_added_groups_max)});
  // The added groups count the non-tidal waves actually in the list.
  ts.nm_added_groups = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (waves.nmwaves >= waves.nmwaves_dim) {
      report(ctx, "non-tidal wave " + std::to_string(k + 1) + ": the wave list is full (" +
                      std::to_string(waves.nmwaves_dim) + " waves), it and the following are not used:");
      return;
    }
    const double f = ts.wangv_added_groups[k];
    wave_record rec;
    rec.iarg = {static_cast<int32_t>(f / 15.0 + 0.5), 5, 5, 0, 0, 0, 0, 0};
    const std::string name = k < ts.name_added_groups.size() ? ts.name_added_groups[k] : std::string();
    store_wave(ctx, waves, st, rec, name, f, 6, 0);
    ++ts.nm_added_groups;
  }
}

// The compound-wave file: shallow.dat in the parent folder of output folder
// (b) of the data file (the working folder when the path has fewer than two
// backslashes), created empty when missing; when it is empty, shallow.inp in
// the working folder.
std::string shallow_path(const tide_settings& ts, int32_t nr_file) {
  std::string folder = static_cast<std::size_t>(nr_file) <= ts.outfolder_b_files.size()
                           ? ts.outfolder_b_files[static_cast<std::size_t>(nr_file - 1)]
                           : std::string();
  folder = pad(folder, 80);
  std::size_t end = folder.find(' ');
  if (end == std::string::npos) end = folder.size();
  int found = 0;
  for (std::size_t p = end; p-- > 0;) {
    if (folder[p] == '\\' && ++found == 2) return folder.substr(0, p + 1) + "shallow.dat ";
  }
  return "shallow.dat ";
}

// Multiplier of a component found at 1-based position k of the composition
// text: the two characters before a preceding "*", -1 after a "-", else 1.
int32_t component_multiplier(const std::string& text, int k, const std::string& where) {
  if (k < 2) return 1;
  const char before = text[static_cast<std::size_t>(k - 2)];
  if (before == '*') {
    static const fmt::format i2("(I2)");
    const int star = k - 1;  // 1-based position of "*"
    std::string digits;
    for (int p = star - 2; p <= star - 1; ++p) digits += p >= 1 ? text[static_cast<std::size_t>(p - 1)] : ' ';
    int32_t mult = 0;
    const fmt::target t[] = {&mult};
    READ_INTERNAL(digits, i2, t, where);
    return mult;
  }
  return before == '-' ? -1 : 1;
}

void add_compound_waves(run_context& ctx, tide_settings& ts, wave_table& waves, phase_state& st,
                        int32_t nr_file) {
  std::string path = shallow_path(ts, nr_file);
  int32_t unit = OPEN(ctx, "out", path);
  {
    std::string first;
    if (!read_record(ctx, unit, first)) {
      path = "shallow.inp ";
      unit = OPEN(ctx, "out", path);
    } else {
      REWIND(ctx, unit);
    }
  }
  const std::string file(name_before_blank(path));
  int32_t nm_compound = 0;

  for (;;) {
    int32_t ival_first = 0;
    double rval_first = 0.0;
    INPUT(ctx, unit, ival_first, rval_first);
    if (ival_first == end_of_input) break;
    std::string line = pad(ctx.in.line, 130);
    if (starts_with(line, "end")) break;
    const std::string where = file + ", line " + std::to_string(ctx.file(unit).record_number());
    const std::string as_read(rtrim(line));

    // The parse of the line as read decides the frequency and Doodson forms.
    const int32_t nm_numbers = ctx.in.nm_numbers, nm_words = ctx.in.nm_words;
    const double first_number = ctx.in.rval[0];
    std::array<int32_t, 6> six{};
    for (std::size_t j = 0; j < 6; ++j) six[j] = ctx.in.ival[j];
    std::string word2 = nm_words >= 2 ? ctx.in.words[1] : std::string();
    int len2 = static_cast<int>(word2.size());
    if (len2 > 0) LETTERS(word2, len2);

    for (std::size_t p; (p = line.find("*NON")) != std::string::npos;) line.replace(p, 4, "    ");
    if (is_blank(line) || line[0] == '*') continue;
    const std::size_t qpos = line.find('=');
    if (qpos == std::string::npos) continue;
    line[qpos] = ' ';
    const int q = static_cast<int>(qpos) + 1;
    const std::string name = pad(line.substr(0, static_cast<std::size_t>(std::min(q, 4))), 4);

    wave_record rec;
    int32_t kdeg = 2;
    double speed = 0.0;
    bool given_by_frequency = false;
    // A speed whose species number does not fit the integers of the list.
    auto refuse_speed = [&](double v) {
      throw io_error(where + ": the compound wave's speed " + number_text(v) +
                     " deg/h has no species number (at most 3.2e10 deg/h) in the line \"" + as_read + "\"");
    };
    if (starts_with(word2, "CPD") || starts_with(word2, "DEG") || starts_with(word2, "CPH")) {
      const double unit_factor = starts_with(word2, "CPD") ? 15.0 : starts_with(word2, "DEG") ? 1.0 : 360.0;
      speed = first_number * unit_factor;
      if (!speed_has_species(speed)) refuse_speed(speed);
      rec.iarg[0] = static_cast<int32_t>((speed + 7.5) / 15.0);
      kdeg = 6;
      given_by_frequency = true;
    } else if (nm_numbers == 6) {
      for (std::size_t j = 0; j < 6; ++j) rec.iarg[j] = six[j];
    } else {
      // Composition: components with multipliers and signs, e.g. 2*M2 + S2.
      std::string text = pad(line.substr(qpos, 60), 60);
      std::string parsed = line;
      for (std::size_t p = 0; p < 40 && p < parsed.size(); ++p)
        if (parsed[p] == '-' || parsed[p] == '*' || parsed[p] == '+') parsed[p] = ' ';
      ctx.in.line = parsed;
      INPUT(ctx, 0);
      {
        const std::size_t last = text.find_last_not_of(' ');
        std::string packed = text.substr(0, 1);
        for (std::size_t p = 1; p < text.size(); ++p)
          if (text[p] != ' ' || p > last) packed += text[p];
        text = packed;
      }
      if (ctx.in.nm_words - 1 > nm_components_max) {
        report(ctx, where + ": more than " + std::to_string(nm_components_max) +
                        " components, the compound wave is not used: " + std::string(rtrim(line)));
        continue;
      }
      for (int32_t w = 2; w <= ctx.in.nm_words; ++w) {
        const std::string comp = pad(ctx.in.words[static_cast<std::size_t>(w - 1)].substr(0, 4), 4);
        const std::string key(rtrim(comp));
        const int k = index_of(text, key);
        if (k == 0) continue;  // a word before the "=" is no component
        const int32_t mult = component_multiplier(text, k, where);
        int32_t found = 0;
        for (int32_t n = 1; n <= waves.nmwaves; ++n)
          if (waves.name_waves[static_cast<std::size_t>(n - 1)] == comp) {
            found = n;
            break;
          }
        if (found == 0) continue;  // an unknown component is ignored
        for (int32_t j = 1; j <= 6; ++j) rec.iarg[static_cast<std::size_t>(j - 1)] += mult * waves.iarg(found, j);
        rec.kph += mult * waves.kph_waves[static_cast<std::size_t>(found - 1)];
        if (starts_with(comp, "S1")) rec.iarg[3] = rec.iarg[4] = rec.iarg[5] = 0;
      }
    }
    if (!given_by_frequency) {
      if (rec.iarg[0] == 3) kdeg = 3;
      double rate = 0.0;
      for (std::size_t j = 0; j < 8; ++j) rate += rec.iarg[j] * st.rate_astro[j];
      speed = rate / 24.0;
      if (!speed_has_species(speed)) refuse_speed(speed);
    }

    const int32_t m = rec.iarg[0];
    const bool accepted = (ts.nr_species_shallow_min == 1 && m == 0) ||
                          (ts.nr_species_shallow_min <= m && m <= ts.nr_species_shallow_max);
    if (!accepted) continue;
    if (nm_compound >= nm_compound_max || waves.nmwaves >= waves.nmwaves_dim) {
      report(ctx, where + ": no room for more compound waves (" + std::to_string(nm_compound_max) +
                      " at most, the wave list holds " + std::to_string(waves.nmwaves_dim) +
                      "), this and the following lines are not used:");
      break;
    }
    store_wave(ctx, waves, st, rec, name, speed, kdeg, 0);
    ++nm_compound;
    ++ts.nm_added_groups;
  }
}

}  // namespace

void build_wave_list(run_context& ctx, tide_settings& ts, wave_table& waves, phase_state& st, int32_t nr_file) {
  waves.nmwaves = 0;
  st.records.clear();
  read_catalogue(ctx, ts, waves, st);
  add_nontidal_waves(ctx, ts, waves, st);
  if (st.shallow_wanted) add_compound_waves(ctx, ts, waves, st, nr_file);
  st.list_built = true;
}

}  // namespace qor

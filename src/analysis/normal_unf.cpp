// read_normal_unf: the normalisation file normal.unf.
//
// A former run wrote it as normal_out.unf, two binary records:
//   1. int32 the size of its wave table, int32 its number of groups;
//   2. int32 the group of every wave of that table (0: none), then per
//      group its cosine/sine pair (double, double).
// With the normalisation on, PHASE rotates the cosine and sine terms of every
// wave by the pair of its group, so that the groups of this analysis are
// estimated relative to the former estimates.  The groups listed by the
// option keep their own parameters: their pair becomes (1, 0).
//
// The file must fit this run's tables: its wave count within the wave table,
// its group count within the group table, the second record exactly as long
// as the first announces, every group number between 0 and the group count.
// Otherwise the file is an input error that names it.

#include <string>

#include "analysis/analysis.hpp"
#include "shared/errors.hpp"
#include "shared/files.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"

namespace qor {

void read_normal_unf(run_context& ctx, const option_state& st, analysis_setup& a) {
  const int32_t option_value = st.rec.ind_normalization;
  const std::string folder(name_before_blank(st.outfolder_b_files[0]));
  const std::string path = file_in_folder(st.outfolder_b_files[0], "normal.unf ");
  const std::string name(name_before_blank(path));
  write_line(ctx, 6, " " + folder);
  write_line(ctx, 6, " " + name);
  STGPI(ctx, "normalize1:", option_value);
  const int32_t unit = OPEN(ctx, "inp", path);
  STGPI(ctx, "normalize2:", option_value);

  std::vector<char> bytes;
  if (!read_unf(ctx, unit, bytes)) throw io_error(name + ": the file holds no record of the normalisation");
  if (bytes.size() != 2 * sizeof(int32_t))
    throw io_error(name + ", record 1: " + std::to_string(bytes.size()) +
                   " bytes, where the two counts of the normalisation take 8");
  unf_reader r1(bytes, name, 1);
  const int32_t nmtides = r1.get<int32_t>();
  const int32_t nmgroups = r1.get<int32_t>();
  if (nmtides < 1 || nmtides > a.waves.nmwaves_dim)
    throw io_error(name + ", record 1: the number of waves " + std::to_string(nmtides) + " is outside 1 to " +
                   std::to_string(a.waves.nmwaves_dim));
  if (nmgroups < 1 || nmgroups > a.groups.nmgroups_max)
    throw io_error(name + ", record 1: the number of groups " + std::to_string(nmgroups) + " is outside 1 to " +
                   std::to_string(a.groups.nmgroups_max));
  STGPI2(ctx, "nmtides_norm,nmgroups_norm:", nmtides, nmgroups);

  if (!read_unf(ctx, unit, bytes)) throw io_error(name + ": the second record of the normalisation is missing");
  const std::size_t expected = static_cast<std::size_t>(nmtides) * sizeof(int32_t) +
                               static_cast<std::size_t>(nmgroups) * 2 * sizeof(double);
  if (bytes.size() != expected)
    throw io_error(name + ", record 2: " + std::to_string(bytes.size()) + " bytes, where " + std::to_string(nmtides) +
                   " waves and " + std::to_string(nmgroups) + " groups take " + std::to_string(expected));
  unf_reader r2(bytes, name, 2);
  std::vector<int32_t> rotgroup(static_cast<std::size_t>(nmtides));
  r2.get_array(std::span<int32_t>(rotgroup));
  for (int32_t n = 1; n <= nmtides; ++n) {
    const int32_t g = rotgroup[static_cast<std::size_t>(n - 1)];
    if (g < 0 || g > nmgroups)
      throw io_error(name + ", record 2: wave " + std::to_string(n) + " has the group " + std::to_string(g) +
                     ", outside 0 to " + std::to_string(nmgroups));
  }
  std::vector<std::array<double, 2>> rot(static_cast<std::size_t>(nmgroups));
  for (auto& pair : rot) {
    pair[0] = r2.get<double>();
    pair[1] = r2.get<double>();
  }
  CLOSE(ctx, unit);

  // Groups that keep their own parameters.
  for (std::size_t k = 0; k < st.rec.nr_groups_norm.size(); ++k) {
    const int32_t g = st.rec.nr_groups_norm[k];
    if (g <= 0) continue;
    if (g > nmgroups) {
      const std::string text = "the group " + std::to_string(g) + " of the normalisation groups is not in " + name +
                               ", which holds " + std::to_string(nmgroups) + " groups; it is left out";
      write_line(ctx, 6, " " + text);
      write_line(ctx, 7, text);
      continue;
    }
    rot[static_cast<std::size_t>(g - 1)] = {1.0, 0.0};
  }

  a.nmtides_norm = nmtides;
  a.nmgroups_norm = nmgroups;
  a.waves.rotgroup_of_wave = std::move(rotgroup);
  a.ts.rot_groups = std::move(rot);
  write_line(ctx, 7, " normalized tidal parameters by using: " + name);
}

}  // namespace qor

// CHECK_CHANNEL_INFORMATION: channels without variation, and regression
// channels that repeat the analysed one, told and left out.

#include "data_input/channel_information.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "data_input/merge_files.hpp"
#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

namespace {

// The shortest text of a stored value that reads back as it (777, 0.1).
std::string value_text(float v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The first datum of the blocks, 0 when they hold none.
int32_t first_datum(const data_series& ds) {
  for (int32_t b = 1; b <= ds.nmblocks; ++b)
    if (ds.block(1, b) <= ds.block(2, b)) return ds.block(1, b);
  return 0;
}

// True when holds(i) is true at every datum i of the blocks (read in place:
// a long record gets no copy of its indices).
template <class P>
bool at_every_datum(const data_series& ds, P holds) {
  for (int32_t b = 1; b <= ds.nmblocks; ++b)
    for (int32_t i = ds.block(1, b); i <= ds.block(2, b); ++i)
      if (!holds(i)) return false;
  return true;
}

// The value of a channel when it is the same at every datum, else false.
template <class V>
bool constant_value(const data_series& ds, int32_t first, V value, float& v) {
  v = value(first);
  return at_every_datum(ds, [&](int32_t i) { return value(i) == v; });
}

// "data file 1 (data\station.dat), column 3", for every file that has the
// channel, joined by "; ".
template <class C>
std::string columns_text(const options_record& rec, int32_t nm_files, C column) {
  std::string s;
  for (int32_t f = 1; f <= nm_files; ++f) {
    const int32_t c = column(f);
    if (c < 1) continue;
    if (!s.empty()) s += "; ";
    s += "data file " + std::to_string(f) + " (" + file_name_of(rec, f) + "), column " + std::to_string(c);
  }
  return s;
}

// Slot k of the regression channels removed: the slots above it move down.
void remove_regression_slot(options_record& rec, data_series& ds, int32_t k) {
  for (int32_t s = k; s < rec.nm_channels; ++s) {
    for (int32_t i = 1; i <= ds.nmdata_all; ++i) ds.y(i, s) = ds.y(i, s + 1);
    ds.channel_names[static_cast<std::size_t>(s - 1)] = ds.channel_names[static_cast<std::size_t>(s)];
    for (int32_t f = 1; f <= rec.nm_files; ++f) rec.channel(s, f) = rec.channel(s + 1, f);
  }
  for (int32_t f = 1; f <= rec.nm_files; ++f) rec.channel(rec.nm_channels, f) = 0;
  --rec.nm_channels;
}

// Z channel k removed: the channels above it move down.
void remove_z_channel(const options_record& rec, common_options& com, data_series& ds, int32_t k) {
  for (int32_t s = k; s < com.nm_z_channels; ++s) {
    for (int32_t i = 1; i <= ds.nmdata_all; ++i) ds.z(s, i) = ds.z(s + 1, i);
    com.z_channel_names[static_cast<std::size_t>(s - 1)] = com.z_channel_names[static_cast<std::size_t>(s)];
    com.nlag_z_channels[static_cast<std::size_t>(s - 1)] = com.nlag_z_channels[static_cast<std::size_t>(s)];
    for (int32_t f = 1; f <= rec.nm_files; ++f) com.z_channel(s, f) = com.z_channel(s + 1, f);
  }
  for (int32_t f = 1; f <= rec.nm_files; ++f) com.z_channel(com.nm_z_channels, f) = 0;
  com.nlag_z_channels[static_cast<std::size_t>(com.nm_z_channels - 1)] = 0;
  --com.nm_z_channels;
}

}  // namespace

void CHECK_CHANNEL_INFORMATION(run_context& ctx, option_state& st, data_series& ds) {
  options_record& rec = st.rec;
  common_options& com = st.com;
  const int32_t first = first_datum(ds);
  if (first == 0) return;
  const int32_t nm_files = std::min(rec.nm_files, ds.nm_files);
  const int32_t nm_slots = rec.ind_regression > 0 ? std::min(rec.nm_channels, ds.nm_channels) : 1;
  const int32_t nm_z = com.ind_z > 0 ? std::min(com.nm_z_channels, ds.nm_z_dim) : 0;

  std::vector<std::string> told;
  std::vector<int32_t> slots_out, z_out;
  float v = 0.0f;
  for (int32_t k = 1; k <= nm_slots; ++k) {
    const std::string where = columns_text(rec, nm_files, [&](int32_t f) { return rec.channel(k, f); });
    const std::string what = k == 1 ? "the analysed channel" : "regression channel " + std::to_string(k - 1);
    if (constant_value(ds, first, [&](int32_t i) { return ds.y(i, k); }, v)) {
      told.push_back(where + ": " + what + ", every datum of the record is " + value_text(v));
      if (k > 1) slots_out.push_back(k);
      continue;
    }
    if (k == 1) continue;
    // The analysed channel's own column (in every file, not shifted by a
    // lag), or values equal to it at every datum.
    bool same_column = !(k == 2 && rec.nlag_channel2 != 0);
    for (int32_t f = 1; f <= nm_files && same_column; ++f) same_column = rec.channel(k, f) == rec.channel(1, f);
    const bool equal =
        same_column || at_every_datum(ds, [&](int32_t i) { return ds.y(i, k) == ds.y(i, 1); });
    if (!equal) continue;
    told.push_back(where + ": " + what +
                   (same_column ? ", the column of the analysed channel"
                                : ", equal to the analysed channel at every datum of the record"));
    slots_out.push_back(k);
  }
  for (int32_t k = 1; k <= nm_z; ++k) {
    if (!constant_value(ds, first, [&](int32_t i) { return ds.z(k, i); }, v)) continue;
    const std::string where = columns_text(rec, nm_files, [&](int32_t f) { return com.z_channel(k, f); });
    told.push_back(where + ": Z channel " + std::to_string(k) + " (" +
                   std::string(rtrim(com.z_channel_names[static_cast<std::size_t>(k - 1)])) +
                   "), every datum of the record is " + value_text(v));
    z_out.push_back(k);
  }
  if (told.empty()) return;

  for (const std::string& line : told) console_and_log(ctx, line);
  if (!slots_out.empty() || !z_out.empty())
    console_and_log(ctx, "  continued, the regression and Z channels named are left out of the solution");
  STG(ctx, "channels that carry no information:");

  // Left out from the highest slot down, so that the slots still to go keep
  // their numbers.
  for (auto k = slots_out.rbegin(); k != slots_out.rend(); ++k) {
    const int32_t c = rec.channel(*k, 1);
    remove_regression_slot(rec, ds, *k);
    write_line(ctx, 7, " regression channel " + std::to_string(*k - 1) + " (column " + std::to_string(c) +
                           " of data file 1) is left out of the solution: it carries no information");
  }
  if (!slots_out.empty() && rec.nm_channels < 2) {
    rec.ind_regression = 0;
    write_line(ctx, 7, " no regression channel is left: the regression is not applied");
  }
  for (auto k = z_out.rbegin(); k != z_out.rend(); ++k) {
    const std::string name(rtrim(com.z_channel_names[static_cast<std::size_t>(*k - 1)]));
    remove_z_channel(rec, com, ds, *k);
    write_line(ctx, 7, " Z channel " + std::to_string(*k) + " (" + name +
                           ") is left out of the solution: it carries no information");
  }
  if (!slots_out.empty() || !z_out.empty()) {
    // A regression channel that is also the first Z channel (read once, used
    // as a Z-regression column), as the option reader marks it.
    bool z_in_data = false;
    for (int32_t k = 2; k <= rec.nm_channels && com.nm_z_channels > 0; ++k)
      z_in_data = z_in_data || rec.channel(k, 1) == com.z_channel(1, 1);
    com.ind_z_in_data = z_in_data ? 1 : 0;
  }
}

}  // namespace qor

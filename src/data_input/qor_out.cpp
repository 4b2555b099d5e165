// qor_out.dat, the native text output of the converting readers.

#include "data_input/qor_out.hpp"

#include <stdexcept>
#include <vector>

#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

int32_t OPEN_QOR_OUT(run_context& ctx) {
  static const fmt::format report("(A,A)");
  put_at(ctx.fname_out, ctx.nr_fname_pos, "qor_out.dat ");
  const std::string path = pad(ctx.fname_out, 80);
  WRITE(ctx, 7, report, ">output file: ", path);
  WRITE(ctx, 6, report, ">output file: ", path);
  return OPEN(ctx, "out", ctx.fname_out);
}

void write_qor_out_header(run_context& ctx, int32_t unit, int32_t nm_columns, std::string_view tail) {
  static const fmt::format header("(A,20(A,I2.2))");
  std::vector<fmt::item> items;
  items.emplace_back("yyyymmdd hrmise");
  for (int32_t c = 1; c <= nm_columns; ++c) {
    items.emplace_back(" channel");
    items.emplace_back(static_cast<int>(c));
  }
  items.emplace_back(tail);
  WRITE(ctx, unit, header, std::span<const fmt::item>(items));
}

void write_qor_out_title(run_context& ctx, int32_t unit) { TEXT_DATE(ctx, "output in qor format:", unit); }

void write_qor_out_waves(run_context& ctx, int32_t unit, const reader_options& opt) {
  static const fmt::format title("(A)");
  static const fmt::format wave("(I4.2,F16.10)");
  if (opt.nm_artif_w <= 0) return;
  WRITE(ctx, unit, title, " Attention, added waves:");
  for (int32_t k = 1; k <= opt.nm_artif_w; ++k) {
    std::string line = fmt::write(wave, static_cast<int>(k), opt.wangv_artif_w[static_cast<std::size_t>(k - 1)]);
    line[0] = '*';  // I4.2 leaves column 1 blank for fewer than 1000 waves
    write_text(ctx, unit, line);
  }
}

std::string patch_value_count(std::string_view format_text, int32_t n) {
  static const fmt::format two_digits("(I2.2)");
  std::string text(format_text);
  const auto at = text.find("21");
  if (at == std::string::npos) throw std::invalid_argument("format " + text + " has no repeat count 21");
  const fmt::item count[] = {fmt::item(static_cast<int>(n))};
  text.replace(at, 2, fmt::write_internal(two_digits, 2, count));
  return text;
}

}  // namespace qor

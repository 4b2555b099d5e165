// DOODSON: the printable Doodson code of a wave.

#include "tides/doodson.hpp"

#include <cstdint>

namespace qor {

std::string DOODSON(std::span<const int32_t, 8> iarg) {
  // Characters of the values -8 .. 21; 21 stands for every value out of range.
  static constexpr char table[] = "HGFEDCBA0123456789XIJKLMNOPQR*";
  std::string code(9, ' ');
  code[3] = '-';
  if (iarg[1] == 99) return code;
  for (int i = 0; i < 8; ++i) {
    // In 64 bits: the argument numbers of a compound wave are any integers.
    int64_t k = i == 0 ? iarg[0] : int64_t{iarg[static_cast<std::size_t>(i)]} + 5;
    if (k < -8 || k > 20) k = 21;
    code[static_cast<std::size_t>(i <= 2 ? i : i + 1)] = table[k + 8];
  }
  if (code[7] == '5' && code[8] == '5') code[7] = code[8] = ' ';
  return code;
}

}  // namespace qor

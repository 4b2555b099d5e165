// DOODSON: the printable Doodson code of a wave.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qor {

// The nine-character code of the eight argument numbers (tau, s, h, p, N',
// ps, two planetary arguments): the first number as it stands, the others
// plus 5, each as one character of "HGFEDCBA0123456789XIJKLMNOPQR" (values
// -8 to 20; "*" outside), a "-" in position 4, and the two planetary
// positions blank when both numbers are 0.  A second number of 99 (set by the
// caller for waves given by a frequency) gives blanks but for the "-".
std::string DOODSON(std::span<const int32_t, 8> iarg);

}  // namespace qor

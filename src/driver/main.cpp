// qor06: Earth-tide analysis of the records of one station.  An interactive
// console program without arguments, run in a working folder that holds its
// start-up files.

#include <iostream>

#include "driver/qor_06.hpp"
#include "driver/run_main.hpp"

int main() {
  if (!qor::open_standard_descriptors(std::cerr)) return 1;
  std::ios::sync_with_stdio(false);
  qor::run_context ctx(std::cin, std::cout);
  return qor::run_main(ctx, std::cerr, qor::MAIN_QOR_06);
}

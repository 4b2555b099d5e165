// Two runs compared file by file: every file of the first working folder
// against the file of the same name in the second, dates and clock times
// masked (mask_times), files of binary records byte for byte.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/e2e.hpp"

namespace qor::test {

// The files (paths relative to the working folder) that differ between the
// two runs, or that only one of them holds; the files named in `skip` (the
// inputs the runs were given differently) are left out.
inline std::vector<std::string> differing_files(const e2e_folder& a, const e2e_folder& b,
                                                const std::set<std::string>& skip = {}) {
  std::set<std::string> names;
  for (const e2e_folder* w : {&a, &b})
    for (const auto& e : std::filesystem::recursive_directory_iterator(w->path()))
      if (e.is_regular_file()) names.insert(std::filesystem::relative(e.path(), w->path()).generic_string());
  std::vector<std::string> differ;
  for (const std::string& n : names) {
    if (skip.count(n) != 0) continue;
    if (!a.exists(n) || !b.exists(n)) {
      differ.push_back(n);
      continue;
    }
    const bool binary = n.find(".unf") != std::string::npos;
    const std::string x = a.file(n), y = b.file(n);
    if (binary ? x != y : mask_times(x) != mask_times(y)) differ.push_back(n);
  }
  return differ;
}

}  // namespace qor::test

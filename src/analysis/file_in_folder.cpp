// file_in_folder: a file of an output folder, by the folder's path text.

#include "analysis/analysis.hpp"
#include "shared/files.hpp"

namespace qor {

std::string file_in_folder(std::string_view folder_path, std::string_view name_with_blank) {
  const std::string_view folder = name_before_blank(folder_path);
  const std::size_t last = folder.rfind('\\');
  const std::string_view head = last == std::string_view::npos ? std::string_view() : folder.substr(0, last + 1);
  return std::string(head) + std::string(name_with_blank);
}

}  // namespace qor

// The column number of an in-line command of the native text readers.

#include "data_input/command_column.hpp"

#include <string>

#include "shared/io.hpp"
#include "shared/prints.hpp"
#include "shared/text.hpp"

namespace qor {

bool command_column_refused(run_context& ctx, const reader_place& place, std::string_view command, int32_t k,
                            int32_t lo, int32_t limit) {
  // The range is inclusive at both ends; when lo is above limit, every k is refused.
  if (k >= lo && k <= limit) return false;
  // The command text is cut to its first 30 characters, with trailing blanks removed.
  const std::string msg = " column " + std::to_string(k) + " of this command is outside " + std::to_string(lo) +
                          " to " + std::to_string(limit) + ", line " + std::to_string(place.line_nr) + " of " +
                          place.file + ": " + std::string(rtrim(command.substr(0, 30)));
  write_line(ctx, 6, msg);
  write_line(ctx, 7, msg);
  STG(ctx, "the command is ignored:");
  // True tells the caller to skip this command.
  return true;
}

}  // namespace qor

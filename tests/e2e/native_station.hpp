// The example station with its record in the native text format: the data
// of example/data/station.dat rewritten as data\station.qor (read with
// ">D-Format: QOR"), one line per datum from the date "yyyymmdd hhmmss" and
// the value text of the marker-line record.
#pragma once

#include <functional>
#include <string>

#include "support/e2e.hpp"

namespace qor::test {

// `values` gives the text after the date of each datum (by default its
// value); the file starts with the header line `header`.
inline void native_station(
    const e2e_folder& w, const std::string& header,
    const std::function<std::string(const std::string& date, const std::string& value)>& values =
        [](const std::string&, const std::string& value) { return value; }) {
  w.copy_example();
  std::string out = header + "\n";
  bool records = false;
  for (const std::string& line : text_lines(w.file("data/station.dat"))) {
    if (line.compare(0, 5, "C****") == 0) {
      records = true;
      continue;
    }
    const bool datum = records && line.size() >= 25 && line[0] >= '1' && line[0] <= '2';
    if (datum) out += line.substr(0, 15) + " " + values(line.substr(0, 15), line.substr(15)) + "\n";
  }
  w.put("data/station.qor", out);
  std::string control = w.file("control/station.ini");
  control.replace(control.find(">D-Format: DAK"), 14, ">D-Format: QOR");
  w.put("control/station.ini", control);
  std::string list = w.file("a_list_files.inp");
  list.replace(list.find("\ndata\\station.dat\n"), 18, "\ndata\\station.qor\n");
  w.put("a_list_files.inp", list);
}

}  // namespace qor::test

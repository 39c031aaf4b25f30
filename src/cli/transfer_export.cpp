// Writing records out. JSON goes through nlohmann-json with one object per
// line, so a large export can still be read and compared line by line.

#include <nlohmann/json.hpp>

#include "base/cp437.hpp"
#include "cli/csv.hpp"
#include "cli/transfer_format.hpp"

namespace hued {

std::string ExportCsv(const std::vector<ShownRecord>& records) {
  std::string out(kCsvHeader);
  out += "\r\n";
  for (const ShownRecord& r : records) {
    out += CsvLine({Cp437ToUtf8(r.Handle), ActiveTextOf(r.ActiveValue), Cp437ToUtf8(r.ColorKode),
                    Cp437ToUtf8(r.LastChanged)});
  }
  return out;
}

std::string ExportJson(const std::vector<ShownRecord>& records) {
  if (records.empty()) return "[]\n";
  std::string out = "[\n";
  out.reserve(records.size() * 96);
  // One object reused for every record: its keys are made once, in order.
  nlohmann::ordered_json item = {{"handle", ""}, {"active", true}, {"colorkode", ""}, {"last_changed", ""}};
  for (size_t i = 0; i < records.size(); ++i) {
    const ShownRecord& r = records[i];
    item["handle"] = Cp437ToUtf8(r.Handle);
    if (r.ActiveValue == 0 || r.ActiveValue == -1) {
      item["active"] = r.ActiveValue == 0;
    } else {
      item["active"] = r.ActiveValue;
    }
    item["colorkode"] = Cp437ToUtf8(r.ColorKode);
    item["last_changed"] = Cp437ToUtf8(r.LastChanged);
    out += "  ";
    out += item.dump();
    out += i + 1 < records.size() ? ",\n" : "\n";
  }
  out += "]\n";
  return out;
}

}  // namespace hued

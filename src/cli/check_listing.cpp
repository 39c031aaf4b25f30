// The checks of "hued check". Records are read by the editor's own reading
// rule from the in-memory files; a record whose index bytes are missing is
// reported once for the whole run of missing records, and a record without
// usable data is not checked field by field, so one fault gives one line.

#include "cli/check_listing.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>
#include <unordered_map>

#include "base/ascii.hpp"
#include "cli/listing_image.hpp"
#include "cli/text_codec.hpp"
#include "listing/listing.hpp"
#include "preview/color_codes.hpp"

namespace hued {

namespace {

constexpr int kProbeBytes = 52;

struct Checker {
  bool hasIndex = false;
  bool hasData = false;
  ListingImage image;
  std::vector<Finding> files;
  std::vector<Finding> records;  // sorted by record number at the end
  std::vector<Finding> last;

  void FileProblem(const std::string& file, const std::string& kind, const std::string& message) {
    files.push_back({true, file, 0, kind, message});
  }
  void RecordProblem(int32_t n, const std::string& file, const std::string& kind,
                     const std::string& message) {
    records.push_back({true, file, n, kind, message});
  }
};

bool LooksAbsent(const std::string& bytes) {
  const std::string_view head = std::string_view(bytes).substr(0, kProbeBytes);
  return std::all_of(head.begin(), head.end(), [](char c) { return c == '\0'; });
}

void CheckFilesPresent(Checker& c) {
  const std::tuple<const char*, bool, const std::string*> files[] = {
      {kIndexFileName, c.hasIndex, &c.image.index}, {kDataFileName, c.hasData, &c.image.data}};
  for (const auto& [name, present, bytes] : files) {
    if (!present) {
      c.FileProblem(name, "missing", "not found");
    } else if (LooksAbsent(*bytes)) {
      c.FileProblem(name, "empty",
                    "holds no listing (its first 52 bytes are zero), so the editor takes it for missing");
    }
  }
}

// The number of records whose index bytes are all in the file.
int32_t CheckIndexLength(Checker& c, int16_t count) {
  const int64_t size = static_cast<int64_t>(c.image.index.size());
  int32_t whole = 0;
  while (whole < count && IndexOffsetOf(whole + 1) + kIndexRecordSize <= size) ++whole;
  if (whole < count) {
    const int32_t first = whole + 1;
    const std::string which =
        first == count ? "index record " + std::to_string(first) + " is"
                       : "index records " + std::to_string(first) + " to " + std::to_string(count) + " are";
    c.RecordProblem(first, kIndexFileName, "index_short",
                    which + " missing: HUE.IDX is " + std::to_string(size) + " bytes, " +
                        std::to_string(IndexOffsetOf(count) + kIndexRecordSize) + " needed");
  }
  return whole;
}

void CheckFields(Checker& c, int32_t n, const DataRecord& data) {
  if (data.Active != 0 && data.Active != -1) {
    c.RecordProblem(n, kDataFileName, "active", "Active is " + std::to_string(data.Active) + ", not 0 or -1");
  }
  if (!IsListingDate(data.LastChanged)) {
    c.RecordProblem(n, kDataFileName, "date",
                    "last changed \"" + ShownText(data.LastChanged) + "\" is not mm-dd-yyyy");
  }
  const std::vector<int16_t> codes = ColorCodesOf(ShownBytes(data.ColorKode));
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] < kLowestColor || codes[i] > kHighestColor) {
      c.RecordProblem(n, kDataFileName, "colorkode",
                      "ColorKode code " + std::to_string(i + 1) + " is " + std::to_string(codes[i]) +
                          ", outside 0 to 31");
    }
  }
}

struct DataSpan {
  int64_t from = 0;  // 0-based, inclusive
  int64_t to = 0;    // exclusive
  int32_t record = 0;
};

void CheckSharedData(Checker& c, std::vector<DataSpan> spans) {
  std::sort(spans.begin(), spans.end(), [](const DataSpan& a, const DataSpan& b) {
    return a.from != b.from ? a.from < b.from : a.record < b.record;
  });
  const DataSpan* reach = nullptr;  // of the spans so far, the one that ends last
  for (const DataSpan& span : spans) {
    if (reach != nullptr && span.from < reach->to) {
      const int32_t later = std::max(span.record, reach->record),
                    earlier = std::min(span.record, reach->record);
      c.RecordProblem(later, kIndexFileName, "shared", "shares data with record " + std::to_string(earlier));
    }
    if (reach == nullptr || span.to > reach->to) reach = &span;
  }
}

int64_t UnusedDataBytes(const std::string& data, std::vector<DataSpan> spans) {
  const int64_t size = static_cast<int64_t>(data.size());
  std::sort(spans.begin(), spans.end(), [](const DataSpan& a, const DataSpan& b) { return a.from < b.from; });
  int64_t used = 0, covered = 0;  // covered: bytes before this offset are counted
  for (const DataSpan& span : spans) {
    const int64_t from = std::max(span.from, covered), to = std::min(span.to, size);
    if (to > from) used += to - from;
    covered = std::max(covered, span.to);
  }
  return size - used;
}

// The data spans of the records that have a DataPos.
std::vector<DataSpan> CheckRecords(Checker& c) {
  std::vector<DataSpan> spans;
  const int16_t count = CountOf(c.image);
  if (count < 1) {
    c.FileProblem(kIndexFileName, "count",
                  "record count " + std::to_string(count) + " is outside 1 to 32767");
    return spans;
  }
  const int32_t whole = CheckIndexLength(c, count);
  const int64_t dataSize = static_cast<int64_t>(c.image.data.size());
  std::unordered_map<std::string, int32_t> firstWithHandle;
  firstWithHandle.reserve(static_cast<size_t>(whole));
  for (int32_t n = 1; n <= whole; ++n) {
    const IndexRecord index = IndexRecordAt(c.image, n);
    const std::string handle = ShownBytes(index.Handle);
    if (handle.empty()) {
      c.RecordProblem(n, kIndexFileName, "handle_empty", "empty handle");
    } else if (const auto [it, first] = firstWithHandle.try_emplace(AsciiUpper(handle), n); !first) {
      c.RecordProblem(n, kIndexFileName, "handle_duplicate",
                      "same handle as record " + std::to_string(it->second));
    }
    if (index.DataPos <= 0) {
      c.RecordProblem(n, kIndexFileName, "datapos",
                      "DataPos " + std::to_string(index.DataPos) + " is 0 or less");
      continue;
    }
    const int64_t from = static_cast<int64_t>(index.DataPos) - 1;
    spans.push_back({from, from + kDataRecordSize, n});
    if (!c.hasData) continue;
    if (from + kDataRecordSize > dataSize) {
      c.RecordProblem(n, kDataFileName, "data_short",
                      "data record at DataPos " + std::to_string(index.DataPos) +
                          " does not fit in HUE.DAT (" + std::to_string(dataSize) + " bytes)");
      continue;
    }
    CheckFields(c, n, DataRecordAt(c.image, index.DataPos));
  }
  CheckSharedData(c, spans);
  return spans;
}

}  // namespace

std::vector<Finding> CheckListing(CheckInput input) {
  Checker c;
  c.hasIndex = input.index.has_value();
  c.hasData = input.data.has_value();
  if (input.index) c.image.index = std::move(*input.index);
  if (input.data) c.image.data = std::move(*input.data);
  CheckFilesPresent(c);
  const std::vector<DataSpan> spans = c.hasIndex ? CheckRecords(c) : std::vector<DataSpan>{};
  if (input.journal) {
    c.last.push_back(
        {true, *input.journal, 0, "journal", "a journal was left behind by an update that did not finish"});
  }
  if (c.hasData) {
    c.last.push_back({false, kDataFileName, 0, "unused",
                      std::to_string(UnusedDataBytes(c.image.data, spans)) + " bytes used by no record"});
  }
  std::stable_sort(c.records.begin(), c.records.end(),
                   [](const Finding& a, const Finding& b) { return a.record < b.record; });
  std::vector<Finding> all = std::move(c.files);
  all.insert(all.end(), c.records.begin(), c.records.end());
  all.insert(all.end(), c.last.begin(), c.last.end());
  return all;
}

bool AnyProblem(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.problem; });
}

std::string FindingLines(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) {
    if (!f.problem)
      out += "info: " + f.file + ": ";
    else if (f.record > 0)
      out += "record " + std::to_string(f.record) + ": ";
    else
      out += f.file + ": ";
    out += f.message + "\n";
  }
  return out;
}

std::string FindingsJson(const std::vector<Finding>& findings) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  int problems = 0;
  for (const Finding& f : findings) {
    nlohmann::ordered_json item;
    item["severity"] = f.problem ? "problem" : "info";
    item["file"] = f.file;
    if (f.record > 0) item["record"] = f.record;
    item["kind"] = f.kind;
    item["message"] = f.message;
    list.push_back(std::move(item));
    if (f.problem) ++problems;
  }
  nlohmann::ordered_json out;
  out["problems"] = problems;
  out["findings"] = std::move(list);
  return out.dump(2) + "\n";
}

}  // namespace hued

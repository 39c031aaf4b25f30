// The checks of "hued check". Records are read by the editor's own reading
// rule, in one scan of the files; a record whose index bytes are missing is
// reported once for the whole run of missing records, and a record without
// usable data is not checked field by field, so one fault gives one line.
// Nothing is kept per record but its number in a table of handles and the
// place of its data, so a full listing is checked without a string per
// record.

#include "cli/check_listing.hpp"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/ascii.hpp"
#include "base/failure_text.hpp"
#include "cli/field_blocks.hpp"
#include "cli/listing_image.hpp"
#include "cli/text_codec.hpp"
#include "listing/listing.hpp"
#include "preview/color_codes.hpp"

namespace hued {

namespace {

constexpr const char* kMissingKind = "missing";
constexpr const char* kUnreadableKind = "unreadable";

struct Checker {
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

void CheckFilePresent(Checker& c, const char* name, const ScannedFile& file) {
  if (!file.present) {
    c.FileProblem(name, kMissingKind, "not found");
  } else if (!file.holdsListing) {
    c.FileProblem(name, "empty",
                  "holds no listing (its first 52 bytes are zero), so the editor takes it for missing");
  }
}

// The number of records whose index bytes are all in the file.
int32_t CheckIndexLength(Checker& c, int16_t count, int64_t size) {
  const int32_t whole =
      static_cast<int32_t>(std::clamp<int64_t>((size + 1) / kIndexRecordSize - 1, 0, count));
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

void CheckFields(Checker& c, int32_t n, const RecordBytes& stored, std::string_view colorKode) {
  if (stored.Active != 0 && stored.Active != -1) {
    c.RecordProblem(n, kDataFileName, "active",
                    "Active is " + std::to_string(stored.Active) + ", not 0 or -1");
  }
  const std::string_view date = stored.LastChanged.Stored();
  if (!IsListingDate(date)) {
    c.RecordProblem(n, kDataFileName, "date", "last changed \"" + ShownText(date) + "\" is not mm-dd-yyyy");
  }
  const ColorCodes codes = ColorCodeTable(colorKode);
  for (size_t i = 0; i < codes.count; ++i) {
    if (codes.codes[i] < kLowestColor || codes.codes[i] > kHighestColor) {
      c.RecordProblem(n, kDataFileName, "colorkode",
                      "ColorKode code " + std::to_string(i + 1) + " is " + std::to_string(codes.codes[i]) +
                          ", outside 0 to 31");
    }
  }
}

// The handle as the viewer shows it, upper-cased into `into`.
std::string_view UpperShownHandle(const RecordBytes& stored, std::array<char, kHandleWidth>& into) {
  std::array<char, kHandleWidth> room;
  const std::string_view shown = ShowField(stored.Handle, room).text;
  std::transform(shown.begin(), shown.end(), into.begin(), [](char ch) { return AsciiUpper(ch); });
  return {into.data(), shown.size()};
}

// The first record of every handle, as record numbers under a hash of the
// upper-cased handle. A hash that matches is confirmed against the earlier
// record's own handle, read again, so two handles are never taken for one.
class FirstOfHandle {
 public:
  explicit FirstOfHandle(int32_t records) {
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(records)) size *= 2;
    slots_.assign(size, 0);
  }

  // The earlier record with this handle, or 0 when record n is its first.
  int32_t Earlier(ListingScan& scan, std::string_view upper, int32_t n) {
    const uint32_t hash = HashOf(upper);
    const uint32_t tag = hash >> 16;
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const uint32_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] = tag << 16 | static_cast<uint32_t>(n);
        return 0;
      }
      const auto earlier = static_cast<int32_t>(slot & 0xFFFF);
      if (slot >> 16 == tag && SameHandle(scan, earlier, upper)) return earlier;
    }
  }

 private:
  static uint32_t HashOf(std::string_view text) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char ch : text) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
    return hash;
  }

  static bool SameHandle(ListingScan& scan, int32_t earlier, std::string_view upper) {
    RecordBytes stored;
    scan.Read(earlier, stored);
    std::array<char, kHandleWidth> buffer;
    return UpperShownHandle(stored, buffer) == upper;
  }

  // Tag in the high half, record number (at most 32767) in the low half; 0 is empty.
  std::vector<uint32_t> slots_;
};

// Where a record's data lies: 37 bytes from `from` (0-based).
struct DataSpan {
  int32_t from = 0;
  int32_t record = 0;
  int64_t To() const { return int64_t{from} + kDataRecordSize; }
};

// `spans` sorted by place, then record.
void CheckSharedData(Checker& c, const std::vector<DataSpan>& spans) {
  const DataSpan* reach = nullptr;  // of the spans so far, the one that ends last
  for (const DataSpan& span : spans) {
    if (reach != nullptr && span.from < reach->To()) {
      const int32_t later = std::max(span.record, reach->record),
                    earlier = std::min(span.record, reach->record);
      c.RecordProblem(later, kIndexFileName, "shared", "shares data with record " + std::to_string(earlier));
    }
    if (reach == nullptr || span.To() > reach->To()) reach = &span;
  }
}

// `spans` sorted by place.
int64_t UnusedDataBytes(int64_t size, const std::vector<DataSpan>& spans) {
  int64_t used = 0, covered = 0;  // covered: bytes before this offset are counted
  for (const DataSpan& span : spans) {
    const int64_t from = std::max<int64_t>(span.from, covered), to = std::min(span.To(), size);
    if (to > from) used += to - from;
    covered = std::max(covered, span.To());
  }
  return size - used;
}

// The data spans of the records that have a DataPos, sorted by place.
std::vector<DataSpan> CheckRecords(Checker& c, ListingScan& scan) {
  std::vector<DataSpan> spans;
  const int16_t count = scan.Count();
  if (count < 1) {
    c.FileProblem(kIndexFileName, "count",
                  "record count " + std::to_string(count) + " is outside 1 to 32767");
    return spans;
  }
  const int32_t whole = CheckIndexLength(c, count, scan.Index().size);
  const bool hasData = scan.Data().present;
  const int64_t dataSize = scan.Data().size;
  FirstOfHandle firstOfHandle(whole);
  spans.reserve(static_cast<size_t>(whole));
  RecordBytes stored;
  std::array<char, kHandleWidth> upper;
  std::array<char, kColorKodeWidth> colorKodeRoom;
  for (int32_t n = 1; n <= whole; ++n) {
    scan.Read(n, stored);
    const std::string_view handle = UpperShownHandle(stored, upper);
    if (handle.empty()) {
      c.RecordProblem(n, kIndexFileName, "handle_empty", "empty handle");
    } else if (const int32_t earlier = firstOfHandle.Earlier(scan, handle, n); earlier > 0) {
      c.RecordProblem(n, kIndexFileName, "handle_duplicate",
                      "same handle as record " + std::to_string(earlier));
    }
    if (stored.DataPos <= 0) {
      c.RecordProblem(n, kIndexFileName, "datapos",
                      "DataPos " + std::to_string(stored.DataPos) + " is 0 or less");
      continue;
    }
    spans.push_back({stored.DataPos - 1, n});
    if (!hasData) continue;
    if (spans.back().To() > dataSize) {
      c.RecordProblem(n, kDataFileName, "data_short",
                      "data record at DataPos " + std::to_string(stored.DataPos) +
                          " does not fit in HUE.DAT (" + std::to_string(dataSize) + " bytes)");
      continue;
    }
    CheckFields(c, n, stored, ShowField(stored.ColorKode, colorKodeRoom).text);
  }
  const auto byPlace = [](const DataSpan& a, const DataSpan& b) {
    return a.from != b.from ? a.from < b.from : a.record < b.record;
  };
  // A listing written by the program has its data in record order already.
  if (!std::is_sorted(spans.begin(), spans.end(), byPlace)) std::sort(spans.begin(), spans.end(), byPlace);
  CheckSharedData(c, spans);
  return spans;
}

std::optional<std::string_view> ViewOf(const std::optional<std::string>& file) {
  if (!file) return std::nullopt;
  return std::string_view(*file);
}

}  // namespace

std::vector<Finding> CheckListing(CheckInput input) {
  ListingScan scan(ViewOf(input.index), ViewOf(input.data));
  return CheckScannedListing(scan, input.journal);
}

std::vector<Finding> CheckScannedListing(ListingScan& scan, const std::optional<std::string>& journal) {
  Checker c;
  CheckFilePresent(c, kIndexFileName, scan.Index());
  CheckFilePresent(c, kDataFileName, scan.Data());
  const std::vector<DataSpan> spans = scan.Index().present ? CheckRecords(c, scan) : std::vector<DataSpan>{};
  if (journal) {
    c.last.push_back(
        {true, *journal, 0, "journal", "a journal was left behind by an update that did not finish"});
  }
  if (scan.Data().present) {
    c.last.push_back({false, kDataFileName, 0, "unused",
                      std::to_string(UnusedDataBytes(scan.Data().size, spans)) + " bytes used by no record"});
  }
  std::stable_sort(c.records.begin(), c.records.end(),
                   [](const Finding& a, const Finding& b) { return a.record < b.record; });
  std::vector<Finding> all = std::move(c.files);
  all.insert(all.end(), c.records.begin(), c.records.end());
  all.insert(all.end(), c.last.begin(), c.last.end());
  return all;
}

std::vector<Finding> UnreadableListing(const ServiceFailure& failure) {
  return {{true, failure.file, 0, kUnreadableKind, "cannot be read: " + ReasonOf(failure)}};
}

bool ListingFileUnusable(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
    return f.record == 0 && (f.kind == kMissingKind || f.kind == kUnreadableKind) &&
           (f.file == kIndexFileName || f.file == kDataFileName);
  });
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

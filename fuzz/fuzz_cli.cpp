// Fuzz target for what the command-line tools make of outside bytes, all in
// memory: the first byte picks the case, the rest is the input.
//
//   byte 0 & 3 == 0   the rest is a CSV file to import
//   byte 0 & 3 == 1   the rest is a JSON file to import
//   byte 0 & 3 == 2   the rest is the two listing files (bytes 1-2: the
//                     little-endian length of "HUE.IDX"), checked, listed,
//                     exported and compacted
//
// Besides the sanitizers, every run checks what must always hold: an import
// either fails with a message and no records, or gives records that fit
// their fields, with upper-case handles and calendar dates, that export and
// import back to themselves; a compaction shows every record as before, at
// DataPos 1, 38, 75, ...; "check" finds a problem whenever the listing is
// not sound enough to list.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/check_listing.hpp"
#include "cli/list_lines.hpp"
#include "cli/listing_plans.hpp"
#include "cli/transfer_format.hpp"

namespace {

using namespace hued;

void Require(bool holds) {
  if (!holds) std::abort();
}

void CheckRecordsFit(const std::vector<ImportRecord>& records) {
  for (const ImportRecord& r : records) {
    Require(r.Handle.size() <= kHandleWidth && r.ColorKode.size() <= kColorKodeWidth);
    Require(IsListingDate(r.LastChanged));
    for (const char c : r.Handle) Require(!(c >= 'a' && c <= 'z'));
  }
}

void FuzzImport(std::string_view text, TransferFormat format) {
  const ImportReading reading = ReadImport(text, format, "12-22-2026");
  if (!reading.error.empty()) {
    Require(reading.records.empty());
    return;
  }
  CheckRecordsFit(reading.records);
  // The records as a listing, exported and read back, are the same records
  // as the viewer shows them (blanks around the texts are not shown).
  const ListingImage image = NewListingImage(reading.records);
  std::vector<ShownRecord> shown;
  for (int32_t n = 1; n <= CountOf(image); ++n) shown.push_back(ShowRecord(image, n));
  const std::string exported = format == TransferFormat::Csv ? ExportCsv(shown) : ExportJson(shown);
  const ImportReading again = ReadImport(exported, format, "01-01-2000");
  Require(again.error.empty() && again.records.size() == shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    Require(again.records[i].Handle == shown[i].Handle && again.records[i].ColorKode == shown[i].ColorKode &&
            again.records[i].ActiveValue == shown[i].ActiveValue &&
            again.records[i].LastChanged == shown[i].LastChanged);
  }
}

// The change applied to in-memory files, as the update applies it.
std::string Applied(std::string file, const ListingChange& change, const std::string& name) {
  for (const FileWrite& w : change.writes) {
    if (w.file != name) continue;
    const size_t end = static_cast<size_t>(w.offset) + w.bytes.size();
    if (file.size() < end) file.resize(end, '\0');
    std::copy(w.bytes.begin(), w.bytes.end(), file.begin() + w.offset);
  }
  for (const FileCut& c : change.cuts) {
    if (c.file == name) file.resize(static_cast<size_t>(c.length), '\0');
  }
  return file;
}

void FuzzListing(std::string_view rest) {
  if (rest.size() < 2) return;
  const size_t indexSize =
      static_cast<uint8_t>(rest[0]) | (static_cast<size_t>(static_cast<uint8_t>(rest[1])) << 8);
  rest.remove_prefix(2);
  const std::string index(rest.substr(0, indexSize));
  const std::string data(rest.substr(std::min(indexSize, rest.size())));
  const ListingFiles files{index, data};
  const std::vector<Finding> findings = CheckListing({index, data, std::nullopt});
  (void)FindingLines(findings);
  (void)FindingsJson(findings);
  ListingImage sound;
  try {
    sound = RequireSoundListing(files);
  } catch (const CommandRefused&) {
    Require(AnyProblem(findings));
    return;
  }
  std::vector<ShownRecord> shown;
  for (int32_t n = 1; n <= CountOf(sound); ++n) shown.push_back(ShowRecord(sound, n));
  (void)ListLines(shown, true);
  (void)ExportCsv(shown);
  (void)ExportJson(shown);
  const CompactPlan plan = CompactChange(files);
  const ListingImage compacted{Applied(index, plan.change, "HUE.IDX"), Applied(data, plan.change, "HUE.DAT")};
  Require(static_cast<int64_t>(compacted.index.size()) == plan.newIndexSize);
  Require(static_cast<int64_t>(compacted.data.size()) == plan.newDataSize);
  for (int32_t n = 1; n <= CountOf(sound); ++n) {
    Require(IndexRecordAt(compacted, n).DataPos == 1 + 37 * (n - 1));
    const ShownRecord before = ShowRecord(sound, n), after = ShowRecord(compacted, n);
    Require(before.Handle == after.Handle && before.ActiveValue == after.ActiveValue &&
            before.ColorKode == after.ColorKode && before.LastChanged == after.LastChanged);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  switch (bytes[0] & 3) {
    case 0:
      FuzzImport(rest, TransferFormat::Csv);
      break;
    case 1:
      FuzzImport(rest, TransferFormat::Json);
      break;
    default:
      FuzzListing(rest);
      break;
  }
  return 0;
}

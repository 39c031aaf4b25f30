// The append, the edit save, the wipe and the first entry as planned
// changes. Each plan reads what it needs under the update's lock and
// returns the bytes the record-by-record steps would leave, stale slots and
// data behind the count included; the update machinery makes them all or
// nothing. The edit save writes only inside HUE.DAT as it is, and the append
// extends it by no more than its one record at the end. Counts and record
// numbers are held in 32-bit integers so that record count + 1 never wraps.

#include <cstdint>
#include <limits>
#include <vector>

#include "base/ascii.hpp"
#include "base/errors.hpp"
#include "listing/file_errors.hpp"
#include "listing/listing.hpp"
#include "listing/listing_io.hpp"
#include "listing/listing_update.hpp"

namespace hued {

namespace {

int32_t DataPosAfter(int32_t dataPos) {
  const int64_t next = int64_t{dataPos} + kDataRecordSize;
  if (next > std::numeric_limits<int32_t>::max())
    throw ServiceFailure{FileError::BadRecordNumber, kIndexFileName};
  return static_cast<int32_t>(next);
}

DataRecord NewDataRecord(const Listing& listing, std::string_view colorKode) {
  return DataRecord{0, FitField(colorKode, kColorKodeWidth), TodayText(listing.clock)};
}

IndexRecord NewIndexRecord(int32_t dataPos, std::string_view handle) {
  return IndexRecord{dataPos, FitField(AsciiUpper(handle), kHandleWidth)};
}

const char* const kBackupOf[][2] = {{kIndexFileName, "HUE.IDX.BAK"}, {kDataFileName, "HUE.DAT.BAK"}};

}  // namespace

void RequireListingFiles(Listing& locked) {
  if (!ProbeFile(locked, kIndexFileName) || !ProbeFile(locked, kDataFileName)) throw ListingChanged{};
}

void RequireDrawn(Listing& locked, int32_t n, const std::optional<DrawnRecord>& drawn) {
  if (!drawn) return;
  if (drawn->number != n || ReadIndexRecord(locked, n) != drawn->record.index) throw ListingChanged{};
  // The index record is the drawn one, so its DataPos is one the drawing read from.
  if (ReadDataRecord(locked, drawn->record.index.DataPos) != drawn->record.data) throw ListingChanged{};
}

AppendOutcome AppendRecord(Listing& listing, std::string_view handle, std::string_view colorKode) {
  AppendOutcome outcome = AppendOutcome::Appended;
  try {
    RunListingUpdate(listing, [&](Listing& locked) {
      RequireListingFiles(locked);
      const int32_t count = ReadRecordCount(locked);
      if (count < 1) throw ListingChanged{};
      ListingChange change;
      if (count >= kMaxRecordCount) {
        outcome = AppendOutcome::ListingFull;
        return change;
      }
      const int32_t dataPos = DataPosAfter(ReadIndexRecord(locked, count).DataPos);
      RequireAppendableData(ListingFileLength(locked, ListingFile::Data), dataPos);
      change.writes.push_back(DataRecordWrite(dataPos, NewDataRecord(locked, colorKode)));
      change.writes.push_back(IndexRecordWrite(count + 1, NewIndexRecord(dataPos, handle)));
      change.writes.push_back(RecordCountWrite(static_cast<int16_t>(count + 1)));
      return change;
    });
  } catch (const ListingChanged&) {
    return AppendOutcome::ChangedElsewhere;
  }
  return outcome;
}

void UpdateRecord(Listing& listing, int32_t n, const ListingEntry& entry,
                  const std::optional<DrawnRecord>& drawn) {
  RunListingUpdate(listing, [&](Listing& locked) {
    RequireListingFiles(locked);
    const int32_t count = ReadRecordCount(locked);
    if (n > count) throw ListingChanged{};
    RequireDrawn(locked, n, drawn);
    IndexRecord index = ReadIndexRecord(locked, n);
    index.Handle = FitField(entry.Handle, kHandleWidth);
    RequireInsideData(ListingFileLength(locked, ListingFile::Data), index.DataPos, kDataRecordSize);
    ListingChange change;
    change.writes.push_back(IndexRecordWrite(n, index));
    change.writes.push_back(
        DataRecordWrite(index.DataPos, DataRecord{entry.ActiveValue, entry.ColorKode, entry.LastChanged}));
    return change;
  });
}

// Neither listing file exists afterwards; the old ones are the backups.
void WipeListing(Listing& listing) {
  RunListingUpdate(listing, [](Listing& locked) {
    ListingChange change;
    for (const auto& [name, backup] : kBackupOf) {
      if (FileLengthOf(locked, name)) change.renames.push_back({name, backup});
    }
    return change;
  });
}

void WriteFirstRecord(Listing& listing, std::string_view handle, std::string_view colorKode) {
  RunListingUpdate(listing, [&](Listing& locked) {
    ListingChange change;
    change.creates = {kIndexFileName, kDataFileName};
    change.writes.push_back(RecordCountWrite(1));
    change.writes.push_back(IndexRecordWrite(1, NewIndexRecord(1, handle)));
    change.writes.push_back(DataRecordWrite(1, NewDataRecord(locked, colorKode)));
    return change;
  });
}

}  // namespace hued

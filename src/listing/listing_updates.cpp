// The operations that change the listing. Each leaves exactly the bytes of
// the record-by-record steps it is defined by, stale slots and data behind
// the count included, and writes in an order that keeps every earlier write
// meaningful when a later one fails: the count is always written last, so it
// never names a record that is not in the files. Counts and record numbers are
// held in 32-bit integers so that record count + 1 never wraps.

#include <cstdint>
#include <limits>
#include <vector>

#include "base/ascii.hpp"
#include "base/errors.hpp"
#include "listing/file_errors.hpp"
#include "listing/listing.hpp"
#include "listing/listing_io.hpp"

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

void RemoveIfPresent(Listing& listing, const std::string& name) {
  try {
    DeleteListingFile(listing, name);
  } catch (const ServiceFailure& failure) {
    if (failure.kind != FileError::FileNotFound) throw;
  }
}

}  // namespace

AppendOutcome AppendRecord(Listing& listing, std::string_view handle, std::string_view colorKode) {
  OpenListing(listing);
  const int32_t count = ReadRecordCount(listing);
  if (count >= kMaxRecordCount) {
    CloseListing(listing);
    return AppendOutcome::ListingFull;
  }
  const int32_t dataPos = DataPosAfter(ReadIndexRecord(listing, count).DataPos);
  WriteDataRecord(listing, dataPos, NewDataRecord(listing, colorKode));
  WriteIndexRecord(listing, count + 1, NewIndexRecord(dataPos, handle));
  WriteRecordCount(listing, static_cast<int16_t>(count + 1));
  CloseListing(listing);
  return AppendOutcome::Appended;
}

void UpdateRecord(Listing& listing, int32_t n, const ListingEntry& entry) {
  OpenListing(listing);
  IndexRecord index = ReadIndexRecord(listing, n);
  index.Handle = FitField(entry.Handle, kHandleWidth);
  WriteIndexRecord(listing, n, index);
  CloseListingFile(listing, listing.index);
  WriteDataRecord(listing, index.DataPos, DataRecord{entry.ActiveValue, entry.ColorKode, entry.LastChanged});
  CloseListingFile(listing, listing.data);
}

// Neither file exists afterwards, whatever either held.
void WipeListing(Listing& listing) {
  CloseListing(listing);
  RemoveIfPresent(listing, kIndexFileName);
  RemoveIfPresent(listing, kDataFileName);
}

void StartListing(Listing& listing) {
  CloseListing(listing);
  OpenListingFile(listing, listing.index, kIndexFileName, OpenMode::CreateEmpty);
  WriteRecordCount(listing, 1);
}

void WriteFirstRecord(Listing& listing, std::string_view handle, std::string_view colorKode) {
  WriteIndexRecord(listing, 1, NewIndexRecord(1, handle));
  CloseListingFile(listing, listing.index);
  OpenListingFile(listing, listing.data, kDataFileName, OpenMode::CreateEmpty);
  WriteDataRecord(listing, 1, NewDataRecord(listing, colorKode));
  CloseListingFile(listing, listing.data);
}

}  // namespace hued

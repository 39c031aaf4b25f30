// Deleting record n: from slot n on, every index slot keeps its DataPos and
// takes the handle of the slot behind it, and the data record of the slot
// behind is copied to the slot's DataPos, until the slot behind has a DataPos
// of 0 or less (which also stops the handles) or slot count has been done.
// Neither file is shortened. The index slots are read and written as one
// block each; when the DataPos values run in 37-byte steps, as the program
// writes them, the data records move as one block too, and only a damaged
// file's data is copied record by record. The final bytes are the same as
// those of moving one record at a time, and all are written before the count.

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/errors.hpp"
#include "listing/file_errors.hpp"
#include "listing/listing.hpp"
#include "listing/listing_io.hpp"

namespace hued {

namespace {

int32_t DataPosAt(const std::vector<uint8_t>& slots, int32_t slot) {
  const uint8_t* bytes = &slots[static_cast<size_t>(slot) * kIndexRecordSize];
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

// `slots` holds index slots n to count + 1; returns how many data records move.
int32_t ShiftIndexSlots(Listing& listing, int32_t n, const std::vector<uint8_t>& slots, int32_t lastSlot) {
  int32_t written = 0;
  int32_t copies = 0;
  for (int32_t i = 0; i < lastSlot; ++i) {
    written = i + 1;
    if (DataPosAt(slots, i + 1) <= 0) break;
    copies = i + 1;
  }
  std::vector<uint8_t> shifted(static_cast<size_t>(written) * kIndexRecordSize);
  for (int32_t i = 0; i < written; ++i) {
    uint8_t* into = &shifted[static_cast<size_t>(i) * kIndexRecordSize];
    std::memcpy(into, &slots[static_cast<size_t>(i) * kIndexRecordSize], 4);
    std::memcpy(into + 4, &slots[static_cast<size_t>(i + 1) * kIndexRecordSize + 4], kHandleWidth);
  }
  WriteListingBytes(listing, ListingFile::Index, int64_t{kIndexRecordSize} * n, shifted.data(),
                    shifted.size());
  return copies;
}

bool InSteps(const std::vector<uint8_t>& slots, int32_t copies) {
  const int64_t first = DataPosAt(slots, 0);
  if (first <= 0) return false;
  for (int32_t i = 1; i <= copies; ++i) {
    if (DataPosAt(slots, i) != first + int64_t{kDataRecordSize} * i) return false;
  }
  return true;
}

void MoveDataRecords(Listing& listing, const std::vector<uint8_t>& slots, int32_t copies) {
  if (copies == 0) return;
  if (InSteps(slots, copies)) {
    const int64_t first = DataPosAt(slots, 0);
    std::vector<uint8_t> records(static_cast<size_t>(copies) * kDataRecordSize);
    ReadListingBytes(listing, ListingFile::Data, first + kDataRecordSize, records.data(), records.size());
    WriteListingBytes(listing, ListingFile::Data, first, records.data(), records.size());
    return;
  }
  // Later copies may read what earlier ones wrote, so the order is kept.
  std::vector<uint8_t> record(kDataRecordSize);
  for (int32_t i = 0; i < copies; ++i) {
    ReadListingBytes(listing, ListingFile::Data, DataPosAt(slots, i + 1), record.data(), record.size());
    WriteListingBytes(listing, ListingFile::Data, DataPosAt(slots, i), record.data(), record.size());
  }
}

// A count that is already the lowest a 16-bit count can hold stays as it is.
int16_t CountAfterDelete(int32_t count) {
  return static_cast<int16_t>(count > std::numeric_limits<int16_t>::min() ? count - 1 : count);
}

}  // namespace

int16_t DeleteRecord(Listing& listing, int32_t n) {
  CloseListing(listing);
  OpenListing(listing);
  const int32_t count = ReadRecordCount(listing);
  if (n <= count) {
    if (n <= 0) throw ServiceFailure{FileError::BadRecordNumber, kIndexFileName};
    const int32_t lastSlot = count - n + 1;  // slot count + 1, counted from slot n as 0
    std::vector<uint8_t> slots(static_cast<size_t>(lastSlot + 1) * kIndexRecordSize);
    ReadListingBytes(listing, ListingFile::Index, int64_t{kIndexRecordSize} * n, slots.data(), slots.size());
    MoveDataRecords(listing, slots, ShiftIndexSlots(listing, n, slots, lastSlot));
  }
  const int16_t newCount = CountAfterDelete(count);
  WriteRecordCount(listing, newCount);
  return newCount;
}

}  // namespace hued

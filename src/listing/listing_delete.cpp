// Deleting record n: from slot n on, every index slot keeps its DataPos and
// takes the handle of the slot behind it, and the data record of the slot
// behind is copied to the slot's DataPos, until the slot behind has a DataPos
// of 0 or less (which also stops the handles) or slot count has been done.
// Neither file is shortened. The index slots are read and written as one
// block each; when the DataPos values run in 37-byte steps, as the program
// writes them, the data records move as one block too, and only a damaged
// file's data is copied record by record. The final bytes are the same as
// those of moving one record at a time, except that no copy ever writes past
// the end of HUE.DAT: a damaged DataPos that points there fails the whole
// delete with "Bad record number" before anything is written. The delete is
// planned under the update's lock from the count read there, so it never
// reaches past the count or takes it below 1.

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "base/errors.hpp"
#include "listing/file_errors.hpp"
#include "listing/listing.hpp"
#include "listing/listing_io.hpp"
#include "listing/listing_update.hpp"

namespace hued {

namespace {

int32_t DataPosAt(const std::vector<uint8_t>& slots, int32_t slot) {
  const uint8_t* bytes = &slots[static_cast<size_t>(slot) * kIndexRecordSize];
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

struct ShiftSize {
  int32_t written = 0;  // index slots rewritten
  int32_t copies = 0;   // data records moved
};

// `slots` holds index slots n to count + 1.
ShiftSize SizeOfShift(const std::vector<uint8_t>& slots, int32_t lastSlot) {
  ShiftSize size;
  for (int32_t i = 0; i < lastSlot; ++i) {
    size.written = i + 1;
    if (DataPosAt(slots, i + 1) <= 0) break;
    size.copies = i + 1;
  }
  return size;
}

// Each slot takes the handle of the one behind it, in place and in
// increasing order, so the handle taken is always still the old one; the
// DataPos values stay. The slots written become the index file's write.
void ShiftIndexSlots(ListingChange& change, int32_t n, std::vector<uint8_t> slots, int32_t written) {
  for (int32_t i = 0; i < written; ++i) {
    std::memcpy(&slots[static_cast<size_t>(i) * kIndexRecordSize + 4],
                &slots[static_cast<size_t>(i + 1) * kIndexRecordSize + 4], kHandleWidth);
  }
  slots.resize(static_cast<size_t>(written) * kIndexRecordSize);
  change.writes.push_back({kIndexFileName, int64_t{kIndexRecordSize} * n - 1, std::move(slots)});
}

bool InSteps(const std::vector<uint8_t>& slots, int32_t copies) {
  const int64_t first = DataPosAt(slots, 0);
  if (first <= 0) return false;
  for (int32_t i = 1; i <= copies; ++i) {
    if (DataPosAt(slots, i) != first + int64_t{kDataRecordSize} * i) return false;
  }
  return true;
}

// A damaged listing's data records, copied one at a time: a later copy may
// read what an earlier one wrote, so reads look at the planned writes first.
struct PlannedData {
  Listing& listing;
  std::map<int64_t, std::vector<uint8_t>> written;  // by 1-based position

  std::vector<uint8_t> Read(int64_t pos) {
    std::vector<uint8_t> record(kDataRecordSize);
    ReadListingBytes(listing, ListingFile::Data, pos, record.data(), record.size());
    for (auto it = written.lower_bound(pos - kDataRecordSize + 1);
         it != written.end() && it->first < pos + kDataRecordSize; ++it) {
      for (int64_t i = 0; i < kDataRecordSize; ++i) {
        const int64_t at = it->first + i - pos;
        if (at >= 0 && at < kDataRecordSize)
          record[static_cast<size_t>(at)] = it->second[static_cast<size_t>(i)];
      }
    }
    return record;
  }
};

void MoveDataRecords(Listing& listing, ListingChange& change, const std::vector<uint8_t>& slots,
                     int32_t copies) {
  if (copies == 0) return;
  const int64_t dataLength = ListingFileLength(listing, ListingFile::Data);
  if (InSteps(slots, copies)) {
    const int64_t first = DataPosAt(slots, 0);
    RequireInsideData(dataLength, first, static_cast<size_t>(copies) * kDataRecordSize);
    std::vector<uint8_t> records(static_cast<size_t>(copies) * kDataRecordSize);
    ReadListingBytes(listing, ListingFile::Data, first + kDataRecordSize, records.data(), records.size());
    change.writes.push_back({kDataFileName, first - 1, std::move(records)});
    return;
  }
  PlannedData data{listing, {}};
  for (int32_t i = 0; i < copies; ++i) {
    const int64_t to = DataPosAt(slots, i);
    RequireInsideData(dataLength, to, kDataRecordSize);
    std::vector<uint8_t> record = data.Read(DataPosAt(slots, i + 1));
    data.written[to] = record;
    change.writes.push_back({kDataFileName, to - 1, std::move(record)});
  }
}

ListingChange PlanDelete(Listing& locked, int32_t n, const std::optional<DrawnRecord>& drawn) {
  RequireListingFiles(locked);
  const int32_t count = ReadRecordCount(locked);
  if (n <= 0 || n > count || count < 2) throw ListingChanged{};
  RequireDrawn(locked, n, drawn);
  const int32_t lastSlot = count - n + 1;  // slot count + 1, counted from slot n as 0
  std::vector<uint8_t> slots(static_cast<size_t>(lastSlot + 1) * kIndexRecordSize);
  ReadListingBytes(locked, ListingFile::Index, int64_t{kIndexRecordSize} * n, slots.data(), slots.size());
  ListingChange change;
  const ShiftSize size = SizeOfShift(slots, lastSlot);
  MoveDataRecords(locked, change, slots, size.copies);
  ShiftIndexSlots(change, n, std::move(slots), size.written);
  change.writes.push_back(RecordCountWrite(static_cast<int16_t>(count - 1)));
  return change;
}

}  // namespace

int16_t DeleteRecord(Listing& listing, int32_t n, const std::optional<DrawnRecord>& drawn) {
  int16_t newCount = 0;
  RunListingUpdate(listing, [&](Listing& locked) {
    ListingChange change = PlanDelete(locked, n, drawn);
    newCount = static_cast<int16_t>(ReadRecordCount(locked) - 1);
    return change;
  });
  return newCount;
}

}  // namespace hued

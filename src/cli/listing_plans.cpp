// Planning the writing commands. Writes are whole blocks at 0-based offsets;
// a compaction writes each file only from the first byte that changes, so a
// listing that is nearly compact costs a small journal.

#include "cli/listing_plans.hpp"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

namespace hued {

namespace {

// Gathers creates, byte-range writes, cuts and renames into a ListingChange. Records are packed
// into two strings, index slots in one and data records in the other, which BytesOf turns into the
// payload of a write. Append and compact pass existing files through RequireSoundListing before
// reading a record, so their arithmetic can count on at least one record and a DataPos of 1 or
// more. Of the old files, replace and restore look only at which exist. DataPos is 1-based and
// write offsets are 0-based, hence the - 1 where one becomes the other.
constexpr size_t kIndexHead = 38;  // the count and the gap before record 1

std::vector<uint8_t> BytesOf(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

void AppendIndexSlot(std::string& into, int32_t dataPos, std::string_view handle) {
  const auto bytes = PackIndexRecord(IndexRecord{.DataPos = dataPos, .Handle = std::string(handle)});
  into.append(bytes.begin(), bytes.end());
}

void AppendDataRecord(std::string& into, const ImportRecord& r) {
  const auto bytes = PackDataRecord(
      DataRecord{.Active = r.ActiveValue, .ColorKode = r.ColorKode, .LastChanged = r.LastChanged});
  into.append(bytes.begin(), bytes.end());
}

void RefuseTooMany(size_t total) {
  if (total > static_cast<size_t>(kMaxRecordCount)) {
    throw CommandRefused{"the listing would hold " + std::to_string(total) + " records, at most 32767"};
  }
}

std::string CountBytes(size_t count) {
  // Low byte first: 300 (0x012C) becomes 2C 01.
  return {static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF)};
}

// The write that turns `old` into `now` from their first differing byte.
void WriteDifference(ListingChange& change, const std::string& name, const std::string& old,
                     const std::string& now) {
  // Stops at the end of the shorter text. Old "abcd" and new "abXd" give 2, so "Xd" is written;
  // when the new text is only a shorter start of the old, nothing is written and the cut alone
  // drops the tail.
  const auto differ = std::mismatch(old.begin(), old.end(), now.begin(), now.end());
  const size_t from = static_cast<size_t>(differ.second - now.begin());
  if (from < now.size()) {
    change.writes.push_back({name, static_cast<int64_t>(from), BytesOf(std::string_view(now).substr(from))});
  }
  if (old.size() != now.size()) change.cuts.push_back({name, static_cast<int64_t>(now.size())});
}

void CreateListing(ListingChange& change, const std::vector<ImportRecord>& records) {
  const ListingImage image = NewListingImage(records);
  change.creates = {kIndexFileName, kDataFileName};
  change.writes.push_back({kIndexFileName, 0, BytesOf(image.index)});
  change.writes.push_back({kDataFileName, 0, BytesOf(image.data)});
}

// The add command's placement is sound only where the listing is laid out
// as the program lays it out: the new data must start at the end of the data
// in use, within HUE.DAT, and fit DataPos.
void RefuseUnsafeAppend(const ListingImage& image, int64_t firstPos, size_t adding) {
  // The 0-based offset just past the furthest data record, whichever slot points there: DataPos 38
  // gives 38 - 1 + 37 = 74.
  int64_t usedEnd = 0;
  for (int32_t n = 1; n <= CountOf(image); ++n) {
    usedEnd = std::max(usedEnd, static_cast<int64_t>(IndexRecordAt(image, n).DataPos) - 1 + kDataRecordSize);
  }
  const int64_t from = firstPos - 1;
  // firstPos follows the last slot's data, so a smaller offset means an earlier slot points
  // further on and could be overwritten: slots at 38 and 1 give usedEnd 74 but from 37. An offset
  // beyond the data's end would leave a hole.
  if (from < usedEnd || from > static_cast<int64_t>(image.data.size()) ||
      firstPos + static_cast<int64_t>(kDataRecordSize * adding) > INT32_MAX) {
    throw CommandRefused{
        "the records cannot be placed behind the last one, whose data is out of order "
        "(run 'hued compact' first; see 'hued check')"};
  }
}

}  // namespace

// Does not check the number of records: callers must limit it first, since CountBytes keeps only
// the low 16 bits.
ListingImage NewListingImage(const std::vector<ImportRecord>& records) {
  ListingImage image;
  image.index = CountBytes(records.size());
  image.index.resize(kIndexHead, '\0');
  for (size_t i = 0; i < records.size(); ++i) {
    AppendIndexSlot(image.index, static_cast<int32_t>(1 + kDataRecordSize * i), records[i].Handle);
    AppendDataRecord(image.data, records[i]);
  }
  return image;
}

ListingChange AppendChange(const ListingFiles& files, const std::vector<ImportRecord>& records) {
  ListingChange change;
  if (records.empty()) return change;
  RefuseTooMany(records.size());
  // Only when both files are missing is a new listing made; with just one missing,
  // RequireSoundListing refuses.
  if (!files.index && !files.data) {
    CreateListing(change, records);
    return change;
  }
  const ListingImage image = RequireSoundListing(files);
  const auto count = static_cast<size_t>(CountOf(image));
  RefuseTooMany(count + records.size());
  // Widened to 64 bits before adding, so a DataPos near the int32_t limit reaches the range check
  // without overflowing.
  const int64_t firstPos =
      static_cast<int64_t>(IndexRecordAt(image, static_cast<int32_t>(count)).DataPos) + kDataRecordSize;
  RefuseUnsafeAppend(image, firstPos, records.size());
  std::string slots, data;
  for (size_t i = 0; i < records.size(); ++i) {
    AppendIndexSlot(slots, static_cast<int32_t>(firstPos + kDataRecordSize * static_cast<int64_t>(i)),
                    records[i].Handle);
    AppendDataRecord(data, records[i]);
  }
  // Three records at 1, 38 and 75 plus two new ones: the count becomes 5, slots 4 and 5 get
  // DataPos 112 and 149, and the data goes to offset 111. The gap after the count is not written.
  change.writes.push_back({kIndexFileName, 0, BytesOf(CountBytes(count + records.size()))});
  change.writes.push_back({kIndexFileName, IndexOffsetOf(static_cast<int32_t>(count + 1)), BytesOf(slots)});
  change.writes.push_back({kDataFileName, firstPos - 1, BytesOf(data)});
  return change;
}

ListingChange ReplaceChange(const ListingFiles& files, const std::vector<ImportRecord>& records) {
  if (records.empty()) throw CommandRefused{"no records to make a listing of"};
  RefuseTooMany(records.size());
  ListingChange change;
  // The new files take the names these renames free, so the renames must take effect before the
  // creates. The old contents are not examined, so a damaged listing can be replaced too.
  if (files.index) change.renames.push_back({kIndexFileName, kIndexBackupName});
  if (files.data) change.renames.push_back({kDataFileName, kDataBackupName});
  CreateListing(change, records);
  return change;
}

CompactPlan CompactChange(ListingFiles files) {
  const ListingImage old = RequireSoundListing(std::move(files));
  const int32_t count = CountOf(old);
  ListingImage now;
  now.index = old.index.substr(0, kIndexHead);
  // Pads an index shorter than the head, so that slot 1 still starts at offset 38.
  now.index.resize(kIndexHead, '\0');
  now.index.reserve(kIndexHead + static_cast<size_t>(count) * kIndexRecordSize);
  now.data.reserve(static_cast<size_t>(count) * kDataRecordSize);
  // Data is laid out in slot order, whatever order it had. Two slots sharing one DataPos each get
  // a copy of their own, so the data can also grow.
  for (int32_t n = 1; n <= count; ++n) {
    const IndexRecord index = IndexRecordAt(old, n);
    AppendIndexSlot(now.index, 1 + kDataRecordSize * (n - 1), index.Handle);
    const auto data = PackDataRecord(DataRecordAt(old, index.DataPos));
    now.data.append(data.begin(), data.end());
  }
  CompactPlan plan;
  WriteDifference(plan.change, kIndexFileName, old.index, now.index);
  WriteDifference(plan.change, kDataFileName, old.data, now.data);
  plan.oldIndexSize = static_cast<int64_t>(old.index.size());
  plan.oldDataSize = static_cast<int64_t>(old.data.size());
  plan.newIndexSize = static_cast<int64_t>(now.index.size());
  plan.newDataSize = static_cast<int64_t>(now.data.size());
  return plan;
}

ListingChange RestoreChange(const BackupState& state) {
  if (!state.indexBackup && !state.dataBackup) {
    throw CommandRefused{"there is no backup to restore (HUE.IDX.BAK and HUE.DAT.BAK)"};
  }
  // Both halves are needed, because the DataPos values in an index only fit the data file they
  // were made with.
  if (!state.indexBackup || !state.dataBackup) {
    throw CommandRefused{std::string("the backup is incomplete: ") +
                         (state.indexBackup ? kDataBackupName : kIndexBackupName) + " not found"};
  }
  ListingChange change;
  const struct {
    bool present;
    const char* name;
    const char* backup;
    const char* swap;
  } pairs[] = {{state.index, kIndexFileName, kIndexBackupName, kIndexSwapName},
               {state.data, kDataFileName, kDataBackupName, kDataSwapName}};
  // The order of the renames matters: the current file steps aside to the swap name, the backup
  // takes its place, and the swap becomes the backup. Without a current file the backup is just
  // renamed, and none remains for that file.
  for (const auto& pair : pairs) {
    if (pair.present) change.renames.push_back({pair.name, pair.swap});
    change.renames.push_back({pair.backup, pair.name});
    if (pair.present) change.renames.push_back({pair.swap, pair.backup});
  }
  return change;
}

}  // namespace hued

// The changes the writing commands make, planned from the listing as it is
// and nothing else, so each can be checked without touching a file. Each is
// handed whole to the listing's update, which applies it under the lock and
// through the journal: all of it or nothing. A plan that cannot be made is
// refused with CommandRefused before anything is written.

#pragma once

#include <cstdint>
#include <vector>

#include "cli/listing_reading.hpp"
#include "cli/transfer_format.hpp"
#include "listing/listing_update.hpp"

namespace hued {

inline constexpr const char* kIndexBackupName = "HUE.IDX.BAK";
inline constexpr const char* kDataBackupName = "HUE.DAT.BAK";
// The name a file waits under while a restore swaps it with its backup.
inline constexpr const char* kIndexSwapName = "HUE.IDX.SWP";
inline constexpr const char* kDataSwapName = "HUE.DAT.SWP";

// The files of a listing of exactly these records, laid out as the program
// lays out a new one: record i at DataPos 1 + 37 * (i - 1), nothing behind.
ListingImage NewListingImage(const std::vector<ImportRecord>& records);

// The records behind the last one, each new data record 37 bytes after the
// one before, as the add command places them. With neither listing file
// present, a new listing of the records.
ListingChange AppendChange(const ListingFiles& files, const std::vector<ImportRecord>& records);

// The records as the whole listing; the old files, where they exist, become
// the backup, replacing an older one.
ListingChange ReplaceChange(const ListingFiles& files, const std::vector<ImportRecord>& records);

struct CompactPlan {
  ListingChange change;  // empty when the listing is already compact
  int64_t oldIndexSize = 0, oldDataSize = 0;
  int64_t newIndexSize = 0, newDataSize = 0;
};

// Every record keeps its handle and data bytes, in order, at DataPos 1, 38,
// 75, ...; the index ends after the last record; the count and the gap after
// it stay as they are.
CompactPlan CompactChange(ListingFiles files);

struct BackupState {
  bool index = false, data = false;              // HUE.IDX, HUE.DAT exist
  bool indexBackup = false, dataBackup = false;  // their backups exist
};

// The listing and its backup change places, file by file.
ListingChange RestoreChange(const BackupState& state);

}  // namespace hued

// The listing: "HUE.IDX" (a 16-bit record count, a 36-byte gap, then 39-byte
// index records) and "HUE.DAT" (37-byte data records at the 1-based DataPos
// of their index record), little-endian, read and written at 1-based byte
// positions through the file service. Every failure of the service, and a
// position of 0 or less, throws ServiceFailure with the kind of failure the
// fatal report shows.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "listing/file_service.hpp"
#include "listing/records.hpp"

namespace hued {

inline constexpr const char* kIndexFileName = "HUE.IDX";
inline constexpr const char* kDataFileName = "HUE.DAT";
inline constexpr int16_t kMaxRecordCount = 32767;

struct Listing {
  FileService files;
  Clock clock;  // today's date for added and created records
  struct OpenFile {
    FileHandle handle = -1;
    bool readOnly = false;
    std::string name;
    int writeRefusal = 0;  // the system's reason for readOnly, if it gave one
  };
  std::optional<OpenFile> index;
  std::optional<OpenFile> data;
};

// The editor's working copy of the record on screen, texts trimmed of blanks.
struct ListingEntry {
  std::string Handle;
  std::string ActiveText;  // "Yes" or "No"
  int16_t ActiveValue = 0;
  std::string ColorKode;
  std::string LastChanged;
};

// Opens both files for reading and writing (creating a missing one empty),
// closing first whatever listing file is still open. A file that may only be
// read is opened read-only, and a later write to it fails: with "Permission
// denied" when the file system is read-only, the access error otherwise.
void OpenListing(Listing& listing);
// Closes every listing file that is open; nothing open, nothing happens.
void CloseListing(Listing& listing);

int16_t ReadRecordCount(Listing& listing);
void WriteRecordCount(Listing& listing, int16_t count);
IndexRecord ReadIndexRecord(Listing& listing, int32_t n);
void WriteIndexRecord(Listing& listing, int32_t n, const IndexRecord& record);
DataRecord ReadDataRecord(Listing& listing, int32_t pos);
void WriteDataRecord(Listing& listing, int32_t pos, const DataRecord& record);

struct ListingRecord {
  IndexRecord index;
  DataRecord data;
};
ListingRecord ReadRecord(Listing& listing, int32_t n);

// Present exactly when a non-zero byte stands among the first 52 bytes.
// Never creates or deletes a file.
bool ProbeFile(Listing& listing, const std::string& name);

// Removes the named file; one that the listing itself holds open is refused
// with "File already open", a missing one with "File not found".
void DeleteListingFile(Listing& listing, const std::string& name);

// The updates. Each runs as one update (listing_update.hpp): under the
// exclusive lock, journaled, flushed, all or nothing; each reads the count
// and records it works on under that lock. A listing file that is missing
// (or absent by the probe) refuses every update but the first entry with
// ListingChanged, and nothing is written.

// What the viewer drew: checked under the lock before a delete or an edit
// save, which are refused with ListingChanged when the record at that number
// is no longer the one on screen: another DataPos or stored handle in its
// index record, or other bytes in its data record. The count may have
// changed meanwhile (an add elsewhere moves no record).
struct DrawnRecord {
  int32_t number = 0;
  ListingRecord record;
};

// Thrown by an update that the listing as it is now does not allow.
struct ListingChanged {};

// Adds a record behind record RecordCount as read under the lock (reusing a
// leftover slot), dated today; both files are closed afterwards. A listing
// of kMaxRecordCount records is left unchanged and ListingFull returned.
enum class AppendOutcome { Appended, ListingFull, ChangedElsewhere };
AppendOutcome AppendRecord(Listing& listing, std::string_view handle, std::string_view colorKode);
// Moves handles and data of records n + 1 on one slot forward (every slot
// keeps its DataPos) and returns the new count. Refused (ListingChanged)
// for a record number outside 1..count, for a count below 2, and for a
// drawn record that is no longer the one at n.
int16_t DeleteRecord(Listing& listing, int32_t n, const std::optional<DrawnRecord>& drawn = std::nullopt);
// Rewrites record n's handle and data as the entry holds them. Refused as
// the delete is for a record number past the count or a changed record.
void UpdateRecord(Listing& listing, int32_t n, const ListingEntry& entry,
                  const std::optional<DrawnRecord>& drawn = std::nullopt);
// Renames HUE.IDX and HUE.DAT to HUE.IDX.BAK and HUE.DAT.BAK, replacing
// older backups; afterwards neither listing file exists.
void WipeListing(Listing& listing);
// The first entry: creates both files new (never through an existing name
// or a symbolic link: "Path/File access error") holding record 1.
void WriteFirstRecord(Listing& listing, std::string_view handle, std::string_view colorKode);

}  // namespace hued

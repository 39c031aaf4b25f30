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

// Adds a record behind record RecordCount (reusing a leftover slot), dated
// today, and closes the files. A listing of kMaxRecordCount records is left
// unchanged and ListingFull returned.
enum class AppendOutcome { Appended, ListingFull };
AppendOutcome AppendRecord(Listing& listing, std::string_view handle, std::string_view colorKode);
// Moves handles and data of records n + 1 on one slot forward (every slot
// keeps its DataPos) and returns the new count; both files stay open.
int16_t DeleteRecord(Listing& listing, int32_t n);
// Rewrites record n's handle and data as the entry holds them; closes both.
void UpdateRecord(Listing& listing, int32_t n, const ListingEntry& entry);
// Closes the listing and deletes both files; afterwards neither exists.
void WipeListing(Listing& listing);
// Creates an empty "HUE.IDX" holding the count 1 and leaves it open.
void StartListing(Listing& listing);
// Record 1 into the open index file, then a new "HUE.DAT"; closes both.
void WriteFirstRecord(Listing& listing, std::string_view handle, std::string_view colorKode);

}  // namespace hued

// The listing: "HUE.IDX" (a 16-bit record count, a 36-byte gap, then 39-byte
// index records) and "HUE.DAT" (37-byte data records at the 1-based DataPos
// of their index record), little-endian, read and written record by record
// through the file service. Every failure of the service throws
// ServiceFailure with the message the fatal report shows.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.hpp"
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

void OpenListing(Listing& listing);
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

enum class AppendOutcome { Appended, ListingFull };
AppendOutcome AppendRecord(Listing& listing, std::string_view handle, std::string_view colorKode);
int16_t DeleteRecord(Listing& listing, int32_t n);
void UpdateRecord(Listing& listing, int32_t n, const ListingEntry& entry);
void WipeListing(Listing& listing);
void StartListing(Listing& listing);
void WriteFirstRecord(Listing& listing, std::string_view handle, std::string_view colorKode);

}  // namespace hued

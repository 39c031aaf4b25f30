// Byte blocks at 1-based positions of the two open listing files, under the
// reading rule (bytes beyond the end read as zero) and the writing rule (the
// block is in the file when the call returns). The record accessors and the
// block form of the delete are built on these. Every failure throws
// ServiceFailure with its fatal-report message.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "listing/listing.hpp"
#include "listing/listing_update.hpp"

namespace hued {

enum class ListingFile { Index, Data };

void ReadListingBytes(Listing& listing, ListingFile which, int64_t pos, uint8_t* into, size_t size);
void WriteListingBytes(Listing& listing, ListingFile which, int64_t pos, const uint8_t* from, size_t size);

// The length of an open listing file.
int64_t ListingFileLength(Listing& listing, ListingFile which);
// The writes of the delete and the edit save stay inside the data they own:
// "Bad record number" naming HUE.DAT unless `size` bytes at 1-based `pos`
// lie wholly inside a data file of `dataLength` bytes. The append may also
// start right at its end, extending it by its one record; a start past the
// end is refused the same way.
void RequireInsideData(int64_t dataLength, int64_t pos, size_t size);
void RequireAppendableData(int64_t dataLength, int64_t pos);

// Opens `name` into `slot`, closing what the slot held.
void OpenListingFile(Listing& listing, std::optional<Listing::OpenFile>& slot, const std::string& name,
                     OpenMode mode);
// Closes the file in `slot`, if any; the slot is empty afterwards even when closing fails.
void CloseListingFile(Listing& listing, std::optional<Listing::OpenFile>& slot);

// The writes of a planned change that put a record or the count at its
// place; a DataPos of 0 or less is refused with "Bad record number".
FileWrite RecordCountWrite(int16_t count);
FileWrite IndexRecordWrite(int32_t n, const IndexRecord& record);
FileWrite DataRecordWrite(int32_t pos, const DataRecord& record);

// For planners: ListingChanged unless both listing files are present by the
// probe, and unless the drawn record (if any) is still the record at n.
void RequireListingFiles(Listing& locked);
void RequireDrawn(Listing& locked, int32_t n, const std::optional<DrawnRecord>& drawn);

}  // namespace hued

// How a command gets at the listing: the whole listing scanned record by
// record (listing/listing_scan.hpp), and the refusals shared by the
// commands that need a sound listing. A refusal is thrown as
// CommandRefused with the line for standard error and leaves every file as
// it was.

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/listing_image.hpp"
#include "listing/listing.hpp"
#include "listing/listing_scan.hpp"

namespace hued {

struct CommandRefused {
  std::string message;  // without "hued: " and without a line end
};

struct ListingFiles {
  std::optional<std::string> index;  // nullopt: the file does not exist
  std::optional<std::string> data;
};

// A listing the viewer can show every record of: both files present, a
// count of at least 1, and every record with a DataPos of at least 1.
// Otherwise CommandRefused ("HUE.IDX not found", "record 4 has no data ...").
// Each record is handed to `each` as it is read, and the refusal for a
// record without data may come after earlier records were handed on.
void ForEachShownRecord(ListingScan& scan, const std::function<void(const ShownView&)>& each);
// The same with each record as stored.
void ForEachSoundRecord(ListingScan& scan, const std::function<void(const RecordBytes&)>& each);
// The same for files in memory, kept whole for what comes next.
ListingImage RequireSoundListing(ListingFiles files);

}  // namespace hued

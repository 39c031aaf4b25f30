// How a command gets at the listing: both files read whole (in a few large
// reads), the probe's rule for whether a file holds a listing at all, and
// the refusals shared by the commands that need a sound listing. A refusal
// is thrown as CommandRefused with the line for standard error and leaves
// every file as it was.

#pragma once

#include <optional>
#include <string>

#include "cli/listing_image.hpp"
#include "listing/listing.hpp"

namespace hued {

struct CommandRefused {
  std::string message;  // without "hued: " and without a line end
};

struct ListingFiles {
  std::optional<std::string> index;  // nullopt: the file does not exist
  std::optional<std::string> data;
};

// The whole file, or nullopt when the name does not exist; any other failure
// throws ServiceFailure naming the file.
std::optional<std::string> ReadWholeFile(Listing& listing, const std::string& name);
ListingFiles ReadListingFiles(Listing& listing);
bool FileExists(Listing& listing, const std::string& name);

// The probe's rule: a file holds a listing when a non-zero byte stands among
// its first 52 bytes.
bool HoldsListing(const std::optional<std::string>& file);

// The files as a listing the viewer can show every record of: both present,
// a count of at least 1, and every record with a DataPos of at least 1.
// Otherwise CommandRefused ("HUE.IDX not found", "record 4 has no data ...").
ListingImage RequireSoundListing(ListingFiles files);

}  // namespace hued

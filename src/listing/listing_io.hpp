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

namespace hued {

enum class ListingFile { Index, Data };

void ReadListingBytes(Listing& listing, ListingFile which, int64_t pos, uint8_t* into, size_t size);
void WriteListingBytes(Listing& listing, ListingFile which, int64_t pos, const uint8_t* from, size_t size);

// Opens `name` into `slot`, closing what the slot held.
void OpenListingFile(Listing& listing, std::optional<Listing::OpenFile>& slot, const std::string& name,
                     OpenMode mode);
// Closes the file in `slot`, if any; the slot is empty afterwards even when closing fails.
void CloseListingFile(Listing& listing, std::optional<Listing::OpenFile>& slot);

}  // namespace hued

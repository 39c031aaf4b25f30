// Finding a record by part of its handle. The index records of the whole
// listing are read in one block, so a search costs one read of the index
// file whatever the number of records.

#pragma once

#include <cstdint>
#include <string_view>

#include "listing/listing.hpp"

namespace hued {

// The first record, searching forward from record `after` + 1 to `count`
// and then from 1 to `after` itself, whose handle (trimmed of blanks) holds
// `text` without regard to ASCII case; 0 when none does. The index file
// must be open. An `after` outside 1..count searches from record 1. Every
// handle holds the empty text.
int32_t FindHandle(Listing& listing, int32_t count, int32_t after, std::string_view text);

}  // namespace hued

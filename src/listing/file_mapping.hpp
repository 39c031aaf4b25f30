// Read-only mappings of whole files that a truncation elsewhere cannot turn
// into a crash. Touching a mapped page that the file no longer reaches
// raises SIGBUS; while a mapping is live, a handler answers that signal for
// the mapping's pages by putting a page of zero bytes in place of the lost
// one, marks the mapping, and lets the read go on. Unmapping reports the
// mark as EIO, so a reader learns that what it read is not to be trusted.
// A SIGBUS anywhere else goes to whatever handled it before.

#pragma once

#include <cstddef>
#include <cstdint>

#include "listing/file_service.hpp"

namespace hued {

// `size` (at least one) bytes of the open file `fd` from its start.
MapResult MapFileForReading(int fd, size_t size);
// 0, or EIO when the file was cut short while mapped.
int UnmapFile(const uint8_t* bytes, size_t size);

}  // namespace hued

// The limits are far above what the program ever holds at once (two listing
// files of under 3 MB together, a journal of their size, and a screen), so
// in practice nothing it frees goes back to the system before it ends.

#include "base/freed_memory.hpp"

#include <malloc.h>

namespace hued {

namespace {

constexpr int kLargeBlockBytes = 64 << 20;
constexpr int kKeptTopBytes = 128 << 20;

}  // namespace

void KeepFreedMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptTopBytes);
}

}  // namespace hued

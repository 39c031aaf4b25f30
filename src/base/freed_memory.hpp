// How the program's heap treats the blocks it frees. An update of a full
// listing reads, journals and writes a few megabytes in fresh buffers; left
// to its defaults the C library hands such blocks back to the system when
// they are freed, and the next update faults every page in again, which on
// this kind of machine costs more than the update's own reading and writing.
// Kept, the freed blocks serve the next update as they are.

#pragma once

namespace hued {

// Call once at the start of the program (and of a benchmark that stands for
// it): freed memory stays with the process for reuse, up to tens of
// megabytes, and large blocks come from the heap rather than from mappings
// of their own.
void KeepFreedMemoryForReuse();

}  // namespace hued

// Growing the buffer. A fresh page costs a fault when it is first written;
// on a large output those faults cost as much as the formatting itself, so
// the pages just ahead of the writer are populated in one call where the
// system offers it (Linux 5.14 and later), and simply faulted in elsewhere.

#include "cli/text_sink.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace hued {

namespace {

constexpr size_t kReadyAhead = size_t{1} << 18;

void PopulatePages(char* from, char* to) {
#ifdef MADV_POPULATE_WRITE
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t start = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)to;
#endif
}

}  // namespace

void TextSink::Prepare(size_t more) {
  if (capacity_ - size_ < more) {
    const size_t capacity = std::max(capacity_ * 2, size_ + more);
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
    ready_ = size_;
  }
  // Only the stretch just ahead: a generous reservation stays untouched.
  const size_t ready = std::min(capacity_, size_ + kReadyAhead);
  if (ready <= ready_) return;
  PopulatePages(bytes_.get() + ready_, bytes_.get() + ready);
  ready_ = ready;
}

}  // namespace hued

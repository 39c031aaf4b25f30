// The live mappings are a few fixed slots that the signal handler reads
// without locking: a slot is filled before it is marked in use and emptied
// after, and the program reads its files from one thread. The handler is
// installed while at least one mapping is live, with the handler it
// replaced kept for the signals that are not about a mapping.

#include "listing/file_mapping.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace hued {

namespace {

struct Slot {
  std::atomic<uintptr_t> start{0};
  std::atomic<uintptr_t> end{0};  // 0: the slot is free
  std::atomic<bool> cut{false};
};

constexpr int kSlots = 8;
Slot gSlots[kSlots];
int gLive = 0;
uintptr_t gPageSize = 0;
struct sigaction gPrevious {};

void OnBusError(int /*signal*/, siginfo_t* info, void* /*context*/) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Slot& slot : gSlots) {
    const uintptr_t end = slot.end.load(std::memory_order_acquire);
    if (end == 0 || at < slot.start.load(std::memory_order_relaxed) || at >= end) continue;
    void* page = reinterpret_cast<void*>(at & ~(gPageSize - 1));
    if (::mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      slot.cut.store(true, std::memory_order_relaxed);
      return;
    }
    break;
  }
  // Not a page of ours: the signal again, under the disposition before ours
  // (a fault would come again anyway; a signal sent by kill would not).
  ::sigaction(SIGBUS, &gPrevious, nullptr);
  ::raise(SIGBUS);
}

void Install() {
  gPageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &gPrevious);
}

uintptr_t PagesEnd(uintptr_t start, size_t size) {
  return (start + size + gPageSize - 1) & ~(gPageSize - 1);
}

}  // namespace

MapResult MapFileForReading(int fd, size_t size) {
  Slot* free = nullptr;
  for (Slot& slot : gSlots) {
    if (slot.end.load(std::memory_order_relaxed) == 0) {
      free = &slot;
      break;
    }
  }
  // Out of slots: the caller reads the file instead.
  if (free == nullptr) return MapResult{nullptr, ENODEV};
  void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (bytes == MAP_FAILED) return MapResult{nullptr, errno};
  if (gLive++ == 0) Install();
  const auto start = reinterpret_cast<uintptr_t>(bytes);
  free->cut.store(false, std::memory_order_relaxed);
  free->start.store(start, std::memory_order_relaxed);
  free->end.store(PagesEnd(start, size), std::memory_order_release);
  return MapResult{static_cast<const uint8_t*>(bytes), 0};
}

int UnmapFile(const uint8_t* bytes, size_t size) {
  const auto start = reinterpret_cast<uintptr_t>(bytes);
  bool cut = false;
  for (Slot& slot : gSlots) {
    if (slot.end.load(std::memory_order_relaxed) == 0 || slot.start.load(std::memory_order_relaxed) != start)
      continue;
    cut = slot.cut.load(std::memory_order_relaxed);
    slot.end.store(0, std::memory_order_release);
    if (--gLive == 0) ::sigaction(SIGBUS, &gPrevious, nullptr);
    break;
  }
  ::munmap(const_cast<uint8_t*>(bytes), size);
  return cut ? EIO : 0;
}

}  // namespace hued

// Scratch files and the fault-injecting file service for listing tests. The
// wrapper counts every call before deciding whether it fails, so "the nth
// call" means the same thing whichever faults are armed.

#include "kit/listing_support.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "listing/journal.hpp"
#include "listing/listing_update.hpp"

namespace hued::test {

// Gives listing tests their scratch directories, whole-file byte access and a file service whose
// calls can be made to fail. The wrapper stands in front of an inner service: each replaced call
// is first counted, then matched against the armed faults, and then either answered with an error
// or passed on and logged. Counters, faults and logs sit in one shared state that the wrapped
// calls keep alive, so a test can arm faults and read results while the listing holds the service.
// Faults are matched by counts that start at InjectFaults, so what ran before arming matters.
std::string MakeScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return MakeScratchDirectoryIn(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

std::string MakeScratchDirectoryIn(const std::string& parent) {
  // mkdtemp replaces the six X's in the string itself, so `pattern` is the finished path
  // afterwards.
  std::string pattern = parent + "/hued-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
  return pattern;
}

void RemoveDirectory(const std::string& path) {
  // The error_code overload reports file errors here instead of throwing; destructors call this
  // function, and an exception leaving one would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> FilesIn(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, so sorting is what lets a test compare the result with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

ScratchDir::ScratchDir() : path(MakeScratchDirectory()) {}

ScratchDir::~ScratchDir() {
  RemoveDirectory(path);
}

bool FileExists(const std::string& path) {
  return std::filesystem::exists(path);
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opened without O_TRUNC, since truncating first would give up the blocks that are to be
// overwritten. A short pwrite just moves `done` on, and the next round continues from that offset.
void RewriteFileInPlace(const std::string& path, const Bytes& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  // The cut comes after the writes and drops only what a longer old file had behind them. Each
  // step runs only if the one before succeeded, and the result is kept in `ok` so that the
  // descriptor is closed before any throw.
  const bool ok =
      done == bytes.size() && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fdatasync(fd) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot rewrite " + path);
}

bool HoldsPendingJournal(const Bytes& bytes) {
  return ReadJournalHead(bytes.data(), bytes.size()).state == JournalState::Pending;
}

bool JournalPendingIn(const std::string& directory) {
  std::ifstream in(directory + "/" + kJournalFileName, std::ios::binary);
  if (!in) return false;
  // Reads no more than the head. A shorter file shrinks the buffer to the bytes really read, so
  // the parser sees the true length and not zero padding.
  Bytes head(kJournalHeadSize, 0);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return HoldsPendingJournal(head);
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream buffers, so a failed write may only show at the flush. A failed open is caught here
  // too, because the stream is already in a failed state.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

Clock FixedClock(LocalTime time) {
  return Clock{[time] { return time; }};
}

Listing ScratchListing(const ScratchDir& dir, Clock clock) {
  return ListingOver(PosixFileService(dir.path), std::move(clock));
}

Listing ListingOver(FileService files, Clock clock) {
  Listing listing;
  listing.files = std::move(files);
  listing.clock = std::move(clock);
  return listing;
}

namespace {

// The armed fault that this call meets, if any; counts the call.
const Fault* CountAndMatch(FaultState& state, FileCall call) {
  // Both counters move on every call. After an open and a write, the next write has any = 3 and
  // ofKind = 2, so a fault on the 2nd Write and one on the 3rd Any both fit it.
  const int any = ++state.calls[static_cast<size_t>(FileCall::Any)];
  const int ofKind = ++state.calls[static_cast<size_t>(call)];
  for (const Fault& fault : state.faults) {
    int counted = 0;
    if (fault.call == FileCall::Any) counted = any;
    if (fault.call == call) counted = ofKind;
    // Zero means the fault waits for another kind of call; a counter that applies is at least 1 by
    // now.
    if (counted == 0) continue;
    // The first fitting fault in arming order wins, and a call adds at most one to `fired`. The
    // pointer returned leads into the fault list, so it must not be kept past the next ArmFault,
    // which may move the elements.
    if (counted == fault.nth || (fault.repeat && counted > fault.nth)) {
      ++state.fired;
      return &fault;
    }
  }
  return nullptr;
}

}  // namespace

FaultyFiles InjectFaults(FileService inner) {
  auto state = std::make_shared<FaultState>();
  state->inner = std::move(inner);
  // Starting from a copy means that whatever is not replaced below goes straight to the inner
  // service, uncounted.
  FileService service = state->inner;
  service.open = [state](const std::string& name, OpenMode mode) {
    const Fault* fault = CountAndMatch(*state, FileCall::Open);
    state->openModes.push_back(mode);
    // A readOnly fault does not stop here: the file is really opened, and only the result is
    // altered further down.
    if (fault != nullptr && !fault->readOnly) {
      ++state->failedOpens;
      return OpenResult{-1, fault->error, false};
    }
    OpenResult opened = state->inner.open(name, mode);
    if (opened.error != 0) ++state->failedOpens;
    if (opened.error == 0) {
      // Later calls carry just the handle, so the name is noted here for the write log.
      state->names[opened.handle] = name;
      state->readOnlyHandles[opened.handle] = fault != nullptr;
      if (fault != nullptr) opened.readOnly = true;
    }
    return opened;
  };
  service.read = [state](FileHandle file, int64_t offset, uint8_t* into, size_t size) {
    const Fault* fault = CountAndMatch(*state, FileCall::Read);
    if (fault != nullptr) return IoResult{0, fault->error};
    return state->inner.read(file, offset, into, size);
  };
  // Mapping a file is reading it.
  if (state->inner.map) {
    service.map = [state](FileHandle file, size_t size) {
      const Fault* fault = CountAndMatch(*state, FileCall::Read);
      if (fault != nullptr) return MapResult{nullptr, fault->error};
      return state->inner.map(file, size);
    };
  }
  service.write = [state](FileHandle file, int64_t offset, const uint8_t* from, size_t size) {
    const Fault* fault = CountAndMatch(*state, FileCall::Write);
    // This test comes before the fault's own error, so a read-only handle answers EBADF even when
    // a write fault fits the call. That fault still counts as fired.
    if (state->readOnlyHandles[file]) return IoResult{0, EBADF};
    size_t passed = size;
    if (fault != nullptr && !fault->shortWrite) return IoResult{0, fault->error};
    // Integer division: a 37-byte write passes on 18 bytes, and a 1-byte write passes on none.
    if (fault != nullptr) passed = size / 2;
    const IoResult result = state->inner.write(file, offset, from, passed);
    // Logs the count the inner service reports, not the size asked for, so ApplyLoggedWrites
    // replays only what was stored.
    if (result.bytes > 0) {
      state->writes.push_back(
          LoggedWrite{state->names[file], offset, Bytes(from, from + static_cast<size_t>(result.bytes))});
    }
    return result;
  };
  service.close = [state](FileHandle file) {
    const Fault* fault = CountAndMatch(*state, FileCall::Close);
    // A failing close still releases the handle, as POSIX close does.
    const int error = state->inner.close(file);
    // The entries go with the handle, because a later open may be given the same number for
    // another file.
    state->names.erase(file);
    state->readOnlyHandles.erase(file);
    return fault != nullptr ? fault->error : error;
  };
  service.remove = [state](const std::string& name) {
    const Fault* fault = CountAndMatch(*state, FileCall::Remove);
    if (fault != nullptr) return fault->error;
    const int error = state->inner.remove(name);
    if (error == 0) state->removed.push_back(name);
    return error;
  };
  service.sync = [state](FileHandle file) {
    const Fault* fault = CountAndMatch(*state, FileCall::Sync);
    if (fault != nullptr) return fault->error;
    return state->inner.sync(file);
  };
  service.syncDirectory = [state] {
    const Fault* fault = CountAndMatch(*state, FileCall::Sync);
    if (fault != nullptr) return fault->error;
    return state->inner.syncDirectory();
  };
  service.rename = [state](const std::string& from, const std::string& to) {
    const Fault* fault = CountAndMatch(*state, FileCall::Rename);
    if (fault != nullptr) return fault->error;
    const int error = state->inner.rename(from, to);
    if (error == 0) state->renamed.emplace_back(from, to);
    return error;
  };
  service.lock = [state](LockKind kind) {
    const Fault* fault = CountAndMatch(*state, FileCall::Lock);
    if (fault != nullptr) return OpenResult{-1, fault->error, false};
    return state->inner.lock(kind);
  };
  service.truncate = [state](FileHandle file, int64_t length) {
    const Fault* fault = CountAndMatch(*state, FileCall::Truncate);
    if (fault != nullptr) return fault->error;
    return state->inner.truncate(file, length);
  };
  return FaultyFiles{state, service};
}

void ArmFault(FaultyFiles& files, Fault fault) {
  // Arming does not reset the counters. If 3 writes have already been made, nth = 4 hits the next
  // write, while nth = 2 without repeat has been passed and will not fire.
  files.state->faults.push_back(fault);
}

int FaultsFired(const FaultyFiles& files) {
  return files.state->fired;
}

int CallsMade(const FaultyFiles& files, FileCall call) {
  return files.state->calls[static_cast<size_t>(call)];
}

Bytes ApplyLoggedWrites(Bytes before, const FaultyFiles& files, const std::string& name) {
  for (const LoggedWrite& write : files.state->writes) {
    if (write.name != name) continue;
    const size_t end = static_cast<size_t>(write.offset) + write.bytes.size();
    // A write past the end fills the hole with zeros, as a POSIX file does: 4 bytes at offset 40
    // of a 38-byte file give 44 bytes, with 38 and 39 zero.
    if (before.size() < end) before.resize(end, 0);
    std::copy(write.bytes.begin(), write.bytes.end(), before.begin() + write.offset);
  }
  return before;
}

}  // namespace hued::test

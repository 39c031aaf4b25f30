// The call-logging file service and the listing check of the fault sweeps.

#include "kit/call_log.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace hued::test {

namespace {

constexpr size_t kProbeBytes = 52;
constexpr size_t kIndexRecordBytes = 39;

// A file shorter than the probe is checked over its whole length, and an empty one gives false.
bool Present(const Bytes& bytes) {
  const size_t head = std::min(bytes.size(), kProbeBytes);
  return std::any_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head),
                     [](uint8_t byte) { return byte != 0; });
}

// Reads `width` bytes without a bounds check, so callers test the size first. Two-byte values are
// sign-extended: FF FF gives -1, not 65535.
int32_t LittleEndian(const Bytes& bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  if (width == 2) return static_cast<int16_t>(value);
  return static_cast<int32_t>(value);
}

}  // namespace

FileService LogCalls(FileService inner, std::shared_ptr<CallLog> log) {
  // Shared by the wrappers below, because later calls carry only a handle while the log wants the
  // file's name.
  auto names = std::make_shared<std::map<FileHandle, std::string>>();
  // Starting from a copy lets members not replaced below, such as size and unlock, reach the inner
  // service unlogged.
  FileService logging = inner;
  logging.open = [inner, log, names](const std::string& name, OpenMode mode) {
    const OpenResult result = inner.open(name, mode);
    if (result.error == 0) (*names)[result.handle] = name;
    // Logged after the inner call, unlike the other kinds, because the handle comes from its
    // result. Failed opens are logged as well.
    log->calls.push_back({FileCall::Open, name, mode, result.handle});
    return result;
  };
  logging.read = [inner, log, names](FileHandle file, int64_t offset, uint8_t* into, size_t size) {
    // Logging first keeps the entry even when the inner call fails or throws. A handle with no
    // known name is logged with an empty one. The mode here is just a zero value and means
    // something for opens alone.
    log->calls.push_back({FileCall::Read, (*names)[file], {}, file});
    return inner.read(file, offset, into, size);
  };
  // Wrapped only when the inner service has one, so callers testing for `map` still see its
  // absence. A mapping is logged as a Read.
  if (inner.map) {
    logging.map = [inner, log, names](FileHandle file, size_t size) {
      log->calls.push_back({FileCall::Read, (*names)[file], {}, file});
      return inner.map(file, size);
    };
  }
  logging.write = [inner, log, names](FileHandle file, int64_t offset, const uint8_t* from, size_t size) {
    log->calls.push_back({FileCall::Write, (*names)[file], {}, file});
    return inner.write(file, offset, from, size);
  };
  logging.close = [inner, log, names](FileHandle file) {
    log->calls.push_back({FileCall::Close, (*names)[file], {}, file});
    // Forgotten after the entry is logged, so the close still carries its name and a reused handle
    // number cannot show an old one.
    names->erase(file);
    return inner.close(file);
  };
  logging.remove = [inner, log](const std::string& name) {
    log->calls.push_back({FileCall::Remove, name, {}, -1});
    return inner.remove(name);
  };
  logging.sync = [inner, log, names](FileHandle file) {
    log->calls.push_back({FileCall::Sync, (*names)[file], {}, file});
    return inner.sync(file);
  };
  logging.syncDirectory = [inner, log] {
    log->calls.push_back({FileCall::Sync, ".", {}, -1});
    return inner.syncDirectory();
  };
  logging.rename = [inner, log](const std::string& from, const std::string& to) {
    log->calls.push_back({FileCall::Rename, from + " " + to, {}, -1});
    return inner.rename(from, to);
  };
  logging.lock = [inner, log](LockKind kind) {
    log->calls.push_back({FileCall::Lock, kind == LockKind::Shared ? "shared" : "exclusive", {}, -1});
    return inner.lock(kind);
  };
  logging.truncate = [inner, log, names](FileHandle file, int64_t length) {
    log->calls.push_back({FileCall::Truncate, (*names)[file], {}, file});
    return inner.truncate(file, length);
  };
  return logging;
}

std::string ListingProblem(const ScratchDir& dir, const std::set<int>& counts) {
  if (!FileExists(dir.PathOf("HUE.IDX")) || !FileExists(dir.PathOf("HUE.DAT"))) return "";
  const Bytes index = ReadFileBytes(dir.PathOf("HUE.IDX"));
  const Bytes data = ReadFileBytes(dir.PathOf("HUE.DAT"));
  if (!Present(index) || !Present(data)) return "";
  // A single non-zero byte passes Present but cannot hold the two-byte count.
  if (index.size() < 2) return "HUE.IDX holds only part of its count";
  const int count = LittleEndian(index, 0, 2);
  if (counts.count(count) == 0) return "HUE.IDX holds the count " + std::to_string(count);
  for (int n = 1; n <= count; ++n) {
    // Record n starts at 39 * n - 1, so record 1 is at byte 38 and record 3 at 116. A count of 3
    // therefore needs an index of at least 155 bytes.
    const size_t at = kIndexRecordBytes * static_cast<size_t>(n) - 1;
    if (at + kIndexRecordBytes > index.size()) {
      return "the count " + std::to_string(count) + " points past index record " + std::to_string(n);
    }
    // The record's first four bytes hold a 1-based position: with 100 data bytes, 100 is the last
    // one accepted and 101 is reported.
    const int32_t dataPos = LittleEndian(index, at, 4);
    // The wipe writes the new count before the first record is typed, so a
    // short write of that record's data is the one way a counted record can
    // end early; the viewer reads its missing bytes as zero. Every record
    // must still start inside HUE.DAT.
    if (dataPos < 1 || static_cast<size_t>(dataPos) - 1 >= data.size()) {
      return "index record " + std::to_string(n) + " points at DataPos " + std::to_string(dataPos) +
             ", past the data records";
    }
  }
  return "";
}

}  // namespace hued::test

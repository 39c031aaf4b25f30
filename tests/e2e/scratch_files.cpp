// Scratch directories under $TMPDIR (or /tmp), removed with everything in
// them, and the listing layout written out field by field.

#include "scratch_files.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hued::e2e {

std::string MakeScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in this buffer, so the string
  // must end in them and be writable.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hued-e2e-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void RemoveDirectory(const std::string& dir) {
  // The error_code overload reports failures without throwing, so a failed removal passes
  // silently.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order; sorting gives callers a stable list to compare.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileBytes(const std::string& dir, const std::string& name) {
  std::ifstream file(dir + "/" + name, std::ios::binary);
  // An unopened stream yields no characters, so a missing file and an empty one look alike here;
  // FileExists tells them apart.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& dir, const std::string& name) {
  return std::filesystem::exists(dir + "/" + name);
}

void WriteFileBytes(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::ofstream file(dir + "/" + name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out errors the destructor would swallow; a failed open or write also
  // leaves the stream bad and throws.
  if (!file.flush()) throw std::runtime_error("cannot write " + dir + "/" + name);
}

namespace {

void PutLittleEndian(std::string& out, uint32_t value, int width) {
  // Lowest byte first: 0x0127 at width 2 becomes 27 01. Width must not exceed 4, or the shift
  // passes 32 bits.
  for (int byte = 0; byte < width; ++byte) out += static_cast<char>((value >> (8 * byte)) & 0xFF);
}

void PutText(std::string& out, const std::string& text, size_t width) {
  // Longer text is cut, so the field takes exactly `width` bytes and later offsets hold.
  out += text.substr(0, width);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

constexpr size_t kGapSize = 36;
constexpr size_t kHandleWidth = 35;
constexpr size_t kColorKodeWidth = 25;
constexpr size_t kDateWidth = 10;

}  // namespace

std::string IndexFileBytes(int16_t count, const std::vector<IndexSlotBytes>& slots) {
  std::string out;
  PutLittleEndian(out, static_cast<uint16_t>(count), 2);
  out.append(kGapSize, '\0');
  // Slot n starts at 38 + 39 * (n - 1), so slot 2 is at 77. `count` is written as given,
  // independent of slots.size().
  for (const IndexSlotBytes& slot : slots) {
    PutLittleEndian(out, static_cast<uint32_t>(slot.dataPos), 4);
    PutText(out, slot.handle, kHandleWidth);
  }
  return out;
}

std::string DataFileBytes(const std::vector<DataRecordBytes>& records) {
  std::string out;
  for (const DataRecordBytes& record : records) {
    PutLittleEndian(out, static_cast<uint16_t>(record.active), 2);
    PutText(out, record.colorKode, kColorKodeWidth);
    PutText(out, record.lastChanged, kDateWidth);
  }
  return out;
}

}  // namespace hued::e2e

// The journal's bytes: an 8-byte magic, the stage byte, the generation (7
// bytes), the body's length (8 bytes), the body, and a 64-bit checksum
// (FNV-1a over 8-byte words, then mixed) of everything but the stage byte.
// Numbers are little-endian; names are a 16-bit length and their bytes. A
// journal whose length or checksum does not match is torn: it was never
// complete, so the listing was not yet touched. Journals written before the
// generation existed hold zero bytes there and read back all the same.
//
// A journal names only files of the listing's own directory: one naming any
// other path (a slash, "." or "..") was not written by an update, and is
// taken as torn, so play-back never writes, cuts, removes or renames a file
// elsewhere.
//
// Play-back only ever moves the files towards their old state: old bytes
// written back, lengths restored, created files removed, and a rename undone
// only when its target exists and its source does not, so running it twice,
// or after a play-back that was itself stopped, gives the same files.

#include "listing/journal.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

#include "listing/update_failures.hpp"

namespace hued {

namespace {

constexpr std::array<uint8_t, 8> kMagic{'H', 'U', 'E', 'J', 'N', 'L', 0x01, 0x00};
constexpr std::array<uint8_t, 8> kIdleMark{'H', 'U', 'E', 'J', 'N', 'L', 0x00, 0x00};
constexpr size_t kHeadSize = kJournalHeadSize;
constexpr size_t kGenerationOffset = 9;
constexpr size_t kBodyLengthOffset = 16;
constexpr size_t kChecksumSize = 8;
constexpr uint64_t kGenerationMask = (uint64_t{1} << 56) - 1;

uint64_t NumberAt(const uint8_t* bytes, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

uint64_t Word(const uint8_t* bytes) {
  uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (int i = 0; i < 8; ++i) word |= uint64_t{bytes[i]} << (8 * i);
  }
  return word;
}

uint64_t Mix(uint64_t hash) {
  hash ^= hash >> 31;
  hash *= 0x9e3779b97f4a7c15ULL;
  return hash ^ (hash >> 29);
}

// Four lanes of 8-byte words, since a journal holds every old byte of a
// delete from a full listing (2.5 MB) and the checksum is on the way of
// every update. The stage byte counts as zero.
uint64_t Checksum(const uint8_t* bytes, size_t length, size_t skip) {
  constexpr uint64_t kPrime = 0x100000001b3ULL;
  std::array<uint64_t, 4> lanes{0xcbf29ce484222325ULL ^ length, 0x84222325cbf29ce4ULL, 0x9ce484222325cbf2ULL,
                                0x2325cbf29ce48422ULL};
  const auto word = [&](size_t at) {
    uint64_t value = Word(bytes + at);
    if (skip >= at && skip < at + 8) value &= ~(uint64_t{0xFF} << (8 * (skip - at)));
    return value;
  };
  size_t i = 0;
  // The stage byte lies in the first block, which is hashed with the mask.
  for (; i + 32 <= length && i < 32; i += 32) {
    for (size_t lane = 0; lane < 4; ++lane) lanes[lane] = (lanes[lane] ^ word(i + 8 * lane)) * kPrime;
  }
  for (; i + 32 <= length; i += 32) {
    for (size_t lane = 0; lane < 4; ++lane) lanes[lane] = (lanes[lane] ^ Word(bytes + i + 8 * lane)) * kPrime;
  }
  uint64_t hash = lanes[0];
  for (size_t lane = 1; lane < 4; ++lane) hash = Mix(hash ^ lanes[lane]);
  for (; i < length; ++i) hash = (hash ^ (i == skip ? 0 : bytes[i])) * kPrime;
  return Mix(hash);
}

struct Writer {
  std::vector<uint8_t> out;
  void Number(uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
  void Name(const std::string& name) {
    Number(name.size(), 2);
    out.insert(out.end(), name.begin(), name.end());
  }
};

struct Reader {
  const std::vector<uint8_t>& in;
  size_t at;
  size_t end;
  bool ok = true;

  uint64_t Number(int width) {
    if (end - at < static_cast<size_t>(width)) {
      ok = false;
      return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= uint64_t{in[at + static_cast<size_t>(i)]} << (8 * i);
    at += static_cast<size_t>(width);
    return value;
  }
  size_t Length(int width) {
    const uint64_t length = Number(width);
    if (!ok || length > end - at) {
      ok = false;
      return 0;
    }
    return static_cast<size_t>(length);
  }
  std::string Name() {
    const size_t length = Length(2);
    std::string name(in.begin() + static_cast<std::ptrdiff_t>(at),
                     in.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    return name;
  }
  std::vector<uint8_t> Block() {
    const size_t length = Length(8);
    std::vector<uint8_t> bytes(in.begin() + static_cast<std::ptrdiff_t>(at),
                               in.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    return bytes;
  }
};

bool IsNameInDirectory(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool NamesOnlyTheDirectory(const Journal& journal) {
  for (const FileRename& rename : journal.renames) {
    if (!IsNameInDirectory(rename.from) || !IsNameInDirectory(rename.to)) return false;
  }
  for (const std::string& name : journal.creates) {
    if (!IsNameInDirectory(name)) return false;
  }
  for (const JournalFile& file : journal.files) {
    if (!IsNameInDirectory(file.name)) return false;
  }
  return true;
}

void RestoreFile(const FileService& files, const JournalFile& file) {
  const OpenResult opened = files.open(file.name, OpenMode::ReadWriteExisting);
  // A file the update never reached is already as it was.
  if (opened.error == ENOENT) return;
  if (opened.error != 0 || opened.handle < 0) FailOpen(file.name, opened.error);
  int error = 0;
  for (const JournalRange& range : file.ranges) {
    const IoResult put = files.write(opened.handle, range.offset, range.bytes.data(), range.bytes.size());
    if (put.error != 0 || put.bytes != static_cast<int64_t>(range.bytes.size())) {
      error = put.error;
      files.close(opened.handle);
      FailWrite(file.name, error);
    }
  }
  if ((error = files.truncate(opened.handle, file.oldLength)) != 0 ||
      (error = files.sync(opened.handle)) != 0) {
    files.close(opened.handle);
    FailChange(file.name, error);
  }
  CloseChecked(files, file.name, opened.handle);
}

}  // namespace

JournalHead ReadJournalHead(const uint8_t* bytes, size_t size) {
  std::array<uint8_t, kHeadSize> head{};
  std::copy_n(bytes, std::min(size, kHeadSize), head.begin());
  JournalHead read;
  read.generation = NumberAt(&head[kGenerationOffset], 7);
  if (std::equal(kIdleMark.begin(), kIdleMark.end(), head.begin())) read.state = JournalState::Idle;
  if (std::equal(kMagic.begin(), kMagic.end(), head.begin())) read.state = JournalState::Pending;
  if (read.state == JournalState::Unmarked) return read;
  // A length no journal can have reads as one that cannot fit the file.
  const uint64_t body = NumberAt(&head[kBodyLengthOffset], 8);
  read.length = body > UINT64_MAX - kHeadSize - kChecksumSize ? UINT64_MAX : kHeadSize + body + kChecksumSize;
  return read;
}

const std::array<uint8_t, 8>& IdleJournalMark() {
  return kIdleMark;
}

std::vector<uint8_t> EncodeJournal(const std::vector<FileRename>& renames,
                                   const std::vector<std::string>& creates,
                                   const std::vector<FileToKeep>& files, uint64_t generation,
                                   const OldBytesReader& readOld) {
  size_t oldBytes = 0;
  for (const FileToKeep& file : files) {
    for (const RangeToKeep& range : file.ranges) oldBytes += range.size + 16;
  }
  Writer all;
  all.out.reserve(kHeadSize + oldBytes + 4096 + kChecksumSize);
  all.out.assign(kMagic.begin(), kMagic.end());
  all.out.resize(kGenerationOffset, 0);  // the stage
  all.Number(generation & kGenerationMask, 7);
  all.out.resize(kHeadSize, 0);  // the body's length once known
  all.Number(renames.size(), 4);
  for (const FileRename& rename : renames) {
    all.Name(rename.from);
    all.Name(rename.to);
  }
  all.Number(creates.size(), 4);
  for (const std::string& name : creates) all.Name(name);
  all.Number(files.size(), 4);
  for (size_t f = 0; f < files.size(); ++f) {
    const FileToKeep& file = files[f];
    all.Name(file.name);
    all.Number(static_cast<uint64_t>(file.oldLength), 8);
    all.Number(file.ranges.size(), 4);
    for (size_t r = 0; r < file.ranges.size(); ++r) {
      all.Number(static_cast<uint64_t>(file.ranges[r].offset), 8);
      all.Number(file.ranges[r].size, 8);
      const size_t at = all.out.size();
      all.out.resize(at + file.ranges[r].size);
      readOld(f, r, all.out.data() + at);
    }
  }
  const uint64_t bodyLength = all.out.size() - kHeadSize;
  for (size_t i = 0; i < 8; ++i) all.out[kBodyLengthOffset + i] = static_cast<uint8_t>(bodyLength >> (8 * i));
  all.Number(Checksum(all.out.data(), all.out.size(), kJournalStageOffset), 8);
  return all.out;
}

std::vector<uint8_t> EncodeJournal(const Journal& journal) {
  std::vector<FileToKeep> files;
  for (const JournalFile& file : journal.files) {
    FileToKeep kept{file.name, file.oldLength, {}};
    for (const JournalRange& range : file.ranges) kept.ranges.push_back({range.offset, range.bytes.size()});
    files.push_back(std::move(kept));
  }
  return EncodeJournal(journal.renames, journal.creates, files, journal.generation,
                       [&](size_t f, size_t r, uint8_t* into) {
                         const std::vector<uint8_t>& bytes = journal.files[f].ranges[r].bytes;
                         std::copy(bytes.begin(), bytes.end(), into);
                       });
}

std::optional<Journal> DecodeJournal(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kHeadSize + kChecksumSize) return std::nullopt;
  const JournalHead head = ReadJournalHead(bytes.data(), bytes.size());
  if (head.state != JournalState::Pending || head.length > bytes.size()) return std::nullopt;
  const size_t end = static_cast<size_t>(head.length) - kChecksumSize;
  if (NumberAt(&bytes[end], 8) != Checksum(bytes.data(), end, kJournalStageOffset)) return std::nullopt;

  Reader in{bytes, kHeadSize, end};
  Journal journal;
  journal.generation = head.generation;
  for (uint64_t n = in.Number(4); in.ok && n > 0; --n) {
    FileRename rename;
    rename.from = in.Name();
    rename.to = in.Name();
    journal.renames.push_back(std::move(rename));
  }
  for (uint64_t n = in.Number(4); in.ok && n > 0; --n) journal.creates.push_back(in.Name());
  for (uint64_t n = in.Number(4); in.ok && n > 0; --n) {
    JournalFile file;
    file.name = in.Name();
    file.oldLength = static_cast<int64_t>(in.Number(8));
    for (uint64_t r = in.Number(4); in.ok && r > 0; --r) {
      JournalRange range;
      range.offset = static_cast<int64_t>(in.Number(8));
      range.bytes = in.Block();
      file.ranges.push_back(std::move(range));
    }
    journal.files.push_back(std::move(file));
  }
  if (!in.ok || in.at != in.end || !NamesOnlyTheDirectory(journal)) return std::nullopt;
  return journal;
}

bool CreatesRenamedName(const Journal& journal) {
  return std::any_of(journal.creates.begin(), journal.creates.end(), [&journal](const std::string& name) {
    return std::any_of(journal.renames.begin(), journal.renames.end(),
                       [&name](const FileRename& rename) { return rename.from == name; });
  });
}

std::vector<std::string> CreatesToRemove(const Journal& journal, uint8_t stage) {
  std::vector<std::string> names;
  for (const std::string& name : journal.creates) {
    const bool renamedAway = std::any_of(journal.renames.begin(), journal.renames.end(),
                                         [&name](const FileRename& rename) { return rename.from == name; });
    if (stage != 0 || !renamedAway) names.push_back(name);
  }
  return names;
}

// Where the renames take the file that was under `name`, or none when no
// rename moves it.
std::optional<std::string> RenamedTo(const Journal& journal, const std::string& name) {
  std::optional<std::string> at;
  std::string current = name;
  for (const FileRename& rename : journal.renames) {
    if (rename.from != current) continue;
    current = rename.to;
    at = current;
  }
  return at;
}

void PlayBackJournal(const FileService& files, const Journal& journal,
                     const std::vector<std::string>& createdToRemove) {
  for (const JournalFile& file : journal.files) RestoreFile(files, file);
  for (const std::string& name : createdToRemove) {
    // A created name that a rename had freed holds the new file only while
    // the old one is still where the renames took it; once a play-back has
    // moved the old one back, the name is the old file again.
    const std::optional<std::string> old = RenamedTo(journal, name);
    if (old && !NameExists(files, *old)) continue;
    RemoveIfThere(files, name);
  }
  for (auto rename = journal.renames.rbegin(); rename != journal.renames.rend(); ++rename) {
    if (NameExists(files, rename->from) || !NameExists(files, rename->to)) continue;
    const int error = files.rename(rename->to, rename->from);
    if (error != 0) FailChange(rename->to, error);
  }
  if (!createdToRemove.empty() || !journal.renames.empty()) {
    const int error = files.syncDirectory();
    if (error != 0) FailChange(".", error);
  }
}

}  // namespace hued

// The rollback journal: what an update needs to be undone, as bytes. It
// names the renames and creates of the update and, for every existing file
// it writes or cuts, the old length and the old bytes of each range it
// overwrites or cuts away. A checksum over all of it (and its own length)
// tells a complete journal from a torn one. One byte outside the checksum,
// the stage, is set once the renames are done when a later create reuses a
// renamed-away name, so play-back never removes the file that was there
// before.

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "listing/file_service.hpp"
#include "listing/listing_update.hpp"

namespace hued {

struct JournalRange {
  int64_t offset = 0;
  std::vector<uint8_t> bytes;
};

struct JournalFile {
  std::string name;
  int64_t oldLength = 0;
  std::vector<JournalRange> ranges;
};

struct Journal {
  std::vector<FileRename> renames;
  std::vector<std::string> creates;
  std::vector<JournalFile> files;
};

inline constexpr int64_t kJournalStageOffset = 8;

std::vector<uint8_t> EncodeJournal(const Journal& journal);

// The same, with the old bytes read straight into their place in the
// journal: a delete from a full listing keeps 2.5 MB of them.
struct RangeToKeep {
  int64_t offset = 0;
  size_t size = 0;
};
struct FileToKeep {
  std::string name;
  int64_t oldLength = 0;
  std::vector<RangeToKeep> ranges;
};
// Fills `into` with the old bytes of range `range` of files[`file`].
using OldBytesReader = std::function<void(size_t file, size_t range, uint8_t* into)>;
std::vector<uint8_t> EncodeJournal(const std::vector<FileRename>& renames,
                                   const std::vector<std::string>& creates,
                                   const std::vector<FileToKeep>& files, const OldBytesReader& readOld);
// None for a journal that is torn, damaged or not a journal at all.
std::optional<Journal> DecodeJournal(const std::vector<uint8_t>& bytes);

// Whether a create of the journal reuses a name one of its renames moves away.
bool CreatesRenamedName(const Journal& journal);
// The created names play-back may remove, given the stage byte: before the
// renames were done, a name that is still a rename's source is the old file.
std::vector<std::string> CreatesToRemove(const Journal& journal, uint8_t stage);

// Restores the old bytes and lengths, removes `createdToRemove`, undoes the
// renames that happened, and flushes. Safe to run again after it was stopped.
// Throws ServiceFailure.
void PlayBackJournal(const FileService& files, const Journal& journal,
                     const std::vector<std::string>& createdToRemove);

}  // namespace hued

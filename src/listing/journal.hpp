// The rollback journal: what an update needs to be undone, as bytes. It
// names the renames and creates of the update and, for every existing file
// it writes or cuts, the old length and the old bytes of each range it
// overwrites or cuts away. A checksum over all of it (and its own length)
// tells a complete journal from a torn one. One byte outside the checksum,
// the stage, is set once the renames are done when a later create reuses a
// renamed-away name, so play-back never removes the file that was there
// before.
//
// HUE.JNL is kept between updates, so that an update rewrites blocks that
// are already allocated instead of making a new file and removing it. Its
// head says what it holds: a pending journal (the update it belongs to may
// have begun to change the listing), or, once the update is done, the idle
// mark written over the magic. The journal's own length is in its head, and
// whatever lies behind it is left over from a longer one. Each journal
// carries a generation one above the one it is written over, and the
// checksum covers it: a write torn early, new head over the old journal's
// body, never reads as that old journal.

#pragma once

#include <array>
#include <cstddef>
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
  uint64_t generation = 0;  // 56 bits
};

inline constexpr int64_t kJournalStageOffset = 8;
inline constexpr size_t kJournalHeadSize = 24;

// What the head of HUE.JNL says: a journal to play back, the idle mark, or
// neither (an empty file, or one whose first write never reached the disk).
enum class JournalState { Pending, Idle, Unmarked };
struct JournalHead {
  JournalState state = JournalState::Unmarked;
  uint64_t generation = 0;
  uint64_t length = 0;  // the journal's whole length, checksum included (pending or idle)
};
// From the first `size` bytes of the file; a shorter file is read as if
// zero bytes followed.
JournalHead ReadJournalHead(const uint8_t* bytes, size_t size);
// The 8 bytes written over a journal's magic once its update is done or it
// has been played back.
const std::array<uint8_t, 8>& IdleJournalMark();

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
                                   const std::vector<FileToKeep>& files, uint64_t generation,
                                   const OldBytesReader& readOld);
// None for a journal that is torn, damaged or not a journal at all. Bytes
// behind the journal's own length are not part of it.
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

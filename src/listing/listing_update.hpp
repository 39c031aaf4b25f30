// Every change to the listing files is one update: it runs under the
// exclusive lock of the listing's directory, is journaled before its first
// write, flushed, and is either wholly in the files or not at all.
//
// How a caller runs an update:
//
//   RunListingUpdate(listing, [&](Listing& locked) {
//     // Under the exclusive lock, after any pending journal was played back.
//     // locked.index / locked.data hold HUE.IDX / HUE.DAT open read-only when
//     // the name exists (so ReadRecordCount, ReadIndexRecord, ReadRecord,
//     // ProbeFile, FileLengthOf, ReadFileRange all work); a missing file
//     // leaves its slot empty. The planner only reads; it returns the change.
//     ListingChange change;
//     change.writes.push_back({kIndexFileName, 0, {0x02, 0x00}});
//     return change;
//   });
//
// The planner may throw anything to refuse (for example ListingChanged):
// nothing has been written then, the lock is released, and the exception
// reaches the caller unchanged. An empty change writes nothing, not even a
// journal. The planner must not itself call RunListingUpdate or take a lock.
//
// A change is applied in a fixed order: its renames one after another, then
// its creates, then its writes in order, then its cuts. Names are file names
// in the listing's directory (no '/'). Before the journal is written every
// name is checked, so a refused change writes nothing:
//   - a rename's source must exist (else "File not found"); its target is
//     replaced if it exists (the replaced file is not kept);
//   - a created name must not exist once the earlier renames are done; it is
//     made new and empty with O_CREAT | O_EXCL | O_NOFOLLOW, never through a
//     symbolic link (else "Path/File access error");
//   - a write or cut must name a created file or one that exists and is not
//     renamed by the change (else "File not found").
// Writes take 0-based byte offsets and may extend a file; a cut sets a
// file's length (shorter drops the tail, longer adds zero bytes).
//
// The journal ("HUE.JNL" beside the listing) holds the old length of every
// written or cut file, the old bytes of every range the change overwrites or
// cuts away, the renames and the creates, and a checksum. It is flushed
// before the first change (and the directory with it, when the file was new
// or its name not known to last); the listing files are flushed after the
// last; the update is done once the idle mark is written over the journal's
// magic and flushed. The file stays, its blocks allocated, for the next
// update to write its journal into (journal.hpp).
//
// Errors: ServiceFailure (the fatal report's kinds) for any failing file
// call. When it is thrown after the journal was written, what the change had
// already done has been played back, so the files hold the listing as it was
// before the update; if the play-back failed too, the journal stays pending
// and the next update, drawing or command plays it back.
//
// Recovery: RunListingUpdate and ListingReadLock recover first by
// themselves. A command that reads the listing without either calls
// RecoverListing before it opens a listing file.

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "listing/listing.hpp"

namespace hued {

inline constexpr const char* kJournalFileName = "HUE.JNL";

struct FileWrite {
  std::string file;
  int64_t offset = 0;  // 0-based
  std::vector<uint8_t> bytes;
};

struct FileCut {
  std::string file;
  int64_t length = 0;
};

struct FileRename {
  std::string from;
  std::string to;
};

struct ListingChange {
  std::vector<FileRename> renames;
  std::vector<std::string> creates;
  std::vector<FileWrite> writes;
  std::vector<FileCut> cuts;

  bool empty() const { return renames.empty() && creates.empty() && writes.empty() && cuts.empty(); }
};

// ListingChanged (listing.hpp) is what the screens' planners throw when the
// listing is no longer the one the viewer drew; a caller may throw it too.

using UpdatePlanner = std::function<ListingChange(Listing& locked)>;

// Closes whatever listing file is open, takes the exclusive lock, recovers,
// opens the listing for the planner, applies its change and releases the
// lock. The listing's own slots are closed again when it returns or throws.
void RunListingUpdate(Listing& listing, const UpdatePlanner& plan);

// Plays back a complete journal and marks it idle, or marks a torn one idle,
// under the exclusive lock. Does nothing more than look at the journal's
// head when no journal is pending.
void RecoverListing(Listing& listing);

// Whether HUE.JNL holds a journal that an update left pending (it never
// finished, or its play-back failed); the idle journal kept between updates
// does not count. Takes no lock and plays nothing back.
bool JournalPending(Listing& listing);

// For the planner: the length of a file in the listing's directory, none
// when it does not exist; and `size` bytes from 0-based `offset`, bytes
// beyond the end read as zero.
std::optional<int64_t> FileLengthOf(Listing& listing, const std::string& name);
std::vector<uint8_t> ReadFileRange(Listing& listing, const std::string& name, int64_t offset, size_t size);

// The shared lock under which the viewer reads one drawing's worth of the
// listing; a pending journal is played back before it is taken (looking for
// one costs an open and a 24-byte read). Released when the value ends; never
// held across a key wait.
class ListingReadLock {
 public:
  explicit ListingReadLock(Listing& listing);
  ~ListingReadLock();
  ListingReadLock(const ListingReadLock&) = delete;
  ListingReadLock& operator=(const ListingReadLock&) = delete;

 private:
  Listing& listing_;
  FileHandle lock_ = -1;
};

}  // namespace hued

// Running one update: the exclusive lock, recovery of a journal left by an
// update that never finished, the planner's reading, the checks of every
// name, the journal written and flushed, the change applied and flushed, and
// the journal marked idle. A failure after the journal is written plays the
// change back before it is reported; only when that fails as well does the
// journal stay pending for the next update or drawing.

#include "listing/listing_update.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "base/errors.hpp"
#include "listing/journal.hpp"
#include "listing/listing_io.hpp"
#include "listing/update_failures.hpp"

namespace hued {

namespace {

// Held from construction to the end of the scope; released even when the
// update throws. Releasing cannot fail in a way that matters: closing the
// description ends the lock.
struct HeldLock {
  HeldLock(const FileService& files, LockKind kind) : files(files) {
    const OpenResult taken = files.lock(kind);
    if (taken.error != 0 || taken.handle < 0) FailLock(taken.error);
    handle = taken.handle;
  }
  ~HeldLock() { files.unlock(handle); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  const FileService& files;
  FileHandle handle = -1;
};

// An open file closed at the end of the scope, whatever happens.
struct OpenedFile {
  OpenedFile(const FileService& files, const std::string& name, OpenMode mode) : files(files), name(name) {
    const OpenResult opened = files.open(name, mode);
    if (opened.error != 0 || opened.handle < 0) FailOpen(name, opened.error);
    handle = opened.handle;
  }
  ~OpenedFile() {
    if (handle >= 0) files.close(handle);
  }
  // A file the caller has opened already.
  OpenedFile(const FileService& files, const std::string& name, FileHandle handle)
      : files(files), name(name), handle(handle) {}
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  int64_t Length() const {
    const IoResult size = files.size(handle);
    if (size.error != 0) FailRead(name, size.error);
    return size.bytes;
  }
  std::vector<uint8_t> Read(int64_t offset, size_t size) const {
    std::vector<uint8_t> bytes(size, 0);
    ReadInto(offset, bytes.data(), size);
    return bytes;
  }
  // Bytes beyond the end read as zero.
  void ReadInto(int64_t offset, uint8_t* into, size_t size) const {
    const IoResult got = files.read(handle, offset, into, size);
    if (got.error != 0) FailRead(name, got.error);
    const size_t read = static_cast<size_t>(std::clamp<int64_t>(got.bytes, 0, static_cast<int64_t>(size)));
    std::fill(into + read, into + size, uint8_t{0});
  }
  void Write(int64_t offset, const std::vector<uint8_t>& bytes) const {
    const IoResult put = files.write(handle, offset, bytes.data(), bytes.size());
    if (put.error != 0 || put.bytes != static_cast<int64_t>(bytes.size())) FailWrite(name, put.error);
  }
  void Sync() const {
    const int error = files.sync(handle);
    if (error != 0) FailChange(name, error);
  }
  void Close() {
    const FileHandle closing = handle;
    handle = -1;
    CloseChecked(files, name, closing);
  }

  const FileService& files;
  std::string name;
  FileHandle handle = -1;
};

void SyncDirectory(const FileService& files) {
  const int error = files.syncDirectory();
  if (error != 0) FailChange(".", error);
}

// HUE.JNL as the update finds it, once recovery has dealt with a pending
// journal. Only a file marked idle by an update (or a recovery) that flushed
// the directory is known to have a lasting name; any other file there may
// have been made just before a crash, so its name is flushed again.
struct KeptJournal {
  bool exists = false;
  bool nameLasts = false;
  uint64_t generation = 0;  // of the last journal written into it
};

// The idle mark over the magic, flushed: from here on the journal is never
// played back. The rest of the file stays for the next update to overwrite.
void MarkIdle(OpenedFile& journal) {
  const std::array<uint8_t, 8>& mark = IdleJournalMark();
  journal.Write(0, std::vector<uint8_t>(mark.begin(), mark.end()));
  journal.Sync();
  journal.Close();
}

JournalHead HeadOf(const OpenedFile& journal) {
  std::array<uint8_t, kJournalHeadSize> head{};
  journal.ReadInto(0, head.data(), head.size());
  return ReadJournalHead(head.data(), head.size());
}

// Plays back a complete journal and marks a pending one idle, torn or not;
// a symbolic link in the journal's place is no journal of this program's
// and is removed. Returns what the update then finds.
KeptJournal RecoverUnderLock(const FileService& files) {
  const OpenResult opened = files.open(kJournalFileName, OpenMode::ReadWriteOwn);
  if (opened.error == ENOENT) return {};
  if (opened.error == ELOOP) {
    RemoveIfThere(files, kJournalFileName);
    return {};
  }
  if (opened.error != 0 || opened.handle < 0) FailOpen(kJournalFileName, opened.error);
  OpenedFile journalFile(files, kJournalFileName, opened.handle);
  const JournalHead head = HeadOf(journalFile);
  if (head.state != JournalState::Pending) {
    journalFile.Close();
    return {true, head.state == JournalState::Idle, head.generation};
  }
  // A length past the end of the file is torn, and needs no reading.
  if (head.length <= static_cast<uint64_t>(journalFile.Length())) {
    const std::vector<uint8_t> bytes = journalFile.Read(0, static_cast<size_t>(head.length));
    const std::optional<Journal> journal = DecodeJournal(bytes);
    if (journal) PlayBackJournal(files, *journal, CreatesToRemove(*journal, bytes[kJournalStageOffset]));
  }
  MarkIdle(journalFile);
  SyncDirectory(files);
  return {true, true, head.generation};
}

bool JournalPendingIn(const FileService& files) {
  const OpenResult opened = files.open(kJournalFileName, OpenMode::ReadExisting);
  if (opened.error == ENOENT) return false;
  if (opened.error != 0 || opened.handle < 0) FailOpen(kJournalFileName, opened.error);
  OpenedFile journal(files, kJournalFileName, opened.handle);
  const bool pending = HeadOf(journal).state == JournalState::Pending;
  journal.Close();
  return pending;
}

// Which names exist once each rename is done, and which files the writes
// and cuts may touch; refuses a change that names a file it cannot have.
struct CheckedChange {
  std::vector<std::string> existingTargets;  // written or cut, there before the update
  std::set<std::string> createdTargets;
};

CheckedChange CheckNames(const FileService& files, const ListingChange& change) {
  std::map<std::string, bool> exists;
  const auto there = [&](const std::string& name) {
    auto found = exists.find(name);
    if (found == exists.end()) found = exists.emplace(name, NameExists(files, name)).first;
    return found->second;
  };
  std::set<std::string> moved;
  for (const FileRename& rename : change.renames) {
    if (!there(rename.from)) FailMissing(rename.from);
    there(rename.to);
    exists[rename.from] = false;
    exists[rename.to] = true;
    moved.insert(rename.from);
    moved.insert(rename.to);
  }
  CheckedChange checked;
  for (const std::string& name : change.creates) {
    if (there(name)) FailAccess(name);
    exists[name] = true;
    checked.createdTargets.insert(name);
  }
  // A file written in place is opened for writing next, which finds a missing one.
  const auto target = [&](const std::string& name) {
    if (checked.createdTargets.count(name) != 0) return;
    if (moved.count(name) != 0) FailMissing(name);
    if (std::find(checked.existingTargets.begin(), checked.existingTargets.end(), name) ==
        checked.existingTargets.end()) {
      checked.existingTargets.push_back(name);
    }
  };
  for (const FileWrite& write : change.writes) target(write.file);
  for (const FileCut& cut : change.cuts) target(cut.file);
  return checked;
}

// The old length of one file and the ranges of it that every write and cut
// of the change overwrites or cuts away.
FileToKeep KeptOf(const OpenedFile& file, const ListingChange& change) {
  FileToKeep kept{file.name, file.Length(), {}};
  const auto keep = [&](int64_t from, int64_t to) {
    to = std::min(to, kept.oldLength);
    if (from < to) kept.ranges.push_back({from, static_cast<size_t>(to - from)});
  };
  for (const FileWrite& write : change.writes) {
    if (write.file == file.name) keep(write.offset, write.offset + static_cast<int64_t>(write.bytes.size()));
  }
  for (const FileCut& cut : change.cuts) {
    if (cut.file == file.name) keep(cut.length, kept.oldLength);
  }
  return kept;
}

struct Application {
  const FileService& files;
  const ListingChange& change;
  std::map<std::string, std::unique_ptr<OpenedFile>> targets;
  std::vector<std::string> created;
};

void Apply(Application& app, OpenedFile& journalFile, bool marksStage) {
  const FileService& files = app.files;
  for (const FileRename& rename : app.change.renames) {
    const int error = files.rename(rename.from, rename.to);
    if (error != 0) FailChange(rename.from, error);
  }
  if (!app.change.renames.empty()) SyncDirectory(files);
  if (marksStage) {
    journalFile.Write(kJournalStageOffset, {1});
    journalFile.Sync();
  }
  for (const std::string& name : app.change.creates) {
    app.targets[name] = std::make_unique<OpenedFile>(files, name, OpenMode::CreateNew);
    app.created.push_back(name);
  }
  for (const FileWrite& write : app.change.writes) {
    if (!write.bytes.empty()) app.targets.at(write.file)->Write(write.offset, write.bytes);
  }
  for (const FileCut& cut : app.change.cuts) {
    const int error = files.truncate(app.targets.at(cut.file)->handle, cut.length);
    if (error != 0) FailChange(cut.file, error);
  }
  for (auto& [name, file] : app.targets) file->Sync();
  if (!app.change.creates.empty()) SyncDirectory(files);
  for (auto& [name, file] : app.targets) file->Close();
}

void ApplyJournaled(const FileService& files, const ListingChange& change, const KeptJournal& found) {
  const CheckedChange checked = CheckNames(files, change);
  Application app{files, change, {}, {}};
  std::vector<FileToKeep> kept;
  std::vector<const OpenedFile*> keptFrom;
  for (const std::string& name : checked.existingTargets) {
    app.targets[name] = std::make_unique<OpenedFile>(files, name, OpenMode::ReadWriteExisting);
    kept.push_back(KeptOf(*app.targets[name], change));
    keptFrom.push_back(app.targets[name].get());
  }
  Journal skeleton{change.renames, change.creates, {}, 0};
  const bool marksStage = CreatesRenamedName(skeleton);
  std::vector<uint8_t> encoded = EncodeJournal(change.renames, change.creates, kept, found.generation + 1,
                                               [&](size_t f, size_t r, uint8_t* into) {
                                                 const RangeToKeep& range = kept[f].ranges[r];
                                                 keptFrom[f]->ReadInto(range.offset, into, range.size);
                                               });

  OpenedFile journalFile(files, kJournalFileName,
                         found.exists ? OpenMode::ReadWriteOwn : OpenMode::CreateNew);
  try {
    journalFile.Write(0, encoded);
    journalFile.Sync();
    if (!found.nameLasts) SyncDirectory(files);
  } catch (const ServiceFailure&) {
    // Torn or not flushed: the listing is untouched, and recovery would
    // only mark it idle; marking it now spares the next drawing that.
    const std::array<uint8_t, 8>& mark = IdleJournalMark();
    files.write(journalFile.handle, 0, mark.data(), mark.size());
    throw;
  }
  try {
    Apply(app, journalFile, marksStage);
    MarkIdle(journalFile);
  } catch (const ServiceFailure&) {
    app.targets.clear();
    try {
      const std::optional<Journal> journal = DecodeJournal(encoded);
      if (journal) {
        PlayBackJournal(files, *journal, app.created);
        if (journalFile.handle >= 0) MarkIdle(journalFile);
      }
    } catch (const ServiceFailure&) {
      // The journal stays pending for the next update or drawing to play back.
    }
    throw;
  }
}

void CloseQuietly(Listing& listing) {
  try {
    CloseListing(listing);
  } catch (const ServiceFailure&) {
  }
}

void OpenIfThere(Listing& listing, std::optional<Listing::OpenFile>& slot, const std::string& name) {
  const OpenResult opened = listing.files.open(name, OpenMode::ReadExisting);
  if (opened.error == ENOENT) return;
  if (opened.error != 0 || opened.handle < 0) FailOpen(name, opened.error);
  slot = Listing::OpenFile{opened.handle, true, name};
}

}  // namespace

void RunListingUpdate(Listing& listing, const UpdatePlanner& plan) {
  CloseListing(listing);
  HeldLock lock(listing.files, LockKind::Exclusive);
  const KeptJournal journal = RecoverUnderLock(listing.files);
  ListingChange change;
  try {
    OpenIfThere(listing, listing.index, kIndexFileName);
    OpenIfThere(listing, listing.data, kDataFileName);
    change = plan(listing);
  } catch (...) {
    CloseQuietly(listing);
    throw;
  }
  CloseListing(listing);
  if (!change.empty()) ApplyJournaled(listing.files, change, journal);
}

void RecoverListing(Listing& listing) {
  HeldLock lock(listing.files, LockKind::Exclusive);
  RecoverUnderLock(listing.files);
}

std::optional<int64_t> FileLengthOf(Listing& listing, const std::string& name) {
  const OpenResult opened = listing.files.open(name, OpenMode::ReadExisting);
  if (opened.error == ENOENT) return std::nullopt;
  if (opened.error != 0 || opened.handle < 0) FailOpen(name, opened.error);
  const IoResult size = listing.files.size(opened.handle);
  CloseChecked(listing.files, name, opened.handle);
  if (size.error != 0) FailRead(name, size.error);
  return size.bytes;
}

std::vector<uint8_t> ReadFileRange(Listing& listing, const std::string& name, int64_t offset, size_t size) {
  OpenedFile file(listing.files, name, OpenMode::ReadExisting);
  std::vector<uint8_t> bytes = file.Read(offset, size);
  file.Close();
  return bytes;
}

bool JournalPending(Listing& listing) {
  return JournalPendingIn(listing.files);
}

ListingReadLock::ListingReadLock(Listing& listing) : listing_(listing) {
  for (;;) {
    const OpenResult taken = listing_.files.lock(LockKind::Shared);
    if (taken.error != 0 || taken.handle < 0) FailLock(taken.error);
    lock_ = taken.handle;
    bool pending = false;
    try {
      pending = JournalPendingIn(listing_.files);
    } catch (...) {
      listing_.files.unlock(lock_);
      throw;
    }
    if (!pending) return;
    listing_.files.unlock(lock_);
    lock_ = -1;
    RecoverListing(listing_);
  }
}

ListingReadLock::~ListingReadLock() {
  if (lock_ >= 0) listing_.files.unlock(lock_);
}

}  // namespace hued

// The trial run of a first entry in the listing's directory. Its names carry
// the process id, so two copies trying at once never meet, and are made with
// O_EXCL: a name that exists (left by a copy that died while trying) is passed
// over, never written, renamed onto or removed. Once a name is made it is
// removed again whatever fails afterwards; only a failing removal can leave
// one behind.

#include "listing/directory_check.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "listing/journal.hpp"
#include "listing/listing_io.hpp"
#include "listing/update_failures.hpp"

namespace hued {

namespace {

constexpr const char* kDirectory = ".";
constexpr int kMostNameTries = 16;

// What the first entry puts on the disk at once: both files and the journal
// naming them.
size_t FirstEntryBytes() {
  const FileWrite index = IndexRecordWrite(1, IndexRecord{1, FitField("", kHandleWidth)});
  const FileWrite data =
      DataRecordWrite(1, DataRecord{0, FitField("", kColorKodeWidth), FitField("", kLastChangedWidth)});
  const std::vector<uint8_t> journal =
      EncodeJournal({}, {kIndexFileName, kDataFileName}, {}, 0, [](size_t, size_t, uint8_t*) {});
  return static_cast<size_t>(index.offset) + index.bytes.size() + static_cast<size_t>(data.offset) +
         data.bytes.size() + journal.size();
}

// The names made so far, removed when the trial ends early, and the number
// the next name tried carries.
struct TrialNames {
  TrialNames(const FileService& files, std::string stem) : files(files), stem(std::move(stem)) {}
  ~TrialNames() {
    for (const std::string& name : made) files.remove(name);
  }
  TrialNames(const TrialNames&) = delete;
  TrialNames& operator=(const TrialNames&) = delete;

  const FileService& files;
  const std::string stem;
  int next = 1;
  std::vector<std::string> made;
};

// Makes the next free name; the file is open for writing. A name found
// taken is never tried again.
FileHandle CreateTrialFile(TrialNames& names) {
  while (names.next <= kMostNameTries) {
    const std::string name = names.stem + std::to_string(names.next++);
    const OpenResult opened = names.files.open(name, OpenMode::CreateNew);
    if (opened.error == EEXIST) continue;
    if (opened.error != 0 || opened.handle < 0) FailOpen(kDirectory, opened.error);
    names.made.push_back(name);
    return opened.handle;
  }
  FailOpen(kDirectory, EEXIST);
}

void CloseTrialFile(const FileService& files, FileHandle handle) {
  const int error = files.close(handle);
  if (error != 0) FailClose(kDirectory, error);
}

void WriteAndFlush(const FileService& files, FileHandle handle, size_t size) {
  const std::vector<uint8_t> bytes(size, 0);
  const IoResult put = files.write(handle, 0, bytes.data(), bytes.size());
  if (put.error != 0 || put.bytes != static_cast<int64_t>(size)) {
    files.close(handle);
    FailWrite(kDirectory, put.error);
  }
  if (const int error = files.sync(handle); error != 0) {
    files.close(handle);
    FailChange(kDirectory, error);
  }
  CloseTrialFile(files, handle);
}

void SyncTrialDirectory(const FileService& files) {
  if (const int error = files.syncDirectory(); error != 0) FailChange(kDirectory, error);
}

}  // namespace

void CheckDirectoryTakesNewListing(Listing& listing) {
  const FileService& files = listing.files;
  TrialNames names(files, "HUE.PROBE." + std::to_string(getpid()) + ".");
  WriteAndFlush(files, CreateTrialFile(names), FirstEntryBytes());
  CloseTrialFile(files, CreateTrialFile(names));
  const std::string written = names.made[0];
  const std::string renamed = names.made[1];
  if (const int error = files.rename(written, renamed); error != 0) FailChange(kDirectory, error);
  names.made = {renamed};
  SyncTrialDirectory(files);
  // Gone is what was asked for, however the system says it.
  if (const int error = files.remove(renamed); error != 0 && error != ENOENT) FailRemove(kDirectory, error);
  names.made.clear();
  SyncTrialDirectory(files);
}

}  // namespace hued

// The test kit's files and listings: a scratch directory per test, whole
// files read and written as bytes, a listing on the scratch directory with a
// fixed clock, and a file service wrapper that makes chosen calls fail.
//
//   ScratchDir dir;                                  // fresh, removed at scope end
//   Listing listing = ScratchListing(dir);          // today is 12-22-2026
//   WriteFileBytes(dir.PathOf("HUE.IDX"), {1, 0});
//
//   FaultyFiles faulty = InjectFaults(PosixFileService(dir.path));
//   ArmFault(faulty, Fault{FileCall::Write, 2, ENOSPC});   // 2nd write fails
//   Listing listing = ListingOver(faulty.service);
//   ... expect ServiceFailure{"Disk full"} ...
//   EXPECT_EQ(FaultsFired(faulty), 1);              // the fault was reached
//
// Every FaultyFiles copy shares one state, so the test sees the counts of the
// service it handed to the listing.

#pragma once

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.hpp"
#include "listing/file_service.hpp"
#include "listing/listing.hpp"

namespace hued::test {

using Bytes = std::vector<uint8_t>;

// A new empty directory under $TMPDIR (or /tmp); throws when none can be made.
std::string MakeScratchDirectory();
// The same under `parent` (for example /dev/shm, a tmpfs).
std::string MakeScratchDirectoryIn(const std::string& parent);
// Removes the directory with everything in it; a missing one is no error.
void RemoveDirectory(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> FilesIn(const std::string& path);

// A new empty directory (MakeScratchDirectory), removed with its content
// when the value goes out of scope.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string PathOf(const std::string& name) const { return path + "/" + name; }

  std::string path;
};

bool FileExists(const std::string& path);
// The whole file; a missing or unreadable file throws std::runtime_error.
Bytes ReadFileBytes(const std::string& path);
// Creates or replaces the file with exactly `bytes`; throws when it cannot.
void WriteFileBytes(const std::string& path, const Bytes& bytes);

// The file holds exactly `bytes`, written over its blocks in place and
// flushed, as an earlier update leaves a listing file: not newly allocated
// and not still waiting in the page cache (for benchmarks that put a
// listing back between runs). A missing file is created.
void RewriteFileInPlace(const std::string& path, const Bytes& bytes);

// Whether `bytes`, a whole HUE.JNL, hold a journal an update left pending;
// the idle journal kept between updates is none.
bool HoldsPendingJournal(const Bytes& bytes);
// The same for the HUE.JNL of `directory`; no file is no journal.
bool JournalPendingIn(const std::string& directory);

inline constexpr LocalTime kListingTestTime{2026, 12, 22, 13, 45, 0, 0};
inline constexpr const char* kListingTestDate = "12-22-2026";

Clock FixedClock(LocalTime time = kListingTestTime);
// A listing on the files of `dir` through the POSIX file service.
Listing ScratchListing(const ScratchDir& dir, Clock clock = FixedClock());
Listing ListingOver(FileService files, Clock clock = FixedClock());

// Fault injection.
// Read counts mapping a file as well as reading from it; Sync counts both
// the flush of a file and the flush of the directory; Lock counts taking
// the lock (releasing it cannot fail).
enum class FileCall { Any, Open, Read, Write, Close, Remove, Sync, Rename, Truncate, Lock };
inline constexpr int kFileCallKinds = 10;

struct Fault {
  FileCall call = FileCall::Any;
  int nth = 1;      // 1-based, counted among the calls of `call` (Any: among all calls)
  int error = EIO;  // what the faulted call reports; it does not touch the file
  // A faulted write stores only its first half of the bytes and reports that
  // count with no error (a short write).
  bool shortWrite = false;
  // A faulted open opens the file as asked but hands it out read-only: it is
  // reported readOnly, and any write to that handle fails with EBADF.
  bool readOnly = false;
  // Every later call of `call` fails the same way too.
  bool repeat = false;
};

struct LoggedWrite {
  std::string name;
  int64_t offset = 0;
  Bytes bytes;  // what reached the file (half, for a short write)
};

struct FaultState {
  FileService inner;
  std::vector<Fault> faults;
  std::array<int, kFileCallKinds> calls{};  // indexed by FileCall
  int fired = 0;
  std::vector<LoggedWrite> writes;                           // the writes that reached the file, in order
  std::vector<std::string> removed;                          // names removed, in order
  std::vector<std::pair<std::string, std::string>> renamed;  // from, to, in order
  std::vector<OpenMode> openModes;                           // of every open asked for, in order
  int failedOpens = 0;                                       // opens that gave no handle, faulted or not
  std::map<FileHandle, std::string> names;
  std::map<FileHandle, bool> readOnlyHandles;
};

struct FaultyFiles {
  std::shared_ptr<FaultState> state;
  FileService service;  // hand this to the listing
};

FaultyFiles InjectFaults(FileService inner);
void ArmFault(FaultyFiles& files, Fault fault);
// How many calls failed (or were cut short) by an armed fault.
int FaultsFired(const FaultyFiles& files);
// Calls made so far of one kind, or of all kinds.
int CallsMade(const FaultyFiles& files, FileCall call = FileCall::Any);
// `before` with every logged write to `name` laid over it in order: what the
// file must hold if each write reached it and nothing else changed it.
Bytes ApplyLoggedWrites(Bytes before, const FaultyFiles& files, const std::string& name);

}  // namespace hued::test

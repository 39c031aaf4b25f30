// The POSIX file service: names are joined to the service's directory, and
// every transfer is a pread or pwrite on the file descriptor, repeated until
// the whole block has moved, so a write is in the file when the call returns
// and nothing is buffered between calls. A file that may not be opened for
// writing (EACCES, EPERM or EROFS on O_RDWR) is opened read-only instead and
// reported so, with that refusal; when that fails too, the first refusal is
// the one reported. Every open is non-blocking, since a FIFO would hold
// open() until a writer came and a device may wait for its line; what turns
// out not to be a regular file is closed again at once, and a regular file
// is put back into blocking mode. A call interrupted by a signal is retried
// unless the program has been told to end.

#include "listing/file_service.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "base/end_signal.hpp"
#include "listing/file_mapping.hpp"

namespace hued {

namespace {

constexpr mode_t kNewFileMode = 0666;

bool MayOnlyBeRead(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// 0 when `fd` is a regular file, now in blocking mode; otherwise the refusal,
// with the descriptor closed.
int KeepRegularFile(int fd) {
  struct stat info {};
  int refusal = 0;
  if (::fstat(fd, &info) != 0) {
    refusal = errno;
  } else if (S_ISDIR(info.st_mode)) {
    refusal = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    refusal = ENXIO;  // what open() itself answers for a socket
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) refusal = errno;
  }
  if (refusal != 0) ::close(fd);
  return refusal;
}

OpenResult OpenRegularFile(const std::string& path, int flags, bool readOnly, int writeRefusal) {
  // O_NOCTTY: a terminal device must not become the program's terminal on its way to being refused.
  const int fd = RetryWhileInterrupted(
      [&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kNewFileMode); });
  if (fd < 0) return OpenResult{-1, errno};
  const int refusal = KeepRegularFile(fd);
  if (refusal != 0) return OpenResult{-1, refusal};
  return OpenResult{fd, 0, readOnly, writeRefusal};
}

OpenResult OpenPath(const std::string& path, OpenMode mode) {
  int flags = O_RDWR | O_CREAT;
  if (mode == OpenMode::ReadExisting) flags = O_RDONLY;
  if (mode == OpenMode::CreateEmpty) flags = O_RDWR | O_CREAT | O_TRUNC;
  const OpenResult opened = OpenRegularFile(path, flags, mode == OpenMode::ReadExisting, 0);
  if (opened.error == 0 || mode != OpenMode::ReadWriteCreate || !MayOnlyBeRead(opened.error)) return opened;
  const OpenResult readOnly = OpenRegularFile(path, O_RDONLY, true, opened.error);
  return readOnly.error == 0 ? readOnly : opened;
}

IoResult ReadAt(FileHandle file, int64_t offset, uint8_t* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = RetryWhileInterrupted([&] {
      return ::pread(file, into + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
    if (got < 0) return IoResult{static_cast<int64_t>(done), errno};
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return IoResult{static_cast<int64_t>(done), 0};
}

IoResult WriteAt(FileHandle file, int64_t offset, const uint8_t* from, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = RetryWhileInterrupted([&] {
      return ::pwrite(file, from + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
    if (put < 0) return IoResult{static_cast<int64_t>(done), errno};
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  return IoResult{static_cast<int64_t>(done), 0};
}

// The modes the updates use: never read-only, and neither a new name nor
// the journal kept between updates ever follows a symbolic link.
OpenResult OpenForUpdate(const std::string& path, OpenMode mode) {
  int flags = O_RDWR;
  if (mode == OpenMode::CreateNew) flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  if (mode == OpenMode::ReadWriteOwn) flags = O_RDWR | O_NOFOLLOW;
  return OpenRegularFile(path, flags, false, 0);
}

int ErrorOf(int result) {
  return result == 0 ? 0 : errno;
}

int SyncFile(FileHandle file) {
  return ErrorOf(RetryWhileInterrupted([&] { return ::fdatasync(file); }));
}

int TruncateFile(FileHandle file, int64_t length) {
  return ErrorOf(RetryWhileInterrupted([&] { return ::ftruncate(file, static_cast<off_t>(length)); }));
}

IoResult SizeOf(FileHandle file) {
  struct stat status {};
  if (::fstat(file, &status) != 0) return IoResult{0, errno};
  return IoResult{static_cast<int64_t>(status.st_size), 0};
}

int OpenDirectory(const std::string& directory) {
  return RetryWhileInterrupted([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

int SyncDirectory(const std::string& directory) {
  const int fd = OpenDirectory(directory);
  if (fd < 0) return errno;
  const int error = ErrorOf(RetryWhileInterrupted([&] { return ::fsync(fd); }));
  ::close(fd);
  return error;
}

// A lock on an open file description of the directory itself, so no lock
// file is ever left behind; it ends with the description or the process.
// An ending signal ends the wait for a copy that never lets go.
OpenResult LockDirectory(const std::string& directory, LockKind kind) {
  const int fd = OpenDirectory(directory);
  if (fd < 0) return OpenResult{-1, errno};
  const int operation = kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH;
  if (RetryWhileInterrupted([&] { return ::flock(fd, operation); }) == 0) return OpenResult{fd, 0};
  const int error = errno;
  ::close(fd);
  return OpenResult{-1, error};
}

}  // namespace

FileService PosixFileService(std::string directory) {
  auto pathOf = [directory](const std::string& name) { return directory + "/" + name; };
  FileService service;
  service.open = [pathOf](const std::string& name, OpenMode mode) {
    if (mode == OpenMode::CreateNew || mode == OpenMode::ReadWriteExisting || mode == OpenMode::ReadWriteOwn)
      return OpenForUpdate(pathOf(name), mode);
    return OpenPath(pathOf(name), mode);
  };
  service.read = ReadAt;
  service.write = WriteAt;
  // The descriptor is released even when close reports an error, so it is never retried.
  service.close = [](FileHandle file) { return ::close(file) == 0 ? 0 : errno; };
  service.remove = [pathOf](const std::string& name) {
    return ::unlink(pathOf(name).c_str()) == 0 ? 0 : errno;
  };
  service.sync = SyncFile;
  service.syncDirectory = [directory] { return SyncDirectory(directory); };
  service.rename = [pathOf](const std::string& from, const std::string& to) {
    return ErrorOf(::rename(pathOf(from).c_str(), pathOf(to).c_str()));
  };
  service.truncate = TruncateFile;
  service.size = SizeOf;
  service.map = [](FileHandle file, size_t size) { return MapFileForReading(file, size); };
  service.unmap = UnmapFile;
  service.lock = [directory](LockKind kind) { return LockDirectory(directory, kind); };
  service.unlock = [](FileHandle lock) { return ErrorOf(::close(lock)); };
  return service;
}

}  // namespace hued

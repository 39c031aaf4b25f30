// The POSIX file service: names are joined to the service's directory, and
// every transfer is a pread or pwrite on the file descriptor, repeated until
// the whole block has moved, so a write is in the file when the call returns
// and nothing is buffered between calls. A file that may not be opened for
// writing (EACCES, EPERM or EROFS on O_RDWR) is opened read-only instead and
// reported so; when that fails too, the first refusal is the one reported.

#include "listing/file_service.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace hued {

namespace {

constexpr mode_t kNewFileMode = 0666;

bool MayOnlyBeRead(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

OpenResult OpenPath(const std::string& path, OpenMode mode) {
  int flags = O_RDWR | O_CREAT;
  if (mode == OpenMode::ReadExisting) flags = O_RDONLY;
  if (mode == OpenMode::CreateEmpty) flags = O_RDWR | O_CREAT | O_TRUNC;
  const int fd = OpenRetrying(path, flags);
  if (fd >= 0) return OpenResult{fd, 0, mode == OpenMode::ReadExisting};
  const int refusal = errno;
  if (mode == OpenMode::ReadWriteCreate && MayOnlyBeRead(refusal)) {
    const int readOnlyFd = OpenRetrying(path, O_RDONLY);
    if (readOnlyFd >= 0) return OpenResult{readOnlyFd, 0, true};
  }
  return OpenResult{-1, refusal, false};
}

IoResult ReadAt(FileHandle file, int64_t offset, uint8_t* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got =
        ::pread(file, into + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return IoResult{static_cast<int64_t>(done), errno};
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return IoResult{static_cast<int64_t>(done), 0};
}

IoResult WriteAt(FileHandle file, int64_t offset, const uint8_t* from, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put =
        ::pwrite(file, from + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return IoResult{static_cast<int64_t>(done), errno};
    if (put == 0) break;
    done += static_cast<size_t>(put);
  }
  return IoResult{static_cast<int64_t>(done), 0};
}

}  // namespace

FileService PosixFileService(std::string directory) {
  auto pathOf = [directory = std::move(directory)](const std::string& name) {
    return directory + "/" + name;
  };
  FileService service;
  service.open = [pathOf](const std::string& name, OpenMode mode) { return OpenPath(pathOf(name), mode); };
  service.read = ReadAt;
  service.write = WriteAt;
  // The descriptor is released even when close reports an error, so it is never retried.
  service.close = [](FileHandle file) { return ::close(file) == 0 ? 0 : errno; };
  service.remove = [pathOf](const std::string& name) {
    return ::unlink(pathOf(name).c_str()) == 0 ? 0 : errno;
  };
  return service;
}

}  // namespace hued

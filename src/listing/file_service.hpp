// The seam for file access: whole-block reads and writes at byte offsets on
// numbered handles, and whole files mapped for reading. `main` uses the
// POSIX service on the current directory; tests wrap it to make a chosen
// call fail. Errors are errno values (0: none).
// Only regular files are opened (a symbolic link to one is followed): a
// directory is refused with EISDIR, a FIFO, socket or device with ENXIO, and
// no open ever waits.

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace hued {

using FileHandle = int;

enum class OpenMode {
  // Read and write, creating an empty file when the name does not exist; a
  // file that may only be read is opened read-only.
  ReadWriteCreate,
  // Read an existing file; never creates one.
  ReadExisting,
  // Read and write a new empty file, emptying one that exists.
  CreateEmpty,
  // Read and write a new empty file; fails (EEXIST) when the name exists,
  // a symbolic link included, and never follows one.
  CreateNew,
  // Read and write an existing file; never creates one, never opens it read-only.
  ReadWriteExisting,
  // As ReadWriteExisting, for a file of the directory's own under this very
  // name: a symbolic link is never followed (ELOOP).
  ReadWriteOwn,
};

enum class LockKind { Shared, Exclusive };

struct OpenResult {
  FileHandle handle = -1;
  int error = 0;
  bool readOnly = false;
  // Why a file asked for writing was opened read-only: the system's refusal
  // of writing (EROFS, EACCES, EPERM); 0 when reading was all that was asked.
  int writeRefusal = 0;
};

struct IoResult {
  int64_t bytes = 0;  // transferred; a read past the end transfers fewer
  int error = 0;
};

struct MapResult {
  const uint8_t* bytes = nullptr;
  int error = 0;
};

struct FileService {
  std::function<OpenResult(const std::string& name, OpenMode mode)> open;
  std::function<IoResult(FileHandle file, int64_t offset, uint8_t* into, size_t size)> read;
  // Returns only when the bytes are in the file (no buffering across calls).
  std::function<IoResult(FileHandle file, int64_t offset, const uint8_t* from, size_t size)> write;
  std::function<int(FileHandle file)> close;
  std::function<int(const std::string& name)> remove;
  // Returns once the file's bytes and length are on the disk.
  std::function<int(FileHandle file)> sync;
  // Returns once the names created, renamed or removed in the directory are on the disk.
  std::function<int()> syncDirectory;
  // Replaces `to` if it exists; atomic within the directory.
  std::function<int(const std::string& from, const std::string& to)> rename;
  // Sets the file's length: shorter drops the tail, longer adds zero bytes.
  std::function<int(FileHandle file, int64_t length)> truncate;
  // The file's length in `bytes`.
  std::function<IoResult(FileHandle file)> size;
  // Optional: the file's first `size` bytes (at least one) mapped for
  // reading, so that a whole file is read without being copied; without
  // `map`, or with ENODEV from it, readers use `read`. Should another
  // program cut the file short while it is mapped, what it lost reads as
  // zero bytes and `unmap` answers EIO.
  std::function<MapResult(FileHandle file, size_t size)> map;
  std::function<int(const uint8_t* bytes, size_t size)> unmap;
  // Blocks until the directory's lock is held; the handle releases it
  // through `unlock`. A process that ends releases its locks, and nothing is
  // left behind in the directory.
  std::function<OpenResult(LockKind kind)> lock;
  std::function<int(FileHandle lock)> unlock;
};

// Files named relative to `directory` ("." for the current directory). A
// wait for the lock ends (EINTR) when an ending signal arrives.
FileService PosixFileService(std::string directory);

}  // namespace hued

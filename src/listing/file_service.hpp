// The seam for file access: whole-block reads and writes at byte offsets on
// numbered handles. `main` uses the POSIX service on the current directory;
// tests wrap it to make a chosen call fail. Errors are errno values (0: none).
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
};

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

struct FileService {
  std::function<OpenResult(const std::string& name, OpenMode mode)> open;
  std::function<IoResult(FileHandle file, int64_t offset, uint8_t* into, size_t size)> read;
  // Returns only when the bytes are in the file (no buffering across calls).
  std::function<IoResult(FileHandle file, int64_t offset, const uint8_t* from, size_t size)> write;
  std::function<int(FileHandle file)> close;
  std::function<int(const std::string& name)> remove;
};

// Files named relative to `directory` ("." for the current directory).
FileService PosixFileService(std::string directory);

}  // namespace hued

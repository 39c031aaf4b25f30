// What a failing file service reports: the kind of failure, from which the
// fatal report's message is derived, the file it concerned and the system's
// own error number. Callers decide on the kind, never on the message text.

#pragma once

#include <string>
#include <utility>

namespace hued {

enum class FileError {
  PathNotFound,
  TooManyFiles,
  PermissionDenied,
  AccessError,
  DiskFull,
  BadRecordNumber,
  FileNotFound,
  FileAlreadyOpen,
};

// The fatal report's text for a kind ("Disk full", "Path/File access error", ...).
const char* MessageOf(FileError kind);

struct ServiceFailure {
  explicit ServiceFailure(FileError kind, std::string file = {}, int systemError = 0)
      : kind(kind), file(std::move(file)), systemError(systemError) {}

  FileError kind;
  std::string file;     // the listing file concerned; empty when none is
  int systemError = 0;  // errno of the refused call; 0 when the program refused itself

  std::string message() const { return MessageOf(kind); }
};

}  // namespace hued

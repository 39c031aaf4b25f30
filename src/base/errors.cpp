// The fatal report's texts, one per kind of failure.

#include "base/errors.hpp"

namespace hued {

// Maps each failure kind to a string literal, so the returned pointer stays valid for the whole
// run and callers never free it.
const char* MessageOf(FileError kind) {
  switch (kind) {
    case FileError::PathNotFound:
      return "Path not found";
    case FileError::TooManyFiles:
      return "Too many files";
    case FileError::PermissionDenied:
      return "Permission denied";
    case FileError::AccessError:
      return "Path/File access error";
    case FileError::DiskFull:
      return "Disk full";
    case FileError::BadRecordNumber:
      return "Bad record number";
    case FileError::FileNotFound:
      return "File not found";
    case FileError::FileAlreadyOpen:
      return "File already open";
  }
  // Reached only by a value outside the named kinds, which gets the AccessError text.
  return "Path/File access error";
}

}  // namespace hued

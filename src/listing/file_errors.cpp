// Error numbers to kinds of failure; the table is in file_errors.hpp.

#include "listing/file_errors.hpp"

#include <cerrno>

namespace hued {

namespace {

// ENOENT is in this set, so a caller that gives a missing file its own kind has to test for it
// first.
bool IsPathError(int error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP;
}

bool IsNoSpace(int error) {
  return error == ENOSPC || error == EDQUOT;
}

}  // namespace

FileError OpenFailure(int error) {
  if (IsPathError(error)) return FileError::PathNotFound;
  if (IsNoSpace(error)) return FileError::TooManyFiles;
  if (error == EROFS) return FileError::PermissionDenied;
  // Any number not matched above ends here, even 0; EACCES, for example, fails all three tests.
  return FileError::AccessError;
}

FileError ReadFailure(int) {
  return FileError::AccessError;
}

FileError WriteFailure(int error) {
  if (IsNoSpace(error) || error == EFBIG) return FileError::DiskFull;
  if (error == EROFS) return FileError::PermissionDenied;
  return FileError::AccessError;
}

// A file system may report a delayed write's lack of space only at close, hence the same disk-full
// kind as for a write.
FileError CloseFailure(int error) {
  return IsNoSpace(error) ? FileError::DiskFull : FileError::AccessError;
}

FileError RemoveFailure(int error) {
  // Must stay ahead of IsPathError, which also accepts ENOENT and would turn a missing file into
  // PathNotFound.
  if (error == ENOENT) return FileError::FileNotFound;
  if (IsPathError(error)) return FileError::PathNotFound;
  if (error == EBUSY || error == ETXTBSY) return FileError::FileAlreadyOpen;
  if (error == EROFS) return FileError::PermissionDenied;
  return FileError::AccessError;
}

}  // namespace hued

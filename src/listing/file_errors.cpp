// Error numbers to fatal-report messages; the table is in file_errors.hpp.

#include "listing/file_errors.hpp"

#include <cerrno>

namespace hued {

namespace {

bool IsPathError(int error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP;
}

bool IsNoSpace(int error) {
  return error == ENOSPC || error == EDQUOT;
}

}  // namespace

std::string OpenFailureMessage(int error) {
  if (IsPathError(error)) return kPathNotFound;
  if (IsNoSpace(error)) return kTooManyFiles;
  if (error == EROFS) return kPermissionDenied;
  return kAccessError;
}

std::string ReadFailureMessage(int) {
  return kAccessError;
}

std::string WriteFailureMessage(int error) {
  if (IsNoSpace(error) || error == EFBIG) return kDiskFull;
  if (error == EROFS) return kPermissionDenied;
  return kAccessError;
}

std::string CloseFailureMessage(int error) {
  return IsNoSpace(error) ? kDiskFull : kAccessError;
}

std::string RemoveFailureMessage(int error) {
  if (error == ENOENT) return kFileNotFound;
  if (IsPathError(error)) return kPathNotFound;
  if (error == EBUSY || error == ETXTBSY) return kFileAlreadyOpen;
  if (error == EROFS) return kPermissionDenied;
  return kAccessError;
}

}  // namespace hued

// The update machinery's failures in the fatal report's terms: the same
// error numbers give the same kinds as the listing's own file calls, and
// each names the file it concerned.

#include "listing/update_failures.hpp"

#include <cerrno>

#include "base/errors.hpp"
#include "listing/file_errors.hpp"
#include "listing/file_service.hpp"

namespace hued {

void FailOpen(const std::string& name, int error) {
  throw ServiceFailure{OpenFailure(error), name, error};
}

void FailRead(const std::string& name, int error) {
  throw ServiceFailure{ReadFailure(error), name, error};
}

void FailWrite(const std::string& name, int error) {
  // Error 0 carries no system reason to map, so it is reported as DiskFull; a nonzero number such
  // as EIO goes through WriteFailure.
  throw ServiceFailure{error == 0 ? FileError::DiskFull : WriteFailure(error), name, error};
}

void FailRemove(const std::string& name, int error) {
  throw ServiceFailure{RemoveFailure(error), name, error};
}

void FailClose(const std::string& name, int error) {
  throw ServiceFailure{CloseFailure(error), name, error};
}

// Maps like FailWrite but without its zero case: an error of 0 does not become DiskFull here.
void FailChange(const std::string& name, int error) {
  throw ServiceFailure{WriteFailure(error), name, error};
}

void FailAccess(const std::string& name) {
  throw ServiceFailure{FileError::AccessError, name};
}

// The lock belongs to the directory rather than to one listing file, so "." stands as the name.
void FailLock(int error) {
  throw ServiceFailure{FileError::AccessError, ".", error};
}

void FailMissing(const std::string& name) {
  throw ServiceFailure{FileError::FileNotFound, name};
}

void RemoveIfThere(const FileService& files, const std::string& name) {
  const int error = files.remove(name);
  // Letting ENOENT pass makes a second removal of the same name harmless.
  if (error != 0 && error != ENOENT) FailRemove(name, error);
}

bool NameExists(const FileService& files, const std::string& name) {
  // Existence is tested by opening, so a file that is there but cannot be opened throws instead of
  // answering.
  const OpenResult opened = files.open(name, OpenMode::ReadExisting);
  if (opened.error == ENOENT) return false;
  // FailOpen never returns, so the close below only gets a handle of 0 or more.
  if (opened.error != 0 || opened.handle < 0) FailOpen(name, opened.error);
  CloseChecked(files, name, opened.handle);
  return true;
}

// Throws on failure, so it must not be called from a destructor or other noexcept cleanup.
void CloseChecked(const FileService& files, const std::string& name, int handle) {
  const int error = files.close(handle);
  if (error != 0) FailClose(name, error);
}

}  // namespace hued

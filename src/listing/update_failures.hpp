// The fatal-report failures of the update machinery, one thrower per kind of
// file call, so every place names the file and the error the same way.

#pragma once

#include <string>

namespace hued {

[[noreturn]] void FailOpen(const std::string& name, int error);
[[noreturn]] void FailRead(const std::string& name, int error);
[[noreturn]] void FailWrite(const std::string& name, int error);
[[noreturn]] void FailRemove(const std::string& name, int error);
[[noreturn]] void FailClose(const std::string& name, int error);
// A flush, a length change, a rename or a lock that the system refused.
[[noreturn]] void FailChange(const std::string& name, int error);
// A name that must not exist (a created file).
[[noreturn]] void FailAccess(const std::string& name);
// The directory's lock refused or its wait ended by a signal.
[[noreturn]] void FailLock(int error);
// A name that must exist (a renamed, written or cut file).
[[noreturn]] void FailMissing(const std::string& name);

// Removes `name`; a missing name is no failure.
struct FileService;
void RemoveIfThere(const FileService& files, const std::string& name);
// Closes a file opened for reading; a refused close fails as any close.
void CloseChecked(const FileService& files, const std::string& name, int handle);
// Whether the name exists; a refusal other than ENOENT fails as an open.
bool NameExists(const FileService& files, const std::string& name);

}  // namespace hued

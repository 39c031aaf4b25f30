// Files of the end-to-end tests: the scratch directory each program runs
// in, and reading back what it left there.

#pragma once

#include <string>
#include <vector>

namespace hued::e2e {

// A fresh empty directory under the system's temporary directory.
std::string MakeScratchDirectory();
void RemoveDirectory(const std::string& dir);
std::vector<std::string> FilesIn(const std::string& dir);
// The whole content of a file, empty when it cannot be read.
std::string FileBytes(const std::string& dir, const std::string& name);

}  // namespace hued::e2e

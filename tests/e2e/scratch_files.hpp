// Files of the end-to-end tests: the scratch directory each program runs
// in, reading back what it left there, and listing files laid out by hand,
// field by field (little-endian numbers, blank-padded texts), so that what
// the program wrote is compared with bytes built without its own code.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hued::e2e {

// A fresh empty directory under the system's temporary directory.
std::string MakeScratchDirectory();
void RemoveDirectory(const std::string& dir);
std::vector<std::string> FilesIn(const std::string& dir);
// The whole content of a file, empty when it cannot be read.
std::string FileBytes(const std::string& dir, const std::string& name);
bool FileExists(const std::string& dir, const std::string& name);
// Creates or replaces the file with exactly `bytes`.
void WriteFileBytes(const std::string& dir, const std::string& name, const std::string& bytes);

// One 39-byte slot of "HUE.IDX". A handle shorter than 35 characters is
// blank-padded; give all 35 to store anything else (NULs for a cleared slot).
struct IndexSlotBytes {
  int32_t dataPos = 0;
  std::string handle;
};
// One 37-byte record of "HUE.DAT", texts blank-padded to 25 and 10.
struct DataRecordBytes {
  int16_t active = 0;
  std::string colorKode;
  std::string lastChanged;
};

// The count, the 36-byte gap of zero bytes, then the slots from slot 1.
std::string IndexFileBytes(int16_t count, const std::vector<IndexSlotBytes>& slots);
// Data records one after the other from offset 0.
std::string DataFileBytes(const std::vector<DataRecordBytes>& records);

}  // namespace hued::e2e

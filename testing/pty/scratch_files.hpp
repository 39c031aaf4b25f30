// Files of the end-to-end tests, on the test kit: the scratch directory each
// program runs in, reading back what it left there as text bytes, and listing
// files laid out by the kit's image builder (field by field, without the
// program's own code), so that what the program wrote is compared with bytes
// built independently.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"

namespace hued::e2e {

using test::FilesIn;
using test::JournalPendingIn;
using test::MakeScratchDirectory;
using test::RemoveDirectory;

// The whole content of a file, empty when it cannot be read.
std::string FileBytes(const std::string& dir, const std::string& name);
bool FileExists(const std::string& dir, const std::string& name);
// Creates or replaces the file with exactly `bytes`.
void WriteFileBytes(const std::string& dir, const std::string& name, const std::string& bytes);
// The same, written over the file's blocks in place and flushed (RewriteFileInPlace).
void RewriteFileBytes(const std::string& dir, const std::string& name, const std::string& bytes);

using IndexSlotBytes = test::SlotImage;
using DataRecordBytes = test::DataImage;

// The kit's images as text bytes.
std::string IndexFileBytes(int16_t count, const std::vector<IndexSlotBytes>& slots);
std::string DataFileBytes(const std::vector<DataRecordBytes>& records);

}  // namespace hued::e2e

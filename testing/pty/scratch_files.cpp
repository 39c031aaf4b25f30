// Text-byte views of the test kit's files and listing images.

#include "pty/scratch_files.hpp"

namespace hued::e2e {

namespace {

// Joins directory and name into one path and copies between std::string and the kit's byte
// container by iterator range, so zero bytes survive, while the kit's own functions do the file
// access and image layout.
std::string AsText(const test::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// A missing file and an empty one both give an empty string; FileExists tells them apart.
std::string FileBytes(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  return test::FileExists(path) ? AsText(test::ReadFileBytes(path)) : std::string();
}

bool FileExists(const std::string& dir, const std::string& name) {
  return test::FileExists(dir + "/" + name);
}

void WriteFileBytes(const std::string& dir, const std::string& name, const std::string& bytes) {
  test::WriteFileBytes(dir + "/" + name, test::Bytes(bytes.begin(), bytes.end()));
}

void RewriteFileBytes(const std::string& dir, const std::string& name, const std::string& bytes) {
  test::RewriteFileInPlace(dir + "/" + name, test::Bytes(bytes.begin(), bytes.end()));
}

std::string IndexFileBytes(int16_t count, const std::vector<IndexSlotBytes>& slots) {
  return AsText(test::IndexImage(count, slots));
}

std::string DataFileBytes(const std::vector<DataRecordBytes>& records) {
  return AsText(test::DataFileImage(records));
}

}  // namespace hued::e2e

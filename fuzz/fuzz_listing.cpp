// Fuzz target for the listing reader: arbitrary bytes become "HUE.IDX" and
// "HUE.DAT" in a scratch directory, then the program enters the viewer and
// pages through the listing with "[" and "]" before quitting.
//
// Input layout:
//   byte 0      bit 0: leave "HUE.IDX" out; bit 1: leave "HUE.DAT" out
//   byte 1      eight viewer keys, bit 0 first: 1 is "]", 0 is "["
//   bytes 2-3   little-endian length of the index file's bytes
//   then        the index file's bytes, then the data file's bytes
//
// Besides the sanitizers, every run checks that the program ends through
// Quit (status 0) or the fatal report (status 1), and that viewing left
// both files exactly as they were: the viewer only reads.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHeaderSize = 4;
constexpr int kViewerKeys = 8;

// The fuzzing process's scratch directory: libFuzzer calls the target again
// and again in one process, so it lives from the first call to exit.
std::string scratchDirectory;

void RemoveScratchAtExit() {
  hued::fuzz::RemoveScratch(scratchDirectory);
}

std::optional<Bytes> FileBytes(const std::string& name) {
  std::ifstream in(scratchDirectory + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "fuzz_listing: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratchDirectory = hued::fuzz::MakeScratchDirectory();
  std::atexit(RemoveScratchAtExit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return -1;
  const uint8_t leftOut = data[0];
  const uint8_t viewerKeys = data[1];
  const size_t rest = size - kHeaderSize;
  const size_t indexSize = std::min<size_t>(data[2] | (data[3] << 8), rest);
  const uint8_t* indexBytes = data + kHeaderSize;
  const uint8_t* dataBytes = indexBytes + indexSize;

  hued::fuzz::ClearScratch(scratchDirectory);
  if ((leftOut & 1) == 0) {
    hued::fuzz::WriteScratchFile(scratchDirectory, hued::kIndexFileName, indexBytes, indexSize);
  }
  if ((leftOut & 2) == 0) {
    hued::fuzz::WriteScratchFile(scratchDirectory, hued::kDataFileName, dataBytes, rest - indexSize);
  }
  const std::optional<Bytes> indexBefore = FileBytes(hued::kIndexFileName);
  const std::optional<Bytes> dataBefore = FileBytes(hued::kDataFileName);

  hued::fuzz::KeyScript script = hued::fuzz::NewKeyScript();
  hued::test::TypeKeys(script, "v");
  for (int k = 0; k < kViewerKeys; ++k) hued::test::TypeKeys(script, (viewerKeys >> k) & 1 ? "]" : "[");
  hued::test::TypeKeys(script, "qq");
  const int status = hued::fuzz::RunScript(script, scratchDirectory);

  if (status != 0 && status != 1) Finding("the program did not end through Quit or the fatal report");
  if (FileBytes(hued::kIndexFileName) != indexBefore) Finding("viewing changed HUE.IDX");
  if (FileBytes(hued::kDataFileName) != dataBefore) Finding("viewing changed HUE.DAT");
  return 0;
}

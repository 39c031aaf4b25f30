// The fuzzing script and the scratch directory of the fuzz targets.

#include "fuzz_support.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/cp437.hpp"
#include "listing/listing.hpp"
#include "screens/editor.hpp"

namespace hued::fuzz {

// A program that keeps polling without ever waiting would hang the fuzzer;
// this many empty polls in a row end the run instead.
constexpr int kEmptyPollLimit = 1000;

KeyScript NewKeyScript() {
  KeyScript script;
  script.clockFollowsWaits = true;
  script.emptyPollLimit = kEmptyPollLimit;
  script.keepHistory = false;
  return script;
}

void ClearScratch(const std::string& directory) {
  // The journal and the wipe's backups too, so no run starts from another's.
  for (const char* name : {kIndexFileName, kDataFileName, "HUE.JNL", "HUE.IDX.BAK", "HUE.DAT.BAK"}) {
    const std::string path = directory + "/" + name;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      std::perror("hued fuzz: unlink");
      std::abort();
    }
  }
}

void RemoveScratch(const std::string& directory) {
  ClearScratch(directory);
  ::rmdir(directory.c_str());
}

void WriteScratchFile(const std::string& directory, const std::string& name, const uint8_t* bytes,
                      size_t size) {
  const std::string path = directory + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || (size > 0 && std::fwrite(bytes, 1, size, file) != size) || std::fclose(file) != 0) {
    std::perror("hued fuzz: writing a listing file");
    std::abort();
  }
}

int RunScript(KeyScript& script, const std::string& directory) {
  Console console = test::MakeConsole(script);
  Listing listing;
  listing.files = PosixFileService(directory);
  listing.clock = test::MakeClock(script);
  const int status = RunHued(console, listing);
  // Replaying a reproducer with HUED_FUZZ_TRACE set shows how the run ended.
  if (std::getenv("HUED_FUZZ_TRACE") != nullptr) {
    std::fprintf(stderr, "exit status %d, %zu keys left, last screen:\n", status, script.input.size());
    for (int row = 1; row <= kScreenRows; ++row) {
      std::string bytes;
      for (int col = 1; col <= kScreenCols; ++col) bytes += static_cast<char>(console.screen.At(row, col).ch);
      std::fprintf(stderr, "|%s|\n", Cp437ToUtf8(bytes).c_str());
    }
  }
  return status;
}

}  // namespace hued::fuzz

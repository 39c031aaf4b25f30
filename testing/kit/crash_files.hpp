// A file system in memory that can stop the program at a chosen step and
// lose what a power cut would. Every write, length change, create, rename,
// removal and flush is one step; after step `stopAfter` has taken effect the
// call throws CrashStop, as if the process had been killed right then, and
// every later call fails quietly (closing and unlocking still succeed, so
// the code unwinding from the crash can run). Each file keeps the bytes it
// held at its last flush, and the directory the names it held at its last
// flush; PowerCut throws away everything since. A stopping write may be
// torn: only its first bytes happen, and those reach the disk too, as when
// a crash cuts a write short after its first pages were written back.
//
//   auto disk = std::make_shared<MemoryDisk>();
//   disk->Put("HUE.IDX", index);                  // durable at once
//   disk->stopAfter = 3;
//   Listing listing = ListingOver(MemoryFiles(disk));
//   EXPECT_THROW(AppendRecord(listing, "a", "|01"), CrashStop);
//   PowerCut(*disk);                              // or not
//   disk->Restart();
//   RecoverListing(recovered);

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "listing/file_service.hpp"

namespace hued::test {

struct CrashStop {};

struct MemoryDisk {
  struct File {
    std::vector<uint8_t> now;
    std::vector<uint8_t> durable;
  };
  std::vector<File> files;                     // by inode number
  std::map<std::string, size_t> names;         // as the program sees them
  std::map<std::string, size_t> durableNames;  // as of the directory's last flush
  std::map<FileHandle, size_t> handles;
  FileHandle nextHandle = 3;
  int stopAfter = 0;  // 0: never stop
  int steps = 0;
  bool stopped = false;
  // When set and the stopping step is a write: how many of its bytes happen.
  std::optional<size_t> tornWriteKeeps;

  // A file as if written and flushed long ago.
  void Put(const std::string& name, const std::vector<uint8_t>& bytes);
  // The program starts again: no handles, counting from zero, no stop, no tearing.
  void Restart();
  // Every name with its bytes, as the program sees them now.
  std::map<std::string, std::vector<uint8_t>> Snapshot() const;
};

FileService MemoryFiles(std::shared_ptr<MemoryDisk> disk);
// Loses every write, length change and name change not yet flushed.
void PowerCut(MemoryDisk& disk);

}  // namespace hued::test

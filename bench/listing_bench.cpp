// The listing's costs on a full listing of 32767 records in a scratch
// directory: deleting record 1 with the block form against the same steps
// done one record at a time through the record accessors and against the
// raw cost of its I/O, appending, and reading one record. Before each timed
// delete or append the files are put back as they were, in place and
// flushed as the update before would have left them, outside the timing.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/clock.hpp"
#include "base/freed_memory.hpp"
#include "kit/listing_support.hpp"
#include "listing/journal.hpp"
#include "listing/listing.hpp"
#include "listing/listing_update.hpp"
#include "listing/records.hpp"

namespace hued {
namespace {

// The heap as the program sets it up in main, for every benchmark of this
// binary (the viewer's too).
[[maybe_unused]] const bool kHeapAsInTheProgram = (KeepFreedMemoryForReuse(), true);

using Bytes = std::vector<uint8_t>;

struct BenchListing {
  std::string directory;
  Bytes index;
  Bytes data;
  Listing listing;
};

void Append(Bytes& into, const std::array<uint8_t, kIndexRecordSize>& record) {
  into.insert(into.end(), record.begin(), record.end());
}

// Arg 0: the machine's own disk (/var/tmp); arg 1: a tmpfs (/dev/shm).
std::string BenchParent(const benchmark::State& state) {
  return state.range(0) == 1 ? "/dev/shm" : "/var/tmp";
}

// A listing of `records` records as the program lays it out.
BenchListing MakeListing(int32_t records, const std::string& parent = "/var/tmp") {
  BenchListing bench{test::MakeScratchDirectoryIn(parent), {}, {}, {}};
  bench.index = {static_cast<uint8_t>(records & 0xFF), static_cast<uint8_t>(records >> 8)};
  bench.index.resize(38, 0);
  for (int32_t i = 0; i < records; ++i) {
    Append(bench.index, PackIndexRecord(IndexRecord{1 + kDataRecordSize * i, "HANDLE " + std::to_string(i)}));
    const auto data = PackDataRecord(DataRecord{0, "|" + std::to_string(i % 100), "12-22-2026"});
    bench.data.insert(bench.data.end(), data.begin(), data.end());
  }
  bench.listing.files = PosixFileService(bench.directory);
  bench.listing.clock = Clock{[] { return LocalTime{2026, 12, 22, 13, 45, 0, 0}; }};
  return bench;
}

void Restore(const BenchListing& bench) {
  test::RewriteFileInPlace(bench.directory + "/" + kIndexFileName, bench.index);
  test::RewriteFileInPlace(bench.directory + "/" + kDataFileName, bench.data);
}

void Remove(const BenchListing& bench) {
  test::RemoveDirectory(bench.directory);
}

// The delete's steps exactly as defined, one record at a time.
int16_t DeleteRecordByRecord(Listing& listing, int32_t n) {
  CloseListing(listing);
  OpenListing(listing);
  const int32_t count = ReadRecordCount(listing);
  for (int32_t k = n; k <= count; ++k) {
    const IndexRecord own = ReadIndexRecord(listing, k);
    const IndexRecord behind = ReadIndexRecord(listing, k + 1);
    WriteIndexRecord(listing, k, IndexRecord{own.DataPos, behind.Handle});
    if (behind.DataPos <= 0) break;
    WriteDataRecord(listing, own.DataPos, ReadDataRecord(listing, behind.DataPos));
  }
  WriteRecordCount(listing, static_cast<int16_t>(count - 1));
  return static_cast<int16_t>(count - 1);
}

// The program's delete: the block form as one journaled, flushed update.
int16_t DeleteJournaled(Listing& listing, int32_t n) {
  return DeleteRecord(listing, n);
}

template <int16_t (*Delete)(Listing&, int32_t)>
void BM_DeleteFirstOfFullListing(benchmark::State& state) {
  BenchListing bench = MakeListing(kMaxRecordCount, BenchParent(state));
  for (auto _ : state) {
    state.PauseTiming();
    CloseListing(bench.listing);
    Restore(bench);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Delete(bench.listing, 1));
  }
  CloseListing(bench.listing);
  Remove(bench);
}

void BM_DeleteFirstOfFullListing_Block(benchmark::State& state) {
  BM_DeleteFirstOfFullListing<DeleteJournaled>(state);
}
void BM_DeleteFirstOfFullListing_RecordByRecord(benchmark::State& state) {
  BM_DeleteFirstOfFullListing<DeleteRecordByRecord>(state);
}
BENCHMARK(BM_DeleteFirstOfFullListing_Block)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteFirstOfFullListing_RecordByRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The delete's I/O without the program around it: the bytes a real delete
// of record 1 wrote, each file open already, written and flushed in the
// delete's order: the journal over the one kept from before, the data
// records and the index slots with the count, and the journal's idle mark.
struct RawWrite {
  int fd;
  int64_t offset;
  Bytes bytes;
};

int OpenForWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

void WriteAndFlush(const std::vector<RawWrite>& writes) {
  for (const RawWrite& write : writes) {
    if (::pwrite(write.fd, write.bytes.data(), write.bytes.size(), write.offset) !=
        static_cast<ssize_t>(write.bytes.size()))
      std::abort();
  }
  if (::fdatasync(writes.front().fd) != 0) std::abort();
}

// Where two images first and last differ, as the write that turns one into the other.
RawWrite ChangedBytes(int fd, const Bytes& before, const Bytes& after) {
  size_t first = 0;
  while (first < after.size() && first < before.size() && before[first] == after[first]) ++first;
  size_t end = after.size();
  while (end > first && end <= before.size() && before[end - 1] == after[end - 1]) --end;
  return RawWrite{fd, static_cast<int64_t>(first), Bytes(after.begin() + first, after.begin() + end)};
}

void BM_DeleteFirstOfFullListing_RawIo(benchmark::State& state) {
  BenchListing bench = MakeListing(kMaxRecordCount, BenchParent(state));
  Restore(bench);
  DeleteRecord(bench.listing, 1);
  const std::string dir = bench.directory + "/";
  const Bytes journalFile = test::ReadFileBytes(dir + kJournalFileName);
  const Bytes journal(
      journalFile.begin(),
      journalFile.begin() +
          static_cast<std::ptrdiff_t>(ReadJournalHead(journalFile.data(), journalFile.size()).length));
  const Bytes indexAfter = test::ReadFileBytes(dir + kIndexFileName);
  const Bytes dataAfter = test::ReadFileBytes(dir + kDataFileName);
  const int journalFd = OpenForWriting(dir + kJournalFileName);
  const int indexFd = OpenForWriting(dir + kIndexFileName);
  const int dataFd = OpenForWriting(dir + kDataFileName);
  const RawWrite indexSlots = ChangedBytes(indexFd, Bytes(bench.index.begin() + 2, bench.index.end()),
                                           Bytes(indexAfter.begin() + 2, indexAfter.end()));
  const std::vector<RawWrite> journalWrites{{journalFd, 0, journal}};
  const std::vector<RawWrite> dataWrites{ChangedBytes(dataFd, bench.data, dataAfter)};
  const std::vector<RawWrite> indexWrites{{indexFd, indexSlots.offset + 2, indexSlots.bytes},
                                          {indexFd, 0, Bytes(indexAfter.begin(), indexAfter.begin() + 2)}};
  const std::array<uint8_t, 8>& mark = IdleJournalMark();
  const std::vector<RawWrite> idleWrites{{journalFd, 0, Bytes(mark.begin(), mark.end())}};
  for (auto _ : state) {
    state.PauseTiming();
    Restore(bench);
    state.ResumeTiming();
    for (const auto* writes : {&journalWrites, &dataWrites, &indexWrites, &idleWrites})
      WriteAndFlush(*writes);
  }
  state.counters["journal_bytes"] = static_cast<double>(journal.size());
  state.counters["listing_bytes"] =
      static_cast<double>(dataWrites[0].bytes.size() + indexSlots.bytes.size() + 2);
  for (const int fd : {journalFd, indexFd, dataFd}) ::close(fd);
  Remove(bench);
}
BENCHMARK(BM_DeleteFirstOfFullListing_RawIo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Appending the 32767th record; putting the count back makes the next
// iteration append the same record again.
void BM_AppendToNearlyFullListing(benchmark::State& state) {
  BenchListing bench = MakeListing(kMaxRecordCount - 1, BenchParent(state));
  Restore(bench);
  for (auto _ : state) {
    state.PauseTiming();
    OpenListing(bench.listing);
    WriteRecordCount(bench.listing, kMaxRecordCount - 1);
    CloseListing(bench.listing);
    state.ResumeTiming();
    benchmark::DoNotOptimize(AppendRecord(bench.listing, "new handle", "|15|04|07|09"));
  }
  Remove(bench);
}
BENCHMARK(BM_AppendToNearlyFullListing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What every drawing of the viewer adds with the journal an earlier update
// kept, idle: the shared lock of the directory and a look at the journal's
// head (an open, a 24-byte read and a close).
void BM_ReadLockWithIdleJournal(benchmark::State& state) {
  BenchListing bench = MakeListing(1, BenchParent(state));
  Restore(bench);
  AppendRecord(bench.listing, "earlier", "|01");
  for (auto _ : state) {
    const ListingReadLock lock(bench.listing);
    benchmark::DoNotOptimize(&lock);
  }
  Remove(bench);
}
BENCHMARK(BM_ReadLockWithIdleJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReadRecordOfFullListing(benchmark::State& state) {
  BenchListing bench = MakeListing(kMaxRecordCount);
  Restore(bench);
  OpenListing(bench.listing);
  for (auto _ : state) benchmark::DoNotOptimize(ReadRecord(bench.listing, 16384));
  CloseListing(bench.listing);
  Remove(bench);
}
BENCHMARK(BM_ReadRecordOfFullListing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hued

// Two processes updating one listing at the same time through the real file
// service and its lock: every add lands exactly once, and with deletes
// racing the adds the count still equals the records added minus those
// deleted, with every record's data where its index record says.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"

namespace hued::test {
namespace {

constexpr int kAdds = 150;

// Runs `work` in a child process; returns its exit status.
pid_t InChild(const std::function<int()>& work) {
  const pid_t pid = fork();
  if (pid == 0) _exit(work());
  return pid;
}

int StatusOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int AddMany(const std::string& dir, const std::string& prefix) {
  Listing listing = ListingOver(PosixFileService(dir));
  for (int i = 0; i < kAdds; ++i) {
    if (AppendRecord(listing, prefix + std::to_string(i), "|0" + std::to_string(i % 10)) !=
        AppendOutcome::Appended)
      return 1;
  }
  return 0;
}

// Deletes record 1 again and again; counts how many went through.
int DeleteMany(const std::string& dir, int tries, int* deleted) {
  Listing listing = ListingOver(PosixFileService(dir));
  for (int i = 0; i < tries; ++i) {
    try {
      DeleteRecord(listing, 1);
      ++*deleted;
    } catch (const ListingChanged&) {
      // Only one record left for the moment.
    }
  }
  return 0;
}

struct TwoProcessesTest : ::testing::Test {
  void SetUp() override { WriteListingFiles(dir, {{"A", "|01"}, {"B", "|02"}, {"C", "|03"}}); }

  std::map<std::string, int> HandleCounts(int* count) {
    Listing listing = ScratchListing(dir);
    OpenListing(listing);
    *count = ReadRecordCount(listing);
    std::map<std::string, int> seen;
    for (int n = 1; n <= *count; ++n) {
      const ListingRecord record = ReadRecord(listing, n);
      EXPECT_GE(record.index.DataPos, 1);
      // The data record is the one written with this handle: its ColorKode
      // names the same number.
      const std::string handle = TrimBlanks(record.index.Handle);
      const std::string kode = TrimBlanks(record.data.ColorKode);
      if (handle.size() > 1) {
        EXPECT_EQ(kode, "|0" + std::string(1, handle.back())) << handle;
      }
      ++seen[handle];
    }
    CloseListing(listing);
    return seen;
  }

  ScratchDir dir;
};

TEST_F(TwoProcessesTest, AddsAtTheSameTimeAllLandOnce) {
  const pid_t child = InChild([&] { return AddMany(dir.path, "C"); });
  EXPECT_EQ(AddMany(dir.path, "P"), 0);
  EXPECT_EQ(StatusOf(child), 0);
  int count = 0;
  const std::map<std::string, int> seen = HandleCounts(&count);
  EXPECT_EQ(count, 3 + 2 * kAdds);
  for (const char* prefix : {"C", "P"}) {
    for (int i = 0; i < kAdds; ++i) EXPECT_EQ(seen.count(prefix + std::to_string(i)), 1u) << prefix << i;
  }
  EXPECT_FALSE(JournalPendingIn(dir.path));
}

TEST_F(TwoProcessesTest, DeletesRacingAddsKeepTheCountTrue) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = InChild([&] {
    int deleted = 0;
    DeleteMany(dir.path, kAdds, &deleted);
    return write(pipeEnds[1], &deleted, sizeof deleted) == sizeof deleted ? 0 : 1;
  });
  EXPECT_EQ(AddMany(dir.path, "P"), 0);
  EXPECT_EQ(StatusOf(child), 0);
  int deleted = -1;
  ASSERT_EQ(read(pipeEnds[0], &deleted, sizeof deleted), static_cast<ssize_t>(sizeof deleted));
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  int count = 0;
  const std::map<std::string, int> seen = HandleCounts(&count);
  EXPECT_EQ(count, 3 + kAdds - deleted);
  EXPECT_GE(count, 1);
  for (const auto& [handle, times] : seen) EXPECT_EQ(times, 1) << handle;
}

}  // namespace
}  // namespace hued::test

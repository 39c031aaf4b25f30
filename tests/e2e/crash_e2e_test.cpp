// The program killed outright (SIGKILL) while it deletes record 1 of a full
// listing of 32767 records, at several moments: as soon as the journal is
// pending, once the index file has changed, and once the journal is idle
// again (watched in the directory, each wait bounded by a deadline); and,
// where strace can inject it, on entry to each of the update's writes and
// flushes. The next start must show either the old or the new listing, the
// count matching the records, and leave the files byte for byte one of the
// two with no journal pending.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "pty/pty_session.hpp"
#include "pty/scratch_files.hpp"

namespace hued::e2e {
namespace {

constexpr int kFull = 32767;

struct Listing {
  std::string index;
  std::string data;
};

Listing FullListing(int first) {
  std::vector<IndexSlotBytes> slots;
  std::vector<DataRecordBytes> records;
  for (int i = 0; i + first <= kFull; ++i) {
    slots.push_back({1 + 37 * i, "USER" + std::to_string(i + first)});
    records.push_back({0, "|" + std::to_string((i + first) % 100), "12-22-2026"});
  }
  return {IndexFileBytes(static_cast<int16_t>(slots.size()), slots), DataFileBytes(records)};
}

// The listing after deleting record 1: records 2.. one place forward, the
// last slot keeping its DataPos with a NUL handle, the last data record twice.
Listing AfterDelete(const Listing& before) {
  Listing after;
  const Listing shifted = FullListing(2);
  after.index = shifted.index;
  after.index += before.index.substr(before.index.size() - 39, 4) + std::string(35, '\0');
  after.data = shifted.data + before.data.substr(before.data.size() - 37);
  return after;
}

enum class Moment { JournalAppears, IndexChanged, JournalGone, StraceWrite, StraceFlush };

struct KillCase {
  const char* name;
  Moment moment;
  int nth = 0;  // for strace: the call on whose entry the program dies
};

void PrintTo(const KillCase& c, std::ostream* out) {
  *out << c.name;
}

struct KilledDelete : ::testing::TestWithParam<KillCase> {
  void SetUp() override {
    dir = MakeScratchDirectory();
    WriteFileBytes(dir, "HUE.IDX", before.index);
    WriteFileBytes(dir, "HUE.DAT", before.data);
  }
  void TearDown() override {
    session.reset();
    RemoveDirectory(dir);
  }

  void Start(const std::vector<std::string>& wrapper = {}) {
    SessionOptions options;
    options.binary = HUED_BINARY;
    if (!wrapper.empty()) {
      options.binary = wrapper[0];
      options.args.assign(wrapper.begin() + 1, wrapper.end());
      options.args.push_back(HUED_BINARY);
    }
    options.workDir = dir;
    session = StartSession(options);
  }

  ::testing::AssertionResult KeysThenText(std::string_view keys, std::string_view text) {
    SendBytes(*session, keys);
    if (WaitForText(*session, text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after \"" << keys << "\" no \"" << text << "\" on\n"
                                         << ScreenText(*session);
  }

  // Polls the directory until `ready` holds, within a deadline.
  bool WatchFor(const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready()) return true;
      Pump(*session, Milliseconds{0});
    }
    return false;
  }

  Listing before = FullListing(1);
  Listing after = AfterDelete(before);
  std::string dir;
  std::unique_ptr<PtySession> session;
};

TEST_P(KilledDelete, NextStartShowsTheOldOrTheNewListing) {
  const KillCase& c = GetParam();
  const bool strace = c.moment == Moment::StraceWrite || c.moment == Moment::StraceFlush;
  if (strace && !StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  if (strace) {
    const std::string call = c.moment == Moment::StraceWrite ? "pwrite64" : "fdatasync";
    Start({"/usr/bin/strace", "-f", "-o", "/dev/null", "-e",
           "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(c.nth), "--"});
  } else {
    Start();
  }
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  ASSERT_TRUE(KeysThenText("v", "Viewing Record 1 of 32767 "));
  ASSERT_TRUE(KeysThenText("d", "Are you sure you want to delete this record? [Y/N]"));
  SendBytes(*session, "y");
  switch (c.moment) {
    case Moment::JournalAppears:
      ASSERT_TRUE(WatchFor([&] { return JournalPendingIn(dir); }));
      break;
    case Moment::IndexChanged:
      ASSERT_TRUE(
          WatchFor([&] { return FileBytes(dir, "HUE.IDX").substr(38, 39) != before.index.substr(38, 39); }));
      break;
    case Moment::JournalGone:
      ASSERT_TRUE(WatchFor([&] {
        return FileBytes(dir, "HUE.IDX").substr(0, 2) == after.index.substr(0, 2) && !JournalPendingIn(dir);
      }));
      break;
    case Moment::StraceWrite:
    case Moment::StraceFlush:
      break;
  }
  if (!strace) kill(session->pid, SIGKILL);
  const std::optional<int> status = WaitForExit(*session);
  ASSERT_TRUE(status.has_value());
  if (!strace) {
    EXPECT_EQ(*status, 128 + SIGKILL);
  }
  session.reset();

  Start();
  ASSERT_TRUE(KeysThenText("", "(Q) - Quit to DOS"));
  SendBytes(*session, "v");
  ASSERT_TRUE(WaitUntil(*session, [&] {
    return ScreenContains(*session, "Viewing Record 1 of 32767 ") ||
           ScreenContains(*session, "Viewing Record 1 of 32766 ");
  }));
  const bool old = ScreenContains(*session, "Viewing Record 1 of 32767 ");
  // Every call strace stops precedes the journal's idle mark: the delete never finished.
  if (strace) {
    EXPECT_TRUE(old);
  }
  EXPECT_EQ(RowText(*session, 5, 20, 37), old ? "Handle: USER1     " : "Handle: USER2     ");
  EXPECT_FALSE(JournalPendingIn(dir));
  const Listing& expected = old ? before : after;
  EXPECT_TRUE(FileBytes(dir, "HUE.IDX") == expected.index);
  EXPECT_TRUE(FileBytes(dir, "HUE.DAT") == expected.data);
  // Paging back from record 1 shows the last record of whichever listing it is.
  ASSERT_TRUE(KeysThenText("[", old ? "Viewing Record 32767 of 32767 " : "Viewing Record 32766 of 32766 "));
  EXPECT_EQ(RowText(*session, 5, 20, 37), "Handle: USER32767 ");
}

INSTANTIATE_TEST_SUITE_P(E2e, KilledDelete,
                         ::testing::Values(KillCase{"JournalAppears", Moment::JournalAppears},
                                           KillCase{"IndexChanged", Moment::IndexChanged},
                                           KillCase{"JournalGone", Moment::JournalGone},
                                           KillCase{"JournalWrite", Moment::StraceWrite, 1},
                                           KillCase{"IndexWrite", Moment::StraceWrite, 2},
                                           KillCase{"DataWrite", Moment::StraceWrite, 3},
                                           KillCase{"CountWrite", Moment::StraceWrite, 4},
                                           KillCase{"JournalFlush", Moment::StraceFlush, 1},
                                           KillCase{"FirstListingFlush", Moment::StraceFlush, 2},
                                           KillCase{"SecondListingFlush", Moment::StraceFlush, 3}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hued::e2e

// The journal's bytes: a complete journal reads back as written, whatever
// its stage byte says and whatever an older, longer one left behind it; one
// cut short anywhere, or with any other byte changed (its generation
// included), is torn and never played back; so is one that names a file
// outside the listing's directory, and recovery then leaves that file alone.
// The head tells a pending journal from the idle mark and from anything else.

#include "listing/journal.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/listing_support.hpp"
#include "listing/listing_update.hpp"

namespace hued {
namespace {

Journal Sample() {
  Journal journal;
  journal.renames = {{"HUE.IDX", "HUE.IDX.BAK"}};
  journal.creates = {"HUE.IDX"};
  journal.files = {{"HUE.DAT", 74, {{0, {1, 2, 3}}, {37, std::vector<uint8_t>(37, 0x20)}}}};
  journal.generation = 0x00ABCDEF01234567;
  return journal;
}

void ExpectSame(const Journal& a, const Journal& b) {
  ASSERT_EQ(a.renames.size(), b.renames.size());
  EXPECT_EQ(a.renames[0].from, b.renames[0].from);
  EXPECT_EQ(a.renames[0].to, b.renames[0].to);
  EXPECT_EQ(a.creates, b.creates);
  EXPECT_EQ(a.generation, b.generation);
  ASSERT_EQ(a.files.size(), b.files.size());
  EXPECT_EQ(a.files[0].name, b.files[0].name);
  EXPECT_EQ(a.files[0].oldLength, b.files[0].oldLength);
  ASSERT_EQ(a.files[0].ranges.size(), b.files[0].ranges.size());
  for (size_t i = 0; i < a.files[0].ranges.size(); ++i) {
    EXPECT_EQ(a.files[0].ranges[i].offset, b.files[0].ranges[i].offset);
    EXPECT_EQ(a.files[0].ranges[i].bytes, b.files[0].ranges[i].bytes);
  }
}

class JournalStage : public ::testing::TestWithParam<uint8_t> {};

TEST_P(JournalStage, ACompleteJournalReadsBackWhateverItsStage) {
  std::vector<uint8_t> bytes = EncodeJournal(Sample());
  bytes[kJournalStageOffset] = GetParam();
  const std::optional<Journal> read = DecodeJournal(bytes);
  ASSERT_TRUE(read.has_value());
  ExpectSame(*read, Sample());
}

INSTANTIATE_TEST_SUITE_P(Stages, JournalStage, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

TEST(JournalTest, AJournalCutShortAnywhereIsTorn) {
  const std::vector<uint8_t> bytes = EncodeJournal(Sample());
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(DecodeJournal(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)).has_value());
  }
}

// Written over a longer one, a journal leaves the older one's tail behind it.
TEST(JournalTest, BytesBehindItsOwnLengthAreNoPartOfIt) {
  std::vector<uint8_t> longer = EncodeJournal(Sample());
  const size_t length = longer.size();
  longer.insert(longer.end(), {'H', 'U', 'E', 'J', 'N', 'L', 1, 0, 0xFF, 0xFF});
  const std::optional<Journal> read = DecodeJournal(longer);
  ASSERT_TRUE(read.has_value());
  ExpectSame(*read, Sample());
  const JournalHead head = ReadJournalHead(longer.data(), longer.size());
  EXPECT_EQ(head.state, JournalState::Pending);
  EXPECT_EQ(head.length, length);
  EXPECT_EQ(head.generation, Sample().generation);
}

TEST(JournalTest, TheHeadTellsPendingIdleAndAnythingElse) {
  std::vector<uint8_t> bytes = EncodeJournal(Sample());
  const std::array<uint8_t, 8>& mark = IdleJournalMark();
  std::copy(mark.begin(), mark.end(), bytes.begin());
  const JournalHead idle = ReadJournalHead(bytes.data(), bytes.size());
  EXPECT_EQ(idle.state, JournalState::Idle);
  // The generation stays readable under the mark, for the next journal to count on from.
  EXPECT_EQ(idle.generation, Sample().generation);
  EXPECT_FALSE(DecodeJournal(bytes).has_value());
  const std::vector<uint8_t> empty;
  EXPECT_EQ(ReadJournalHead(empty.data(), 0).state, JournalState::Unmarked);
  const std::vector<uint8_t> other{'H', 'U', 'E', 'J', 'N', 'L', 2, 0};
  EXPECT_EQ(ReadJournalHead(other.data(), other.size()).state, JournalState::Unmarked);
}

TEST(JournalTest, AnyChangedByteButTheStageMakesItTorn) {
  const std::vector<uint8_t> bytes = EncodeJournal(Sample());
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (at == static_cast<size_t>(kJournalStageOffset)) continue;
    SCOPED_TRACE(at);
    std::vector<uint8_t> changed = bytes;
    changed[at] ^= 0x01;
    EXPECT_FALSE(DecodeJournal(changed).has_value());
  }
}

// Play-back removes the created files only once the renames have happened,
// so it never removes the old file still under a renamed-away name.
TEST(JournalTest, BeforeItsRenamesACreatedNameIsTheOldFile) {
  const Journal journal = Sample();
  EXPECT_TRUE(CreatesRenamedName(journal));
  EXPECT_TRUE(CreatesToRemove(journal, 0).empty());
  EXPECT_EQ(CreatesToRemove(journal, 1), (std::vector<std::string>{"HUE.IDX"}));
  Journal plain = journal;
  plain.creates = {"HUE.NEW"};
  EXPECT_FALSE(CreatesRenamedName(plain));
  EXPECT_EQ(CreatesToRemove(plain, 0), (std::vector<std::string>{"HUE.NEW"}));
}

struct OutsideName {
  const char* name;
  std::function<void(Journal&, const std::string&)> put;
};

class JournalNamingElsewhere : public ::testing::TestWithParam<OutsideName> {};

TEST_P(JournalNamingElsewhere, IsTornWhereverTheNameStands) {
  for (const std::string name : {"../outside", "/tmp/outside", "sub/HUE.IDX", "..", ".", ""}) {
    SCOPED_TRACE(name);
    Journal journal = Sample();
    GetParam().put(journal, name);
    EXPECT_FALSE(DecodeJournal(EncodeJournal(journal)).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, JournalNamingElsewhere,
    ::testing::Values(OutsideName{"rename_from",
                                  [](Journal& j, const std::string& n) { j.renames[0].from = n; }},
                      OutsideName{"rename_to", [](Journal& j, const std::string& n) { j.renames[0].to = n; }},
                      OutsideName{"create", [](Journal& j, const std::string& n) { j.creates[0] = n; }},
                      OutsideName{"file", [](Journal& j, const std::string& n) { j.files[0].name = n; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalRecovery, LeavesAFileOutsideTheDirectoryAlone) {
  const test::ScratchDir dir;
  const std::string listingDir = dir.PathOf("listing");
  ASSERT_EQ(mkdir(listingDir.c_str(), 0755), 0);
  const test::Bytes outside{'k', 'e', 'e', 'p', ' ', 'm', 'e'};
  test::WriteFileBytes(dir.PathOf("outside"), outside);
  Journal journal;
  journal.files = {{"../outside", 2, {{0, {'X', 'X'}}}}};
  journal.creates = {"../outside"};
  const std::vector<uint8_t> bytes = EncodeJournal(journal);
  test::WriteFileBytes(listingDir + "/HUE.JNL", bytes);

  Listing listing;
  listing.files = PosixFileService(listingDir);
  RecoverListing(listing);
  EXPECT_EQ(test::ReadFileBytes(dir.PathOf("outside")), outside);
  EXPECT_FALSE(test::JournalPendingIn(listingDir));
}

}  // namespace
}  // namespace hued

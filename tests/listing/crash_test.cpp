// Crash simulation: each update is stopped after each of its steps (every
// write, length change, create, rename, removal and flush) in turn, once as
// a killed process (what was written stays) and once as a power cut (what
// was not flushed is lost). Recovery must then give, byte for byte, either
// the listing before the update or the one after it, with no journal
// pending. Backups are the one exception: a wipe rolled back puts the
// listing back but not the older backups its renames had replaced, so a
// backup may be the old one, the new one or gone. Updates run on a fresh
// listing and after an earlier update, whose idle journal the next one
// writes over; a crash that tears that write leaves the old journal's body
// behind the new head, which must never be played back.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kit/crash_files.hpp"
#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"
#include "listing/listing.hpp"
#include "listing/listing_update.hpp"

namespace hued::test {
namespace {

using Directory = std::map<std::string, std::vector<uint8_t>>;

bool IsBackup(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".BAK") == 0;
}

// The listing files alone: without the backups and the journal, which is
// kept between updates and judged by its head.
Directory WithoutBackups(Directory files) {
  std::erase_if(files, [](const auto& entry) { return IsBackup(entry.first) || entry.first == "HUE.JNL"; });
  return files;
}

bool JournalPending(const Directory& files) {
  const auto journal = files.find("HUE.JNL");
  return journal != files.end() && HoldsPendingJournal(journal->second);
}

// The listing files are wholly the old or the new ones; each backup is the
// old one, the new one, or gone.
bool OldOrNew(const Directory& now, const Directory& before, const Directory& after) {
  const Directory listing = WithoutBackups(now);
  if (listing != WithoutBackups(before) && listing != WithoutBackups(after)) return false;
  for (const auto& [name, bytes] : now) {
    if (!IsBackup(name)) continue;
    const auto was = before.find(name);
    const auto will = after.find(name);
    if ((was == before.end() || was->second != bytes) && (will == after.end() || will->second != bytes)) {
      return false;
    }
  }
  return true;
}

struct CrashCase {
  const char* name;
  std::function<void(MemoryDisk&)> prepare;
  std::function<void(Listing&)> update;
};

std::vector<SlotImage> Slots(int32_t records) {
  std::vector<SlotImage> slots;
  for (int32_t i = 0; i < records; ++i) slots.push_back({1 + 37 * i, "H" + std::to_string(i + 1)});
  return slots;
}

std::vector<DataImage> Records(int32_t records) {
  std::vector<DataImage> data;
  for (int32_t i = 0; i < records; ++i) data.push_back({0, "|" + std::to_string(i % 100)});
  return data;
}

void Listing3(MemoryDisk& disk) {
  disk.Put("HUE.IDX", IndexImage(3, Slots(3)));
  disk.Put("HUE.DAT", DataFileImage(Records(3)));
}

// The disk as an earlier update on it left it, done and flushed, its
// journal marked idle; the steps are counted afresh from here.
void AfterAnUpdate(MemoryDisk& disk, const std::function<void(Listing&)>& update) {
  const std::shared_ptr<MemoryDisk> unowned(&disk, [](MemoryDisk*) {});
  Listing earlier = ListingOver(MemoryFiles(unowned));
  update(earlier);
  disk.Restart();
}

void Edit2(Listing& l, const std::string& colorKode) {
  UpdateRecord(l, 2, {"H2", "Yes", 0, colorKode, "01-01-1999"});
}

std::vector<CrashCase> Cases() {
  return {
      {"append", Listing3, [](Listing& l) { AppendRecord(l, "new", "|07"); }},
      {"delete 1 of 3", Listing3, [](Listing& l) { DeleteRecord(l, 1); }},
      {"delete 1 of 32767",
       [](MemoryDisk& disk) {
         disk.Put("HUE.IDX", IndexImage(kMaxRecordCount, Slots(kMaxRecordCount)));
         disk.Put("HUE.DAT", DataFileImage(Records(kMaxRecordCount)));
       },
       [](Listing& l) { DeleteRecord(l, 1); }},
      {"update", Listing3,
       [](Listing& l) {
         UpdateRecord(l, 2, {"NEW", "No", -1, "|09", "01-01-1999"});
       }},
      {"wipe with older backups",
       [](MemoryDisk& disk) {
         Listing3(disk);
         disk.Put("HUE.IDX.BAK", IndexImage(1, Slots(1)));
         disk.Put("HUE.DAT.BAK", DataFileImage(Records(1)));
       },
       [](Listing& l) { WipeListing(l); }},
      // A listing replaced whole, the old one kept as the backups: the new
      // files reuse the names the renames move away.
      {"replace keeping backups", Listing3,
       [](Listing& l) {
         RunListingUpdate(l, [](Listing&) {
           ListingChange change;
           change.renames = {{"HUE.IDX", "HUE.IDX.BAK"}, {"HUE.DAT", "HUE.DAT.BAK"}};
           change.creates = {"HUE.IDX", "HUE.DAT"};
           change.writes = {{"HUE.IDX", 0, IndexImage(1, Slots(1))},
                            {"HUE.DAT", 0, DataFileImage(Records(1))}};
           return change;
         });
       }},
      // Compaction: both files rewritten in place and cut shorter.
      {"rewrite and cut", Listing3,
       [](Listing& l) {
         RunListingUpdate(l, [](Listing&) {
           ListingChange change;
           change.writes = {{"HUE.IDX", 0, IndexImage(1, Slots(1))},
                            {"HUE.DAT", 0, DataFileImage(Records(1))}};
           change.cuts = {{"HUE.IDX", 77}, {"HUE.DAT", 37}};
           return change;
         });
       }},
      {"first entry",
       [](MemoryDisk& disk) {
         disk.Put("HUE.IDX.BAK", IndexImage(3, Slots(3)));
         disk.Put("HUE.DAT.BAK", DataFileImage(Records(3)));
       },
       [](Listing& l) { WriteFirstRecord(l, "abc", "|15|04|07|09"); }},
  };
}

// Updates over the journal an earlier one left: of the same length (the
// same record edited twice), shorter and longer.
std::vector<CrashCase> AfterEarlierCases() {
  return {
      {"update after an update",
       [](MemoryDisk& disk) {
         Listing3(disk);
         AfterAnUpdate(disk, [](Listing& l) { Edit2(l, "|11|11"); });
       },
       [](Listing& l) { Edit2(l, "|12|12"); }},
      {"append after a delete",
       [](MemoryDisk& disk) {
         Listing3(disk);
         AfterAnUpdate(disk, [](Listing& l) { DeleteRecord(l, 1); });
       },
       [](Listing& l) { AppendRecord(l, "new", "|07"); }},
      {"delete after an append",
       [](MemoryDisk& disk) {
         Listing3(disk);
         AfterAnUpdate(disk, [](Listing& l) { AppendRecord(l, "new", "|07"); });
       },
       [](Listing& l) { DeleteRecord(l, 1); }},
      {"wipe after an update",
       [](MemoryDisk& disk) {
         Listing3(disk);
         AfterAnUpdate(disk, [](Listing& l) { Edit2(l, "|11|11"); });
       },
       [](Listing& l) { WipeListing(l); }},
  };
}

std::vector<CrashCase> AllCases() {
  std::vector<CrashCase> all = Cases();
  for (CrashCase& c : AfterEarlierCases()) all.push_back(std::move(c));
  return all;
}

struct DiskRun {
  std::shared_ptr<MemoryDisk> disk = std::make_shared<MemoryDisk>();
  Listing listing = ListingOver(MemoryFiles(disk));
};

void PrintTo(const CrashCase& c, std::ostream* out) {
  *out << c.name;
}

// A test name from a case's name: its blanks become underscores.
std::string Underscored(const std::string& name) {
  std::string text = name;
  for (char& ch : text) {
    if (ch == ' ') ch = '_';
  }
  return text;
}

// A test name from a case and the way its run is stopped.
std::string NameWithStop(const ::testing::TestParamInfo<std::tuple<CrashCase, bool>>& info) {
  return Underscored(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_power_cut" : "_killed");
}

// A case with the way the run is stopped: killed, or by a power cut that
// also loses what was never flushed.
struct CrashAtEveryStep : ::testing::TestWithParam<std::tuple<CrashCase, bool>> {};

TEST_P(CrashAtEveryStep, RecoveryGivesTheOldOrTheNewListing) {
  const auto& [c, powerCut] = GetParam();
  DiskRun clean;
  c.prepare(*clean.disk);
  const Directory before = clean.disk->Snapshot();
  c.update(clean.listing);
  const Directory after = clean.disk->Snapshot();
  const int steps = clean.disk->steps;
  ASSERT_NE(WithoutBackups(before), WithoutBackups(after));
  ASSERT_FALSE(JournalPending(after));
  ASSERT_GT(steps, 3);  // at least the journal, its flush and a change

  for (int stop = 1; stop <= steps; ++stop) {
    SCOPED_TRACE("stopped after step " + std::to_string(stop));
    DiskRun run;
    c.prepare(*run.disk);
    run.disk->stopAfter = stop;
    EXPECT_THROW(c.update(run.listing), CrashStop);
    if (powerCut) PowerCut(*run.disk);
    run.disk->Restart();
    Listing restarted = ListingOver(MemoryFiles(run.disk));
    RecoverListing(restarted);
    const Directory now = run.disk->Snapshot();
    EXPECT_TRUE(OldOrNew(now, before, after)) << "a listing that is neither the old nor the new one";
    EXPECT_FALSE(JournalPending(now));
    // The last step marks the journal idle, which only its flush makes
    // lasting: before that flush a power cut must bring back the old listing.
    if (stop < steps - 1 && powerCut) {
      EXPECT_EQ(WithoutBackups(now), WithoutBackups(before));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Updates, CrashAtEveryStep,
                         ::testing::Combine(::testing::ValuesIn(AllCases()), ::testing::Bool()),
                         NameWithStop);

struct CrashTest : ::testing::TestWithParam<CrashCase> {};

// Recovery that is itself stopped at any step still ends, on the next
// start, with the old listing.
TEST_P(CrashTest, AnInterruptedRecoveryCanBeRunAgain) {
  const CrashCase& c = GetParam();
  DiskRun clean;
  c.prepare(*clean.disk);
  const Directory before = clean.disk->Snapshot();
  c.update(clean.listing);
  const int updateSteps = clean.disk->steps;
  const int stop = updateSteps - 2;  // the changes are made, the journal still there
  DiskRun counting;
  c.prepare(*counting.disk);
  counting.disk->stopAfter = stop;
  EXPECT_THROW(c.update(counting.listing), CrashStop);
  counting.disk->Restart();
  Listing measuring = ListingOver(MemoryFiles(counting.disk));
  RecoverListing(measuring);
  const int recoverySteps = counting.disk->steps;
  ASSERT_EQ(WithoutBackups(counting.disk->Snapshot()), WithoutBackups(before));

  for (int recoveryStop = 1; recoveryStop < recoverySteps; ++recoveryStop) {
    SCOPED_TRACE("recovery stopped after step " + std::to_string(recoveryStop));
    DiskRun run;
    c.prepare(*run.disk);
    run.disk->stopAfter = stop;
    EXPECT_THROW(c.update(run.listing), CrashStop);
    run.disk->Restart();
    run.disk->stopAfter = recoveryStop;
    Listing first = ListingOver(MemoryFiles(run.disk));
    EXPECT_THROW(RecoverListing(first), CrashStop);
    PowerCut(*run.disk);
    run.disk->Restart();
    Listing second = ListingOver(MemoryFiles(run.disk));
    RecoverListing(second);
    EXPECT_EQ(WithoutBackups(run.disk->Snapshot()), WithoutBackups(before));
    EXPECT_FALSE(JournalPending(run.disk->Snapshot()));
  }
}

INSTANTIATE_TEST_SUITE_P(Updates, CrashTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                           return Underscored(info.param.name);
                         });

// The crash comes while the journal is written over the idle one: only the
// first bytes of the write happen (and reach the disk), the rest of the file
// is the earlier journal. The listing was not touched yet, so recovery must
// give it as it was, whatever old journal lies behind the new head.
struct TornJournal : ::testing::TestWithParam<std::tuple<CrashCase, bool>> {};

TEST_P(TornJournal, OverAnEarlierOneIsNeverPlayedBack) {
  const auto& [c, powerCut] = GetParam();
  DiskRun clean;
  c.prepare(*clean.disk);
  const Directory before = clean.disk->Snapshot();
  ASSERT_TRUE(before.count("HUE.JNL"));
  c.update(clean.listing);
  const size_t journalLength = clean.disk->Snapshot().at("HUE.JNL").size();
  // Within the magic, the head, just past it, half of it, all but its last byte.
  for (const size_t keeps : {size_t{4}, size_t{24}, size_t{25}, journalLength / 2, journalLength - 1}) {
    SCOPED_TRACE("the write kept " + std::to_string(keeps) + " bytes");
    DiskRun run;
    c.prepare(*run.disk);
    run.disk->stopAfter = 1;  // the journal's write: the file is there already
    run.disk->tornWriteKeeps = keeps;
    EXPECT_THROW(c.update(run.listing), CrashStop);
    if (powerCut) PowerCut(*run.disk);
    run.disk->Restart();
    Listing restarted = ListingOver(MemoryFiles(run.disk));
    RecoverListing(restarted);
    const Directory now = run.disk->Snapshot();
    EXPECT_EQ(WithoutBackups(now), WithoutBackups(before));
    EXPECT_FALSE(JournalPending(now));
  }
}

INSTANTIATE_TEST_SUITE_P(Updates, TornJournal,
                         ::testing::Combine(::testing::ValuesIn(AfterEarlierCases()), ::testing::Bool()),
                         NameWithStop);

}  // namespace
}  // namespace hued::test

// Crash simulation: each update is stopped after each of its steps (every
// write, length change, create, rename, removal and flush) in turn, once as
// a killed process (what was written stays) and once as a power cut (what
// was not flushed is lost). Recovery must then give, byte for byte, either
// the listing before the update or the one after it, with no journal left.
// Backups are the one exception: a wipe rolled back puts the listing back
// but not the older backups its renames had replaced, so a backup may be
// the old one, the new one or gone.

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

Directory WithoutBackups(Directory files) {
  std::erase_if(files, [](const auto& entry) { return IsBackup(entry.first); });
  return files;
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
  ASSERT_NE(before, after);
  ASSERT_EQ(after.count("HUE.JNL"), 0u);
  ASSERT_GT(steps, 3);  // at least the journal, its flushes and a change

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
    // The last step removes the journal's name, which only its flush makes
    // lasting: before that flush a power cut must bring back the old listing.
    if (stop < steps - 1 && powerCut) {
      EXPECT_EQ(WithoutBackups(now), WithoutBackups(before));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Updates, CrashAtEveryStep,
                         ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Bool()),
                         [](const auto& info) {
                           return Underscored(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_power_cut" : "_killed");
                         });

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
  }
}

INSTANTIATE_TEST_SUITE_P(Updates, CrashTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                           return Underscored(info.param.name);
                         });

}  // namespace
}  // namespace hued::test

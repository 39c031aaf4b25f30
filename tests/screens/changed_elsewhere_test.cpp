// Another copy of the program changes the listing while this one waits for
// a key: the delete and the edit save check the record on screen under the
// lock (its index record and every byte of its data record, not the count),
// and the add checks that both files are still there. A refused command
// writes nothing and says "The listing was changed elsewhere!" on row 16
// from column 23 in blinking light red; one that goes ahead shows the count
// as the listing now has it and the record at its number.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/scripted_terminal.hpp"
#include "listing/listing.hpp"
#include "screen_fixture.hpp"

namespace hued::test {
namespace {

constexpr const char* kChanged = "The listing was changed elsewhere!";

struct ElsewhereCase {
  const char* name;
  int records;
  int16_t on;        // the record on screen
  std::string keys;  // from the viewer up to the key that sets the command going
  int actAtKey;      // the other copy acts just before this key (1-based) is returned
  std::function<void(Listing& other)> other;
  // None when the command is refused; else the count the viewer then shows
  // and the handle of the record on screen.
  std::optional<std::pair<int, std::string>> goesAhead;
};

constexpr std::nullopt_t kRefused = std::nullopt;

void PrintTo(const ElsewhereCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<ElsewhereCase> Cases() {
  const ListingEntry renamed{"ELSEWHERE", "Yes", 0, "|01", "01-01-2001"};
  // Record 2's handle and date as they are, with another ColorKode or Active.
  const ListingEntry recolored{"USER2", "Yes", 0, "|11|11", "01-02-2025"};
  const ListingEntry deactivated{"USER2", "No", -1, "|02|07", "01-02-2025"};
  return {
      {"delete of a record deleted elsewhere", 5, 3, "dy", 2, [](Listing& o) { DeleteRecord(o, 3); },
       kRefused},
      {"delete of the last record when the other copy deleted it first", 2, 2, "dy", 2,
       [](Listing& o) { DeleteRecord(o, 2); }, kRefused},
      {"delete of a record edited elsewhere", 3, 2, "dy", 2,
       [renamed](Listing& o) { UpdateRecord(o, 2, renamed); }, kRefused},
      {"delete of a record whose ColorKode was changed elsewhere", 3, 2, "dy", 2,
       [recolored](Listing& o) { UpdateRecord(o, 2, recolored); }, kRefused},
      {"edit save of a record whose ColorKode was changed elsewhere", 3, 2, "ehnew\rq", 4,
       [recolored](Listing& o) { UpdateRecord(o, 2, recolored); }, kRefused},
      {"edit save of a record made inactive elsewhere", 3, 2, "eaq", 3,
       [deactivated](Listing& o) { UpdateRecord(o, 2, deactivated); }, kRefused},
      {"delete after an add elsewhere", 3, 2, "dy", 2, [](Listing& o) { AppendRecord(o, "more", "|02"); },
       std::pair{3, "USER3"}},
      {"edit save after an add elsewhere", 3, 1, "ehnew\rq", 4,
       [](Listing& o) { AppendRecord(o, "more", "|02"); }, std::pair{4, "NEW"}},
      {"delete after a delete of a later record elsewhere", 3, 1, "dy", 2,
       [](Listing& o) { DeleteRecord(o, 3); }, std::pair{1, "USER2"}},
      {"edit save of a record deleted elsewhere", 5, 3, "ehnew\rq", 4, [](Listing& o) { DeleteRecord(o, 3); },
       kRefused},
      {"edit save after a wipe elsewhere", 3, 1, "ehnew\rq", 4, [](Listing& o) { WipeListing(o); }, kRefused},
      {"edit save after a wipe and a new first entry elsewhere", 3, 1, "ehnew\rq", 4,
       [](Listing& o) {
         WipeListing(o);
         WriteFirstRecord(o, "first", "|03");
       },
       kRefused},
      {"add after a wipe elsewhere", 3, 1, "aynew\r|05\r", 6, [](Listing& o) { WipeListing(o); }, kRefused},
      {"delete of an untouched record after an edit of another one", 3, 2, "dy", 2,
       [renamed](Listing& o) { UpdateRecord(o, 3, renamed); }, std::pair{2, "ELSEWHERE"}},
  };
}

struct ChangedElsewhereTest : ScreenFixture, ::testing::WithParamInterface<ElsewhereCase> {};

TEST_P(ChangedElsewhereTest, RefusesWithItsMessageAndWritesNothing) {
  const ElsewhereCase& c = GetParam();
  WriteListing(ImageOf(NumberedEntries(c.records)));
  editor.CurrentRecord = c.on;
  TypeKeys(term, c.keys);
  Listing other = ScratchListing(dir);
  int keys = 0;
  auto innerRead = con.device.readInput;
  con.device.readInput = [&](int timeoutMs) {
    InputEvent input = innerRead(timeoutMs);
    if (input.kind == InputKind::Key && ++keys == c.actAtKey) c.other(other);
    return input;
  };
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  CloseListing(editor.listing);
  const auto snapshot = [&](const char* name) { return Exists(name) ? FileBytes(name) : Bytes{}; };
  if (c.goesAhead) {
    const auto& [count, handle] = *c.goesAhead;
    EXPECT_NE(RowText(Shown(), 16, 23, 56), kChanged);
    EXPECT_EQ(RowText(Shown(), 3),
              RowOf({{30, "Viewing Record " + std::to_string(c.on) + " of " + std::to_string(count) + " "}}));
    EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: " + handle}}));
    return;
  }
  EXPECT_EQ(RowText(Shown(), 16, 23, 56), kChanged);
  ExpectRunColor(Shown(), 16, 23, 56, 28);

  // Nothing of this copy's command reached the files: they are what the
  // other copy left, as the same change made alone leaves them.
  const Bytes index = snapshot("HUE.IDX");
  const Bytes data = snapshot("HUE.DAT");
  ScratchDir alone;
  WriteListingFiles(alone, NumberedEntries(c.records));
  Listing only = ScratchListing(alone);
  c.other(only);
  EXPECT_EQ(index, FileExists(alone.PathOf("HUE.IDX")) ? ReadFileBytes(alone.PathOf("HUE.IDX")) : Bytes{});
  EXPECT_EQ(data, FileExists(alone.PathOf("HUE.DAT")) ? ReadFileBytes(alone.PathOf("HUE.DAT")) : Bytes{});
}

INSTANTIATE_TEST_SUITE_P(OtherCopy, ChangedElsewhereTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ElsewhereCase>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name)) name += ch == ' ' ? '_' : ch;
                           return name;
                         });

}  // namespace
}  // namespace hued::test

// The record viewer: its screen, the file accesses of every drawing,
// navigation with wrap-around, command keys in either case, and the message
// screens that send the operator back to the main menu without changing a
// file.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/pc_keys.hpp"
#include "screen_fixture.hpp"
#include "support/named_cases.hpp"
#include "support/screen_picture.hpp"

namespace hued::test {
namespace {

using test::PrintTo;
using ViewerTest = ScreenFixture;

// Three records that differ in handle, in the number of colour codes (four, one, two), in the
// active flag and in date, so a drawing that mixed up records or fields would not match. A stored
// flag of 0 is shown as "Yes" and -1 as "No".
const std::vector<EntryImage> kThree{
    {"ALICE", "|15|04|07|09", 0, "12-20-2026"},
    {"BOB", "|12", -1, "11-02-2025"},
    {"CAROL", "|10|11", 0, "10-31-2024"},
};

// Record 1 of kThree on a screen cleared in 7 on 0. The preview gives the
// letters of the sentence 15, 4, 7, 9 in turn; a blank takes the colour of
// the letter before it, so the one after "users" is a blank in 7.
constexpr std::string_view kAliceShown = R"(
│ 1:45 PM │                                                       │ 12-22-2026 │
3bbbbbbbb33                                                       33bbbbbbbbbb33
└─────────┘                       HUE Editor                      └────────────┘
33333333333                       bbbbbbbbbb                      33333333333333
                             Viewing Record 1 of 3
                             bbbbbbbbbbbbbb333bb333


                   Handle: ALICE
                   bbbbbbbb33333
                   Active: Yes
                   bbbbbbbb333
                   ColorKode: |15|04|07|09
                   bbbbbbbbbbb333333333333
                   Last Changed: 12-20-2026
                   bbbbbbbbbbbbbb3333333333


                   This is what this users ColorKode would look like
                   f4799f4479f4479f4479f47 9f479f4799f479ff479ff479f


         ([) - Back a record                     (]) - Forward a record
         3b33119999999999999                     3b33119999999999999999
         (A) - Add a record                      (D) - Delete this record
         3b3311999999999999                      3b3311999999999999999999
         (E) - Edit this record                  (Q) - Quit to the main menu
         3b33119999999999999999                  3b3311999999999999999999999
)";

// No key is scripted, so the run stops at the viewer's first wait. CurrentRecord is not set here
// either, so the picture also depends on a new editor starting on record 1.
TEST_F(ViewerTest, DrawsTheRecordItsPreviewAndTheLegend) {
  WriteListing(ImageOf(kThree));
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_TRUE(ShowsPicture(Shown(), kWholeScreen, kAliceShown));
  // Waiting with both listing files open.
  EXPECT_TRUE(listing.index.has_value());
  EXPECT_TRUE(listing.data.has_value());
  // Drawing a record must leave both files as they were, byte for byte.
  ExpectFiles(ImageOf(kThree));
}

struct ActiveCase {
  const char* name;
  int16_t stored;
  const char* shown;
};

// ScreenFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
struct ViewerActiveFlag : ScreenFixture, ::testing::WithParamInterface<ActiveCase> {};

TEST_P(ViewerActiveFlag, ShowsTheActiveFlagAsStored) {
  const ActiveCase& c = GetParam();
  WriteListing(ImageOf({{"BOB", "|12", c.stored, kToday}}));
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(RowText(Shown(), 6), RowOf({{20, std::string("Active: ") + c.shown}}));
  // The entry keeps the number that was read; "Yes" and "No" exist only on the screen.
  EXPECT_EQ(editor.entry.ActiveValue, c.stored);
}

// Only 0 and -1 have words. 5 and -2 show that other values appear as plain numbers instead of
// counting as "No", and 32767 is the largest value the 16-bit field can hold.
INSTANTIATE_TEST_SUITE_P(StoredValues, ViewerActiveFlag,
                         ::testing::Values(ActiveCase{"Zero", 0, "Yes"}, ActiveCase{"MinusOne", -1, "No"},
                                           ActiveCase{"Five", 5, "5"}, ActiveCase{"MinusTwo", -2, "-2"},
                                           ActiveCase{"Largest", 32767, "32767"}),
                         ByName{});

// Record numbers count from 1: `start` is where the viewer begins and `shown` is where it must
// stand once `keys` are used up.
struct NavigationCase {
  int count;
  int16_t start;
  const char* keys;
  int shown;
};

// "Of5From2_BackBack": five records, starting on record 2, keys "[[".
std::string NameOf(const NavigationCase& c) {
  std::string name = "Of" + std::to_string(c.count) + "From" + std::to_string(c.start) + "_";
  for (const char* k = c.keys; *k != '\0'; ++k) {
    // A key that is neither bracket becomes "Other", so {5, 3, "x", 3} is named "Of5From3_Other".
    // Test names must be unique within a suite, so two cases that differ only in such a key would
    // clash.
    name += *k == '[' ? "Back" : *k == ']' ? "Forward" : "Other";
  }
  return name;
}

// GoogleTest finds this overload through the parameter's namespace and prints the readable name in
// a failure, not the raw bytes of the struct.
void PrintTo(const NavigationCase& c, std::ostream* out) {
  *out << NameOf(c);
}

struct ViewerNavigation : ScreenFixture, ::testing::WithParamInterface<NavigationCase> {};

// Moving past either end carries on at the other. From record 2 of 5, "[[" goes to 1 and then 5;
// from 4 of 5, "]]]" goes to 5, 1 and 2. A single record leads back to itself.
TEST_P(ViewerNavigation, WrapsAroundTheEnds) {
  const NavigationCase& c = GetParam();
  const std::vector<EntryImage> records = NumberedEntries(c.count);
  WriteListing(ImageOf(records));
  // ShowViewer begins on the record the editor holds, so the start can be set directly; coming in
  // through the main menu would put it back to 1.
  editor.CurrentRecord = c.start;
  TypeKeys(term, c.keys);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(editor.CurrentRecord, c.shown);
  // RowOf fills the rest of the row with blanks, so the space at the end compares equal to that
  // padding.
  const std::string line =
      "Viewing Record " + std::to_string(c.shown) + " of " + std::to_string(c.count) + " ";
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, line}}));
  // Records count from 1 on the screen and from 0 in the vector, hence the - 1. Checking the
  // handle as well proves that the record itself was loaded and not just the number changed.
  EXPECT_EQ(RowText(Shown(), 5),
            RowOf({{20, "Handle: " + records[static_cast<size_t>(c.shown - 1)].handle}}));
  ExpectFiles(ImageOf(records));
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewerNavigation,
                         ::testing::Values(NavigationCase{1, 1, "[", 1}, NavigationCase{1, 1, "]", 1},
                                           NavigationCase{1, 1, "[]][", 1}, NavigationCase{5, 5, "]", 1},
                                           NavigationCase{5, 1, "[", 5}, NavigationCase{5, 1, "]]", 3},
                                           NavigationCase{5, 1, "[[", 4}, NavigationCase{5, 2, "[[", 5},
                                           NavigationCase{5, 4, "]]]", 2}, NavigationCase{5, 3, "x", 3},
                                           NavigationCase{3, 3, "]", 1}, NavigationCase{3, 2, "]]]", 2},
                                           NavigationCase{3, 1, "[[", 2}, NavigationCase{8, 1, "[", 8},
                                           NavigationCase{8, 8, "]", 1}),
                         [](const auto& info) { return NameOf(info.param); });

// `text` must stand on screen row `row` from column `col`, both counted from 1, once `keys` have
// been taken.
struct CommandCase {
  const char* name;
  const char* keys;
  int row;
  int col;
  const char* text;
};

struct ViewerCommand : ScreenFixture, ::testing::WithParamInterface<CommandCase> {};

TEST_P(ViewerCommand, CommandKeysActInEitherCase) {
  const CommandCase& c = GetParam();
  WriteListing(ImageOf(kThree));
  TypeKeys(term, c.keys);
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // RowText takes its last column inclusively: the 23 characters of "(Q) - Save your changes" from
  // column 16 end at 38. The length is counted in bytes, which equals columns only while the texts
  // are plain ASCII.
  const int length = static_cast<int>(std::string(c.text).size());
  EXPECT_EQ(RowText(Shown(), c.row, c.col, c.col + length - 1), c.text);
}

// Add and delete are followed only as far as their question. The script ends there with no answer
// given, so no record is added or deleted.
INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerCommand,
    ::testing::Values(
        CommandCase{"AddLower", "a", 16, 17, "Are you sure you want to add a record? [Y/N]"},
        CommandCase{"AddUpper", "A", 16, 17, "Are you sure you want to add a record? [Y/N]"},
        CommandCase{"DeleteLower", "d", 16, 15, "Are you sure you want to delete this record? [Y/N]"},
        CommandCase{"DeleteUpper", "D", 16, 15, "Are you sure you want to delete this record? [Y/N]"},
        CommandCase{"EditLower", "e", 9, 16, "(Q) - Save your changes"},
        CommandCase{"EditUpper", "E", 9, 16, "(Q) - Save your changes"}),
    ByName{});

struct ViewerQuit : ScreenFixture, ::testing::WithParamInterface<const char*> {};

// A move and a key without a command come first, so quitting is tried after the viewer has redrawn
// and not only on its first wait.
TEST_P(ViewerQuit, QuitInEitherCaseReturnsToTheMainMenu) {
  WriteListing(ImageOf(kThree));
  TypeKeys(term, std::string("]x") + GetParam());
  // False means that ShowViewer returned by itself. The empty input checked next shows that it did
  // not return before the quit key was taken.
  EXPECT_FALSE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_TRUE(term.input.empty());
  ExpectFiles(ImageOf(kThree));
}

// The parameter is a const char*, so it is made a std::string to compare the characters; == on the
// pointers would compare addresses.
INSTANTIATE_TEST_SUITE_P(Keys, ViewerQuit, ::testing::Values("q", "Q"),
                         [](const auto& info) { return std::string(info.param) == "q" ? "Lower" : "Upper"; });

// Starting on the middle record of three lets a wrong move in either direction show up, as record
// 1 or 3. The blank row 16 shows that no question or prompt was opened.
TEST_F(ViewerTest, KeysWithoutACharacterOnlyRedraw) {
  WriteListing(ImageOf(kThree));
  editor.CurrentRecord = 2;
  for (unsigned char scan : {key::kF11, key::kUp, key::kLeft, key::kDel}) TypeKey(term, key::Extended(scan));
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(editor.CurrentRecord, 2);
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 2 of 3 "}}));
  EXPECT_EQ(RowText(Shown(), 16), RowOf({}));
  ExpectFiles(ImageOf(kThree));
}

// The number is brought down to the count, 7 to 3, and written back to CurrentRecord, so later
// moves start from a record that exists.
TEST_F(ViewerTest, ARecordBeyondAShrunkenListingShowsTheLastOne) {
  WriteListing(ImageOf(kThree));
  editor.CurrentRecord = 7;
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_EQ(editor.CurrentRecord, 3);
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 3 of 3 "}}));
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: CAROL"}}));
}

// The message screens: cleared in 7 on 0, the message in blinking light red
// (s) at row 10, column 31, the panels, and nothing else.
constexpr std::string_view kIndexNotFound = R"(
│ 1:45 PM │                                                       │ 12-22-2026 │
3bbbbbbbb33                                                       33bbbbbbbbbb33
└─────────┘                                                       └────────────┘
33333333333                                                       33333333333333














                              HUE.IDX NOT FOUND!
                              ssssssssssssssssss
)";

constexpr std::string_view kDataNotFound = R"(
│ 1:45 PM │                                                       │ 12-22-2026 │
3bbbbbbbb33                                                       33bbbbbbbbbb33
└─────────┘                                                       └────────────┘
33333333333                                                       33333333333333














                              HUE.DAT NOT FOUND!
                              ssssssssssssssssss
)";

// Shown when both files are there but the stored count is below 1. The message starts at column 31
// like the shorter ones and is not centred anew.
constexpr std::string_view kIndexDamaged = R"(
│ 1:45 PM │                                                       │ 12-22-2026 │
3bbbbbbbb33                                                       33bbbbbbbbbb33
└─────────┘                                                       └────────────┘
33333333333                                                       33333333333333














                              HUE.IDX IS DAMAGED!
                              sssssssssssssssssss
)";

// `count` is the record count stored in the index, whatever number of records really follows it;
// `writeIndex` and `writeData` say which files exist at all.
struct MessageCase {
  const char* name;
  bool writeIndex;
  bool writeData;
  int16_t count;
  std::string_view picture;
};

struct ViewerMessage : ScreenFixture, ::testing::WithParamInterface<MessageCase> {};

// One key acknowledges the message and returns to the menu.
TEST_P(ViewerMessage, MissingOrDamagedListingSendsBackToTheMenuChangingNothing) {
  const MessageCase& c = GetParam();
  // The three records are the same in every case, so with a count of 0 or -1 the count alone is
  // what is wrong with the listing.
  const ListingImage image = ImageOf(c.count, kThree);
  if (c.writeIndex) WriteFile(kIndexFileName, image.index);
  if (c.writeData) WriteFile(kDataFileName, image.data);

  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  EXPECT_TRUE(ShowsPicture(Shown(), kWholeScreen, c.picture));

  TypeKeys(term, "d");  // acknowledges the message; never reaches a delete
  // The viewer is entered afresh, shows the message again and returns on the "d". Had the key
  // reached the viewer's commands, the delete question would be waiting and the result would be
  // true.
  EXPECT_FALSE(RunUntilScriptEnds([&] { ShowViewer(editor); }));
  // A file that was missing must still be missing, so looking for it must not create it.
  EXPECT_EQ(Exists(kIndexFileName), c.writeIndex);
  EXPECT_EQ(Exists(kDataFileName), c.writeData);
  if (c.writeIndex) {
    EXPECT_EQ(FileBytes(kIndexFileName), image.index);
  }
  if (c.writeData) {
    EXPECT_EQ(FileBytes(kDataFileName), image.data);
  }
}

// With both files gone the index is the one reported, as it is looked for first. The counts cover
// the value just below the smallest valid one, -1, and the lowest a 16-bit number can hold.
INSTANTIATE_TEST_SUITE_P(Listings, ViewerMessage,
                         ::testing::Values(MessageCase{"NoIndexFile", false, true, 3, kIndexNotFound},
                                           MessageCase{"NoDataFile", true, false, 3, kDataNotFound},
                                           MessageCase{"NoFiles", false, false, 3, kIndexNotFound},
                                           MessageCase{"Count0", true, true, 0, kIndexDamaged},
                                           MessageCase{"CountMinus1", true, true, -1, kIndexDamaged},
                                           MessageCase{"CountMinus32768", true, true, -32768, kIndexDamaged}),
                         ByName{});

// The first visit moves on to record 3 before "q"; the second "v" must show record 1 again and not
// the place that was left.
TEST_F(ViewerTest, EnteredFromTheMainMenuItAlwaysStartsOnRecord1) {
  WriteListing(ImageOf(NumberedEntries(5)));
  TypeKeys(term, "v]]qv");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  EXPECT_EQ(RowText(Shown(), 3), RowOf({{30, "Viewing Record 1 of 5 "}}));
  EXPECT_EQ(RowText(Shown(), 5), RowOf({{20, "Handle: USER1"}}));
}

TEST_F(ViewerTest, ADataFileDeletedWhileInTheMainMenuIsReportedAndNotRecreated) {
  const ListingImage image = ImageOf(NumberedEntries(3));
  WriteListing(image);
  // "v" opens the viewer, "]" moves on, "q" leaves, "V" meets the missing file and "x"
  // acknowledges the message.
  TypeKeys(term, "v]qVx");
  // The data file goes away once the viewer has been left with "q".
  auto innerRead = con.device.readInput;
  // The file is removed while the "q" is being handed over, so the drawing asked for by "V" is the
  // first to find it gone. The earlier function is kept in innerRead, as a call through con.device
  // here would call this lambda again.
  con.device.readInput = [&](int timeoutMs) {
    InputEvent input = innerRead(timeoutMs);
    if (IsKey(input, CharKey('q'))) RemoveFile(kDataFileName);
    return input;
  };
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  // Back in the main menu after the message was acknowledged.
  EXPECT_EQ(RowText(Shown(), 2, 36, 44), "Main Menu");
  EXPECT_FALSE(Exists(kDataFileName));
  EXPECT_EQ(FileBytes(kIndexFileName), image.index);

  term.input.clear();
  TypeKeys(term, "v");
  ASSERT_TRUE(RunUntilScriptEnds([&] { RunMainMenu(editor); }));
  // A second visit gives the same message, so the first one left no empty data file behind to be
  // taken for a listing.
  ExpectScreen(Shown(), {{1, PanelRow1()}, {2, PanelRow2()}, {10, RowOf({{31, "HUE.DAT NOT FOUND!"}})}});
  EXPECT_FALSE(Exists(kDataFileName));
}

// Every drawing probes both files, closes the listing, opens both files and
// reads the count and then the record, in that order.
struct FileEvent {
  std::string what;  // "open", "close", "read"
  std::string name;
  // Filled in for reads only; opens and closes leave both at 0.
  int64_t offset = 0;
  size_t size = 0;
};

// The events stay shared with the service, which outlives the test body
// until the fixture closes the listing.
using FileEvents = std::shared_ptr<std::vector<FileEvent>>;

// Wraps a file service so that opens, closes and reads are noted before or as they are passed on.
// The other calls are copied from `inner` unchanged and leave no event.
FileService RecordingService(FileService inner, const FileEvents& events) {
  // Closes and reads receive only a handle, so the name is remembered at the open. The map is
  // shared because each lambda holds its own captures, and all three must see the same names.
  auto names = std::make_shared<std::map<FileHandle, std::string>>();
  FileService recording = inner;
  recording.open = [inner, names, events](const std::string& name, OpenMode mode) {
    const OpenResult result = inner.open(name, mode);
    // A failed open gives no handle to remember, but it is still recorded as an event, so a search
    // for an absent file can be seen too.
    if (result.error == 0) (*names)[result.handle] = name;
    events->push_back({"open", name});
    return result;
  };
  recording.close = [inner, names, events](FileHandle file) {
    events->push_back({"close", (*names)[file]});
    return inner.close(file);
  };
  recording.read = [inner, names, events](FileHandle file, int64_t offset, uint8_t* into, size_t size) {
    events->push_back({"read", (*names)[file], offset, size});
    return inner.read(file, offset, into, size);
  };
  return recording;
}

std::vector<std::string> OpensAndCloses(const std::vector<FileEvent>& events) {
  std::vector<std::string> seen;
  for (const FileEvent& e : events) {
    // The journal is left out because its opens and closes would shift the fixed positions the
    // test checks.
    if (e.what != "read" && e.name != "HUE.JNL") seen.push_back(e.what + " " + e.name);
  }
  return seen;
}

TEST_F(ViewerTest, EveryDrawingProbesClosesOpensAndReadsInOrder) {
  WriteListing(ImageOf(kThree));
  const FileEvents recorded = std::make_shared<std::vector<FileEvent>>();
  // The argument is copied from the current service before the assignment replaces it, so the
  // recorder passes calls to the original and not to itself.
  listing.files = RecordingService(listing.files, recorded);
  std::vector<FileEvent>& events = *recorded;
  TypeKeys(term, "]");
  editor.CurrentRecord = 1;
  // The first drawing leaves the listing open; follow the second one.
  bool firstWaitSeen = false;
  auto innerRead = con.device.readInput;
  // The first request for input comes when the first drawing is complete. Clearing the events
  // then, and only once, leaves those of the drawing caused by "]", which moves from record 1 to
  // 2.
  con.device.readInput = [&](int timeoutMs) {
    if (!firstWaitSeen) {
      firstWaitSeen = true;
      events.clear();
    }
    return innerRead(timeoutMs);
  };
  ASSERT_TRUE(RunUntilScriptEnds([&] { ShowViewer(editor); }));

  // Before anything else the drawing looks for a journal to play back.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].what + " " + events[0].name, "open HUE.JNL");
  std::vector<std::string> opensAndCloses = OpensAndCloses(events);
  // Two probes of an open and a close each, two closes of the old listing and two opens make 8. It
  // is an ASSERT because the lines below index up to 7.
  ASSERT_EQ(opensAndCloses.size(), 8u);
  // The two probes, each on a file of its own.
  EXPECT_EQ(opensAndCloses[0], "open HUE.IDX");
  EXPECT_EQ(opensAndCloses[1], "close HUE.IDX");
  EXPECT_EQ(opensAndCloses[2], "open HUE.DAT");
  EXPECT_EQ(opensAndCloses[3], "close HUE.DAT");
  // The listing left open by the first drawing, in either order.
  std::vector<std::string> closes{opensAndCloses[4], opensAndCloses[5]};
  // Sorting removes the order of the two closes from the comparison, as either order is allowed.
  std::sort(closes.begin(), closes.end());
  EXPECT_EQ(closes, (std::vector<std::string>{"close HUE.DAT", "close HUE.IDX"}));
  EXPECT_EQ(opensAndCloses[6], "open HUE.IDX");
  EXPECT_EQ(opensAndCloses[7], "open HUE.DAT");

  // After the last open: the count, index record 2, its data record.
  std::vector<std::string> readsAfterOpening;
  size_t opens = 0;
  for (const FileEvent& e : events) {
    if (e.what == "open" && e.name != "HUE.JNL") ++opens;
    // The fourth open, not counting the journal, is that of the data file after two probes and the
    // index, so reads are gathered only once the whole listing is open.
    if (opens == 4 && e.what == "read") {
      readsAfterOpening.push_back(e.name + " " + std::to_string(e.offset) + "+" + std::to_string(e.size));
    }
  }
  // Each text is name, offset and size. The count is the first 2 bytes of the index. Index records
  // of 39 bytes start at offset 38, so record 2 is at 38 + 39 = 77. Its data has DataPos 1 + 37 =
  // 38, counted from 1, which is offset 37.
  EXPECT_EQ(readsAfterOpening, (std::vector<std::string>{"HUE.IDX 0+2", "HUE.IDX 77+39", "HUE.DAT 37+37"}));
}

}  // namespace
}  // namespace hued::test

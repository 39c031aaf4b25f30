// The record layouts byte by byte: little-endian numbers whatever the host,
// texts cut or blank-padded to their widths, and unpacking that keeps every
// stored byte.

#include "listing/records.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/ascii.hpp"
#include "support/named_cases.hpp"

namespace hued {
namespace {

// Checks how the two kinds of record are packed into fixed-size byte arrays and unpacked again,
// and the text helpers used around that. An index record is 4 bytes of DataPos and 35 of Handle; a
// data record is 2 bytes of Active, 25 of ColorKode and 10 of LastChanged, 37 in all. Unpacking
// hands back each text at full width with its padding, so trimming is a separate step through
// TrimBlanks.
TEST(IndexRecordLayout, DataPosIsLittleEndianAndHandleIsBlankPadded) {
  const auto bytes = PackIndexRecord(IndexRecord{0x01020304, "ABC"});
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[1], 0x03);
  EXPECT_EQ(bytes[2], 0x02);
  EXPECT_EQ(bytes[3], 0x01);
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.end()), "ABC" + std::string(32, ' '));
}

// In two's complement -2 is FE FF FF FF, so byte 3 shows the sign filling the upper bytes.
TEST(IndexRecordLayout, NegativeDataPosRoundTrips) {
  const auto bytes = PackIndexRecord(IndexRecord{-2, ""});
  EXPECT_EQ(bytes[0], 0xFE);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(UnpackIndexRecord(bytes).DataPos, -2);
}

// Unpacking neither trims nor stops at a NUL: the leading blank and the 33 NUL bytes come back as
// part of the 35 characters.
TEST(IndexRecordLayout, UnpackKeepsEveryHandleByte) {
  std::array<uint8_t, kIndexRecordSize> bytes{};
  bytes[0] = 38;
  bytes[4] = ' ';
  bytes[5] = 'X';
  const IndexRecord record = UnpackIndexRecord(bytes);
  EXPECT_EQ(record.DataPos, 38);
  EXPECT_EQ(record.Handle, std::string(" X") + std::string(33, '\0'));
}

TEST(DataRecordLayout, FieldsAtTheirOffsets) {
  const auto bytes = PackDataRecord(DataRecord{-1, "|15|04", "12-22-2026"});
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 27), "|15|04" + std::string(19, ' '));
  EXPECT_EQ(std::string(bytes.begin() + 27, bytes.end()), "12-22-2026");
  const DataRecord back = UnpackDataRecord(bytes);
  EXPECT_EQ(back.Active, -1);
  // A text does not round-trip to what was passed in: the 6 characters come back with 19 blanks of
  // padding.
  EXPECT_EQ(back.ColorKode, "|15|04" + std::string(19, ' '));
  EXPECT_EQ(back.LastChanged, "12-22-2026");
}

// Uncut, 30 characters starting at byte 2 would reach byte 31 and run into LastChanged, which
// begins at byte 27.
TEST(DataRecordLayout, LongTextsAreCutToTheirFields) {
  const auto bytes = PackDataRecord(DataRecord{0, std::string(30, 'k'), "12-22-2026-extra"});
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 27), std::string(25, 'k'));
  EXPECT_EQ(std::string(bytes.begin() + 27, bytes.end()), "12-22-2026");
}

TEST(FitField, HandlesOfThirtyFiveAndThirtySixCharacters) {
  const std::string exact(35, 'h');
  EXPECT_EQ(FitField(exact, kHandleWidth), exact);
  EXPECT_EQ(FitField(exact + "Z", kHandleWidth), exact);
  EXPECT_EQ(FitField("", 3), "   ");
}

struct TrimCase {
  std::string stored;
  std::string shown;
};

void PrintTo(const TrimCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.stored);
}

struct TrimBlanksOf : ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimBlanksOf, TrimsOnlyTheBlankCharacter) {
  EXPECT_EQ(TrimBlanks(GetParam().stored), GetParam().shown);
}

// The length 5 is given because a std::string made from a bare literal ends at its first NUL. NUL
// and tab count as text, so blanks next to them lie inside the text and stay.
INSTANTIATE_TEST_SUITE_P(Texts, TrimBlanksOf,
                         ::testing::Values(TrimCase{"  ABC   ", "ABC"}, TrimCase{"A B  ", "A B"},
                                           TrimCase{"     ", ""}, TrimCase{"", ""},
                                           TrimCase{std::string("ABC\0\0", 5), std::string("ABC\0\0", 5)},
                                           TrimCase{std::string("\0 X \t", 5), std::string("\0 X \t", 5)}),
                         [](const auto& info) { return test::TestNameSpelling(info.param.stored); });

// '@' and '`' come just before 'A' and 'a', and '{' just after 'z', so a letter range that is off
// by one fails here.
TEST(AsciiUpper, ChangesAsciiLettersOnly) {
  EXPECT_EQ(AsciiUpper("abc xyz{}@`"), "ABC XYZ{}@`");
  EXPECT_EQ(AsciiUpper("\x84\xE1\x81q"), "\x84\xE1\x81Q");
}

}  // namespace
}  // namespace hued

// The CSV reader and writer: RFC 4180 quoting, line breaks inside quotes
// with the line numbers kept, and the faults it refuses.

#include "cli/csv.hpp"

#include <gtest/gtest.h>

namespace hued {

// Checks ReadCsv against a table of texts and CsvLine against exact bytes, then sends one row
// through both. This comparison and the printer below stay outside the unnamed namespace, beside
// CsvRow, so that googletest finds them by the argument's namespace when it compares vectors of
// rows.
inline bool operator==(const CsvRow& a, const CsvRow& b) {
  return a.line == b.line && a.fields == b.fields;
}
// The brackets make empty fields and blanks at the edges visible in a failure message.
inline void PrintTo(const CsvRow& row, std::ostream* os) {
  *os << "line " << row.line << ":";
  for (const std::string& f : row.fields) *os << " [" << f << "]";
}

namespace {

using Fields = std::vector<std::string>;

struct ReadCase {
  const char* name;
  std::string text;
  std::vector<CsvRow> rows;
  // Empty when the text is expected to be read; otherwise the rows are not compared.
  std::string error;
  int errorLine = 0;
};

class CsvReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReadCases, GivesTheRowsWithTheirLines) {
  const ReadCase& c = GetParam();
  const CsvReading reading = ReadCsv(c.text);
  EXPECT_EQ(reading.error, c.error);
  EXPECT_EQ(reading.errorLine, c.errorLine);
  if (c.error.empty()) {
    EXPECT_EQ(reading.rows, c.rows);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CsvReadCases,
    ::testing::Values(
        ReadCase{"crlf", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}, "", 0},
        ReadCase{"lf_and_no_last_end", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}, "", 0},
        ReadCase{"empty_fields", ",,\r\n", {{1, {"", "", ""}}}, "", 0},
        ReadCase{"quoted_comma", "\"a,b\",c\r\n", {{1, {"a,b", "c"}}}, "", 0},
        ReadCase{"doubled_quote", "\"say \"\"hi\"\"\",x\r\n", {{1, {"say \"hi\"", "x"}}}, "", 0},
        ReadCase{"empty_quoted", "\"\",x\r\n", {{1, {"", "x"}}}, "", 0},
        ReadCase{"line_break_inside",
                 "h\r\n\"one\r\ntwo\"\r\nthree\r\n",
                 {{1, {"h"}}, {2, {"one\r\ntwo"}}, {4, {"three"}}},
                 "",
                 0},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBFh,a\r\n", {{1, {"h", "a"}}}, "", 0},
        ReadCase{"empty_lines_skipped", "a\r\n\r\n\nb\r\n", {{1, {"a"}}, {4, {"b"}}}, "", 0},
        ReadCase{"blanks_kept", " a , b \r\n", {{1, {" a ", " b "}}}, "", 0},
        ReadCase{"unclosed_quote", "h\r\n\"abc\r\ndef\r\n", {}, "a quoted field is not closed", 2},
        ReadCase{"quote_inside_plain",
                 "h\r\nab\"c\r\n",
                 {},
                 "a quote inside a field that does not start with one",
                 2},
        ReadCase{"text_after_quote", "h\r\n\"ab\"c,d\r\n", {}, "text after a closing quote", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvLine, QuotesOnlyWhereNeededAndEndsWithCrLf) {
  EXPECT_EQ(CsvLine({"ABC", "Yes", "|15|04", "12-22-2026"}), "ABC,Yes,|15|04,12-22-2026\r\n");
  // A comma, a quote or a line feed calls for quotes; the empty last field is written bare.
  EXPECT_EQ(CsvLine({"a,b", "say \"hi\"", "x\ny", ""}), "\"a,b\",\"say \"\"hi\"\"\",\"x\ny\",\r\n");
  EXPECT_EQ(CsvLine({" lead"}), " lead\r\n");
}

TEST(CsvLine, WhatItWritesReadsBackTheSame) {
  // Holds a lone quote and a bare CR LF, the fields likeliest to be split or lost on the way back.
  const Fields fields = {"a,b", "\"", "\r\n", "", "plain", "\xE2\x98\xBA"};
  const CsvReading reading = ReadCsv(CsvLine(fields));
  ASSERT_EQ(reading.error, "");
  ASSERT_EQ(reading.rows.size(), 1u);
  EXPECT_EQ(reading.rows[0].fields, fields);
}

}  // namespace
}  // namespace hued

// Comma-separated values as RFC 4180 has them: fields separated by commas,
// records ended by CRLF, a field in double quotes when it holds a comma, a
// quote, a CR or an LF, with each quote inside doubled. The reader also takes
// LF alone as a line end, a UTF-8 byte-order mark at the start, a last line
// without a line end, and skips lines that are wholly empty.

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hued {

// One record and the line of the file it starts on (1-based).
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

struct CsvReading {
  std::vector<CsvRow> rows;
  std::string error;  // empty when the whole text was read
  int errorLine = 0;
};

CsvReading ReadCsv(std::string_view text);

// The fields as one record, CRLF included.
std::string CsvLine(const std::vector<std::string>& fields);
// Whether a field must be written in double quotes.
bool CsvFieldNeedsQuotes(std::string_view field);

}  // namespace hued

// The CSV reader is one pass over the text with the line number kept, so a
// quoted field that runs over several lines still names the line its record
// starts on. A quote inside an unquoted field, or text after a closing quote,
// is refused rather than guessed at.

#include "cli/csv.hpp"

namespace hued {

namespace {

// ReadCsv drops a leading byte-order mark, then steps over empty lines and hands every other line
// to CsvScanner::Row, which picks QuotedField or PlainField by the first character of each field.
// The field methods stop on the delimiter without consuming it, and Row moves past it. All of them
// share `at` and `line`, and a false return means `reading` already holds the error. CsvLine goes
// the other way, from fields to one record.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct CsvScanner {
  std::string_view text;
  size_t at = 0;
  int line = 1;
  CsvReading reading;

  bool AtEnd() const { return at >= text.size(); }
  // Reads text[at] unguarded, so AtEnd must be ruled out first. A CR without an LF after it is no
  // line end and stays in the field as data.
  bool AtLineEnd() const {
    return text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
  }
  void SkipLineEnd() {
    at += text[at] == '\r' ? 2 : 1;
    ++line;
  }
  bool Fail(const std::string& why, int onLine) {
    reading.error = why;
    reading.errorLine = onLine;
    return false;
  }

  bool QuotedField(std::string& field) {
    const int startLine = line;
    ++at;  // the opening quote
    while (true) {
      if (AtEnd()) return Fail("a quoted field is not closed", startLine);
      const char c = text[at];
      if (c == '"') {
        // A doubled quote stands for one: "a""b" gives a"b. This must be tested before the quote
        // is taken as the closing one.
        if (at + 1 < text.size() && text[at + 1] == '"') {
          field += '"';
          at += 2;
          continue;
        }
        ++at;
        if (!AtEnd() && text[at] != ',' && !AtLineEnd()) return Fail("text after a closing quote", line);
        return true;
      }
      if (c == '\n') ++line;
      field += c;
      ++at;
    }
  }

  bool PlainField(std::string& field) {
    while (!AtEnd() && text[at] != ',' && !AtLineEnd()) {
      if (text[at] == '"') return Fail("a quote inside a field that does not start with one", line);
      field += text[at++];
    }
    return true;
  }

  bool Row() {
    CsvRow row{.line = line, .fields = {}};
    while (true) {
      std::string field;
      // At the end of the text this takes PlainField, which returns an empty field, so a last line
      // of "a," still gives two fields.
      const bool ok = !AtEnd() && text[at] == '"' ? QuotedField(field) : PlainField(field);
      if (!ok) return false;
      row.fields.push_back(std::move(field));
      if (AtEnd()) break;
      if (text[at] == ',') {
        ++at;
        continue;
      }
      SkipLineEnd();
      break;
    }
    reading.rows.push_back(std::move(row));
    return true;
  }
};

}  // namespace

CsvReading ReadCsv(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CsvScanner scanner{.text = text, .at = 0, .line = 1, .reading = {}};
  while (!scanner.AtEnd()) {
    if (scanner.AtLineEnd()) {
      scanner.SkipLineEnd();
      continue;
    }
    // The rows read before the failing record stay in `reading` beside the error.
    if (!scanner.Row()) break;
  }
  return std::move(scanner.reading);
}

bool CsvFieldNeedsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    if (!CsvFieldNeedsQuotes(fields[i])) {
      line += fields[i];
      continue;
    }
    line += '"';
    for (const char c : fields[i]) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

}  // namespace hued

// Pictures of screen regions: glyph rows, colour rows, background rows where
// a background shows, and the comparison that names the first difference.

#include "support/screen_picture.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/cp437.hpp"

namespace hued::test {
namespace {

// Prints a region of cells as lines of text and compares them with a drawing. LinesOf builds the
// labelled lines; PictureOf joins them, while ShowsPicture compares them one by one with the
// drawing, which Picture first brings into the same form. Both sides lose trailing blanks and
// empty last lines by the same rules, so a change to the trimming of one side needs the same
// change on the other.
constexpr std::string_view kColorDigits = "0123456789abcdefghijklmnopqrstuv";

struct PictureLine {
  std::string what;  // "row 5 glyphs", "row 5 colours", "row 5 backgrounds"
  std::string text;
};

std::string WithoutTrailingBlanks(std::string text) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Blink adds 16, so a Foreground() of 0 to 15 gives an index of 0 to 31, within the 32 digits of
// kColorDigits.
int ForegroundOf(const Cell& cell) {
  return cell.attr.Foreground() + (cell.attr.Blink() ? 16 : 0);
}

std::vector<PictureLine> LinesOf(const CellGrid& grid, const Region& region) {
  std::vector<PictureLine> lines;
  for (int row = region.top; row <= region.bottom; ++row) {
    std::string glyphs;
    std::string colors;
    std::string backgrounds;
    bool backgroundShows = false;
    for (int col = region.left; col <= region.right; ++col) {
      const Cell& cell = grid.At(row, col);
      glyphs += static_cast<char>(cell.ch);
      // Blink counts here as well: a blinking blank in colour 7 is 23, not 7, and shows the digit
      // n. The background does not count, as it has a line of its own.
      const bool untouched = cell.ch == ' ' && ForegroundOf(cell) == region.clearedIn;
      colors += untouched ? ' ' : kColorDigits[static_cast<size_t>(ForegroundOf(cell))];
      const int background = cell.attr.Background();
      backgrounds += background == 0 ? ' ' : static_cast<char>('0' + background);
      backgroundShows = backgroundShows || background != 0;
    }
    const std::string name = "row " + std::to_string(row);
    lines.push_back({name + " glyphs", WithoutTrailingBlanks(Cp437ToUtf8(glyphs))});
    lines.push_back({name + " colours", WithoutTrailingBlanks(colors)});
    if (backgroundShows) lines.push_back({name + " backgrounds", WithoutTrailingBlanks(backgrounds)});
  }
  while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further line break, find gives npos and min turns that into the end of the text;
    // start then passes size() and the loop ends. So "a\n" gives "a" and an empty line, and an
    // empty text gives one empty line.
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// Columns of a UTF-8 line up to byte `bytes`: one per character.
size_t ColumnsIn(std::string_view line, size_t bytes) {
  size_t columns = 0;
  for (size_t i = 0; i < std::min(bytes, line.size()); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so only the others count as columns.
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

}  // namespace

std::string PictureOf(const CellGrid& grid, const Region& region) {
  std::string picture;
  for (const PictureLine& line : LinesOf(grid, region)) picture += line.text + '\n';
  return picture;
}

std::string Picture(std::string_view drawn) {
  std::vector<std::string> lines = SplitLines(drawn);
  // Stripped before the checks below, so that a last line of mere indentation is empty by then and
  // gets dropped.
  for (std::string& line : lines) line = WithoutTrailingBlanks(line);
  // The line break after the raw string's opening; at the end, the blank
  // rows at the bottom of the region and the indentation before its close.
  if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return Joined(lines);
}

::testing::AssertionResult ShowsPicture(const CellGrid& grid, const Region& region, std::string_view drawn) {
  const std::vector<PictureLine> shown = LinesOf(grid, region);
  const std::vector<std::string> expected = SplitLines(Picture(drawn));
  std::vector<std::string> actual;
  for (const PictureLine& line : shown) actual.push_back(line.text);
  actual.emplace_back();  // as SplitLines leaves after the last line break
  if (actual == expected) return ::testing::AssertionSuccess();

  size_t line = 0;
  while (line < actual.size() && line < expected.size() && actual[line] == expected[line]) ++line;
  // A side that has run out of lines counts as empty; the const reference keeps the temporary
  // string alive.
  const std::string& got = line < actual.size() ? actual[line] : std::string();
  const std::string& want = line < expected.size() ? expected[line] : std::string();
  size_t byte = 0;
  while (byte < got.size() && byte < want.size() && got[byte] == want[byte]) ++byte;
  // actual has one entry more than shown, so a drawing that goes on after matching all shown lines
  // differs past the end of shown, where there is no label to take.
  const std::string where =
      line < shown.size() ? shown[line].what : "after row " + std::to_string(region.bottom);

  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "rows " << region.top << "-" << region.bottom << ", columns " << region.left << "-"
          << region.right << " (a blank in colour " << region.clearedIn << " has no colour digit)\n"
          << "first difference on picture line " << line + 1 << " (" << where << "), column "
          << region.left + static_cast<int>(ColumnsIn(got, byte)) << "\n"
          << "expected:\n"
          << Picture(drawn) << "shown:\n"
          << PictureOf(grid, region);
  return failure;
}

}  // namespace hued::test

// Building the list. The column widths are measured in characters: every
// code page 437 byte is one character on the terminal, whatever the length
// of its UTF-8 form, so widths are counted on the bytes before conversion.

#include "base/ascii.hpp"
#include "cli/list_lines.hpp"

#include <algorithm>
#include <array>

#include "base/cp437.hpp"
#include "listing/records.hpp"
#include "preview/color_codes.hpp"

namespace hued {

namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kReset = "\x1b[0m";

struct Widths {
  size_t number = 0;
  size_t handle = 0;
  size_t active = 0;
  size_t date = 0;
};

Widths WidthsOf(const std::vector<ShownRecord>& records) {
  Widths w;
  for (const ShownRecord& r : records) {
    w.number = std::max(w.number, std::to_string(r.number).size());
    w.handle = std::max(w.handle, r.Handle.size());
    w.active = std::max(w.active, ActiveTextOf(r.ActiveValue).size());
    w.date = std::max(w.date, r.LastChanged.size());
  }
  return w;
}

void Pad(std::string& line, size_t shown, size_t width) {
  if (shown < width) line.append(width - shown, ' ');
}

std::string LineOf(const ShownRecord& r, const Widths& w, bool color) {
  std::string line;
  const std::string number = std::to_string(r.number);
  Pad(line, number.size(), w.number);
  line += number;
  line += kGap;
  line += color ? ColoredText(r.Handle, r.ColorKode) : Cp437ToUtf8(r.Handle);
  Pad(line, r.Handle.size(), w.handle);
  line += kGap;
  const std::string active = ActiveTextOf(r.ActiveValue);
  line += active;
  Pad(line, active.size(), w.active);
  line += kGap;
  line += Cp437ToUtf8(r.LastChanged);
  Pad(line, r.LastChanged.size(), w.date);
  line += kGap;
  line += Cp437ToUtf8(r.ColorKode);
  // An empty last column leaves no blanks at the end of the line.
  line.erase(line.find_last_not_of(' ') + 1);
  line += '\n';
  return line;
}

}  // namespace

bool PassesFilter(const ShownRecord& record, const ListFilter& filter) {
  if (filter.activeOnly && record.ActiveValue != 0) return false;
  if (filter.inactiveOnly && record.ActiveValue != -1) return false;
  if (filter.handlePart) {
    return AsciiUpper(record.Handle).find(AsciiUpper(*filter.handlePart)) != std::string::npos;
  }
  return true;
}

std::string ListLines(const std::vector<ShownRecord>& records, bool color) {
  const Widths widths = WidthsOf(records);
  std::string out;
  out.reserve(records.size() * 80);
  for (const ShownRecord& r : records) out += LineOf(r, widths, color);
  return out;
}

std::string SgrOf(int color) {
  // PC colours 0-7 in ANSI order: black, blue, green, cyan, red, magenta, brown, grey.
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = color & 7;
  const bool bright = (color & 8) != 0;
  const bool blink = color >= 16;
  return "\x1b[0;" + std::string(blink ? "5;" : "") + std::to_string((bright ? 90 : 30) + kAnsi[base]) + "m";
}

std::string ColoredText(std::string_view text, std::string_view colorKode) {
  const std::vector<int> colors = PreviewColors(colorKode, text);
  std::string out;
  int current = kColorUnchanged;
  for (size_t at = 0; at < text.size(); ++at) {
    if (colors[at] != current) {
      current = colors[at];
      out += SgrOf(current);
    }
    AppendUtf8(out, kCp437Glyphs[static_cast<unsigned char>(text[at])]);
  }
  if (current != kColorUnchanged) out += kReset;
  return out;
}

}  // namespace hued

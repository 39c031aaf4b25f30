// Building the list. The column widths are measured in characters: every
// code page 437 byte is one character on the terminal, whatever the length
// of its UTF-8 form, so widths are counted on the bytes before conversion.

#include "cli/list_lines.hpp"

#include <algorithm>
#include <array>

#include "base/ascii.hpp"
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

void AppendGlyph(std::string& out, char byte) {
  // Printable ASCII is its own glyph; only the rest needs the table.
  if (byte >= 0x20 && byte < 0x7F) {
    out += byte;
  } else {
    AppendUtf8(out, kCp437Glyphs[static_cast<unsigned char>(byte)]);
  }
}

void AppendGlyphs(std::string& out, std::string_view bytes) {
  for (const char b : bytes) AppendGlyph(out, b);
}

const std::string& SgrFor(int color) {
  static const std::array<std::string, 32> kTable = [] {
    std::array<std::string, 32> table;
    for (int c = 0; c < 32; ++c) table[static_cast<size_t>(c)] = SgrOf(c);
    return table;
  }();
  return kTable[static_cast<size_t>(color & 31)];
}

void AppendColored(std::string& out, std::string_view text, std::string_view colorKode) {
  const std::vector<int> colors = PreviewColors(colorKode, text);
  int current = kColorUnchanged;
  for (size_t at = 0; at < text.size(); ++at) {
    if (colors[at] != current) {
      current = colors[at];
      out += SgrFor(current);
    }
    AppendGlyph(out, text[at]);
  }
  if (current != kColorUnchanged) out += kReset;
}

void AppendLine(std::string& out, const ShownRecord& r, const Widths& w, bool color) {
  const size_t start = out.size();
  const std::string number = std::to_string(r.number);
  Pad(out, number.size(), w.number);
  out += number;
  out += kGap;
  if (color) {
    AppendColored(out, r.Handle, r.ColorKode);
  } else {
    AppendGlyphs(out, r.Handle);
  }
  Pad(out, r.Handle.size(), w.handle);
  out += kGap;
  const std::string active = ActiveTextOf(r.ActiveValue);
  out += active;
  Pad(out, active.size(), w.active);
  out += kGap;
  AppendGlyphs(out, r.LastChanged);
  Pad(out, r.LastChanged.size(), w.date);
  out += kGap;
  AppendGlyphs(out, r.ColorKode);
  // An empty last column leaves no blanks at the end of the line.
  const size_t end = out.find_last_not_of(' ');
  out.resize(end == std::string::npos || end < start ? start : end + 1);
  out += '\n';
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
  out.reserve(records.size() * (color ? 160 : 96));
  for (const ShownRecord& r : records) AppendLine(out, r, widths, color);
  return out;
}

std::string SgrOf(int color) {
  // PC colors 0-7 in ANSI order: black, blue, green, cyan, red, magenta, brown, grey.
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = color & 7;
  const bool bright = (color & 8) != 0;
  const bool blink = color >= 16;
  return "\x1b[0;" + std::string(blink ? "5;" : "") + std::to_string((bright ? 90 : 30) + kAnsi[base]) + "m";
}

std::string ColoredText(std::string_view text, std::string_view colorKode) {
  std::string out;
  AppendColored(out, text, colorKode);
  return out;
}

}  // namespace hued

// PC attributes as curses pairs and attributes. The pair of foreground f on
// background b is 1 + b * 16 + f with sixteen colours, and b * 8 + (f ^ 7)
// with eight, which makes grey on black pair 0 there.

#include "terminal/curses_colours.hpp"

namespace hued {

namespace {

// curses COLOR_BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE for PC 0-7.
constexpr int kCursesOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColourDepth ColourDepthOf(int colours, int pairs) {
  if (colours >= 16 && pairs >= PairsNeeded(ColourDepth::Sixteen)) return ColourDepth::Sixteen;
  if (colours >= 8 && pairs >= PairsNeeded(ColourDepth::Eight)) return ColourDepth::Eight;
  return ColourDepth::None;
}

int CursesColourOf(int pcColour, ColourDepth depth) {
  const int dark = kCursesOfPc[pcColour & 7];
  return (depth == ColourDepth::Sixteen && (pcColour & 8)) ? dark + 8 : dark;
}

CellLook LookOf(Attribute attr, ColourDepth depth) {
  CellLook look;
  const int fg = attr.Foreground();
  const int bg = attr.Background();
  look.blink = attr.Blink();
  look.foreground = CursesColourOf(fg, depth);
  look.background = CursesColourOf(bg, depth);
  switch (depth) {
    case ColourDepth::Sixteen:
      look.pair = 1 + bg * 16 + fg;
      break;
    case ColourDepth::Eight:
      look.pair = bg * 8 + ((fg & 7) ^ 7);
      look.bold = (fg & 8) != 0;
      break;
    case ColourDepth::None:
      look.bold = (fg & 8) != 0;
      look.reverse = bg != 0;
      break;
  }
  return look;
}

int PairsNeeded(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Sixteen:
      return 129;
    case ColourDepth::Eight:
      return 64;
    case ColourDepth::None:
      return 0;
  }
  return 0;
}

}  // namespace hued

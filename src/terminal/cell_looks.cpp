// PC attributes as curses pairs and attributes. The pair of foreground f on
// background b is 1 + b * 16 + f with sixteen colours, and b * 8 + (f ^ 7)
// with eight, which makes grey on black pair 0 there.

#include "terminal/cell_looks.hpp"

namespace hued {

namespace {

// curses COLOR_BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE for PC 0-7.
constexpr int kCursesOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColorDepth ColorDepthOf(int colours, int pairs) {
  if (colours >= 16 && pairs >= PairsNeeded(ColorDepth::Sixteen)) return ColorDepth::Sixteen;
  if (colours >= 8 && pairs >= PairsNeeded(ColorDepth::Eight)) return ColorDepth::Eight;
  return ColorDepth::None;
}

int CursesColorOf(int pcColor, ColorDepth depth) {
  const int dark = kCursesOfPc[pcColor & 7];
  return (depth == ColorDepth::Sixteen && (pcColor & 8)) ? dark + 8 : dark;
}

CellLook LookOf(Attribute attr, ColorDepth depth) {
  CellLook look;
  const int fg = attr.Foreground();
  const int bg = attr.Background();
  look.blink = attr.Blink();
  look.foreground = CursesColorOf(fg, depth);
  look.background = CursesColorOf(bg, depth);
  switch (depth) {
    case ColorDepth::Sixteen:
      look.pair = 1 + bg * 16 + fg;
      break;
    case ColorDepth::Eight:
      look.pair = bg * 8 + ((fg & 7) ^ 7);
      look.bold = (fg & 8) != 0;
      break;
    case ColorDepth::None:
      look.bold = (fg & 8) != 0;
      look.reverse = bg != 0;
      break;
  }
  return look;
}

int PairsNeeded(ColorDepth depth) {
  switch (depth) {
    case ColorDepth::Sixteen:
      return 129;
    case ColorDepth::Eight:
      return 64;
    case ColorDepth::None:
      return 0;
  }
  return 0;
}

}  // namespace hued

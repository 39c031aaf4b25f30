// How a PC text attribute is shown with curses colours. PC colour numbers are
// not curses numbers (PC 1 is blue, curses 1 is red), so every colour goes
// through CursesColorOf. Colors 8-15 are real bright colours where the
// terminal has sixteen, else the dark colour in bold. With sixteen colours
// every attribute has a pair of its own from 1 on: returning to pair 0 makes
// curses send a full attribute reset, which a recoloured preview would pay
// for on every grey character. Eight colours must fit 64 pairs, so there
// pair 0, which curses cannot redefine, is exactly grey on black.

#pragma once

#include "console/cell_grid.hpp"

namespace hued {

enum class ColorDepth { Sixteen, Eight, None };

// The depth to use on a terminal with `colours` colours and `pairs` pairs
// (has_colors() false: pass 0 colours).
ColorDepth ColorDepthOf(int colours, int pairs);

// The curses colour number of PC colour 0-15 at this depth.
int CursesColorOf(int pcColor, ColorDepth depth);

struct CellLook {
  int pair = 0;  // 0 at depth None
  int foreground = 7;
  int background = 0;  // curses colour numbers of the pair
  bool bold = false;
  bool blink = false;
  bool reverse = false;  // only at depth None, for a coloured background
};

CellLook LookOf(Attribute attr, ColorDepth depth);

// The number of pairs LookOf uses at this depth (pairs 0 to this minus 1).
int PairsNeeded(ColorDepth depth);

}  // namespace hued

// The 80x25 screen as the program sees it: one cell per position holding a
// code page 437 byte and a PC text attribute. This grid is the truth of what
// is on screen; a terminal device only shows it. Rows and columns are 1-based.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hued {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// A PC text attribute: bit 7 blink, bits 4-6 background 0-7, bits 0-3
// foreground 0-15.
struct Attribute {
  uint8_t bits = 0x07;

  constexpr int Foreground() const { return bits & 0x0F; }
  constexpr int Background() const { return (bits >> 4) & 0x07; }
  constexpr bool Blink() const { return (bits & 0x80) != 0; }
  constexpr bool operator==(const Attribute&) const = default;
};

// Foreground 16-31 is n - 16 blinking; background 8-15 is shown as n - 8.
constexpr Attribute MakeAttribute(int fg, int bg) {
  return Attribute{static_cast<uint8_t>(((fg & 16) ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15))};
}

struct Cell {
  uint8_t ch = ' ';
  Attribute attr;

  constexpr bool operator==(const Cell&) const = default;
};

struct Position {
  int row = 1;
  int col = 1;

  constexpr bool operator==(const Position&) const = default;
};

struct CellGrid {
  std::array<Cell, kScreenRows * kScreenCols> cells{};

  Cell& At(int row, int col) { return cells[static_cast<size_t>((row - 1) * kScreenCols + (col - 1))]; }
  const Cell& At(int row, int col) const {
    return cells[static_cast<size_t>((row - 1) * kScreenCols + (col - 1))];
  }
  bool operator==(const CellGrid&) const = default;
};

}  // namespace hued

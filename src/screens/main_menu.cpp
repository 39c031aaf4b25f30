// The main menu, its dispatch and the closing line. Every menu entry clears
// the screen in the current colours and draws the title box, the banner, the
// three choices and the heading in this order, because each print leaves its
// colours set for the next one; then the clock panel runs until a key comes.
// CurrentRecord is 1 after every key, so the viewer always opens on record 1.
// Box and shade characters are code page 437 bytes.

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/key_wait.hpp"
#include "screens/editor.hpp"

namespace hued {

namespace {

constexpr std::string_view kTopLeft = "\xDA";      // ┌
constexpr std::string_view kTopRight = "\xBF";     // ┐
constexpr std::string_view kBottomLeft = "\xC0";   // └
constexpr std::string_view kBottomRight = "\xD9";  // ┘
constexpr char kHorizontal = '\xC4';               // ─
constexpr std::string_view kVertical = "\xB3";     // │

constexpr int kFrameLeft = 13;
constexpr int kFrameRight = 69;
constexpr int kFrameInnerWidth = 55;

std::string FrameEdge(std::string_view left, std::string_view right) {
  return std::string(left) + std::string(kFrameInnerWidth, kHorizontal) + std::string(right);
}

void DrawFrame(Console& con) {
  SetColor(con, 15);
  MoveTo(con, 10, kFrameLeft);
  PrintText(con, FrameEdge(kTopLeft, kTopRight), true);
  for (int row = 11; row <= 13; ++row) {
    MoveTo(con, row, kFrameLeft);
    PrintText(con, kVertical);
    MoveTo(con, row, kFrameRight);
    PrintText(con, kVertical);
  }
  MoveTo(con, 14, kFrameLeft);
  PrintText(con, FrameEdge(kBottomLeft, kBottomRight));
}

// Shades from light to dark around the text: ░▒▓ three times and ░▒▓█ on
// the way in, the same mirrored on the way out.
void DrawBannerLine(Console& con, int row, int col, std::string_view text) {
  MoveTo(con, row, col);
  SetColor(con, 1);
  PrintText(con, "\xB0\xB1\xB2");  // ░▒▓
  SetColor(con, 9, 1);
  PrintText(con, "\xB0\xB1\xB2");
  SetColor(con, 3, 1);
  PrintText(con, "\xB0\xB1\xB2");
  SetColor(con, 11, 3);
  PrintText(con, "\xB0\xB1\xB2\xDB");  // ░▒▓█
  SetColor(con, 15, 0);
  PrintText(con, text);
  SetColor(con, 11, 3);
  PrintText(con, "\xDB\xB2\xB1\xB0");  // █▓▒░
  SetColor(con, 3, 1);
  PrintText(con, "\xB2\xB1\xB0");  // ▓▒░
  SetColor(con, 9, 1);
  PrintText(con, "\xB2\xB1\xB0");
  SetColor(con, 1, 0);
  PrintText(con, "\xB2\xB1\xB0");
}

void DrawMenuLine(Console& con, int row, int col, std::string_view keyLetter, std::string_view description) {
  MoveTo(con, row, col);
  SetColor(con, 3);
  PrintText(con, "(");
  SetColor(con, 11);
  PrintText(con, keyLetter);
  SetColor(con, 3);
  PrintText(con, ")");
  SetColor(con, 1);
  PrintText(con, " - ");
  SetColor(con, 9);
  PrintText(con, description, true);
}

struct ClosingPiece {
  std::string_view text;
  int color;
};

// Together: Thanks for using KoVARN0Th!!! (the "0" is the digit zero).
constexpr ClosingPiece kClosingPieces[] = {
    {"T", 11}, {"hanks ", 3}, {"f", 11},   {"or ", 3}, {"u", 11}, {"sing ", 3},
    {"K", 7},  {"o", 15},     {"VARN", 7}, {"0", 10},  {"Th", 7}, {"!!!", 15},
};

void PrintClosingLine(Console& con) {
  ClearScreen(con);
  for (const ClosingPiece& piece : kClosingPieces) {
    SetColor(con, piece.color);
    PrintText(con, piece.text);
  }
  PrintText(con, "", true);
}

// ASCII A-Z lowered; every other byte, the zero byte of a two-character
// key text included, stays as it is.
std::string LowerCased(std::string key) {
  for (char& ch : key) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return key;
}

}  // namespace

std::string ShowMainMenu(Editor& editor) {
  Console& con = editor.console;
  ClearScreen(con);
  DrawFrame(con);
  DrawBannerLine(con, 11, 20, " HUED Version 1.0 ");
  DrawBannerLine(con, 12, 15, " Hued Handle Color Manager ");
  DrawBannerLine(con, 13, 20, " By Brindlemoore  ");
  DrawMenuLine(con, 9, 27, "V", "Edit the HUE listing");
  DrawMenuLine(con, 15, 12, "W", "Wipe the old HUE listing and create a new HUE listing");
  DrawMenuLine(con, 23, 32, "Q", "Quit to DOS");
  MoveTo(con, 2, 36);
  SetColor(con, 15);
  PrintText(con, "Main Menu");
  return LowerCased(WaitKey(con));
}

void RunProgram(Editor& editor) {
  for (;;) {
    const std::string key = ShowMainMenu(editor);
    editor.CurrentRecord = 1;
    if (key == "v") {
      ShowViewer(editor);
    } else if (key == "w") {
      WipeAndCreate(editor);
    } else if (key == "q") {
      PrintClosingLine(editor.console);
      return;
    }
  }
}

}  // namespace hued

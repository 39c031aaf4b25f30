// The editor screens' shared state: the console they draw on, the listing
// they edit, the record the viewer shows and the working entry.

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/errors.hpp"
#include "console/console.hpp"
#include "listing/listing.hpp"

namespace hued {

// A new editor starts as the program does: on record 1, nothing read yet.
struct Editor {
  Editor(Console& console, Listing& listing) : console(console), listing(listing) {}

  Console& console;
  Listing& listing;
  int16_t CurrentRecord = 1;
  ListingEntry entry;
  // The count the viewer read when it last drew the screen.
  int16_t RecordCount = 0;
  // The text of the viewer's last search, for "n"; empty before the first.
  std::string lastFind;
  // Set once the first main menu is drawn: keys typed before it reached the
  // screen are discarded.
  bool menuShown = false;
  // The record on screen as the viewer read it, checked again under the
  // lock before a delete or an edit save writes anything.
  std::optional<DrawnRecord> drawn;
};

// The whole program: main menu loop until Quit, which prints the closing line.
void RunMainMenu(Editor& editor);
// Draws the main menu (and, the first time, discards keys typed before it).
void DrawMainMenu(Editor& editor);
// Draws the main menu and returns the key pressed as its key text,
// lower-cased.
std::string ShowMainMenu(Editor& editor);
void ShowViewer(Editor& editor);
void AddCommand(Editor& editor);
void DeleteCommand(Editor& editor);
void EditScreen(Editor& editor);
void WipeAndCreate(Editor& editor);

// Runs the program and turns a failing service into the fatal report.
// Returns the exit status: 0 after Quit, 1 after a fatal report or break.
int RunHued(Console& console, Listing& listing);
// The same, keeping the failure that the fatal report was made for, so that
// the exit can say which file failed and why once the terminal is restored.
int RunHued(Console& console, Listing& listing, std::optional<ServiceFailure>& reported);

}  // namespace hued

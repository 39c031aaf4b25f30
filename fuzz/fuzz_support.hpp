// What both fuzz targets share: a terminal device that plays a key script
// and shows nothing, a clock moved on by the waits that time out, and the
// scratch directory of a fuzzing process, whose two listing files are
// removed between runs (cheaper than a directory per run). A waiting read
// with the script used up ends the run by throwing
// ProgramExit{kScriptEnded}, so no run outlasts its input.

#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/terminal_device.hpp"
#include "listing/listing.hpp"

namespace hued::fuzz {

inline constexpr int kScriptEnded = 99;

// An empty key text in `keys` is one wait that times out.
struct KeyScript {
  std::deque<std::string> keys;
  LocalTime time{2026, 12, 22, 13, 45, 0, 0};
  int emptyPolls = 0;  // polls in a row that found the script used up
};

TerminalDevice ScriptDevice(KeyScript& script);
Clock ScriptClock(KeyScript& script);
Console ScriptConsole(KeyScript& script);

// A new empty directory under $TMPDIR (or /tmp); a failure aborts.
std::string MakeScratchDirectory();
// Removes both listing files from `directory`, if present.
void ClearScratch(const std::string& directory);
void RemoveScratch(const std::string& directory);
void WriteScratchFile(const std::string& directory, const std::string& name, const uint8_t* bytes,
                      size_t size);

// Runs the whole program on the script with the listing files of
// `directory`; returns its exit status (kScriptEnded when the script ran out).
int RunScript(KeyScript& script, const std::string& directory);

}  // namespace hued::fuzz

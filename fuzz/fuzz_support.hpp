// What both fuzz targets share, on the test kit: the scripted terminal set
// up for fuzzing (its clock follows the waits that time out, nothing shown is
// kept, and a program that keeps polling a used-up script is ended), and the
// scratch directory of a fuzzing process, whose two listing files are
// removed between runs (cheaper than a directory per run). A waiting read
// with the script used up ends the run with kScriptEnded, so no run outlasts
// its input.

#pragma once

#include <cstdint>
#include <string>

#include "kit/listing_support.hpp"
#include "kit/scripted_terminal.hpp"

namespace hued::fuzz {

using test::kScriptEnded;
using KeyScript = test::ScriptedTerminal;

// A script for one run; an event of kind None in it is one wait that times out.
KeyScript NewKeyScript();

// A new empty directory under $TMPDIR (or /tmp); a failure throws, which aborts.
using test::MakeScratchDirectory;
// Removes both listing files from `directory`, if present.
void ClearScratch(const std::string& directory);
void RemoveScratch(const std::string& directory);
void WriteScratchFile(const std::string& directory, const std::string& name, const uint8_t* bytes,
                      size_t size);

// Runs the whole program on the script with the listing files of
// `directory`; returns its exit status (kScriptEnded when the script ran out).
int RunScript(KeyScript& script, const std::string& directory);

}  // namespace hued::fuzz

// Running one command of the command line over the listing of the current
// directory. Everything a command touches besides the listing comes through
// CommandIo, so tests run every command in-process with captured output;
// `main` hands in the standard streams (StandardCommandIo).
//
// Exit statuses: 0 done; 1 refused or failed, with one line on standard
// error saying why (nothing was written then); "check" also gives 1 when it
// found a problem and 2 when a listing file is missing or cannot be read.

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.hpp"
#include "listing/listing.hpp"

namespace hued {

struct CommandIo {
  // Standard output; false when the text could not be written.
  std::function<bool(std::string_view text)> out;
  std::function<void(std::string_view text)> err;
  // The whole of a named file, "-" for standard input; nullopt with `why`.
  std::function<std::optional<std::string>(const std::string& name, std::string& why)> readInput;
  // Creates or replaces a file with exactly `text`; false with `why`.
  std::function<bool(const std::string& name, std::string_view text, std::string& why)> writeOutput;
  bool outIsTerminal = false;
  bool noColor = false;  // NO_COLOR is set
};

// Standard input, output and error, and files of the current directory.
CommandIo StandardCommandIo();

int RunCommand(const CommandRequest& request, Listing& listing, CommandIo& io);

}  // namespace hued

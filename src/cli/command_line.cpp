// Reading the command line and the texts it prints. The usage text names
// the files and keys an operator needs before starting the program; the
// manual page has the rest.

#include "cli/command_line.hpp"

namespace hued {

namespace {

constexpr std::string_view kUsageHint = "Try 'hued --help'.\n";

std::string Refusal(std::string_view arg) {
  const std::string what = arg.starts_with("-") ? "unrecognised option" : "unexpected argument";
  return "hued: " + what + " '" + std::string(arg) + "'\n" + std::string(kUsageHint);
}

}  // namespace

CommandLineChoice ReadCommandLine(const std::vector<std::string_view>& args) {
  if (args.empty()) return {CommandLineAction::RunEditor, {}};
  if (args.size() == 1 && args[0] == "--help") return {CommandLineAction::ShowHelp, {}};
  if (args.size() == 1 && args[0] == "--version") return {CommandLineAction::ShowVersion, {}};
  // "--help extra" names the extra argument, not the option that was fine.
  const bool firstKnown = args[0] == "--help" || args[0] == "--version";
  return {CommandLineAction::Refuse, Refusal(firstKnown ? args[1] : args[0])};
}

std::string UsageText() {
  return "Usage: hued [--help | --version]\n"
         "\n"
         "Full-screen editor of a listing of users' ColorKodes (such as |15|04|07|09).\n"
         "It edits the files HUE.IDX and HUE.DAT in the current directory and needs\n"
         "a terminal of at least 80x24.\n"
         "\n"
         "Main menu:  V  view and edit the listing\n"
         "            W  wipe the listing and create a new one (no confirmation)\n"
         "            Q  quit\n"
         "Viewer:     [  back a record            ]  forward a record\n"
         "            A  add a record             D  delete this record\n"
         "            E  edit this record         Q  back to the main menu\n"
         "            Home, End  first, last      PgUp, PgDn  10 back, 10 forward\n"
         "            G  go to a record number    /  find a handle    N  find again\n"
         "Editing:    H  handle   A  active flag   C  ColorKode   L  last-changed date\n"
         "            Q  save the changes\n"
         "Also:       ? or F1 lists the keys (menu, viewer); Ctrl+Z suspends\n"
         "Fields:     Enter accepts, Esc empties, Ctrl+C ends the program.\n"
         "\n"
         "  --help     print this text and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "See hued(1).\n";
}

std::string VersionText(std::string_view version) {
  return "hued " + std::string(version) + "\n";
}

}  // namespace hued

// Reading the command line with CLI11. The parser is built afresh for each
// reading, so it holds no state between calls. CLI11 writes the option and
// command tables of the help; the usage line, the description and the
// closing notes are the program's own, and so is every refusal, which is one
// line naming the argument and a hint at the help of the command concerned.

#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>
#include <map>

#include "base/ascii.hpp"

namespace hued {

namespace {

constexpr std::string_view kEditorDescription =
    "Full-screen editor of a listing of users' ColorKodes (such as |15|04|07|09).\n"
    "With no command it edits HUE.IDX and HUE.DAT in the current directory\n"
    "(or DIR) and needs a terminal of at least 80x24. The commands work on the\n"
    "same files and need no terminal.\n";

constexpr std::string_view kEditorKeys =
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
    "Run 'hued COMMAND --help' for the options of a command. See hued(1).\n";

struct CommandText {
  Command command;
  const char* name;
  const char* usage;  // after "hued [-C DIR] "
  const char* summary;
  const char* description;
};

const CommandText kCommands[] = {
    {Command::List, "list", "list [--color=WHEN] [--active|--inactive] [--handle TEXT]",
     "print one line per record",
     "Prints one line per record: number, handle, Active, last changed and\n"
     "ColorKode, in aligned columns. With color, each handle is drawn in the\n"
     "colors its ColorKode gives it, as the editor's preview does.\n"
     "Exit status: 0 listed, 1 the listing is missing or damaged.\n"},
    {Command::Check, "check", "check [--json]", "report every problem of the listing files",
     "Reads HUE.IDX and HUE.DAT and prints every problem found, one line each\n"
     "with the record number and the reason, and the bytes of HUE.DAT that no\n"
     "record uses. It changes nothing, not even a journal left behind.\n"
     "Exit status: 0 no problem, 1 a problem found, 2 the files cannot be read.\n"},
    {Command::Export, "export", "export [--format csv|json] [-o FILE]", "write every record as CSV or JSON",
     "Writes every record in order, texts as the viewer shows them, in UTF-8:\n"
     "CSV with the header line handle,active,colorkode,last_changed, or a JSON\n"
     "array of objects with those keys.\n"
     "Exit status: 0 written, 1 the listing is missing or damaged, or the\n"
     "output cannot be written.\n"},
    {Command::Import, "import", "import [--format csv|json] [--replace] FILE|-",
     "append records from CSV or JSON, or replace the listing",
     "Appends the records of FILE (- for standard input) in order, or with\n"
     "--replace makes them the whole listing, keeping the old one as the backup\n"
     "HUE.IDX.BAK and HUE.DAT.BAK. Every row is checked before anything is\n"
     "written; a fault names the line (CSV) or element (JSON) and the field.\n"
     "Exit status: 0 imported, 1 refused or failed (nothing was written).\n"},
    {Command::Compact, "compact", "compact", "give back the space that deletes left behind",
     "Rewrites the listing so that HUE.DAT holds exactly the records, in order,\n"
     "and HUE.IDX ends after the last record, and says how many bytes it gave\n"
     "back. Every record shows the same in the viewer before and after.\n"
     "Exit status: 0 compacted, 1 the listing is missing or damaged.\n"},
    {Command::Restore, "restore", "restore", "swap the listing with its backup",
     "Swaps the listing with the backup that the last wipe or import --replace\n"
     "left (HUE.IDX.BAK and HUE.DAT.BAK), so a restore can itself be undone.\n"
     "Exit status: 0 restored, 1 there is no backup.\n"},
};

struct Parser {
  CLI::App app{"", "hued"};
  CommandRequest request;
  std::string color = "auto";
  std::string format;
  std::map<const CLI::App*, const CommandText*> texts;
};

// CLI11's help without its own description and usage line: the option and
// command tables.
std::string TablesOf(const CLI::App& app) {
  const std::string help = app.help();
  const size_t usage = help.find("Usage:");
  if (usage == std::string::npos) return help;
  const size_t afterUsage = help.find('\n', usage);
  size_t from = afterUsage == std::string::npos ? help.size() : afterUsage + 1;
  while (from < help.size() && help[from] == '\n') ++from;
  std::string tables = help.substr(from);
  while (tables.ends_with("\n\n")) tables.pop_back();
  return tables;
}

std::string HelpOf(const Parser& p, const CLI::App& shown) {
  const auto it = p.texts.find(&shown);
  if (it == p.texts.end()) {
    return "Usage: hued [-C DIR] [COMMAND] [OPTIONS]\n\n" + std::string(kEditorDescription) + "\n" +
           TablesOf(shown) + "\n" + std::string(kEditorKeys);
  }
  const CommandText& text = *it->second;
  return "Usage: hued [-C DIR] " + std::string(text.usage) + "\n\n" + text.description + "\n" +
         TablesOf(shown) + "\nSee hued(1).\n";
}

void AddFormatOption(Parser& p, CLI::App& sub) {
  sub.add_option("--format", p.format, "csv or json (default: json for a name ending .json)")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"csv", "json"}));
}

void AddCommandOptions(Parser& p, Command command, CLI::App& sub) {
  CommandRequest& r = p.request;
  switch (command) {
    case Command::List: {
      sub.add_option("--color", p.color, "auto (a terminal and NO_COLOR unset), always or never")
          ->type_name("WHEN")
          ->check(CLI::IsMember({"auto", "always", "never"}));
      CLI::Option* active = sub.add_flag("--active", r.activeOnly, "only the records with Active \"Yes\"");
      sub.add_flag("--inactive", r.inactiveOnly, "only the records with Active \"No\"")->excludes(active);
      sub.add_option("--handle", r.handlePart, "only the handles holding TEXT (any case)")->type_name("TEXT");
      break;
    }
    case Command::Check:
      sub.add_flag("--json", r.json, "print the findings as JSON");
      break;
    case Command::Export:
      AddFormatOption(p, sub);
      sub.add_option("-o,--output", r.outputFile, "write to FILE instead of standard output (-)")
          ->type_name("FILE");
      break;
    case Command::Import:
      AddFormatOption(p, sub);
      sub.add_flag("--replace", r.replace, "make them the whole listing, the old one the backup");
      sub.add_option("FILE", r.inputFile, "the file to read, - for standard input")
          ->required()
          ->type_name("");
      break;
    default:
      break;
  }
}

void BuildParser(Parser& p, std::string_view version) {
  p.app.set_help_flag("-h,--help", "print this help and exit");
  p.app.set_version_flag("-V,--version", "hued " + std::string(version), "print the version and exit");
  p.app.add_option("-C,--directory", p.request.directory, "work in DIR, as if started there")
      ->type_name("DIR");
  p.app.require_subcommand(0, 1);
  p.app.fallthrough();
  p.app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  p.app.get_formatter()->column_width(24);
  for (const CommandText& text : kCommands) {
    CLI::App* sub = p.app.add_subcommand(text.name, text.summary);
    sub->group("Commands");
    sub->set_help_flag("-h,--help", "print this help and exit");
    AddCommandOptions(p, text.command, *sub);
    p.texts[sub] = &text;
  }
}

// The command CLI11 got to, for the hint; the program itself when none.
const CLI::App& SelectedOf(const CLI::App& app) {
  const auto selected = app.get_subcommands();
  return selected.empty() ? app : *selected.front();
}

CommandLineChoice Refusal(const CLI::App& app, std::string_view message) {
  const CLI::App& at = SelectedOf(app);
  const std::string hint = &at == &app ? "hued --help" : "hued " + at.get_name() + " --help";
  return {CommandLineAction::Refuse, {}, "hued: " + std::string(message) + "\nTry '" + hint + "'.\n"};
}

// Arguments left over: an unknown command, an unknown option or one too many.
CommandLineChoice RefuseExtra(const CLI::App& app, const std::vector<std::string>& extras) {
  const std::string& first = extras.front();
  const bool inCommand = !app.get_subcommands().empty();
  if (first.starts_with("-") && first != "-") return Refusal(app, "unknown option '" + first + "'");
  if (!inCommand) return Refusal(app, "unknown command '" + first + "'");
  return Refusal(app, "unexpected argument '" + first + "'");
}

// What no option or command took. CLI11 keeps the "--" that ended the
// options among them; it is no argument of its own.
std::vector<std::string> Remaining(const CLI::App& app) {
  std::vector<std::string> all;
  const auto take = [&all](const std::vector<std::string>& left) {
    for (const std::string& arg : left) {
      if (arg != "--") all.push_back(arg);
    }
  };
  take(app.remaining());
  for (const CLI::App* sub : app.get_subcommands()) take(sub->remaining());
  return all;
}

CommandLineChoice Finish(Parser& p) {
  CommandRequest& r = p.request;
  const auto selected = p.app.get_subcommands();
  if (!selected.empty()) r.command = p.texts.at(selected.front())->command;
  r.color = p.color == "always"  ? ColorChoice::Always
            : p.color == "never" ? ColorChoice::Never
                                 : ColorChoice::Auto;
  if (!p.format.empty()) r.format = p.format == "json" ? TransferFormat::Json : TransferFormat::Csv;
  if (r.command == Command::Export && !r.format) r.format = FormatForName(r.outputFile);
  if (r.command == Command::Import && !r.format) r.format = FormatForName(r.inputFile);
  return {CommandLineAction::Run, r, {}};
}

}  // namespace

TransferFormat FormatForName(std::string_view name) {
  return AsciiLower(name).ends_with(".json") ? TransferFormat::Json : TransferFormat::Csv;
}

CommandLineChoice ReadCommandLine(const std::vector<std::string>& args, std::string_view version) {
  Parser p;
  BuildParser(p, version);
  // CLI11 takes the arguments last to first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    p.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return {CommandLineAction::Print, {}, HelpOf(p, SelectedOf(p.app))};
  } catch (const CLI::CallForVersion& version_text) {
    return {CommandLineAction::Print, {}, std::string(version_text.what()) + "\n"};
  } catch (const CLI::ExtrasError& error) {
    const std::vector<std::string> extras = Remaining(p.app);
    if (extras.empty()) return Refusal(p.app, error.what());
    return RefuseExtra(p.app, extras);
  } catch (const CLI::ParseError& error) {
    return Refusal(p.app, error.what());
  }
  const std::vector<std::string> extras = Remaining(p.app);
  if (!extras.empty()) return RefuseExtra(p.app, extras);
  // CLI11 runs a command named after "--" without selecting it; after "--"
  // nothing is a command.
  if (p.app.get_subcommands().empty()) {
    for (const CLI::App* sub : p.app.get_subcommands([](CLI::App* s) { return s->parsed(); })) {
      return Refusal(p.app, "unexpected argument '" + sub->get_name() + "' after '--'");
    }
  }
  return Finish(p);
}

}  // namespace hued

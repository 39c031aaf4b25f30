// Reading the command line with CLI11. The parser is built afresh from the
// command line table for each reading, so it holds no state between calls.
// CLI11 writes the option and command tables of the help; the usage line,
// the description and the closing notes are the program's own, and so is
// every refusal, which is one line naming the argument and a hint at the
// help of the command concerned.

#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>
#include <map>

#include "base/ascii.hpp"
#include "cli/command_table.hpp"
#include "cli/shell_completion.hpp"

namespace hued {

namespace {

constexpr std::string_view kEditorDescription =
    "Full-screen editor of a listing of users' ColorKodes (such as |15|04|07|09).\n"
    "With no command it edits HUE.IDX and HUE.DAT in the current directory\n"
    "(or DIR) and needs a terminal of at least 80x24. The commands work on the\n"
    "same files and need no terminal.\n";

// After the screens' keys, which the editor's key tables give.
constexpr std::string_view kAfterEditorKeys =
    "Fields:     Enter accepts, Esc empties, Ctrl+C ends the program.\n"
    "\n"
    "Run 'hued COMMAND --help' for the options of a command. See hued(1).\n";

struct Parser {
  CLI::App app{"", "hued"};
  EditorKeysText editorKeys = nullptr;
  CommandRequest request;
  std::map<const CLI::App*, const CommandSpec*> commands;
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
  const auto it = p.commands.find(&shown);
  if (it == p.commands.end()) {
    return "Usage: hued [-C DIR] [COMMAND] [OPTIONS]\n\n" + std::string(kEditorDescription) + "\n" +
           TablesOf(shown) + "\n" + p.editorKeys() + std::string(kAfterEditorKeys);
  }
  const CommandSpec& command = *it->second;
  return "Usage: hued [-C DIR] " + std::string(command.usage) + "\n\n" + std::string(command.description) +
         "\n" + TablesOf(shown) + "\nSee hued(1).\n";
}

// One option of the table on `app`; what it takes goes into the request.
void AddOption(Parser& p, CLI::App& app, const OptionSpec& spec, std::string_view version) {
  const std::string names(spec.names);
  const std::string help(spec.help);
  switch (spec.role) {
    case OptionRole::Help:
      app.set_help_flag(names, help);
      return;
    case OptionRole::Version:
      app.set_version_flag(names, "hued " + std::string(version), help);
      return;
    case OptionRole::Ordinary:
      break;
  }
  CLI::Option* option = nullptr;
  if (spec.flag != nullptr) {
    option = app.add_flag(names, p.request.*spec.flag, help);
  } else {
    CommandRequest& request = p.request;
    const StoreValue store = spec.store;
    option = app.add_option_function<std::string>(
        names, [&request, store](const std::string& value) { store(request, value); }, help);
    option->type_name(std::string(spec.valueName));
  }
  if (!spec.choices.empty()) option->check(CLI::IsMember(spec.choices));
  if (!spec.excludes.empty()) option->excludes(std::string(spec.excludes));
  if (spec.required) option->required();
  if (spec.hidden) option->group("");
}

void BuildParser(Parser& p, std::string_view version) {
  const CommandLineSpec& table = CommandLineTable();
  // CLI11 ends every group of options in the help but the last with a blank
  // line, the group of hidden ones too: they go first, so that none follows
  // the options shown.
  for (const bool hidden : {true, false}) {
    for (const OptionSpec& option : table.program.options) {
      if (option.hidden == hidden) AddOption(p, p.app, option, version);
    }
  }
  p.app.require_subcommand(0, 1);
  p.app.fallthrough();
  p.app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  p.app.get_formatter()->column_width(24);
  for (const CommandSpec& command : table.commands) {
    CLI::App* sub = p.app.add_subcommand(std::string(command.name), std::string(command.summary));
    sub->group("Commands");
    AddOption(p, *sub, table.commandHelp, version);
    for (const OptionSpec& option : command.options) AddOption(p, *sub, option, version);
    p.commands[sub] = &command;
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
  if (!r.completionShell.empty()) return {CommandLineAction::Print, {}, CompletionScript(r.completionShell)};
  if (!selected.empty()) r.command = p.commands.at(selected.front())->command;
  if (r.command == Command::Export && !r.format) r.format = FormatForName(r.outputFile);
  if (r.command == Command::Import && !r.format) r.format = FormatForName(r.inputFile);
  return {CommandLineAction::Run, r, {}};
}

}  // namespace

TransferFormat FormatForName(std::string_view name) {
  return AsciiLower(name).ends_with(".json") ? TransferFormat::Json : TransferFormat::Csv;
}

CommandLineChoice ReadCommandLine(const std::vector<std::string>& args, std::string_view version,
                                  EditorKeysText editorKeys) {
  // The editor's own start: building the parser would only delay the first screen.
  if (args.empty()) return {CommandLineAction::Run, {}, {}};
  Parser p;
  p.editorKeys = editorKeys;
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

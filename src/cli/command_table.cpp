// The table itself. A new command is one more entry in Commands() and a
// case in run_command.cpp; a new option is one more entry in its command's
// list, saying what its value is (so that the shells complete it) and where
// it goes in the request.

#include "cli/command_table.hpp"

namespace hued {

namespace {

// Each field gives its own instance of this template, a plain function whose address fits the
// StoreValue pointer of an option. The field is a template argument because such a pointer can
// carry no state with it. The field must accept assignment from a std::string, as the plain
// strings and the optional handlePart do.
template <auto Field>
void Into(CommandRequest& r, const std::string& value) {
  // Assigning to handlePart engages the optional even when the value is empty, so an empty text
  // stays distinct from nullopt.
  r.*Field = value;
}

void StoreColor(CommandRequest& r, const std::string& value) {
  // Whatever is neither "always" nor "never" becomes Auto without complaint. The choices listed
  // with --color are what refuses a misspelt word, so a new choice there needs a branch here too.
  r.color = value == "always"  ? ColorChoice::Always
            : value == "never" ? ColorChoice::Never
                               : ColorChoice::Auto;
}

// Setting the optional is what stops Finish from choosing by the file name: "--format csv -o
// out.json" writes CSV, while "-o out.json" alone leaves nullopt and becomes JSON.
void StoreFormat(CommandRequest& r, const std::string& value) {
  r.format = value == "json" ? TransferFormat::Json : TransferFormat::Csv;
}

// Made by a function because it is used twice: among the program's own options and as commandHelp,
// which BuildParser adds to each command. AddOption returns early for the Help role, before it
// looks at flag or store, so neither is set here.
OptionSpec HelpFlag() {
  return {.names = "-h,--help", .help = "print this help and exit", .role = OptionRole::Help};
}

// Shared by export and import, so that both take the same words. The choices and StoreFormat
// belong together: a word added to the one is read as CSV until the other knows it.
OptionSpec FormatOption() {
  return {.names = "--format",
          .valueName = "FORMAT",
          .help = "csv or json (default: json for a name ending .json)",
          .value = ValueKind::Text,
          .choices = {"csv", "json"},
          .store = StoreFormat};
}

// The name stays empty and the command keeps its default, Editor, which is what a line without a
// command runs. Of these entries only --completion gives no help text, as it is hidden.
CommandSpec Program() {
  return {.options = {
              HelpFlag(),
              {.names = "-V,--version", .help = "print the version and exit", .role = OptionRole::Version},
              {.names = "-C,--directory",
               .valueName = "DIR",
               .help = "work in DIR, as if started there",
               .value = ValueKind::Directory,
               .store = Into<&CommandRequest::directory>},
              // Prints the script that completes this command line in the
              // shell named; the build writes the installed scripts with it.
              {.names = "--completion",
               .valueName = "SHELL",
               .value = ValueKind::Text,
               .choices = {"bash", "zsh", "fish"},
               .store = Into<&CommandRequest::completionShell>,
               .hidden = true},
          }};
}

// The order inside an options list matters in two ways. Entries whose name has no leading "-" are
// arguments and are taken in the order listed. An entry with excludes must follow the option it
// names, because CLI11 looks that name up among the options already added; the exclusion then
// works both ways, so --inactive names --active and not the reverse.
std::vector<CommandSpec> Commands() {
  // The designated fields must come in the order the structs declare them, or the code does not
  // compile. Those left out keep the defaults of the header: compact and restore have no options
  // of their own, and get their --help from commandHelp.
  return {
      {.command = Command::List,
       .name = "list",
       .usage = "list [--color=WHEN] [--active|--inactive] [--handle TEXT]",
       .summary = "print one line per record",
       .description = "Prints one line per record: number, handle, Active, last changed and\n"
                      "ColorKode, in aligned columns. With color, each handle is drawn in the\n"
                      "colors its ColorKode gives it, as the editor's preview does.\n"
                      "Exit status: 0 listed, 1 the listing is missing or damaged.\n",
       .options = {{.names = "--color",
                    .valueName = "WHEN",
                    .help = "auto (a terminal and NO_COLOR unset), always or never",
                    .value = ValueKind::Text,
                    .choices = {"auto", "always", "never"},
                    .store = StoreColor},
                   {.names = "--active",
                    .help = "only the records with Active \"Yes\"",
                    .flag = &CommandRequest::activeOnly},
                   {.names = "--inactive",
                    .help = "only the records with Active \"No\"",
                    .flag = &CommandRequest::inactiveOnly,
                    .excludes = "--active"},
                   {.names = "--handle",
                    .valueName = "TEXT",
                    .help = "only the handles holding TEXT (any case)",
                    .value = ValueKind::Text,
                    .store = Into<&CommandRequest::handlePart>}}},
      {.command = Command::Check,
       .name = "check",
       .usage = "check [--json]",
       .summary = "report every problem of the listing files",
       .description = "Reads HUE.IDX and HUE.DAT and prints every problem found, one line each\n"
                      "with the record number and the reason, and the bytes of HUE.DAT that no\n"
                      "record uses. It changes nothing, not even a journal left behind.\n"
                      "Exit status: 0 no problem, 1 a problem found, 2 a listing file missing or\n"
                      "unreadable.\n",
       .options = {{.names = "--json", .help = "print the findings as JSON", .flag = &CommandRequest::json}}},
      {.command = Command::Export,
       .name = "export",
       .usage = "export [--format csv|json] [-o FILE]",
       .summary = "write every record as CSV or JSON",
       .description = "Writes every record in order, texts as the viewer shows them, in UTF-8:\n"
                      "CSV with the header line handle,active,colorkode,last_changed, or a JSON\n"
                      "array of objects with those keys.\n"
                      "Exit status: 0 written, 1 the listing is missing or damaged, or the\n"
                      "output cannot be written.\n",
       .options = {FormatOption(),
                   {.names = "-o,--output",
                    .valueName = "FILE",
                    .help = "write to FILE instead of standard output (-)",
                    .value = ValueKind::File,
                    .store = Into<&CommandRequest::outputFile>}}},
      {.command = Command::Import,
       .name = "import",
       .usage = "import [--format csv|json] [--replace] FILE|-",
       .summary = "append records from CSV or JSON, or replace the listing",
       .description = "Appends the records of FILE (- for standard input) in order, or with\n"
                      "--replace makes them the whole listing, keeping the old one as the backup\n"
                      "HUE.IDX.BAK and HUE.DAT.BAK. Every row is checked before anything is\n"
                      "written; a fault names the line (CSV) or element (JSON) and the field.\n"
                      "Exit status: 0 imported, 1 refused or failed (nothing was written).\n",
       .options = {FormatOption(),
                   {.names = "--replace",
                    .help = "make them the whole listing, the old one the backup",
                    .flag = &CommandRequest::replace},
                   {.names = "FILE",
                    .help = "the file to read, - for standard input",
                    .value = ValueKind::File,
                    .store = Into<&CommandRequest::inputFile>,
                    .required = true}}},
      {.command = Command::Compact,
       .name = "compact",
       .usage = "compact",
       .summary = "give back the space that deletes left behind",
       .description = "Rewrites the listing so that HUE.DAT holds exactly the records, in order,\n"
                      "and HUE.IDX ends after the last record, and says how many bytes it gave\n"
                      "back. Every record shows the same in the viewer before and after.\n"
                      "Exit status: 0 compacted, 1 the listing is missing or damaged.\n"},
      {.command = Command::Restore,
       .name = "restore",
       .usage = "restore",
       .summary = "swap the listing with its backup",
       .description = "Swaps the listing with the backup that the last wipe or import --replace\n"
                      "left (HUE.IDX.BAK and HUE.DAT.BAK), so a restore can itself be undone.\n"
                      "Exit status: 0 restored, 1 there is no backup.\n"},
  };
}

}  // namespace

const CommandLineSpec& CommandLineTable() {
  // Built at the first call and kept until the program ends. BuildParser stores pointers to the
  // entries of commands, so the table must neither move nor change once it has been handed out.
  static const CommandLineSpec table{.program = Program(), .commands = Commands(), .commandHelp = HelpFlag()};
  return table;
}

// The views returned point into the text behind option.names, which must outlive them; the table's
// names are string literals, so they do. An option without names gives an empty list.
std::vector<std::string_view> NamesOf(const OptionSpec& option) {
  std::vector<std::string_view> names;
  std::string_view rest = option.names;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    // Without a comma the position is npos, and substr then takes all that is left: "-o,--output"
    // gives "-o" in the first round and "--output" in the second.
    names.push_back(rest.substr(0, comma));
    // The last name needs its own case: npos + 1 wraps round to 0, so substr would return the same
    // text again and the loop would not end.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return names;
}

// Looking at the first character of the whole list is enough: "FILE" is an argument, "-o,--output"
// is not.
bool IsArgument(const OptionSpec& option) {
  return !option.names.starts_with('-');
}

}  // namespace hued

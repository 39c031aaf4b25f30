// Reading the command line: what each command line asks for, the help and
// version texts, and the exact refusal (one line and a hint) for every
// line that cannot be run.

#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <tuple>

#include "screens/screen_keys.hpp"

namespace hued {
namespace {

// Feeds argument lists to ReadCommandLine and compares the choice that comes back: a request to
// run, a text to print, or a refusal. The arguments leave out the program name, and a fixed
// version and the editor's key summary go in with them, so the expected texts can be written out
// here. The cases sit in tables that googletest turns into separate tests. Requests are compared
// field by field, refusals and the version as whole texts, and the longer help texts by their
// beginning, the phrases they must contain and the width of their lines.
CommandLineChoice Read(const std::vector<std::string>& args) {
  return ReadCommandLine(args, "1.0.0", EditorKeySummary);
}

// An empty argument list is a request to run, neither a fault nor a call for help. Without -C the
// directory stays an empty string.
TEST(CommandLine, NoArgumentsIsTheEditorInThisDirectory) {
  const CommandLineChoice choice = Read({});
  EXPECT_EQ(choice.action, CommandLineAction::Run);
  EXPECT_EQ(choice.request.command, Command::Editor);
  EXPECT_EQ(choice.request.directory, "");
}

// The name becomes part of the googletest name, so it must be unique in its table and keep to
// letters, digits and underscores.
struct RunCase {
  const char* name;
  std::vector<std::string> args;
  CommandRequest expected;
};

// Starts from a default CommandRequest, so a case spells out just the fields its arguments change,
// and the comparison also shows that the other options kept their defaults. The adjuster is a
// plain function pointer, so a lambda passed here cannot capture anything.
CommandRequest Request(Command command, void (*adjust)(CommandRequest&) = nullptr) {
  CommandRequest r;
  r.command = command;
  if (adjust != nullptr) adjust(r);
  return r;
}

class RunCases : public ::testing::TestWithParam<RunCase> {};

// Compares one field after another, so a failure names the option that came out wrong. A field
// added to CommandRequest needs its own line here, or a wrong value in it goes unnoticed.
TEST_P(RunCases, AskForTheCommandWithItsOptions) {
  const CommandLineChoice choice = Read(GetParam().args);
  // Stops here when the line was refused, since the request would then say nothing; the refusal's
  // text is printed with the failure.
  ASSERT_EQ(choice.action, CommandLineAction::Run) << choice.text;
  const CommandRequest& got = choice.request;
  const CommandRequest& want = GetParam().expected;
  EXPECT_EQ(got.command, want.command);
  EXPECT_EQ(got.directory, want.directory);
  EXPECT_EQ(got.color, want.color);
  EXPECT_EQ(got.activeOnly, want.activeOnly);
  EXPECT_EQ(got.inactiveOnly, want.inactiveOnly);
  EXPECT_EQ(got.handlePart, want.handlePart);
  EXPECT_EQ(got.json, want.json);
  EXPECT_EQ(got.format, want.format);
  EXPECT_EQ(got.outputFile, want.outputFile);
  EXPECT_EQ(got.inputFile, want.inputFile);
  EXPECT_EQ(got.replace, want.replace);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunCases,
    ::testing::Values(
        RunCase{"editor_elsewhere",
                {"-C", "/tmp/x"},
                Request(Command::Editor, [](auto& r) { r.directory = "/tmp/x"; })},
        RunCase{"long_directory",
                {"--directory=d", "list"},
                Request(Command::List, [](auto& r) { r.directory = "d"; })},
        RunCase{"directory_after_command",
                {"list", "-C", "d"},
                Request(Command::List, [](auto& r) { r.directory = "d"; })},
        RunCase{"end_of_options_alone", {"--"}, Request(Command::Editor)},
        RunCase{"list_filters",
                {"list", "--color=never", "--active", "--handle", "bob"},
                Request(Command::List,
                        [](auto& r) {
                          // The arguments mix both spellings of a value, "--color=never" with an
                          // equals sign and "--handle bob" as two arguments.
                          r.color = ColorChoice::Never;
                          r.activeOnly = true;
                          r.handlePart = "bob";
                        })},
        RunCase{"list_color_always",
                {"list", "--color", "always", "--inactive"},
                Request(Command::List,
                        [](auto& r) {
                          r.color = ColorChoice::Always;
                          r.inactiveOnly = true;
                        })},
        RunCase{"check_json", {"check", "--json"}, Request(Command::Check, [](auto& r) { r.json = true; })},
        RunCase{"export_default_csv",
                {"export"},
                Request(Command::Export, [](auto& r) { r.format = TransferFormat::Csv; })},
        RunCase{"export_json_by_name",
                {"export", "-o", "out.JSON"},
                Request(Command::Export,
                        [](auto& r) {
                          // No --format is given: the ending of the output name chooses JSON, and
                          // capitals in ".JSON" make no difference.
                          r.format = TransferFormat::Json;
                          r.outputFile = "out.JSON";
                        })},
        RunCase{"export_format_wins",
                {"export", "--format", "csv", "--output=x.json"},
                Request(Command::Export,
                        [](auto& r) {
                          // An explicit --format csv outranks the ending of "x.json", which would
                          // otherwise have chosen JSON.
                          r.format = TransferFormat::Csv;
                          r.outputFile = "x.json";
                        })},
        RunCase{"import_stdin",
                {"import", "-"},
                Request(Command::Import,
                        [](auto& r) {
                          // The name "-" has no ending to choose a format from, so CSV, the
                          // default, stands. It is taken as the file argument, not as an option.
                          r.format = TransferFormat::Csv;
                          r.inputFile = "-";
                        })},
        RunCase{"import_replace_json",
                {"import", "--replace", "a.json"},
                Request(Command::Import,
                        [](auto& r) {
                          // For import it is the input file's ending, here ".json", that chooses
                          // the format.
                          r.format = TransferFormat::Json;
                          r.replace = true;
                          r.inputFile = "a.json";
                        })},
        RunCase{"import_dash_name_after_end_of_options",
                {"import", "--format=json", "--", "--odd"},
                Request(Command::Import,
                        [](auto& r) {
                          // After "--" the word "--odd" is a file name although it begins with
                          // hyphens; before it, the same word would be read as an option.
                          r.format = TransferFormat::Json;
                          r.inputFile = "--odd";
                        })},
        RunCase{"compact", {"compact"}, Request(Command::Compact)},
        RunCase{"restore",
                {"-C", "d", "restore"},
                Request(Command::Restore, [](auto& r) { r.directory = "d"; })}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::vector<std::string> args;
  // The complete text, both line ends included, since it is compared for equality.
  std::string text;
};

class Refusals : public ::testing::TestWithParam<RefusedCase> {};

// The refusal is handed back as text, so the test can compare it exactly without capturing an
// output stream.
TEST_P(Refusals, AreOneLineAndAHint) {
  const CommandLineChoice choice = Read(GetParam().args);
  EXPECT_EQ(choice.action, CommandLineAction::Refuse);
  EXPECT_EQ(choice.text, GetParam().text);
}

// The hint depends on how far the reading got: once a command is recognized it points to that
// command's help, as in 'hued list --help', and before that to 'hued --help'. In {"--", "list"}
// the word comes too late to be a command, so the general hint is expected.
INSTANTIATE_TEST_SUITE_P(
    Lines, Refusals,
    ::testing::Values(
        RefusedCase{"unknown_option", {"--helpme"}, "hued: unknown option '--helpme'\nTry 'hued --help'.\n"},
        RefusedCase{"unknown_command", {"frob"}, "hued: unknown command 'frob'\nTry 'hued --help'.\n"},
        RefusedCase{
            "file_name_as_command", {"HUE.IDX"}, "hued: unknown command 'HUE.IDX'\nTry 'hued --help'.\n"},
        RefusedCase{"empty_argument", {""}, "hued: unknown command ''\nTry 'hued --help'.\n"},
        RefusedCase{"command_after_end_of_options",
                    {"--", "list"},
                    "hued: unexpected argument 'list' after '--'\nTry 'hued --help'.\n"},
        RefusedCase{"unknown_option_of_a_command",
                    {"list", "--json"},
                    "hued: unknown option '--json'\nTry 'hued list --help'.\n"},
        RefusedCase{"extra_argument",
                    {"compact", "now"},
                    "hued: unexpected argument 'now'\nTry 'hued compact --help'.\n"},
        RefusedCase{
            "two_files", {"import", "a", "b"}, "hued: unexpected argument 'b'\nTry 'hued import --help'.\n"},
        RefusedCase{"no_file", {"import"}, "hued: FILE is required\nTry 'hued import --help'.\n"},
        RefusedCase{"bad_color",
                    {"list", "--color=pink"},
                    "hued: --color: pink not in {auto,always,never}\nTry 'hued list --help'.\n"},
        RefusedCase{"bad_format",
                    {"export", "--format", "xml"},
                    "hued: --format: xml not in {csv,json}\nTry 'hued export --help'.\n"},
        RefusedCase{"both_filters",
                    {"list", "--active", "--inactive"},
                    "hued: --active excludes --inactive\nTry 'hued list --help'.\n"},
        RefusedCase{"directory_without_dir",
                    {"-C"},
                    "hued: --directory: 1 required DIR missing\nTry 'hued --help'.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cuts a text at its line feeds and leaves them out of the lines, so a line's size is its width in
// bytes. A line feed at the very end adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A spelling's test name: the option without its leading hyphens.
std::string SpellingName(const ::testing::TestParamInfo<const char*>& info) {
  const std::string flag = info.param;
  // Googletest names may not hold hyphens: "--version" becomes "version" and "-V" becomes "V". The
  // two spellings stay distinct. An argument made of hyphens alone would make substr throw.
  return flag.substr(flag.find_first_not_of('-'));
}

class VersionSpelling : public ::testing::TestWithParam<const char*> {};

// Whole-text equality also rules out extra lines; the 1.0.0 is the version that Read passes in.
TEST_P(VersionSpelling, PrintsTheVersion) {
  const CommandLineChoice choice = Read({GetParam()});
  EXPECT_EQ(choice.action, CommandLineAction::Print);
  EXPECT_EQ(choice.text, "hued 1.0.0\n");
}

INSTANTIATE_TEST_SUITE_P(Flags, VersionSpelling, ::testing::Values("-V", "--version"), SpellingName);

class HelpSpelling : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpSpelling, NamesEveryCommandAndOptionWithinTheTerminalWidth) {
  const CommandLineChoice choice = Read({GetParam()});
  ASSERT_EQ(choice.action, CommandLineAction::Print);
  EXPECT_TRUE(choice.text.starts_with("Usage: hued [-C DIR] [COMMAND] [OPTIONS]\n")) << choice.text;
  // The phrases are looked for anywhere in the text, so the help may be reordered or reworded
  // around them without breaking the test.
  for (const char* needed : {"-C,--directory DIR", "-V,--version", "-h,--help", "list", "check", "export",
                             "import", "compact", "restore", "HUE.IDX", "V  view", "hued(1)"}) {
    EXPECT_NE(choice.text.find(needed), std::string::npos) << needed << " missing in\n" << choice.text;
  }
  // At most 79 bytes keeps a line inside an 80-column terminal with the last column free.
  for (const std::string& line : Lines(choice.text)) EXPECT_LE(line.size(), 79u) << line;
}

INSTANTIATE_TEST_SUITE_P(Flags, HelpSpelling, ::testing::Values("-h", "--help"), SpellingName);

struct CommandHelpCase {
  const char* command;
  // The usage line without its common beginning "Usage: hued [-C DIR] ", which the test puts in
  // front.
  std::string usage;
  std::vector<std::string> options;
};

// Googletest finds this by the argument's namespace and prints the command name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const CommandHelpCase& c, std::ostream* out) {
  *out << c.command;
}

// A command's help with "--help" after the command, or "-h" before it.
class CommandHelp : public ::testing::TestWithParam<std::tuple<CommandHelpCase, bool>> {};

TEST_P(CommandHelp, StartsWithItsUsageAndNamesItsOptionsAndExitStatus) {
  const auto& [c, flagFirst] = GetParam();
  // Both orders must give the same help: {"-h", "list"} and {"list", "--help"}. The vectors are
  // spelled out because the two sides of the conditional need a common type.
  const std::vector<std::string> args =
      flagFirst ? std::vector<std::string>{"-h", c.command} : std::vector<std::string>{c.command, "--help"};
  const CommandLineChoice choice = Read(args);
  ASSERT_EQ(choice.action, CommandLineAction::Print);
  // The two line ends prove that the usage fills the first line completely and that a blank line
  // follows it.
  EXPECT_TRUE(choice.text.starts_with("Usage: hued [-C DIR] " + c.usage + "\n\n")) << choice.text;
  EXPECT_NE(choice.text.find("Exit status: 0 "), std::string::npos) << choice.text;
  // The list is empty for compact and restore, whose cases therefore rest on the usage, exit
  // status and width checks.
  for (const std::string& option : c.options) {
    EXPECT_NE(choice.text.find(option), std::string::npos) << option << " missing in\n" << choice.text;
  }
  for (const std::string& line : Lines(choice.text)) EXPECT_LE(line.size(), 79u) << line;
}

// Combine pairs the six commands with both values of Bool, which makes twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandHelp,
    ::testing::Combine(
        ::testing::Values(
            CommandHelpCase{"list",
                            "list [--color=WHEN] [--active|--inactive] [--handle TEXT]",
                            {"--color WHEN", "--active", "--inactive", "--handle TEXT"}},
            CommandHelpCase{"check", "check [--json]", {"--json"}},
            CommandHelpCase{
                "export", "export [--format csv|json] [-o FILE]", {"--format FORMAT", "-o,--output FILE"}},
            CommandHelpCase{
                "import", "import [--format csv|json] [--replace] FILE|-", {"--format FORMAT", "--replace"}},
            CommandHelpCase{"compact", "compact", {}}, CommandHelpCase{"restore", "restore", {}}),
        ::testing::Bool()),
    [](const auto& info) {
      // Adds the flag's position to the command, giving "list_h_first" and "list_help_after",
      // since the command alone would name two tests alike.
      return std::string(std::get<0>(info.param).command) +
             (std::get<1>(info.param) ? "_h_first" : "_help_after");
    });

}  // namespace
}  // namespace hued

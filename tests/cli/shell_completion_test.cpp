// The completion scripts come from the same table as the parser: every
// command and every option the table lists is in the help and in the script
// of each shell, the hidden option in none of them, and the hidden
// "--completion SHELL" prints the script the build installs. What each
// shell makes of its script is tested by running it (tests/e2e).

#include "cli/shell_completion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "screens/screen_keys.hpp"

namespace hued {
namespace {

const char* const kShells[] = {"bash", "zsh", "fish"};

std::string HelpOf(const std::vector<std::string>& args) {
  const CommandLineChoice choice = ReadCommandLine(args, "1.0.0", EditorKeySummary);
  EXPECT_EQ(choice.action, CommandLineAction::Print);
  return choice.text;
}

bool Holds(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// How a script names an option: as typed, but in fish as "-l NAME" or
// "-s C".
std::string Spelled(std::string_view shell, std::string_view name) {
  if (shell != "fish") return std::string(name);
  if (name.starts_with("--")) return "-l " + std::string(name.substr(2));
  return "-s " + std::string(name.substr(1));
}

class EachShell : public ::testing::TestWithParam<const char*> {};

TEST_P(EachShell, CompletionOptionPrintsTheScriptOfTheShell) {
  const CommandLineChoice choice = ReadCommandLine({"--completion", GetParam()}, "1.0.0", EditorKeySummary);
  ASSERT_EQ(choice.action, CommandLineAction::Print) << choice.text;
  EXPECT_EQ(choice.text, CompletionScript(GetParam()));
  EXPECT_NE(choice.text, "");
}

TEST_P(EachShell, ScriptNamesEveryCommandAndOptionOfTheTableButTheHiddenOnes) {
  const std::string script = CompletionScript(GetParam());
  const CommandLineSpec& table = CommandLineTable();
  for (const OptionSpec& option : table.program.options) {
    for (std::string_view name : NamesOf(option)) {
      EXPECT_EQ(Holds(script, Spelled(GetParam(), name)), !option.hidden) << name;
    }
  }
  for (const CommandSpec& command : table.commands) {
    EXPECT_TRUE(Holds(script, command.name)) << command.name;
    // bash shows no descriptions.
    if (std::string_view(GetParam()) != "bash") {
      EXPECT_TRUE(Holds(script, command.summary)) << command.summary;
    }
    for (const OptionSpec& option : command.options) {
      if (IsArgument(option)) continue;
      for (std::string_view name : NamesOf(option)) {
        EXPECT_TRUE(Holds(script, Spelled(GetParam(), name))) << command.name << " " << name;
      }
      for (const std::string& choice : option.choices) EXPECT_TRUE(Holds(script, choice)) << choice;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shells, EachShell, ::testing::ValuesIn(kShells),
                         [](const auto& info) { return std::string(info.param); });

TEST(CompletionOption, IsLeftOutOfTheHelpAndTakesOnlyTheThreeShells) {
  EXPECT_FALSE(Holds(HelpOf({"--help"}), "completion"));
  EXPECT_EQ(CompletionScript("tcsh"), "");
  EXPECT_EQ(ReadCommandLine({"--completion", "tcsh"}, "1.0.0", EditorKeySummary).action,
            CommandLineAction::Refuse);
  EXPECT_EQ(ReadCommandLine({"--completion"}, "1.0.0", EditorKeySummary).action, CommandLineAction::Refuse);
}

TEST(CommandLineTable, EveryCommandAndOptionIsInTheHelp) {
  const CommandLineSpec& table = CommandLineTable();
  const std::string programHelp = HelpOf({"--help"});
  for (const CommandSpec& command : table.commands) {
    EXPECT_TRUE(Holds(programHelp, command.summary)) << command.name;
    const std::string help = HelpOf({std::string(command.name), "--help"});
    for (const OptionSpec& option : command.options) {
      for (std::string_view name : NamesOf(option))
        EXPECT_TRUE(Holds(help, name)) << command.name << " " << name;
      EXPECT_TRUE(Holds(help, option.help)) << command.name << " " << option.names;
    }
  }
}

}  // namespace
}  // namespace hued

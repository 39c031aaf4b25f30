// The completion scripts the build wrote, each run by its own shell: bash
// through its completion function with the words bash would hand it, fish
// through "complete -C", and zsh typing into an interactive shell in a pty.
// Each offers the commands, a command's options, the values of an option
// with a fixed set, file names where a file is taken and directories alone
// for -C, and never takes the value of an option for a command.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/shell_completion.hpp"
#include "pty/pty_session.hpp"
#include "support/named_cases.hpp"

namespace hued::e2e {
namespace {

using test::PrintTo;

const std::string kScripts = HUED_COMPLETION_DIR;
constexpr Milliseconds kShellTimeout{20000};

bool Installed(const std::string& program) {
  return access(program.c_str(), X_OK) == 0;
}

// A directory with a few names to complete: two files that share a start,
// and a directory and a file that share another.
struct CompletionDir : ::testing::Test {
  CompletionDir() : dir(MakeScratchDirectory()) {
    for (const char* name : {"users.csv", "users.json", "subfile"}) WriteFileBytes(dir, name, "");
    mkdir((dir + "/subdir").c_str(), 0755);
  }
  ~CompletionDir() override { RemoveDirectory(dir); }
  std::string dir;
};

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string SingleQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct CompletionCase {
  const char* name;
  std::string line;  // typed so far; the cursor at its end
  std::vector<std::string> bash;
  std::vector<std::string> fish;  // fish gives the whole word, "--color=always"
};

const std::vector<std::string> kCommands = {"check", "compact", "export", "import", "list", "restore"};

// Expected candidates, sorted as SortedLines sorts them.
const CompletionCase kCases[] = {
    {"command", "hued ex", {"export"}, {"export"}},
    {"every command", "hued ", kCommands, kCommands},
    {"program options without hidden ones",
     "hued -",
     {"--directory", "--help", "--version", "-C", "-V", "-h"},
     {"--directory", "--help", "--version", "-C", "-V", "-h"}},
    {"options of a command",
     "hued list --",
     {"--active", "--color", "--directory", "--handle", "--help", "--inactive"},
     {"--active", "--color", "--directory", "--handle", "--help", "--inactive"}},
    {"values after equals",
     "hued list --color=",
     {"always", "auto", "never"},
     {"--color=always", "--color=auto", "--color=never"}},
    {"value started", "hued list --color=al", {"always"}, {"--color=always"}},
    {"values in the next word", "hued export --format ", {"csv", "json"}, {"csv", "json"}},
    {"file argument", "hued import us", {"users.csv", "users.json"}, {"users.csv", "users.json"}},
    {"file after an option and its value",
     "hued import --format json us",
     {"users.csv", "users.json"},
     {"users.csv", "users.json"}},
    {"file of an option", "hued export -o sub", {"subdir", "subfile"}, {"subdir/", "subfile"}},
    {"directories alone", "hued -C sub", {"subdir"}, {"subdir/"}},
    {"value is no command", "hued -C subdir l", {"list"}, {"list"}},
    {"free text value", "hued list --handle ", {}, {}},
    {"nothing after the last argument", "hued import users.csv ", {}, {}},
};

// The words bash hands a completion function: split at blanks and around
// "=", which is one of its word breaks and a word of its own; an empty last
// word after a blank, none after "=".
std::vector<std::string> BashWords(const std::string& line) {
  std::vector<std::string> words{""};
  for (char c : line) {
    if (c == ' ') {
      if (!words.back().empty()) words.emplace_back();
    } else if (c == '=') {
      if (!words.back().empty()) words.emplace_back();
      words.back() = "=";
    } else {
      if (words.back() == "=") words.emplace_back();
      words.back() += c;
    }
  }
  return words;
}

class BashCompletes : public CompletionDir, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(BashCompletes, OffersWhatTheLineTakesThere) {
  if (!Installed("/bin/bash")) GTEST_SKIP() << "bash is not installed";
  const CompletionCase& c = GetParam();
  const std::vector<std::string> words = BashWords(c.line);
  std::string array;
  for (const std::string& word : words) array += " " + SingleQuoted(word);
  const std::string script =
      "source " + SingleQuoted(kScripts + "/hued") + "\nCOMP_LINE=" + SingleQuoted(c.line) +
      " COMP_POINT=" + std::to_string(c.line.size()) + "\nCOMP_WORDS=(" + array +
      ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) + "\n_hued\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  const PlainRun run =
      RunWithoutTerminal("/bin/bash", {"--norc", "--noprofile", "-c", script}, dir, "", kShellTimeout);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> got = SortedLines(run.out);
  // printf prints one empty line for no candidate at all.
  if (got == std::vector<std::string>{""}) got.clear();
  EXPECT_EQ(got, c.bash) << "words:" << array;
}

INSTANTIATE_TEST_SUITE_P(Lines, BashCompletes, ::testing::ValuesIn(kCases), test::ByName{});

TEST(BashCompletionScript, RegistersItsFunctionForTheProgram) {
  if (!Installed("/bin/bash")) GTEST_SKIP() << "bash is not installed";
  const PlainRun run = RunWithoutTerminal(
      "/bin/bash",
      {"--norc", "--noprofile", "-c", "source " + SingleQuoted(kScripts + "/hued") + "\ncomplete -p hued"},
      "/", "", kShellTimeout);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "complete -F _hued hued\n");
}

class FishCompletes : public CompletionDir, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(FishCompletes, OffersWhatTheLineTakesThere) {
  if (!Installed("/usr/bin/fish")) GTEST_SKIP() << "fish is not installed (tools/test.sh installs it)";
  const CompletionCase& c = GetParam();
  const std::string script =
      "source " + SingleQuoted(kScripts + "/hued.fish") + "; and complete -C " + SingleQuoted(c.line);
  const PlainRun run =
      RunWithoutTerminal("/usr/bin/fish", {"--no-config", "-c", script}, dir, "", kShellTimeout);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Each candidate is a line, its description after a tab.
  std::vector<std::string> got;
  for (const std::string& line : SortedLines(run.out)) got.push_back(line.substr(0, line.find('\t')));
  EXPECT_EQ(got, c.fish);
}

INSTANTIATE_TEST_SUITE_P(Lines, FishCompletes, ::testing::ValuesIn(kCases), test::ByName{});

struct ZshCase {
  const char* name;
  std::string typed;     // before the Tab
  std::string expected;  // the line after it, with the cursor at its end
};

// An interactive zsh in the directory, with the completion system loaded
// from the scripts in `scripts` and a prompt of "> ".
std::unique_ptr<PtySession> StartZsh(const std::string& dir, const std::string& scripts = kScripts) {
  SessionOptions options;
  options.binary = "/usr/bin/zsh";
  options.args = {"-f", "-i"};
  options.workDir = dir;
  std::unique_ptr<PtySession> zsh = StartSession(options);
  // The shell echoes the line; only its output says "ready-42".
  SendBytes(*zsh, "PS1='> '; fpath=(" + SingleQuoted(scripts) +
                      " $fpath); autoload -Uz compinit; compinit -u -D; print -r ready-$((6*7))\r");
  if (!WaitForText(*zsh, "ready-42", kShellTimeout) || !WaitQuiet(*zsh)) {
    ADD_FAILURE() << "zsh did not start:\n" << ScreenText(*zsh);
  }
  return zsh;
}

// zsh completes the word at once when one candidate is left, and adds a
// blank after it when the word is done.
class ZshCompletes : public CompletionDir, public ::testing::WithParamInterface<ZshCase> {};

TEST_P(ZshCompletes, CompletesTheWordInAnInteractiveShell) {
  if (!Installed("/usr/bin/zsh")) GTEST_SKIP() << "zsh is not installed (tools/test.sh installs it)";
  const ZshCase& c = GetParam();
  const std::unique_ptr<PtySession> zsh = StartZsh(dir);
  SendBytes(*zsh, c.typed + "\t");
  const std::string want = "> " + c.expected;
  const auto shows = [&] {
    const CursorPosition at = CursorAt(*zsh);
    return RowText(*zsh, at.row).starts_with(want) && at.col == static_cast<int>(want.size()) + 1;
  };
  EXPECT_TRUE(WaitUntil(*zsh, shows, kShellTimeout)) << ScreenText(*zsh);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ZshCompletes,
    ::testing::Values(ZshCase{"command", "hued ex", "hued export "},
                      ZshCase{"option", "hued list --col", "hued list --color="},
                      ZshCase{"option value", "hued list --color=al", "hued list --color=always "},
                      ZshCase{"file argument", "hued import users.c", "hued import users.csv "},
                      ZshCase{"directories alone", "hued -C sub", "hued -C subdir/"},
                      ZshCase{"value is no command", "hued -C subdir l", "hued -C subdir list "}),
    test::ByName{});

TEST_F(CompletionDir, ZshListsEveryValueOfAnOption) {
  if (!Installed("/usr/bin/zsh")) GTEST_SKIP() << "zsh is not installed (tools/test.sh installs it)";
  const std::unique_ptr<PtySession> zsh = StartZsh(dir);
  SendBytes(*zsh, "hued list --color=\t");
  const int prompt = CursorAt(*zsh).row;
  const auto listed = [&] {
    const std::string below = RowText(*zsh, prompt + 1);
    return below.find("always") != std::string::npos && below.find("auto") != std::string::npos &&
           below.find("never") != std::string::npos;
  };
  EXPECT_TRUE(WaitUntil(*zsh, listed, kShellTimeout)) << ScreenText(*zsh);
}

// Help texts with quotes, brackets, a colon, a dollar and a backslash, which
// each script must quote and escape to show them as they are.
constexpr std::string_view kOddText = "it's [odd]: \"quoted\" $HOME \\ back";

CommandLineSpec OddTable() {
  CommandLineSpec table;
  table.commandHelp = {.names = "-h,--help", .help = "help", .role = OptionRole::Help};
  table.commands.push_back(
      {.name = "odd",
       .summary = kOddText,
       .options = {{.names = "--weird", .help = kOddText, .flag = &CommandRequest::json},
                   {.names = "--plain", .help = "plain", .flag = &CommandRequest::replace}}});
  table.commands.push_back({.name = "plain", .summary = "plain"});
  return table;
}

struct OddTexts : CompletionDir {
  OddTexts() {
    const std::vector<CompletionContext> contexts = CompletionContexts(table);
    WriteFileBytes(dir, "_hued", ZshCompletion(contexts));
    WriteFileBytes(dir, "hued.fish", FishCompletion(contexts));
  }
  const CommandLineSpec table = OddTable();
};

TEST_F(OddTexts, FishShowsEachDescriptionAsWritten) {
  if (!Installed("/usr/bin/fish")) GTEST_SKIP() << "fish is not installed (tools/test.sh installs it)";
  for (const auto& [line, expected] : {std::pair{"hued o", "odd"}, std::pair{"hued odd --w", "--weird"}}) {
    const std::string script = "source hued.fish; and complete -C " + SingleQuoted(line);
    const PlainRun run =
        RunWithoutTerminal("/usr/bin/fish", {"--no-config", "-c", script}, dir, "", kShellTimeout);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, std::string(expected) + "\t" + std::string(kOddText) + "\n") << line;
  }
}

TEST_F(OddTexts, ZshListsEachDescriptionAsWritten) {
  if (!Installed("/usr/bin/zsh")) GTEST_SKIP() << "zsh is not installed (tools/test.sh installs it)";
  for (const auto& [typed, shown] :
       {std::pair{"hued ", "odd    -- "}, std::pair{"hued odd --", "--weird  -- "}}) {
    const std::unique_ptr<PtySession> zsh = StartZsh(dir, dir);
    SendBytes(*zsh, std::string(typed) + "\t");
    EXPECT_TRUE(WaitForText(*zsh, std::string(shown) + std::string(kOddText), kShellTimeout))
        << ScreenText(*zsh);
  }
}

}  // namespace
}  // namespace hued::e2e

// The program's command line, run without a terminal: "-h"/"--help" and
// "-V"/"--version" print to standard output and end with status 0 before any
// terminal or file is touched; an unknown option or command is refused on
// standard error with one line, the usage hint and status 2. In a terminal
// "--help" prints the same text without taking the screen over. Each
// spelling of an option, and each refused command line, is a test of its own
// in a fresh directory.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "pty/pty_session.hpp"

namespace hued::e2e {
namespace {

struct ScratchRun : ::testing::Test {
  ScratchRun() : dir(MakeScratchDirectory()) {}
  ~ScratchRun() override { RemoveDirectory(dir); }
  PlainRun Run(const std::vector<std::string>& args, const std::string& outputFile = "") {
    return RunWithoutTerminal(HUED_BINARY, args, dir, outputFile);
  }
  std::string dir;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An option's test name: the option without its leading hyphens.
std::string OptionName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  return name.substr(name.find_first_not_of('-'));
}

struct VersionOption : ScratchRun, ::testing::WithParamInterface<const char*> {};

TEST_P(VersionOption, PrintsTheProjectVersionOnStandardOutput) {
  const PlainRun run = Run({GetParam()});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "hued 1.0.0\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(FilesIn(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Spellings, VersionOption, ::testing::Values("-V", "--version"), OptionName);

struct HelpOption : ScratchRun, ::testing::WithParamInterface<const char*> {};

TEST_P(HelpOption, NamesTheFilesTheKeysAndTheOptions) {
  const PlainRun run = Run({GetParam()});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with("Usage: hued [-C DIR] [COMMAND] [OPTIONS]\n")) << run.out;
  for (const char* needed : {"HUE.IDX",     "HUE.DAT",   "current directory",
                             "ColorKode",   "--help",    "--version",
                             "--directory", "list",      "check",
                             "export",      "import",    "compact",
                             "restore",     "V  view",   "W  wipe",
                             "Q  quit",     "[  back",   "]  forward",
                             "A  add",      "D  delete", "E  edit",
                             "Q  save",     "hued(1)"}) {
    EXPECT_NE(run.out.find(needed), std::string::npos) << "missing " << needed << " in\n" << run.out;
  }
  for (const std::string& line : Lines(run.out)) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_TRUE(FilesIn(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Spellings, HelpOption, ::testing::Values("-h", "--help"), OptionName);

struct PrintingOption : ScratchRun, ::testing::WithParamInterface<const char*> {};

TEST_P(PrintingOption, AFailedWriteToStandardOutputIsReportedWithStatus1) {
  const PlainRun run = Run({GetParam()}, "/dev/full");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "hued: cannot write to standard output\n");
}

INSTANTIATE_TEST_SUITE_P(Options, PrintingOption, ::testing::Values("--help", "--version"), OptionName);

struct RefusedCase {
  const char* name;
  std::vector<std::string> args;
  std::string firstLine;
  std::string hint = "hued --help";
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

struct Refused : ScratchRun, ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, AnUnknownOptionOrCommandIsRefusedWithTheUsageHintAndStatus2) {
  const RefusedCase& refused = GetParam();
  const PlainRun run = Run(refused.args);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, refused.firstLine + "\nTry '" + refused.hint + "'.\n");
  EXPECT_TRUE(FilesIn(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Refused,
    ::testing::Values(
        RefusedCase{"UnknownLongOption", {"--helpme"}, "hued: unknown option '--helpme'"},
        RefusedCase{"UnknownShortOption", {"-x"}, "hued: unknown option '-x'"},
        RefusedCase{"ListingFileAsCommand", {"HUE.IDX"}, "hued: unknown command 'HUE.IDX'"},
        RefusedCase{"EmptyCommand", {""}, "hued: unknown command ''"},
        RefusedCase{
            "CommandAfterDoubleHyphen", {"--", "list"}, "hued: unexpected argument 'list' after '--'"},
        RefusedCase{"UnknownOptionOfACommand",
                    {"list", "--frob"},
                    "hued: unknown option '--frob'",
                    "hued list --help"},
        RefusedCase{"MissingFile", {"import"}, "hued: FILE is required", "hued import --help"},
        RefusedCase{
            "ArgumentTooMany", {"compact", "now"}, "hued: unexpected argument 'now'", "hued compact --help"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(HelpInATerminal, PrintsTheUsageWithoutTakingTheScreenOver) {
  SessionOptions options;
  options.binary = HUED_BINARY;
  options.args = {"--help"};
  auto session = StartSession(options);
  EXPECT_EQ(WaitForExit(*session), 0);
  EXPECT_FALSE(session->altScreen);
  EXPECT_EQ(session->output.find("\x1b["), std::string::npos);  // no terminal control at all
  // The help is longer than the screen: its first line is the first output.
  EXPECT_TRUE(session->output.starts_with("Usage: hued [-C DIR] [COMMAND] [OPTIONS]\r\n")) << session->output;
  EXPECT_TRUE(FilesIn(session->workDir).empty());
}

}  // namespace
}  // namespace hued::e2e

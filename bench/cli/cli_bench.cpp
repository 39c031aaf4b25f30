// Measures the command-line tools through the real binary on a listing of
// 32767 records: the wall time from starting a command until it has ended,
// its output to /dev/null. The reading commands are measured beside peers
// that do the same amount of work in the same run, taken in turn with them
// so that every figure sees the same machine: "cat" of the CSV and of the
// JSON the export writes, and Debian's sqlite3 printing a table of the same
// 32767 rows ("select * from u", the table made once per run, outside the
// time). Goals: list and export at most twice cat of the CSV and at least
// three times faster than sqlite3; the JSON export at most three times cat
// of the JSON; check at most twice cat of the CSV. The writing commands,
// "import --replace" of 32767 CSV rows (under 300 ms) and "compact" of a
// listing whose every record moves (under 100 ms), get their listing laid
// out afresh before each run, outside the time. The listing lives in a
// scratch directory under $TMPDIR (or /tmp): point TMPDIR at a tmpfs to
// leave the disk's flushes out.
//
//   hued_cli_bench [--runs N] [--binary PATH] [--summary FILE]
//
// --summary writes every figure as a "name value" line for tools/perf-report.sh.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/listing_images.hpp"
#include "kit/listing_support.hpp"

extern char** environ;

namespace {

using namespace hued::test;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRecords = 32767;

struct Settings {
  int runs = 21;
  std::string binary = HUED_BINARY;
  std::string summaryFile;
};

// A program run to its end, its output thrown away (or written to
// `output`); the exit status, or -1 when it could not run.
int RunToEnd(const std::vector<std::string>& command, const std::string& output = "/dev/null") {
  std::vector<std::string> all = command;
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double MsToEnd(const std::vector<std::string>& command, int expectedStatus) {
  const auto start = SteadyClock::now();
  const int status = RunToEnd(command);
  const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
  if (status != expectedStatus) {
    std::fprintf(stderr, "%s %s ended with %d\n", command.front().c_str(), command[1].c_str(), status);
    std::exit(1);
  }
  return ms;
}

struct Spread {
  double median = 0;
  double max = 0;
};

Spread SpreadOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

// One thing measured: a command and the figure it is reported under.
struct Measured {
  std::string name;
  std::vector<std::string> command;
  std::vector<double> times;
};

// Every command once per round, in turn, for `rounds` rounds.
void MeasureInTurn(std::vector<Measured>& measured, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    for (Measured& m : measured) m.times.push_back(MsToEnd(m.command, 0));
  }
}

// Milliseconds per run of `args`, with `prepare` run untimed before each.
Spread MeasureWriting(const Settings& settings, const std::string& dir, const std::vector<std::string>& args,
                      const std::function<void()>& prepare) {
  std::vector<std::string> command = {settings.binary, "-C", dir};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<double> times;
  for (int run = 0; run < settings.runs; ++run) {
    prepare();
    times.push_back(MsToEnd(command, 0));
  }
  return SpreadOf(times);
}

DataImage RecordData(int i) {
  return DataImage{static_cast<int16_t>(i % 3 == 0 ? -1 : 0), "|15|04|07|09", "12-22-2026"};
}

// A full listing as the program lays it out.
void WriteFullListing(const ScratchDir& dir) {
  std::vector<SlotImage> slots;
  std::vector<DataImage> data;
  for (int i = 0; i < kRecords; ++i) {
    slots.push_back({1 + 37 * i, "USER " + std::to_string(i + 1)});
    data.push_back(RecordData(i));
  }
  WriteFileBytes(dir.PathOf("HUE.IDX"), IndexImage(kRecords, slots));
  WriteFileBytes(dir.PathOf("HUE.DAT"), DataFileImage(data));
}

// A full listing whose data lies in reverse order behind 1000 stale records,
// so that compacting moves every record and shortens both files.
void WriteScatteredListing(const ScratchDir& dir) {
  constexpr int kStale = 1000;
  std::vector<SlotImage> slots;
  std::vector<DataImage> data(kRecords + kStale, DataImage{0, "|01", "01-01-2020"});
  for (int i = 0; i < kRecords; ++i) {
    const int at = kStale + (kRecords - 1 - i);
    slots.push_back({1 + 37 * at, "USER " + std::to_string(i + 1)});
    data[static_cast<size_t>(at)] = RecordData(i);
  }
  for (int i = 0; i < kStale; ++i) slots.push_back({1 + 37 * i, "STALE"});
  WriteFileBytes(dir.PathOf("HUE.IDX"), IndexImage(kRecords, slots));
  WriteFileBytes(dir.PathOf("HUE.DAT"), DataFileImage(data));
}

void WriteRows(const ScratchDir& dir) {
  std::string rows = "handle,active,colorkode,last_changed\r\n";
  for (int i = 0; i < kRecords; ++i) {
    rows += "user " + std::to_string(i + 1) + (i % 3 == 0 ? ",No" : ",Yes") + ",|15|04|07|09,12-22-2026\r\n";
  }
  WriteFileBytes(dir.PathOf("rows.csv"), Bytes(rows.begin(), rows.end()));
}

// The peers' inputs, made from the export of the listing: the CSV, the
// JSON, and a sqlite3 database whose table u holds the same rows. Empty
// when sqlite3 is not there.
std::string MakeSqliteTable(const ScratchDir& dir) {
  const std::string script = dir.PathOf("make-table.sql");
  const std::string text =
      "create table u(handle text, active text, colorkode text, last_changed text);\n"
      ".import --csv --skip 1 " +
      dir.PathOf("peer.csv") + " u\n";
  WriteFileBytes(script, Bytes(text.begin(), text.end()));
  const std::string database = dir.PathOf("peer.db");
  if (RunToEnd({"sqlite3", "-init", script, database, ".quit"}) != 0) return "";
  return database;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") settings.runs = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--binary") settings.binary = argv[i + 1];
    if (option == "--summary") settings.summaryFile = argv[i + 1];
  }
  ScratchDir dir;
  WriteFullListing(dir);
  WriteRows(dir);
  const auto hued = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {settings.binary, "-C", dir.path});
    return args;
  };
  if (RunToEnd(hued({"export"}), dir.PathOf("peer.csv")) != 0 ||
      RunToEnd(hued({"export", "--format=json"}), dir.PathOf("peer.json")) != 0) {
    std::fprintf(stderr, "the export for the peers failed\n");
    return 1;
  }
  const std::string database = MakeSqliteTable(dir);

  std::vector<Measured> reading = {
      {"cli_list_ms", hued({"list", "--color=never"}), {}},
      {"cli_list_color_ms", hued({"list", "--color=always"}), {}},
      {"cli_export_csv_ms", hued({"export"}), {}},
      {"cli_export_json_ms", hued({"export", "--format=json"}), {}},
      {"cli_check_ms", hued({"check"}), {}},
      {"peer_cat_csv_ms", {"cat", dir.PathOf("peer.csv")}, {}},
      {"peer_cat_json_ms", {"cat", dir.PathOf("peer.json")}, {}},
  };
  if (database.empty()) {
    std::fprintf(stderr,
                 "sqlite3 is not installed: measured without it (tools/perf-report.sh installs it)\n");
  } else {
    reading.push_back({"peer_sqlite_ms", {"sqlite3", database, "select * from u"}, {}});
  }
  MeasureInTurn(reading, settings.runs);

  std::vector<std::pair<std::string, Spread>> figures;
  for (const Measured& m : reading) figures.emplace_back(m.name, SpreadOf(m.times));
  figures.emplace_back("cli_import_ms",
                       MeasureWriting(settings, dir.path, {"import", "--replace", "rows.csv"},
                                      [&] { WriteFullListing(dir); }));
  figures.emplace_back("cli_compact_ms",
                       MeasureWriting(settings, dir.path, {"compact"}, [&] { WriteScatteredListing(dir); }));

  std::printf("%-22s %10s %10s   (%d runs, %d records, in %s)\n", "command", "median ms", "max ms",
              settings.runs, kRecords, dir.path.c_str());
  for (const auto& [name, spread] : figures) {
    std::printf("%-22s %10.2f %10.2f\n", name.c_str(), spread.median, spread.max);
  }
  if (!settings.summaryFile.empty()) {
    std::FILE* out = std::fopen(settings.summaryFile.c_str(), "w");
    if (out == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", settings.summaryFile.c_str());
      return 1;
    }
    for (const auto& [name, spread] : figures) {
      std::fprintf(out, "%s %.3f\n%s_max %.3f\n", name.c_str(), spread.median, name.c_str(), spread.max);
    }
    std::fclose(out);
  }
  return 0;
}

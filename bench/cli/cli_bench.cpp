// Measures the command-line tools through the real binary on a listing of
// 32767 records: the wall time from starting "hued list", "check" and
// "export" (goal: under 50 ms each), "import --replace" of 32767 CSV rows
// (under 300 ms) and "compact" of a listing whose every record moves (under
// 100 ms) until the program has ended, output to /dev/null. Each command
// runs --runs times; a writing command gets its listing laid out afresh
// before each run, outside the time. The listing lives in a scratch
// directory under $TMPDIR (or /tmp): point TMPDIR at a tmpfs to leave the
// disk's flushes out.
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
  int runs = 15;
  std::string binary = HUED_BINARY;
  std::string summaryFile;
};

// The program run to its end in `dir`, its output thrown away; the exit status.
int RunToEnd(const Settings& settings, const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {settings.binary, "-C", dir};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, settings.binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Spread {
  double median = 0;
  double max = 0;
};

// Milliseconds per run of `args`, with `prepare` run untimed before each.
Spread Measure(const Settings& settings, const std::string& dir, const std::vector<std::string>& args,
               const std::function<void()>& prepare, int expectedStatus) {
  std::vector<double> times;
  for (int run = 0; run < settings.runs; ++run) {
    prepare();
    const auto start = SteadyClock::now();
    const int status = RunToEnd(settings, dir, args);
    times.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    if (status != expectedStatus) {
      std::fprintf(stderr, "hued %s ended with %d\n", args.front().c_str(), status);
      std::exit(1);
    }
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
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
  const auto nothing = [] {};
  std::vector<std::pair<std::string, Spread>> figures;
  figures.emplace_back("cli_list_ms", Measure(settings, dir.path, {"list", "--color=always"}, nothing, 0));
  figures.emplace_back("cli_check_ms", Measure(settings, dir.path, {"check"}, nothing, 0));
  figures.emplace_back("cli_export_csv_ms", Measure(settings, dir.path, {"export"}, nothing, 0));
  figures.emplace_back("cli_export_json_ms",
                       Measure(settings, dir.path, {"export", "--format=json"}, nothing, 0));
  figures.emplace_back("cli_import_ms", Measure(
                                            settings, dir.path, {"import", "--replace", "rows.csv"},
                                            [&] { WriteFullListing(dir); }, 0));
  figures.emplace_back("cli_compact_ms",
                       Measure(
                           settings, dir.path, {"compact"}, [&] { WriteScatteredListing(dir); }, 0));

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

// Measures the real program in a pseudo-terminal: the time from starting it
// to a drawn main menu, beside the same time for the pager "less" showing a
// one-page file (runs taken in turn, so both see the same machine), and at
// the idle main menu the CPU share, the bytes written to the terminal and the
// wake-ups per second. Goals: the menu within 20 ms and no slower than the
// pager, under 0.5% of a core and no bytes while nothing changes.
// Then, in a full listing of 32767 records written here, the viewer: the
// time from a "]" key to the last byte of the redrawn viewer and the bytes
// written for it (goals: under 2 ms and 300 bytes), and the time from the
// "y" that confirms the delete of record 1 to the redrawn viewer. A key's
// time ends at the last byte the terminal received before the screen fell
// quiet, so the quiet wait itself is not counted. Last, a bracketed paste of
// 1 MB into a field: its time, CPU time and bells.
//
//   hued_terminal_bench [--seconds N] [--runs N] [--redraws N] [--deletes N]
//                       [--binary PATH] [--pager PATH] [--summary FILE]
//
// --summary writes every figure as a "name value" line for tools/perf-report.sh.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pty/pty_session.hpp"
#include "pty/scratch_files.hpp"

namespace {

using namespace hued::e2e;
using SteadyClock = std::chrono::steady_clock;

struct Settings {
  double idleSeconds = 5;
  int runs = 20;
  int redraws = 200;
  int deletes = 10;
  std::string binary = HUED_BINARY;
  std::string pager = "/usr/bin/less";
  std::string summaryFile;
};

// Figures for the summary file, in the order measured.
struct Figures {
  std::vector<std::pair<std::string, double>> lines;
  void Add(const std::string& name, double value) { lines.emplace_back(name, value); }
};

struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

double MsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

bool MenuDrawn(const PtySession& session) {
  return ScreenContains(session, "(Q) - Quit to DOS") && ScreenContains(session, "Main Menu") &&
         ScreenContains(session, "-20") && ScreenContains(session, "M │");
}

// Nanoseconds the process has run on a CPU (the scheduler's own account).
long long CpuNanoseconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long onCpu = -1;
  schedstat >> onCpu;
  return onCpu;
}

long long ContextSwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long long total = 0;
  while (std::getline(status, line)) {
    if (line.find("ctxt_switches:") != std::string::npos)
      total += std::atoll(line.substr(line.find(':') + 1).c_str());
  }
  return total;
}

SessionOptions Options(const Settings& settings, const std::string& workDir = "") {
  SessionOptions options;
  options.binary = settings.binary;
  options.workDir = workDir;
  return options;
}

constexpr int kFullListing = 32767;

std::string HandleOf(int record) {
  return "USER " + std::to_string(record);
}

// A full listing as the program lays it out. Every handle differs; the
// ColorKode changes every second record, so half of the "]" steps keep the
// preview's colours and half change all 41 of them (each a colour change
// the terminal must be sent).
struct FullListing {
  std::string index;
  std::string data;
};

bool NewColorKodeAfter(int record) {
  return record % 2 == 0;
}

FullListing MakeFullListing() {
  std::vector<IndexSlotBytes> slots;
  std::vector<DataRecordBytes> records;
  for (int record = 1; record <= kFullListing; ++record) {
    slots.push_back({1 + 37 * (record - 1), HandleOf(record)});
    const int kind = (record - 1) / 2;
    char colorKode[32];
    std::snprintf(colorKode, sizeof colorKode, "|%02d|%02d|07|09", 1 + kind % 15, 15 - kind % 15);
    records.push_back({static_cast<int16_t>(record % 3 == 0 ? -1 : 0), colorKode, "12-22-2026"});
  }
  return {IndexFileBytes(kFullListing, slots), DataFileBytes(records)};
}

// In place and flushed, as the update before would have left the files.
void WriteFullListing(const std::string& dir, const FullListing& listing) {
  RewriteFileBytes(dir, "HUE.IDX", listing.index);
  RewriteFileBytes(dir, "HUE.DAT", listing.data);
}

// The viewer on `record` of `count`, showing `handle`, drawn to its legend.
bool ViewerShows(const PtySession& session, int record, int count, const std::string& handle) {
  const std::string line = "Viewing Record " + std::to_string(record) + " of " + std::to_string(count) + " ";
  return RowText(session, 3, 30, 29 + static_cast<int>(line.size())) == line &&
         ScreenContains(session, "Handle: " + handle + " ") &&
         ScreenContains(session, "Quit to the main menu");
}

bool ViewerShows(const PtySession& session, int record, int count) {
  return ViewerShows(session, record, count, HandleOf(record));
}

struct KeyResponse {
  double ms = -1;
  size_t bytes = 0;
};

// Sends `keys` and waits until `ready` holds and the output has stopped.
KeyResponse Respond(PtySession& session, const std::string& keys, const std::function<bool()>& ready) {
  const size_t before = session.output.size();
  const auto sent = SteadyClock::now();
  SendBytes(session, keys);
  if (!WaitUntil(session, ready)) return {};
  return {MsBetween(sent, session.lastActivity), session.output.size() - before};
}

// The time from starting a program to the last byte of its first screen,
// once `drawn` holds; "keys" end it. Negative when the screen never came.
double StartToDrawnMs(const SessionOptions& options, const std::function<bool(const PtySession&)>& drawn,
                      const std::string& keys) {
  const auto start = SteadyClock::now();
  auto session = StartSession(options);
  const auto deadline = start + std::chrono::seconds(5);
  while (!drawn(*session)) {
    if (SteadyClock::now() > deadline || !Pump(*session, Milliseconds(50))) return -1;
  }
  const double ms = MsBetween(start, session->lastActivity);
  SendBytes(*session, keys);
  WaitForExit(*session);
  return ms;
}

constexpr int kPageLines = 20;

std::string PageLine(int line) {
  return "Line " + std::to_string(line) + " of a short file that fits on one page.";
}

// The program's start to its drawn main menu and the pager's start to its
// drawn page, taken in turn; the pager's history file is left alone.
bool MeasureStart(const Settings& settings, Figures& figures) {
  const std::string dir = MakeScratchDirectory();
  std::string page;
  for (int line = 1; line <= kPageLines; ++line) page += PageLine(line) + "\n";
  WriteFileBytes(dir, "page.txt", page);
  setenv("LESSHISTFILE", "-", 1);
  for (const char* name : {"LESS", "LESSOPEN", "LESSCLOSE", "LESSKEYIN", "LESSKEY"}) unsetenv(name);
  // Both run in the same directory, so neither pays for making one.
  const SessionOptions program = Options(settings, dir);
  SessionOptions pager = Options(settings, dir);
  pager.binary = settings.pager;
  pager.args = {dir + "/page.txt"};
  const auto pageDrawn = [](const PtySession& session) {
    return ScreenContains(session, PageLine(kPageLines)) && ScreenContains(session, "(END)");
  };
  std::vector<double> starts;
  std::vector<double> pagerStarts;
  for (int run = 0; run < settings.runs; ++run) {
    const double ms = StartToDrawnMs(program, MenuDrawn, "q");
    const double pagerMs = StartToDrawnMs(pager, pageDrawn, "q");
    if (ms < 0 || pagerMs < 0) {
      std::fprintf(stderr, ms < 0 ? "the menu did not appear\n" : "the pager's page did not appear\n");
      RemoveDirectory(dir);
      return false;
    }
    starts.push_back(ms);
    pagerStarts.push_back(pagerMs);
  }
  RemoveDirectory(dir);
  const Spread start = SpreadOf(starts);
  const Spread pagerStart = SpreadOf(pagerStarts);
  std::printf("start to drawn menu: median %.2f ms, min %.2f ms, max %.2f ms over %d runs (goal: < 20 ms)\n",
              start.median, start.min, start.max, settings.runs);
  std::printf("  less on a one-page file, same runs: median %.2f ms, min %.2f ms, max %.2f ms; ratio %.2f\n",
              pagerStart.median, pagerStart.min, pagerStart.max, start.median / pagerStart.median);
  figures.Add("start_to_menu_ms", start.median);
  figures.Add("start_to_menu_ms_max", start.max);
  figures.Add("less_start_ms", pagerStart.median);
  return true;
}

// Waits until a minute has just begun, so the idle stretch shows one clock
// text from start to end.
void AwayFromMinuteChange(double seconds) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (local.tm_sec + seconds + 1 < 60) return;
  const int wait = 61 - local.tm_sec;
  std::printf("(waiting %d s for the next minute to begin)\n", wait);
  std::fflush(stdout);
  const auto until = SteadyClock::now() + std::chrono::seconds(wait);
  while (SteadyClock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The viewer in a full listing: "]" redraws, then deletes of record 1, the
// files put back after each so every delete moves 32766 records.
bool MeasureFullListing(const Settings& settings, Figures& figures) {
  const std::string dir = MakeScratchDirectory();
  const FullListing full = MakeFullListing();
  WriteFullListing(dir, full);
  auto session = StartSession(Options(settings, dir));
  bool ok = WaitUntil(*session, [&] { return MenuDrawn(*session); });
  ok = ok && Respond(*session, "v", [&] { return ViewerShows(*session, 1, kFullListing); }).ms >= 0;
  if (!ok) {
    std::fprintf(stderr, "the viewer did not appear:\n%s", ScreenText(*session).c_str());
    RemoveDirectory(dir);
    return false;
  }

  // Each redraw takes a few tens of ms with the quiet wait: keep the clock
  // panel's minute change out of the run where it fits.
  AwayFromMinuteChange(std::min(50.0, settings.redraws * 0.04));
  std::vector<double> redrawMs;
  std::vector<double> samePreviewBytes;
  std::vector<double> newPreviewBytes;
  for (int i = 0; i < settings.redraws; ++i) {
    const int from = 1 + i;
    const KeyResponse response =
        Respond(*session, "]", [&] { return ViewerShows(*session, from + 1, kFullListing); });
    if (response.ms < 0) {
      std::fprintf(stderr, "record %d did not appear:\n%s", from + 1, ScreenText(*session).c_str());
      RemoveDirectory(dir);
      return false;
    }
    redrawMs.push_back(response.ms);
    (NewColorKodeAfter(from) ? newPreviewBytes : samePreviewBytes)
        .push_back(static_cast<double>(response.bytes));
  }
  const Spread redraw = SpreadOf(redrawMs);
  const Spread samePreview = SpreadOf(samePreviewBytes);
  const Spread newPreview = SpreadOf(newPreviewBytes);
  std::printf("\"]\" to the redrawn viewer in a listing of %d records, %d times:\n", kFullListing,
              settings.redraws);
  std::printf("  time: median %.2f ms, min %.2f ms, max %.2f ms (goal: < 2 ms)\n", redraw.median, redraw.min,
              redraw.max);
  std::printf("  written to the terminal (goal: < 300 bytes):\n");
  std::printf("    next record with the same ColorKode: median %.0f bytes, min %.0f, max %.0f\n",
              samePreview.median, samePreview.min, samePreview.max);
  std::printf("    next record with another ColorKode:  median %.0f bytes, min %.0f, max %.0f\n",
              newPreview.median, newPreview.min, newPreview.max);
  figures.Add("redraw_ms", redraw.median);
  figures.Add("redraw_ms_max", redraw.max);
  figures.Add("redraw_bytes_same_colorkode", samePreview.median);
  figures.Add("redraw_bytes_new_colorkode", newPreview.median);

  // Back to record 1 through the main menu, which always opens the viewer there.
  ok = Respond(*session, "q", [&] { return MenuDrawn(*session); }).ms >= 0;
  ok = ok && Respond(*session, "v", [&] { return ViewerShows(*session, 1, kFullListing); }).ms >= 0;
  std::vector<double> deleteMs;
  for (int i = 0; ok && i < settings.deletes; ++i) {
    ok = Respond(*session, "d", [&] {
           return ScreenContains(*session, "Are you sure you want to delete this record? [Y/N]");
         }).ms >= 0;
    const KeyResponse response =
        Respond(*session, "y", [&] { return ViewerShows(*session, 1, kFullListing - 1, HandleOf(2)); });
    ok = ok && response.ms >= 0;
    deleteMs.push_back(response.ms);
    // The program holds the files open: they are rewritten in place, and
    // any key that is not a command redraws the viewer from them.
    WriteFullListing(dir, full);
    ok = ok && Respond(*session, "x", [&] { return ViewerShows(*session, 1, kFullListing); }).ms >= 0;
  }
  if (!ok) {
    std::fprintf(stderr, "the delete did not come out as expected:\n%s", ScreenText(*session).c_str());
  } else {
    const Spread removal = SpreadOf(deleteMs);
    std::printf("delete of record 1 of %d, from the \"y\" to the redrawn viewer, %d times:\n", kFullListing,
                settings.deletes);
    std::printf("  time: median %.1f ms, min %.1f ms, max %.1f ms\n", removal.median, removal.min,
                removal.max);
    figures.Add("delete_first_ms", removal.median);
  }
  SendBytes(*session, "qq");
  WaitForExit(*session);
  RemoveDirectory(dir);
  return ok;
}

// A bracketed paste of 1 MB of short lines into the add's handle field:
// the time from sending it to the field showing its first line, the
// program's CPU time for it and the bells it sent (goals: well under a
// second, one bell).
bool MeasurePaste(const Settings& settings, Figures& figures) {
  const std::string dir = MakeScratchDirectory();
  WriteFileBytes(dir, "HUE.IDX", IndexFileBytes(1, {{1, "ONE"}}));
  WriteFileBytes(dir, "HUE.DAT", DataFileBytes({{0, "|01", "12-22-2026"}}));
  std::string paste = "\x1b[200~";
  while (paste.size() < (1u << 20)) paste += "pasted words and more words line after line of them\r";
  paste += "\x1b[201~";
  auto session = StartSession(Options(settings, dir));
  bool ok = WaitUntil(*session, [&] { return MenuDrawn(*session); });
  ok = ok && Respond(*session, "v", [&] { return ViewerShows(*session, 1, 1, "ONE"); }).ms >= 0;
  ok = ok && Respond(*session, "a", [&] { return ScreenContains(*session, "[Y/N]"); }).ms >= 0;
  ok = ok && Respond(*session, "y", [&] { return session->cursorVisible; }).ms >= 0;
  const long long cpuBefore = CpuNanoseconds(session->pid);
  const size_t outputBefore = session->output.size();
  const KeyResponse pasted =
      Respond(*session, paste, [&] { return RowText(*session, 5, 20, 34) == "Handle: pasted "; });
  const long long cpu = CpuNanoseconds(session->pid) - cpuBefore;
  const auto bells =
      std::count(session->output.begin() + static_cast<long>(outputBefore), session->output.end(), '\a');
  ok = ok && pasted.ms >= 0;
  if (ok) {
    std::printf(
        "1 MB paste into a field: %.1f ms to the typed first line, %.1f ms of CPU, %ld bell(s) "
        "(goal: well under 1000 ms, one bell)\n",
        pasted.ms, cpu / 1e6, static_cast<long>(bells));
    figures.Add("paste_1mb_ms", pasted.ms);
    figures.Add("paste_1mb_cpu_ms", cpu / 1e6);
    figures.Add("paste_1mb_bells", static_cast<double>(bells));
  } else {
    std::fprintf(stderr, "the paste did not reach the field:\n%s", ScreenText(*session).c_str());
  }
  session.reset();
  RemoveDirectory(dir);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--seconds") settings.idleSeconds = std::atof(argv[i + 1]);
    if (option == "--runs") settings.runs = std::atoi(argv[i + 1]);
    if (option == "--redraws") settings.redraws = std::atoi(argv[i + 1]);
    if (option == "--deletes") settings.deletes = std::atoi(argv[i + 1]);
    if (option == "--binary") settings.binary = argv[i + 1];
    if (option == "--pager") settings.pager = argv[i + 1];
    if (option == "--summary") settings.summaryFile = argv[i + 1];
  }
  Figures figures;

  if (!MeasureStart(settings, figures)) return 1;

  AwayFromMinuteChange(settings.idleSeconds);
  auto session = StartSession(Options(settings));
  if (!WaitUntil(*session, [&] { return MenuDrawn(*session); })) {
    std::fprintf(stderr, "the menu did not appear\n");
    return 1;
  }
  const size_t bytesBefore = session->output.size();
  const long long cpuBefore = CpuNanoseconds(session->pid);
  const long long switchesBefore = ContextSwitches(session->pid);
  const auto idleStart = SteadyClock::now();
  const auto idleEnd = idleStart + std::chrono::duration<double>(settings.idleSeconds);
  while (SteadyClock::now() < idleEnd) {
    Pump(*session, std::chrono::ceil<Milliseconds>(idleEnd - SteadyClock::now()));
  }
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - idleStart).count();
  const long long cpu = CpuNanoseconds(session->pid) - cpuBefore;
  const long long switches = ContextSwitches(session->pid) - switchesBefore;
  const size_t bytes = session->output.size() - bytesBefore;
  std::printf("idle at the main menu for %.1f s:\n", seconds);
  std::printf("  CPU: %.4f%% of a core (%.2f ms) (goal: < 0.5%%)\n", 100.0 * cpu / (seconds * 1e9),
              cpu / 1e6);
  std::printf("  written to the terminal: %.1f bytes per second (%zu bytes) (goal: 0)\n", bytes / seconds,
              bytes);
  std::printf("  wake-ups: %.1f per second\n", switches / seconds);
  figures.Add("idle_cpu_percent", 100.0 * cpu / (seconds * 1e9));
  figures.Add("idle_bytes_per_second", bytes / seconds);
  figures.Add("idle_wakeups_per_second", switches / seconds);
  SendBytes(*session, "q");
  WaitForExit(*session);
  session.reset();

  if (!MeasureFullListing(settings, figures)) return 1;
  if (!MeasurePaste(settings, figures)) return 1;
  if (!settings.summaryFile.empty()) {
    std::FILE* out = std::fopen(settings.summaryFile.c_str(), "w");
    if (out == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", settings.summaryFile.c_str());
      return 1;
    }
    for (const auto& [name, value] : figures.lines) std::fprintf(out, "%s %.6g\n", name.c_str(), value);
    std::fclose(out);
  }
  return 0;
}

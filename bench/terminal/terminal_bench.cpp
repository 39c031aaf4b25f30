// Measures the real program in a pseudo-terminal: the time from starting it
// to a drawn main menu, and at the idle main menu the CPU share, the bytes
// written to the terminal and the wake-ups per second. Goals: the menu
// within 20 ms, under 0.5% of a core and no bytes while nothing changes.
//
//   hued_terminal_bench [--seconds N] [--runs N] [--binary PATH]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pty_session.hpp"

namespace {

using namespace hued::e2e;
using SteadyClock = std::chrono::steady_clock;

struct Settings {
  double idleSeconds = 5;
  int runs = 20;
  std::string binary = HUED_BINARY;
};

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

SessionOptions Options(const Settings& settings) {
  SessionOptions options;
  options.binary = settings.binary;
  return options;
}

double StartToMenuMs(const Settings& settings) {
  const auto start = SteadyClock::now();
  auto session = StartSession(Options(settings));
  const auto deadline = start + std::chrono::seconds(5);
  while (!MenuDrawn(*session)) {
    if (SteadyClock::now() > deadline || !Pump(*session, Milliseconds(50))) return -1;
  }
  const double ms = std::chrono::duration<double, std::milli>(session->lastActivity - start).count();
  SendBytes(*session, "q");
  WaitForExit(*session);
  return ms;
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

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--seconds") settings.idleSeconds = std::atof(argv[i + 1]);
    if (option == "--runs") settings.runs = std::atoi(argv[i + 1]);
    if (option == "--binary") settings.binary = argv[i + 1];
  }

  std::vector<double> starts;
  for (int run = 0; run < settings.runs; ++run) {
    const double ms = StartToMenuMs(settings);
    if (ms < 0) {
      std::fprintf(stderr, "the menu did not appear\n");
      return 1;
    }
    starts.push_back(ms);
  }
  std::sort(starts.begin(), starts.end());
  std::printf("start to drawn menu: median %.1f ms, min %.1f ms, max %.1f ms over %d runs (goal: < 20 ms)\n",
              starts[starts.size() / 2], starts.front(), starts.back(), settings.runs);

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
  SendBytes(*session, "q");
  WaitForExit(*session);
  return 0;
}

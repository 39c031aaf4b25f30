// The flag behind the pending ending signal: the only state a signal handler
// and the rest of the program share.

#include "base/end_signal.hpp"

#include <csignal>

namespace hued {

namespace {

volatile std::sig_atomic_t gEndSignal = 0;

}  // namespace

void RecordEndSignal(int signal) noexcept {
  gEndSignal = signal;
}

int PendingEndSignal() noexcept {
  return gEndSignal;
}

void ClearEndSignal() noexcept {
  gEndSignal = 0;
}

}  // namespace hued

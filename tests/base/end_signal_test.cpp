// Retrying interrupted system calls: an interruption alone is retried, but
// once an ending signal is pending the interruption is handed back, so that
// a call that would block for good cannot keep the program from ending.

#include "base/end_signal.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace hued {
namespace {

struct EndSignalTest : ::testing::Test {
  void SetUp() override { ClearEndSignal(); }
  void TearDown() override { ClearEndSignal(); }
};

// A call that fails with `error` for its first `failures` calls, then succeeds.
struct FailingCall {
  int failures;
  int error;
  int calls = 0;
  int operator()() {
    ++calls;
    if (calls > failures) return 7;
    errno = error;
    return -1;
  }
};

TEST_F(EndSignalTest, InterruptionsAloneAreRetried) {
  FailingCall call{3, EINTR};
  EXPECT_EQ(RetryWhileInterrupted([&] { return call(); }), 7);
  EXPECT_EQ(call.calls, 4);
}

TEST_F(EndSignalTest, OtherErrorsAreReturnedAtOnce) {
  FailingCall call{3, EIO};
  EXPECT_EQ(RetryWhileInterrupted([&] { return call(); }), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(call.calls, 1);
}

struct EndSignalPending : EndSignalTest, ::testing::WithParamInterface<int> {};

TEST_P(EndSignalPending, HandsTheInterruptionBack) {
  const int sig = GetParam();
  RecordEndSignal(sig);
  FailingCall call{1000, EINTR};
  EXPECT_EQ(RetryWhileInterrupted([&] { return call(); }), -1);
  EXPECT_EQ(errno, EINTR);
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(PendingEndSignal(), sig);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalPending, ::testing::Values(SIGTERM, SIGHUP), [](const auto& info) {
  return std::string(info.param == SIGTERM ? "Sigterm" : "Sighup");
});

void RecordingHandler(int sig) {
  RecordEndSignal(sig);
}

// A real blocking read of an empty pipe, interrupted by a real signal whose
// handler records it: the retry loop must give up instead of reading on. A
// loop that read on gets a byte from the writer after a while, and fails
// rather than hangs.
TEST_F(EndSignalTest, BlockedCallEndsWhenTheSignalArrives) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = RecordingHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the read returns EINTR
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);

  // The writer must not take the signal itself: it starts with SIGALRM blocked.
  sigset_t alarmOnly;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarmOnly, nullptr);
  std::promise<void> readEnded;
  std::thread writer([&pipeEnds, ended = readEnded.get_future()] {
    if (ended.wait_for(std::chrono::seconds(2)) == std::future_status::timeout) {
      const char byte = 'x';
      EXPECT_EQ(write(pipeEnds[1], &byte, 1), 1);
    }
  });
  pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
  const itimerval soon{{0, 0}, {0, 50'000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &soon, nullptr), 0);

  char byte = 0;
  const ssize_t got = RetryWhileInterrupted([&] { return read(pipeEnds[0], &byte, 1); });
  const int error = errno;
  readEnded.set_value();
  writer.join();

  sigaction(SIGALRM, &previous, nullptr);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_EQ(got, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_EQ(PendingEndSignal(), SIGALRM);
}

}  // namespace
}  // namespace hued

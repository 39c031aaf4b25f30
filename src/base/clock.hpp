// The seam for the time of day: `main` reads the system's local time, tests
// pass a fixed or stepped clock.

#pragma once

#include <functional>
#include <string>

namespace hued {

struct LocalTime {
  int year = 2000;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;   // 0-23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

struct Clock {
  std::function<LocalTime()> now;
};

// `time` moved on by a number of milliseconds, across days, months and years.
LocalTime AdvancedBy(const LocalTime& time, long long milliseconds);

// The system's local time.
Clock SystemClock();

// mm-dd-yyyy and hh:mm:ss of the clock, or of one reading of it.
std::string TodayText(const Clock& clock);
std::string TimeText(const Clock& clock);
std::string TodayText(const LocalTime& t);
std::string TimeText(const LocalTime& t);

}  // namespace hued

// The system clock and the date and time texts.

#include "base/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace hued {

// Moves calendar readings in time and formats them as text. A Clock only wraps a function
// returning a LocalTime, so each text function given a Clock takes one reading and passes it to
// its LocalTime overload. AdvancedBy works on the calendar fields alone, without a time zone, so
// daylight saving never shifts its result.
LocalTime AdvancedBy(const LocalTime& time, long long milliseconds) {
  using namespace std::chrono;
  const sys_days date{year{time.year} / month{static_cast<unsigned>(time.month)} /
                      day{static_cast<unsigned>(time.day)}};
  const auto moment = date + hours{time.hour} + minutes{time.minute} + seconds{time.second} +
                      std::chrono::milliseconds{time.millisecond + milliseconds};
  // Rounding down rather than towards zero keeps the time of day non-negative: 2000-01-01
  // 00:00:00.000 moved by -1 ms lands on 1999-12-31, leaving 23:59:59.999.
  const sys_days newDate = floor<days>(moment);
  const year_month_day ymd{newDate};
  const hh_mm_ss<std::chrono::milliseconds> clock{floor<std::chrono::milliseconds>(moment - newDate)};
  return LocalTime{static_cast<int>(ymd.year()),
                   static_cast<int>(static_cast<unsigned>(ymd.month())),
                   static_cast<int>(static_cast<unsigned>(ymd.day())),
                   static_cast<int>(clock.hours().count()),
                   static_cast<int>(clock.minutes().count()),
                   static_cast<int>(clock.seconds().count()),
                   static_cast<int>(clock.subseconds().count())};
}

Clock SystemClock() {
  return Clock{[] {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Taken from the same reading as the seconds, so both parts describe one moment.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,           local.tm_hour,
                     local.tm_min,         local.tm_sec,     static_cast<int>(millis)};
  }};
}

std::string TodayText(const Clock& clock) {
  return TodayText(clock.now());
}

std::string TimeText(const Clock& clock) {
  return TimeText(clock.now());
}

std::string TodayText(const LocalTime& t) {
  char text[16];
  // The remainders bound every field, so even negative values fit the buffer; year 12024 shows as
  // 2024.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return text;
}

std::string TimeText(const LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

}  // namespace hued

// The single-key wait and the clock and date panels in the top corners.
// The panels show hh:mm and the date, so between two minute boundaries they
// cannot change: the wait sleeps in the device until a key comes or the next
// minute starts, redrawing the panels on every wake. Because the device sends
// only changed cells, an idle program writes nothing to the terminal.
// DrawClock always leaves the colours at 3 on 0 and the cursor on row 3.

#include "console/key_wait.hpp"

#include <algorithm>
#include <string>

#include "console/console.hpp"

namespace hued {

namespace {

constexpr int kFrameColor = 3;
constexpr int kTextColor = 11;
constexpr int kPanelBackground = 0;
constexpr int kDatePanelColumn = 67;

constexpr int kMinuteMs = 60'000;

// Milliseconds until the clock's next minute, at least 1 and at most one
// minute, whatever the clock reports (a leap second, a clock set back).
int MillisToNextMinute(const LocalTime& t) {
  const int intoMinute = std::clamp(t.second, 0, 59) * 1000 + std::clamp(t.millisecond, 0, 999);
  return std::clamp(kMinuteMs - intoMinute, 1, kMinuteMs);
}

// " 9:30 AM" or " 12:05 AM" from hh:mm:ss on a 24-hour clock.
std::string TwelveHourText(const std::string& hhmmss) {
  const int hour = std::stoi(hhmmss.substr(0, 2));
  const char* half = hour >= 12 ? " PM" : " AM";
  int shown = hour > 12 ? hour - 12 : hour;
  if (shown == 0) shown = 12;
  std::string text = " ";
  text.append(std::to_string(shown)).append(hhmmss, 2, 3).append(half);
  return text;
}

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Box characters of code page 437.
constexpr std::string_view kSide = "\xB3";
constexpr std::string_view kLowerLeft = "\xC0";
constexpr std::string_view kLowerRight = "\xD9";
constexpr std::string_view kHorizontal = "\xC4";
constexpr std::string_view kBlankSide = " \xB3";
constexpr std::string_view kSideBlank = "\xB3 ";

// Both panels from one reading of the clock, so the time, the date and the
// next wake-up always agree even when a minute ends while drawing.
void DrawClockAt(Console& con, const LocalTime& now) {
  const std::string timeText = TwelveHourText(TimeText(now));
  const int timeLength = static_cast<int>(timeText.size());
  std::string timeEdge(kLowerLeft);
  timeEdge.append(Repeat(kHorizontal, timeLength + 1)).append(kLowerRight);
  const std::string dateText = TodayText(now);
  const int dateLength = static_cast<int>(dateText.size());
  std::string dateEdge(kLowerLeft);
  dateEdge.append(Repeat(kHorizontal, dateLength + 2)).append(kLowerRight);

  MoveTo(con, 1, 1);
  SetColor(con, kFrameColor, kPanelBackground);
  PrintText(con, kSide);
  SetColor(con, kTextColor);
  PrintText(con, timeText);
  SetColor(con, kFrameColor);
  PrintText(con, kBlankSide, true);
  MoveTo(con, 2, 1);
  PrintText(con, timeEdge, true);

  MoveTo(con, 1, kDatePanelColumn);
  PrintText(con, kSideBlank);
  SetColor(con, kTextColor);
  PrintText(con, dateText);
  SetColor(con, kFrameColor);
  PrintText(con, kBlankSide, true);
  MoveTo(con, 2, kDatePanelColumn);
  PrintText(con, dateEdge, true);
}

}  // namespace

void DrawClock(Console& con) {
  DrawClockAt(con, con.clock.now());
}

Key WaitForKey(Console& con) {
  for (;;) {
    const LocalTime now = con.clock.now();
    DrawClockAt(con, now);
    Present(con);
    // Whatever else came, the panels are drawn again before the next wait,
    // so the wait never outlasts the minute they show.
    const InputEvent input = con.device.readInput(MillisToNextMinute(now));
    if (input.kind == InputKind::Key) return input.key;
  }
}

std::string WaitKey(Console& con) {
  return KeyText(WaitForKey(con));
}

}  // namespace hued

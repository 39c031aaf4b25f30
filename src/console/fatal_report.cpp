// The fatal report and the ending after a break in field entry. Both finish
// the same way: "Hit any key to return to system", keys typed ahead thrown
// away, one key awaited and not echoed, the line ended, the cursor left
// visible after the output, and ProgramExit with status 1.
//
// The code location in the report is derived from the message alone: the
// 32-bit FNV-1a hash of the message bytes, its high half as the segment and
// its low half as the offset. The same failure therefore always names the
// same address, and different failures almost always name different ones.

#include "console/fatal_report.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/exit_status.hpp"
#include "console/console.hpp"
#include "console/program_exit.hpp"

namespace hued {

namespace {

constexpr std::string_view kModuleName = "HUED";
constexpr size_t kModuleNameWidth = 8;
// A failure must not look like success to whoever started the program, so
// every ending through here reports status 1.

uint32_t MessageHash(std::string_view message) {
  uint32_t hash = 2166136261u;
  for (unsigned char byte : message) {
    hash ^= byte;
    hash *= 16777619u;
  }
  return hash;
}

std::string AddressText(std::string_view message) {
  const uint32_t hash = MessageHash(message);
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(hash >> 16),
                static_cast<unsigned>(hash & 0xFFFF));
  return text;
}

void StartNewLine(Console& con) {
  if (con.cursor.col != 1 || con.wrapPending) PrintText(con, "", true);
}

std::string FatalReportLine(std::string_view message) {
  std::string moduleName(kModuleName);
  moduleName.resize(kModuleNameWidth, ' ');
  return std::string(message) + " in " + "module " + moduleName + " at address " + AddressText(message);
}

}  // namespace

void FatalReport(Console& con, std::string_view message, const std::function<void()>& closeFiles) {
  StartNewLine(con);
  PrintText(con, FatalReportLine(message), true);
  // A file that fails to close now has nothing left to report to: the
  // program is already ending on a failure.
  try {
    if (closeFiles) closeFiles();
  } catch (const ServiceFailure&) {
  }
  PrintText(con, "", true);
  BreakEnding(con);
}

void BreakEnding(Console& con) {
  StartNewLine(con);
  PrintText(con, "Hit any key to return to system");
  con.cursorShape = CursorShape::Underline;
  Present(con);
  con.device.discardInput();
  NextKey(con, -1);
  PrintText(con, "", true);
  Present(con);
  throw ProgramExit{kExitFailure};
}

}  // namespace hued

// The system's reason is its own error text (strerror).

#include "base/failure_text.hpp"

#include <cerrno>
#include <cstring>

namespace hued {

namespace {

// ENXIO is how the file service refuses a FIFO, socket or device in place of
// a listing file (it is what open() itself answers for a socket); the
// system's own text for it ("No such device or address") would mislead.
std::string SystemReason(int systemError) {
  if (systemError == ENXIO) return "Not a regular file";
  return std::strerror(systemError);
}

}  // namespace

std::string DescribeFailure(const ServiceFailure& failure) {
  std::string text;
  if (!failure.file.empty()) text = failure.file + ": ";
  if (failure.systemError == 0) return text + failure.message();
  return text + SystemReason(failure.systemError) + " (" + failure.message() + ")";
}

std::string ReasonOf(const ServiceFailure& failure) {
  return failure.systemError == 0 ? failure.message() : SystemReason(failure.systemError);
}

}  // namespace hued

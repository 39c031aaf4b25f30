// The system's reason is its own error text (strerror), in the language the
// program's locale chose for it.

#include "base/failure_text.hpp"

#include <cstring>

namespace hued {

std::string DescribeFailure(const ServiceFailure& failure) {
  std::string text;
  if (!failure.file.empty()) text = failure.file + ": ";
  if (failure.systemError == 0) return text + failure.message();
  return text + std::strerror(failure.systemError) + " (" + failure.message() + ")";
}

}  // namespace hued

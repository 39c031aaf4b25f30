// A failure in words for a log or the shell, once the screen is gone: the
// file it concerned, the system's reason and the fatal report's message, as
// in "HUE.IDX: Is a directory (Path/File access error)". The parts that are
// not known are left out: "HUE.DAT: Disk full" for a short write, which the
// system did not refuse.

#pragma once

#include <string>

#include "base/errors.hpp"

namespace hued {

std::string DescribeFailure(const ServiceFailure& failure);
// The system's reason alone ("Is a directory"), or the fatal report's
// message where the system gave none.
std::string ReasonOf(const ServiceFailure& failure);

}  // namespace hued

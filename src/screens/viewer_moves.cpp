// The viewer's jumps. Unlike "[" and "]", the ten-record moves do not wrap:
// a long jump that came round to the other end would lose the operator's
// place in the listing.

#include <algorithm>

#include "console/keys.hpp"
#include "screens/viewer_keys.hpp"

namespace hued {

namespace {

constexpr int kPageRecords = 10;

}  // namespace

std::optional<int16_t> RecordAfterMove(std::string_view key, int16_t current, int16_t count) {
  if (key == key::Extended(key::kHome)) return int16_t{1};
  if (key == key::Extended(key::kEnd)) return count;
  if (key == key::Extended(key::kPgUp)) return static_cast<int16_t>(std::max(1, current - kPageRecords));
  if (key == key::Extended(key::kPgDn)) {
    return static_cast<int16_t>(std::min<int>(count, current + kPageRecords));
  }
  return std::nullopt;
}

}  // namespace hued

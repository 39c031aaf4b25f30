// The viewer's jumps. Unlike "[" and "]", the ten-record moves do not wrap:
// a long jump that came round to the other end would lose the operator's
// place in the listing.

#include <algorithm>

#include "screens/viewer_commands.hpp"

namespace hued {

namespace {

constexpr int kPageRecords = 10;

}  // namespace

std::optional<int16_t> RecordAfterMove(Key key, int16_t current, int16_t count) {
  if (key.modifiers != 0) return std::nullopt;
  switch (key.name) {
    case KeyName::Home:
      return int16_t{1};
    case KeyName::End:
      return count;
    case KeyName::PgUp:
      return static_cast<int16_t>(std::max(1, current - kPageRecords));
    case KeyName::PgDn:
      return static_cast<int16_t>(std::min<int>(count, current + kPageRecords));
    default:
      return std::nullopt;
  }
}

}  // namespace hued

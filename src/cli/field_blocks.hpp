// Showing a stored field sixteen bytes at a time, as a vector of the
// compiler's own (SSE2 on x86-64, NEON on ARM, plain words elsewhere): the
// work that "list" and "export" do for every field of every record. The
// field's blocks are known at compile time, so every loop unrolls. The
// result is exactly ShownBytesInPlace's, and `plain` exactly GlyphNeedsOf's
// verdict of nothing to do.

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cli/text_codec.hpp"
#include "listing/listing_scan.hpp"

namespace hued {

namespace field_blocks {

// Comparing gives -1 in every lane that holds; bytes of the upper half are
// negative.
using Block = signed char __attribute__((vector_size(16)));

inline Block BlockAt(const char* bytes) {
  Block block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

// The two halves of a block as words, the first eight bytes first.
struct Halves {
  uint64_t low = 0;
  uint64_t high = 0;
};

inline Halves HalvesOf(Block lanes) {
  uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return {halves[0], halves[1]};
}

inline bool AnyLane(Block lanes) {
  const Halves halves = HalvesOf(lanes);
  return (halves.low | halves.high) != 0;
}

// Of the bytes of a word that are set, the one that comes first and the
// one that comes last in memory.
inline int FirstByteOf(uint64_t word) {
  return (std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word)) / 8;
}

inline int LastByteOf(uint64_t word) {
  return 7 -
         (std::endian::native == std::endian::little ? std::countl_zero(word) : std::countr_zero(word)) / 8;
}

// Of the lanes set (at least one), the first and the last.
inline size_t FirstLane(Block lanes) {
  const Halves halves = HalvesOf(lanes);
  return halves.low != 0 ? FirstByteOf(halves.low) : 8 + FirstByteOf(halves.high);
}

inline size_t LastLane(Block lanes) {
  const Halves halves = HalvesOf(lanes);
  return halves.high != 0 ? 8 + LastByteOf(halves.high) : LastByteOf(halves.low);
}

// The bytes that are not written as they are: controls and NUL, DEL, the
// upper half, and the comma, quote and backslash that CSV and JSON escape.
inline Block NotPlainLanes(Block block) {
  return (block < 0x20) | (block == 0x7F) | (block == ',') | (block == '"') | (block == '\\');
}

}  // namespace field_blocks

// The length of what ShowField shows, without showing it: NULs count as
// blanks at either end and as characters inside.
template <int Width>
size_t ShownLength(const FieldBytes<Width>& field) {
  using namespace field_blocks;
  constexpr size_t kBlocks = FieldBytes<Width>::kBlocks;
  Block shown[kBlocks];
#pragma GCC unroll 4
  for (size_t b = 0; b < kBlocks; ++b) {
    const Block block = BlockAt(field.data() + b * sizeof(Block));
    shown[b] = (block != ' ') & (block != 0);
  }
  size_t last = kBlocks;
  while (last > 0 && !AnyLane(shown[last - 1])) --last;
  if (last == 0) return 0;
  size_t first = 0;
  while (!AnyLane(shown[first])) ++first;
  return (last - 1) * sizeof(Block) + LastLane(shown[last - 1]) + 1 -
         (first * sizeof(Block) + FirstLane(shown[first]));
}

template <int Width>
ShownField ShowField(FieldBytes<Width>& field) {
  using namespace field_blocks;
  constexpr size_t kBlocks = FieldBytes<Width>::kBlocks;
  Block blocks[kBlocks];
  Block notPlain{};
  Block nonBlank[kBlocks];
#pragma GCC unroll 4
  for (size_t b = 0; b < kBlocks; ++b) {
    blocks[b] = BlockAt(field.data() + b * sizeof(Block));
    notPlain |= NotPlainLanes(blocks[b]);
    nonBlank[b] = blocks[b] != ' ';
  }
  if (!AnyLane(notPlain)) {
    // Printable ASCII only: trimming is all there is to do.
    size_t last = kBlocks;
    while (last > 0 && !AnyLane(nonBlank[last - 1])) --last;
    if (last == 0) return {{field.data(), 0}, true};
    size_t first = 0;
    while (!AnyLane(nonBlank[first])) ++first;
    const size_t from = first * sizeof(Block) + FirstLane(nonBlank[first]);
    const size_t to = (last - 1) * sizeof(Block) + LastLane(nonBlank[last - 1]) + 1;
    return {{field.data() + from, to - from}, true};
  }
  Block nul{};
#pragma GCC unroll 4
  for (size_t b = 0; b < kBlocks; ++b) nul |= blocks[b] == 0;
  if (AnyLane(nul)) return ShowFieldWithNul(field.data(), field.size());
  size_t from = 0, to = field.size();
  while (to > from && field.data()[to - 1] == ' ') --to;
  while (from < to && field.data()[from] == ' ') ++from;
  return {{field.data() + from, to - from}, false};
}

}  // namespace hued

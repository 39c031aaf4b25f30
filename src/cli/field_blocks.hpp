// Showing a stored field sixteen bytes at a time, as a vector of the
// compiler's own (SSE2 on x86-64, NEON on ARM, plain words elsewhere): the
// work that "list" and "export" do for every field of every record. The
// field's blocks are known at compile time, so every loop unrolls. The
// result is exactly ShownBytesInPlace's, and `plain` exactly GlyphNeedsOf's
// verdict of nothing to do.

#pragma once

#include <array>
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

namespace field_blocks {

// The field's blocks, every lane past the field's end a blank.
template <int Width>
void LoadField(const FieldView<Width>& field, Block (&blocks)[FieldView<Width>::kBlocks]) {
  constexpr size_t kBlocks = FieldView<Width>::kBlocks;
#pragma GCC unroll 4
  for (size_t b = 0; b < kBlocks; ++b) blocks[b] = BlockAt(field.data() + b * sizeof(Block));
  constexpr size_t kTail = Width % sizeof(Block);
  if constexpr (kTail != 0) {
    constexpr Block kLanes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    constexpr Block kBlanks = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                               ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    const Block keep = kLanes < static_cast<signed char>(kTail);
    blocks[kBlocks - 1] = (blocks[kBlocks - 1] & keep) | (kBlanks & ~keep);
  }
}

}  // namespace field_blocks

// The length of what ShowField shows, without showing it: NULs count as
// blanks at either end and as characters inside.
template <int Width>
size_t ShownLength(const FieldView<Width>& field) {
  using namespace field_blocks;
  constexpr size_t kBlocks = FieldView<Width>::kBlocks;
  Block blocks[kBlocks];
  LoadField(field, blocks);
  Block shown[kBlocks];
#pragma GCC unroll 4
  for (size_t b = 0; b < kBlocks; ++b) shown[b] = (blocks[b] != ' ') & (blocks[b] != 0);
  size_t last = kBlocks;
  while (last > 0 && !AnyLane(shown[last - 1])) --last;
  if (last == 0) return 0;
  size_t first = 0;
  while (!AnyLane(shown[first])) ++first;
  return (last - 1) * sizeof(Block) + LastLane(shown[last - 1]) + 1 -
         (first * sizeof(Block) + FirstLane(shown[first]));
}

// The field as ShownBytes shows it: a view into the field, or into
// `spare`, where a field with a NUL is shown.
template <int Width>
ShownField ShowField(const FieldView<Width>& field, std::array<char, FieldView<Width>::kWidth>& spare) {
  using namespace field_blocks;
  constexpr size_t kBlocks = FieldView<Width>::kBlocks;
  Block blocks[kBlocks];
  LoadField(field, blocks);
  Block nonBlank[kBlocks];
#pragma GCC unroll 4
  for (size_t b = 0; b < kBlocks; ++b) nonBlank[b] = blocks[b] != ' ';
  // Most of a field is its padding: only the blocks before it are looked at.
  size_t last = kBlocks;
  while (last > 0 && !AnyLane(nonBlank[last - 1])) --last;
  if (last == 0) return {{field.data(), 0}, true};
  Block notPlain{};
  Block nul{};
#pragma GCC unroll 4
  for (size_t b = 0; b < last; ++b) {
    notPlain |= NotPlainLanes(blocks[b]);
    nul |= blocks[b] == 0;
  }
  // A NUL is shown as a blank, which trimming must see: the general way.
  if (AnyLane(nul)) {
    field.Stored().copy(spare.data(), Width);
    return ShowFieldWithNul(spare.data(), Width);
  }
  size_t first = 0;
  while (!AnyLane(nonBlank[first])) ++first;
  const size_t from = first * sizeof(Block) + FirstLane(nonBlank[first]);
  const size_t to = (last - 1) * sizeof(Block) + LastLane(nonBlank[last - 1]) + 1;
  return {{field.data() + from, to - from}, !AnyLane(notPlain)};
}

}  // namespace hued

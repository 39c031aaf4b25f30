// Showing a stored field sixteen bytes at a time, as a vector of the
// compiler's own (SSE2 on x86-64, NEON on ARM, plain words elsewhere): the
// work that "list" and "export" do for every field of every record. Each
// test of a block's bytes becomes one bit per byte, so a field of up to 48
// bytes is one word of bits, where trimming is finding its first and last
// bit. The result is exactly ShownBytesInPlace's, and `plain` exactly
// GlyphNeedsOf's verdict of nothing to do.

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cli/text_codec.hpp"
#include "listing/listing_scan.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The top bits of a word's eight bytes, the first byte in memory lowest:
// each byte's top bit is moved to bit 56 plus its place by one multiply
// (no two of them meet, so nothing carries).
inline uint32_t TopBitsOf(uint64_t word) {
  return static_cast<uint32_t>(((word & 0x8080808080808080u) * 0x0002040810204081u) >> 56);
}

// One bit per lane, lane 0 lowest: set where the lane holds.
inline uint32_t BitsOf(Block lanes) {
#if defined(__SSE2__)
  __m128i bytes;
  std::memcpy(&bytes, &lanes, sizeof bytes);
  return static_cast<uint32_t>(_mm_movemask_epi8(bytes));
#else
  uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  if constexpr (std::endian::native == std::endian::little) {
    return TopBitsOf(halves[0]) | TopBitsOf(halves[1]) << 8;
  } else {
    uint32_t bits = 0;
    for (int lane = 0; lane < 16; ++lane) bits |= static_cast<uint32_t>(lanes[lane] != 0) << lane;
    return bits;
  }
#endif
}

// The bytes that are not written as they are: controls and NUL, DEL, the
// upper half, and the comma, quote and backslash that CSV and JSON escape.
inline Block NotPlainLanes(Block block) {
  return (block < 0x20) | (block == 0x7F) | (block == ',') | (block == '"') | (block == '\\');
}

// What a field's bytes are, one bit per byte of the field.
struct FieldBits {
  uint64_t nonBlank = 0;
  uint64_t nul = 0;
  uint64_t notPlain = 0;
};

// The bits of the field; `notPlain` only when `withNotPlain`.
template <bool withNotPlain, int Width>
FieldBits BitsOfField(const FieldView<Width>& field) {
  static_assert(FieldView<Width>::kReadable <= 64, "a field's bits fit one word");
  FieldBits bits;
#pragma GCC unroll 4
  for (size_t b = 0; b < FieldView<Width>::kBlocks; ++b) {
    const Block block = BlockAt(field.data() + b * sizeof(Block));
    const unsigned shift = static_cast<unsigned>(b * sizeof(Block));
    bits.nonBlank |= uint64_t{BitsOf(block != ' ')} << shift;
    bits.nul |= uint64_t{BitsOf(block == 0)} << shift;
    if constexpr (withNotPlain) bits.notPlain |= uint64_t{BitsOf(NotPlainLanes(block))} << shift;
  }
  // What follows the field in its last block is not the field's.
  constexpr uint64_t kField = Width == 64 ? ~uint64_t{0} : (uint64_t{1} << Width) - 1;
  bits.nonBlank &= kField;
  bits.nul &= kField;
  bits.notPlain &= kField;
  return bits;
}

}  // namespace field_blocks

// The length of what ShowField shows, without showing it: NULs count as
// blanks at either end and as characters inside.
template <int Width>
size_t ShownLength(const FieldView<Width>& field) {
  const field_blocks::FieldBits bits = field_blocks::BitsOfField<false>(field);
  const uint64_t shown = bits.nonBlank & ~bits.nul;
  if (shown == 0) return 0;
  return static_cast<size_t>(64 - std::countl_zero(shown) - std::countr_zero(shown));
}

// The field as ShownBytes shows it: a view into the field, or into
// `spare`, where a field with a NUL is shown.
template <int Width>
ShownField ShowField(const FieldView<Width>& field, std::array<char, FieldView<Width>::kWidth>& spare) {
  const field_blocks::FieldBits bits = field_blocks::BitsOfField<true>(field);
  // A NUL is shown as a blank, which trimming must see: the general way.
  if (bits.nul != 0) {
    field.Stored().copy(spare.data(), Width);
    return ShowFieldWithNul(spare.data(), Width);
  }
  if (bits.nonBlank == 0) return {{field.data(), 0}, true};
  const size_t from = static_cast<size_t>(std::countr_zero(bits.nonBlank));
  const size_t to = static_cast<size_t>(64 - std::countl_zero(bits.nonBlank));
  return {{field.data() + from, to - from}, bits.notPlain == 0};
}

}  // namespace hued

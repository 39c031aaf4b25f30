// A command's whole output, built in one buffer and written at once. A
// writer asks for room once per line (Reserve with a bound on the line's
// length) and then puts its bytes without further checks, so tens of
// thousands of lines cost no more than copying their bytes. Room that is
// asked for but never written is never touched, so a generous bound costs
// nothing; the pages about to be written are asked of the system a quarter
// megabyte at a time rather than one fault at a time.

#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace hued {

class TextSink {
 public:
  explicit TextSink(size_t expected = 0) { Reserve(expected); }

  // PutWord copies this many bytes whatever it keeps.
  static constexpr size_t kWordBytes = 8;
  // Every reservation leaves this much more, so that short texts can be
  // moved in whole blocks of 16 bytes.
  static constexpr size_t kSlack = 48;

  // Room for at least `more` further bytes.
  void Reserve(size_t more) {
    more += kSlack;
    if (size_ + more > ready_) Prepare(more);
  }

  // Within the room reserved.
  void Put(char c) { bytes_[size_++] = c; }
  void Put(std::string_view text) {
    CopyShort(bytes_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  // The first `size` (at most kWordBytes) of the kWordBytes bytes at `word`.
  void PutWord(const char* word, size_t size) {
    std::memcpy(bytes_.get() + size_, word, kWordBytes);
    size_ += size;
  }
  // Blanks.
  void PutBlanks(size_t count) {
    static constexpr char kBlanks[kSlack] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                             ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                             ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                             ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (count <= kSlack) {
      std::memcpy(bytes_.get() + size_, kBlanks, kSlack);
    } else {
      std::memset(bytes_.get() + size_, ' ', count);
    }
    size_ += count;
  }
  // In decimal, at most 20 bytes.
  void PutNumber(long long value);

  // Drops trailing blanks written since `from`.
  void TrimBlanksAfter(size_t from) {
    while (size_ > from && bytes_[size_ - 1] == ' ') --size_;
  }

  size_t Size() const { return size_; }
  std::string_view View() const { return {bytes_.get(), size_}; }
  std::string Text() const { return std::string(View()); }

 private:
  // Most texts put are a few bytes long: two overlapping copies of a fixed
  // length move them without calling out.
  static void CopyShort(char* to, const char* from, size_t size) {
    if (size > 16 && size <= 32) {
      std::memcpy(to, from, 16);
      std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8 && size <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size < 4) {
      for (size_t i = 0; i < size; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, size);
    }
  }

  // Grows the buffer and makes the pages about to be written ready.
  void Prepare(size_t more);

  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t ready_ = 0;  // bytes from the start whose pages are in place
};

// The bytes PutNumber writes for `value`.
inline size_t DecimalWidth(long long value) {
  // The magnitude as unsigned, so that the lowest value has one too.
  unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
  size_t width = value < 0 ? 2 : 1;
  for (unsigned long long power = 10; rest >= power && width < 20; power *= 10) ++width;
  return width;
}

inline void TextSink::PutNumber(long long value) {
  // Room for the longest number was reserved with the line.
  size_ = static_cast<size_t>(std::to_chars(bytes_.get() + size_, bytes_.get() + size_ + 20, value).ptr -
                              bytes_.get());
}

}  // namespace hued

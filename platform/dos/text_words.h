#ifndef TREMVALE_PLATFORM_DOS_TEXT_WORDS_H_
#define TREMVALE_PLATFORM_DOS_TEXT_WORDS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tremvale {

// Texts read eight bytes at a time, for the lookups of paths and names
// that every visit of a file makes: a word costs about what a byte would.

// The first `count` bytes at `bytes` (at most eight are used) as one word,
// as an eight-byte load of them padded with zeros would give it, read
// within those bytes only: a short tail as two loads that may overlap
// (where they do, they hold the same bytes).
inline uint64_t TextWord(const char* bytes, size_t count) {
  uint64_t word = 0;
  if (count >= 8) {
    std::memcpy(&word, bytes, 8);
  } else if constexpr (std::endian::native != std::endian::little) {
    std::memcpy(&word, bytes, count);
  } else if (count >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, bytes, 4);
    std::memcpy(&tail, bytes + count - 4, 4);
    word = head | (uint64_t(tail) << (8 * (count - 4)));
  } else if (count >= 2) {
    uint16_t head, tail;
    std::memcpy(&head, bytes, 2);
    std::memcpy(&tail, bytes + count - 2, 2);
    word = head | (uint64_t(tail) << (8 * (count - 2)));
  } else if (count == 1) {
    word = static_cast<unsigned char>(bytes[0]);
  }
  return word;
}

// One step of a text's hash: a word mixed in.
constexpr uint64_t kTextHashMultiplier = 0x9E3779B97F4A7C15ull;
constexpr uint64_t MixTextWord(uint64_t hash, uint64_t word) { return (hash ^ word) * kTextHashMultiplier; }

// A hash of `text` for the program's tables, a word at a time; its high
// half folded into the low one, which a table's bucket number takes.
inline size_t HashText(std::string_view text) {
  uint64_t hash = text.size() * kTextHashMultiplier;
  for (size_t at = 0; at < text.size(); at += 8)
    hash = MixTextWord(hash, TextWord(text.data() + at, text.size() - at));
  return static_cast<size_t>(hash ^ (hash >> 32));
}

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_TEXT_WORDS_H_

#include "platform/dos/ascii.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tremvale {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    c = AsciiUpper(c);
  return upper;
}

namespace {

// The bytes of one Word of `text` from `at` on, in capitals, at `out` + `at`.
template <typename Word>
void UpperWordAt(const char* text, char* out, size_t at) {
  Word word;
  std::memcpy(&word, text + at, sizeof word);
  word = Word(AsciiUpperWord(word));
  std::memcpy(out + at, &word, sizeof word);
}

}  // namespace

void AsciiUpperInto(std::string_view text, std::string& upper) {
  size_t size = text.size();
  upper.resize(size);
  char* out = upper.data();
  // Word by word, the last word ending with the text: it may overlap the
  // one before it, whose bytes it changes as that one did. A DOS name is
  // often shorter than eight bytes: two words of four then.
  if (size >= 8) {
    for (size_t at = 0; at + 8 < size; at += 8)
      UpperWordAt<uint64_t>(text.data(), out, at);
    UpperWordAt<uint64_t>(text.data(), out, size - 8);
  } else if (size >= 4) {
    UpperWordAt<uint32_t>(text.data(), out, 0);
    UpperWordAt<uint32_t>(text.data(), out, size - 4);
  } else {
    for (size_t at = 0; at < size; ++at)
      out[at] = AsciiUpper(text[at]);
  }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  // Names are mostly written in the case they have: equal bytes are
  // compared at once.
  if (a == b)
    return true;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
      return false;
  }
  return true;
}

std::vector<std::string_view> SplitAtDelimiters(std::string_view text, std::string_view delimiters) {
  // Paths are split at every lookup: one pass over the text, comparing
  // each character with the one or two delimiters there are.
  auto isDelimiter = [delimiters](char c) {
    for (char delimiter : delimiters)
      if (c == delimiter)
        return true;
    return false;
  };
  std::vector<std::string_view> items;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isDelimiter(text[i])) {
      if (i > start)
        items.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return items;
}

bool HasAsciiControl(std::string_view text) {
  for (char c : text)
    if (IsAsciiControl(c))
      return true;
  return false;
}

namespace {

// The bytes that no single file's name holds, marked in a table: one load
// per character, where the tests would take four compares.
constexpr std::array<bool, 256> kControlOrWildcard = [] {
  std::array<bool, 256> marked{};
  for (int c = 0; c < 256; ++c)
    marked[size_t(c)] = IsAsciiControl(char(c)) || c == '*' || c == '?';
  return marked;
}();

// Whether any of the eight bytes of `word` is below `limit` (at most
// 128), or equal to `value`: the carries of one subtraction tell, for
// all eight at once, and never tell of a byte that is not.
constexpr uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;
constexpr uint64_t AnyByteBelow(uint64_t word, uint8_t limit) { return (word - kEveryByte * limit) & ~word & kHighBits; }
constexpr uint64_t AnyByteIs(uint64_t word, uint8_t value) { return AnyByteBelow(word ^ (kEveryByte * value), 1); }

}  // namespace

// Eight characters a step: a path is checked once for every file a run
// visits.
bool HasControlOrWildcard(std::string_view text) {
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (AnyByteBelow(word, 32) | AnyByteIs(word, 127) | AnyByteIs(word, '*') | AnyByteIs(word, '?'))
      return true;
  }
  for (; at < text.size(); ++at)
    if (kControlOrWildcard[static_cast<unsigned char>(text[at])])
      return true;
  return false;
}

std::string VisibleText(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  // Nearly every text holds none: it is copied whole.
  if (!HasAsciiControl(text))
    return std::string(text);
  std::string visible;
  visible.reserve(text.size());
  for (char c : text) {
    if (!IsAsciiControl(c)) {
      visible += c;
      continue;
    }
    unsigned char byte = static_cast<unsigned char>(c);
    visible += "\\x";
    visible += kHexDigits[byte >> 4];
    visible += kHexDigits[byte & 15];
  }
  return visible;
}

}  // namespace tremvale

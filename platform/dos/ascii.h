#ifndef TREMVALE_PLATFORM_DOS_ASCII_H_
#define TREMVALE_PLATFORM_DOS_ASCII_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tremvale {

// Case conversion and comparison as DOS does them: the 26 ASCII letters
// only; every other byte, including those of 128 and above, is unchanged.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
std::string AsciiUpper(std::string_view text);

// AsciiUpper of eight bytes at once, each byte of `word` on its own. In
// each byte the low seven bits plus 0x1F reach the high bit from 'a' on,
// plus 0x05 from the byte after 'z' on; neither sum carries into the next
// byte, and a byte of 128 or above is left as it is.
constexpr uint64_t AsciiUpperWord(uint64_t word) {
  constexpr uint64_t kEveryByte = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  uint64_t low = word & ~kHighBits;
  uint64_t fromSmallA = low + kEveryByte * (0x80 - 'a');
  uint64_t beyondSmallZ = low + kEveryByte * (0x80 - 'z' - 1);
  uint64_t small = fromSmallA & ~beyondSmallZ & ~word & kHighBits;
  return word ^ (small >> 2);  // 0x80 >> 2 is the bit of a small letter
}

static_assert(AsciiUpperWord(0x7A61'7B60'5A41'E1FAull) == 0x5A41'7B60'5A41'E1FAull);
// `text` in capitals, written into `upper`, whose buffer is kept: a name
// looked up in capitals at every search costs no allocation once it has
// grown, and is changed eight bytes at a time.
void AsciiUpperInto(std::string_view text, std::string& upper);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The non-empty items of `text` between any of the `delimiters`, in order:
// runs of delimiters and delimiters at either end give no empty item.
std::vector<std::string_view> SplitAtDelimiters(std::string_view text, std::string_view delimiters);

// True for the ASCII control characters (0 to 31 and 127), which no DOS
// name holds.
constexpr bool IsAsciiControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }
bool HasAsciiControl(std::string_view text);
// True when `text` holds an ASCII control character or a wildcard (* or
// ?): a path that names no single file. One pass, for names checked at
// every visit.
bool HasControlOrWildcard(std::string_view text);

// `text` for the console: every ASCII control character written as a
// visible escape ("\x1B" for the byte 27), so that a name read from a
// project file or the command line can never drive the user's terminal.
std::string VisibleText(std::string_view text);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_ASCII_H_

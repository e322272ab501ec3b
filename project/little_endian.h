#ifndef TREMVALE_PROJECT_LITTLE_ENDIAN_H_
#define TREMVALE_PROJECT_LITTLE_ENDIAN_H_

// Bounds-checked little-endian access to the bytes of a project file,
// assembled byte by byte so that it reads the same on any host. A value
// that would reach past the end of the bytes is absent (none), and a write
// that would is refused; nothing outside the span is ever touched.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tremvale {

// True when `size` bytes from `offset` lie wholly inside `total` bytes.
constexpr bool FitsWithin(size_t total, size_t offset, size_t size) {
  return offset <= total && size <= total - offset;
}

// Defined here, since the dependency walk reads a few words at every
// visit and a call would cost more than the read.
inline std::optional<uint8_t> ReadByte(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsWithin(bytes.size(), offset, 1))
    return std::nullopt;
  return bytes[offset];
}

inline std::optional<uint16_t> ReadWord(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsWithin(bytes.size(), offset, 2))
    return std::nullopt;
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::optional<uint32_t> ReadLong(std::span<const uint8_t> bytes, size_t offset) {
  if (!FitsWithin(bytes.size(), offset, 4))
    return std::nullopt;
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Each returns false, writing nothing, when the value does not fit.
bool WriteByte(std::span<uint8_t> bytes, size_t offset, uint8_t value);
bool WriteWord(std::span<uint8_t> bytes, size_t offset, uint16_t value);
bool WriteLong(std::span<uint8_t> bytes, size_t offset, uint32_t value);

// The text that begins `offset` bytes in and ends before the first NUL, or
// at the end of the bytes when there is none; none when `offset` lies at
// or beyond the end.
std::optional<std::string_view> ReadText(std::span<const uint8_t> bytes, size_t offset);

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_LITTLE_ENDIAN_H_

/*
 * Writes little-endian values and finds text at an offset, checking the bounds against the span
 * before touching a byte.
 */
#include "project/little_endian.h"

#include <cstring>

namespace tremvale {

bool WriteByte(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
  if (!FitsWithin(bytes.size(), offset, 1))
    return false;
  bytes[offset] = value;
  return true;
}

bool WriteWord(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  // Both bytes are checked before the first is stored, so a refused write leaves no half value
  // behind.
  if (!FitsWithin(bytes.size(), offset, 2))
    return false;
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  return true;
}

bool WriteLong(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  if (!FitsWithin(bytes.size(), offset, 4))
    return false;
  // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
  for (size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
  return true;
}

std::optional<std::string_view> ReadText(std::span<const uint8_t> bytes, size_t offset) {
  if (offset >= bytes.size())
    return std::nullopt;
  const uint8_t* start = bytes.data() + offset;
  size_t available = bytes.size() - offset;
  // The search covers only the bytes that are left, so text without a NUL ends with the span.
  const void* nul = std::memchr(start, 0, available);
  size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - start) : available;
  return std::string_view(reinterpret_cast<const char*>(start), length);
}

}  // namespace tremvale

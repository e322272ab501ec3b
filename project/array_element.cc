#include "project/array_element.h"

#include "project/little_endian.h"

namespace tremvale {

int16_t ArrayElementCount(std::span<const uint8_t> payload, size_t elementSize) {
  // A payload has at most 65,535 bytes, so any element size of the format
  // (108 or more) gives a count that fits.
  return static_cast<int16_t>(payload.size() / elementSize);
}

std::optional<std::span<uint8_t>> ArrayElement(std::span<uint8_t> payload, int count, size_t elementSize,
                                               int index) {
  if (index < 0 || index >= count)
    return std::nullopt;
  size_t offset = static_cast<size_t>(index) * elementSize;
  if (!FitsWithin(payload.size(), offset, elementSize))
    return std::nullopt;
  return payload.subspan(offset, elementSize);
}

}  // namespace tremvale

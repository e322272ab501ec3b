#ifndef TREMVALE_PROJECT_ARRAY_ELEMENT_H_
#define TREMVALE_PROJECT_ARRAY_ELEMENT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tremvale {

// How many whole elements of `elementSize` bytes a payload holds; bytes
// behind the last whole element are not part of any.
int16_t ArrayElementCount(std::span<const uint8_t> payload, size_t elementSize);

// Element `index` of an array of `count` elements of `elementSize` bytes,
// or none when the index is outside 0 to count - 1 or the element would
// reach past the payload.
std::optional<std::span<uint8_t>> ArrayElement(std::span<uint8_t> payload, int count, size_t elementSize,
                                               int index);

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_ARRAY_ELEMENT_H_

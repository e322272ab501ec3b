/*
 * Counts the whole elements of the payload once per load and hands each out as a span into that
 * payload.
 */
#include "project/fixed_array_section.h"

#include "project/array_element.h"

namespace tremvale {

int FixedArraySection::Load() {
  int result = ProjectSection::Load();
  count_ = ArrayElementCount(Payload(), kFixedArrayElementSize);
  return result;
}

std::optional<std::span<uint8_t>> FixedArraySection::GetElement(int index) const {
  return ArrayElement(Payload(), count_, kFixedArrayElementSize, index);
}

}  // namespace tremvale

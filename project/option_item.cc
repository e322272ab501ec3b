/*
 * Finds an option by walking the chain from its start, where each item's length leads to the next
 * head.
 */
#include "project/option_item.h"

#include "project/little_endian.h"
#include "project/project_format.h"

namespace tremvale {

std::optional<OptionItem> FindOptionItem(std::span<uint8_t> chain, uint16_t id) {
  if (id == OPTION_END)
    return std::nullopt;
  size_t offset = 0;
  while (FitsWithin(chain.size(), offset, kOptionHeadSize)) {
    // The loop condition has checked the whole head, so both word reads yield a value.
    uint16_t itemId = *ReadWord(chain, offset + kOptionIdOffset);
    if (itemId == OPTION_END)
      return std::nullopt;
    size_t valueLength = *ReadWord(chain, offset + kOptionLengthOffset);
    size_t valueOffset = offset + kOptionHeadSize;
    if (itemId == id) {
      if (!FitsWithin(chain.size(), valueOffset, valueLength))
        return std::nullopt;
      return OptionItem{itemId, chain.subspan(valueOffset, valueLength)};
    }
    // Even an item of length 0 moves on by its head, so the walk ends; a length that leads past
    // the chain fails the next check.
    offset = valueOffset + valueLength;
  }
  return std::nullopt;
}

}  // namespace tremvale

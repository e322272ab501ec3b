#ifndef TREMVALE_PROJECT_OPTION_ITEM_H_
#define TREMVALE_PROJECT_OPTION_ITEM_H_

#include <cstdint>
#include <optional>
#include <span>

namespace tremvale {

// One id/length/value option of the option chain, seen in place: the value
// is the V bytes behind the item's head, wholly inside the chain.
struct OptionItem {
  uint16_t id = 0;
  std::span<uint8_t> value;
};

// The first item of `chain` (an option section's payload) whose id is
// `id`, or none: when the chain reaches OPTION_END first, when an item's
// head or the wanted item's value would reach past the chain's end, and
// always for OPTION_END itself.
std::optional<OptionItem> FindOptionItem(std::span<uint8_t> chain, uint16_t id);

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_OPTION_ITEM_H_

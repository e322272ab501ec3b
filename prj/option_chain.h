#ifndef TREMVALE_PRJ_OPTION_CHAIN_H_
#define TREMVALE_PRJ_OPTION_CHAIN_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tremvale {

// One item of an option chain, with where it lies in the payload.
struct ListedOption {
  size_t offset = 0;  // of its id, within the payload
  uint16_t id = 0;
  uint16_t length = 0;
  std::span<const uint8_t> value;  // the value bytes the payload holds
};

// How an option chain ends.
enum OptionChainEnd {
  CHAIN_END_ITEM,      // at an OPTION_END item, as it should
  CHAIN_END_PAYLOAD,   // the payload ends between two items, without one
  CHAIN_END_CUT_HEAD,  // an item's head reaches past the payload
  CHAIN_END_CUT_VALUE  // the last item's value reaches past the payload
};

// Every item of an option section's payload, in order, up to the end item;
// an item whose value is cut short is listed with the bytes it has.
struct OptionChain {
  std::vector<ListedOption> items;
  OptionChainEnd end = CHAIN_END_PAYLOAD;
  size_t endOffset = 0;  // where the end item, or the fault, lies
};

OptionChain ListOptionChain(std::span<const uint8_t> payload);

// What an option whose meaning the IDE's own project files show stands for
// ("memory model", "include directories"); none for every other id.
std::optional<std::string_view> OptionLabel(uint16_t id);

// True for the ids whose values the project library reads as texts.
bool IsTextOption(uint16_t id);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_OPTION_CHAIN_H_

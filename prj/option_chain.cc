/*
 * Walks an option payload item by item, each head giving the length that leads to the next. The
 * listed values are views into the payload, which must outlive the chain.
 */
#include "prj/option_chain.h"

#include <algorithm>

#include "project/little_endian.h"
#include "project/option_meaning.h"
#include "project/project_format.h"

namespace tremvale {

OptionChain ListOptionChain(std::span<const uint8_t> payload) {
  OptionChain chain;
  size_t offset = 0;
  while (true) {
    // Set before any check, so that every return leaves it at the start of the item that ended the
    // walk, even when only its value is cut.
    chain.endOffset = offset;
    if (offset == payload.size()) {
      chain.end = CHAIN_END_PAYLOAD;
      return chain;
    }
    // The two head reads below are dereferenced unchecked and rely on this test.
    if (!FitsWithin(payload.size(), offset, kOptionHeadSize)) {
      chain.end = CHAIN_END_CUT_HEAD;
      return chain;
    }
    uint16_t id = *ReadWord(payload, offset + kOptionIdOffset);
    if (id == OPTION_END) {
      chain.end = CHAIN_END_ITEM;
      return chain;
    }
    ListedOption item;
    item.offset = offset;
    item.id = id;
    item.length = *ReadWord(payload, offset + kOptionLengthOffset);
    size_t valueStart = offset + kOptionHeadSize;
    // A length of 10 with 4 bytes left lists a 4-byte value, then ends the chain as cut.
    size_t present = std::min<size_t>(item.length, payload.size() - valueStart);
    item.value = payload.subspan(valueStart, present);
    chain.items.push_back(item);
    if (present < item.length) {
      chain.end = CHAIN_END_CUT_VALUE;
      return chain;
    }
    offset = valueStart + item.length;
  }
}

std::optional<std::string_view> OptionLabel(uint16_t id) {
  if (const KnownOption* option = FindKnownOption(id))
    return option->label;
  return std::nullopt;
}

bool IsTextOption(uint16_t id) {
  return id == kOptionText301 || id == kOptionText302 || id == kOptionLibraryDirectories ||
         id == kOptionText307;
}

}  // namespace tremvale

#include "project/node_table_section.h"

#include "project/little_endian.h"

namespace tremvale {

int NodeTableSection::Load() {
  int result = ProjectSection::Load();
  count_ = static_cast<int16_t>(ReadWord(Payload(), kNodeCountOffset).value_or(0));
  return result;
}

std::optional<NodeView> NodeTableSection::GetNode(int number) const {
  if (number < 1 || number > count_)
    return std::nullopt;
  std::span<uint8_t> payload = Payload();
  std::optional<uint16_t> offset = ReadWord(payload, kNodeSlotSize * static_cast<size_t>(number));
  if (!offset || *offset == kEmptySlot || *offset == kEmptySlotAlso || *offset >= payload.size())
    return std::nullopt;
  return NodeView(payload.subspan(*offset));
}

}  // namespace tremvale

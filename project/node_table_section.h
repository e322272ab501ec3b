#ifndef TREMVALE_PROJECT_NODE_TABLE_SECTION_H_
#define TREMVALE_PROJECT_NODE_TABLE_SECTION_H_

#include <cstdint>
#include <optional>

#include "project/little_endian.h"
#include "project/node_view.h"
#include "project/project_format.h"
#include "project/project_section.h"

namespace tremvale {

// A record that holds a node table: a signed 16-bit slot count N, N slots
// of node offsets within the payload, and the nodes behind them. Nodes are
// numbered from 1, since the payload's first word holds the count.
class NodeTableSection : public ProjectSection {
 public:
  int Load() override;

  // -1 before the first Load; then N (0 when the payload is shorter than
  // 2 bytes, absent, or its load failed). N may be negative: no slots.
  int16_t Count() const { return count_; }
  // Node `number` (1 to Count()), or none: also when its slot lies outside
  // the payload, holds 0 or 0xFFFF, or points at or past the payload's end.
  // Defined here: the dependency walk looks a node up at every visit.
  std::optional<NodeView> GetNode(int number) const {
    if (number < 1 || number > count_)
      return std::nullopt;
    std::span<uint8_t> payload = Payload();
    std::optional<uint16_t> offset = ReadWord(payload, kNodeSlotSize * static_cast<size_t>(number));
    if (!offset || *offset == kEmptySlot || *offset == kEmptySlotAlso || *offset >= payload.size())
      return std::nullopt;
    return NodeView(payload.subspan(*offset));
  }

 protected:
  NodeTableSection(TrackedFile& file, uint16_t tag) : ProjectSection(file, tag) {}

 private:
  int16_t count_ = -1;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_NODE_TABLE_SECTION_H_

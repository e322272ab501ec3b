#ifndef TREMVALE_PROJECT_NODE_VIEW_H_
#define TREMVALE_PROJECT_NODE_VIEW_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "project/little_endian.h"
#include "project/project_format.h"

namespace tremvale {

// One node of a node table (tags 54 and 55), seen in place: its bytes run
// from the node's offset to the end of the payload, since a node does not
// record its own size. In the dependency table a node is either a
// dependency list (kind 0) or a name node holding one include file's path.
//
// Reading a file's dependencies:
//   node = table.GetNode(entry.DependencyNode());
//   if node and node->IsDependencyList():
//     for i = 1 to node->CellCount() - 1:
//       cell = node->CellNode(i); stop when none or kDependencyListEnd;
//       name = table.GetNode(*cell); its path is name->NamePath().
// The three readers the dependency walk calls at every visit are defined
// here, where the walk can inline them.
class NodeView {
 public:
  explicit NodeView(std::span<uint8_t> bytes) : bytes_(bytes) {}

  // The node's first byte; none for a node without bytes.
  std::optional<uint8_t> Kind() const;
  // True when the first byte is kDependencyListKind.
  bool IsDependencyList() const;
  // C, the number of 6-byte cells including the first (signed; 1 or less
  // is an empty list); 0 when the node is too short to hold it.
  int16_t CellCount() const {
    return static_cast<int16_t>(ReadWord(bytes_, kDependencyCellCountOffset).value_or(0));
  }
  // The name node number that cell `i` holds, for 1 <= i < CellCount();
  // none outside that range or when the cell would reach past the payload.
  // kDependencyListEnd ends the list early.
  std::optional<uint16_t> CellNode(int i) const {
    if (i < 1 || i >= CellCount())
      return std::nullopt;
    return ReadWord(bytes_, kDependencyCellSize * static_cast<size_t>(i) + kDependencyCellNodeOffset);
  }
  // A name node's path, from byte 5 up to its NUL or the payload's end;
  // none when the node ends before byte 5.
  std::optional<std::string_view> NamePath() const { return ReadText(bytes_, kNameNodePathOffset); }

  std::span<uint8_t> Bytes() const { return bytes_; }

 private:
  std::span<uint8_t> bytes_;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_NODE_VIEW_H_

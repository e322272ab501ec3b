#include "project/node_view.h"

#include "project/little_endian.h"
#include "project/project_format.h"

namespace tremvale {

std::optional<uint8_t> NodeView::Kind() const { return ReadByte(bytes_, kNodeKindOffset); }

bool NodeView::IsDependencyList() const { return Kind() == kDependencyListKind; }

int16_t NodeView::CellCount() const {
  return static_cast<int16_t>(ReadWord(bytes_, kDependencyCellCountOffset).value_or(0));
}

std::optional<uint16_t> NodeView::CellNode(int i) const {
  if (i < 1 || i >= CellCount())
    return std::nullopt;
  return ReadWord(bytes_, kDependencyCellSize * static_cast<size_t>(i) + kDependencyCellNodeOffset);
}

std::optional<std::string_view> NodeView::NamePath() const { return ReadText(bytes_, kNameNodePathOffset); }

}  // namespace tremvale

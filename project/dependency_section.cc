#include "project/dependency_section.h"

#include <algorithm>
#include <cstdint>

#include "project/project_format.h"

namespace tremvale {

// The table's payload and node count are taken once for the walk of a
// list, and the cell count is cut to the cells that the list's bytes hold
// whole: the list ends at the payload's end as at its count.
DependencyPathRange::Iterator::Iterator(const DependencySection* table, NodeView list)
    : table_(table->Payload()), nodeCount_(table->Count()), list_(list.Bytes()) {
  size_t whole = list_.size() >= kDependencyCellSize ? (list_.size() - kDependencyCellSize) / kDependencyCellSize + 1 : 0;
  count_ = std::min<int>(list.CellCount(), int(std::min<size_t>(whole, INT16_MAX + 1)));
  Advance();
}

// A cell's number is read straight from the list's bytes: the cell is
// known to lie below the count and within the bytes.
void DependencyPathRange::Iterator::Advance() {
  for (int i = cell_ + 1; i < count_; ++i) {
    size_t at = kDependencyCellSize * static_cast<size_t>(i) + kDependencyCellNodeOffset;
    uint16_t cell = static_cast<uint16_t>(list_[at] | (list_[at + 1] << 8));
    if (cell == kDependencyListEnd)
      break;
    std::optional<NodeView> name = NodeTableSection::NodeIn(table_, nodeCount_, cell);
    // A name node holds a path when it reaches past the path's offset (as
    // NamePath tells).
    if (name && name->Bytes().size() > kNameNodePathOffset) {
      cell_ = i;
      node_ = cell;
      name_ = name->Bytes();
      return;
    }
  }
  cell_ = 0;
  node_ = 0;
  name_ = {};
}

std::string_view DependencyPathRange::Iterator::KnownPath() const {
  std::optional<NodeView> name = NodeTableSection::NodeIn(table_, nodeCount_, node_);
  if (!name || name->Bytes().size() <= kNameNodePathOffset)
    return {};
  return *name->NamePath();
}

DependencyPathRange DependencySection::DependencyPaths(const std::optional<NodeView>& list) const {
  if (!list || !list->IsDependencyList())
    return DependencyPathRange(this, std::nullopt);
  return DependencyPathRange(this, list);
}

std::set<int> DependencySection::NamedNameNodes() const {
  std::set<int> names;
  for (int k = 1; k <= Count(); ++k) {
    std::optional<NodeView> node = GetNode(k);
    if (!node || !node->IsDependencyList())
      continue;
    for (int i = 1; i < node->CellCount(); ++i) {
      std::optional<uint16_t> cell = node->CellNode(i);
      if (!cell || *cell == kDependencyListEnd)
        break;
      if (std::optional<NodeView> name = GetNode(*cell); name && name->NamePath())
        names.insert(*cell);
    }
  }
  return names;
}

}  // namespace tremvale

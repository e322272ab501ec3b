#include "project/dependency_section.h"

#include "project/project_format.h"

namespace tremvale {

// A cell's number is read straight from the list's bytes: the cell is
// known to lie below the count, so CellNode's own range check would only
// read the count again at every step.
void DependencyPathRange::Iterator::Advance() {
  for (int i = cell_ + 1; i < count_; ++i) {
    std::optional<uint16_t> cell =
        ReadWord(list_, kDependencyCellSize * static_cast<size_t>(i) + kDependencyCellNodeOffset);
    if (!cell || *cell == kDependencyListEnd)
      break;
    std::optional<NodeView> name = table_->GetNode(*cell);
    // A name node holds a path when it reaches past the path's offset (as
    // NamePath tells).
    if (name && name->Bytes().size() > kNameNodePathOffset) {
      cell_ = i;
      node_ = *cell;
      name_ = name->Bytes();
      return;
    }
  }
  cell_ = 0;
  node_ = 0;
  name_ = {};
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

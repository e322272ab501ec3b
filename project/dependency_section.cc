#include "project/dependency_section.h"

#include "project/project_format.h"

namespace tremvale {

void DependencyPathRange::Iterator::Advance() {
  int count = list_.CellCount();
  for (int i = cell_ + 1; i < count; ++i) {
    std::optional<uint16_t> cell = list_.CellNode(i);
    if (!cell || *cell == kDependencyListEnd)
      break;
    std::optional<NodeView> name = table_->GetNode(*cell);
    if (std::optional<std::string_view> path = name ? name->NamePath() : std::nullopt) {
      cell_ = i;
      path_ = *path;
      return;
    }
  }
  cell_ = 0;
  path_ = {};
}

DependencyPathRange DependencySection::DependencyPaths(const std::optional<NodeView>& list) const {
  if (!list || !list->IsDependencyList())
    return DependencyPathRange(this, std::nullopt);
  return DependencyPathRange(this, list);
}

}  // namespace tremvale

#include "project/dependency_section.h"

#include "project/project_format.h"

namespace tremvale {

std::vector<std::string_view> DependencySection::DependencyPaths(const std::optional<NodeView>& list) const {
  std::vector<std::string_view> paths;
  if (!list || !list->IsDependencyList())
    return paths;
  for (int i = 1; i < list->CellCount(); ++i) {
    std::optional<uint16_t> cell = list->CellNode(i);
    if (!cell || *cell == kDependencyListEnd)
      break;
    std::optional<NodeView> name = GetNode(*cell);
    if (std::optional<std::string_view> path = name ? name->NamePath() : std::nullopt)
      paths.push_back(*path);
  }
  return paths;
}

}  // namespace tremvale

#ifndef TREMVALE_PROJECT_DEPENDENCY_SECTION_H_
#define TREMVALE_PROJECT_DEPENDENCY_SECTION_H_

#include <optional>
#include <string_view>
#include <vector>

#include "project/node_table_section.h"

namespace tremvale {

// The tag 54 record: the dependency table. A file entry's dependency node
// is a dependency list whose cells name name nodes, each holding the path
// of one include file (see NodeView).
class DependencySection : public NodeTableSection {
 public:
  explicit DependencySection(TrackedFile& file) : NodeTableSection(file, kDependencyTag) {}

  // The include file paths that `list` records, in cell order: none when
  // there is no node or it is no dependency list; the list ends at its
  // cell count, at a cell of kDependencyListEnd or at the payload's end; a
  // cell whose number names no name node is passed over. Views into the
  // payload, valid as long as the section's own views.
  std::vector<std::string_view> DependencyPaths(const std::optional<NodeView>& list) const;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_DEPENDENCY_SECTION_H_

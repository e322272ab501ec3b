#ifndef TREMVALE_PROJECT_DEPENDENCY_SECTION_H_
#define TREMVALE_PROJECT_DEPENDENCY_SECTION_H_

#include "project/node_table_section.h"

namespace tremvale {

// The tag 54 record: the dependency table. A file entry's dependency node
// is a dependency list whose cells name name nodes, each holding the path
// of one include file (see NodeView).
class DependencySection : public NodeTableSection {
 public:
  explicit DependencySection(TrackedFile& file) : NodeTableSection(file, kDependencyTag) {}
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_DEPENDENCY_SECTION_H_

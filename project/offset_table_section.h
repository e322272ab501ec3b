#ifndef TREMVALE_PROJECT_OFFSET_TABLE_SECTION_H_
#define TREMVALE_PROJECT_OFFSET_TABLE_SECTION_H_

#include "project/node_table_section.h"

namespace tremvale {

// The tag 55 record: a node table built like the dependency table, whose
// nodes the program carries without interpreting them.
class OffsetTableSection : public NodeTableSection {
 public:
  explicit OffsetTableSection(TrackedFile& file) : NodeTableSection(file, kOffsetTableTag) {}
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_OFFSET_TABLE_SECTION_H_

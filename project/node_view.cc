/*
 * Tells what kind of node a view covers from its first byte.
 */
#include "project/node_view.h"

#include "project/little_endian.h"
#include "project/project_format.h"

namespace tremvale {

std::optional<uint8_t> NodeView::Kind() const { return ReadByte(bytes_, kNodeKindOffset); }

// An absent kind compares unequal to any value, so a node without bytes is no list.
bool NodeView::IsDependencyList() const { return Kind() == kDependencyListKind; }

}  // namespace tremvale

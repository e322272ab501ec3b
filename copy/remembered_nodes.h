#ifndef TREMVALE_COPY_REMEMBERED_NODES_H_
#define TREMVALE_COPY_REMEMBERED_NODES_H_

#include <cstdint>
#include <vector>

namespace tremvale {

// The name nodes of one dependency table whose paths the run's memo holds
// as remembered. Hundreds of sources record the same include file through
// one name node, so a later visit is known by the node's number: one
// look into a vector, where the memo would hash the path's text.
//
// A mark holds while the memo's count of times forgotten stays what it was
// when the mark was taken: the memo forgets remembered names only all at
// once, and then counts one more, which no mark carries yet.
class RememberedNodes {
 public:
  // For a table of `nodeCount` nodes (numbered from 1; none for 0 or less).
  explicit RememberedNodes(int nodeCount) : marks_(nodeCount > 0 ? static_cast<size_t>(nodeCount) + 1 : 0) {}

  bool Holds(uint16_t node, uint64_t timesForgotten) const { return node < marks_.size() && marks_[node] == timesForgotten + 1; }

  void Mark(uint16_t node, uint64_t timesForgotten) {
    if (node < marks_.size())
      marks_[node] = timesForgotten + 1;
  }

 private:
  std::vector<uint64_t> marks_;  // per node: 1 + the memo's times forgotten at its mark; 0 for none
};

}  // namespace tremvale

#endif  // TREMVALE_COPY_REMEMBERED_NODES_H_

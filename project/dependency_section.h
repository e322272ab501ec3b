#ifndef TREMVALE_PROJECT_DEPENDENCY_SECTION_H_
#define TREMVALE_PROJECT_DEPENDENCY_SECTION_H_

#include <cstddef>
#include <iterator>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "project/project_section.h"

namespace tremvale {

class DependencySection;

// The include file paths of one dependency list, walked in place: each
// step reads the next cell and its name node, so that walking a list
// builds nothing. Valid as long as its section's views.
class DependencyPathRange {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    Iterator() = default;  // the end of every list
    // The path is read only when asked for: a walk that knows the node
    // already (see NameNode) need not look for the end of its text.
    std::string_view operator*() const { return name_.empty() ? KnownPath() : *NodeView(name_).NamePath(); }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    // On as ++ goes, where `known(node)` tells of a node number that the
    // walk of this table has been handed before: such a cell is taken
    // without its node being looked up again (the table's nodes stay
    // where they are for the whole walk), and its path is found only if
    // asked for. The walk of many lists that name the same few nodes
    // passes most of its cells so.
    template <typename Known>
    Iterator& AdvanceKnowing(Known known) {
      int next = cell_ + 1;
      if (next < count_) {
        size_t at = kDependencyCellSize * static_cast<size_t>(next) + kDependencyCellNodeOffset;
        auto cell = static_cast<uint16_t>(list_[at] | (list_[at + 1] << 8));
        if (cell != kDependencyListEnd && known(cell)) {
          cell_ = next;
          node_ = cell;
          name_ = {};
          return *this;
        }
      }
      Advance();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      Advance();
      return before;
    }
    // Iterators of one list: equal when at the same cell.
    bool operator==(const Iterator& other) const { return cell_ == other.cell_; }

    // Whether the cell was taken as known by AdvanceKnowing.
    bool TakenAsKnown() const { return name_.empty(); }

    // The number of the name node that holds the path: the table's nodes
    // stay where they are, so one number is one text for the whole walk.
    uint16_t NameNode() const { return node_; }

   private:
    friend class DependencyPathRange;
    Iterator(const DependencySection* table, NodeView list);
    // On to the next cell that names a name node; the end at the cell
    // count, at kDependencyListEnd or at the payload's end.
    void Advance();
    // The path of a node taken as known: empty for one that holds none.
    std::string_view KnownPath() const;

    std::span<uint8_t> table_;  // the table's payload, and its node count
    int nodeCount_ = 0;
    std::span<uint8_t> list_;  // the dependency list node's bytes
    int count_ = 0;  // its cell count, read once, cut to the cells that its bytes hold
    int cell_ = 0;  // the cell that the name node came from; 0 at the end
    uint16_t node_ = 0;  // that name node's number
    std::span<uint8_t> name_;  // its bytes, long enough to hold a path; empty when taken as known
  };

  Iterator begin() const { return list_ ? Iterator(table_, *list_) : Iterator(); }
  Iterator end() const { return Iterator(); }
  bool empty() const { return begin() == end(); }

 private:
  friend class DependencySection;
  DependencyPathRange(const DependencySection* table, std::optional<NodeView> list) : table_(table), list_(list) {}

  const DependencySection* table_;
  std::optional<NodeView> list_;  // none for no dependency list
};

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
  DependencyPathRange DependencyPaths(const std::optional<NodeView>& list) const;

  // The numbers of the name nodes with a path that any dependency list
  // names, each once: the paths that a check or a move of them visits.
  // Each list ends as DependencyPaths says.
  std::set<int> NamedNameNodes() const;
};

}  // namespace tremvale

#endif  // TREMVALE_PROJECT_DEPENDENCY_SECTION_H_

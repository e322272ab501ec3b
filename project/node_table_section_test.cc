/*
 * Checks node lookup by number, the walk over a dependency list and the readers of a single node.
 * NodeTableSection has a protected constructor, so its tests go through DependencySection and
 * OffsetTableSection. Most of them lay out a payload with NodeTableBuilder, wrap it in a project
 * file, attach that to a TrackedFile and load the section. Several use counts, offsets or cells
 * that disagree with the payload, to see that reads stop at its end. The NodeViewTest cases need
 * no file and view raw bytes directly.
 */
#include "project/node_table_section.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "project/dependency_section.h"
#include "project/offset_table_section.h"
#include "testing/project_file_builder.h"
#include "testing/memory_project_file.h"

namespace tremvale {
namespace {

ByteVector WithDependencies(const ByteVector& payload) {
  return ProjectFileBuilder().Header().Record(kDependencyTag, payload).End().Bytes();
}

// The include files that node `nodeNumber` lists, as the copy walk reads them.
std::vector<std::string> DependenciesOf(const DependencySection& table, uint16_t nodeNumber) {
  // A number without a node passes none on to DependencyPaths, which answers with an empty range,
  // so callers need not check the number first.
  DependencyPathRange paths = table.DependencyPaths(table.GetNode(nodeNumber));
  return std::vector<std::string>(paths.begin(), paths.end());
}

TEST(NodeTableSectionTest, GetNodeNumbersSlotsFromOne) {
  NodeTableBuilder table;
  uint16_t first = table.NameNode("A.H");
  uint16_t second = table.NameNode("B.H");
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);
  TrackedFile file;
  AttachBytes(file, WithDependencies(table.Bytes()));
  DependencySection section(file);
  ASSERT_EQ(section.Load(), 0);
  ASSERT_EQ(section.Count(), 2);
  // Number 0 must be refused by the lower bound: its slot position would be byte 0, and the count
  // word 2 would be taken for a node offset.
  struct {
    int number;
    const char* path;  // nullptr: none
  } const cases[] = {{-1, nullptr}, {0, nullptr}, {1, "A.H"}, {2, "B.H"}, {3, nullptr}, {32767, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    std::optional<NodeView> node = section.GetNode(c.number);
    ASSERT_EQ(node.has_value(), c.path != nullptr);
    if (node) {
      EXPECT_EQ(node->NamePath(), c.path);
    }
  }
}

TEST(NodeTableSectionTest, SlotsThatHoldNoNodeOrPointOutsideGiveNone) {
  // The count word and six slots take 2 + 6 * 2 = 14 bytes and the raw node 26, which makes 40.
  // Offsets 39, 40 and 41 therefore lie just before, at and just past the payload's end.
  NodeTableBuilder table;
  table.EmptySlot(0);
  table.EmptySlot(0xFFFF);
  table.EmptySlot(40);  // at the payload's end
  table.EmptySlot(41);  // beyond it
  table.EmptySlot(39);  // the payload's last byte
  table.RawNode(ByteVector(26, 7));
  ByteVector payload = table.Bytes();
  ASSERT_EQ(payload.size(), 40u);
  TrackedFile file;
  AttachBytes(file, WithDependencies(payload));
  DependencySection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_FALSE(section.GetNode(1).has_value());
  EXPECT_FALSE(section.GetNode(2).has_value());
  EXPECT_FALSE(section.GetNode(3).has_value());
  EXPECT_FALSE(section.GetNode(4).has_value());
  ASSERT_TRUE(section.GetNode(5).has_value());
  // A node runs to the payload's end, so one that starts at the last byte is still found, with a
  // single byte.
  EXPECT_EQ(section.GetNode(5)->Bytes().size(), 1u);
  ASSERT_TRUE(section.GetNode(6).has_value());
  // The raw node starts at byte 14, right behind the slots, and 40 - 14 = 26.
  EXPECT_EQ(section.GetNode(6)->Bytes().size(), 26u);
}

// The slot count word may claim more slots than the payload holds, or be
// negative; slots are read only inside the payload.
TEST(NodeTableSectionTest, SlotCountIsTrustedOnlyAsFarAsThePayloadGoes) {
  // 0xFFFB read as a signed word is -5. A single byte cannot hold the count word, so the count is
  // 0. In the last case the payload is 5 bytes long: slot 1 holds offset 6, which is past the end,
  // and slot 2 has only its low byte, so neither leads to a node although the count says 2.
  struct {
    const char* name;
    ByteVector payload;
    int16_t count;
    int present;  // highest node number that is found
  } const cases[] = {
      {"count beyond the slots", NodeTableBuilder().SlotCount(100).Bytes(), 100, 0},
      {"negative count", ByteVector{0xFB, 0xFF, 6, 0, 1, 2, 3, 4}, -5, 0},
      {"one byte", ByteVector{5}, 0, 0},
      {"slot count only", ByteVector{1, 0}, 1, 0},
      {"slot half there", ByteVector{2, 0, 6, 0, 6}, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrackedFile file;
    AttachBytes(file, WithDependencies(c.payload));
    DependencySection section(file);
    ASSERT_EQ(section.Load(), 0);
    EXPECT_EQ(section.Count(), c.count);
    for (int k = -2; k <= c.count + 2 && k < 200; ++k)
      EXPECT_FALSE(section.GetNode(k).has_value()) << k;
  }
}

TEST(NodeTableSectionTest, CountIsMinusOneBeforeLoadAndZeroWithoutARecord) {
  NodeTableBuilder table;
  table.NameNode("A.H");
  TrackedFile file;
  AttachBytes(file, WithDependencies(table.Bytes()));
  DependencySection section(file);
  EXPECT_EQ(section.Count(), -1);
  // The record does hold node 1, but while the count is -1 no number can lie between 1 and the
  // count.
  EXPECT_FALSE(section.GetNode(1).has_value());

  TrackedFile empty;
  AttachBytes(empty, ProjectFileBuilder().Header().End().Bytes());
  DependencySection absent(empty);
  EXPECT_EQ(absent.Load(), 0);
  EXPECT_EQ(absent.Count(), 0);
}

TEST(NodeTableSectionTest, OffsetTableIsReadLikeTheDependencyTable) {
  NodeTableBuilder table;
  table.RawNode({1, 2, 3});
  ProjectFileBuilder builder;
  // An empty dependency table comes first, so the section has to pick out the record with its own
  // tag.
  builder.Header().Record(kDependencyTag, NodeTableBuilder().Bytes()).Record(kOffsetTableTag, table.Bytes()).End();
  TrackedFile file;
  AttachBytes(file, builder.Bytes());
  OffsetTableSection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(section.Count(), 1);
  ASSERT_TRUE(section.GetNode(1).has_value());
  EXPECT_EQ(section.GetNode(1)->Bytes().size(), 3u);
}

TEST(DependencyListTest, CellsNameTheNameNodesInOrder) {
  NodeTableBuilder table;
  uint16_t a = table.NameNode("..\\INCLUDE\\STDIO.H");
  uint16_t b = table.NameNode("DRAW.H");
  // The cells name the nodes in the reverse of their numbering, so the expected result shows that
  // cell order decides.
  uint16_t list = table.DependencyList({b, a});
  uint16_t none = table.DependencyList({});
  TrackedFile file;
  AttachBytes(file, WithDependencies(table.Bytes()));
  DependencySection section(file);
  ASSERT_EQ(section.Load(), 0);
  EXPECT_EQ(DependenciesOf(section, list), (std::vector<std::string>{"DRAW.H", "..\\INCLUDE\\STDIO.H"}));
  EXPECT_TRUE(section.GetNode(list)->IsDependencyList());
  // Two name cells and the first cell, which names no file, make 3.
  EXPECT_EQ(section.GetNode(list)->CellCount(), 3);
  EXPECT_TRUE(DependenciesOf(section, none).empty());
  EXPECT_TRUE(DependenciesOf(section, kNoDependencyNode).empty());
  // A name node is not a dependency list: a file naming one has none.
  EXPECT_FALSE(section.GetNode(a)->IsDependencyList());
  EXPECT_TRUE(DependenciesOf(section, a).empty());
}

TEST(DependencyListTest, CellCountAndEndMarkBoundTheList) {
  // Cells are read for 1 <= i < count, so a count of 2 reaches cell 1 only, and a count of 1, 0 or
  // -3 reaches none. With a count of 30 the walk stops at cell 3, which lies past the payload. An
  // end mark in cell 2 hides the cells after it. Node 9 does not exist, and the walk skips it and
  // goes on to node 2, so a missing name does not end the list.
  struct {
    const char* name;
    std::vector<uint16_t> cells;
    int16_t cellCount;
    std::vector<std::string> expected;
  } const cases[] = {
      {"end mark in cell 2 of 5", {1, kDependencyListEnd, 2, 2}, 5, {"A.H"}},
      {"one cell: empty", {1, 2}, 1, {}},
      {"zero cells", {1}, 0, {}},
      {"negative count", {1}, -3, {}},
      {"count below the cells", {1, 2}, 2, {"A.H"}},
      {"count beyond the payload", {1, 2}, 30, {"A.H", "B.H"}},
      {"name node number missing", {1, 9, 2}, 4, {"A.H", "B.H"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NodeTableBuilder table;
    table.NameNode("A.H");
    table.NameNode("B.H");
    // The list comes last, so that cells past its end run off the payload.
    uint16_t list = table.RawNode(DependencyListNode(c.cells, c.cellCount));
    TrackedFile file;
    AttachBytes(file, WithDependencies(table.Bytes()));
    DependencySection section(file);
    ASSERT_EQ(section.Load(), 0);
    EXPECT_EQ(DependenciesOf(section, list), c.expected);
  }
}

TEST(DependencyListTest, ACellCutShortByThePayloadEndIsAbsent) {
  NodeTableBuilder table;
  table.NameNode("A.H");
  ByteVector node = DependencyListNode({1, 1}, 3);
  node.pop_back();  // the second cell's node word loses its high byte
  uint16_t list = table.RawNode(node);
  TrackedFile file;
  AttachBytes(file, WithDependencies(table.Bytes()));
  DependencySection section(file);
  ASSERT_EQ(section.Load(), 0);
  std::optional<NodeView> view = section.GetNode(list);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->CellNode(1), 1);
  // Cell 2 is within the count of 3 but its word is no longer whole. Cells 0 and 3 are refused by
  // the range alone, whatever the bytes hold.
  EXPECT_FALSE(view->CellNode(2).has_value());
  EXPECT_FALSE(view->CellNode(0).has_value());
  EXPECT_FALSE(view->CellNode(3).has_value());
}

TEST(NodeViewTest, NamePathEndsAtTheNulOrThePayloadEnd) {
  // Five filler bytes put the path at byte 5. A NUL there is an empty path, while a node of only
  // five bytes has no path at all.
  struct {
    const char* name;
    ByteVector node;
    std::optional<std::string> path;
  } const cases[] = {
      {"with NUL", {9, 9, 9, 9, 9, 'A', '.', 'H', 0, 'X'}, "A.H"},
      {"without NUL", {9, 9, 9, 9, 9, 'A', '.', 'H'}, "A.H"},
      {"empty path", {9, 9, 9, 9, 9, 0}, ""},
      {"ends before byte 5", {9, 9, 9, 9, 9}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case is const and NodeView takes a span of writable bytes, so it needs a copy, which
    // must outlive the path that points into it.
    ByteVector bytes = c.node;
    std::optional<std::string_view> path = NodeView(bytes).NamePath();
    ASSERT_EQ(path.has_value(), c.path.has_value());
    if (path) {
      EXPECT_EQ(*path, *c.path);
    }
  }
}

TEST(NodeViewTest, ANodeTooShortForItsHeadIsAnEmptyList) {
  // The first byte marks a list, but three bytes do not hold the whole cell count, so it reads as
  // 0 and no cell is in range.
  ByteVector bytes = {0, 0, 5};
  NodeView node(bytes);
  EXPECT_TRUE(node.IsDependencyList());
  EXPECT_EQ(node.CellCount(), 0);
  EXPECT_FALSE(node.CellNode(1).has_value());
  // Without a first byte there is no kind, and a missing kind must not be taken for kind 0.
  EXPECT_FALSE(NodeView({}).IsDependencyList());
}

}  // namespace
}  // namespace tremvale

/*
 * Checks a rebuilt table by its size and by loading it through the project library, and checks
 * that oversized and damaged tables are refused. Most tables come from a builder that hands out
 * node numbers, which serve as keys for the new paths and to look nodes up afterwards. The damaged
 * ones are written byte by byte.
 */
#include "prj/dependency_table_rebuild.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dos/memory_stream.h"
#include "project/dependency_section.h"
#include "testing/project_file_builder.h"
#include "project/project_format.h"

namespace tremvale {
namespace {

// The table as the project library reads it back.
struct LoadedTable {
  // The section loads from a project file, so the payload is wrapped as the one dependency record
  // of a file in memory.
  explicit LoadedTable(const ByteVector& payload) {
    file.Attach(std::make_unique<MemoryStream>(
        ProjectFileBuilder().Header().Record(kDependencyTag, payload).End().Bytes()));
    table = std::make_unique<DependencySection>(file);
    EXPECT_EQ(table->Load(), SECTION_WHOLE);
  }
  std::vector<std::string> Paths(int list) const {
    std::vector<std::string> paths;
    for (std::string_view path : table->DependencyPaths(table->GetNode(list)))
      paths.emplace_back(path);
    return paths;
  }
  TrackedFile file;
  std::unique_ptr<DependencySection> table;
};

TEST(DependencyTableRebuild, NewLengthsKeepNodeNumbersAndEveryOtherByte) {
  NodeTableBuilder deps;
  uint16_t a = deps.NameNode("C:\\TC\\A.H");
  // An empty slot takes a node number too, so the nodes after it keep theirs only if the gap
  // survives.
  uint16_t gap = deps.EmptySlot(0xFFFF);
  uint16_t b = deps.NameNode("C:\\TC\\B.H");
  uint16_t list = deps.DependencyList({a, b});
  uint16_t raw = deps.RawNode({7, 7, 7});
  uint16_t other = deps.DependencyList({b});
  ByteVector payload = deps.Bytes();
  std::string error;
  std::optional<std::vector<uint8_t>> rebuilt =
      RebuildDependencyTable(payload, {{a, "D:\\BORLAND\\TC\\A.H"}, {b, "B.H"}}, error);
  ASSERT_TRUE(rebuilt) << error;
  // The first path grows from 9 to 17 characters and the second shrinks from 9 to 3, a net gain of
  // 2 bytes.
  EXPECT_EQ(rebuilt->size(), payload.size() + 9 - 7);
  LoadedTable loaded(*rebuilt);
  EXPECT_EQ(loaded.table->Count(), 6);
  EXPECT_EQ(loaded.Paths(list), (std::vector<std::string>{"D:\\BORLAND\\TC\\A.H", "B.H"}));
  EXPECT_EQ(loaded.Paths(other), (std::vector<std::string>{"B.H"}));
  EXPECT_FALSE(loaded.table->GetNode(gap));
  std::span<uint8_t> rawNode = loaded.table->GetNode(raw)->Bytes().first(3);
  EXPECT_EQ(ByteVector(rawNode.begin(), rawNode.end()), (ByteVector{7, 7, 7}));
  EXPECT_EQ(loaded.table->GetNode(a)->Bytes()[0], kNameNodeKind);
}

TEST(DependencyTableRebuild, RefusesATableThatWouldOutgrowItsRecord) {
  NodeTableBuilder deps;
  std::map<int, std::string> paths;
  // The old names fit, but 800 nodes of 5 + 79 + 1 bytes come to 68,000 before the slots are
  // counted.
  for (int i = 0; i < 800; ++i)
    paths[deps.NameNode("C:\\TC\\INCLUDE\\FILE" + std::to_string(i) + ".H")] = std::string(79, 'X');
  std::string error;
  EXPECT_FALSE(RebuildDependencyTable(deps.Bytes(), paths, error));
  EXPECT_NE(error.find("more than the 65535 bytes a record holds"), std::string::npos) << error;
}

TEST(DependencyTableRebuild, RefusesDamagedTables) {
  std::string error;
  // Nine slots and the count need 20 bytes, and 4 are there.
  EXPECT_FALSE(RebuildDependencyTable(ByteVector{9, 0, 6, 0}, {}, error));
  EXPECT_FALSE(RebuildDependencyTable(ByteVector{1, 0, 9, 0}, {}, error));
  // The node starts at offset 4; after its five leading bytes comes an A and then the end, with no
  // NUL.
  EXPECT_FALSE(RebuildDependencyTable(ByteVector{1, 0, 4, 0, 0xFF, 0, 0, 0, 0, 'A'}, {{1, "B"}}, error));
  EXPECT_EQ(error, "a name of the dependency table has no end");
}

}  // namespace
}  // namespace tremvale

#ifndef TREMVALE_BENCH_READ_BACK_WALK_H_
#define TREMVALE_BENCH_READ_BACK_WALK_H_

// For the benchmark's tests: a written project file read back through the
// project library, as the copy walk reads it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/memory_stream.h"
#include "project/dependency_section.h"
#include "project/file_list_section.h"
#include "project/project_format.h"
#include "project/tracked_file.h"

namespace tremvale {

struct ReadBackSource {
  std::string path;                   // as the file list records it
  std::vector<std::string> includes;  // the paths its dependency list names, in cell order
};

// Each entry of the file list up to its end entry, with its include paths.
inline std::vector<ReadBackSource> ReadBackWalk(const ByteVector& bytes) {
  TrackedFile file;
  file.Attach(std::make_unique<MemoryStream>(bytes));
  FileListSection list(file);
  DependencySection dependencies(file);
  EXPECT_EQ(list.Load(), 0);
  EXPECT_EQ(dependencies.Load(), 0);
  std::vector<ReadBackSource> sources;
  for (int i = 0; i < list.Count(); ++i) {
    FileEntryView entry = *list.GetEntry(i);
    if (entry.EndFlag()) break;
    ReadBackSource& source = sources.emplace_back();
    source.path = entry.Path();
    std::optional<NodeView> node = dependencies.GetNode(entry.DependencyNode());
    if (!node || !node->IsDependencyList()) continue;
    for (int cell = 1; cell < node->CellCount(); ++cell) {
      std::optional<uint16_t> number = node->CellNode(cell);
      if (!number || *number == kDependencyListEnd) break;
      std::optional<NodeView> name = dependencies.GetNode(*number);
      if (name && name->NamePath()) source.includes.emplace_back(*name->NamePath());
    }
  }
  return sources;
}

}  // namespace tremvale

#endif  // TREMVALE_BENCH_READ_BACK_WALK_H_

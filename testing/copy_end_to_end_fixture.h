#ifndef TREMVALE_TESTING_COPY_END_TO_END_FIXTURE_H_
#define TREMVALE_TESTING_COPY_END_TO_END_FIXTURE_H_

// What the end-to-end tests of the copy share: a project file written into
// a temporary tree, drive C: on the tree's "c" folder holding the project,
// drive D: on its "d" folder receiving the copy.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "testing/program_runner.h"
#include "testing/host_test_directory.h"
#include "testing/project_file_builder.h"
#include "testing/copying_block.h"

namespace tremvale {

inline const std::string kEndToEndBanner = "\nTremvale V1.2 \n\n";
inline const std::string kEndToEndUpToDate = "\n\nAll files in project file are up to date. Nothing to copy.\n";

// A time well in the past, so that copies made now are newer than their sources.
inline std::time_t DaysAgo(int days) { return std::time(nullptr) - static_cast<std::time_t>(days) * 86400; }

// A project whose files record their include files.
struct EndToEndProject {
  struct File {
    std::string path;
    std::vector<std::string> dependencies;
  };
  std::vector<File> files;
  std::string libraryDirectories = "";

  std::string Bytes() const {
    NodeTableBuilder nodes;
    FileListBuilder list;
    for (const File& file : files) {
      std::vector<uint16_t> names;
      for (const std::string& dependency : file.dependencies)
        names.push_back(nodes.NameNode(dependency));
      list.Entry(file.path, names.empty() ? kNoDependencyNode : nodes.DependencyList(names));
    }
    list.Entry("", kNoDependencyNode, true);
    ProjectFileBuilder project;
    project.Header();
    if (!libraryDirectories.empty())
      project.Record(kOptionTag,
                     OptionChainBuilder().Text(kOptionLibraryDirectories, libraryDirectories, 128).End().Bytes());
    project.Record(kFileListTag, list.Bytes()).Record(kDependencyTag, nodes.Bytes()).End();
    ByteVector bytes = project.Bytes();
    return std::string(bytes.begin(), bytes.end());
  }
};

class CopyEndToEndFixture : public ::testing::Test {
 protected:
  void SetUp() override { tree.MakeDirectory("d"); }

  // A source file below "c", dated in the past unless told otherwise.
  void Source(const std::string& relative, const std::string& bytes, std::time_t modified = DaysAgo(400)) {
    tree.WriteFile("c/" + relative, bytes, modified);
  }
  void Project(const std::string& relative, const EndToEndProject& project) {
    tree.WriteFile("c/" + relative, project.Bytes(), DaysAgo(400));
  }

  ProgramOptions Options(const std::string& directory = "proj") const {
    ProgramOptions options;
    options.directory = tree.PathOf("c/" + directory);
    options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}, {"TREMVALE_DRIVE_D", tree.PathOf("d")}};
    return options;
  }
  ProgramResult Run(const std::vector<std::string>& arguments, std::string_view input = "") {
    return RunProgram(arguments, Options(), input);
  }

  HostTestDirectory tree;
};

}  // namespace tremvale

#endif  // TREMVALE_TESTING_COPY_END_TO_END_FIXTURE_H_

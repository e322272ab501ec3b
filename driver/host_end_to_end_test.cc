// Runs the built program where the host itself is hostile: closed or
// unwritable standard descriptors, links in the output tree, special
// files, permissions and read-only targets.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "driver/program_runner.h"
#include "platform/host_test_directory.h"
#include "project/project_file_builder.h"

namespace tremvale {
namespace {

const std::string kBannerText = "\nTremvale V1.2 \n\n";

std::time_t PastTime(int daysAgo = 400) { return std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 86400; }

std::string CopyBlock(const std::string& from, const std::string& to) {
  return "\nCopying file \n  From: " + from + "\n  To  : " + to + "\n";
}

// A project file listing `names`, with no include files recorded.
std::string ProjectListing(const std::vector<std::string>& names) {
  NodeTableBuilder nodes;
  FileListBuilder list;
  for (const std::string& name : names)
    list.Entry(name, kNoDependencyNode);
  list.Entry("", kNoDependencyNode, true);
  ProjectFileBuilder project;
  project.Header();
  project.Record(kFileListTag, list.Bytes()).Record(kDependencyTag, nodes.Bytes()).End();
  ByteVector bytes = project.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

mode_t PermissionsOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Drive C: holds the project in C:\PROJ, drive D: receives the copy.
class HostEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.MakeDirectory("d");
    tree.MakeDirectory("c/proj");
  }

  void Source(const std::string& relative, const std::string& bytes) { tree.WriteFile("c/" + relative, bytes, PastTime()); }
  void Project(const std::vector<std::string>& names) {
    tree.WriteFile("c/proj/P.PRJ", ProjectListing(names), PastTime());
  }
  ProgramOptions Options() const {
    ProgramOptions options;
    options.directory = tree.PathOf("c/proj");
    options.environment = {{"TREMVALE_DRIVE_C", tree.PathOf("c")}, {"TREMVALE_DRIVE_D", tree.PathOf("d")}};
    return options;
  }
  ProgramResult Run(const std::vector<std::string>& arguments, std::string_view input = "") {
    return RunProgram(arguments, Options(), input);
  }

  HostTestDirectory tree;
};

TEST_F(HostEndToEnd, AClosedStandardInputIsTheEndOfInputNotTheProjectFile) {
  // Bytes after the records, beyond what the project's reader buffers:
  // read as keys, the 'F's would give the missing file up.
  tree.WriteFile("c/proj/P.PRJ", ProjectListing({"FFFFFFFF.C"}) + std::string(64 * 1024, 'F'), PastTime());
  ProgramOptions options = Options();
  options.closedInput = true;
  ProgramResult result = RunProgram({"-oD:\\"}, options);
  EXPECT_EQ(result.output, kBannerText + "\n\nUnable to open file: C:\\PROJ\\FFFFFFFF.C\n  A)bort, R)etry, F)ail " +
                               "\nNo answer could be read (end of input)  process aborted!\n");
  EXPECT_EQ(result.status, 1);
}

// Nobody sees the prompts or the count: the run must not report success.
TEST_F(HostEndToEnd, AConsoleThatCannotBeWrittenEndsTheRunWithStatusOne) {
  Source("proj/MAIN.C", "main");
  Project({"MAIN.C"});
  ProgramOptions options = Options();
  options.outputFile = "/dev/full";
  ProgramResult result = RunProgram({"-oD:\\"}, options);
  EXPECT_EQ(result.output, "tremvale: cannot write to standard output: No space left on device\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(tree.ReadFile("d/PROJ/MAIN.C"), "main") << "the copy itself is made as before";
}

}  // namespace
}  // namespace tremvale

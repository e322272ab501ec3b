#include "bench/stand_in_project.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "bench/read_back_walk.h"
#include "platform/dos/ascii.h"

namespace tremvale {
namespace {

// The DOS paths a copy of the project reaches, relative ones taken in the
// project's folder, with how often the walk visits each.
std::map<std::string, int> Reached(const ByteVector& bytes) {
  std::map<std::string, int> reached;
  auto full = [](std::string_view path) {
    return path.size() > 1 && path[1] == ':' ? std::string(path) : "C:\\PROG\\GAME\\" + std::string(path);
  };
  for (const ReadBackSource& source : ReadBackWalk(bytes)) {
    ++reached[full(source.path)];
    for (const std::string& include : source.includes)
      ++reached[full(include)];
  }
  return reached;
}

TEST(StandInProjectTest, EveryFileIsReachedAndNoneElse) {
  StandInProject project;
  std::set<std::string> written;
  for (const SyntheticFile& file : project.Files()) {
    std::string dos = "C:\\" + AsciiUpper(file.hostPath);
    for (char& c : dos) {
      if (c == '/') c = '\\';
    }
    written.insert(dos);
  }
  std::map<std::string, int> reached = Reached(project.ProjectBytes());
  std::set<std::string> reachedPaths;
  long visits = 0;
  for (const auto& [path, count] : reached) {
    reachedPaths.insert(path);
    visits += count;
  }
  EXPECT_EQ(project.Files().size(), 58u);
  EXPECT_EQ(written, reachedPaths);
  // The file list's 16 entries are visited once each; the rest are visits.
  EXPECT_EQ(visits - 16, project.DependencyVisits());
  // The compiler's common include files are recorded by every C source.
  EXPECT_EQ(reached["C:\\TC\\INCLUDE\\ALLOC.H"], 15);
}

TEST(StandInProjectTest, HostNamesMixCaseWhereTheProjectSpellsThemInCapitals) {
  StandInProject project;
  int upper = 0, lower = 0, mixed = 0;
  for (const SyntheticFile& file : project.Files()) {
    std::string name = file.hostPath.substr(file.hostPath.rfind('/') + 1);
    bool hasLower = name != AsciiUpper(name);
    bool hasUpper = false;
    for (char c : name) hasUpper = hasUpper || (c >= 'A' && c <= 'Z');
    upper += hasUpper && !hasLower;
    lower += hasLower && !hasUpper;
    mixed += hasUpper && hasLower;
  }
  EXPECT_GT(upper, 0);
  EXPECT_GT(lower, 0);
  EXPECT_GT(mixed, 0);
  EXPECT_EQ(StandInProject::ProjectHostPath(), "Prog/Game/Game.prj");
}

}  // namespace
}  // namespace tremvale

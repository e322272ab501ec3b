/*
 * Checks the synthetic project by reading its bytes back through the project library and comparing
 * the result with the layout that produced them. ReadBack turns the walk into counts and lists,
 * which the layout tests hold against the expected names, visits and sizes. The other tests cover
 * host-name case, layouts that must be refused and the text of the generated files.
 */
#include "bench/synthetic_project.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/read_back_walk.h"

namespace tremvale {
namespace {

// What the copy walk would visit: every source and, for each, the include
// paths its dependency list names, read back through the project library.
struct Walk {
  std::vector<std::string> sources;
  // Keyed by DOS path and summed over all sources; a path that no source records has no key.
  std::map<std::string, int> includeVisits;
  // Runs parallel to sources: element s holds the paths of source s in recorded order.
  std::vector<std::vector<std::string>> includesBySource;
};

Walk ReadBack(const ByteVector& bytes) {
  Walk walk;
  for (ReadBackSource& source : ReadBackWalk(bytes)) {
    walk.sources.push_back(source.path);
    for (const std::string& include : source.includes)
      ++walk.includeVisits[include];
    // The move must follow the counting loop, as it gives up the list that loop reads.
    walk.includesBySource.push_back(std::move(source.includes));
  }
  return walk;
}

TEST(SyntheticProjectTest, TheDefaultLayoutReadsBackAsEveryRecordedDependency) {
  SyntheticProject project{SyntheticLayout{}};
  // A refused project has no bytes to read back, so the test stops here.
  ASSERT_EQ(project.Problem(), "");
  Walk walk = ReadBack(project.ProjectBytes());

  ASSERT_EQ(walk.sources.size(), 600u);
  EXPECT_EQ(walk.sources.front(), "SRC\\S0001.C");
  EXPECT_EQ(walk.sources.back(), "SRC\\S0600.C");
  // 600 x 14 visits spread evenly: each of the 200 include files 42 times.
  ASSERT_EQ(walk.includeVisits.size(), 200u);
  // The size check above is needed as well: an include file that was never recorded would be
  // missing from the map, and this loop would pass over it.
  for (const auto& [path, visits] : walk.includeVisits) EXPECT_EQ(visits, 42) << path;
  for (size_t s = 0; s < walk.includesBySource.size(); ++s) {
    std::vector<int> expected = project.IncludesOf(static_cast<int>(s));
    // Stops the test before the loop below can index past a short list.
    ASSERT_EQ(walk.includesBySource[s].size(), 14u);
    for (size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(walk.includesBySource[s][k], SyntheticProject::IncludeDosPath(expected[k]));
    }
  }

  const PayloadFigures& figures = project.Figures();
  // Each entry takes 108 bytes, so 600 take 64,800 and at most 606 fit in 65,535.
  EXPECT_EQ(figures.fileListBytes, 600u * 108u);
  EXPECT_EQ(figures.dependencyVisits, 8400);
  // Together with the next check this holds the table between 64,513 and 65,535 bytes, so that the
  // default layout stays close to the limit.
  EXPECT_GT(figures.dependencyBytes, 63u * 1024u);
  EXPECT_LE(figures.dependencyBytes, 65535u);
}

TEST(SyntheticProjectTest, AScaledLayoutGrowsFilesAndVisitsInStep) {
  // The full size is the default layout; smaller ones keep each include
  // file's 42 recordings, so that the cost per visit can be compared.
  EXPECT_EQ(ScaledLayout(600, HOST_NAMES_UPPER).includes, SyntheticLayout{}.includes);
  // All are multiples of 3, giving 25, 50, 100 and 200 include files, so 14 visits from three
  // sources per include file come to 42 every time.
  for (int sources : {75, 150, 300, 600}) {
    SyntheticProject project{ScaledLayout(sources, HOST_NAMES_LOWER)};
    ASSERT_EQ(project.Problem(), "") << sources;
    EXPECT_EQ(project.Files().size(), static_cast<size_t>(sources + sources / 3)) << sources;
    EXPECT_EQ(project.Figures().dependencyVisits, sources * 14L) << sources;
    Walk walk = ReadBack(project.ProjectBytes());
    ASSERT_EQ(walk.sources.size(), static_cast<size_t>(sources));
    ASSERT_EQ(walk.includeVisits.size(), static_cast<size_t>(sources / 3));
    for (const auto& [path, visits] : walk.includeVisits) EXPECT_EQ(visits, 42) << sources << " " << path;
  }
  // 39 / 3 leaves 13 include files, one fewer than the 14 each source records.
  EXPECT_NE(SyntheticProject{ScaledLayout(39, HOST_NAMES_UPPER)}.Problem(), "");
}

TEST(SyntheticProjectTest, HostNamesFollowTheChosenCaseAndTheProjectStaysTheSame) {
  SyntheticLayout lower;
  lower.hostCase = HOST_NAMES_LOWER;
  SyntheticProject upperProject{SyntheticLayout{}};
  SyntheticProject lowerProject{lower};

  EXPECT_EQ(upperProject.ProjectHostPath(), "BENCH/BENCH.PRJ");
  EXPECT_EQ(lowerProject.ProjectHostPath(), "bench/bench.prj");
  ASSERT_EQ(upperProject.Files().size(), 800u);
  ASSERT_EQ(lowerProject.Files().size(), 800u);
  EXPECT_EQ(upperProject.Files().front().hostPath, "BENCH/SRC/S0001.C");
  EXPECT_EQ(lowerProject.Files().front().hostPath, "bench/src/s0001.c");
  EXPECT_EQ(upperProject.Files().back().hostPath, "BENCH/INCLUDE/COMMON/PLATFORM/H0200.H");
  EXPECT_EQ(lowerProject.Files().back().hostPath, "bench/include/common/platform/h0200.h");
  // The recorded paths come from SourceDosName and IncludeDosPath, which take no account of the
  // host case.
  EXPECT_EQ(upperProject.ProjectBytes(), lowerProject.ProjectBytes());
}

TEST(SyntheticProjectTest, RefusesALayoutBeyondTheFormatsLimits) {
  struct {
    int sources;
    int dependencies;
    const char* problem;
  } const cases[] = {
      {607, 1, "the file list takes 65556 bytes, more than a record's 65,535\n"},
      {600, 16, "the dependency table takes 72002 bytes, more than a record's 65,535\n"},
      {600, 201, "the layout needs at least one source and one include file, and no more dependencies "
                 "per source than include files\n"},
  };
  // 607 entries of 108 bytes make 65,556, just over the limit. With 600 the file list fits, so 16
  // dependencies fail on the table instead, and 201 exceed the default 200 include files before
  // anything is built.
  for (const auto& c : cases) {
    SyntheticLayout layout;
    layout.sources = c.sources;
    layout.dependenciesPerSource = c.dependencies;
    SyntheticProject project{layout};
    EXPECT_EQ(project.Problem(), c.problem);
    EXPECT_TRUE(project.ProjectBytes().empty());
  }
}

TEST(SyntheticProjectTest, FileTextHasTheAskedSizeAndNamesItsFile) {
  for (size_t size : {0u, 1u, 512u, 11000u}) {
    std::string text = SyntheticFileText("BENCH/SRC/S0001.C", size);
    EXPECT_EQ(text.size(), size);
    // The opening comment mark, a blank and the 17-character path make 20 characters; sizes 0 and
    // 1 are too short to hold them.
    if (size >= 20) {
      EXPECT_EQ(text.substr(0, 20), "/* BENCH/SRC/S0001.C");
    }
  }
}

}  // namespace
}  // namespace tremvale

#ifndef TREMVALE_BENCH_STAND_IN_PROJECT_H_
#define TREMVALE_BENCH_STAND_IN_PROJECT_H_

// The benchmark's stand-in for a real project: a small DOS program of 58
// files as a hobbyist's IDE records it. Sixteen entries in the file list
// (fifteen C sources and an object file) sit in the project's folder with
// twelve of its own include files, and record those by relative names and
// thirty of the compiler's include files (two folders of them) by full
// paths. Host names are in mixed case, as a tree gathered from several
// places onto a Linux drive folder holds them: the program's own files in
// any case, the compiler's in lower case. Where the synthetic project
// measures the format's limits, this one measures a run of ordinary size,
// whose fixed costs (start-up, the project file's search and reading)
// weigh more.

#include <string>
#include <vector>

#include "bench/synthetic_project.h"
#include "testing/project_file_builder.h"

namespace tremvale {

class StandInProject {
 public:
  StandInProject();

  const ByteVector& ProjectBytes() const { return projectBytes_; }
  // Where the project file lies below the tree's root, in host names; the
  // run starts in its folder.
  static std::string ProjectHostPath();
  static std::string ProjectDirectoryHostPath();

  // The file list's entries first, then the project's include files, then
  // the compiler's: every file a copy of the project copies.
  const std::vector<SyntheticFile>& Files() const { return files_; }

  // Dependency copies the walk asks for.
  long DependencyVisits() const { return visits_; }

 private:
  ByteVector projectBytes_;
  std::vector<SyntheticFile> files_;
  long visits_ = 0;
};

}  // namespace tremvale

#endif  // TREMVALE_BENCH_STAND_IN_PROJECT_H_

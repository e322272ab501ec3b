#ifndef TREMVALE_BENCH_SYNTHETIC_PROJECT_H_
#define TREMVALE_BENCH_SYNTHETIC_PROJECT_H_

// The benchmark's synthetic project: a project file at the limits of its
// format and the tree of files it names. Sources sit in one directory and
// include files in another; every source records the same number of
// include files, spread so that each include file is shared by many
// sources. The tree can be laid out with upper-case host names (as a DOS
// file system shows them) or lower-case ones (as a DOS emulator's drive
// folder on Linux often holds them); the project file's paths are the same
// DOS paths either way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/project_file_builder.h"

namespace tremvale {

enum HostNameCase { HOST_NAMES_UPPER, HOST_NAMES_LOWER };

struct SyntheticLayout {
  int sources = 600;
  int includes = 200;
  int dependenciesPerSource = 14;
  HostNameCase hostCase = HOST_NAMES_UPPER;
};

// One file of the tree: where it lies below the tree's root (host names,
// '/' between them) and how many bytes it holds.
struct SyntheticFile {
  std::string hostPath;
  size_t size;
};

// The sizes that show how close the project comes to its format's limits.
struct PayloadFigures {
  size_t fileListBytes;     // the tag 53 payload
  size_t dependencyBytes;   // the tag 54 payload
  int nodes;                // slots of the dependency table
  long dependencyVisits;    // dependency copies the walk asks for
};

class SyntheticProject {
 public:
  explicit SyntheticProject(const SyntheticLayout& layout);

  // Empty when the layout fits the format; otherwise why it does not (a
  // payload beyond 65,535 bytes, a path beyond the DOS limits).
  const std::string& Problem() const { return problem_; }

  // The project file, to be written at ProjectHostPath().
  const ByteVector& ProjectBytes() const { return projectBytes_; }
  std::string ProjectHostPath() const;
  // The directory to run the program in, holding the project file.
  std::string ProjectDirectoryHostPath() const;

  // The sources first, then the include files: the files that a copy of
  // the project copies.
  const std::vector<SyntheticFile>& Files() const { return files_; }

  const PayloadFigures& Figures() const { return figures_; }

  // The DOS paths recorded in the project file.
  static std::string SourceDosName(int index);      // relative to the project
  static std::string IncludeDosPath(int index);     // full path

  // The include files that source `source` records, in order.
  std::vector<int> IncludesOf(int source) const;

 private:
  std::string HostName(std::string dosRelative) const;
  void Build();

  SyntheticLayout layout_;
  std::string problem_;
  ByteVector projectBytes_;
  std::vector<SyntheticFile> files_;
  PayloadFigures figures_{};
};

// The default layout with `sources` sources in place of 600: a third as
// many include files and 14 recorded by each source, so that the files
// copied and the dependency visits (14 per source) grow in step and every
// include file is recorded by 42 sources whatever the size. `sources` is
// best a multiple of 3; below 42 there are fewer include files than a
// source records, which the project reports as its Problem().
SyntheticLayout ScaledLayout(int sources, HostNameCase hostCase);

// The bytes of a synthetic file of `size` bytes: C-like text lines that
// name the file, so that two files never hold the same bytes.
std::string SyntheticFileText(const std::string& hostPath, size_t size);

// A project that lists one file, `dosPath`, with no dependencies.
ByteVector SingleFileProject(const std::string& dosPath);

}  // namespace tremvale

#endif  // TREMVALE_BENCH_SYNTHETIC_PROJECT_H_

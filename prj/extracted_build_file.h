#ifndef TREMVALE_PRJ_EXTRACTED_BUILD_FILE_H_
#define TREMVALE_PRJ_EXTRACTED_BUILD_FILE_H_

#include <optional>
#include <string>

#include "copy/needed_files.h"
#include "prj/build_description.h"
#include "prj/extraction.h"
#include "prj/project_location.h"

namespace tremvale {

// A build file for a project's extracted tree, and where it goes: beside
// the project file's copy.
struct TreeBuildFile {
  std::string hostPath;
  std::string text;
};

// The makefile (`format` "make", as PROJECT.MAK) or the CMakeLists.txt
// ("cmake") of `build` for the tree that `outcome` copied into host folder
// `folder`. The makefile's full paths lose their drive letter, so that it
// works on whichever drive the tree is mounted as; the CMakeLists.txt names
// the copies, spelt as the extraction spelt them. None when the project
// file itself was not copied.
std::optional<TreeBuildFile> BuildFileForTree(const std::string& format, BuildDescription build,
                                              const ProjectLocation& location, const NeededFileSet& set,
                                              const ExtractionOutcome& outcome, const std::string& folder);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_EXTRACTED_BUILD_FILE_H_

#ifndef TREMVALE_PRJ_NEEDED_BUILD_FILES_H_
#define TREMVALE_PRJ_NEEDED_BUILD_FILES_H_

#include "copy/needed_files.h"
#include "prj/build_gathering.h"
#include "prj/project_location.h"
#include "project/tracked_file.h"

namespace tremvale {

// What the needed-file set of a project says about its build: each file
// list entry, in the list's order, with where it was found and the headers
// it needs, recorded or named by its include lines, each once; and the
// libraries its options link. The set's notes on the project as a whole
// (a library choice it cannot name a file for) become notes of the build.
NeededForBuild BuildFilesOf(const NeededFileSet& set, TrackedFile& project, const ProjectLocation& location);

// The whole build of the open project file `project` at `location`, from
// its options and its needed-file set (see GatherBuild).
BuildDescription BuildOf(const NeededFileSet& set, TrackedFile& project, const ProjectLocation& location,
                         const std::optional<BuildToolchain>& toolchain, DosSystem& system);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_NEEDED_BUILD_FILES_H_

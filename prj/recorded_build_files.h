#ifndef TREMVALE_PRJ_RECORDED_BUILD_FILES_H_
#define TREMVALE_PRJ_RECORDED_BUILD_FILES_H_

#include "platform/dos_system.h"
#include "prj/build_gathering.h"
#include "prj/project_location.h"
#include "project/tracked_file.h"

namespace tremvale {

// The files of a build as the project file records them: each file list
// entry with the include files its dependency table records, looked up
// through `system` (a library without a directory along the library
// directories), and the libraries the options link.
NeededForBuild RecordedBuildFiles(DosSystem& system, TrackedFile& project, const ProjectLocation& location);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_RECORDED_BUILD_FILES_H_

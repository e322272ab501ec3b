#ifndef TREMVALE_PRJ_READ_PROJECT_H_
#define TREMVALE_PRJ_READ_PROJECT_H_

#include <memory>
#include <string>

#include "prj/prj_command.h"
#include "prj/project_bytes.h"
#include "prj/project_image.h"
#include "project/tracked_file.h"

namespace tremvale {

// Reads host file `path` into an image; none, with a message naming the
// file, when it cannot be read.
std::unique_ptr<ProjectImage> ReadProject(const std::string& path, const PrjOutput& output);

// A project file that a command only looks at, read from the host as it
// is looked at: the sections read it through `file`, the walk over its
// record chain through `bytes`, so that memory stays small whatever its
// size.
struct StreamedProject {
  TrackedFile file;
  std::unique_ptr<StreamedProjectBytes> bytes;
};

// Opens host file `path` so; none, with `error` saying why, when it cannot
// be opened or read, or is larger than any project file.
std::unique_ptr<StreamedProject> OpenProject(const std::string& path, std::string& error);

// The same for a file that a command is to rewrite: also none, with a
// message saying that nothing is written, when it is no project file.
std::unique_ptr<ProjectImage> ReadProjectToRewrite(const std::string& path, const PrjOutput& output);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_READ_PROJECT_H_

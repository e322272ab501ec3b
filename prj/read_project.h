#ifndef TREMVALE_PRJ_READ_PROJECT_H_
#define TREMVALE_PRJ_READ_PROJECT_H_

#include <memory>
#include <optional>
#include <string>

#include "platform/host_file_io.h"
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

// A project file read to be rewritten: its image, and the host file held
// (against other rewrites) until the new bytes are in place.
struct ProjectToRewrite {
  std::unique_ptr<HostFileRewrite> file;
  std::unique_ptr<ProjectImage> image;
};

// Reads host file `path` to rewrite it; none, with a message naming the
// file and saying that nothing is written, when it cannot be read or is
// no project file.
std::optional<ProjectToRewrite> ReadProjectToRewrite(const std::string& path, const PrjOutput& output);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_READ_PROJECT_H_

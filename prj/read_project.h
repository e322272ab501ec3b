#ifndef TREMVALE_PRJ_READ_PROJECT_H_
#define TREMVALE_PRJ_READ_PROJECT_H_

#include <memory>
#include <optional>
#include <string>

#include "platform/host_file_io.h"
#include "prj/prj_command.h"
#include "prj/project_image.h"

namespace tremvale {

// Reads host file `path` into an image; none, with a message naming the
// file, when it cannot be read.
std::unique_ptr<ProjectImage> ReadProject(const std::string& path, const PrjOutput& output);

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

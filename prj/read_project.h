#ifndef TREMVALE_PRJ_READ_PROJECT_H_
#define TREMVALE_PRJ_READ_PROJECT_H_

#include <memory>
#include <string>

#include "prj/prj_command.h"
#include "prj/project_image.h"

namespace tremvale {

// Reads host file `path` into an image; none, with a message naming the
// file, when it cannot be read.
std::unique_ptr<ProjectImage> ReadProject(const std::string& path, const PrjOutput& output);

// The same for a file that a command is to rewrite: also none, with a
// message saying that nothing is written, when it is no project file.
std::unique_ptr<ProjectImage> ReadProjectToRewrite(const std::string& path, const PrjOutput& output);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_READ_PROJECT_H_

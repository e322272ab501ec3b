#ifndef TREMVALE_PRJ_WRITE_PROJECT_H_
#define TREMVALE_PRJ_WRITE_PROJECT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "prj/prj_command.h"
#include "prj/project_image.h"

namespace tremvale {

// Ends set and relocate: with `settings.dryRun` says that nothing was
// written; otherwise replaces `file` with `bytes` crash-safely, keeping
// the old bytes as FILE.BAK unless told not to. Returns the exit status.
int WriteProject(const std::string& file, const ProjectImage& image, const std::vector<uint8_t>& bytes,
                 const WriteSettings& settings, const PrjOutput& output);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_WRITE_PROJECT_H_

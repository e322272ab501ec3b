#ifndef TREMVALE_PRJ_WRITE_PROJECT_H_
#define TREMVALE_PRJ_WRITE_PROJECT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "prj/prj_command.h"
#include "prj/read_project.h"

namespace tremvale {

// Ends set and relocate: with `settings.dryRun` says that nothing was
// written; otherwise puts `bytes` in place of `project` crash-safely,
// keeping the old bytes as FILE.BAK (or, where that exists, under the
// first free FILE.BAK.N) unless told not to. A file that changed since it
// was read is not written. Returns the exit status.
int WriteProject(const std::string& file, ProjectToRewrite& project, const std::vector<uint8_t>& bytes,
                 const WriteSettings& settings, const PrjOutput& output);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_WRITE_PROJECT_H_

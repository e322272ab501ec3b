#ifndef TREMVALE_PLATFORM_WORKING_DRIVE_H_
#define TREMVALE_PLATFORM_WORKING_DRIVE_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace tremvale {

// The drive that holds the program's working directory, as either host's
// drive table finds it, and the messages for a working directory that no
// drive can hold.

// The part of a host path below a drive's root ("" for the root itself),
// none when the path does not lie under it: each host compares paths in
// its own way.
using PathBelowRoot = std::optional<std::string_view> (*)(std::string_view path, std::string_view root);

struct WorkingDrive {
  int drive = -1;          // none: no root holds the working directory
  std::string_view below;  // the host path below that drive's root
};

// The drive whose root holds `workingDirectory`: the deepest root where
// roots nest, the first letter on a tie.
WorkingDrive FindWorkingDrive(const std::array<std::optional<std::string>, kDriveCount>& roots,
                              std::string_view workingDirectory, PathBelowRoot pathBelow);

// The drive table's problems with the working directory, each ending in a
// line feed, control characters shown as escapes.
std::string NoDriveProblem(std::string_view workingDirectory);
std::string TooDeepProblem(std::string_view workingDirectory, int drive);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WORKING_DRIVE_H_

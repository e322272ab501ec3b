#ifndef TREMVALE_PLATFORM_DOS_WORKING_DRIVE_H_
#define TREMVALE_PLATFORM_DOS_WORKING_DRIVE_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_path.h"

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
  std::string directory;   // its DOS form ("\\SRC"), set by FindWorkingDirectory
};

// The longest DOS current directory a drive can have.
inline constexpr size_t kMaxCurrentDirectoryLength = 64;

// The DOS form of the host path below a drive's root: each host spells
// host paths in its own way.
using DosDirectoryOf = std::string (*)(std::string_view below);

// The drive whose root holds `workingDirectory`: the deepest root where
// roots nest, the first letter on a tie.
WorkingDrive FindWorkingDrive(const std::array<std::optional<std::string>, kDriveCount>& roots,
                              std::string_view workingDirectory, PathBelowRoot pathBelow);

// The working drive, as FindWorkingDrive finds it, and the DOS form of the
// working directory on it; drive -1, with the problem added to `problem`
// (a line ending in a line feed, control characters shown as escapes),
// when no drive holds the working directory or it lies too deep.
WorkingDrive FindWorkingDirectory(const std::array<std::optional<std::string>, kDriveCount>& roots,
                                  std::string_view workingDirectory, PathBelowRoot pathBelow,
                                  DosDirectoryOf dosDirectory, std::string& problem);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOS_WORKING_DRIVE_H_

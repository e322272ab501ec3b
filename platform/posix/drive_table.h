#ifndef TREMVALE_PLATFORM_POSIX_DRIVE_TABLE_H_
#define TREMVALE_PLATFORM_POSIX_DRIVE_TABLE_H_

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_path.h"

namespace tremvale {

// The DOS drives of a host: TREMVALE_DRIVE_<L> names the host directory
// that is the root of drive L:; where TREMVALE_DOSBOX_CONF names a DOS
// emulator's configuration file, its [autoexec] section's mount lines
// give the letters that no variable sets (a relative folder taken from
// the working directory, "~" from HOME, as the emulator started here
// takes them; see platform/dos/dosbox_mounts.h). With neither there is one
// drive, C:, rooted at "/". The current drive is the one whose root holds the
// host's working directory (the deepest root, on a tie the first letter);
// its current directory is the rest of the host path under DOS names.
class DriveTable {
 public:
  // The variables that matter, by name ("TREMVALE_DRIVE_D" -> "/srv/d",
  // TREMVALE_DOSBOX_CONF, HOME).
  using Environment = std::map<std::string, std::string, std::less<>>;

  // `workingDirectory` is the host's current directory, absolute; empty
  // when it could not be read.
  DriveTable(const Environment& environment, std::string_view workingDirectory);

  // The table of this process: its environment and working directory.
  static DriveTable FromProcess();
  // The table of this process's environment with another working
  // directory, absolute.
  static DriveTable FromProcessAt(std::string_view workingDirectory);

  // The host directory at the root of `drive` (0 for A:), none when the
  // drive is not mapped. Roots are absolute, without symbolic links, and
  // end in no slash unless they are "/".
  const std::optional<std::string>& Root(int drive) const { return roots_[drive]; }

  const WorkingDirectories& Directories() const { return directories_; }

  // Empty, or one line per problem found, each ending in a line feed.
  const std::string& Problem() const { return problem_; }


 private:
  void MapDrives(const Environment& environment, const std::string& workingDirectory);
  void FindCurrentDirectory(const std::string& workingDirectory);

  std::array<std::optional<std::string>, kDriveCount> roots_;
  WorkingDirectories directories_;
  std::string problem_;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_POSIX_DRIVE_TABLE_H_

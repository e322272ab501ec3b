#ifndef TREMVALE_PLATFORM_WINDOWS_DRIVE_TABLE_H_
#define TREMVALE_PLATFORM_WINDOWS_DRIVE_TABLE_H_

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace tremvale {

// The DOS drives of a Windows host. When any TREMVALE_DRIVE_<L> is set,
// or TREMVALE_DOSBOX_CONF names a DOS emulator's configuration file (whose
// [autoexec] mount lines give the letters no variable sets, a relative
// folder taken from the working directory; see platform/dosbox_mounts.h),
// the drives are those folders, as on every host (a DOS emulator's drive
// folder is no real drive): the current drive is the one whose root holds
// the working directory, the deepest on a tie. With none set, the drives
// are the real ones, each with its own current directory, and the
// current drive is the working directory's.
class WindowsDriveTable {
 public:
  // The variables that matter, by name ("TREMVALE_DRIVE_D" -> "D:\DOS\D",
  // TREMVALE_DOSBOX_CONF).
  using Environment = std::map<std::string, std::string, std::less<>>;

  // What the host says about its real drives: bit d of `mask` is set for
  // drive d (0 for A:), and `currentDirectory[d]` is that drive's current
  // directory as a host path ("D:\WORK"), empty when unknown.
  struct RealDrives {
    uint32_t mask = 0;
    std::array<std::string, kDriveCount> currentDirectory;
  };

  // `workingDirectory` is the host's current directory, absolute; empty
  // when it could not be read.
  WindowsDriveTable(const Environment& environment, std::string_view workingDirectory, const RealDrives& real);

  // The table of this process: its environment, working directory and
  // real drives (GetLogicalDrives).
  static WindowsDriveTable FromProcess();
  // The same with another working directory, absolute.
  static WindowsDriveTable FromProcessAt(std::string_view workingDirectory);

  // The host directory at the root of `drive` ("C:\" or "D:\DOS\C", no
  // backslash at the end but a root's), none when the drive is not mapped.
  const std::optional<std::string>& Root(int drive) const { return roots_[drive]; }

  const WorkingDirectories& Directories() const { return directories_; }

  // Empty, or one line per problem found, each ending in a line feed.
  const std::string& Problem() const { return problem_; }


 private:
  void MapFolders(const Environment& environment, const std::string& workingDirectory);
  void MapRealDrives(const RealDrives& real);
  void FindCurrentDirectory(const std::string& workingDirectory);

  std::array<std::optional<std::string>, kDriveCount> roots_;
  WorkingDirectories directories_;
  std::string problem_;
};

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_WINDOWS_DRIVE_TABLE_H_

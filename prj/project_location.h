#ifndef TREMVALE_PRJ_PROJECT_LOCATION_H_
#define TREMVALE_PRJ_PROJECT_LOCATION_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/dos_system.h"

namespace tremvale {

// Where a project file lies on the DOS side: the IDE takes the names it
// records without a drive or a leading backslash from the project's
// directory, so a build of the project starts there.
struct ProjectLocation {
  std::string dosPath;       // the project file's full DOS path, "C:\DEMO\DEMO.PRJ"
  std::string dosDirectory;  // its directory, "C:\DEMO"
  // The drive table's working directories with the project's drive
  // current and at the project's directory, for FullPath.
  WorkingDirectories directories;

  // The full DOS path of a name as the project records it; none where
  // none can be formed.
  std::optional<std::string> FullPathOf(std::string_view recorded) const;
  // `full` relative to the project's directory where it lies beneath it
  // ("GFX\DRAW.H"), otherwise as it stands ("C:\TC\INCLUDE\STDIO.H").
  std::string FromProject(std::string_view full) const;
};

// The host directory that the DOS current directory stands for, absolute;
// none when the current drive has no directory or maps to no host folder.
std::optional<std::string> CurrentHostDirectory(DosSystem& system);

// The DOS location of the project file at host path `hostPath`, through
// `system`'s drive table: the drive whose root holds it (the deepest
// where roots nest). None when it lies on no drive.
std::optional<ProjectLocation> LocateProject(DosSystem& system, std::string_view hostPath);

// The location of the project file at full DOS path `dosPath` (a capital
// drive letter of a drive that `working` maps, a backslash after it).
ProjectLocation LocationAt(const std::string& dosPath, const WorkingDirectories& working);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_LOCATION_H_

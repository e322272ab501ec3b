#ifndef TREMVALE_PLATFORM_DOSBOX_MOUNTS_H_
#define TREMVALE_PLATFORM_DOSBOX_MOUNTS_H_

// The drives of a DOS emulator's configuration file, as pure functions
// over its text, and the choice of each drive's folder that both hosts'
// drive tables make: TREMVALE_DRIVE_<L> first, the configuration's mount
// lines for the other letters.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace tremvale {

// The variable that names the emulator's configuration file.
inline constexpr char kDosboxConfigurationVariable[] = "TREMVALE_DOSBOX_CONF";

// A drive's host folder as written (quotes taken off, relative or "~" as
// given; each host completes it), and what named it, for messages:
// "TREMVALE_DRIVE_C" or "dosbox.conf line 12".
struct DriveFolder {
  std::string folder;
  std::string origin;
};
using DriveFolders = std::array<std::optional<DriveFolder>, kDriveCount>;

// What a configuration's [autoexec] section mounts. Only `mount L FOLDER`
// lines make drives, with the options that do not change what the drive
// holds (-t dir, -t floppy, -label, -freesize, -size), which the emulator
// takes before, between or after the letter and folder; `mount -u L` takes
// a drive away again, and a letter mounted twice keeps its first folder,
// as the emulator does. Every other mount (a CD-ROM, an image through
// imgmount, an unknown option or type) is refused: one line each in
// `refused`, by drive (-1 where the line names none), naming the line.
// Lines of other sections, comments and other commands are passed over.
struct DosboxMounts {
  DriveFolders drives;
  std::array<std::string, kDriveCount> refused;
  std::string refusedWithoutDrive;
  bool anyMount = false;  // a mount line honoured, even if taken away later
};

// Reads `configuration`, the text of the file that `name` (as the user
// named it) holds.
DosboxMounts ReadDosboxMounts(std::string_view configuration, std::string_view name);

// The folders of the drive table: each TREMVALE_DRIVE_<L> of
// `environment`, then, where `mounts` is given, its drives for the other
// letters. Refused lines for a letter that a variable sets do not count;
// the others are added to `problem` (lines ending in a line feed).
using DriveEnvironment = std::map<std::string, std::string, std::less<>>;
DriveFolders ChooseDriveFolders(const DriveEnvironment& environment, const DosboxMounts* mounts,
                                std::string& problem);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOSBOX_MOUNTS_H_

#ifndef TREMVALE_PLATFORM_DOSBOX_CONFIGURATION_H_
#define TREMVALE_PLATFORM_DOSBOX_CONFIGURATION_H_

#include <optional>
#include <string>

#include "platform/dosbox_mounts.h"

namespace tremvale {

// A configuration file is small; a larger one is refused unread.
inline constexpr size_t kMaxDosboxConfigurationSize = 1 << 20;

// The mounts of the emulator's configuration file that
// TREMVALE_DOSBOX_CONF in `environment` names (a host path), read on
// whichever host the program runs on; none when the variable is not set.
// A file that cannot be read, or a configuration that mounts no drive,
// adds a line to `problem` and gives no drives.
std::optional<DosboxMounts> ConfiguredMounts(const DriveEnvironment& environment, std::string& problem);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_DOSBOX_CONFIGURATION_H_

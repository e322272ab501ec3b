#ifndef TREMVALE_PRJ_PROJECT_LOCATION_H_
#define TREMVALE_PRJ_PROJECT_LOCATION_H_

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_system.h"

namespace tremvale {

// The full DOS path of the project file that the user names by host path
// `hostPath`: a relative one is taken from the current directory, as the
// host's working directory is the current drive's; an absolute one is
// found below the root of the mapped drive that holds it (the deepest
// root where roots nest). None when no drive holds it or its path is no
// DOS path.
std::optional<std::string> DosPathOfHostFile(DosSystem& system, std::string_view hostPath);

}  // namespace tremvale

#endif  // TREMVALE_PRJ_PROJECT_LOCATION_H_

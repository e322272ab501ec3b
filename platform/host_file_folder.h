#ifndef TREMVALE_PLATFORM_HOST_FILE_FOLDER_H_
#define TREMVALE_PLATFORM_HOST_FILE_FOLDER_H_

#include <optional>
#include <string>

#include "platform/dos_path.h"

namespace tremvale {

// The DOS drives and current directories as a program started in the
// folder that holds host file `hostFile` would have them: this process's
// drive table (TREMVALE_DRIVE_<L>, or the host's default drives) seen from
// that folder, which is then the current directory of the current drive.
// A name recorded relative to that file is made full against these. None,
// with `problem` saying why (one line ending in a line feed), when no
// drive holds the folder or it has no DOS form.
std::optional<WorkingDirectories> DirectoriesAtFolderOf(const std::string& hostFile, std::string& problem);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_FILE_FOLDER_H_

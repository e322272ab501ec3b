#ifndef TREMVALE_COPY_TARGET_DIRECTORY_H_
#define TREMVALE_COPY_TARGET_DIRECTORY_H_

#include <string>
#include <string_view>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_system.h"

namespace tremvale {

// Makes every missing level of the directory that holds `target` (a path
// of at most 79 characters); a level that exists already, as a directory
// or as a file, counts as made. Returns DOS_OK when the directory is
// there. Otherwise writes "Cannot create directory <directory>  process
// aborted!\n", naming the whole directory and not the level that failed,
// and returns why that level could not be made: the run must end. Levels
// made before stay made.
DosError CreateTargetDirectory(DosSystem& system, std::string_view target);
// The same, handing the message over in `message` instead of writing it.
DosError CreateTargetDirectory(DosSystem& system, std::string_view target, std::string& message);

// The directory that holds `target`, without its trailing backslash
// ('D:\OUT\SRC' for 'D:\OUT\SRC\MAIN.C', 'D:' for 'D:\MAIN.C').
std::string TargetDirectoryOf(std::string_view target);

// Makes each level of `path` in turn, from its first component on ('\OUT'
// and then '\OUT\SRC' for '\OUT\SRC'); a first level with a drive
// ('D:' of 'D:\OUT', 'D:OUT' of 'D:OUT\SRC') is not made. A level that
// exists already (DOS_ACCESS_DENIED) is passed over.
//
// Returns DOS_OK when the last level was made or when no level after the
// first was tried; DOS_ACCESS_DENIED when the last level existed already;
// another error when a level could not be made (the levels behind it are
// not tried).
DosError MakePath(DosSystem& system, std::string_view path);

}  // namespace tremvale

#endif  // TREMVALE_COPY_TARGET_DIRECTORY_H_

#ifndef TREMVALE_PLATFORM_HOST_FILE_IO_H_
#define TREMVALE_PLATFORM_HOST_FILE_IO_H_

// Files named by host paths, on whichever host the program is built for:
// for tools that work on host files directly rather than through DOS
// drives.

#include <memory>
#include <string>
#include <string_view>

#include "platform/binary_stream.h"
#include "platform/dos_system.h"
#include "platform/replacement_file.h"

namespace tremvale {

// Opens host file `path` with C stream mode `mode` (always binary). None
// when it cannot be opened or is a directory.
std::unique_ptr<BinaryStream> OpenHostFile(const std::string& path, std::string_view mode);

// Starts writing a file that will replace host file `path` (see
// ReplacementFile). None, with `error` set, when the temporary file cannot
// be made.
std::unique_ptr<ReplacementFile> CreateHostReplacement(const std::string& path, int& error);

// A DOS system whose one drive, `drive` (0 for A:), is host folder
// `folder`, current at its root: for a tool that writes a tree into a
// folder that the user names, spelling its names itself (what the system
// makes is spelt as its path is, not in capitals). With `make`, a missing folder is made
// first (its parent must exist). None, with `problem` set to one line
// without a line feed, when the folder is missing and not made, cannot be
// made or cannot be a drive.
std::unique_ptr<DosSystem> OpenFolderAsDrive(int drive, const std::string& folder, bool make,
                                             std::string& problem);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_FILE_IO_H_

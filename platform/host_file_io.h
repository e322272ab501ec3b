#ifndef TREMVALE_PLATFORM_HOST_FILE_IO_H_
#define TREMVALE_PLATFORM_HOST_FILE_IO_H_

// Files named by host paths, on whichever host the program is built for:
// for tools that work on host files directly rather than through DOS
// drives.

#include <memory>
#include <string>
#include <string_view>

#include "platform/binary_stream.h"
#include "platform/replacement_file.h"

namespace tremvale {

// Opens host file `path` with C stream mode `mode` (always binary). None
// when it cannot be opened or is a directory.
std::unique_ptr<BinaryStream> OpenHostFile(const std::string& path, std::string_view mode);

// Starts writing a file that will replace host file `path` (see
// ReplacementFile). None, with `error` set, when the temporary file cannot
// be made.
std::unique_ptr<ReplacementFile> CreateHostReplacement(const std::string& path, int& error);

}  // namespace tremvale

#endif  // TREMVALE_PLATFORM_HOST_FILE_IO_H_
